// calc-demo run as a program, headless, with scripts: what its state dump says after taps,
// and pixel rules its screenshots meet.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

// stb_image in this file only, for reading screenshots back.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

// POSIX leaves this declaration to the program. run() passes it on so that calc-demo starts with
// the test's own environment.
extern char** environ;

namespace {

// Centres of the demo's buttons in a 390 x 844 point window.
constexpr const char* kTapButton = "195 546";
constexpr const char* kResetButton = "195 618";

// The status stays -1 when the program could not be started or was ended by a signal, so a check
// for an exit code of 0, 1 or 2 cannot pass by accident.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

class CalcDemo : public ::testing::Test {
protected:
    ::test::TempFolder folder;

    // Runs calc-demo with `args`; standard input comes from `input` when given.
    ProgramRun run(std::vector<std::string> args, const std::string& input = "") {
        // The three standard streams go through files, not pipes, so the parent can simply wait: a
        // child with much output never blocks on a full pipe. A second run in the same test writes
        // over all three files.
        std::string outPath = (folder / "out.txt").string();
        std::string errPath = (folder / "err.txt").string();
        std::string inPath = (folder / "in.txt").string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the child opens it. With no input the child meets end of file at once instead of waiting
        // for a terminal.
        std::ofstream(inPath) << input;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        args.insert(args.begin(), CALC_DEMO_PROGRAM);
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, so that vector must not change between
        // here and the spawn. The null pointer after them is how the child finds the end of its
        // arguments.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ProgramRun result;
        pid_t pid = 0;
        // posix_spawn returns an error number, with 0 for success. After a failure there is no
        // child to wait for, and the status keeps its -1.
        if (posix_spawn(&pid, CALC_DEMO_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = read(outPath);
        result.err = read(errPath);
        return result;
    }

    // The file name matters: the program quotes it in script errors, and
    // ABadScriptLineFailsWithItsNumber looks for it.
    ProgramRun runScript(const std::string& script, std::vector<std::string> extra = {}) {
        std::ofstream(folder / "script.txt") << script;
        std::vector<std::string> args{"--headless", "--script", (folder / "script.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    static std::string read(const std::string& path) {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    // The demo's own part of the dump, without what the host adds about the window.
    nlohmann::json state(const std::string& name) {
        // With exceptions turned off, a missing or malformed dump parses to a discarded value.
        // That is not an object, so nothing is erased and the caller's comparison fails in the
        // ordinary way.
        auto dump = nlohmann::json::parse(read((folder / name).string()), nullptr, false);
        if (dump.is_object()) {
            for (const char* key : {"presented", "elements", "icon", "opened", "pasteboard"})
                dump.erase(key);
        }
        return dump;
    }

    std::string path(const std::string& name) { return (folder / name).string(); }
};

TEST_F(CalcDemo, TwoTapsCountOnTheLabelAndTheScreenshotShowsTheBackground) {
    ProgramRun result = runScript(std::string("tap ") + kTapButton + "\nwait 0.5\ntap " +
                                      kTapButton + "\nwait 0.5\nstate " + path("state.json") +
                                      "\nscreenshot " + path("shot.png") + "\n",
                                  {"--frame-stats"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(state("state.json"), (nlohmann::json{{"label", "Taps: 2"}, {"taps", 2}}));
    // The timings differ between machines and match as any digits, but the frame count is literal:
    // the same script must give 65 frames every time.
    EXPECT_TRUE(std::regex_search(
        result.out, std::regex("^frame_stats: median_ms=[0-9.]+ p95_ms=[0-9.]+ frames=65\n$")))
        << result.out;

    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores, which the four-byte steps below depend
    // on.
    unsigned char* pixels = stbi_load(path("shot.png").c_str(), &width, &height, &channels, 4);
    ASSERT_TRUE(pixels);
    // Two pixels to a point: 390 x 844 points give 780 x 1688 pixels. The 718 points named below
    // are thus pixel row 1436, above every sampled row.
    EXPECT_EQ(width, 780);
    EXPECT_EQ(height, 1688);
    // Below the last button (718 points) nothing but the window's background is drawn.
    for (auto [x, y] : {std::pair{0, 1500}, {779, 1687}, {390, 1600}, {20, 1687}}) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
        EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}),
                  (std::array<int, 4>{24, 26, 38, 255}))
            << x << "," << y;
    }
    stbi_image_free(pixels);
}

TEST_F(CalcDemo, ResetStartsTheCountAgain) {
    // The script name "-" makes the program read its commands from standard input, which run()
    // fills from its second argument.
    ProgramRun result = run({"--headless", "--script", "-"},
                            std::string("tap ") + kTapButton + "\ntap " + kResetButton +
                                "\nstate " + path("state.json") + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(state("state.json"), (nlohmann::json{{"label", "Tap the button"}, {"taps", 0}}));
}

TEST_F(CalcDemo, ReturnAndSpaceTapAndEscapeResets) {
    // Four different ways to tap, one count each. In the `type` line the first space ends the
    // command and the second is the character typed, so trimming it would lose a tap.
    ProgramRun result =
        runScript("key Return\nkey Space\ntype  \nkey Enter\nstate " + path("four.json") +
                  "\nkey Escape\nkey 5\nstate " + path("reset.json") + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(state("four.json"), (nlohmann::json{{"label", "Taps: 4"}, {"taps", 4}}));
    EXPECT_EQ(state("reset.json"), (nlohmann::json{{"label", "Tap the button"}, {"taps", 0}}));
}

TEST_F(CalcDemo, CopiesTheLabelAndPastesTextIntoIt) {
    ProgramRun result = runScript("key Return\nkey c control\nkey Escape\nkey v command\nstate " +
                                  path("state.json") + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // Copy took "Taps: 1" before Escape set the count to 0, and pasting brings back the text
    // alone: label and count are separate state.
    EXPECT_EQ(state("state.json"), (nlohmann::json{{"label", "Taps: 1"}, {"taps", 0}}));
}

TEST_F(CalcDemo, TapsOutsideTheButtonsChangeNothing) {
    // The drag passes the tap button's centre column, 14 points from its centre, but starts at x
    // 20, so crossing a button must not count as tapping it.
    ProgramRun result =
        runScript("tap 195 100\ndrag 20 560 380 560 0.3\nlongpress 195 780\nstate " +
                  path("state.json") + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(state("state.json"), (nlohmann::json{{"label", "Tap the button"}, {"taps", 0}}));
}

TEST_F(CalcDemo, ABadScriptLineFailsWithItsNumber) {
    ProgramRun result = runScript("tap 1 2\nstate " + path("state.json") + "\nfrobnicate\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("script.txt:3: error: unknown command frobnicate"), std::string::npos)
        << result.err;
    // The two good lines come before the bad one, yet no dump exists: the whole script has to be
    // checked before its first command runs.
    EXPECT_FALSE(std::filesystem::exists(path("state.json")));
}

TEST_F(CalcDemo, BadOptionsAndArgumentsExitWithUsage) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--size", "big"},
                                                 {"--headless", "--frobnicate"},
                                                 {"--script", "x.txt"}}) {
        ProgramRun result = run(args);
        // Wrong usage exits with 2, which callers can tell from the 1 of a faulty script.
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_NE(result.err.find("usage: calc-demo"), std::string::npos) << result.err;
    }
}

}  // namespace
