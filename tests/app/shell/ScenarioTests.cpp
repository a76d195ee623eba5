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
#include "tests/support/TempFolder.h"

extern char** environ;

namespace calc {
namespace {

constexpr ui::Size kScreen{390, 844};
constexpr const char* kStoreFolder = "com.fernwick.calculator";

std::string record(bool isFirstRun, bool sound, bool hasEditedNumber, int sessions = 1) {
    PersistentState state;
    state.isFirstRun = isFirstRun;
    state.playSoundAndMusic = sound;
    state.tutorial.hasEditedNumber = hasEditedNumber;
    state.sessionCount = sessions;
    return *state.encode();
}

// A small screen at one pixel per point: many frames for little time, where only the state
// matters.
constexpr ui::Size kSmallScreen{320, 568};
const std::vector<std::string> kSmallScreenArgs = {"--size", "320x568", "--scale", "1"};

// The centre of a keypad key on the screen, from the keypad's place and its even grid.
ui::Point keyCenter(std::optional<int> digit, std::optional<Operator> op,
                    std::optional<KeypadAction> action = std::nullopt, ui::Size screen = kScreen) {
    const ui::Rect pad = KeypadView::frameIn(ui::Rect(0, 0, screen.width, screen.height));
    const auto keys = KeypadView::layout(".");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].digit != digit || keys[i].op != op || keys[i].action != action) continue;
        const double width = pad.width() / KeypadView::kNumberOfColumns;
        const double height = pad.height() / KeypadView::kNumberOfRows;
        return {pad.minX() + (static_cast<double>(i % 4) + 0.5) * width,
                pad.minY() + (static_cast<double>(i / 4) + 0.5) * height};
    }
    ADD_FAILURE() << "no such key";
    return {};
}

// A script line for one finger: "tap", "down", "move" or "up" at `p`.
std::string touchAt(const char* command, ui::Point p) {
    std::ostringstream line;
    line << command << " " << std::lround(p.x) << " " << std::lround(p.y) << "\n";
    return line.str();
}

std::string tapAt(ui::Point p) {
    return touchAt("tap", p);
}

// The texts of a dump's 3D characters, left to right.
std::vector<std::string> characterTexts(const nlohmann::json& characters) {
    std::vector<std::string> texts;
    for (const auto& character : characters)
        texts.push_back(character.value("text", ""));
    return texts;
}

ui::Point frameCenter(const nlohmann::json& frame) {
    return {frame["x"].get<double>() + frame["width"].get<double>() / 2,
            frame["y"].get<double>() + frame["height"].get<double>() / 2};
}

