/*
 * Sorts the end of one addlog request into the four VerdictOutcome cases from the reply code, its
 * text and whether any of the request went out.
 */
#include "records/verdict_outcome.h"

namespace velt {

VerdictOutcome ClassifyAddLog(bool ok, const SERVER_SER_NUM& reply, bool requestSent) {
    if (reply.Code < 0)
        return requestSent ? VerdictOutcome::Unknown : VerdictOutcome::CanPass;
    if (ok && reply.Code >= 200 && reply.Code < 300)
        return reply.Text == "OK" ? VerdictOutcome::Taken : VerdictOutcome::Unknown;
    if (reply.Code >= 500 && reply.Code != 523)
        return VerdictOutcome::Unknown;
    // Every other code lands here, 523 and 4xx among them, as do 1xx and 3xx.
    return VerdictOutcome::Refused;
}

} // namespace velt
