/*
 * Maps each run step to the short caption shown on its chip; a value outside the enumeration falls
 * through the switch to an empty caption.
 */
#include "run/run_types.h"

namespace velt {

const char* RunStepCaption(RunStep step) {
    switch (step) {
    case RunStep::Identity:
        return "Плата";
    case RunStep::BoardChecks:
        return "Проверки";
    case RunStep::Indicator:
        return "Индикатор";
    case RunStep::Gsm:
        return "GSM";
    case RunStep::Verdict:
        return "Итог";
    case RunStep::Record:
        return "Запись";
    case RunStep::Labels:
        return "Этикетки";
    case RunStep::Release:
        return "Отключение";
    }
    return "";
}

} // namespace velt
