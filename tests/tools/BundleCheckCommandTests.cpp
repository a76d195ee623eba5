/*
 * Runs the bundle-check command on the built bundle and on copies of it with one file removed or
 * altered, then compares the exit status and the printed problems. An edit function reads the
 * original file and returns its new text, BundleCopy puts that text into a temporary tree of
 * links, and the command is given that tree's path. The built bundle is shared by all these tests,
 * so links are replaced by real folders and files before anything is written. Status 0 stands for
 * no problems, 1 for problems or a missing folder, and 2 for wrong arguments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/FontTable.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

namespace fs = std::filesystem;

using test::CliRun;

// The capture lives until the command has returned, so what is logged during the check goes to it.
// Tests here look only at the command's status, output and error text.
CliRun runCheck(std::vector<std::string> args) {
    core::LogCapture quiet;
    return test::runCli("bundle-check", std::move(args));
}

// The built bundle as links, entry by entry; a changed file gets real folders on its way.
class BundleCopy {
public:
    // Links only the top level, so a folder such as strings is a single link until replace() has
    // to change something inside it. Removing the temporary folder later deletes the links and not
    // what they point to.
    BundleCopy() { linkEntries(core::resourcesDirectory(), folder_.path()); }

    const fs::path& path() const { return folder_.path(); }

    // Removes the file, then writes contents in its place when given.
    void replace(const fs::path& relative, std::optional<std::string> contents) {
        // Walks every part of the path but the last, keeping the copy and the original in step.
        // For strings/en.json it visits strings only; for a file at the top level the loop does
        // not run. The path must not be empty, as it would have no last part to step back to.
        fs::path at = folder_.path();
        fs::path original = core::resourcesDirectory();
        for (auto part = relative.begin(); part != std::prev(relative.end()); ++part) {
            at /= *part;
            original /= *part;
            // A linked folder becomes a real one holding links to the same entries. Without this,
            // removing strings/en.json would go through the link and delete the built bundle's own
            // file. A folder that is already real is left alone, so earlier replacements in it
            // stay.
            if (fs::is_symlink(at)) {
                fs::remove(at);
                fs::create_directory(at);
                linkEntries(original, at);
            }
        }
        // Removes the link itself, not its target. It has to come before the write, because
        // opening the link for output would empty the file in the built bundle.
        fs::remove(folder_.path() / relative);
        // The stream is a temporary, closed at the end of the statement, so the command finds the
        // whole text on disk.
        if (contents) std::ofstream(folder_.path() / relative, std::ios::binary) << *contents;
    }

private:
    // The folder `from` should be absolute: a relative link target is resolved from the link's own
    // folder, not from the working directory.
    static void linkEntries(const fs::path& from, const fs::path& to) {
        for (const auto& entry : fs::directory_iterator(from))
            fs::create_symlink(entry.path(), to / entry.path().filename());
    }

    ::test::TempFolder folder_;
};

// A file that cannot be opened gives an empty string, on which the JSON parsing in the edits below
// then throws.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: starts at the highest byte and shifts down to the lowest, so the bytes 10 02 00
// 00 give 0x0210, or 528. Four bytes must exist from `at` on, as the index is not checked.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

// The reverse of read32: 528 is stored as 10 02 00 00. It overwrites four existing bytes and never
// lengthens the string.
void write32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

using JsonEdit = std::function<void(nlohmann::json&)>;
// Turns a file of the built bundle into the text that replaces it.
using FileEdit = std::function<std::string(const fs::path& original)>;

// A binary glTF file with its JSON chunk edited; the binary chunk is kept as it is.
FileEdit editGlb(JsonEdit edit) {
    // The edit is captured by value because the returned function runs later, when the test
    // reaches its case.
    return [edit](const fs::path& original) {
        const std::string bytes = readFile(original);
        // A binary glTF file has a 12-byte header with the total length at byte 8. The JSON chunk
        // follows, with its length at 12, its type at 16 and its text from 20 on.
        const std::size_t length = read32(bytes, 12);
        auto json = nlohmann::json::parse(bytes.substr(20, length));
        edit(json);
        std::string chunk = json.dump();
        // Chunks must end on a multiple of four bytes, and JSON is padded with spaces: 101 bytes
        // grow to 104, while 104 stay 104.
        chunk.resize((chunk.size() + 3) / 4 * 4, ' ');
        // The old length still finds where the rest of the file begins; the new chunk may be
        // longer or shorter.
        std::string out = bytes.substr(0, 20) + chunk + bytes.substr(20 + length);
        // Both lengths are rewritten after padding. With the old values a reader would cut the
        // JSON in the wrong place, and the case would report a broken file and not the missing
        // name.
        write32(out, 8, static_cast<std::uint32_t>(out.size()));
        write32(out, 12, static_cast<std::uint32_t>(chunk.size()));
        return out;
    };
}

// Parses strictly and writes the whole table back, so spacing may change but the content differs
// only by the edit.
FileEdit editJson(JsonEdit edit) {
    return [edit](const fs::path& original) {
        auto json = nlohmann::json::parse(readFile(original));
        edit(json);
        return json.dump();
    };
}

// Renames every node of that name. Nodes without a name read as empty and are passed over. If
// nothing matches, the file keeps its content and the case fails for want of a problem.
JsonEdit renameNode(std::string from, std::string to) {
    return [from, to](nlohmann::json& gltf) {
        for (auto& node : gltf["nodes"]) {
            if (node.value("name", "") == from) node["name"] = to;
        }
    };
}

TEST(CalcCliBundleCheck, TheBuiltBundleHasEverything) {
    CliRun run = runCheck({});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(run.out.ends_with(" names checked, 0 problems\n")) << run.out;
    // Themes, sounds, pictures, fonts, tables and the video: well over a hundred files.
    EXPECT_GT(std::stoi(run.out), 150);
    // Eleven themes' nodes and models alone are a few hundred names.
    const auto names = run.out.find(" files and ");
    ASSERT_NE(names, std::string::npos) << run.out;
    // The searched text is 11 characters long. In "200 files and 500 names checked" it is found at
    // 3, so the second number is read from 14.
    EXPECT_GT(std::stoi(run.out.substr(names + 11)), 300);
}

TEST(CalcCliBundleCheck, NamesEachMissingOrUnreadableResource) {
    struct Case {
        fs::path file;
        std::optional<std::string> contents;
        std::string problem;
    };
    // No contents means the file is removed; otherwise the text takes its place. Problems ending
    // in an open bracket leave the reason that follows unchecked.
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
        // Every supported language has its tables.
        {"strings/ko.json", std::nullopt, "missing: strings/ko.json"},
        {"Keystone_Keystone.bundle/strings/zh-Hant.json", std::nullopt,
         "missing: Keystone_Keystone.bundle/strings/zh-Hant.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // A fresh copy for each case, so changes do not add up and exactly one problem can be
        // expected.
        BundleCopy bundle;
        bundle.replace(c.file, c.contents);
        CliRun run = runCheck({bundle.path().string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.find(c.problem), 0u) << run.out;
        // One damaged file must give one problem, with no further complaints about what it would
        // have held. The comma before the number keeps 11 or 21 from passing as 1.
        EXPECT_TRUE(run.out.ends_with(" problems\n") &&
                    run.out.find(", 1 problems\n") != std::string::npos)
            << run.out;
    }
}

TEST(CalcCliBundleCheck, NamesEachMissingNameInsideTheFiles) {
    struct Case {
        fs::path file;
        FileEdit edit;
        std::string problem;
    };
    // Each edit leaves a file that can still be read but lacks one name. A null edit stands for
    // removing the file.
    const Case cases[] = {
        {"graphite.scnassets/Main.glb", editGlb(renameNode("audioNode", "soundNode")),
         "missing: graphite.scnassets/Main.glb: node \"audioNode\""},
        {"karat.scnassets/Main.glb", editGlb(renameNode("numberContainer", "numbers")),
         "missing: karat.scnassets/Main.glb: node \"numberContainer\""},
        {"opal.scnassets/Main.glb", editGlb([](nlohmann::json& gltf) {
             for (auto& node : gltf["nodes"])
                 node.erase("camera");
         }),
         "missing: opal.scnassets/Main.glb: a camera in \"cameraContainer\""},
        {"tuffet.scnassets/Main.glb", editGlb([](nlohmann::json& gltf) {
             for (auto& light : gltf["extensions"]["KHR_lights_punctual"]["lights"]) {
                 // The test for extras is needed: indexing a light without them would add a null
                 // value, and erasing a key from null throws.
                 if (light.contains("extras")) light["extras"].erase("castsShadow");
             }
         }),
         "missing: tuffet.scnassets/Main.glb: a light that casts shadows"},
        {"cedar.scnassets/Main.glb",
         editGlb([](nlohmann::json& gltf) { gltf["scenes"][0].erase("extras"); }),
         "missing: cedar.scnassets/Main.glb: a background in the scene's extras"},
        {"tuffet.scnassets/Numbers.glb", editGlb(renameNode("text-7-state1", "text-7-stateX")),
         "missing: tuffet.scnassets/Numbers.glb: model \"text-7-state1\""},
        {"depth.scnassets/Numbers.glb", editGlb(renameNode("text-0-state0", "text-0-zero")),
         "missing: depth.scnassets/Numbers.glb: model \"text-0-state0\""},
        {"chroma.scnassets/Animation-Text.glb", editGlb(renameNode("Text-Pop", "Text-Hop")),
         "missing: chroma.scnassets animation scenes: stored animation \"Text-Pop\""},
        {"monster-animation.json", editJson([](nlohmann::json& file) {
             file["animations"]["equals"]["actions"][0]["targetNode"] = "nowhere";
         }),
         "missing: monster event \"equals\", action 0: node \"nowhere\" in the main scene"},
        {"strings/en.json", editJson([](nlohmann::json& table) { table.erase("too_big"); }),
         "missing: strings/en.json: key \"too_big\""},
        {"strings/en.json", editJson([](nlohmann::json& table) { table.erase("out_of_range16"); }),
         "missing: strings/en.json: key \"out_of_range16\""},
        {"Keystone_Keystone.bundle/strings/en.json",
         editJson([](nlohmann::json& table) { table.erase("skin_rare"); }),
         "missing: Keystone_Keystone.bundle/strings/en.json: key \"skin_rare\""},
        // Every language has every key English has, and names itself.
        {"strings/ja.json", editJson([](nlohmann::json& table) { table.erase("tap_to_fix"); }),
         "missing: strings/ja.json: key \"tap_to_fix\""},
        {"strings/fr.json", editJson([](nlohmann::json& table) { table.erase("edit_paste"); }),
         "missing: strings/fr.json: key \"edit_paste\""},
        {"Keystone_Keystone.bundle/strings/de.json",
         editJson([](nlohmann::json& table) { table.erase("bricks_description"); }),
         "missing: Keystone_Keystone.bundle/strings/de.json: key \"bricks_description\""},
        {"strings/zh-Hans.json",
         editJson([](nlohmann::json& table) { table["detect_language"] = "zh-Hant"; }),
         "missing: strings/zh-Hans.json: key \"detect_language\" holding \"zh-Hans\""},
        {"Keystone_Keystone.bundle/pictures/skinCard-karat@3x.png", nullptr,
         "missing: Keystone_Keystone.bundle/pictures/skinCard-karat (a picture of any scale)"},
        {"spin-slow-10.caf", nullptr, "missing: spin-slow-10.caf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + ": " + c.problem);
        BundleCopy bundle;
        std::optional<std::string> contents;
        // An empty function counts as false, which leaves the contents unset, and replace() then
        // only removes the file.
        if (c.edit) contents = c.edit(core::resourcesDirectory() / c.file);
        bundle.replace(c.file, contents);
        CliRun run = runCheck({bundle.path().string()});
        EXPECT_EQ(run.status, 1);
        // The line break makes this a match of the whole first line, so a longer message with the
        // same beginning does not pass.
        EXPECT_EQ(run.out.find(c.problem + "\n"), 0u) << run.out;
        EXPECT_NE(run.out.find(" names checked, 1 problems\n"), std::string::npos) << run.out;
    }
}

// A character that no font of a table's text styles draws, with the fallbacks for the table's
// language, is named once per font; a missing CJK face leaves its language's characters undrawn.
TEST(CalcCliBundleCheck, NamesCharactersNoReachableFontDraws) {
    struct Case {
        fs::path file;
        FileEdit edit;
        std::string firstProblem;
        std::size_t problems;
    };
    // The expected count follows the font table: one undrawn character is reported once for each
    // entry, so a table of six would give six problems.
    const std::size_t fontNames = std::size(ui::fontTable());
    const Case cases[] = {
        {"strings/ja.json", editJson([](nlohmann::json& table) {
             // Only the first of the five characters may go undrawn. A problem for any of the
             // other four would push the count past one per font.
             table["tap_to_fix"] = "\u9f98\u3092\u30bf\u30c3\u30d7";
         }),
         "missing: strings/ja.json: glyphs for \"\u9f98\" in NeumaticGothic-Bold or its fallbacks",
         fontNames},
        // German is read without the CJK faces: a kanji in it is drawn by none.
        {"Keystone_Keystone.bundle/strings/de.json",
         editJson([](nlohmann::json& table) { table["new"] = "Neu \u65b0"; }),
         "missing: Keystone_Keystone.bundle/strings/de.json: glyphs for \"\u65b0\" in "
         "NeumaticGothic-Bold or its fallbacks",
         fontNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        BundleCopy bundle;
        bundle.replace(c.file, c.edit(core::resourcesDirectory() / c.file));
        CliRun run = runCheck({bundle.path().string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.find(c.firstProblem + "\n"), 0u) << run.out;
        EXPECT_NE(run.out.find(", " + std::to_string(c.problems) + " problems\n"),
                  std::string::npos)
            << run.out;
    }

    // Removing the Korean face must be reported twice over, as a missing file and as undrawn
    // characters in the Korean table. The Japanese table must stay free of problems. The total is
    // left open here.
    BundleCopy withoutFace;
    withoutFace.replace("fonts/NotoSansCJK-ko-Bold.otf", std::nullopt);
    CliRun run = runCheck({withoutFace.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("missing: fonts/NotoSansCJK-ko-Bold.otf\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("missing: strings/ko.json: glyphs for \""), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("missing: strings/ja.json"), std::string::npos) << run.out;
}

// Files the app reads but would take differently from what they say.
TEST(CalcCliBundleCheck, NamesWhatTheLoaderCannotTakeAsWritten) {
    struct Case {
        fs::path file;
        FileEdit edit;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"tuffet-theme.json",
         editJson([](nlohmann::json& info) { info["id"] = "opal"; }),
         {"unreadable: tuffet-theme.json (its \"id\" is \"opal\", not \"tuffet\")"}},
        {"tinlark-animation.json",
         [](const fs::path&) { return std::string(R"({"animations": {"equals": {}}})"); },
         {"unreadable: tinlark-animation.json ("}},
        {"karat-colors.json",
         [](const fs::path&) {
             // One colour text can give several problems: it is split at the commas, and each part
             // is judged alone and quoted with its leading space, as in " G:-1". In the last entry
             // only the NaN part is expected as a problem, not the palette name before it.
             return std::string(R"({colors: {palette: {ink: "R:999, G:-1, B:abc"},)"
                                R"( elements: {add: {light: "nosuch"},)"
                                R"( equals: {light: "ink, a:NaN"}}}})");
         },
         {"karat-colors.json (palette.ink: \"R:999\": channel out of 0 to 1)",
          "karat-colors.json (palette.ink: \" G:-1\": channel out of 0 to 1)",
          "karat-colors.json (palette.ink: \" B:abc\": channel value is not a number)",
          "karat-colors.json (elements.add.light: \"nosuch\": unknown colour name)",
          "karat-colors.json (elements.equals.light: \" a:NaN\": channel value is not a "
          "number)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        BundleCopy bundle;
        bundle.replace(c.file, c.edit(core::resourcesDirectory() / c.file));
        CliRun run = runCheck({bundle.path().string()});
        EXPECT_EQ(run.status, 1);
        // Looks for each problem anywhere in the output, so neither their order nor their number
        // is fixed.
        for (const auto& problem : c.problems)
            EXPECT_NE(run.out.find(problem), std::string::npos) << problem << "\n" << run.out;
    }
}

TEST(CalcCliBundleCheck, RefusesANonFolderAndExtraArguments) {
    CliRun missing = runCheck({"/nonexistent/bundle"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no bundle folder"), std::string::npos);
    // Two arguments are a usage error with status 2, unlike the missing folder above, which gives
    // 1.
    CliRun extra = runCheck({"a", "b"});
    EXPECT_EQ(extra.status, 2);
}

}  // namespace
}  // namespace calc::cli
