/*
 * Sends verdicts to the production server from a single ServerConfig kept under ConfigMutex. Every
 * request built from that config carries its shared Abort flag. Arm clears the flag before each
 * request and hands out the settings. Interrupt sets the flag, which ends the request in flight;
 * with `closing` it also sets Closing, so any later Arm keeps the abort raised. SetConfig replaces
 * the address and credentials but keeps the same flag.
 */
#include "journal/production_link.h"

#include "records/production_server.h"
#include "records/server_texts.h"
#include "records/verdict_taken.h"

namespace velt {

ProductionLink::ProductionLink(ServerConfig config) : Config(std::move(config)) {
    // The flag sits behind a shared_ptr, so each ServerConfig returned by Arm points at this same
    // flag, and storing to it here reaches a request that is already running.
    Config.Abort = std::make_shared<std::atomic<bool>>(false);
}

ServerConfig ProductionLink::Arm() {
    std::lock_guard lock(ConfigMutex);
    Config.Abort->store(false);
    // Interrupt(true) may have come between the two: its abort must stand.
    if (Closing.load())
        Config.Abort->store(true);
    return Config;
}

void ProductionLink::SetConfig(ServerConfig config) {
    std::lock_guard lock(ConfigMutex);
    // Keeping the old flag means an Interrupt aimed at a running request still works after the
    // settings change.
    config.Abort = Config.Abort;
    Config = std::move(config);
}

void ProductionLink::Interrupt(bool closing) {
    // Closing is set before the lock is taken, so any Arm that runs afterwards sees it and leaves
    // the abort raised.
    if (closing)
        Closing.store(true);
    std::lock_guard lock(ConfigMutex);
    Config.Abort->store(true);
}

AttemptResult ProductionLink::Send(const VerdictEntry& entry) {
    ProductionServer server(Arm());
    return SendVerdict(server, entry);
}

AttemptResult SendVerdict(ProductionServer& server, const VerdictEntry& entry) {
    SERVER_SER_NUM reply;
    const bool ok =
        server.AddLog(reply, DeviceType, entry.Serial, entry.Result, entry.Fio, entry.Text);
    AttemptResult result;
    // An Unknown result from a call that succeeded is settled by reading the board's log back
    // through VerdictTaken. A Taken result carries no error text.
    result.Outcome = ClassifyAddLog(ok, reply, server.RequestSent());
    // A success status without "OK" is confirmed from the log while the server answers.
    if (result.Outcome == VerdictOutcome::Taken ||
        (ok && result.Outcome == VerdictOutcome::Unknown &&
         VerdictTaken(server, reply, entry.Serial, entry.Result, entry.Fio, entry.Text)))
        return {VerdictOutcome::Taken, {}, {}};
    result.ErrorBox = server.ErrorBox();
    // A negative code takes the server's failure message. A code under 400 is a success status
    // that lacked confirmation. Any higher code gives the status text.
    if (reply.Code < 0)
        result.Error = server.FailureMessage();
    else if (reply.Code < 400)
        result.Error = VerdictNotConfirmedText; // a success status without the server's "OK"
    else
        result.Error = StatusText(reply);
    return result;
}

std::optional<bool> ProductionLink::FindInLog(const VerdictEntry& entry,
                                              const LocalDateTime& attempt) {
    // Arms a fresh server for the lookup, so an Interrupt ends it just as it ends a send.
    return ReadVerdictBack(ProductionServer(Arm()), entry.Serial, entry.Result, entry.Fio,
                           entry.Text, attempt);
}

} // namespace velt
