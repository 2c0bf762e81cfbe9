/*
 * Turns a finished link task into a BoardAnswer, splitting "$KEY=value" and decoding AC and TM
 * values once.
 */
#include "link/board_answer.h"

#include "storage/int_of_text.h"

namespace velt {

BoardAnswer ReadBoardAnswer(bool ok, const TASK& task) {
    BoardAnswer a;
    a.Ok = ok;
    a.Askers = task.Askers;
    a.Request = task.Cmd.Request;
    a.Line = task.Cmd.Answer;
    if (!a.Valid())
        return a;
    // For "$ST=0101", Key is "ST=" and Value "0101"; a line of four characters or fewer gets an
    // empty Value.
    a.Key = a.Line.substr(1, 3);
    a.Value = a.Line.size() > 4 ? a.Line.substr(4) : std::string();
    if (a.Key == "AC=") {
        a.Voltages = ReadAcValue(a.Value);
    } else if (a.Key == "TM=") {
        a.BoardTime = static_cast<uint32_t>(IntOfText(a.Value));
        // Unsigned subtraction cast to signed gives the offset, e.g. board 100 and PC 105 give -5.
        a.ClockOffset = static_cast<int32_t>(a.BoardTime - BoardTimeNow());
    }
    return a;
}

} // namespace velt
