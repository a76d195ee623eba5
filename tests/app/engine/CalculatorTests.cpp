/*
 * Types key strings into a Calculator and checks the answer to each key, the shape of the
 * expression tree, the flags of the current group, the result text and the callbacks. Tables hold
 * most of the cases, and each test builds its own Calculator, so no state passes between rows. A
 * group holds one expression with its result flags, and a key pressed after a result either
 * reopens that group or starts another. Where events are compared, the recorder is attached after
 * the preparing keys, so the order of typing and attaching decides what is recorded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/engine/Calculator.h"
#include "tests/app/engine/EngineTestSupport.h"
#include "tools/calc-cli/KeyScript.h"

namespace calc {
namespace {

using test::describe;
using test::typeKeys;

// One row: keys typed into a new calculator and the state expected after the last of them. The
// answers hold one character per key, 1 for accepted and 0 for refused, so 1/0= gives 1110 because
// only the equals is refused.
struct CalculatorCase {
    const char* keys;
    const char* answers;
    const char* tree;  // the current expression
    // Independent of the last answer: 999999999999999+1= ends with a refused equals, yet the group
    // counts as evaluated.
    bool evaluated;
    bool outOfRange;
    // In the table this is set only together with outOfRange. A sum that is merely too large sets
    // outOfRange alone, while 1/0 and 0/0 set both.
    bool isInfinite;
    // Stays 1 while the same expression goes on and becomes 2 when a key after a result starts
    // another. 2+3=< reopens the sum and keeps 1, 2+3=4 gives 2.
    std::size_t groups;
};

class CalculatorRules : public testing::TestWithParam<CalculatorCase> {};

// Checks answers, tree, flags, group count and parent links for one row. These are all EXPECT
// checks, so a wrong answer still lets the later checks show what state the keys produced.
TEST_P(CalculatorRules, Keys) {
    const CalculatorCase& c = GetParam();
    Calculator calculator;
    EXPECT_EQ(typeKeys(calculator, c.keys), c.answers) << c.keys;
    // Fetched after typing, because a key such as the 4 in 2+3=4 makes a second group the current
    // one.
    const ExpressionGroup& group = calculator.group();
    EXPECT_EQ(describe(group.tree->root()), c.tree) << c.keys;
    EXPECT_EQ(group.isEvaluated, c.evaluated) << c.keys;
    EXPECT_EQ(group.outOfRange.outOfRange, c.outOfRange) << c.keys;
    EXPECT_EQ(group.outOfRange.isInfinite, c.isInfinite) << c.keys;
    EXPECT_EQ(calculator.groups().size(), c.groups) << c.keys;
    EXPECT_TRUE(test::parentLinksConsistent(group.tree->root())) << c.keys;
}

// The first two rows sit on both sides of the limit: fifteen nines are a valid result, while
// adding 1 gives 1000000000000000 and is out of range. Deleting after a result removes no digit
// but takes the result back, so in 2+3=<4 the 4 extends the 3 to 34. A dangling operator is
// dropped by equals, which leaves 7 for 7+=. A continued result enters the new tree as literal
// text, in exponent form when small, and negating it twice turns -1e-05 back into 1e-05.
INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorRules,
    testing::Values(
        CalculatorCase{"999999999999999=", "1111111111111111", "999999999999999", true, false,
                       false, 1},
        CalculatorCase{"999999999999999+1=", "111111111111111110", "(999999999999999+1)", true,
                       true, false, 1},
        CalculatorCase{"1/0=", "1110", "(1/0)", true, true, true, 1},
        CalculatorCase{"0/0=", "0110", "(0/0)", true, true, true, 1},
        // After an out-of-range result: operators and the sign are refused, a digit starts anew.
        CalculatorCase{"1/0=+n", "111000", "(1/0)", true, true, true, 1},
        CalculatorCase{"1/0=7", "11101", "7", false, false, false, 2},
        CalculatorCase{"1/0=<", "11101", "(1/0)", false, false, false, 1},
        CalculatorCase{"1/0=.", "11101", "0.", false, false, false, 2},
        // After a result: a digit starts a new expression, the separator "0.", the sign -5,
        // an operator continues from the result.
        CalculatorCase{"2+3=4", "11111", "4", false, false, false, 2},
        CalculatorCase{"2+3=.", "11111", "0.", false, false, false, 2},
        CalculatorCase{"2+3=n", "11111", "-5", false, false, false, 2},
        CalculatorCase{"2+3=*", "11111", "(5*_)", false, false, false, 2},
        CalculatorCase{"2+3=*2=", "1111111", "(5*2)", true, false, false, 2},
        CalculatorCase{"2+3==", "11110", "(2+3)", true, false, false, 1},
        CalculatorCase{"2+3=<", "11111", "(2+3)", false, false, false, 1},
        CalculatorCase{"2+3=<4", "111111", "(2+34)", false, false, false, 1},
        CalculatorCase{"7+=", "111", "7", true, false, false, 1},
        CalculatorCase{"1/3=n", "11111", "-0.3333333333333333", false, false, false, 2},
        CalculatorCase{"1/100000=n", "1111111111", "-1e-05", false, false, false, 2},
        CalculatorCase{"1/100000=nn", "11111111111", "1e-05", false, false, false, 2},
        CalculatorCase{"1/100000=*3=", "111111111111", "(1e-05*3)", true, false, false, 2},
        CalculatorCase{"5=c", "111", "0", false, false, false, 1},
        CalculatorCase{"c5", "11", "5", false, false, false, 1}));

// The result of the first equals becomes the left operand of the second expression, so the root is
// 1e-05*2. The exact comparison works because doubling a binary floating-point number adds no
// rounding, so any digits lost when the result was carried over would show.
TEST(Calculator, ContinuingUsesResultValue) {
    Calculator calculator;
    typeKeys(calculator, "1/100000=*2=");
    EXPECT_EQ(calculator.group().tree->root()->evaluate(), 2e-05);
    EXPECT_EQ(calculator.resultText(calculator.group().tree->root()->evaluate()), "2e-05");
}

// Keys that leave an expression in the calculator, and the text expected for its value.
struct ResultCase {
    const char* keys;
    const char* result;
};

class ResultText : public testing::TestWithParam<ResultCase> {};

// After equals the root is still the whole expression, such as (2.5*2), so evaluating it again
// gives the 5 that is turned into text here.
TEST_P(ResultText, OfCurrentRoot) {
    Calculator calculator;
    typeKeys(calculator, GetParam().keys);
    double x = calculator.group().tree->root()->evaluate();
    EXPECT_EQ(calculator.resultText(x), GetParam().result) << GetParam().keys;
}

// Covers where the text changes form: 0.0001 is written out, while 0.00001 becomes 1e-05. The sum
// 0.1+0.2 keeps all its digits instead of being rounded to 0.3. Negating the initial zero and
// multiplying by 1 gives negative zero, which must appear without its sign. Both a finite value
// past the limit and a division by zero read "Too big".
INSTANTIATE_TEST_SUITE_P(
    Table, ResultText,
    testing::Values(ResultCase{"2.5*2=", "5"}, ResultCase{"1/4=", "0.25"},
                    ResultCase{"1/3=", "0.3333333333333333"},
                    ResultCase{"2/3=", "0.6666666666666666"},
                    ResultCase{"0.1+0.2=", "0.30000000000000004"}, ResultCase{"1/10000=", "0.0001"},
                    ResultCase{"1/100000=", "1e-05"}, ResultCase{"1/400000=", "2.5e-06"},
                    ResultCase{"n0=", "0"}, ResultCase{"n*1=", "0"},  // negative zero
                    ResultCase{"n7*3=", "-21"}, ResultCase{"1234.5678=", "1234.5678"},
                    ResultCase{"999999999999999=", "999999999999999"},
                    ResultCase{"999999999999999+1=", "Too big"}, ResultCase{"1/0=", "Too big"}));

// Unlike resultText, doubleText applies no range limit: 1e15 is written in full here, while the
// same value from 999999999999999+1 reads "Too big" above. The exponent has at least two digits,
// as in e-05, and grows to three for e-300.
TEST(Calculator, DoubleText) {
    EXPECT_EQ(doubleText(-0.0), "0");
    EXPECT_EQ(doubleText(1e15), "1000000000000000");
    EXPECT_EQ(doubleText(-0.00001234), "-1.234e-05");
    EXPECT_EQ(doubleText(0.0001), "0.0001");
    EXPECT_EQ(doubleText(1.5e-300), "1.5e-300");
}

// The keys in before only prepare the calculator. Events are expected for keys alone, in firing
// order, and an empty list means that nothing may fire.
struct EventsCase {
    const char* before;
    const char* keys;
    std::vector<std::string> events;
};

class CalculatorCallbacks : public testing::TestWithParam<EventsCase> {};

// Compares the whole list, so an extra, missing or swapped event fails the row.
TEST_P(CalculatorCallbacks, FireInOrder) {
    const EventsCase& c = GetParam();
    Calculator calculator;
    typeKeys(calculator, c.before);
    // Must come after the preparing keys, or their events would stand at the front of the list.
    cli::EventRecorder recorder(calculator);
    typeKeys(calculator, c.keys);
    EXPECT_EQ(recorder.events(), c.events) << c.before << " | " << c.keys;
}

// In 12+3 the digits of 12 report nothing because they extend the literal that is already the
// root; the + and the 3 report one event each. A digit after a result reports only newGroup, since
// its number is part of the new expression, while an operator reports newGroup first and then
// itself. With 2+ pending, equals first removes the operator and then reports.
INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorCallbacks,
    testing::Values(EventsCase{"", "12+3", {"operatorAdded", "numberAdded"}},
                    EventsCase{"2+3", "=", {"equals"}},
                    EventsCase{"2+3=", "=", {}},  // equals twice does nothing
                    EventsCase{"2+3=", "*", {"newGroup", "operatorAdded"}},
                    EventsCase{"2+3=", "4", {"newGroup"}},
                    EventsCase{"2+3=", "<", {"equalsRemoved"}},
                    EventsCase{"2+3=", "@0", {"equalsRemoved", "edit"}},
                    EventsCase{
                        "2+3", "@9", {}},  // no such number: the edit state is cleared silently
                    EventsCase{"2+", "=", {"operatorRemoved", "equals"}},
                    EventsCase{"1/0", "=", {"equals"}},  // out of range still reports equals
                    EventsCase{"5", "c", {"reset"}}, EventsCase{"12+3", "<", {"numberRemoved"}}));

// Deleting right after equals only takes the result back. The callback therefore receives the last
// literal with its text whole, 34 and not 3.
TEST(Calculator, EqualsRemovedReportsTheLastNumber) {
    Calculator calculator;
    typeKeys(calculator, "2+34=");
    LiteralNodePtr reported;
    bool fired = false;
    calculator.onEqualsRemoved = [&](const LiteralNodePtr& literal) {
        fired = true;
        reported = literal;
    };
    EXPECT_TRUE(calculator.deleteBackward());
    EXPECT_TRUE(fired);
    // Stops the test on a null literal, which the next line would dereference.
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->value(), "34");
}

// Pins the moment of the call: the new group already holds the result 5 as its root, but the
// operator that caused it has not been applied. If the callback came later, the text would be
// (5*_).
TEST(Calculator, NewGroupFiresWithTheNewExpressionInPlace) {
    Calculator calculator;
    typeKeys(calculator, "2+3=");
    std::string rootWhenFired;
    calculator.onNewGroup = [&] { rootWhenFired = describe(calculator.group().tree->root()); };
    typeKeys(calculator, "*");
    EXPECT_EQ(rootWhenFired, "5");
}

// An out-of-range equals returns false but still calls onEquals, and a listener must be able to
// read the flags at that point. The sum is finite, so the range is {true, false}: too big but not
// infinite.
TEST(Calculator, EqualsReportsRangeBeforeCallback) {
    Calculator calculator;
    typeKeys(calculator, "999999999999999+1");
    OutOfRange seen;
    bool evaluated = false;
    // Copies the flags inside the callback, since reading them after equals() returns would not
    // show whether they were set in time.
    calculator.onEquals = [&] {
        seen = calculator.group().outOfRange;
        evaluated = calculator.group().isEvaluated;
    };
    EXPECT_FALSE(calculator.equals());
    EXPECT_TRUE(evaluated);
    EXPECT_EQ(seen, (OutOfRange{true, false}));
}

// The callback is assigned when the calculator already has an expression in progress. It must
// still be reached, so the calculator may not rely on a copy of its callbacks made at construction
// or at the first key.
TEST(Calculator, ListenerInstalledLaterIsReached) {
    Calculator calculator;
    typeKeys(calculator, "1");
    int added = 0;
    calculator.onOperatorAdded = [&](const OpNodePtr&, const std::optional<OperatorAnchor>&) {
        ++added;
    };
    typeKeys(calculator, "+");
    EXPECT_EQ(added, 1);
}

// 2+3=4+ leaves two groups, the evaluated sum and the unfinished 4+. Reset drops both for a single
// group with 0 as its root and reports this as reset alone, so a listener must not wait for
// newGroup as well.
TEST(Calculator, ResetStartsFromZeroWithoutNewGroup) {
    Calculator calculator;
    typeKeys(calculator, "2+3=4+");
    EXPECT_EQ(calculator.groups().size(), 2u);
    cli::EventRecorder recorder(calculator);
    calculator.reset();
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"reset"});
    EXPECT_EQ(calculator.groups().size(), 1u);
    EXPECT_EQ(describe(calculator.group().tree->root()), "0");
}

// Choosing a number for editing while a result is shown clears isEvaluated and marks the number
// for replacement. The 7 therefore replaces 25 instead of extending it to 257, and the tree
// becomes (7+3).
TEST(Calculator, EditWhileResultShownTakesResultBack) {
    Calculator calculator;
    typeKeys(calculator, "25+3=");
    auto first = asLiteral(asBinary(calculator.group().tree->root())->left());
    EXPECT_TRUE(calculator.edit(first));
    EXPECT_FALSE(calculator.group().isEvaluated);
    // The optional must hold a value before the next line reads through it.
    ASSERT_TRUE(calculator.group().tree->editState);
    EXPECT_TRUE(calculator.group().tree->editState->deleteOnInsert);
    typeKeys(calculator, "7=");
    EXPECT_EQ(describe(calculator.group().tree->root()), "(7+3)");
    EXPECT_EQ(calculator.resultText(10), "10");
}

// A group is shared and can outlive its calculator. Its tree must then go on working without
// calling into the destroyed object.
TEST(Calculator, CallbacksOfADestroyedCalculatorDoNothing) {
    std::shared_ptr<ExpressionGroup> kept;
    {
        Calculator calculator;
        // FAIL returns from the enclosing function without a value, so it can be used here only
        // because the lambda returns void.
        calculator.onNumberAdded = [](const LiteralNodePtr&) { FAIL() << "calculator is gone"; };
        typeKeys(calculator, "1+");
        // Shares ownership of the current group, which keeps the tree alive when the calculator
        // goes out of scope below.
        kept = calculator.groups().back();
    }
    // The + is still waiting for its operand, so this digit adds a number. That is the very event
    // the listener above was installed for.
    EXPECT_TRUE(kept->tree->appendDigit(2));
    EXPECT_TRUE(kept->tree->equals());
}

// A pasted number enters as if it were typed: it replaces the number being typed or edited,
// follows an operator, starts anew after a result, and is refused where a digit would be.
struct PasteCase {
    const char* before;
    const char* number;
    bool accepted;
    // Compared only when the number is accepted; a refused row is checked against the tree as it
    // was before.
    const char* tree;
    std::size_t groups;
    std::vector<std::string> events;
};

class PastedNumbers : public testing::TestWithParam<PasteCase> {};

// Pastes one number after the preparing keys and checks the answer, tree, group count and events.
// An accepted whole number is then extended by one more digit.
TEST_P(PastedNumbers, EnterAsIfTyped) {
    const PasteCase& c = GetParam();
    Calculator calculator;
    typeKeys(calculator, c.before);
    // Taken before the paste, so that a refused number can be shown to have changed nothing.
    const std::string treeBefore = describe(calculator.group().tree->root());
    cli::EventRecorder recorder(calculator);
    EXPECT_EQ(calculator.enterNumber(c.number), c.accepted) << c.before << " | " << c.number;
    EXPECT_EQ(describe(calculator.group().tree->root()), c.accepted ? c.tree : treeBefore)
        << c.before << " | " << c.number;
    EXPECT_EQ(calculator.groups().size(), c.groups) << c.before << " | " << c.number;
    EXPECT_EQ(recorder.events(), c.events) << c.before << " | " << c.number;
    EXPECT_TRUE(test::parentLinksConsistent(calculator.group().tree->root()));
    // Typing goes on from the pasted number.
    if (c.accepted && std::string(c.number).find('.') == std::string::npos) {
        // The 7 must extend the pasted number, so 45 turns into 457. In the editing row this also
        // shows that the mark for replacement was used up by the paste: 99 becomes 997 and is not
        // replaced by 7.
        typeKeys(calculator, "7");
        EXPECT_NE(describe(calculator.group().tree->root()).find(std::string(c.number) + "7"),
                  std::string::npos);
    }
}

// A number pasted over the initial 0 or over one being typed reports no event, because an existing
// literal changes its value. Only after an operator is a number added, and after a result, even an
// out-of-range one, a new group starts.
INSTANTIATE_TEST_SUITE_P(
    Table, PastedNumbers,
    testing::Values(PasteCase{"", "1234.5", true, "1234.5", 1, {}},
                    PasteCase{"12", "-34", true, "-34", 1, {}},
                    PasteCase{"12+", "5", true, "(12+5)", 1, {"numberAdded"}},
                    PasteCase{"12+3", "45", true, "(12+45)", 1, {}},
                    PasteCase{"2+3=", "8", true, "8", 2, {"newGroup"}},
                    PasteCase{"1/0=", "8", true, "8", 2, {"newGroup"}},
                    // Editing the first number replaces it whole, as the next digit would.
                    PasteCase{"12+3@0", "99", true, "(99+3)", 1, {}},
                    // After a percentage no digit may follow, so no number either.
                    PasteCase{"12%", "5", false, "", 1, {}}));

// The sign and the fraction of a pasted operand must both reach the evaluation: 2 times -1234.5 is
// -2469.
TEST(Calculator, PastedNumberEvaluates) {
    Calculator calculator;
    typeKeys(calculator, "2*");
    ASSERT_TRUE(calculator.enterNumber("-1234.5"));
    typeKeys(calculator, "=");
    EXPECT_EQ(calculator.resultText(calculator.group().tree->root()->evaluate()), "-2469");
}

}  // namespace
}  // namespace calc
