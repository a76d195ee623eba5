#pragma once

// What the scenario tests share: running the whole program headless on a script with a fresh
// settings folder, seeding its app record, reading the state dumps the script writes, and
// where the app's own layout puts the keys.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/keypad/KeypadView.h"
#include "app/shell/PersistentState.h"
#include "platform/core/FileKeyValueStore.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace calc::scenario {

inline constexpr ui::Size kScreen{390, 844};
inline constexpr const char* kStoreFolder = "com.fernwick.calculator";

inline std::string record(bool isFirstRun, bool sound, bool hasEditedNumber, int sessions = 1) {
    PersistentState state;
    state.isFirstRun = isFirstRun;
    state.playSoundAndMusic = sound;
    state.tutorial.hasEditedNumber = hasEditedNumber;
    state.sessionCount = sessions;
    return *state.encode();
}

// A small screen at one pixel per point: many frames for little time, where only the state
// matters.
inline constexpr ui::Size kSmallScreen{320, 568};
inline const std::vector<std::string> kSmallScreenArgs = {"--size", "320x568", "--scale", "1"};

// The centre of a keypad key on the screen, from the keypad's place and its even grid.
inline ui::Point keyCenter(std::optional<int> digit, std::optional<Operator> op,
                           std::optional<KeypadAction> action = std::nullopt,
                           ui::Size screen = kScreen) {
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
inline std::string touchAt(const char* command, ui::Point p) {
    std::ostringstream line;
    line << command << " " << std::lround(p.x) << " " << std::lround(p.y) << "\n";
    return line.str();
}

inline std::string tapAt(ui::Point p) {
    return touchAt("tap", p);
}

// The texts of a dump's 3D characters, left to right.
inline std::vector<std::string> characterTexts(const nlohmann::json& characters) {
    std::vector<std::string> texts;
    for (const auto& character : characters)
        texts.push_back(character.value("text", ""));
    return texts;
}

inline ui::Point frameCenter(const nlohmann::json& frame) {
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

    ::test::TempFolder folder_;
    std::string stderr_;
};

}  // namespace calc::scenario
