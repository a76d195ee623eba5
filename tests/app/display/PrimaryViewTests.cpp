/*
 * Drives the view that shows the calculator's number as 3D characters in a theme's scene, and
 * checks its rows, readout, messages, pasteboard and layout. The fixture types keys into a real
 * calculator; the view follows it without further calls from the test, and recording readouts note
 * what they are told. Loading is staged: the view is made, laid out and given a theme, and the
 * load completes only when the loop runs its due work. Time moves only when the loop is advanced,
 * so springs and delayed removals can be checked midway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/display/ModelCache.h"
#include "app/display/NativeAnimations.h"
#include "app/display/PrimaryView.h"
#include "app/engine/Calculator.h"
#include "platform/core/Log.h"
#include "platform/core/Pasteboard.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringTable.h"
#include "platform/ui/EditMenuInteraction.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "tests/app/display/DisplayTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;
using test::RecordingReadout;
using test::TestThemeOptions;

// A share of the view's height measured from the top. With h as the stage's half height, the
// group's lower edge is at h * (1 - 2 * 0.43) = 0.14 h above the middle.
constexpr float kDisplayHeight = 0.43f;
constexpr double kViewWidth = 390;
constexpr double kViewHeight = 844;

// The out-of-range texts of these tests; out_of_range2 shows how upper case follows the locale.
std::string outOfRangeTable() {
    // The raw text leaves its object open; the loop appends more entries and the return closes it.
    std::string json = R"({"out_of_range0": "Out of range", "out_of_range1": "Not a number",
                           "out_of_range2": "straße two", "too_big": "Too big")";
    // Together with out_of_range2 these make the fifteen messages that too large results go
    // through. Numbers 0 and 1 are outside that cycle: the label's first text and the division by
    // zero.
    for (int i = 3; i <= 16; ++i)
        json +=
            ", \"out_of_range" + std::to_string(i) + "\": \"message " + std::to_string(i) + "\"";
    return json + "}";
}

// The order of the members matters, since they are destroyed from last to first: the view goes
// before the calculator it was made with, and the run loop goes last, after all that may have work
// waiting on it.
class PrimaryViews : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    test::ScopedModelCache cache;
    Calculator calculator;
    // Oldest first, one for each group that was created. Holding them here keeps a replaced
    // readout alive, so its last calls can still be read.
    std::vector<std::shared_ptr<RecordingReadout>> readouts;
    ThemePtr theme;
    PrimaryViewPtr view;
    // One entry for each finished load. An entry without a value means success, while an empty
    // vector means that no load has finished yet.
    std::vector<std::optional<PrimaryView::Errors>> results;

    // The texts are in place before a test body can make a view, whose label takes its first text
    // from them.
    PrimaryViews() {
        core::installLocalizedStrings(
            "strings", core::LocalizedStrings("strings", std::nullopt,
                                              core::StringTable::parse(outOfRangeTable())));
    }
    // The installed table does not belong to the fixture object and would otherwise stay for the
    // next test.
    ~PrimaryViews() override { core::resetLocalizedStrings(); }

    core::RunLoop& loop() { return runLoop.loop(); }

    // The view comes back with a frame but not laid out, so that a test can choose whether layout
    // or load comes first. The factory captures the fixture, so the view must not create groups
    // after the fixture is gone.
    PrimaryViewPtr makeView() {
        auto made =
            PrimaryView::make(calculator, kDisplayHeight, [this](Calculator&, const ThemePtr&) {
                auto readout = std::make_shared<RecordingReadout>();
                readouts.push_back(readout);
                return readout;
            });
        made->setFrame(ui::Rect(0, 0, kViewWidth, kViewHeight));
        return made;
    }

    // Needs a view, and only begins the load: the result is pushed when the loop runs. The
    // fixture's theme is replaced by each call.
    void startLoad(const TestThemeOptions& options = {}) {
        theme = test::makeTestTheme(options);
        view->loadTheme(
            theme, [this](std::optional<PrimaryView::Errors> error) { results.push_back(error); });
    }

    // A laid-out view showing a test theme.
    void show(const TestThemeOptions& options = {}) {
        // A second call puts a new view in place of the old one, while the list of readouts keeps
        // growing.
        view = makeView();
        view->layoutIfNeeded();
        startLoad(options);
        loop().runDue();
    }

    // The newest readout. At least one group must have been created, as back() on an empty vector
    // is undefined.
    RecordingReadout& readout() { return *readouts.back(); }
    // Null without a group, and also when the group has no row, as after a result that is out of
    // range.
    Char3DSequencePtr row() const {
        return view->group() ? view->group()->charSequence() : nullptr;
    }
    std::string shown() const { return row() ? row()->renderedValue() : "(no row)"; }

    // One character is one key press, with '<' for delete and 'n' for negate. Whatever is not
    // listed is taken for a digit, so a space or a letter would send a meaningless number to the
    // calculator.
    void type(std::string_view keys) {
        for (char key : keys) {
            switch (key) {
                case '+': calculator.addOperator(Operator::add); break;
                case '-': calculator.addOperator(Operator::subtract); break;
                case '*': calculator.addOperator(Operator::multiply); break;
                case '/': calculator.addOperator(Operator::divide); break;
                case '%': calculator.addOperator(Operator::percentage); break;
                case '.': calculator.appendDecimalSeparator(); break;
                case '=': calculator.equals(); break;
                case '<': calculator.deleteBackward(); break;
                case 'n': calculator.negate(); break;
                default: calculator.appendDigit(key - '0'); break;
            }
        }
    }

    // The stage's half height at the depth of the origin (camera 20 away, 60 degrees).
    static float halfHeight() { return 20.0f * std::tan(glm::radians(30.0f)); }
    // The half height is 20 * tan(30°), about 11.55; times 390 / 844 this gives about 5.34.
    static float halfWidth() { return halfHeight() * static_cast<float>(kViewWidth / kViewHeight); }
};

// --- Theme loading -------------------------------------------------------------------------------

TEST_F(PrimaryViews, LoadsAThemeInStages) {
    core::LogCapture capture;
    view = makeView();
    // Both are switched on first, so that finding them off after the load shows that the load
    // itself resets them.
    view->setAllowsCameraControl(true);
    view->setAutoenablesDefaultLighting(true);
    startLoad();
    EXPECT_EQ(capture.messages("theme", LogLevel::notice),
              std::vector<std::string>{"loadTheme::begin"});
    EXPECT_TRUE(results.empty());
    // The theme is known as soon as the load begins, but the scene stays null until preparation is
    // done.
    EXPECT_EQ(view->theme(), theme);
    EXPECT_EQ(view->scene(), nullptr);

    loop().runDue();
    EXPECT_EQ(capture.messages("theme", LogLevel::notice),
              (std::vector<std::string>{"loadTheme::begin", "loadTheme::prepare completed",
                                        "loadTheme::end"}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_EQ(view->scene(), theme->mainScene());
    EXPECT_FALSE(view->allowsCameraControl());
    EXPECT_FALSE(view->autoenablesDefaultLighting());
    EXPECT_EQ(view->numberContainer(),
              theme->mainScene()->rootNode()->childNode("numberContainer"));
    EXPECT_EQ(view->rotatingContent(),
              theme->mainScene()->rootNode()->childNode("rotatingContent"));
    ASSERT_TRUE(view->animations());
    EXPECT_EQ(view->animations()->mainScene(), theme->mainScene());
    EXPECT_EQ(view->animations()->appScene(), theme->mainScene());
    EXPECT_EQ(view->animations()->primaryView().get(), static_cast<PrimaryFacade*>(view.get()));
    // No layout has run, so there is no group and no row yet: the cached character model comes
    // from the load itself.
    EXPECT_NE(ModelCache::shared().find("text-0-state1"), nullptr);
    EXPECT_TRUE(capture.messages("theme", LogLevel::error).empty());
}

TEST_F(PrimaryViews, ThemeWithoutNumberContainerFailsToLoad) {
    core::LogCapture capture;
    show(TestThemeOptions().withoutNumberContainer());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], PrimaryView::Errors::loadingTheme);
    EXPECT_EQ(PrimaryView::describe(PrimaryView::Errors::loadingTheme), "loadingTheme");
    EXPECT_EQ(capture.messages("theme", LogLevel::error),
              std::vector<std::string>{"The numberContainer node is missing, required."});
    // The load stops at the missing node, so the closing notice must not appear next to the error.
    EXPECT_FALSE(capture.contains("theme", LogLevel::notice, "loadTheme::end"));
    EXPECT_EQ(view->animations(), nullptr);
    EXPECT_EQ(view->numberContainer(), nullptr);
    // No group, now or at a later layout.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->group(), nullptr);
    // The readout factory is called only for a group, so an empty list confirms that none was made
    // and then dropped.
    EXPECT_TRUE(readouts.empty());

    // Without a theme there is nothing to show either.
    results.clear();
    // A null theme takes the same path: its error arrives through the callback once the loop runs.
    view->loadTheme(nullptr,
                    [this](std::optional<PrimaryView::Errors> error) { results.push_back(error); });
    loop().runDue();
    EXPECT_EQ(results,
              std::vector<std::optional<PrimaryView::Errors>>{PrimaryView::Errors::loadingTheme});
}

TEST_F(PrimaryViews, OptionalNodesMayBeMissing) {
    core::LogCapture capture;
    show(TestThemeOptions().withoutRotatingContent().withoutPlane());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_TRUE(
        capture.contains("theme", LogLevel::notice, "rotatingContent node is missing, optional"));
    EXPECT_TRUE(capture.contains("theme", LogLevel::notice, "plane node is missing, optional"));
    // The stage does not turn, but the number still stands on it.
    ASSERT_TRUE(view->group());
    // With no rotating content the group hangs from the root node instead.
    EXPECT_EQ(view->group()->parent(), theme->mainScene()->rootNode());
}

TEST_F(PrimaryViews, GraphitePlaneGetsTheNoiseTexture) {
    show(TestThemeOptions().named("graphite"));
    auto plane = theme->mainScene()->rootNode()->childNode("plane");
    const scene::MultiplyProperty& multiply = plane->geometry->firstMaterial()->multiply();
    ASSERT_TRUE(multiply.texture);
    EXPECT_EQ(multiply.texture->image->width, 1024);
    EXPECT_EQ(multiply.texture->image->height, 1024);
    EXPECT_FLOAT_EQ(multiply.intensity, 0.1f);
    // The matrix scales the texture coordinates by 5 on both axes and adds no offset.
    EXPECT_EQ(multiply.contentsTransform, glm::mat3(5, 0, 0, 0, 5, 0, 0, 0, 1));

    // Other themes leave the plane alone.
    show(TestThemeOptions().named("tuffet"));
    // The second show built another theme with its own scene, so the plane has to be looked up
    // again.
    plane = theme->mainScene()->rootNode()->childNode("plane");
    EXPECT_EQ(plane->geometry->firstMaterial()->multiply().texture, nullptr);
}

TEST_F(PrimaryViews, FirstGroupComesWithTheLaterOfLayoutAndLoad) {
    // Loaded first: the group waits for the layout.
    view = makeView();
    // No layout happens here, and running the loop does not cause one either, so the load ends
    // with the group still waiting.
    startLoad();
    loop().runDue();
    EXPECT_FALSE(view->initialLayoutPerformed());
    EXPECT_EQ(view->group(), nullptr);
    view->layoutIfNeeded();
    EXPECT_TRUE(view->initialLayoutPerformed());
    EXPECT_TRUE(view->initialGroupCreated());
    ASSERT_TRUE(view->group());
    // Container ids start at 1 for each view, and nextContainerId already names the one after it.
    EXPECT_EQ(view->group()->containerId(), 1);
    EXPECT_EQ(view->nextContainerId(), 2);

    // Laid out first, even while the load is under way: the group comes at the load's end.
    readouts.clear();
    view = makeView();
    startLoad();
    view->layoutIfNeeded();
    EXPECT_EQ(view->group(), nullptr);
    loop().runDue();
    ASSERT_TRUE(view->group());
    // Layout and load can each bring the first group, but together they must make one and not two.
    EXPECT_EQ(view->groups().size(), 1u);
    ASSERT_EQ(readouts.size(), 1u);
    EXPECT_EQ(readout().calls, std::vector<std::string>{"addNumber 0"});
    EXPECT_EQ(view->readout(), readouts[0]);
}

TEST_F(PrimaryViews, ThemeGoesWithItsView) {
    show();
    // A digit after a result starts a new expression, so at the release below there are old rows
    // and an old group that may still be on their way out.
    type("12+3=");
    type("4");
    std::weak_ptr<const Theme> weakTheme = theme;
    std::weak_ptr<scene::Scene> weakScene = theme->mainScene();
    std::weak_ptr<PrimaryView> weakView = view;
    // Rows, groups and characters live in the theme's scene; none of them may keep it alive.
    view.reset();
    theme.reset();
    // Two seconds let delayed removals and animations finish, as their pending work may hold
    // references of its own.
    loop().advance(2);
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakTheme.expired());
    EXPECT_TRUE(weakScene.expired());
    // The calculator goes on without a view.
    type("5");
    // The 4 typed before the view went and the 5 typed after it form one number.
    EXPECT_EQ(asLiteral(calculator.group().tree->current())->value(), "45");
}

// --- Groups, readout and rows --------------------------------------------------------------------

TEST_F(PrimaryViews, GroupFillsTheStageBelowTheReadout) {
    show();
    const auto& group = view->group();
    ASSERT_TRUE(group);
    const float h = halfHeight();
    // A share s of the screen, counted from the top, is h * (1 - 2s) on the stage, where y grows
    // upwards from the middle. With h about 11.55 the edges are at about 8.08 and 1.62, so the
    // group is about 6.47 high with its centre at 4.85.
    const float yTop = h * (1 - 2 * 0.15f);
    const float yBottom = h * (1 - 2 * kDisplayHeight);
    // 1.8 half widths are 90 percent of the visible width, about 9.60.
    EXPECT_NEAR(group->maxWidth(), 1.8f * halfWidth(), 1e-3);
    EXPECT_NEAR(group->maxHeight(), yTop - yBottom, 1e-3);
    EXPECT_NEAR(group->position().y, (yTop + yBottom) / 2, 1e-3);
    EXPECT_EQ(group->parent(), view->rotatingContent());
    EXPECT_EQ(group->config().maxModelHeight, 8.1f);
    EXPECT_EQ(group->readout(), view->readout());

    // The readout sits 20 points in from the sides, the message below it.
    ASSERT_TRUE(view->readout());
    EXPECT_EQ(view->readout()->frame(), ui::Rect(20, 24, kViewWidth - 40, 50));
    EXPECT_TRUE(view->readout()->clipsToBounds());
    ASSERT_TRUE(view->outOfRangeLabel());
    const ui::Rect message = view->outOfRangeLabel()->frame();
    // The readout starts at 24 and is 50 high, so the message begins at 74.
    EXPECT_EQ(message.minY(), 74);
    EXPECT_NEAR(message.midX(), kViewWidth / 2, 1e-9);
    EXPECT_GE(message.minX(), PrimaryView::kOutOfRangeInset) << "kept off the screen's edges";
    EXPECT_EQ(view->outOfRangeLabel()->attributedText().paragraph.lineSpacing,
              PrimaryView::kOutOfRangeLineSpacing);
    // The label is laid out with a text from the start and merely kept transparent, so showing it
    // needs no new view.
    EXPECT_EQ(view->outOfRangeLabel()->alpha(), 0);
    EXPECT_EQ(view->outOfRangeLabel()->text(), "Out of range");
}

TEST_F(PrimaryViews, ALoneZeroShowsTheDefaultZero) {
    show();
    ASSERT_TRUE(row());
    EXPECT_EQ(shown(), "0");
    ASSERT_EQ(row()->chars().size(), 1u);
    EXPECT_EQ(row()->chars()[0]->node()->unitNode()->name(), "text-0-state0-state0-0-1");
    EXPECT_EQ(readout().calls, std::vector<std::string>{"addNumber 0"});
    // The row came in with the theme's "Text-Out-In".
    auto in = row()->animationNode()->animationPlayer(PrimaryGroup::kSequenceInKey);
    ASSERT_TRUE(in);
    EXPECT_DOUBLE_EQ(in->animation()->duration, test::kTextOutInDuration);
    // The speed leaves the clip's own duration unchanged: at 1.5 it is over in two thirds of that
    // time.
    EXPECT_FLOAT_EQ(in->speed(), 1.5f);
}

TEST_F(PrimaryViews, FollowsTheCalculatorThroughAnExpression) {
    show();
    type("12");
    EXPECT_EQ(shown(), "12");
    auto twelve = row();
    type("+");
    EXPECT_EQ(readout().items(), (std::vector<std::string>{"12", "+"}));
    // An operator keeps the row object itself, not just an equal text; only the next number brings
    // a new row.
    EXPECT_EQ(row(), twelve);
    type("3");
    EXPECT_EQ(shown(), "3");
    EXPECT_NE(row(), twelve);
    // The 12 goes out with "Text-In-Out" and leaves half a second later.
    auto out = twelve->animationNode()->animationPlayer(PrimaryGroup::kSequenceOutKey);
    ASSERT_TRUE(out);
    EXPECT_DOUBLE_EQ(out->animation()->duration, test::kTextInOutDuration);
    // Still a child of the group while its exit plays, so for half a second the old and the new
    // row are both in the scene.
    EXPECT_EQ(twelve->parent(), view->group());
    loop().advance(0.5);
    EXPECT_EQ(twelve->parent(), nullptr);

    type("=");
    EXPECT_EQ(readout().items(), (std::vector<std::string>{"12", "+", "3", "="}));
    EXPECT_EQ(readout().calls.back(), "addEquals 15");
    EXPECT_EQ(shown(), "15");
    std::vector<std::string> values;
    for (const auto& c : row()->chars())
        values.push_back(c->value());
    EXPECT_EQ(values, (std::vector<std::string>{"1", "5"}));
    EXPECT_EQ(row()->parent(), view->group());
    // A result belongs to no single number of the expression, so the row has no node and carries
    // its text as the working total.
    EXPECT_EQ(row()->exprNode(), nullptr);
    EXPECT_EQ(row()->workingTotal(), "15");
    auto pop = row()->animationNode()->animationPlayer(PrimaryGroup::kSequenceInKey);
    ASSERT_TRUE(pop);
    EXPECT_DOUBLE_EQ(pop->animation()->duration, test::kTextPopDuration);
    // The theme's "equals" event ran.
    EXPECT_EQ(view->numberContainer()->animationKeys(), std::vector<std::string>{"equals-0"});

    // Taking the result back shows the last number again.
    type("<");
    EXPECT_EQ(readout().items(), (std::vector<std::string>{"12", "+", "3"}));
    EXPECT_EQ(shown(), "3");

    // A percentage re-renders the row, and its removal brings the number back.
    type("%");
    EXPECT_EQ(readout().items(), (std::vector<std::string>{"12", "+", "3", "percentage"}));
    EXPECT_EQ(shown(), "3%");
    type("<");
    EXPECT_EQ(readout().items(), (std::vector<std::string>{"12", "+", "3"}));
    EXPECT_EQ(shown(), "3");

    // Deleting the 3 shows the 12 again.
    type("<");
    EXPECT_EQ(readout().items(), (std::vector<std::string>{"12", "+"}));
    EXPECT_EQ(shown(), "12");
}

TEST_F(PrimaryViews, ReadoutTapEditsTheNumber) {
    show();
    type("12+3");
    int edits = 0;
    view->onNumberEdit = [&] { ++edits; };
    // The first entry is the 12; the node is what links the readout, the calculator's tree and the
    // row.
    NodePtr twelve = readout().entries[0].node;
    readout().onTap(twelve);
    EXPECT_EQ(edits, 1);
    // The tap reaches the calculator first, and the row then shows the node being edited, so all
    // three must agree on the same one.
    EXPECT_EQ(calculator.group().tree->editState->node, twelve);
    EXPECT_EQ(shown(), "12");
    EXPECT_EQ(row()->exprNode(), twelve);
}

TEST_F(PrimaryViews, ResetStartsOverWithANewGroup) {
    show();
    type("12+3");
    // These pointers keep the old group and row alive after the view has let go of them, so that
    // their parents can be checked.
    auto oldGroup = view->group();
    auto oldRow = row();
    auto oldReadout = readouts.back();
    calculator.reset();

    EXPECT_EQ(oldReadout->calls.back(), "reset");
    EXPECT_EQ(readouts.size(), 2u);
    // The view forgets the old group at once, although its row is still animating out.
    EXPECT_EQ(view->groups().size(), 1u);
    ASSERT_TRUE(view->group());
    EXPECT_NE(view->group(), oldGroup);
    EXPECT_EQ(view->group()->containerId(), 2);
    EXPECT_EQ(readout().calls, std::vector<std::string>{"addNumber 0"});
    EXPECT_EQ(oldReadout->superview(), nullptr);
    EXPECT_EQ(view->readout()->superview(), view.get());
    EXPECT_EQ(shown(), "0");
    // The old row goes out, and the emptied group with it.
    EXPECT_TRUE(oldRow->animationNode()->animationPlayer(PrimaryGroup::kSequenceOutKey));
    loop().advance(0.5);
    EXPECT_EQ(oldRow->parent(), nullptr);
    EXPECT_EQ(oldGroup->parent(), nullptr);
    EXPECT_EQ(view->group()->parent(), view->rotatingContent());

    // A digit after a result starts a new expression the same way.
    type("2+3=4");
    // The id goes on to 3: ids of groups that are gone are not used again.
    EXPECT_EQ(view->group()->containerId(), 3);
    EXPECT_EQ(readout().items(), std::vector<std::string>{"4"});
    EXPECT_EQ(shown(), "4");
}

// --- Equals and out-of-range messages ------------------------------------------------------------

TEST_F(PrimaryViews, LargestResultShowsNormally) {
    show();
    // Fifteen nines are the largest value that is still shown as a row.
    type("999999999999999=");
    EXPECT_EQ(shown(), "999,999,999,999,999");
    EXPECT_EQ(view->outOfRangeLabel()->alpha(), 0);
    EXPECT_EQ(view->outOfRangeMessageIndex(), 0);
}

TEST_F(PrimaryViews, TooLargeResultShowsAMessageAndNoRow) {
    show();
    // The sum is 1,000,000,000,000,000, one more than the largest value that can be shown.
    type("999999999999999+1");
    auto number = row();
    type("=");
    auto label = view->outOfRangeLabel();
    EXPECT_EQ(label->text(), "STRASSE TWO");
    // The model's alpha is 1 at once while the shown alpha fades in: partway after 0.2 seconds,
    // complete after 0.4.
    EXPECT_EQ(label->alpha(), 1);
    loop().advance(0.2);
    EXPECT_GT(label->presentation().alpha, 0);
    EXPECT_LT(label->presentation().alpha, 1);
    loop().advance(0.2);
    EXPECT_EQ(label->presentation().alpha, 1);
    EXPECT_EQ(row(), nullptr);
    EXPECT_EQ(readout().items().back(), "=");
    // The theme's "equals" event plays even though there is no row to show.
    EXPECT_EQ(view->numberContainer()->animationKeys(), std::vector<std::string>{"equals-0"});
    loop().advance(0.5);
    EXPECT_EQ(number->parent(), nullptr);

    // Taking the result back hides the message.
    type("<");
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(label->alpha(), 0);
}

TEST_F(PrimaryViews, TooLargeMessagesCycle) {
    show();
    std::vector<std::string> texts;
    // Sixteen rounds over fifteen messages, so the last round must come back to the first text.
    for (int i = 0; i < 16; ++i) {
        type("999999999999999+1=");
        texts.push_back(view->outOfRangeLabel()->text());
        // A digit starts the next expression, which hides the message again.
        type("1");
        EXPECT_EQ(view->outOfRangeLabel()->alpha(), 0);
        // Takes the 1 away again; otherwise the next round's nines would be added behind it.
        type("<");
    }
    EXPECT_EQ(texts[0], "STRASSE TWO");
    EXPECT_EQ(texts[1], "MESSAGE 3");
    EXPECT_EQ(texts[2], "MESSAGE 4");
    EXPECT_EQ(texts[14], "MESSAGE 16");
    EXPECT_EQ(texts[15], "STRASSE TWO");
    // The index counts messages shown and is not wrapped at fifteen; only the choice of text is.
    EXPECT_EQ(view->outOfRangeMessageIndex(), 16);
}

TEST_F(PrimaryViews, DivisionByZeroShowsItsOwnMessage) {
    show();
    type("1/0=");
    // This text has a fixed number and is shown as written, while the messages for too large
    // results are put in upper case.
    EXPECT_EQ(view->outOfRangeLabel()->text(), "Not a number");
    EXPECT_EQ(view->outOfRangeLabel()->alpha(), 1);
    EXPECT_EQ(row(), nullptr);
    // A division by zero does not use up a message of the cycle.
    EXPECT_EQ(view->outOfRangeMessageIndex(), 0);
}

// --- Fitting rows --------------------------------------------------------------------------------

TEST_F(PrimaryViews, LongNumbersAreScaledToFitExactly) {
    show();
    const auto& group = view->group();
    // The scale at which the tallest model fills the group's height: about 6.47 / 8.1, or 0.80.
    // Rows that are narrow enough stand at this size.
    const float scale0 = group->maxHeight() / 8.1f;
    type("9");
    loop().advance(1);
    EXPECT_NEAR(row()->presentation().scale.x, scale0, 1e-5);
    // A row's origin is its left end, so it is centred by moving it left by half its scaled width.
    EXPECT_NEAR(row()->presentation().position.x, -0.5f * row()->totalWidth() * scale0, 1e-5);

    type("99999999999999");
    EXPECT_EQ(shown(), "999,999,999,999,999");
    const float width = row()->totalWidth();
    // Without this the row would fit at full size and the checks below would prove nothing about
    // shrinking.
    ASSERT_GT(width * scale0, group->maxWidth());
    // Springs are under way...
    EXPECT_TRUE(row()->animationPlayer(PrimaryGroup::kScaleKey));
    EXPECT_TRUE(row()->animationPlayer(PrimaryGroup::kShiftKey));
    // The row's foot (the models' baseline, half their height below their middle) stays on
    // the line a full-size row stands on, also while the springs run.
    auto foot = [&] {
        const scene::NodePresentation p = row()->presentation();
        return p.position.y - 0.5f * 8.1f * p.scale.y;
    };
    // Half of the group's height below its centre, about -3.23.
    const float line = -0.5f * 8.1f * scale0;
    loop().advance(0.08);
    EXPECT_LT(row()->presentation().scale.y, scale0) << "shrinking";
    EXPECT_NEAR(foot(), line, 1e-3);
    // ...and settle on the exact fit, centred on the group.
    loop().advance(1);
    EXPECT_NEAR(foot(), line, 1e-4);
    // The scale is chosen so that the width comes out at the limit itself, not merely somewhere
    // below it.
    EXPECT_NEAR(row()->presentation().scale.x * width, group->maxWidth(), 1e-4);
    EXPECT_NEAR(row()->presentation().position.x, -0.5f * group->maxWidth(), 1e-4);
    EXPECT_NEAR(row()->scale().y * width, group->maxWidth(), 1e-4);
    EXPECT_FALSE(row()->animationPlayer(PrimaryGroup::kScaleKey));
}

TEST_F(PrimaryViews, RowsChangingWidthSpringFromWhereTheyAre) {
    show();
    type("1");
    loop().advance(1);
    type("2");
    auto scale = row()->animationPlayer(PrimaryGroup::kScaleKey);
    ASSERT_TRUE(scale);
    EXPECT_GT(scale->animation()->duration, 0);
    // Just after the change the row is still where it was.
    const float w1 = test::charWidth("1");
    // Where a lone "1" stands: half its scaled width to the left. The added digit moves the
    // target, and the spring has to begin at this old place or the row would jump.
    const float oldX = -0.5f * w1 * view->group()->fittedScale(w1);
    EXPECT_NEAR(row()->presentation().position.x, oldX, 1e-4);
    loop().advance(1);
    EXPECT_NEAR(row()->presentation().position.x,
                -0.5f * row()->totalWidth() * view->group()->fittedScale(row()->totalWidth()),
                1e-4);
}

// --- Taps, copy ----------------------------------------------------------------------------------

TEST_F(PrimaryViews, TapPopsOnlyTheTappedCharacter) {
    show();
    type("123");
    // The springs must be at rest, or the point worked out below would no longer lie on the
    // character when the touch arrives.
    loop().advance(1);
    int taps = 0;
    view->onNumberTapped = [&] { ++taps; };
    auto models = view->group()->characterModels();
    ASSERT_EQ(models.size(), 3u);

    // Through a tap recognizer on the view in a window.
    auto window = std::make_shared<ui::Window>(ui::Size{kViewWidth, kViewHeight}, 2);
    window->addSubview(view);
    // The view owns the recognizer, so the callback holds the view weakly; a strong pointer would
    // tie the two together and neither would be freed.
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [weak = std::weak_ptr<PrimaryView>(view)](ui::GestureRecognizer& g) {
            if (auto v = weak.lock()) v->handleTap(g);
        });
    view->addGestureRecognizer(tap);
    // The projected point is in the view's coordinates. It also serves as a window point because
    // the view sits at the window's origin and fills it.
    glm::vec3 center = view->projectPoint(models[1]->convertPositionToWorld({0, 0, 0}));
    ui::Point point{center.x, center.y};
    window->sendTouch(1, ui::TouchPhase::began, point);
    loop().advance(0.05);
    window->sendTouch(1, ui::TouchPhase::ended, point);

    EXPECT_EQ(taps, 1);
    EXPECT_EQ(models[1]->animationKeys(), std::vector<std::string>{"pop"});
    auto pop = models[1]->animationPlayer("pop");
    EXPECT_DOUBLE_EQ(pop->animation()->duration, test::kTextPopDuration);
    EXPECT_FLOAT_EQ(pop->speed(), 2.0f);
    EXPECT_DOUBLE_EQ(pop->animation()->blendInDuration, 0.1);
    EXPECT_TRUE(models[0]->animationKeys().empty());
    EXPECT_TRUE(models[2]->animationKeys().empty());

    // Away from the characters nothing happens.
    view->handleTap(ui::Point{center.x, center.y - 150});
    view->handleTap(ui::Point{5, center.y});
    EXPECT_EQ(taps, 1);
}

TEST_F(PrimaryViews, CopyPutsTheShownNumberOnThePasteboard) {
    auto pasteboard = std::make_shared<core::RecordingPasteboard>();
    // Replaces the pasteboard for this scope, so that the test reads its own record of writes.
    core::ScopedPasteboard installed(pasteboard);
    core::LogCapture capture;
    show();
    type("1234.5");
    EXPECT_TRUE(view->canPerformAction(ui::EditAction::copy));
    EXPECT_FALSE(view->canPerformAction(ui::EditAction::paste));
    view->performAction(ui::EditAction::copy);
    // As shown but without grouping, so that it reads back as the same number.
    EXPECT_EQ(shown(), "1,234.5");
    EXPECT_EQ(pasteboard->writes, std::vector<std::string>{"1234.5"});
    // "copy" played: the theme attaches its confetti.
    loop().runDue();
    EXPECT_TRUE(view->rotatingContent()->childNode("Confetti", false));

    // The copy is in result form: no trailing separator.
    type("=");
    // A 7 after the result starts a new expression, and its open decimal separator is shown but
    // not copied.
    type("7.");
    EXPECT_EQ(shown(), "7.");
    view->copy();
    EXPECT_EQ(pasteboard->writes.back(), "7");

    // A percent row copies the number it shows; a result its shown digits.
    type("<<5%");
    EXPECT_EQ(shown(), "5%");
    view->copy();
    // The copied text is the 5 in front of the sign, not its value of 0.05; the product below
    // still counts with 0.05, as 0.05 * 3 is 0.15.
    EXPECT_EQ(pasteboard->writes.back(), "5");
    type("*3=");
    view->copy();
    EXPECT_EQ(pasteboard->writes.back(), "0.15");
    type("1/3=");
    view->copy();
    // A third is copied with the eight decimals on show, not with the calculator's full precision.
    EXPECT_EQ(pasteboard->writes.back(), "0.33333333");

    // After an operator the row still shows the number before it.
    calculator.reset();
    type("12+");
    EXPECT_EQ(shown(), "12");
    view->copy();
    EXPECT_EQ(pasteboard->writes.back(), "12");
    // Nothing was formatted twice or failed to read.
    EXPECT_TRUE(capture.messages("general", LogLevel::error).empty())
        << capture.messages("general", LogLevel::error).front();
}

TEST_F(PrimaryViews, EditMenuOffersPasteWhileThePasteboardHoldsANumber) {
    auto pasteboard = std::make_shared<core::RecordingPasteboard>();
    core::ScopedPasteboard installed(pasteboard);
    show();
    type("42");
    int pastes = 0;
    view->onPaste = [&] { ++pastes; };
    auto window = std::make_shared<ui::Window>(ui::Size{kViewWidth, kViewHeight}, 2);
    window->addSubview(view);
    auto menu = std::make_shared<ui::EditMenuInteraction>(view);
    ui::Rect rect = view->copyRect();
    // Copy does not depend on what the pasteboard holds, so it heads both lists.
    const std::vector<ui::EditAction> copyOnly{ui::EditAction::copy};
    const std::vector<ui::EditAction> copyAndPaste{ui::EditAction::copy, ui::EditAction::paste};

    ASSERT_TRUE(menu->presentEditMenu({rect.midX(), rect.minY()}));
    EXPECT_EQ(menu->menuActions(), copyOnly);
    EXPECT_TRUE(menu->performMenuAction(ui::EditAction::copy));
    EXPECT_EQ(pasteboard->writes, std::vector<std::string>{"42"});

    // A number at the start is not enough: the whole text has to read as one for paste to be
    // offered.
    pasteboard->setText("12 apples");
    ASSERT_TRUE(menu->presentEditMenu({rect.midX(), rect.minY()}));
    EXPECT_EQ(menu->menuActions(), copyOnly);

    pasteboard->setText("1,234.5");
    EXPECT_EQ(PrimaryView::pastedNumber(), "1234.5");
    // The menu is presented again after each change of the pasteboard, because its actions have to
    // be worked out for the new contents.
    ASSERT_TRUE(menu->presentEditMenu({rect.midX(), rect.minY()}));
    EXPECT_EQ(menu->menuActions(), copyAndPaste);
    EXPECT_TRUE(menu->performMenuAction(ui::EditAction::paste));
    // The paste action ends in the view's callback, which is where the owner takes over.
    EXPECT_EQ(pastes, 1);
}

TEST_F(PrimaryViews, ThemeEventsReachTheStatusBarCallback) {
    view = makeView();
    std::vector<ui::StatusBarStyle> styles;
    view->onSetStatusBarStyle = [&](ui::StatusBarStyle style) { styles.push_back(style); };
    view->layoutIfNeeded();
    startLoad();
    loop().runDue();
    ASSERT_TRUE(view->animations());
    // The test theme has no "intro"; an action naming the effect is run the way events run it.
    AnimationAction dark;
    dark.nativeAnimation = "statusBarStyle";
    dark.statusBarStyle = "dark";
    // Called directly with the view's own player, which leads back to the view and from there to
    // the callback set above.
    NativeAnimations::run(*view->animations(), dark, "intro-0");
    EXPECT_EQ(styles, std::vector<ui::StatusBarStyle>{ui::StatusBarStyle::darkContent});
}

TEST_F(PrimaryViews, CopyRectCoversTheGroup) {
    view = makeView();
    // Without a group there is nothing to cover, and the result is an empty rectangle rather than
    // the view's bounds.
    EXPECT_EQ(view->copyRect(), ui::Rect());
    view->layoutIfNeeded();
    startLoad();
    loop().runDue();
    type("12345");
    // Lets the row reach its final scale and place before it is measured.
    loop().advance(1);
    ui::Rect rect = view->copyRect();
    EXPECT_GT(rect.width(), 0);
    EXPECT_GT(rect.height(), 0);
    auto models = view->group()->characterModels();
    // The characters stand in one line, so if the first and last are inside, those between them
    // are too.
    for (const auto& model : {models.front(), models.back()}) {
        glm::vec3 p = view->projectPoint(model->convertPositionToWorld({0, 0, 0}));
        EXPECT_TRUE(rect.contains({p.x, p.y})) << p.x << ", " << p.y;
    }
    // Only the row: well inside the view.
    EXPECT_GT(rect.minX(), 0);
    EXPECT_LT(rect.maxX(), kViewWidth);
}

// --- Layout --------------------------------------------------------------------------------------

TEST_F(PrimaryViews, ReadoutTopFollowsTheSafeAreas) {
    // With no inset of its own the view takes the window's inset plus 4, but at least 24. With
    // one, the 50 high readout is centred in it below the window's inset: 47 + (50 - 50) / 2 = 47,
    // and 47 + (80 - 50) / 2 = 62.
    struct Case {
        bool inWindow;
        double windowTop;
        double viewTop;
        double expected;
    } cases[] = {
        {false, 0, 0, 24},   // nothing above: at least 24
        {true, 20, 0, 24},   // 20 + 4 is still too little
        {true, 47, 0, 51},   // the window's inset and 4 more
        {true, 47, 50, 47},  // an inset of its own (a bar): halfway into what is left
        {true, 47, 80, 62},
    };
    show();
    for (const Case& c : cases) {
        auto window = std::make_shared<ui::Window>(ui::Size{kViewWidth, kViewHeight}, 3);
        if (c.inWindow) {
            window->setSafeAreaInsets({c.windowTop, 0, 34, 0});
            window->addSubview(view);
        } else {
            view->removeFromSuperview();
        }
        // Set in every case, also to 0, because the same view is used throughout and would keep
        // the inset of the case before.
        view->setAdditionalSafeAreaInsets({c.viewTop, 0, 0, 0});
        view->setNeedsLayout();
        view->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(view->readoutTopConstant(), c.expected) << c.windowTop << " " << c.viewTop;
        EXPECT_DOUBLE_EQ(view->readout()->frame().minY(), c.expected);
        // Detaches the view, so the next case starts without a parent and can add it to a window
        // of its own.
        view->removeFromSuperview();
    }
}

TEST_F(PrimaryViews, MessageReachesDownToTheKeypad) {
    auto screen = std::make_shared<ui::View>(ui::Rect(0, 0, kViewWidth, kViewHeight));
    // The view and the keypad share one parent and the view starts at its origin, so 420 is the
    // same height in both. With the transform counted, the top would be at 440.
    auto keypad = std::make_shared<ui::View>(ui::Rect(20, 420, 350, 380));
    // A transform (the keypad's hidden pose) does not move the anchor.
    keypad->setTransform(ui::AffineTransform::translation(0, 20));
    show();
    screen->addSubview(view);
    screen->addSubview(keypad);
    view->setKeypadTopAnchor(keypad);
    view->layoutIfNeeded();
    ui::Rect frame = view->outOfRangeLabel()->frame();
    // The label fills all the space from the readout's lower edge, 24 + 50, down to the keypad.
    EXPECT_DOUBLE_EQ(frame.minY(), 74);
    EXPECT_DOUBLE_EQ(frame.maxY(), 420);
}

}  // namespace
}  // namespace calc
