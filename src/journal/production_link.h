#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "journal/verdict_link.h"
#include "records/server_config.h"

namespace velt {

class ProductionServer;

// One attempt to record the verdict through `server`: "addlog", and a success without
// the server's "OK" confirmed from the board's log.
AttemptResult SendVerdict(ProductionServer& server, const VerdictEntry& entry);

// The sender's link to the real production server.
class ProductionLink : public VerdictLink {
public:
    explicit ProductionLink(ServerConfig config);

    AttemptResult Send(const VerdictEntry& entry) override;
    std::optional<bool> FindInLog(const VerdictEntry& entry, const LocalDateTime& attempt) override;
    void Interrupt(bool closing) override;
    // The server's address and credentials as the operator changed them in the settings;
    // the next request uses them.
    void SetConfig(ServerConfig config);

private:
    // Clears an interrupt of the previous request, unless the program is closing; returns
    // the settings for it.
    ServerConfig Arm();

    std::mutex ConfigMutex;
    ServerConfig Config;
    std::atomic<bool> Closing{false};
};

} // namespace velt
