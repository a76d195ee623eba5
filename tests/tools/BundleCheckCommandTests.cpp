#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "tests/support/TempFolder.h"
#include "tools/calc-cli/CalcCli.h"

namespace calc::cli {
namespace {

namespace fs = std::filesystem;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun runCheck(std::vector<std::string> args) {
    core::LogCapture quiet;
    args.insert(args.begin(), "bundle-check");
    std::ostringstream out, err;
    int status = runCalcCli(args, out, err);
    return {status, out.str(), err.str()};
}

// The built bundle as links, entry by entry; a changed file gets real folders on its way.
class BundleCopy {
public:
    BundleCopy() { linkEntries(core::resourcesDirectory(), folder_.path()); }

    const fs::path& path() const { return folder_.path(); }

    // Removes the file, then writes contents in its place when given.
    void replace(const fs::path& relative, std::optional<std::string> contents) {
        fs::path at = folder_.path();
        fs::path original = core::resourcesDirectory();
        for (auto part = relative.begin(); part != std::prev(relative.end()); ++part) {
            at /= *part;
            original /= *part;
            if (fs::is_symlink(at)) {
                fs::remove(at);
                fs::create_directory(at);
                linkEntries(original, at);
            }
        }
        fs::remove(folder_.path() / relative);
        if (contents) std::ofstream(folder_.path() / relative, std::ios::binary) << *contents;
    }

private:
    static void linkEntries(const fs::path& from, const fs::path& to) {
        for (const auto& entry : fs::directory_iterator(from))
            fs::create_symlink(entry.path(), to / entry.path().filename());
    }

    testsupport::TempFolder folder_;
};

TEST(CalcCliBundleCheck, TheBuiltBundleHasEverything) {
    CliRun run = runCheck({});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(run.out.ends_with(" resources checked, 0 problems\n")) << run.out;
    // Themes, sounds, pictures, fonts, tables and the video: well over a hundred files.
    EXPECT_GT(std::stoi(run.out), 150);
}

TEST(CalcCliBundleCheck, NamesEachMissingOrUnreadableResource) {
    struct Case {
        fs::path file;
        std::optional<std::string> contents;
        std::string problem;
    };
    const Case cases[] = {
        {"FirstLaunchIntro.mp4", std::nullopt, "missing: FirstLaunchIntro.mp4"},
        {"FirstLaunchIntro.mp4", "not a video", "unreadable: FirstLaunchIntro.mp4 ("},
        {"calculator-shake-1.caf", std::nullopt, "missing: calculator-shake-1.caf"},
        {"number-edit-4.caf", "caff", "unreadable: number-edit-4.caf ("},
        {"graphite.scnassets/Numbers.glb", std::nullopt, "missing: graphite.scnassets/Numbers.glb"},
        {"wireframe-colors.json", "{ broken", "unreadable: wireframe-colors.json ("},
        {"opal-theme.json", "[]", "unreadable: opal-theme.json (not a JSON object)"},
        {"pictures/button-7@3x.png", std::nullopt, "missing: pictures/button-7@3x.png"},
        {"fonts/JetBrainsMono-Regular.ttf", "text", "unreadable: fonts/JetBrainsMono-Regular.ttf"},
        {"strings/en.json", std::nullopt, "missing: strings/en.json"},
        {"Keystone_Keystone.bundle/strings/de.json", "{",
         "unreadable: Keystone_Keystone.bundle/strings/de.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        BundleCopy bundle;
        bundle.replace(c.file, c.contents);
        CliRun run = runCheck({bundle.path().string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.find(c.problem), 0u) << run.out;
        EXPECT_TRUE(run.out.ends_with(" problems\n") &&
                    run.out.find(", 1 problems\n") != std::string::npos)
            << run.out;
    }
}

TEST(CalcCliBundleCheck, RefusesANonFolderAndExtraArguments) {
    CliRun missing = runCheck({"/nonexistent/bundle"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no bundle folder"), std::string::npos);
    CliRun extra = runCheck({"a", "b"});
    EXPECT_EQ(extra.status, 2);
}

}  // namespace
}  // namespace calc::cli
