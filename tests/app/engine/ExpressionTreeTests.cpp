/*
 * Drives an ExpressionTree directly, without a Calculator, and checks how keys reshape it. Each
 * test starts from a tree with one literal, types keys, and compares the tree text, the current
 * node or the recorded callbacks. Numbers under edit are tested by setting editState by hand,
 * which redirects digits and deletes to a chosen literal while the current node stays where typing
 * was. Refused keys must leave the tree unchanged.
 */
#include <gtest/gtest.h>

#include "app/engine/ExpressionTree.h"
#include "platform/core/Log.h"
#include "tests/app/engine/EngineTestSupport.h"

namespace calc {
namespace {

using test::describe;
using test::typeKeys;

// Records the tree's callbacks with their arguments, e.g. "numberRemoved(3,12)".
struct TreeEvents {
    // The callbacks capture this, so the recorder must stay alive and in place while the tree is
    // being typed into. Constructing it replaces the callbacks the tree had, and it sees only what
    // happens from then on.
    explicit TreeEvents(ExpressionTree& tree) {
        tree.onNumberAdded = [this](const LiteralNodePtr& l) {
            add("numberAdded(" + l->value() + ")");
        };
        tree.onNumberRemoved = [this](const LiteralNodePtr& l, const LiteralNodePtr& previous) {
            // A removed number may have no number before it; the null is written as "-", as in
            // numberRemoved(0,-).
            add("numberRemoved(" + l->value() + "," + (previous ? previous->value() : "-") + ")");
        };
        tree.onOperatorAdded = [this](const OpNodePtr& n, const std::optional<OperatorAnchor>& a) {
            // The anchor is optional and written only when present: opening a group around 5 gives
            // operatorAdded(group,5 after), while a plus gives just operatorAdded(add).
            std::string anchor =
                a ? "," + describe(a->node) + " " + std::string(rawValue(a->relative)) : "";
            add("operatorAdded(" + std::string(rawValue(n->op())) + anchor + ")");
        };
        tree.onOperatorRemoved = [this](const OpNodePtr& n) {
            add("operatorRemoved(" + std::string(rawValue(n->op())) + ")");
        };
        tree.onGroupClosed = [this](const UnaryNodePtr& n) {
            add("groupClosed(" + describe(n) + ")");
        };
        tree.onGroupCloseDeleted = [this](const UnaryNodePtr& n) {
            add("groupCloseDeleted(" + describe(n) + ")");
        };
        tree.onEquals = [this] { add("equals"); };
    }
    // Joins the entries with single spaces, so one string comparison checks the events and their
    // order.
    void add(std::string e) { events += (events.empty() ? "" : " ") + e; }
    std::string events;
};

// One row: keys typed into a tree that starts as a single 0, with the answers, the tree and the
// current node expected at the end.
struct EditingCase {
    const char* keys;
    const char* answers;
    const char* tree;
    // The node the next key acts on. It is the number being typed, or the operator itself while
    // its operand is missing, so 12+ has (12+_) here.
    const char* current;
};

class Editing : public testing::TestWithParam<EditingCase> {};

// Besides the shape, the parent links are checked, because inserting and removing operators moves
// nodes to other parents.
TEST_P(Editing, BuildsTree) {
    const EditingCase& c = GetParam();
    ExpressionTree tree(LiteralNode::make());
    EXPECT_EQ(typeKeys(tree, c.keys), c.answers) << c.keys;
    EXPECT_EQ(describe(tree.root()), c.tree) << c.keys;
    EXPECT_EQ(describe(tree.current()), c.current) << c.keys;
    EXPECT_TRUE(test::parentLinksConsistent(tree.root())) << c.keys;
}

// An operator climbs from the current node past operators that bind at least as strongly and wraps
// what it reaches. In 2+3*4 the * takes only the 3, giving (2+(3*4)), while in 8-3-1 the second
// minus wraps (8-3). A percentage takes just the number before it, so 200+10% is (200+pct(10)).
// Deleting an operator gives its left operand back, as 2+3*< returns to (2+3). An open group stops
// the climb of sqrt in 5+(3)r, but a plus after 5( goes outside the group.
INSTANTIATE_TEST_SUITE_P(
    Table, Editing,
    testing::Values(
        EditingCase{"<", "0", "0", "0"},  // nothing to delete
        EditingCase{"0", "0", "0", "0"}, EditingCase{"5", "1", "5", "5"},
        EditingCase{"12+<3", "11111", "123", "123"},        // the + goes, 12 is extended
        EditingCase{"12+3<", "11111", "(12+_)", "(12+_)"},  // the 3 goes at once
        EditingCase{"12+3<<", "111111", "12", "12"},
        EditingCase{"12+*", "1111", "(12*_)", "(12*_)"},  // the new operator replaces
        EditingCase{"12+%", "1110", "(12+_)", "(12+_)"},
        EditingCase{"2+3*4", "11111", "(2+(3*4))", "4"},
        EditingCase{"2*3+4", "11111", "((2*3)+4)", "4"},
        EditingCase{"8-3-1", "11111", "((8-3)-1)", "1"},
        EditingCase{"1-2*3/4+5", "111111111", "((1-((2*3)/4))+5)", "5"},
        EditingCase{"200+10%", "1111111", "(200+pct(10))", "pct(10)"},
        EditingCase{"200+10%5", "11111110", "(200+pct(10))", "pct(10)"},
        EditingCase{"200+10%n", "11111111", "(200+pct(-10))", "pct(-10)"},
        EditingCase{"200+10%+", "11111111", "((200+pct(10))+_)", "((200+pct(10))+_)"},
        EditingCase{"200+10%*", "11111111", "(200+(pct(10)*_))", "(pct(10)*_)"},
        EditingCase{"200+10%<", "11111111", "(200+10)", "10"},
        EditingCase{"50%<", "1111", "50", "50"}, EditingCase{"50%%", "1110", "pct(50)", "pct(50)"},
        EditingCase{"5%+<", "1111", "pct(5)", "pct(5)"},  // back to the percentage
        EditingCase{"2+5%*<", "111111", "(2+pct(5))", "pct(5)"},
        EditingCase{"2+3*<", "11111", "(2+3)", "3"}, EditingCase{"12+.", "1111", "(12+0.)", "0."},
        EditingCase{"12+.5", "11111", "(12+0.5)", "0.5"},
        EditingCase{"12+0", "1111", "(12+0)", "0"},  // a typed zero starts the operand
        EditingCase{"12+0<", "11111", "(12+_)", "(12+_)"}, EditingCase{"n5", "11", "-5", "-5"},
        EditingCase{"5+n", "110", "(5+_)", "(5+_)"},  // no number to negate yet
        EditingCase{"5=", "11", "5", "5"}, EditingCase{"5+=", "111", "5", "5"},
        EditingCase{"(", "1", "group(0)", "0"}, EditingCase{"5(", "11", "group(5)", "5"},
        EditingCase{"5()", "111", "group(5)", "group(5)"},
        EditingCase{"5()<", "1111", "group(5)", "5"},  // reopened
        EditingCase{"5+(", "111", "(5+group(_))", "group(_)"},
        EditingCase{"5+(<", "1111", "(5+_)", "(5+_)"},
        EditingCase{"5+(3", "1111", "(5+group(3))", "3"},
        EditingCase{"5+(3)", "11111", "(5+group(3))", "group(3)"},
        EditingCase{"5+(3)%", "111111", "(5+pct(group(3)))", "pct(group(3))"},
        EditingCase{"5+(3)*2", "1111111", "(5+(group(3)*2))", "2"},
        EditingCase{"5+()", "1110", "(5+group(_))", "group(_)"},  // nothing to close over
        EditingCase{"5+(*", "1110", "(5+group(_))", "group(_)"},  // empty group
        EditingCase{"5+(%", "1110", "(5+group(_))", "group(_)"},
        EditingCase{"5+(r", "1111", "(5+group(sqrt(_)))", "sqrt(_)"},
        EditingCase{"5+(3)r", "111111", "(5+group(sqrt(3)))", "sqrt(3)"},
        EditingCase{"5+(=", "1111", "(5+_)", "(5+_)"},  // only the empty group is dropped
        EditingCase{"(<", "11", "group(_)", "group(_)"}, EditingCase{"(<<", "111", "0", "0"},
        EditingCase{"5(<<", "1111", "0", "0"},  // emptied group, then a fresh literal
        EditingCase{"5(+", "111", "(group(5)+_)", "(group(5)+_)"},  // climbs over the group
        EditingCase{"5(%", "111", "group(pct(5))", "pct(5)"},
        EditingCase{"5+2(", "1110", "(5+2)", "2"}));  // a group only wraps the root

// The literal is already back at 0 when its removal is reported, hence the 0 and not 3 as the
// first argument. The second argument is the number before it. The next delete then removes the
// operator and leaves 12 as the root.
TEST(ExpressionTree, RemovingANumberReportsThePreviousOne) {
    ExpressionTree tree(LiteralNode::make());
    typeKeys(tree, "12+3");
    TreeEvents events(tree);
    EXPECT_TRUE(tree.deleteBackward());
    EXPECT_EQ(events.events, "numberRemoved(0,12)");
    EXPECT_TRUE(tree.deleteBackward());
    EXPECT_EQ(events.events, "numberRemoved(0,12) operatorRemoved(add)");
    EXPECT_EQ(describe(tree.root()), "12");
}

struct EventsCase {
    const char* before;  // typed without recording
    const char* keys;    // typed while recording
    const char* events;
};

class TreeCallbacks : public testing::TestWithParam<EventsCase> {};

// The recorder is created between the two runs of keys, so the preparing keys leave no entries.
TEST_P(TreeCallbacks, FireInOrder) {
    const EventsCase& c = GetParam();
    ExpressionTree tree(LiteralNode::make());
    typeKeys(tree, c.before);
    TreeEvents events(tree);
    typeKeys(tree, c.keys);
    EXPECT_EQ(events.events, c.events) << c.before << " | " << c.keys;
}

// Replacing an operator reports the removal before the addition, and equals first closes an open
// group or drops a dangling operator before it reports itself. Typing a separator after 2+ reports
// numberAdded(0), because the literal is added before the separator is attached to it. Removing an
// opening group at the root leaves a fresh 0, which is reported as an added number.
INSTANTIATE_TEST_SUITE_P(
    Table, TreeCallbacks,
    testing::Values(EventsCase{"", "5", ""},  // the first number extends the root literal
                    EventsCase{"12", "+3", "operatorAdded(add) numberAdded(3)"},
                    EventsCase{"12+", "*", "operatorRemoved(add) operatorAdded(multiply)"},
                    EventsCase{"5+", "=", "operatorRemoved(add) equals"},
                    EventsCase{"5+(3", "=", "groupClosed(group(3)) equals"},
                    EventsCase{"5", "(", "operatorAdded(group,5 after)"},
                    EventsCase{"5()", "<", "groupCloseDeleted(group(5))"},
                    EventsCase{"(", "<", "numberRemoved(0,-)"},
                    EventsCase{"(<", "<", "operatorRemoved(group) numberAdded(0)"},
                    EventsCase{"2+3*4", "<", "numberRemoved(0,3)"},
                    EventsCase{"2+5%", "<", "operatorRemoved(percentage)"},
                    EventsCase{"2+", ".", "numberAdded(0)"}, EventsCase{"", ")", ""}));

// Each case edits the 25 in 25+3 with the replace flag set. For <7 the delete shortens 25 to 2 and
// clears the flag, so the 7 extends it to 27. For n7 the flag survives, and the 7 replaces -25
// together with its sign.
TEST(ExpressionTree, EditStateReplacesThenExtends) {
    struct Case {
        const char* keys;
        const char* value;
    } cases[] = {
        {"7", "7"},    // the next digit replaces the whole number
        {"<7", "27"},  // a delete consumes the flag, the digit then extends
        {"n7", "7"},   // negating keeps the flag, so the sign is lost
        {".", "25."},  // the separator does not consume the flag
        {".7", "7"},
    };
    for (const auto& c : cases) {
        ExpressionTree tree(LiteralNode::make());
        typeKeys(tree, "25+3");
        // Keeps the node itself, so the later check also proves that editing changes this literal
        // in place and does not swap in another one.
        auto edited = asLiteral(asBinary(tree.root())->left());
        tree.editState = ExpressionTree::EditState{edited, true};
        typeKeys(tree, c.keys);
        EXPECT_EQ(edited->value(), c.value) << c.keys;
        EXPECT_EQ(describe(tree.current()), "3") << "typing stays at the end";
    }
}

// Deleting the last digit of a number normally removes the number, as 12+3< shows. While the
// number is being edited it falls back to 0 instead and stays in the tree, and a further delete is
// still accepted.
TEST(ExpressionTree, EditedNumberIsNeverRemoved) {
    ExpressionTree tree(LiteralNode::make());
    typeKeys(tree, "12+3");
    auto three = asLiteral(asBinary(tree.root())->right());
    tree.editState = ExpressionTree::EditState{three, true};
    EXPECT_EQ(typeKeys(tree, "<<"), "11");
    EXPECT_EQ(describe(tree.root()), "(12+0)");
    // An operator ends the edit and applies where typing was.
    EXPECT_EQ(typeKeys(tree, "+"), "1");
    // The edit state must be gone, or later digits would still go to the edited number and not to
    // the operand the + is waiting for.
    EXPECT_FALSE(tree.editState);
    EXPECT_EQ(describe(tree.root()), "((12+0)+_)");
}

// After the closing bracket the current node is the filled group, which has no place for another
// number. Both the digit and the separator are refused, and the 3 inside stays untouched.
TEST(ExpressionTree, DigitIntoFilledGroupIsLoggedAndRefused) {
    // Created before the keys are typed, so that the error they cause falls within the capture.
    core::LogCapture capture;
    ExpressionTree tree(LiteralNode::make());
    typeKeys(tree, "5+(3)");
    EXPECT_EQ(typeKeys(tree, "4."), "00");
    EXPECT_TRUE(capture.contains("general", core::LogLevel::error,
                                 "Unsupported appendDigit to non empty unary"));
    EXPECT_EQ(describe(tree.root()), "(5+group(3))");
}

// The string has sixteen digits and a separator. The first fifteen digits are accepted, and both
// the sixteenth and the separator are refused, so the answers are fifteen ones and two zeros.
TEST(ExpressionTree, FifteenDigitsRefuseSeparator) {
    ExpressionTree tree(LiteralNode::make());
    EXPECT_EQ(typeKeys(tree, "1234567890123456."), "11111111111111100");
    EXPECT_EQ(describe(tree.root()), "123456789012345");
}

// With no open group above the current number, closing has nothing to act on and must answer
// false.
TEST(ExpressionTree, CloseGroupWithoutGroupIsRefused) {
    ExpressionTree tree(LiteralNode::make());
    typeKeys(tree, "1+2");
    EXPECT_FALSE(tree.closeGroup());
}

}  // namespace
}  // namespace calc
