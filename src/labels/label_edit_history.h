#pragma once

#include "labels/label_template.h"

#include <deque>
#include <optional>

namespace velt {

// Snapshots of a template for undo and redo; a template is a plain value.
class LabelEditHistory {
public:
    explicit LabelEditHistory(size_t limit = 100) : Limit(limit) {}

    // Call before a change with the template as it was; clears the redo list.
    void Record(const LabelTemplate& before);
    // The template to go back to, given the current one; nullopt when nothing is left.
    std::optional<LabelTemplate> Undo(const LabelTemplate& current);
    std::optional<LabelTemplate> Redo(const LabelTemplate& current);
    bool CanUndo() const { return !Past.empty(); }
    bool CanRedo() const { return !Future.empty(); }
    void Clear();

private:
    // Moves one snapshot from `from` to the caller, leaving `current` on `to`.
    static std::optional<LabelTemplate> Step(std::deque<LabelTemplate>& from,
                                             std::deque<LabelTemplate>& to,
                                             const LabelTemplate& current);

    size_t Limit;
    std::deque<LabelTemplate> Past;
    std::deque<LabelTemplate> Future;
};

} // namespace velt
