/*
 * Tests the label editing helpers: hit tests on objects and their grips, dragging a grip into new
 * bounds with a minimum size, free names for new objects, and undo and redo within a history of
 * limited depth. Every object comes from Box, so its bounds and kind are the only input.
 */
#include "labels/builtin_label.h"
#include "labels/label_edit_history.h"
#include "labels/label_editing.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

// Only Kind and Bounds are set; the kind is a rectangle unless given.
LabelObject Box(QRectF bounds, LabelObjectKind kind = LabelObjectKind::Rectangle) {
    LabelObject object;
    object.Kind = kind;
    object.Bounds = bounds;
    return object;
}

TEST(LabelEditing, ObjectAtFindsTheTopmostObject) {
    LabelTemplate label;
    label.Objects = {Box({0, 0, 100, 100}), Box({50, 50, 100, 100}),
                     Box({0, 200, 100, 0}, LabelObjectKind::Line)};
    // Later objects lie on top: (60,60) is inside both boxes, and the result is index 1.
    EXPECT_EQ(label.ObjectAt({10, 10}), 0);
    EXPECT_EQ(label.ObjectAt({60, 60}), 1);
    // The line runs along y=200 with zero height; a point 2 units away is within tolerance 3, and
    // one 10 units away is not.
    EXPECT_EQ(label.ObjectAt({50, 202}, 3), 2); // a line is hit near it
    EXPECT_EQ(label.ObjectAt({50, 210}, 3), -1);
    EXPECT_EQ(label.ObjectAt({300, 300}), -1);
}

TEST(LabelEditing, HandleAtPrefersGripsOverTheBody) {
    const LabelObject box = Box({10, 10, 100, 50});
    // (11,9) is within 3 of the corner (10,10), so it counts as a grip even though it lies just
    // outside the box.
    EXPECT_EQ(HandleAt(box, {11, 9}, 3), LabelHandle::TopLeft);
    EXPECT_EQ(HandleAt(box, {110, 35}, 3), LabelHandle::Right);
    // (60,60) is the middle of the bottom edge at y=60.
    EXPECT_EQ(HandleAt(box, {60, 60}, 3), LabelHandle::Bottom);
    EXPECT_EQ(HandleAt(box, {40, 30}, 3), LabelHandle::Body);
    EXPECT_EQ(HandleAt(box, {200, 30}, 3), LabelHandle::None);
    const LabelObject line = Box({0, 0, 100, 40}, LabelObjectKind::Line);
    // A line's bounds give its start at (0,0) and its end at (100,40), and grips sit on those two
    // points.
    EXPECT_EQ(HandleAt(line, {1, 1}, 3), LabelHandle::LineStart);
    EXPECT_EQ(HandleAt(line, {99, 40}, 3), LabelHandle::LineEnd);
    EXPECT_EQ(HandleAt(line, {50, 20}, 3), LabelHandle::Body);
}

struct DragCase {
    const char* Name;
    LabelObjectKind Kind;
    LabelHandle Handle;
    QPointF Delta;
    QRectF Expected;
};

class LabelDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(LabelDrag, GivesTheNewBounds) {
    const LabelObject object = Box({10, 20, 100, 50}, GetParam().Kind);
    // The last argument, 4, is the smallest width or height a dragged box may have.
    EXPECT_EQ(DragHandle(object, GetParam().Handle, GetParam().Delta, 4), GetParam().Expected);
}

// Worked: LeftPastRight pushes the left edge from 10 past the right edge at 110; the width is held
// at 4, so left becomes 106. Line bounds keep a signed direction with no minimum: LineEnd by
// (-150,-50) turns 100×50 into -50×0, and LineStart by (10,10) turns it into 90×40.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelDrag,
    ::testing::Values(
        DragCase{"Move", LabelObjectKind::Memo, LabelHandle::Body, {5, -5}, {15, 15, 100, 50}},
        DragCase{"Right", LabelObjectKind::Memo, LabelHandle::Right, {10, 7}, {10, 20, 110, 50}},
        DragCase{"TopLeft", LabelObjectKind::Memo, LabelHandle::TopLeft, {5, 10}, {15, 30, 95, 40}},
        DragCase{"LeftPastRightStopsAtMinimum",
                 LabelObjectKind::Memo,
                 LabelHandle::Left,
                 {300, 0},
                 {106, 20, 4, 50}},
        DragCase{"BottomPastTopStopsAtMinimum",
                 LabelObjectKind::Barcode,
                 LabelHandle::Bottom,
                 {0, -80},
                 {10, 20, 100, 4}},
        DragCase{"None", LabelObjectKind::Memo, LabelHandle::None, {5, 5}, {10, 20, 100, 50}},
        DragCase{
            "LineEnd", LabelObjectKind::Line, LabelHandle::LineEnd, {-150, -50}, {10, 20, -50, 0}},
        DragCase{"LineStart",
                 LabelObjectKind::Line,
                 LabelHandle::LineStart,
                 {10, 10},
                 {20, 30, 90, 40}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LabelEditing, NewObjectsGetFreeNames) {
    LabelTemplate label = BuiltInLabelTemplate(); // has Memo1 and BarCode
    // Memo2 follows the existing memo name, and BarCode1 is free because the barcode's name
    // carries no number.
    const LabelObject memo = NewLabelObject(LabelObjectKind::Memo, {5, 6}, label);
    EXPECT_EQ(memo.Name, "Memo2");
    EXPECT_EQ(memo.Bounds.topLeft(), QPointF(5, 6));
    EXPECT_EQ(NewLabelObject(LabelObjectKind::Barcode, {}, label).Name, "BarCode1");
    // A new barcode starts with the text [IMEI].
    EXPECT_EQ(NewLabelObject(LabelObjectKind::Barcode, {}, label).Text, "[IMEI]");
    label.Objects.push_back(memo);
    // Once Memo2 is in the label, the next memo becomes Memo3.
    EXPECT_EQ(NewLabelObject(LabelObjectKind::Memo, {}, label).Name, "Memo3");
}

TEST(LabelEditing, HistoryUndoesAndRedoes) {
    // Depth 2: only the last two recorded states can be undone.
    LabelEditHistory history(2);
    LabelTemplate current = BuiltInLabelTemplate();
    // An empty history has nothing to undo and returns no value.
    EXPECT_FALSE(history.Undo(current));

    std::vector<LabelTemplate> states{current};
    for (int i = 0; i < 3; ++i) {
        // Each Record stores the state from before a change; after three changes, depth 2 keeps
        // only states[1] and states[2].
        history.Record(current);
        current.Objects.push_back(NewLabelObject(LabelObjectKind::Line, {}, current));
        states.push_back(current);
    }
    // Only the last two changes are kept.
    auto undone = history.Undo(current);
    ASSERT_TRUE(undone);
    EXPECT_EQ(*undone, states[2]);
    undone = history.Undo(*undone);
    ASSERT_TRUE(undone);
    EXPECT_EQ(*undone, states[1]);
    // states[0] was dropped, so two undos use up the history.
    EXPECT_FALSE(history.CanUndo());

    auto redone = history.Redo(*undone);
    ASSERT_TRUE(redone);
    EXPECT_EQ(*redone, states[2]);

    history.Record(*redone); // a new change drops what could be redone
    EXPECT_FALSE(history.CanRedo());
}

} // namespace
} // namespace velt