class Scenarios : public ::testing::Test {
protected:
    // Stores the app record as the program will find it.
    void seed(const std::string& document) {
        auto store = core::FileKeyValueStore::open(folder_ / "config" / kStoreFolder);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->setData(PersistentState::kStoreKey,
                                   core::Data(document.begin(), document.end())));
    }

    // Runs the program on the script; answers its exit status. Its standard error is kept.
    // `locale` replaces the tests' own CALC_LOCALE when given.
    int run(const std::string& script, const char* program = CALC_PROGRAM,
            std::vector<std::string> extraArgs = {}, const std::string& locale = {}) {
        const auto scriptPath = writeScript(script);
        std::vector<std::string> args = {program, "--headless", "--script", scriptPath.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        return spawn(args, environment(locale));
    }

    // The tests' environment with the settings folder of this test.
    std::vector<std::string> environment(const std::string& locale = {}) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.starts_with("CALC_CONFIG_DIR=") || entry.starts_with("CALC_LOG_LEVEL=") ||
                (!locale.empty() && entry.starts_with("CALC_LOCALE="))) {
                continue;
            }
            env.push_back(std::move(entry));
        }
        env.push_back("CALC_CONFIG_DIR=" + (folder_ / "config").string());
        env.push_back("CALC_LOG_LEVEL=notice");
        if (!locale.empty()) env.push_back("CALC_LOCALE=" + locale);
        return env;
    }

    // Runs args[0] with args and env, standard error kept in stderr_. A run that does not end
    // within three minutes is killed and answers -2: a hang fails the test, not the suite.
    int spawn(std::vector<std::string> args, std::vector<std::string> env) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string errPath = (folder_ / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        bool ended = false;
        for (int tenths = 0; tenths < 1800 && !ended; ++tenths) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) ::usleep(100000);
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        std::ifstream err(errPath);
        stderr_.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        if (!ended) return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path writeScript(const std::string& script) const {
        const auto path = folder_ / "script.txt";
        std::ofstream(path) << script << "quit\n";
        return path;
    }
    std::string dumpPath(const std::string& name) const { return (folder_ / name).string(); }
    std::string dumpCommand(const std::string& name) const {
        return "state " + dumpPath(name) + "\n";
    }
    nlohmann::json dump(const std::string& name) const {
        std::ifstream in(folder_ / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
    bool logged(const std::string& text) const { return stderr_.find(text) != std::string::npos; }

    testsupport::TempFolder folder_;
    std::string stderr_;
};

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
    const char* expected[] = {"WHOA, THAT'S BIG", "TOO MANY DIGITS", "THAT WON'T FIT ON STAGE"};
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

// Damaged saved data never stops a launch: each case starts the calculator in normal use.
TEST_F(Scenarios, DamagedSettingsStillStartTheCalculator) {
    const auto storeFolder = folder_ / "config" / kStoreFolder;
    const auto storeFile = storeFolder / core::FileKeyValueStore::kFileName;
    const std::string returning = record(false, true, true, 3);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // Expected session count after the launch; 1 when the record could not be used.
        int sessions;
    };
    auto writeStore = [&](const std::string& text) {
        std::filesystem::create_directories(storeFolder);
        std::ofstream(storeFile, std::ios::binary) << text;
    };
    auto appState = [&](const std::string& document) {
        return R"("calculator-appstate": {"type": "data", "value": ")" +
               core::base64Encode(core::Data(document.begin(), document.end())) + R"("})";
    };
    std::string unknownTheme = returning;
    unknownTheme.replace(unknownTheme.find("graphite"), 8, "../../x");
    const Case cases[] = {
        {"store is a FIFO",
         [&] {
             std::filesystem::create_directories(storeFolder);
             ASSERT_EQ(::mkfifo(storeFile.c_str(), 0600), 0);
         },
         1},
        {"theme not in the catalogue", [&] { seed(unknownTheme); }, 4},
        {"one entry of the wrong type",
         [&] {
             writeStore("{" + appState(returning) +
                        R"(, "AppRating-lastRequestDate": {"type": "date", "value": "soon"}})");
         },
         4},
        {"store is not JSON", [&] { writeStore("{\"calculator-appstate\": "); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder_ / "config");
        c.prepare();
        ASSERT_EQ(run("wait 3\n" + dumpCommand("launched.json"), CALC_PROGRAM, kSmallScreenArgs), 0)
            << stderr_;
        auto launched = dump("launched.json");
        EXPECT_EQ(launched["themeId"], "graphite");
        EXPECT_EQ(launched["persistent"]["sessionCount"], c.sessions);
        if (c.sessions > 1) {
            EXPECT_EQ(launched["state"], "DefaultState");
        }
    }
    // The FIFO case left the odd file as it was.
    std::filesystem::remove_all(folder_ / "config");
    cases[0].prepare();
    ASSERT_EQ(run("wait 1\n", CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;
    struct stat info {};
    ASSERT_EQ(::stat(storeFile.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(logged("not a regular file")) << stderr_;
}

// Inputs read whole are capped: a script from a device without end is refused, not read for ever.
TEST_F(Scenarios, ScriptWithoutEndIsRefused) {
    EXPECT_EQ(spawn({CALC_PROGRAM, "--headless", "--script", "/dev/zero"}, environment()), 1);
    EXPECT_TRUE(logged("larger than 16 MB")) << stderr_;
}

TEST_F(Scenarios, PreviewOfAnUnknownThemeIsAUsageError) {
    EXPECT_EQ(spawn({CALC_PREVIEW_PROGRAM, "--headless", "--theme", "nosuch"}, environment()), 2);
    EXPECT_TRUE(logged("unknown theme \"nosuch\"; known themes: graphite tuffet opal")) << stderr_;
}

}  // namespace
}  // namespace calc
