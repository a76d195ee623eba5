/*
 * Checks the nodes of the calculator's expression tree, from operator names and node ids up to
 * whole typed formulas. Early tests build small trees by hand from literal, unary and binary nodes
 * and look at parent links, change notifications and the last leaf. Two tables follow: one edits a
 * single literal key by key and compares each answer and the final text, the other types a formula
 * into a fresh tree and evaluates its root. The closing tests cover evaluation of odd input, where
 * a bad literal or binary operator is logged and counts as zero while an unsupported unary
 * operator ends the process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "app/engine/BinaryNode.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "platform/core/Log.h"
#include "tests/app/engine/EngineTestSupport.h"

namespace calc {
namespace {

// The array has to list the names in the order of the enumerators, because the loop casts its
// index straight to Operator. The bound 7 is written by hand, so a new operator needs both a new
// entry and a higher bound.
TEST(Operator, RawValuesInDeclarationOrder) {
    const char* raw[] = {"add", "subtract", "divide", "multiply", "group", "sqrt", "percentage"};
    for (int i = 0; i < 7; ++i) {
        auto op = static_cast<Operator>(i);
        EXPECT_EQ(rawValue(op), raw[i]);
        EXPECT_EQ(operatorFromRawValue(raw[i]), op);
    }
    EXPECT_FALSE(operatorFromRawValue("modulo"));
    // Ordering follows declaration order: add is 0 and percentage is 6.
    EXPECT_LT(Operator::add, Operator::percentage);
    EXPECT_EQ(rawValue(Relative::after), "after");
}

TEST(Node, IdsIncreaseAcrossKindsInCreationOrder) {
    auto a = LiteralNode::make();
    auto b = BinaryNode::make(Operator::add);
    auto c = UnaryNode::make(Operator::percentage);
    // The kinds draw from one counter, so the ids are consecutive only while no other node is
    // created between these three.
    EXPECT_EQ(b->id(), a->id() + 1);
    EXPECT_EQ(c->id(), b->id() + 1);
}

TEST(Node, EqualTextsAreDistinctKeys) {
    auto a = LiteralNode::make("12");
    auto b = LiteralNode::make("12");
    // The set hashes and compares pointers, not texts, so two literals reading "12" stay two
    // entries.
    std::unordered_set<NodePtr> keys{a, b};
    EXPECT_EQ(keys.size(), 2u);
}

TEST(Node, FirstHandlerIdIsTwo) {
    auto node = LiteralNode::make();
    // The counter starts at 1 and is raised before an id is handed out, so 1 itself is not given
    // to a handler.
    EXPECT_EQ(node->changeHandlerId(), 1);
    EXPECT_EQ(node->addChangeHandler([] {}), 2);
    EXPECT_EQ(node->addChangeHandler([] {}), 3);
    EXPECT_EQ(node->changeHandlers().size(), 2u);
}

TEST(Node, ChangeBubblesFromNestedLiteralToRoot) {
    // 1 + (2 x pct(3)): the literal 3 is three levels deep.
    auto root = BinaryNode::make(Operator::add);
    auto product = BinaryNode::make(Operator::multiply);
    auto percent = UnaryNode::make(Operator::percentage);
    auto three = LiteralNode::make("3");
    root->setFirstChild(LiteralNode::make("1"));
    root->setLastChild(product);
    product->setFirstChild(LiteralNode::make("2"));
    product->setLastChild(percent);
    percent->setFirstChild(three);

    std::vector<std::string> order;
    // The handlers are added after the tree is complete, so nothing that happens while it is being
    // built can appear in the recorded order.
    three->addChangeHandler([&] { order.push_back("literal"); });
    percent->addChangeHandler([&] { order.push_back("percent"); });
    product->addChangeHandler([&] { order.push_back("product"); });
    root->addChangeHandler([&] { order.push_back("root"); });

    // The text goes from "3" to "34", and that one edit must reach each ancestor once, nearest
    // first.
    EXPECT_TRUE(three->appendDigit(4));
    EXPECT_EQ(order, (std::vector<std::string>{"literal", "percent", "product", "root"}));
}

// Three edits that leave "0" as it is must stay silent: a further zero, setting the same text, and
// deleting from a bare zero. Negating does change the text, even for zero, and notifies once.
TEST(Node, UnchangedTextDoesNotNotify) {
    auto literal = LiteralNode::make("0");
    int calls = 0;
    literal->addChangeHandler([&] { ++calls; });
    EXPECT_FALSE(literal->appendDigit(0));
    literal->setValue("0");
    EXPECT_FALSE(literal->deleteLast());
    EXPECT_EQ(calls, 0);
    literal->negate();
    EXPECT_EQ(calls, 1);
}

TEST(Node, ChildAccessorsKeepParentLinks) {
    auto binary = BinaryNode::make(Operator::subtract);
    auto a = LiteralNode::make("1");
    auto b = LiteralNode::make("2");
    auto c = LiteralNode::make("3");

    binary->setLastChild(a);  // without a left operand, the last child goes left
    EXPECT_EQ(binary->left(), a);
    EXPECT_EQ(binary->right(), nullptr);
    binary->setLastChild(b);
    EXPECT_EQ(binary->right(), b);
    EXPECT_EQ(b->parent(), binary);

    binary->setLastChild(c);  // the replaced operand loses its parent
    EXPECT_FALSE(b->hasParent());
    EXPECT_EQ(c->parent(), binary);

    // The arguments are the old child, then the new one. Afterwards a still names binary as its
    // parent although it is no longer a child, so a parent link alone does not prove that a node
    // is in the tree.
    binary->replaceChild(a, b);  // replaceChild leaves the old child's parent alone
    EXPECT_EQ(binary->left(), b);
    EXPECT_EQ(b->parent(), binary);
    EXPECT_EQ(a->parent(), binary);

    binary->replaceChild(LiteralNode::make(), a);  // not a child: nothing happens
    EXPECT_EQ(binary->left(), b);

    auto unary = UnaryNode::make(Operator::group);
    // A unary node has a single operand, so setting the last child fills the first. It also
    // overwrites the stale link that a kept to binary.
    unary->setLastChild(a);
    EXPECT_EQ(unary->firstChild(), a);
    EXPECT_EQ(a->parent(), unary);
    unary->setFirstChild(nullptr);
    EXPECT_FALSE(a->hasParent());
}

TEST(Node, ParentLinkDoesNotKeepParentAlive) {
    auto literal = LiteralNode::make("5");
    {
        // This variable holds the sole owning pointer to the group. When the block ends the group
        // is destroyed, and the literal must then report no parent and still evaluate on its own.
        auto parent = UnaryNode::make(Operator::group);
        parent->setFirstChild(literal);
        EXPECT_TRUE(literal->hasParent());
    }
    EXPECT_FALSE(literal->hasParent());
    EXPECT_EQ(literal->evaluate(), 5.0);
}

TEST(Node, LastLeaf) {
    auto binary = BinaryNode::make(Operator::add);
    auto left = LiteralNode::make("1");
    binary->setFirstChild(left);
    EXPECT_EQ(lastLeaf(binary), binary);  // no right operand: stops at the operator
    auto percent = UnaryNode::make(Operator::percentage);
    auto right = LiteralNode::make("2");
    percent->setFirstChild(right);
    binary->setLastChild(percent);
    // The walk follows the right-hand side down: binary, then percent, then the literal "2".
    EXPECT_EQ(lastLeaf(binary), right);
    EXPECT_EQ(lastLeaf(left), left);
    auto empty = UnaryNode::make(Operator::group);
    EXPECT_EQ(lastLeaf(empty), empty);
}

struct LiteralCase {
    const char* start;
    const char* keys;  // d = appendDigit(next char), . separator, n negate, < deleteLast
    // One character per key: 1 for accepted, 0 for refused, and - for negate, which gives no
    // answer.
    const char* answers;
    const char* end;
};

class LiteralText : public testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralText, Rules) {
    const LiteralCase& c = GetParam();
    auto literal = LiteralNode::make(c.start);
    std::string answers;
    std::string_view keys = c.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        switch (keys[i]) {
            case '.': answers += literal->appendDecimalSeparator() ? '1' : '0'; break;
            case 'n':
                literal->negate();
                answers += '-';
                break;
            case '<': answers += literal->deleteLast() ? '1' : '0'; break;
            // Any other character is taken as a digit, '7' giving 7, so a mistyped key in the
            // table would pass a number outside 0 to 9.
            default: answers += literal->appendDigit(keys[i] - '0') ? '1' : '0';
        }
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(literal->value(), c.end);
}

// The long rows pin the limit of fifteen digits. Sign and separator do not count:
// "-12345678901234.5" is full. A full literal refuses a separator too, even if it has none yet.
// From fourteen digits, "56" adds the 5 and refuses the 6.
INSTANTIATE_TEST_SUITE_P(
    Table, LiteralText,
    testing::Values(LiteralCase{"0", "0", "0", "0"},           // a zero is not extended
                    LiteralCase{"0", "7", "1", "7"},           //
                    LiteralCase{"-0", "3", "1", "-3"},         // the sign stays
                    LiteralCase{"-0", "0", "0", "-0"},         //
                    LiteralCase{"1.5", ".", "0", "1.5"},       // one separator only
                    LiteralCase{"0", ".5", "11", "0.5"},       //
                    LiteralCase{"-12", "<<<<", "1110", "0"},   // -1, -0, 0, refused
                    LiteralCase{"0.", "n", "-", "-0."},        // separator survives
                    LiteralCase{"-0.", "n", "-", "0."},        //
                    LiteralCase{"12.50", "<", "1", "12.5"},    //
                    LiteralCase{"5", "<", "1", "0"},           //
                    LiteralCase{"-5", "<", "1", "-0"},         //
                    LiteralCase{"1e-05", "n", "-", "-1e-05"},  // exponent sign untouched
                    LiteralCase{"-1e-05", "n", "-", "1e-05"},  //
                    LiteralCase{"123456789012345", "6.", "00", "123456789012345"},
                    LiteralCase{"-12345678901234.5", "6.", "00", "-12345678901234.5"},
                    LiteralCase{"12345678901234", ".5", "11", "12345678901234.5"},
                    LiteralCase{"12345678901234", "56", "10", "123456789012345"}));

TEST(LiteralNode, FifteenthDigitLimitIsLogged) {
    // The capture has to exist before the refused digit, since it is what collects the message.
    core::LogCapture capture;
    auto literal = LiteralNode::make("123456789012345");
    EXPECT_FALSE(literal->appendDigit(1));
    EXPECT_TRUE(
        capture.contains("expression", core::LogLevel::notice,
                         "appendDigit max length reached, ignoring, current: 123456789012345"));
}

struct EvaluationCase {
    const char* keys;  // typed into a fresh tree
    double expected;
};

class Evaluation : public testing::TestWithParam<EvaluationCase> {};

TEST_P(Evaluation, Value) {
    ExpressionTree tree(LiteralNode::make());
    test::typeKeys(tree, GetParam().keys);
    double value = tree.root()->evaluate();
    // NaN compares unequal to everything, itself included, so it needs its own check.
    if (std::isnan(GetParam().expected)) {
        EXPECT_TRUE(std::isnan(value));
    } else {
        EXPECT_DOUBLE_EQ(value, GetParam().expected) << GetParam().keys;
    }
}

// A percentage on the right of + or - is taken of the left value: 2*3+10% is 6 + 0.6 = 6.6. After
// * or / it is a plain fraction: 50/10% is 50 / 0.1 = 500. A missing right operand leaves the left
// value, and equal precedence groups from the left: 1-2*3-4 is (1 - 6) - 4 = -9.
INSTANTIATE_TEST_SUITE_P(
    Table, Evaluation,
    testing::Values(EvaluationCase{"5/", 5}, EvaluationCase{"5-", 5}, EvaluationCase{"5*", 5},
                    EvaluationCase{"5+", 5}, EvaluationCase{"8/0", INFINITY},
                    EvaluationCase{"0/0", NAN}, EvaluationCase{"50+10%", 55},
                    EvaluationCase{"50-10%", 45}, EvaluationCase{"50*10%", 5},
                    EvaluationCase{"50/10%", 500}, EvaluationCase{"10%", 0.1},
                    EvaluationCase{"200+10%", 220}, EvaluationCase{"200-10%", 180},
                    EvaluationCase{"200*10%", 20}, EvaluationCase{"2*3+10%", 6.6},
                    EvaluationCase{"10%+5", 5.1},  // a percentage on the left is v / 100
                    EvaluationCase{"2+3*4", 14}, EvaluationCase{"2*3+4", 10},
                    EvaluationCase{"8-3-1", 4}, EvaluationCase{"8/4/2", 1},
                    EvaluationCase{"1-2*3-4", -9}, EvaluationCase{"0.1+0.2", 0.1 + 0.2}));

TEST(Evaluation, SquareRootOfNegativeIsNaN) {
    auto root = UnaryNode::make(Operator::sqrt);
    root->setFirstChild(LiteralNode::make("-4"));
    EXPECT_TRUE(std::isnan(root->evaluate()));
    auto four = UnaryNode::make(Operator::sqrt);
    four->setFirstChild(LiteralNode::make("16"));
    EXPECT_EQ(four->evaluate(), 4.0);
    // A group without an operand evaluates to zero.
    EXPECT_EQ(UnaryNode::make(Operator::group)->evaluate(), 0.0);
}

TEST(Evaluation, InvalidBinaryOperatorLogsAndYieldsZero) {
    core::LogCapture capture;
    // Group is no binary operator. With a valid one, a lone left operand would be the result, as
    // "5/" gives 5; here the answer is 0 and not 3.
    auto node = BinaryNode::make(Operator::group);
    node->setFirstChild(LiteralNode::make("3"));
    EXPECT_EQ(node->evaluate(), 0.0);
    EXPECT_TRUE(
        capture.contains("general", core::LogLevel::notice, "INVALID OPERATOR IN EVALUATE"));
}

TEST(Evaluation, UnparsableLiteralCountsAsZero) {
    core::LogCapture capture;
    // The exponent has no digits, so parsing fails; the complete "1e-05" below shows that
    // exponents as such are read.
    EXPECT_EQ(LiteralNode::make("1e-")->evaluate(), 0.0);
    EXPECT_TRUE(capture.contains("general", core::LogLevel::error, "Failed to parse number: 1e-"));
    EXPECT_EQ(LiteralNode::make("1e-05")->evaluate(), 1e-05);
}

TEST(EvaluationDeathTest, UnsupportedUnaryOperatorStops) {
    auto node = UnaryNode::make(Operator::add);
    // The statement runs in a child process, whose error output must contain the message, so the
    // test program itself survives.
    EXPECT_DEATH(node->evaluate(), "unsupported unary operator");
}

}  // namespace
}  // namespace calc
