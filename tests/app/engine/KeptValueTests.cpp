#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "app/engine/BinaryNode.h"
#include "app/engine/Calculator.h"
#include "app/engine/Format.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "platform/core/Log.h"
#include "tools/calc-cli/KeyScript.h"

namespace calc {
namespace {

// The value of a tree by the evaluation rules alone, never reading a kept value.
double freshValue(const NodePtr& node) {
    if (!node) return 0;
    if (auto literal = asLiteral(node)) return Format::parse(literal->value()).value_or(0.0);
    if (auto binary = asBinary(node)) {
        double l = freshValue(binary->left());
        bool hasRight = binary->right() != nullptr;
        double r = freshValue(binary->right());
        switch (binary->op()) {
            case Operator::add: return l + (hasRight ? r : 0.0);
            case Operator::subtract: return l - (hasRight ? r : 0.0);
            case Operator::divide: return l / (hasRight ? r : 1.0);
            case Operator::multiply: return l * (hasRight ? r : 1.0);
            default: return 0;
        }
    }
    auto unary = asUnary(node);
    double v = freshValue(unary->child());
    switch (unary->op()) {
        case Operator::group: return v;
        case Operator::sqrt: return std::sqrt(v);
        default: break;
    }
    auto parent = asBinary(unary->parent());
    if (parent && (parent->op() == Operator::add || parent->op() == Operator::subtract) &&
        parent->left() != node) {
        return v * (freshValue(parent->left()) / 100.0);
    }
    return v / 100.0;
}

// Equal as bits, so NaN matches NaN and 0 does not match -0.
bool sameValue(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct KeysCase {
    const char* keys;
    double value;  // of the current expression after the last key
};

void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.keys;
}

class KeptValues : public testing::TestWithParam<KeysCase> {};

// After every key, the current expression evaluates to what a walk of the whole tree gives,
// also when earlier numbers are edited, operators replaced and percentages change their base.
TEST_P(KeptValues, MatchAFreshEvaluationAfterEveryKey) {
    const KeysCase& c = GetParam();
    Calculator calculator;
    // Listeners evaluate inside the callbacks, as the display does, so values are kept midway.
    calculator.onNumberAdded = [&](const LiteralNodePtr&) {
        calculator.group().tree->root()->evaluate();
    };
    calculator.onOperatorAdded = [&](const OpNodePtr&, const std::optional<OperatorAnchor>&) {
        calculator.group().tree->root()->evaluate();
    };
    std::string_view keys = c.keys;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t at = i;
        cli::pressKey(calculator, keys, i);
        const NodePtr& root = calculator.group().tree->root();
        double kept = root->evaluate();
        EXPECT_TRUE(sameValue(kept, freshValue(root)))
            << c.keys << " after key " << at + 1 << ": " << kept << " vs " << freshValue(root);
        // Asked twice, the same answer.
        EXPECT_TRUE(sameValue(root->evaluate(), kept)) << c.keys << " after key " << at + 1;
    }
    double last = calculator.group().tree->root()->evaluate();
    EXPECT_TRUE(std::isnan(c.value) ? std::isnan(last) : last == c.value) << c.keys << ": " << last;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptValues,
    testing::Values(KeysCase{"1+2+3+4+5+6+7+8+9", 45}, KeysCase{"12+34<<5", 17},
                    KeysCase{"2+3*4-5/2", 11.5}, KeysCase{"8-3-1<<+6", 11},
                    KeysCase{"2+3*+4", 9},  // * replaced by +
                    KeysCase{"200+10%", 220}, KeysCase{"200+10%n", 180},
                    KeysCase{"200+10%<5", 305},   // the percent taken back: 200 + 105
                    KeysCase{"200+10%@03", 3.3},  // the base edited after the percent
                    KeysCase{"2*3+10%@05", 16.5}, KeysCase{"50-10%+1", 46}, KeysCase{"10%+5", 5.1},
                    KeysCase{"1+2+3@17", 11}, KeysCase{"1+2+3@1<", 4}, KeysCase{"1+2+3@1n", 2},
                    KeysCase{"12+3=<4", 46},  // the result taken back, the 3 extended to 34
                    KeysCase{"2+3=*4", 20}, KeysCase{"2+(3+4)*2", 13}, KeysCase{"r(9+7)", 10},
                    KeysCase{"2*r9)+1", 7}, KeysCase{"1/0", INFINITY}, KeysCase{"0/0", NAN},
                    KeysCase{"1.5+.25", 1.75}, KeysCase{"5n+5", 0}, KeysCase{"5n+5<<n", 5}));

TEST(KeptValues, AnUnparsableNumberIsLoggedOnEveryEvaluation) {
    core::LogCapture capture;
    auto sum = BinaryNode::make(Operator::add);
    sum->setFirstChild(LiteralNode::make("2"));
    sum->setLastChild(LiteralNode::make("1e-"));
    EXPECT_EQ(sum->evaluate(), 2.0);
    EXPECT_EQ(sum->evaluate(), 2.0);
    EXPECT_EQ(capture.count("Failed to parse number: 1e-"), 2u);
    EXPECT_FALSE(sum->keptValue());
}

TEST(KeptValues, APercentageOperandFollowsItsBase) {
    // 200 + 10%: the base is the left operand, read again when it changes.
    auto sum = BinaryNode::make(Operator::add);
    auto base = LiteralNode::make("200");
    auto percent = UnaryNode::make(Operator::percentage);
    percent->setFirstChild(LiteralNode::make("10"));
    sum->setFirstChild(base);
    sum->setLastChild(percent);
    EXPECT_EQ(sum->evaluate(), 220.0);
    EXPECT_EQ(percent->evaluate(), 20.0);

    base->setValue("300");
    EXPECT_EQ(percent->evaluate(), 30.0);
    EXPECT_EQ(sum->evaluate(), 330.0);

    // Moved under a product, it is a plain hundredth.
    auto product = BinaryNode::make(Operator::multiply);
    product->setFirstChild(LiteralNode::make("4"));
    product->setLastChild(percent);
    EXPECT_EQ(percent->evaluate(), 0.1);
    EXPECT_DOUBLE_EQ(product->evaluate(), 0.4);

    // Once the sum that held it is gone, the percentage has no base either.
    auto orphan = UnaryNode::make(Operator::percentage);
    orphan->setFirstChild(LiteralNode::make("50"));
    {
        auto gone = BinaryNode::make(Operator::subtract);
        gone->setFirstChild(LiteralNode::make("10"));
        gone->setLastChild(orphan);
        EXPECT_EQ(gone->evaluate(), 5.0);
        EXPECT_EQ(orphan->evaluate(), 5.0);
    }
    EXPECT_EQ(orphan->evaluate(), 0.5);
}

TEST(KeptValues, ReplacingAnOperandChangesEveryEnclosingValue) {
    // (1 + 2) * 3, then the 2 replaced by 5 deep inside.
    auto sum = BinaryNode::make(Operator::add);
    auto two = LiteralNode::make("2");
    sum->setFirstChild(LiteralNode::make("1"));
    sum->setLastChild(two);
    auto group = UnaryNode::make(Operator::group);
    group->setFirstChild(sum);
    auto product = BinaryNode::make(Operator::multiply);
    product->setFirstChild(group);
    product->setLastChild(LiteralNode::make("3"));
    EXPECT_EQ(product->evaluate(), 9.0);

    sum->replaceChild(two, LiteralNode::make("5"));
    EXPECT_EQ(product->evaluate(), 18.0);
    group->setFirstChild(LiteralNode::make("-1"));
    EXPECT_EQ(product->evaluate(), -3.0);
    product->setLastChild(nullptr);
    EXPECT_EQ(product->evaluate(), -1.0);
}

}  // namespace
}  // namespace calc
