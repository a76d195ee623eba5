/*
 * Types keys into a calculator whose callbacks build a readout, then compares the line with the
 * expected texts and checks highlights, fades, typography, positions and the tap hint. Several
 * tests call the readout or a single item directly, to reach states that typing does not give. A
 * reset or a new expression replaces the fixture's readout, so an item fetched earlier may belong
 * to the old one. Tests that tap let the fades finish first, because a fading item takes no
 * touches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/engine/LiteralNode.h"
#include "app/engine/UnaryNode.h"
#include "app/keypad/ReadoutTypography.h"
#include "platform/ui/DisplayContext.h"
#include "tests/app/keypad/ReadoutTestSupport.h"

namespace calc {
namespace {

using Texts = std::vector<std::string>;

class ReadoutTest : public test::ReadoutFixture {
protected:
    // Lets the items' fade-ins finish (animating views take no touches).
    void settle() {
        // The extra 0.05 s carries the clock safely past the end of the fade.
        loop().advance(ReadoutView::kItemFadeDuration + 0.05);
        layout();
    }
};

TEST_F(ReadoutTest, TwelvePlusThreeEquals) {
    type("12+3=");
    EXPECT_EQ(items(), (Texts{"12", "+", "3", "="}));
    EXPECT_EQ(readout->alpha(), 1);
    ASSERT_NE(readout->equalsItem(), nullptr);
    EXPECT_EQ(readout->equalsItem()->workingTotal(), "15");
    EXPECT_EQ(readout->equalsItem()->imgEquals()->tintColor(), test::elementColor("equals"));
    // Three entries for four items on the line: the equals item stands for no node and is kept
    // apart in equalsItem().
    EXPECT_EQ(readout->nodeToItem().size(), 3u);
    auto plus = itemShowing("+");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->imgOp()->tintColor(), test::elementColor("add"));
    // An operator item has a label too, but shows its picture in place of it.
    EXPECT_TRUE(plus->lbl()->isHidden());
    EXPECT_EQ(itemShowing("12")->lbl()->textColor(), test::elementColor("readoutText"));
}

TEST_F(ReadoutTest, LinesForKeySequences) {
    struct Case {
        const char* keys;
        Texts items;
        bool visible;
    };
    // In the key texts "<" deletes, "n" negates, "r" takes the root and "c" clears. A line that is
    // a lone zero is hidden, "-0" included, but "0." is visible because a number has been started.
    // After an equals an operator carries the result on, so "2+3=+4" begins with 5, while a digit
    // starts a new line.
    const Case cases[] = {
        {"", {"0"}, false},
        {"5", {"5"}, true},
        {"5<", {"0"}, false},
        {"n", {"-0"}, false},
        {"0.", {"0."}, true},
        {"7.", {"7."}, true},
        {"1234.5", {"1,234.5"}, true},
        {"5+3=", {"5", "+", "3", "="}, true},
        {"5+3=<", {"5", "+", "3"}, true},
        {"12+*", {"12", "*"}, true},
        {"9-8/7", {"9", "-", "8", "/", "7"}, true},
        {"50+10%", {"50", "+", "10", "%"}, true},
        {"5(", {"(", "5"}, true},
        {"5()", {"(", "5", ")"}, true},
        {"5()<", {"(", "5"}, true},
        {"4r)", {"\u221A(", "4", ")"}, true},
        {"2+3=+4", {"5", "+", "4"}, true},
        {"2+3=7", {"7"}, true},
        {"12+3c", {"0"}, false},
        {"=", {"0", "="}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The reset makes a new readout through onReset, so each case starts from a lone "0" and
        // not from the previous line.
        calculator.reset();
        type(c.keys);
        EXPECT_EQ(items(), c.items);
        EXPECT_EQ(readout->alpha(), c.visible ? 1 : 0);
    }
}

TEST_F(ReadoutTest, ItemsFadeInAndLeaveAtOnce) {
    type("5+");
    auto plus = itemShowing("+");
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->alpha(), 1);
    // alpha() is the value the animation ends at and is 1 from the start; presentation() is what
    // shows at this moment.
    EXPECT_EQ(plus->presentation().alpha, 0);
    loop().advance(0.1);
    EXPECT_GT(plus->presentation().alpha, 0);
    EXPECT_LT(plus->presentation().alpha, 1);
    // 0.25 s have now passed in all, and the fade must be over.
    loop().advance(0.15);
    EXPECT_EQ(plus->presentation().alpha, 1);

    type("<");
    // The clock has not moved since the delete, so the item left without a fade. The local pointer
    // keeps it alive for this check.
    EXPECT_EQ(plus->superview(), nullptr);
    EXPECT_EQ(items(), (Texts{"5"}));
}

TEST_F(ReadoutTest, NumbersFollowTheLocale) {
    // A readout gets its format when it is made, so useFormat makes a new one. The keys are still
    // typed with a point; the comma and the grouping dots appear in the display alone.
    useFormat(test::numberFormat("de_DE"));
    struct Case {
        const char* keys;
        Texts items;
    };
    const Case cases[] = {
        {"7.", {"7,"}},
        {"1234.5", {"1.234,5"}},
        {"1234567+0.25", {"1.234.567", "+", "0,25"}},
        {"0.50", {"0,50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        calculator.reset();
        type(c.keys);
        EXPECT_EQ(items(), c.items);
    }
}

TEST_F(ReadoutTest, AWorkingTotalIsShownAsAResult) {
    // An item without a node shows the given text as a finished result: the digits are grouped and
    // the last zero stays, but a trailing point is dropped. A number being typed keeps its point,
    // as "7." does in LinesForKeySequences.
    auto item = DisplayItem::make(nullptr, std::string("1234.50"), theme_, *format_);
    EXPECT_EQ(item->lbl()->text(), "1,234.50");
    auto plain = DisplayItem::make(nullptr, std::string("5."), theme_, *format_);
    EXPECT_EQ(plain->lbl()->text(), "5");
    EXPECT_FALSE(plain->lbl()->isHidden());
    EXPECT_FALSE(plain->changedId().has_value());
}

TEST_F(ReadoutTest, TappingNumbersMovesTheHighlight) {
    type("12+3");
    // Without this the items would still be fading in and the taps below would miss them.
    settle();
    auto twelve = itemShowing("12");
    auto three = itemShowing("3");
    ASSERT_TRUE(twelve && three);

    tap(centerOf(*twelve));
    EXPECT_TRUE(twelve->isHighlighted());
    EXPECT_EQ(twelve->lbl()->textColor(), test::elementColor("readoutTextHighlighted"));
    EXPECT_EQ(edits, 1);
    ASSERT_TRUE(calculator.group().tree->editState.has_value());
    // The tap went through onTap to calculator.edit, which noted the node that is now being
    // edited.
    EXPECT_EQ(calculator.group().tree->editState->node, twelve->node());

    // A second tap on the highlighted item does nothing.
    loop().advance(1);
    tap(centerOf(*twelve));
    EXPECT_EQ(edits, 1);

    loop().advance(1);
    tap(centerOf(*three));
    EXPECT_TRUE(three->isHighlighted());
    // The highlight moves: tapping one number takes it away from the other and restores that one's
    // colour.
    EXPECT_FALSE(twelve->isHighlighted());
    EXPECT_EQ(twelve->lbl()->textColor(), test::elementColor("readoutText"));
    EXPECT_EQ(edits, 2);

    // An operator clears every highlight.
    type("*");
    EXPECT_FALSE(three->isHighlighted());
    EXPECT_EQ(three->lbl()->textColor(), test::elementColor("readoutText"));
}

TEST_F(ReadoutTest, ItemsShareTheirGlyphPictures) {
    type("1+2*3");
    auto one = itemShowing("1");
    auto times = itemShowing("*");
    ASSERT_TRUE(one && times);
    // These compare pointers, so the items must hold the same image objects and not equal copies.
    // A number item has them as well, though it shows none.
    EXPECT_EQ(one->imgMultiply(), times->imgMultiply());
    EXPECT_EQ(times->imgOp()->image(), times->imgMultiply());
    for (const auto& image :
         {one->imgAdd(), one->imgSubtract(), one->imgMultiply(), one->imgDivide()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isTemplate()) << image->name();
    }
    EXPECT_EQ(one->imgDivide()->name(), "readout-divide");
}

TEST_F(ReadoutTest, BinaryOperatorItemsReportNoTap) {
    type("12+3");
    settle();
    auto plus = itemShowing("+");
    ASSERT_NE(plus, nullptr);
    // The tap ends in the readout: onTap is not called for a binary operator, so the calculator
    // starts no edit and the line stays as it is.
    tap(centerOf(*plus));
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(items(), (Texts{"12", "+", "3"}));
    // The item still marks itself highlighted; the next operator clears it with the rest, as
    // it does an item highlighted from outside.
    EXPECT_TRUE(plus->isHighlighted());
    auto twelve = itemShowing("12");
    twelve->setHighlighted(true);
    type("*");
    EXPECT_FALSE(plus->isHighlighted());
    EXPECT_FALSE(twelve->isHighlighted());
    EXPECT_EQ(twelve->lbl()->textColor(), test::elementColor("readoutText"));
}

TEST_F(ReadoutTest, TappingAPercentItemReportsItsNode) {
    type("50+10%");
    settle();
    auto percent = itemShowing("%");
    ASSERT_NE(percent, nullptr);
    NodePtr tapped;
    // Replaces the fixture's handler, so the node is caught here and the calculator starts no
    // edit.
    readout->onTap = [&](const NodePtr& node) { tapped = node; };
    tap(centerOf(*percent));
    EXPECT_EQ(tapped, percent->node());
    EXPECT_TRUE(percent->isHighlighted());
}

TEST_F(ReadoutTest, EqualsClearsHighlightsAndIsAddedOnce) {
    type("12+3");
    settle();
    auto twelve = itemShowing("12");
    tap(centerOf(*twelve));
    ASSERT_TRUE(twelve->isHighlighted());
    // Called directly, so the calculator itself is not in its equals state.
    readout->addEqualsItem("15");
    EXPECT_FALSE(twelve->isHighlighted());
    readout->addEqualsItem("16");
    EXPECT_EQ(items(), (Texts{"12", "+", "3", "="}));
    // The second call was ignored as a whole: the line has one equals glyph and the first total
    // stays.
    EXPECT_EQ(readout->equalsItem()->workingTotal(), "15");
    readout->removeEqualsItem();
    EXPECT_EQ(readout->equalsItem(), nullptr);
    EXPECT_EQ(items(), (Texts{"12", "+", "3"}));
}

TEST_F(ReadoutTest, LoneZeroHidesTheReadout) {
    EXPECT_EQ(readout->alpha(), 0);
    type("5");
    EXPECT_EQ(readout->alpha(), 1);
    // The readout appears at once; the fades belong to its items.
    EXPECT_FALSE(readout->hasRunningAnimations());
    type("<");
    EXPECT_EQ(readout->alpha(), 0);
    type("n");
    EXPECT_EQ(readout->alpha(), 0);
    type("=");
    // A zero is hidden while it stands alone. The equals glyph makes a second item, so the line
    // shows and zeroItem() is empty.
    EXPECT_EQ(readout->alpha(), 1);
    EXPECT_EQ(readout->zeroItem(), nullptr);
}

TEST_F(ReadoutTest, OperatorsStandInFrontOfTheirAnchor) {
    auto a = LiteralNode::make("1");
    auto b = LiteralNode::make("2");
    // The reset leaves the calculator's current number on the line, which is why the expected
    // texts begin with "0". The nodes made here are unknown to the calculator.
    readout->reset();
    readout->addNumberItem(a);
    readout->addNumberItem(b);
    auto group = UnaryNode::make(Operator::group);
    readout->addOperatorItem(group, b);
    auto root = UnaryNode::make(Operator::sqrt);
    readout->addOperatorItem(root, LiteralNode::make("9"));  // no item: appended
    layout();
    EXPECT_EQ(items(), (Texts{"0", "1", "(", "2", "\u221A("}));

    readout->addClosingGroup(group);
    readout->addClosingGroup(group);
    // The map holds one entry per group, though both calls put a ")" on the line. The first
    // removal takes one away and the second finds no entry, so one ")" is left at the end.
    // Removing a node that has no item changes nothing.
    EXPECT_EQ(readout->nodeToGroupClosed().size(), 1u);
    readout->removeClosingGroup(group);
    readout->removeClosingGroup(group);
    readout->removeItem(LiteralNode::make("3"));
    EXPECT_EQ(items(), (Texts{"0", "1", "(", "2", "\u221A(", ")"}));
}

TEST_F(ReadoutTest, ResetShowsTheCurrentNumberAgain) {
    type("12+3=");
    readout->setTapHint(true);
    // This clears the readout and not the calculator, whose current number is still the 3 of 12+3.
    // That number is shown again; the earlier items do not return.
    readout->reset();
    layout();
    EXPECT_EQ(items(), (Texts{"3"}));
    EXPECT_EQ(readout->nodeToItem().size(), 1u);
    EXPECT_TRUE(readout->nodeToGroupClosed().empty());
    EXPECT_EQ(readout->equalsItem(), nullptr);
}

TEST_F(ReadoutTest, TypographyFollowsTheWindowWidth) {
    struct Case {
        double windowWidth;
        bool compact;
        double fontSize;
        double glyphOffset;
    };
    // The limit lies between 374 and 375 points: a window of 375 already gets the regular size.
    const Case cases[] = {
        {320, true, 36, 1},
        {374, true, 36, 1},
        {375, false, 48, 3},
        {390, false, 48, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        // Set before the reset, so the new readout and its items are made and laid out at this
        // width.
        window->setSize({c.windowWidth, 700});
        calculator.reset();
        type("12+3");
        for (const char* text : {"12", "+", "3"}) {
            auto item = itemShowing(text);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->usesCompactTypography().has_value());
            EXPECT_EQ(*item->usesCompactTypography(), c.compact);
            EXPECT_EQ(item->lbl()->font().pointSize(), c.fontSize);
        }
        auto plus = itemShowing("+");
        EXPECT_EQ(plus->operationCenterYOffset(), c.glyphOffset);
        // The picture is 20 points square and centred glyphOffset below the item's middle. In an
        // item 50 high with an offset of 3 its top would be at 25 + 3 - 10 = 18.
        EXPECT_EQ(plus->imgOp()->frame(),
                  ui::Rect(0, plus->bounds().midY() + c.glyphOffset - 10, 20, 20));
        EXPECT_FALSE(itemShowing("12")->operationCenterYOffset().has_value());
    }
}

TEST_F(ReadoutTest, TypographyChangesWhenTheWindowDoes) {
    type("12+3");
    auto twelve = itemShowing("12");
    EXPECT_EQ(twelve->lbl()->font().pointSize(), 48);
    window->setSize({320, 568});
    window->setNeedsLayout();
    // The item picks its typography in its own layout, so it is marked along with the window. It
    // is the same item throughout, not one made anew at the new width.
    twelve->setNeedsLayout();
    layout();
    EXPECT_EQ(twelve->lbl()->font().pointSize(), 36);
    EXPECT_EQ(twelve->lbl()->font().name(), "NeumaticGothic-Bold");
}

TEST_F(ReadoutTest, TypographyOutsideAWindowUsesTheItemsWidth) {
    auto item = DisplayItem::make(LiteralNode::make("8"), std::nullopt, theme_, *format_);
    // Made with the regular typography.
    EXPECT_EQ(item->usesCompactTypography(), false);
    EXPECT_EQ(item->lbl()->font().pointSize(), 48);
    // With no window to ask, the item's own width is measured against the same limit, and 300 is
    // below it.
    item->setFrame({0, 0, 300, 50});
    item->layoutIfNeeded();
    EXPECT_EQ(item->usesCompactTypography(), true);
    EXPECT_EQ(item->lbl()->font().pointSize(), 36);
    // A width of 0 (not laid out yet) is no small screen.
    item->setFrame({0, 0, 0, 50});
    item->layoutIfNeeded();
    EXPECT_EQ(item->usesCompactTypography(), false);
}

TEST_F(ReadoutTest, ShortLinesAreCentredLongOnesGrowToTheLeft) {
    type("12+3");
    ui::Rect line = readout->stack()->frame();
    EXPECT_NEAR(line.midX(), readout->bounds().midX(), 1e-9);
    EXPECT_LT(line.width(), readout->bounds().width());
    // Walks along the line in the stack's coordinates: each item starts where the one before it
    // ended, and the last one ends at the stack's width, so there are no gaps or overlaps.
    double x = 0;
    for (const auto& view : readout->stack()->arrangedSubviews()) {
        EXPECT_NEAR(view->frame().minX(), x, 1e-9);
        x = view->frame().maxX();
    }
    EXPECT_NEAR(x, line.width(), 1e-9);

    type("*456789012345678/987654321098765=");
    // The frame is a copy and has to be read again after the typing.
    line = readout->stack()->frame();
    EXPECT_GT(line.width(), readout->bounds().width());
    // A line too long for the readout keeps its right edge on the readout's and runs out past the
    // left one, so the newest items stay in view.
    EXPECT_NEAR(line.maxX(), readout->bounds().maxX(), 1e-9);
    EXPECT_LT(line.minX(), 0);
    // The newest item, the equals glyph, is inside the readout's right edge.
    auto equals = readout->equalsItem();
    ui::Rect glyph = equals->imgEquals()->convert(equals->imgEquals()->bounds(), readout.get());
    EXPECT_LE(glyph.maxX(), readout->bounds().maxX() + 1e-9);
    EXPECT_GT(glyph.minX(), readout->bounds().maxX() - 30);
}

// A line far longer than the tape draws exactly the items that reach into it: the glyphs drawn
// belong to those items and each of them is drawn, also once deletes bring earlier ones back.
TEST_F(ReadoutTest, ALongLineDrawsTheItemsInsideTheTape) {
    // 100 numbers, each with a plus, and the final 12 make 201 items. The digits run from 1 to 9
    // over and over and end in 6, 7, 8, 9, 1.
    std::string keys;
    for (int i = 0; i < 100; ++i)
        keys += std::to_string(1 + i % 9) + "+";
    type(keys + "12");
    settle();
    auto check = [&](const std::string& when) {
        // The tape, the item frames and the drawn boxes are all taken in window coordinates, so
        // they can be compared directly.
        const ui::Rect tape = readout->convert(readout->bounds(), nullptr);
        const auto& arranged = readout->stack()->arrangedSubviews();
        std::vector<ui::Rect> frames;
        std::vector<std::size_t> inside;
        for (std::size_t i = 0; i < arranged.size(); ++i) {
            frames.push_back(arranged[i]->convert(arranged[i]->bounds(), nullptr));
            if (!frames.back().intersection(tape).isEmpty()) inside.push_back(i);
        }
        // Guards the test's own setup: some items must be visible and more than 50 must lie
        // outside, or the comparison would prove little.
        ASSERT_GE(inside.size(), 3u) << when;
        ASSERT_GT(arranged.size(), inside.size() + 50) << when;

        std::vector<std::size_t> drawn;
        // Assigns a drawn box to the item whose span holds the box's centre. The span leaves out
        // its right end, so a point on a shared edge belongs to one item. Each item is noted once,
        // however many glyphs it draws.
        auto drawnAt = [&](const ui::Rect& box) {
            double x = box.midX();
            for (std::size_t i = 0; i < frames.size(); ++i) {
                if (x >= frames[i].minX() && x < frames[i].maxX()) {
                    if (std::find(drawn.begin(), drawn.end(), i) == drawn.end()) drawn.push_back(i);
                    return;
                }
            }
            ADD_FAILURE() << when << ": something drawn outside every item at x = " << x;
        };
        window->prepareFrame();
        for (const auto& command : ui::buildDisplayList(*window, 2).commands) {
            // Operator and equals pictures arrive as images, numbers as glyph quads; both have to
            // be counted.
            if (const auto* image = std::get_if<ui::ImageCommand>(&command)) {
                drawnAt(image->transform.apply(image->dest));
            } else if (const auto* glyphs = std::get_if<ui::GlyphsCommand>(&command)) {
                for (const auto& quad : glyphs->quads)
                    drawnAt(glyphs->transform.apply(quad.dest));
            }
        }
        // Drawing order need not be line order, while inside was filled from left to right.
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, inside) << when;
    };
    check("typed");
    EXPECT_EQ(items().back(), "12");
    // Eleven deletes: two for the digits of 12, then nine that take away +, 1, +, 9, +, 8, +, 7
    // and +, which leaves 6 at the end.
    type("<<<<<<<<<<<");
    settle();
    EXPECT_EQ(items().back(), "6");
    check("after deletes");
    type("*7=");
    settle();
    check("after equals");
}

TEST_F(ReadoutTest, TapHintCirclesTheSecondToLastItem) {
    type("12345=");
    readout->setTapHint(true);
    layout();
    auto circle = readout->tapCircle();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->superview(), readout.get());
    // The circle is 55 points high and the readout 50, so clipping would cut it off.
    EXPECT_FALSE(readout->clipsToBounds());
    // Touches must pass through the circle to the item it points at.
    EXPECT_FALSE(circle->isUserInteractionEnabled());
    EXPECT_TRUE(circle->clipsToBounds());
    EXPECT_EQ(circle->alpha(), 1);
    EXPECT_EQ(circle->bounds().size, (ui::Size{55, 55}));
    auto number = itemShowing("12,345");
    ASSERT_NE(number, nullptr);
    ui::Point target = number->convert(number->bounds().center(), readout.get());
    EXPECT_NEAR(circle->center().x, target.x, 1e-9);
    EXPECT_NEAR(circle->center().y, target.y + 3, 1e-9);

    // It pulses to 1.15 and back, for ever.
    EXPECT_EQ(circle->transform(), ui::AffineTransform::scale(1.15, 1.15));
    // The transform above is the far end of the pulse; the visible scale still starts at 1. It
    // takes 0.75 s up and 0.75 s back, and the last step of 0.375 s is halfway up the second
    // pulse.
    EXPECT_EQ(circle->presentation().transform.a, 1);
    loop().advance(0.75);
    EXPECT_NEAR(circle->presentation().transform.a, 1.15, 1e-6);
    loop().advance(0.75);
    EXPECT_NEAR(circle->presentation().transform.a, 1, 1e-6);
    loop().advance(0.375);
    EXPECT_GT(circle->presentation().transform.a, 1.01);
    EXPECT_LT(circle->presentation().transform.a, 1.14);

    // Asking again keeps the one circle.
    readout->setTapHint(true);
    EXPECT_EQ(readout->tapCircle(), circle);
    int circles = 0;
    for (const auto& view : readout->subviews())
        circles += dynamic_cast<TapCircleView*>(view.get()) != nullptr;
    EXPECT_EQ(circles, 1);

    readout->setTapHint(false);
    EXPECT_EQ(readout->tapCircle(), nullptr);
    EXPECT_EQ(circle->superview(), nullptr);
    // Taking the hint away restores the clipping that the fixture had switched on.
    EXPECT_TRUE(readout->clipsToBounds());
}

TEST_F(ReadoutTest, TapHintNeedsTwoItems) {
    type("5");
    readout->setTapHint(true);
    // With one item there is no second to last to circle, so the request leaves the readout
    // unchanged, clipping included.
    EXPECT_EQ(readout->tapCircle(), nullptr);
    EXPECT_TRUE(readout->clipsToBounds());
}

TEST_F(ReadoutTest, TapCircleDrawsTwoRings) {
    TapCircleView circle;
    ui::DisplayList list = ui::buildDisplayList(circle, 2);
    std::vector<std::pair<double, ui::Color>> rings;
    for (const auto& command : list.commands) {
        if (auto* stroke = std::get_if<ui::StrokeRectCommand>(&command)) {
            // A corner radius of half the width turns the stroked square into a ring. The middle
            // at 27.5 is half of 55, so a new circle has its size without any layout.
            EXPECT_EQ(stroke->cornerRadius, stroke->rect.width() / 2);
            EXPECT_NEAR(stroke->rect.midX(), 27.5, 1e-9);
            rings.emplace_back(stroke->lineWidth, stroke->color);
        }
    }
    // The order counts: the wide black ring is drawn first and the narrower white one after it.
    EXPECT_EQ(rings, (std::vector<std::pair<double, ui::Color>>{{5, ui::Color::black()},
                                                                {3, ui::Color::white()}}));
}

TEST_F(ReadoutTest, ItemsOutliveTheirReadoutHarmlessly) {
    type("12");
    readout->removeFromSuperview();
    readout.reset();
    // The number's change handler still holds the old item weakly; typing on reaches nothing
    // gone.
    calculator.onNumberAdded = nullptr;
    // The digit is added to the existing number, which changes from 12 to 123 while its old item
    // is gone. The handler was cleared above because it would call through the now empty readout
    // pointer.
    calculator.appendDigit(3);
    EXPECT_EQ(asLiteral(calculator.group().tree->current())->value(), "123");
}

}  // namespace
}  // namespace calc
