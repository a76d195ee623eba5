// Scenarios of the whole program: `calc --headless --script` on a fresh settings folder, checked
// through the state dumps its script writes (and, for which states it went through, its log).
// Screen positions of keys and readout items are worked out here with the app's own layout.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine/LiteralNode.h"
#include "app/keypad/KeypadView.h"
#include "app/keypad/ReadoutView.h"
#include "app/shell/CalcApplication.h"
#include "app/shell/PersistentState.h"
#include "platform/core/Base64.h"
#include "platform/core/ConfigDirectory.h"
#include "platform/core/FileKeyValueStore.h"
#include "platform/core/RunLoop.h"
#include "platform/host/Host.h"
#include "platform/ui/Window.h"
#include "tests/app/shell/ScenarioSupport.h"
#include "tests/support/TempFolder.h"

namespace calc {
namespace {

using namespace scenario;

TEST_F(Scenarios, FirstRunPlaysTheIntroThenDeletesTheDemo) {
    std::string script = "wait 1\n";
    // The skip button: centred, its bottom 40 points above the screen's, 54 points high.
    script += tapAt({kScreen.width / 2, kScreen.height - 40 - 27});
    script += "wait 1.5\n" + dumpCommand("intro.json");
    script += tapAt({kScreen.width / 2, kScreen.height / 2});
    script += "wait 0.75\n" + dumpCommand("first.json");
    script += "wait 0.5\n" + dumpCommand("second.json");
    script += "wait 2.5\n" + dumpCommand("done.json");
    ASSERT_EQ(run(script), 0) << stderr_;

    auto intro = dump("intro.json");
    EXPECT_EQ(intro["state"], "FirstRunState");
    EXPECT_EQ(intro["row"], "12,345");
    // Already remembered while the intro plays.
    EXPECT_EQ(intro["persistent"]["isFirstRun"], false);
    EXPECT_EQ(dump("first.json")["row"], "1,234");
    EXPECT_EQ(dump("second.json")["row"], "123");
    auto done = dump("done.json");
    EXPECT_EQ(done["state"], "DefaultState");
    EXPECT_EQ(done["row"], "0");
    EXPECT_EQ(done["keypadVisible"], true);
    EXPECT_EQ(done["persistent"]["isFirstRun"], false);
    EXPECT_EQ(done["persistent"]["sessionCount"], 1);
    EXPECT_TRUE(logged("FirstRunState::entering"));
}

TEST_F(Scenarios, LaterLaunchGoesThroughLaunchState) {
    seed(record(false, true, true, 3));
    ASSERT_EQ(run("wait 1.5\n" + dumpCommand("launched.json")), 0) << stderr_;
    auto launched = dump("launched.json");
    EXPECT_EQ(launched["state"], "DefaultState");
    EXPECT_EQ(launched["themeId"], "graphite");
    EXPECT_EQ(launched["keypadVisible"], true);
    EXPECT_EQ(launched["persistent"]["sessionCount"], 4);
    EXPECT_TRUE(logged("Entering LaunchState"));
    EXPECT_FALSE(logged("FirstRunState::entering"));
}

TEST_F(Scenarios, TappedKeysCalculate) {
    seed(record(false, true, true));
    std::string script = "wait 1.5\n";
    script += tapAt(keyCenter(1, std::nullopt)) + "wait 0.2\n";
    script += tapAt(keyCenter(2, std::nullopt)) + "wait 0.2\n";
    script += tapAt(keyCenter(std::nullopt, Operator::add)) + "wait 0.2\n";
    script += tapAt(keyCenter(3, std::nullopt)) + "wait 0.2\n";
    script += tapAt(keyCenter(std::nullopt, std::nullopt, KeypadAction::equals)) + "wait 1\n";
    script += dumpCommand("result.json");
    ASSERT_EQ(run(script), 0) << stderr_;
    auto result = dump("result.json");
    EXPECT_EQ(result["readout"], nlohmann::json({"12", "+", "3", "="}));
    EXPECT_EQ(result["row"], "15");
    EXPECT_EQ(result["sounds"].size(), 10u) << result["sounds"];
    EXPECT_EQ(result["sounds"].back(), "equalsUp");
}

TEST_F(Scenarios, RefusedKeyPlaysTheShakeSound) {
    seed(record(false, true, true));
    ASSERT_EQ(run("wait 1.5\ntype 1.\nwait 0.2\n" + dumpCommand("before.json") +
                  "type .\nwait 0.2\n" + dumpCommand("refused.json")),
              0)
        << stderr_;
    EXPECT_EQ(dump("before.json")["sounds"], nlohmann::json({"numberUp", "numberUp"}));
    EXPECT_EQ(dump("refused.json")["sounds"], nlohmann::json({"shake"}));
}

TEST_F(Scenarios, SoundSwitchedOffPlaysNothing) {
    seed(record(false, false, true));
    ASSERT_EQ(run("wait 1.5\ntype 1..\n" + tapAt(keyCenter(4, std::nullopt)) +
                  "type =\nwait 0.5\n" + dumpCommand("silent.json")),
              0)
        << stderr_;
    auto silent = dump("silent.json");
    EXPECT_EQ(silent["readout"], nlohmann::json({"1.4", "="}));
    EXPECT_EQ(silent["sounds"], nlohmann::json::array());
}

// Results out of range: a division by zero names itself as it is; too-large results cycle
// through the upper-cased messages, one per result, and leave no row.
TEST_F(Scenarios, OutOfRangeResultsShowTheirMessages) {
    seed(record(false, true, true));
    std::string script = "wait 1.5\ntype 1/0=\nwait 0.3\n" + dumpCommand("nan.json");
    for (int i = 0; i < 3; ++i) {
        script += "key Escape\ntype 999999999999999+1=\nwait 0.3\n" +
                  dumpCommand("big" + std::to_string(i) + ".json");
    }
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;
    EXPECT_EQ(dump("nan.json")["outOfRangeText"], "Not a number");
    const char* expected[] = {"WHOA, THAT’S BIG", "TOO MANY DIGITS", "THAT WON’T FIT ON STAGE"};
    for (int i = 0; i < 3; ++i) {
        auto big = dump("big" + std::to_string(i) + ".json");
        EXPECT_EQ(big["outOfRangeText"], expected[i]) << i;
        EXPECT_EQ(big["row"], "") << i;
        EXPECT_EQ(big["readout"].back(), "=") << i;
    }
}

// The keyboard's special keys, as the host types them.
TEST_F(Scenarios, KeyboardKeysCalculate) {
    seed(record(false, true, true));
    const std::string script =
        "wait 1.5\n"
        "type 8\nkey 8 shift\nkey 5\nkey 5 shift\nkey Return\nwait 0.3\n" +
        dumpCommand("percent.json") +
        "key Escape\ntype 9\nkey - option\nkey = shift\nkey Keypad3\n"
        "key Backspace\nkey 4\nkey =\nwait 0.3\n" +
        dumpCommand("sum.json") + "key a\nwait 0.3\n" + dumpCommand("letter.json");
    ASSERT_EQ(run(script), 0) << stderr_;
    auto percent = dump("percent.json");
    EXPECT_EQ(percent["readout"], nlohmann::json({"8", "*", "5", "%", "="}));
    EXPECT_EQ(percent["row"], "0.4");
    auto sum = dump("sum.json");
    EXPECT_EQ(sum["readout"], nlohmann::json({"-9", "+", "4", "="}));
    EXPECT_EQ(sum["row"], "-5");
    // A letter changes nothing and makes no sound.
    auto letter = dump("letter.json");
    EXPECT_EQ(letter["readout"], sum["readout"]);
    EXPECT_EQ(letter["sounds"], nlohmann::json::array());
}

// Where the first item of the tape stands once "7=" is shown: the app's own readout laid out in
// its place under the top of the screen.
ui::Point firstReadoutItemAfterSevenEquals() {
    core::ScopedRunLoop loop;
    keystone::ThemeInfo info;
    info.id = "graphite";
    auto theme = std::make_shared<const Theme>(
        info, nullptr, nullptr, std::vector<AnimationScene>{}, AnimationConfig{}, ThemeColors());
    Calculator calculator;
    auto tape = ReadoutView::make(calculator, false, theme);
    tape->addNumberItem(asLiteral(calculator.group().tree->current()));
    calculator.appendDigit(7);
    tape->addEqualsItem("7");
    // The primary view puts the tape 20 points in from the sides, 24 points from the top.
    const ui::Rect place(20, 24, kScreen.width - 40, 50);
    tape->setFrame(place);
    tape->layoutIfNeeded();
    const auto& first = tape->stack()->arrangedSubviews().front();
    const ui::Point center = first->convert(first->bounds().center(), tape.get());
    return {place.minX() + center.x, place.minY() + center.y};
}

TEST_F(Scenarios, TutorialAppearsAfterTheFirstResultAndEndsOnAReadoutTap) {
    seed(record(false, true, false));
    std::string script = "wait 1.5\ntype 7=\nwait 2.5\n" + dumpCommand("lesson.json");
    script += tapAt(firstReadoutItemAfterSevenEquals());
    script += "wait 1\n" + dumpCommand("edited.json");
    ASSERT_EQ(run(script), 0) << stderr_;
    auto lesson = dump("lesson.json");
    EXPECT_EQ(lesson["readout"], nlohmann::json({"7", "="}));
    EXPECT_EQ(lesson["tutorial"]["lesson"], true);
    EXPECT_EQ(lesson["persistent"]["tutorial"]["hasEditedNumber"], false);
    auto edited = dump("edited.json");
    EXPECT_EQ(edited["tutorial"]["lesson"], false);
    EXPECT_EQ(edited["persistent"]["tutorial"]["hasEditedNumber"], true);
    EXPECT_EQ(edited["sounds"], nlohmann::json({"numberEdit"}));
}

// Switches the theme two seconds after launch, as the settings screen will.
class SwappingApplication : public CalcApplication {
public:
    void didFinishLaunching(ui::Window& window) override {
        CalcApplication::didFinishLaunching(window);
        std::weak_ptr<ViewController> weak = controller();
        core::RunLoop::main().asyncAfter(2, [weak] {
            if (auto controller = weak.lock()) controller->switchTheme("opal", false);
        });
    }
};

TEST_F(Scenarios, ThemeSwapFadesOutClearsLoadsAndReturnsToNormalUse) {
    seed(record(false, true, true));
    core::setConfigDirectory(folder_ / "config");
    host::HostOptions options;
    options.headless = true;
    options.scriptPath =
        writeScript("type 42\nwait 2.2\n" + dumpCommand("swapping.json") + "wait 0.5\n" +
                    dumpCommand("cleared.json") + "wait 1.5\n" + dumpCommand("swapped.json"))
            .string();
    SwappingApplication app;
    ASSERT_EQ(host::runApplication(app, options), 0);

    auto swapping = dump("swapping.json");
    EXPECT_EQ(swapping["state"], "SwapThemeState");
    EXPECT_EQ(swapping["themeId"], "graphite");
    EXPECT_EQ(swapping["row"], "42");
    auto cleared = dump("cleared.json");
    EXPECT_EQ(cleared["themeId"], "opal");
    EXPECT_EQ(cleared["persistent"]["currentThemeId"], "opal");
    auto swapped = dump("swapped.json");
    EXPECT_EQ(swapped["state"], "DefaultState");
    EXPECT_EQ(swapped["themeId"], "opal");
    EXPECT_EQ(swapped["row"], "0");
    EXPECT_EQ(swapped["keypadVisible"], true);
}

TEST_F(Scenarios, PreviewShowsOneThemeWiredToACalculator) {
    ASSERT_EQ(run("wait 1\ntype 6*7=\nwait 0.5\n" + dumpCommand("preview.json"),
                  CALC_PREVIEW_PROGRAM, {"--theme", "opal"}),
              0)
        << stderr_;
    auto preview = dump("preview.json");
    EXPECT_EQ(preview["themeId"], "opal");
    EXPECT_EQ(preview["readout"], nlohmann::json({"6", "*", "7", "="}));
    EXPECT_EQ(preview["row"], "42");
}

// A tap on one 3D character pops that character alone and plays the tap sound; a tap on the
// empty stage below the row does nothing. Where the characters stand comes from a first run of
// the same script: the clock is virtual, so the second run puts them in the same places.
TEST_F(Scenarios, TapOnACharacterPopsThatCharacterOnly) {
    seed(record(false, true, true));
    const std::string typed = "wait 1.5\ntype 123\nwait 1\n";
    ASSERT_EQ(run(typed + dumpCommand("placed.json"), CALC_PROGRAM, kSmallScreenArgs), 0)
        << stderr_;
    const auto placed = dump("placed.json")["stage"]["characters"];
    ASSERT_EQ(characterTexts(placed), (std::vector<std::string>{"1", "2", "3"}));
    double rowBottom = 0;
    for (const auto& character : placed) {
        const auto& frame = character["screenFrame"];
        rowBottom = std::max(rowBottom, frame["y"].get<double>() + frame["height"].get<double>());
    }
    const double keypadTop =
        KeypadView::frameIn(ui::Rect(0, 0, kSmallScreen.width, kSmallScreen.height)).minY();
    ASSERT_LT(rowBottom, keypadTop);
    const ui::Point emptyStage{kSmallScreen.width / 2, (rowBottom + keypadTop) / 2};

    seed(record(false, true, true));
    std::string script = typed + dumpCommand("typed.json");
    script += tapAt(emptyStage) + "wait 0.1\n" + dumpCommand("missed.json");
    script += tapAt(frameCenter(placed[1]["screenFrame"])) + "wait 0.1\n";
    script += dumpCommand("popped.json");
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;

    auto missed = dump("missed.json");
    for (const auto& character : missed["stage"]["characters"]) {
        EXPECT_EQ(character["animationKeys"], nlohmann::json::array()) << character["text"];
    }
    EXPECT_EQ(missed["sounds"], nlohmann::json::array());
    auto popped = dump("popped.json");
    const auto& characters = popped["stage"]["characters"];
    ASSERT_EQ(characterTexts(characters), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(characters[0]["animationKeys"], nlohmann::json::array());
    EXPECT_EQ(characters[1]["animationKeys"], nlohmann::json({"pop"}));
    EXPECT_EQ(characters[2]["animationKeys"], nlohmann::json::array());
    EXPECT_EQ(popped["sounds"], nlohmann::json({"numberTapped"}));
    EXPECT_EQ(popped["row"], "123");
}

// A drag tilts the stage (damped beyond 100 points down or 200 across, and limited) for as long
// as the finger stays; once it lifts, the stage springs back.
TEST_F(Scenarios, DraggingTheStageTurnsItUntilReleased) {
    struct Drag {
        double dx, dy;
        double xDegrees, yDegrees;
    };
    const Drag drags[] = {
        {0, 1000, 20, 0},      // 100 × (log10(10) + 1) points count
        {0, 150, 11.7609, 0},  // 100 × (log10(1.5) + 1)
        {1000, 0, 0, 15},      // 200 × (log10(5) + 1) = 339.8, limited to 150
        {0, -3000, -23, 0},    // limited to 230
    };
    const ui::Rect pad =
        KeypadView::frameIn(ui::Rect(0, 0, kSmallScreen.width, kSmallScreen.height));
    const ui::Point start{kSmallScreen.width / 2, pad.minY() / 2};
    seed(record(false, true, true));
    std::string script = "wait 1.5\n";
    for (std::size_t i = 0; i < std::size(drags); ++i) {
        const Drag& drag = drags[i];
        // The drag is recognized after 10 points; its first step goes 20 the same way.
        const double length = std::hypot(drag.dx, drag.dy);
        const ui::Point first{start.x + 20 * drag.dx / length, start.y + 20 * drag.dy / length};
        const ui::Point end{start.x + drag.dx, start.y + drag.dy};
        script += touchAt("down", start) + touchAt("move", first) + touchAt("move", end);
        script += "wait 0.1\n" + dumpCommand("held" + std::to_string(i) + ".json");
        script += touchAt("up", end) + "wait 1.5\n";
        script += dumpCommand("released" + std::to_string(i) + ".json");
    }
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;

    for (std::size_t i = 0; i < std::size(drags); ++i) {
        SCOPED_TRACE(i);
        auto held = dump("held" + std::to_string(i) + ".json")["stage"]["camera"];
        ASSERT_TRUE(held.is_object()) << held;
        EXPECT_NEAR(held["xAngleDegrees"].get<double>(), drags[i].xDegrees, 1e-3);
        EXPECT_NEAR(held["yAngleDegrees"].get<double>(), drags[i].yDegrees, 1e-3);
        auto released = dump("released" + std::to_string(i) + ".json")["stage"]["camera"];
        EXPECT_NEAR(released["xAngleDegrees"].get<double>(), 0, 0.01);
        EXPECT_NEAR(released["yAngleDegrees"].get<double>(), 0, 0.01);
    }
}

// A row too wide for the stage is scaled down to fill the stage's room exactly; one that fits
// keeps the scale the lone zero has.
TEST_F(Scenarios, LongNumberIsScaledToFitTheStageExactly) {
    seed(record(false, true, true));
    std::string script = "wait 1.5\n" + dumpCommand("zero.json");
    script += "type 7\nwait 1\n" + dumpCommand("short.json");
    script += "key Escape\ntype 123456789012345\nwait 1\n" + dumpCommand("long.json");
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;

    auto zero = dump("zero.json")["stage"];
    ASSERT_TRUE(zero["rowScale"].is_number()) << zero;
    const double fullScale = zero["rowScale"].get<double>();

    auto shortRow = dump("short.json");
    EXPECT_EQ(shortRow["row"], "7");
    auto stage = shortRow["stage"];
    EXPECT_NEAR(stage["rowScale"].get<double>(), fullScale, 1e-6 * fullScale);
    EXPECT_LT(stage["rowWidth"].get<double>() * stage["rowScale"].get<double>(),
              stage["maxWidth"].get<double>());

    auto longRow = dump("long.json");
    EXPECT_EQ(longRow["row"], "123,456,789,012,345");
    stage = longRow["stage"];
    const double maxWidth = stage["maxWidth"].get<double>();
    const double width = stage["rowWidth"].get<double>();
    EXPECT_GT(width * fullScale, maxWidth);
    EXPECT_NEAR(width * stage["rowScale"].get<double>(), maxWidth, 1e-5 * maxWidth);
}

// The readout tape stays out of sight while the expression is a lone zero (either sign) and
// shows as soon as there is more to read.
TEST_F(Scenarios, LoneZeroHidesTheReadout) {
    struct Step {
        std::string keys;
        nlohmann::json readout;
        bool isVisible;
    };
    const std::vector<Step> steps = {
        {"", {"0"}, false},
        {"type 0\n", {"0"}, false},
        {"key - option\n", {"-0"}, false},
        {"type 5\n", {"-5"}, true},
        {"key Escape\n", {"0"}, false},
        {"type 0=\n", {"0", "="}, true},
    };
    seed(record(false, true, true));
    std::string script = "wait 1.5\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        script += steps[i].keys + "wait 0.3\n" + dumpCommand("step" + std::to_string(i) + ".json");
    }
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].keys);
        auto step = dump("step" + std::to_string(i) + ".json");
        EXPECT_EQ(step["readout"], steps[i].readout);
        EXPECT_EQ(step["stage"]["readoutVisible"], steps[i].isVisible);
    }
}

