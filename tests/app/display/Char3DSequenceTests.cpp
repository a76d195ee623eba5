/*
 * Checks rows of 3D characters built from an expression node or from a working total. A row
 * listens to its number: when the digits change, it matches the new text against its characters,
 * keeps those that fit, brings in new ones and lets the others leave. Character list and width
 * change at once, while moves and most departures take time, so tests check right after an edit
 * and again after advancing the run loop. A theme and its cached models must be in place before a
 * row is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/display/Char3DSequence.h"
#include "app/display/ModelCache.h"
#include "app/engine/BinaryNode.h"
#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "tests/app/display/DisplayTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;
using test::charWidth;

// Shows up in the names of the character models, as the 2 in "text-2-7-root".
constexpr int kGroupId = 2;

class Rows : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the cache, theme and player.
    core::ScopedRunLoop runLoop;
    test::ScopedModelCache cache;
    ThemePtr theme;
    AnimationPtr player;

    void SetUp() override { useTheme({}); }

    // SetUp() installs a plain theme; a test that needs pair corrections calls this again before
    // it makes its rows.
    void useTheme(const test::TestThemeOptions& options) {
        // Models of the former theme are dropped first, because SetUp() has already filled the
        // shared cache when a test switches themes.
        ModelCache::shared().clear();
        theme = test::makeTestTheme(options);
        test::cacheModels(*theme);
        player = test::makeTestPlayer(theme);
    }

    // With a node the text comes from that node; with a null one it comes from workingTotal.
    Char3DSequencePtr row(NodePtr node, bool useDefault = false, float spacing = 0,
                          std::string workingTotal = {}) {
        Char3DSequenceSetup setup;
        setup.exprNode = std::move(node);
        setup.workingTotal = std::move(workingTotal);
        setup.useDefaultMaterialForZero = useDefault;
        setup.theme = theme;
        setup.containerId = kGroupId;
        setup.charSpacing = spacing;
        setup.characterPairSpacing = theme->info().characterPairSpacing;
        setup.animations = player;
        return Char3DSequence::make(std::move(setup));
    }

    static std::vector<std::string> values(const Char3DSequence& r) {
        std::vector<std::string> out;
        for (const auto& c : r.chars())
            out.push_back(c->value());
        return out;
    }
    // The name tells which model variant the character is showing.
    static std::string unitName(const Char3DPtr& c) { return c->node()->unitNode()->name(); }
    // Half a second is enough for the moves and delayed removals checked here to finish.
    void settle() { runLoop.loop().advance(0.5); }
};

TEST_F(Rows, TextOfNodesAndResults) {
    auto percent = UnaryNode::make(Operator::percentage);
    auto fifty = LiteralNode::make("50");
    // Made before the rows are built: fifty holds just "50" and gets its "%" from being the child
    // of the percentage.
    percent->setFirstChild(fifty);
    struct Case {
        NodePtr node;
        std::string workingTotal;
        std::string text;
    } cases[] = {
        // Numbers being typed keep a trailing separator; results do not.
        {LiteralNode::make("1234.5"), "", "1,234.5"},
        {LiteralNode::make("12."), "", "12."},
        {nullptr, "12.", "12"},
        {nullptr, "999999999999999", "999,999,999,999,999"},
        {nullptr, "", ""},
        {BinaryNode::make(Operator::add), "", "+"},
        {BinaryNode::make(Operator::subtract), "", "-"},
        {BinaryNode::make(Operator::divide), "", "/"},
        {BinaryNode::make(Operator::multiply), "", "x"},
        {UnaryNode::make(Operator::group), "", ""},
        // A percentage shows its number with "%", from the operator or from the number.
        {percent, "", "50%"},
        {fifty, "", "50%"},
    };
    for (const Case& c : cases) {
        auto r = row(c.node, false, 0, c.workingTotal);
        EXPECT_EQ(r->text(), c.text);
        EXPECT_EQ(r->renderedValue(), c.text);
    }
}

TEST_F(Rows, TypingADigitReusesTheCharactersBeforeIt) {
    useTheme(test::TestThemeOptions().pairs({{"1", "2", -0.02}}));
    auto number = LiteralNode::make("1");
    auto r = row(number, false, 0.05f);
    std::vector<std::vector<float>> layouts;
    // Set after the row's first layout, so just the later changes are recorded.
    r->onLayoutChanged = [&](float previous, float next, float offset) {
        layouts.push_back({previous, next, offset});
    };
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1"}));
    // Held to check below that the very same object, and not an equal one, stays in the row.
    const Char3DPtr one = r->chars()[0];
    const float w1 = charWidth("1");
    const float w2 = charWidth("2");
    EXPECT_FLOAT_EQ(r->totalWidth(), w1);

    number->appendDigit(2);
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(r->chars()[0], one);
    EXPECT_EQ(r->animationNode()->childNodes().size(), 2u);
    // The 2's width, the spacing and the pair correction for (1, 2).
    EXPECT_NEAR(r->totalWidth() - w1, w2 + 0.05f - 0.02f, 1e-5);
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_FLOAT_EQ(layouts[0][0], w1);
    EXPECT_FLOAT_EQ(layouts[0][1], r->totalWidth());
    EXPECT_FLOAT_EQ(layouts[0][2], 0);

    settle();
    // A position is the middle of a character, so the first one in a row that starts at 0 stands
    // at half its width.
    EXPECT_NEAR(one->position().x, w1 / 2, 1e-5);
    EXPECT_NEAR(r->chars()[1]->position().x, w1 + 0.05f - 0.02f + w2 / 2, 1e-5);

    // Nothing changes when the text does not.
    number->notifyChanged();
    EXPECT_EQ(layouts.size(), 1u);
}

TEST_F(Rows, GroupedNumbersReuseDigitsAndTheComma) {
    auto number = LiteralNode::make("1234");
    auto r = row(number);
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1", ",", "2", "3", "4"}));
    const std::vector<Char3DPtr> before = r->chars();

    number->appendDigit(5);
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1", "2", ",", "3", "4", "5"}));
    const auto& after = r->chars();
    // Characters are matched by value and order, not by index: the comma goes from index 1 to 2
    // and the digit 2 from index 2 to 1.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[4], before[4]);
    // One new node: the 5.
    EXPECT_EQ(r->animationNode()->childNodes().size(), 6u);
    settle();
    // Still six after the delay, so no re-used character had been set to leave.
    EXPECT_EQ(r->animationNode()->childNodes().size(), 6u);
    EXPECT_NEAR(after[2]->position().x, charWidth("1") + charWidth("2") + charWidth(",") / 2, 1e-5);
}

TEST_F(Rows, NewCharactersComeInAndTheSeparatorSlidesFromTheOrigin) {
    auto number = LiteralNode::make("123");
    auto r = row(number);
    number->appendDigit(4);
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1", ",", "2", "3", "4"}));
    const Char3DPtr comma = r->chars()[1];
    const Char3DPtr four = r->chars()[4];
    // The separator starts at the row's origin and slides into place.
    EXPECT_NEAR(comma->position().x, 0, 1e-6);
    EXPECT_TRUE(comma->action(Char3DSequence::kMoveKey) != nullptr);
    // Other new characters stand in place at once.
    const float fourX =
        charWidth("1") + charWidth(",") + charWidth("2") + charWidth("3") + charWidth("4") / 2;
    // The digit's place already counts the comma's full width, although the comma itself is still
    // on its way.
    EXPECT_NEAR(four->position().x, fourX, 1e-5);
    // Both play the theme's arriving animation, not the leaving one.
    for (const auto& c : {comma, four}) {
        auto in = c->animationNode()->animationPlayer(Char3DSequence::kSequenceInKey);
        ASSERT_TRUE(in);
        // The duration tells the arriving animation from the leaving one, as both are stored under
        // the same key.
        EXPECT_DOUBLE_EQ(in->animation()->duration, test::kTextOutInDuration);
        EXPECT_FLOAT_EQ(in->speed(), 1.5f);
        EXPECT_TRUE(in->isPlaying());
    }
    settle();
    EXPECT_NEAR(comma->position().x, charWidth("1") + charWidth(",") / 2, 1e-5);
}

TEST_F(Rows, DeletedDigitPlaysOutAndLeavesAfterATenth) {
    auto number = LiteralNode::make("12");
    auto r = row(number);
    const Char3DPtr two = r->chars()[1];
    auto inPlayer = two->animationNode()->animationPlayer(Char3DSequence::kSequenceInKey);

    number->deleteLast();
    // The digit leaves the list at once, but its node stays in the scene until its animation has
    // had a tenth of a second.
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1"}));
    auto outPlayer = two->animationNode()->animationPlayer(Char3DSequence::kSequenceInKey);
    ASSERT_TRUE(outPlayer);
    // The leaving animation takes over the key of the arriving one, so the earlier player has to
    // be held to tell them apart.
    EXPECT_NE(outPlayer, inPlayer);
    EXPECT_DOUBLE_EQ(outPlayer->animation()->duration, test::kTextInOutDuration);
    EXPECT_TRUE(outPlayer->isPlaying());

    runLoop.loop().advance(0.05);
    // Halfway through the tenth of a second the node is still attached; the next step reaches its
    // end.
    EXPECT_EQ(two->parent(), r->animationNode());
    runLoop.loop().advance(0.05);
    EXPECT_EQ(two->parent(), nullptr);
    EXPECT_FLOAT_EQ(r->totalWidth(), charWidth("1"));
}

TEST_F(Rows, MinusAndSeparatorLeaveAtOnce) {
    auto number = LiteralNode::make("-1234");
    auto r = row(number);
    ASSERT_EQ(values(*r), (std::vector<std::string>{"-", "1", ",", "2", "3", "4"}));
    const Char3DPtr minus = r->chars()[0];
    const Char3DPtr comma = r->chars()[2];
    const Char3DPtr four = r->chars()[5];
    // Kept so that the check after the removal can show that the key still holds the same player.
    auto minusIn = minus->animationNode()->animationPlayer(Char3DSequence::kSequenceInKey);

    number->negate();
    EXPECT_EQ(minus->parent(), nullptr);
    // No out animation was started for it.
    EXPECT_EQ(minus->animationNode()->animationPlayer(Char3DSequence::kSequenceInKey), minusIn);

    // Going from "1,234" to "123" drops two characters in one edit: the comma goes immediately,
    // the 4 after the usual tenth of a second.
    number->deleteLast();
    ASSERT_EQ(values(*r), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(comma->parent(), nullptr);
    EXPECT_EQ(four->parent(), r->animationNode());
    runLoop.loop().advance(0.1);
    EXPECT_EQ(four->parent(), nullptr);
}

TEST_F(Rows, ALoneZeroUsesTheDefaultModel) {
    // The two names differ in their first state part: state0 is the default model and state1 the
    // usual one.
    const std::string state0 = "text-0-state0-state0-0-2";
    const std::string state1 = "text-0-state1-state0-0-2";

    // Without the flag the zero shows its usual model.
    EXPECT_EQ(unitName(row(LiteralNode::make("0"))->chars()[0]), state1);

    // Typing 5 replaces the zero: it is not re-used.
    auto typed = LiteralNode::make("0");
    auto r = row(typed, true);
    const Char3DPtr zero = r->chars()[0];
    EXPECT_EQ(unitName(zero), state0);
    // The default model has a width of its own, and the row has to measure with that one.
    EXPECT_FLOAT_EQ(r->totalWidth(), charWidth("0", true));
    typed->setValue("5");
    ASSERT_EQ(values(*r), (std::vector<std::string>{"5"}));
    EXPECT_NE(r->chars()[0], zero);
    EXPECT_EQ(unitName(r->chars()[0]), "text-5-state1-state0-0-2");
    // The replaced zero is out of the list but still attached, as it leaves with a delay like
    // other digits.
    EXPECT_EQ(zero->parent(), r->animationNode());

    // "0." re-uses the zero and switches it to the usual model, and back for "0".
    auto decimal = LiteralNode::make("0");
    auto d = row(decimal, true);
    const Char3DPtr kept = d->chars()[0];
    decimal->appendDecimalSeparator();
    ASSERT_EQ(values(*d), (std::vector<std::string>{"0", "."}));
    // The character object stays the same in both directions; just the model inside it is
    // exchanged.
    EXPECT_EQ(d->chars()[0], kept);
    EXPECT_EQ(unitName(kept), state1);
    // A single child shows that the former model was taken out and not left beside the new one.
    ASSERT_EQ(kept->node()->defaultNode()->childNodes().size(), 1u);
    EXPECT_EQ(kept->node()->defaultNode()->childNodes()[0], kept->node()->unitNode());
    decimal->deleteLast();
    EXPECT_EQ(d->chars()[0], kept);
    EXPECT_EQ(unitName(kept), state0);
}

TEST_F(Rows, PairCorrectionsPullCharactersTogether) {
    // The entry for ("2", "1") must not apply to "111", and of the two for ("1", "1") the one with
    // -0.05 comes first.
    useTheme(test::TestThemeOptions().pairs({{"2", "1", 0.4}, {"1", "1", -0.05}, {"1", "1", 0.3}}));
    auto r = row(LiteralNode::make("111"));
    const float w = charWidth("1");
    ASSERT_EQ(r->chars().size(), 3u);
    // The first matching entry counts.
    EXPECT_NEAR(r->chars()[0]->position().x, w / 2, 1e-5);
    EXPECT_NEAR(r->chars()[1]->position().x, w - 0.05f + w / 2, 1e-5);
    EXPECT_NEAR(r->chars()[2]->position().x, 2 * w - 0.1f + w / 2, 1e-5);
    // Three digits form two pairs, so the correction counts twice: 2 * -0.05 = -0.1.
    EXPECT_NEAR(r->totalWidth(), 3 * w - 0.1f, 1e-5);
}

TEST_F(Rows, MissingModelsLeaveAnEmptyGap) {
    // Has to exist before the row, because the errors are logged while the row is being built.
    core::LogCapture capture;
    auto r = row(nullptr, false, 0, "2e");
    ASSERT_EQ(values(*r), (std::vector<std::string>{"2", "e"}));
    const Char3DPtr e = r->chars()[1];
    // The character keeps its place in the list, but with a width of 0 it adds nothing to the row.
    EXPECT_FLOAT_EQ(e->width(), 0);
    EXPECT_EQ(e->node()->unitNode()->geometry, nullptr);
    EXPECT_TRUE(e->node()->unitNode()->childNodes().empty());
    EXPECT_EQ(unitName(e), "text-e-state1-state0-0-2");
    EXPECT_FLOAT_EQ(r->totalWidth(), charWidth("2"));
    EXPECT_TRUE(capture.contains("general", LogLevel::error, "Could not find text-e-default node"));

    capture.clear();
    // A "?" is expected to give two errors, one for the operator and one for the missing model,
    // and the row is still built.
    auto odd = row(nullptr, false, 0, "2?");
    EXPECT_TRUE(capture.contains("general", LogLevel::error, "Invalid operator in model"));
    EXPECT_TRUE(capture.contains("general", LogLevel::error, "Could not find text-?-default node"));
    EXPECT_FLOAT_EQ(odd->totalWidth(), charWidth("2"));
}

TEST_F(Rows, CharacterModelsAreNamedAfterGroupAndCharacter) {
    auto r = row(LiteralNode::make("7"));
    ASSERT_EQ(r->characterModels().size(), 1u);
    const CharacterModelPtr model = r->characterModels()[0];
    EXPECT_EQ(model->name(), "text-2-7-root");
    EXPECT_EQ(model->animationNode()->name(), "text-2-7-animation");
    // Together with the next two checks this fixes the nesting from the outside in: the
    // character's animation node, the model, the model's animation node, the default node and the
    // unit node.
    EXPECT_EQ(model->parent(), r->chars()[0]->animationNode());
    EXPECT_EQ(model->unitNode()->parent(), model->defaultNode());
    EXPECT_EQ(model->defaultNode()->parent(), model->animationNode());
    // A plain row fills just the default state; the highlighted and done nodes exist but stay
    // empty.
    EXPECT_TRUE(model->highlightedNode()->childNodes().empty());
    EXPECT_TRUE(model->doneNode()->childNodes().empty());
    // The copy is visible even though its template is hidden in the number scene.
    EXPECT_FALSE(model->unitNode()->isHidden());
    EXPECT_FLOAT_EQ(model->unitNode()->boundingBox().size().x, charWidth("7"));
}

TEST_F(Rows, RowsForgottenByTheirOwnerStopListening) {
    auto number = LiteralNode::make("1");
    std::weak_ptr<Char3DSequence> weak;
    {
        auto r = row(number);
        weak = r;
        // The row remembers the id of the handler it registered with the number.
        EXPECT_EQ(r->changedId(), number->changeHandlerId());
    }
    // Proves that the handler held by the number does not own the row, since a shared pointer in
    // it would keep the row alive.
    EXPECT_TRUE(weak.expired());
    // The handler the row left behind does nothing.
    number->appendDigit(3);
    // The number still takes the digit with the row gone.
    EXPECT_EQ(number->value(), "13");
}

}  // namespace
}  // namespace calc
