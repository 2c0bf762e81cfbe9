#pragma once

#include <atomic>
#include <memory>

#include "journal/verdict_link.h"
#include "records/server_config.h"

namespace velt {

// The sender's link to the real production server.
class ProductionLink : public VerdictLink {
public:
    explicit ProductionLink(ServerConfig config);

    AttemptResult Send(const VerdictEntry& entry) override;
    std::optional<bool> FindInLog(const VerdictEntry& entry, const LocalDateTime& attempt) override;
    void Interrupt(bool closing) override;

private:
    // Clears an interrupt of the previous request, unless the program is closing.
    void Arm();

    ServerConfig Config;
    std::atomic<bool> Closing{false};
};

} // namespace velt