// The locale decides the separator key's picture and how numbers are written, on the readout
// and in the 3D row, whose separators use the models of their own characters.
TEST_F(Scenarios, LocaleDecidesTheSeparators) {
    struct Case {
        const char* locale;
        const char* picture;
        const char* number;
        std::vector<std::string> characters;
    };
    const Case cases[] = {
        {"en_US", "button-period", "1,234.5", {"1", ",", "2", "3", "4", ".", "5"}},
        {"de_DE", "button-comma", "1.234,5", {"1", ".", "2", "3", "4", ",", "5"}},
    };
    auto key = [](std::optional<int> digit, std::optional<KeypadAction> action = std::nullopt) {
        return tapAt(keyCenter(digit, std::nullopt, action, kSmallScreen)) + "wait 0.1\n";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        seed(record(false, true, true));
        std::string script = "wait 1.5\n" + key(1) + key(2) + key(3) + key(4);
        script += key(std::nullopt, KeypadAction::decimalSeparator) + key(5);
        script += "wait 1\n" + dumpCommand("typed.json");
        script += key(std::nullopt, KeypadAction::equals) + "wait 1\n" + dumpCommand("result.json");
        ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs, c.locale), 0) << stderr_;

        auto typed = dump("typed.json");
        EXPECT_EQ(typed["keypad"]["separatorPicture"], c.picture);
        EXPECT_EQ(typed["readout"], nlohmann::json({c.number}));
        EXPECT_EQ(typed["row"], c.number);
        const auto& characters = typed["stage"]["characters"];
        EXPECT_EQ(characterTexts(characters), c.characters);
        for (const auto& character : characters) {
            const std::string text = character["text"];
            const std::string name = text == "," ? "comma" : text == "." ? "period" : text;
            const std::string model = character["model"];
            EXPECT_TRUE(model.starts_with("text-" + name + "-")) << text << " shows " << model;
        }
        auto result = dump("result.json");
        EXPECT_EQ(result["readout"], nlohmann::json({c.number, "="}));
        EXPECT_EQ(result["row"], c.number);
    }
}

