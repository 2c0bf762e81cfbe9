/*
 * Keeps two stacks of whole template snapshots: Record pushes the state before a change onto Past,
 * while Undo and Redo swap the caller's current template for the top of one stack and push it onto
 * the other.
 */
#include "labels/label_edit_history.h"

namespace velt {

void LabelEditHistory::Record(const LabelTemplate& before) {
    Past.push_back(before);
    // Past holds at most Limit snapshots and drops the oldest first; with a Limit of 0 each Record
    // empties it again.
    if (Past.size() > Limit) {
        Past.pop_front();
    }
    Future.clear();
}

std::optional<LabelTemplate> LabelEditHistory::Step(std::deque<LabelTemplate>& from,
                                                    std::deque<LabelTemplate>& to,
                                                    const LabelTemplate& current) {
    // The current template is pushed only when a snapshot exists, so a failed Undo or Redo leaves
    // both stacks unchanged.
    if (from.empty()) {
        return std::nullopt;
    }
    to.push_back(current);
    LabelTemplate target = std::move(from.back());
    from.pop_back();
    return target;
}

std::optional<LabelTemplate> LabelEditHistory::Undo(const LabelTemplate& current) {
    return Step(Past, Future, current);
}

std::optional<LabelTemplate> LabelEditHistory::Redo(const LabelTemplate& current) {
    return Step(Future, Past, current);
}

void LabelEditHistory::Clear() {
    Past.clear();
    Future.clear();
}

} // namespace velt
