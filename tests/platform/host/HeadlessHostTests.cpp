/*
 * Runs whole scripted sessions through runHeadless inside the test process and checks the exit
 * status, the output and what the application saw. The script goes into a temporary file, the host
 * launches the app and plays touches and keys on a virtual 60 Hz clock, and the test compares the
 * recorded strings with exact frame numbers. TouchLog and KeyLog append to one list owned by
 * RecordingApp, so touches and keys share a single order. Screenshots and state dumps are read
 * back from the same temporary folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

// stb_image in this file only, for reading screenshots back.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "platform/core/RunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TempFolder.h"

namespace host {
namespace {

using Events = std::vector<std::string>;

// A stream prints whole coordinates without decimals, so a point reads "10,20"; std::to_string
// would give "10.000000".
std::string at(ui::Point p) {
    std::ostringstream text;
    text << p.x << "," << p.y;
    return text.str();
}

// Frames since the start of the run: the virtual clock runs at 60 Hz.
long frameAt(double time) {
    // Rounds instead of truncating, because a sum of 1/60 steps can land just under a whole frame:
    // 30.9999 has to count as 31.
    return std::lround(time * kFrameRate);
}

// A full-window view that writes down its touches and a long press.
class TouchLog : public ui::View {
public:
    // Keeps a reference to the caller's list and hands the same one to the recognizer's handler,
    // so the list must outlive this view.
    explicit TouchLog(Events& events) : events_(events) {
        auto longPress = std::make_shared<ui::LongPressGestureRecognizer>(
            [&events](ui::GestureRecognizer& recognizer) {
                // Later states of the same press are ignored, so a long press adds a single entry.
                if (recognizer.state() == ui::GestureState::began)
                    events.push_back("longpress@" + std::to_string(frameAt(now())));
            });
        // The view has to go on receiving its touch after the press is recognized: the long press
        // test expects "ended" as its third event.
        longPress->cancelsTouchesInView = false;
        addGestureRecognizer(longPress);
    }
    void touchesBegan(const std::vector<ui::Touch>& t) override { log("began", t); }
    void touchesMoved(const std::vector<ui::Touch>& t) override { log("moved", t); }
    void touchesEnded(const std::vector<ui::Touch>& t) override { log("ended", t); }

private:
    static double now() { return core::RunLoop::main().now(); }
    // Builds entries such as "began 10,20 #1@1": phase, place, touch id and frame. The frame comes
    // from the touch's own timestamp, not from the clock at delivery.
    void log(const char* phase, const std::vector<ui::Touch>& touches) {
        for (const ui::Touch& touch : touches) {
            events_.push_back(std::string(phase) + " " + at(touch.location) + " #" +
                              std::to_string(touch.id) + "@" +
                              std::to_string(frameAt(touch.timestamp)));
        }
    }
    Events& events_;
};

// The screen's controller: takes every key press.
class KeyLog : public ui::ViewController {
public:
    explicit KeyLog(Events& events) : events_(events) {}
    bool pressesBegan(const std::vector<ui::Press>& presses) override {
        return log("key down", presses);
    }
    bool pressesEnded(const std::vector<ui::Press>& presses) override {
        return log("key up", presses);
    }

private:
    // Builds entries such as "key down 34 '%' 2@1": usage code, characters, modifier flags without
    // their low 16 bits, and frame. Returning true reports the press as handled.
    bool log(const char* what, const std::vector<ui::Press>& presses) {
        for (const ui::Press& press : presses) {
            events_.push_back(std::string(what) + " " + std::to_string(press.key.usageCode) + " '" +
                              press.key.characters + "' " +
                              std::to_string(press.key.modifierFlags >> 16) + "@" +
                              std::to_string(frameAt(press.timestamp)));
        }
        return true;
    }
    Events& events_;
};

// Counts its layout passes and how often it is drawn.
class CountingView : public ui::View {
public:
    void layoutSubviews() override { ++layouts; }
    void drawContent(ui::DisplayContext&) const override { ++draws; }
    int layouts = 0;
    // Mutable because drawContent is const and still has to count.
    mutable int draws = 0;
};

// Writes down each lifecycle call and the window's state at launch and at the end, for tests to
// compare once the run is over. An instance serves one run, since its lists and counters are not
// cleared at launch.
class RecordingApp : public Application {
public:
    void didFinishLaunching(ui::Window& window) override {
        lifecycle.push_back("launch");
        // Copied now because a script may resize or rescale the window later; willTerminate takes
        // the matching end values.
        launchSize = window.size();
        launchScale = window.scale();
        screenAtLaunch = ui::Screen::main();
        // The screenshot test looks for exactly this colour in the pixels it reads back.
        window.setBackgroundColor(ui::Color::rgb255(40, 80, 120));
        auto controller = std::make_shared<KeyLog>(events);
        window.setRootViewController(controller);
        auto touchLog = std::make_shared<TouchLog>(events);
        touchLog->setFrame(window.bounds());
        controller->view()->addSubview(touchLog);
        // In a corner no script here touches.
        counter->setFrame({380, 834, 10, 10});
        controller->view()->addSubview(counter);
        // Something the run loop does half a second in needs a layout pass.
        std::weak_ptr<CountingView> weak = counter;
        // The weak pointer keeps the queued call from extending the view's life; if the view is
        // gone by then, lock gives null and nothing happens.
        core::RunLoop::main().asyncAfter(0.5, [weak] {
            if (auto view = weak.lock()) view->setNeedsLayout();
        });
        controller_ = controller;
        // Borrowed, not owned: it is used again in willTerminate, so the window must still exist
        // when that is called.
        window_ = &window;
    }
    void willResignActive() override { lifecycle.push_back("resign"); }
    void didEnterBackground() override { lifecycle.push_back("background"); }
    void willEnterForeground() override { lifecycle.push_back("foreground"); }
    void didBecomeActive() override { lifecycle.push_back("active"); }
    void willTerminate() override {
        lifecycle.push_back("terminate");
        endTime = core::RunLoop::main().now();
        endSize = window_->size();
        endScale = window_->scale();
    }
    nlohmann::json stateDump() const override {
        // A test that needs a particular dump sets extraState before the run; while it is null,
        // this default is used, whose event count shows that the dump was taken after the script's
        // touches.
        return extraState.is_null()
                   ? nlohmann::json{{"events", events.size()}, {"label", "Taps: 2"}}
                   : extraState;
    }
    nlohmann::json extraState;
    // Created with the app and shared with the view tree, so the counts can still be read after
    // the run has ended.
    std::shared_ptr<CountingView> counter = std::make_shared<CountingView>();

    Events lifecycle;
    Events events;
    ui::Size launchSize, endSize;
    double launchScale = 0, endScale = 0;
    ui::Screen screenAtLaunch;
    // Stays negative if willTerminate is never called, which no real end time could be.
    double endTime = -1;

private:
    std::shared_ptr<KeyLog> controller_;
    ui::Window* window_ = nullptr;
};

// A decoded screenshot: four bytes per pixel (red, green, blue, alpha), row after row from the
// top. The pixels stay empty if the file could not be read.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // Does no range check, so callers assert the size first. In a picture 300 wide, pixel (150,
    // 75) starts at byte (75 * 300 + 150) * 4 = 90600.
    std::array<int, 4> at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// googletest builds a new fixture for each test, so every test starts with its own folder and an
// app that has recorded nothing.
class HeadlessHostTest : public ::testing::Test {
protected:
    ::test::TempFolder folder;
    RecordingApp app;
    std::string out, err;

    int run(const std::string& script, HostOptions options = {}) {
        return run(app, script, options);
    }
    // Writes the script, runs it to its end and keeps both output streams in out and err, also on
    // failure, so that a failed assertion can print err. It overwrites headless and scriptPath in
    // the options it is given; the other options pass through.
    int run(Application& target, const std::string& script, HostOptions options = {}) {
        // The unnamed stream closes at the end of this statement, so the script is completely on
        // disk before the host opens it.
        std::ofstream(folder / "script.txt") << script;
        options.headless = true;
        options.scriptPath = (folder / "script.txt").string();
        std::ostringstream outStream, errStream;
        int status = runHeadless(target, options, outStream, errStream);
        out = outStream.str();
        err = errStream.str();
        return status;
    }

    // Script paths are the process's, so the scripts name files in the test's folder fully.
    std::string path(const std::string& name) { return (folder / name).string(); }

    Png readPng(const std::string& name) {
        Png png;
        int channels = 0;
        std::string path = (folder / name).string();
        // The final 4 asks for four channels whatever the file holds, which is what makes the size
        // computed below right. The file's own channel count lands in channels and is not used.
        unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 4);
        if (!data) return png;
        png.pixels.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
        // The buffer belongs to stb_image and is released only after its bytes have been copied.
        stbi_image_free(data);
        return png;
    }
};

TEST_F(HeadlessHostTest, LaunchesActivatesRunsTheScriptAndTerminates) {
    ASSERT_EQ(run("wait 1.5\n"), 0) << err;
    EXPECT_EQ(app.lifecycle, (Events{"launch", "active", "terminate"}));
    EXPECT_EQ(app.launchSize, (ui::Size{390, 844}));
    EXPECT_EQ(app.launchScale, 2);
    EXPECT_EQ(app.screenAtLaunch, (ui::Screen{{390, 844}, 2}));
    // Virtual time: 1.5 s is 90 frames at 60 Hz, however long the run really took. The comparison
    // leaves room for the rounding of summed steps.
    EXPECT_DOUBLE_EQ(app.endTime, 1.5);
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_TRUE(out.empty()) << out;
}

TEST_F(HeadlessHostTest, TouchesArriveAtTheirFramesWithTheSameFinger) {
    // Each step of a command takes a frame of its own. The drag lasts 0.05 s, which is 3 frames,
    // so 60 points across and 30 down become three moves of 20 and 10, with the lift one frame
    // after the last. The id stays 1 throughout because no two fingers are down together.
    ASSERT_EQ(run("tap 10 20\n"
                  "down 30 40\nmove 35 45\nup 36 46\n"
                  "drag 0 100 60 130 0.05\n"),
              0)
        << err;
    EXPECT_EQ(app.events, (Events{
                              "began 10,20 #1@1",
                              "ended 10,20 #1@2",  // a frame in between
                              "began 30,40 #1@3",
                              "moved 35,45 #1@4",
                              "ended 36,46 #1@5",
                              "began 0,100 #1@6",
                              "moved 20,110 #1@7",
                              "moved 40,120 #1@8",
                              "moved 60,130 #1@9",
                              "ended 60,130 #1@10",
                          }));
}

TEST_F(HeadlessHostTest, AFlingLiftsTheFingerInTheFrameOfItsLastMove) {
    // The same path as the drag above, but the lift shares frame 4 with the last move. The finger
    // is therefore still moving when it leaves; the scroll test below shows that holding still
    // before the lift ends the motion.
    ASSERT_EQ(run("fling 0 100 60 130 0.05\n"), 0) << err;
    EXPECT_EQ(app.events, (Events{
                              "began 0,100 #1@1",
                              "moved 20,110 #1@2",
                              "moved 40,120 #1@3",
                              "moved 60,130 #1@4",
                              "ended 60,130 #1@4",
                          }));
}

// A window-filling scroll view over tall content; it writes down where it came to rest.
class ScrollApp : public Application {
public:
    void didFinishLaunching(ui::Window& window) override {
        scroll = std::make_shared<ui::ScrollView>();
        scroll->setFrame(window.bounds());
        scroll->setContentSize({window.bounds().width(), 5000});
        // Collects every offset the view reports, so a test can check the number of steps as well
        // as the final place. The handler captures this app, which must outlive the scroll view's
        // use of it.
        scroll->onScroll = [this](ui::ScrollView& s) { offsets.push_back(s.contentOffset().y); };
        window.addSubview(scroll);
    }
    // Read at the end of the script, while the run is still in place, to tell a view still gliding
    // from one at rest.
    void willTerminate() override { wasDecelerating = scroll->isDecelerating(); }
    std::shared_ptr<ui::ScrollView> scroll;
    std::vector<double> offsets;
    bool wasDecelerating = false;
};

TEST_F(HeadlessHostTest, WheelStepsAndFlingsScrollTheContent) {
    ScrollApp scrollApp;
    ASSERT_EQ(run(scrollApp, "scroll 100 100 0 120\n"), 0) << err;
    // One wheel step gives exactly one offset of the full 120 points: neither slop nor gliding
    // applies to the wheel.
    EXPECT_EQ(scrollApp.offsets, (std::vector<double>{120}));

    // 300 points in 0.1 s: the content keeps going well past the finger's travel.
    ScrollApp flung;
    ASSERT_EQ(run(flung, "fling 200 600 200 300 0.1\nwait 0.3\n"), 0) << err;
    // Calling back() on an empty vector is undefined, so an unscrolled view has to stop the test
    // here.
    ASSERT_FALSE(flung.offsets.empty());
    EXPECT_TRUE(flung.wasDecelerating);
    // The finger travels 600 - 300 = 300 points, so an offset above 600 means that gliding added
    // more than the same distance again.
    EXPECT_GT(flung.offsets.back(), 600);

    // The same path held at the end before lifting: the content follows the finger beyond
    // the 10-point slop and stops with it.
    ScrollApp held;
    ASSERT_EQ(run(held,
                  "down 200 600\nmove 200 450\nmove 200 300\nwait 0.3\nup 200 300\n"
                  "wait 0.3\n"),
              0)
        << err;
    // 300 points of travel less the 10 of slop.
    EXPECT_EQ(held.offsets.back(), 290);
    EXPECT_FALSE(held.wasDecelerating);
}

TEST_F(HeadlessHostTest, LongPressHoldsPastTheRecognizerDuration) {
    ASSERT_EQ(run("longpress 50 60\n"), 0) << err;
    ASSERT_EQ(app.events.size(), 3u);
    EXPECT_EQ(app.events[0], "began 50,60 #1@1");
    // Down at frame 1, recognized 0.5 s (30 frames) later, lifted after the margin.
    EXPECT_EQ(app.events[1], "longpress@31");
    // Seven frames after recognition, so the finger was down for 37 frames in all.
    EXPECT_EQ(app.events[2], "ended 50,60 #1@38");
}

TEST_F(HeadlessHostTest, KeysAndTypedTextBecomePressesWithModifiers) {
    // Every press is a down and an up in separate frames, so the five keys fill frames 1 to 10.
    // Typed text turns into one press per character. The two minus signs produce the same
    // character but keep different usage codes, 45 and 86, and the keypad one carries 32 + 8 = 40
    // for numeric pad and Option.
    ASSERT_EQ(run("key 5 shift\nkey Return\ntype 1-\nkey KeypadMinus option\n"), 0) << err;
    // Modifier flags shifted down by 16: Shift is 2, Option 8, numeric pad 32.
    EXPECT_EQ(app.events, (Events{
                              "key down 34 '%' 2@1",
                              "key up 34 '%' 2@2",
                              "key down 40 '\r' 0@3",
                              "key up 40 '\r' 0@4",
                              "key down 30 '1' 0@5",
                              "key up 30 '1' 0@6",
                              "key down 45 '-' 0@7",
                              "key up 45 '-' 0@8",
                              "key down 86 '-' 40@9",
                              "key up 86 '-' 40@10",
                          }));
}

TEST_F(HeadlessHostTest, ScreenshotsHaveTheWindowsPixelSizeAndClearColour) {
    // Pixel size is window size times scale: 390 x 844 at 2 gives 780 x 1688, and 100 x 50 at 3
    // gives 300 x 150. The second picture also shows that size and scale take effect in the middle
    // of a run.
    ASSERT_EQ(run("screenshot " + path("first.png") + "\nsize 100 50\nscale 3\nscreenshot " +
                  path("second.png") + "\n"),
              0)
        << err;
    Png first = readPng("first.png");
    EXPECT_EQ(first.width, 780);
    EXPECT_EQ(first.height, 1688);
    Png second = readPng("second.png");
    // These two stop the test on a wrong size, because the reads below go as far as the last
    // pixel, (299, 149).
    ASSERT_EQ(second.width, 300);
    ASSERT_EQ(second.height, 150);
    // The window's background, the colour the frame is cleared to.
    for (auto [x, y] : {std::pair{0, 0}, {299, 149}, {150, 75}})
        EXPECT_EQ(second.at(x, y), (std::array<int, 4>{40, 80, 120, 255}));
    EXPECT_EQ(app.endSize, (ui::Size{100, 50}));
    EXPECT_EQ(app.endScale, 3);
}

TEST_F(HeadlessHostTest, OptionsSetTheFirstSizeAndScale) {
    HostOptions options;
    options.size = {200, 100};
    options.scale = 1.5;
    // A fractional scale still gives whole pixels here: 200 * 1.5 = 300 and 100 * 1.5 = 150.
    ASSERT_EQ(run("screenshot " + path("shot.png") + "\n", options), 0) << err;
    EXPECT_EQ(app.launchSize, (ui::Size{200, 100}));
    EXPECT_EQ(app.launchScale, 1.5);
    Png shot = readPng("shot.png");
    EXPECT_EQ(shot.width, 300);
    EXPECT_EQ(shot.height, 150);
}

TEST_F(HeadlessHostTest, StateWritesTheAppsDump) {
    ASSERT_EQ(run("tap 5 5\nstate " + path("state.json") + "\n"), 0) << err;
    std::ifstream file(folder / "state.json");
    // With exceptions switched off, a parse error gives a discarded value, which the next line
    // turns into a test failure instead of a throw.
    auto state = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    // The app's own dump, with what the window shows added, and what the run kept from the
    // desktop: the addresses it would have opened and the clipboard.
    EXPECT_EQ(state, (nlohmann::json{{"events", 2},
                                     {"label", "Taps: 2"},
                                     {"presented", nlohmann::json::array()},
                                     {"elements", nlohmann::json::array()},
                                     {"icon", nullptr},
                                     {"opened", nlohmann::json::array()},
                                     {"pasteboard", nullptr}}));
}

TEST_F(HeadlessHostTest, StateWithBrokenTextIsStillWritten) {
    // The byte ff can never occur in UTF-8, and the JSON library's default way of writing throws
    // on it. The dump is expected to carry U+FFFD in its place, the three bytes ef bf bd.
    app.extraState = {{"label", "12\xff"}};
    ASSERT_EQ(run("state " + path("state.json") + "\n"), 0) << err;
    std::ifstream file(folder / "state.json");
    auto state = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["label"], "12\xef\xbf\xbd");
}

TEST_F(HeadlessHostTest, QuitSkipsTheRest) {
    ASSERT_EQ(run("tap 1 1\nquit\ntap 2 2\n"), 0) << err;
    // The began and ended of the first tap; the second tap never runs, yet the app is still told
    // to terminate.
    EXPECT_EQ(app.events.size(), 2u);
    EXPECT_EQ(app.lifecycle.back(), "terminate");
}

TEST_F(HeadlessHostTest, ABadLineStopsBeforeLaunchWithItsNumber) {
    EXPECT_EQ(run("tap 1 1\n\nwiggle 3\n"), 1);
    EXPECT_EQ(err, (folder / "script.txt").string() + ":3: error: unknown command wiggle\n");
    EXPECT_TRUE(app.lifecycle.empty());
}

TEST_F(HeadlessHostTest, AFailingCommandEndsTheRunWithItsLineAndTerminates) {
    // This line is well formed and fails only when it is carried out, so the app has launched and
    // the first tap's two events are there. The tap after it is not played.
    EXPECT_EQ(run("tap 1 1\nscreenshot no-such-folder/shot.png\ntap 2 2\n"), 1);
    EXPECT_NE(err.find("script.txt:2: error: cannot write screenshot no-such-folder/shot.png"),
              std::string::npos)
        << err;
    EXPECT_EQ(app.events.size(), 2u);
    EXPECT_EQ(app.lifecycle, (Events{"launch", "active", "terminate"}));
}

TEST_F(HeadlessHostTest, AMissingScriptFileFails) {
    // Calls runHeadless directly, because the fixture's run() would write a script file and
    // replace the path.
    HostOptions options;
    options.headless = true;
    options.scriptPath = (folder / "missing.txt").string();
    std::ostringstream outStream, errStream;
    EXPECT_EQ(runHeadless(app, options, outStream, errStream), 1);
    EXPECT_EQ(errStream.str(), "headless: script " + options.scriptPath + ": cannot read " +
                                   options.scriptPath + ": No such file or directory\n");
    EXPECT_TRUE(app.lifecycle.empty());
}

TEST_F(HeadlessHostTest, FrameStatsCountEveryDrawnFrame) {
    HostOptions options;
    options.frameStats = true;
    ASSERT_EQ(run("wait 0.5\ntap 1 1\n", options), 0) << err;
    // The launch frame, 30 waiting, 2 for the tap.
    std::smatch match;
    // Timings differ from run to run, so only their form and the frame count are fixed.
    // regex_match has to match all of the output, so any extra text on it fails as well.
    ASSERT_TRUE(std::regex_match(
        out, match,
        std::regex("frame_stats: median_ms=([0-9]+\\.[0-9]{3}) p95_ms=([0-9]+\\.[0-9]{3}) "
                   "frames=33\n")))
        << out;
    EXPECT_LE(std::stod(match[1]), std::stod(match[2]));
}

// Waiting runs the run loop and lays out every frame, but pixels are drawn only for the first
// frame, a screenshot (once for the frame it shows) and, with frame statistics, every frame.
TEST_F(HeadlessHostTest, FramesAreDrawnOnlyWhenSomethingLooksAtThem) {
    struct Case {
        const char* name;
        std::string script;
        bool frameStats;
        int draws;
    };
    // Expected draws: the launch frame alone; the launch frame, one draw shared by a.png and b.png
    // because no frame passes between them, and one for c.png; the launch frame and the 60 frames
    // of one second.
    const Case cases[] = {
        {"waiting", "wait 1\ntap 1 1\n", false, 1},
        {"screenshots",
         "wait 1\nscreenshot " + path("a.png") + "\nscreenshot " + path("b.png") +
             "\nwait 0.5\nscreenshot " + path("c.png") + "\n",
         false, 3},
        {"frame stats", "wait 1\n", true, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, since its counters are never set back to zero.
        RecordingApp fresh;
        std::ofstream(folder / "script.txt") << c.script;
        HostOptions options;
        options.headless = true;
        options.scriptPath = (folder / "script.txt").string();
        options.frameStats = c.frameStats;
        std::ostringstream outStream, errStream;
        ASSERT_EQ(runHeadless(fresh, options, outStream, errStream), 0) << errStream.str();
        EXPECT_EQ(fresh.counter->draws, c.draws);
        // Laid out at launch and again after the run loop asked for it at 0.5 s.
        EXPECT_EQ(fresh.counter->layouts, 2);
    }
}
}  // namespace
}  // namespace host