// The headless host draws every frame with --frame-stats and otherwise only what a screenshot
// looks at. What the app does must not depend on that: the same script leaves the same state
// dumps (taken while animations run, after a drag and through the idle animation) and the same
// picture after a wait.
TEST_F(Scenarios, DrawingOnlyForScreenshotsChangesNothing) {
    auto key = [](std::optional<int> digit, std::optional<Operator> op = std::nullopt,
                  std::optional<KeypadAction> action = std::nullopt) {
        return tapAt(keyCenter(digit, op, action, kSmallScreen));
    };
    const ui::Rect pad =
        KeypadView::frameIn(ui::Rect(0, 0, kSmallScreen.width, kSmallScreen.height));
    const ui::Point stage{kSmallScreen.width / 2, pad.minY() / 2};
    auto script = [&](const std::string& run) {
        std::string text = "wait 1.5\n" + key(1) + key(2) + key(std::nullopt, Operator::multiply);
        text += key(3) + "wait 0.1\n" + dumpCommand(run + "-typing.json");
        text += key(std::nullopt, std::nullopt, KeypadAction::equals) + "wait 0.3\n";
        text += dumpCommand(run + "-result.json");
        text += touchAt("down", stage) + touchAt("move", {stage.x, stage.y + 20});
        text += touchAt("move", {stage.x + 40, stage.y + 90}) + "wait 0.1\n";
        text += dumpCommand(run + "-held.json") + touchAt("up", {stage.x + 40, stage.y + 90});
        // Into the idle animation, which starts 20 s after the last touch.
        text += "wait 20.5\n" + dumpCommand(run + "-idle.json");
        text += "wait 0.4\nscreenshot " + dumpPath(run + ".png") + "\n";
        return text;
    };
    seed(record(false, true, true));
    std::vector<std::string> drawing = kSmallScreenArgs;
    drawing.push_back("--frame-stats");
    ASSERT_EQ(run(script("every"), CALC_PROGRAM, drawing), 0) << stderr_;
    std::filesystem::remove_all(folder_ / "config");
    seed(record(false, true, true));
    ASSERT_EQ(run(script("shots"), CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;

    for (const char* name : {"typing", "result", "held", "idle"}) {
        SCOPED_TRACE(name);
        auto every = dump(std::string("every-") + name + ".json");
        ASSERT_TRUE(every.is_object());
        EXPECT_EQ(dump(std::string("shots-") + name + ".json"), every);
    }
    auto bytes = [&](const std::string& name) {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string every = bytes("every.png");
    EXPECT_FALSE(every.empty());
    EXPECT_TRUE(every == bytes("shots.png")) << "the screenshots differ";
}
}  // namespace
}  // namespace calc
