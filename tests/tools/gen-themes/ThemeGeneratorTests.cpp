/*
 * Checks the theme generator against real sources, deliberately broken ones and bare recipe text.
 * The first tests run on the sources named by kSources: output has to repeat byte for byte, match
 * the files in the resources folder, and come with a list of the inputs it depends on. The
 * broken-source tests work on a temporary copy that is rebuilt before every case, so one edit
 * can't leak into the next, and they compare the start of the error with the expected file and
 * reason. The last test calls the recipe parser directly and needs no files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/Resources.h"
#include "tests/support/TempFolder.h"
#include "tools/gen-themes/ThemeGenerator.h"
#include "tools/gen-themes/ThemeRecipe.h"

namespace assetgen::themes {
namespace {

namespace fs = std::filesystem;

// Both folders come from macros that the build has to define. Tests read from them and write
// elsewhere: BrokenSources copies the themes folder before editing it, but keeps using this font
// folder.
const ThemeSources kSources{CALC_THEME_SOURCES, CALC_SYSTEM_FONT_DIR};

// Binary mode keeps line endings as stored, which the byte comparison with the bundle depends on.
// A file that can't be opened gives an empty string, so a missing bundle file shows up as a
// mismatch with the generated bytes.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before a caller reads the file or generates from it. The parent folder
// must already exist.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Replaces the first `from` in a file; the test fails when it is not there.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = readText(file);
    auto at = text.find(from);
    // ASSERT returns from this helper alone, not from the calling test. When the text is absent
    // the file stays as it was, the failure is recorded with the file's name, and the caller
    // carries on.
    ASSERT_NE(at, std::string::npos) << file << " has no " << from;
    // Later matches stay untouched, so the search text has to be specific enough that its first
    // match is the intended one.
    text.replace(at, from.size(), to);
    writeText(file, text);
}

TEST(ThemeGenerator, SameSourcesGiveTheSameBytesAsTheBundle) {
    // A plain theme, one with textures and a base theme, one with bumps, one looked up by normal.
    for (const char* id : {"graphite", "cedar", "monster", "opal"}) {
        auto first = generateTheme(id, kSources);
        ASSERT_TRUE(first.ok()) << first.error();
        ASSERT_FALSE(first->files.empty()) << id;
        auto second = generateTheme(id, kSources);
        ASSERT_TRUE(second.ok()) << second.error();
        // Has to come before the loop, which uses one index for both lists.
        ASSERT_EQ(first->files.size(), second->files.size()) << id;
        for (std::size_t i = 0; i < first->files.size(); ++i) {
            EXPECT_EQ(first->files[i].path, second->files[i].path);
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole model files;
            // the path is enough to find the culprit.
            EXPECT_TRUE(first->files[i].bytes == second->files[i].bytes) << first->files[i].path;
            // Generated paths are relative to the bundle root, so they can be joined to the
            // resources folder as they are. The bundle has to be built from the current sources,
            // or this fails although the generator repeats itself perfectly.
            std::string built = readText(core::resourcesDirectory() / first->files[i].path);
            EXPECT_TRUE(built ==
                        std::string(first->files[i].bytes.begin(), first->files[i].bytes.end()))
                << first->files[i].path;
        }
    }
}

TEST(ThemeGenerator, ListsWhatItReadAndWhatItWrites) {
    auto output = generateTheme("cedar", kSources);
    ASSERT_TRUE(output.ok()) << output.error();
    ASSERT_FALSE(output->files.empty());
    // A set makes the order of the files irrelevant, while the exact comparison below still fails
    // on an extra file as well as on a missing one.
    std::set<std::string> paths;
    for (const auto& f : output->files)
        paths.insert(f.path.generic_string());
    EXPECT_EQ(paths, (std::set<std::string>{"cedar-theme.json", "cedar-colors.json",
                                            "cedar-animation.json", "cedar.scnassets/Numbers.glb",
                                            "cedar.scnassets/Main.glb",
                                            "cedar.scnassets/Animation-Effects.glb"}));
    // Inputs are made relative to the parent of the themes folder, which is why the expected names
    // start with "themes/". Only the presence of certain names is checked, so further inputs don't
    // fail the test.
    std::set<std::string> inputs;
    for (const auto& p : output->inputs)
        inputs.insert(fs::relative(p, kSources.themes.parent_path()).generic_string());
    // Its own sources, its animation base theme's, and its font.
    EXPECT_TRUE(inputs.count("themes/cedar/recipe.json5"));
    EXPECT_TRUE(inputs.count("themes/cedar/cedar-colors.json"));
    EXPECT_TRUE(inputs.count("themes/graphite/graphite-animation.json"));
    EXPECT_TRUE(inputs.count("themes/graphite/recipe.json5"));
    // The font is matched by its file name alone, so the test doesn't depend on where the font
    // folder lies on a machine.
    bool hasFont = false;
    for (const auto& p : output->inputs)
        hasFont = hasFont || p.filename() == "LeagueSpartan-ExtraBold.otf";
    EXPECT_TRUE(hasFont);
}

TEST(ThemeGenerator, WritesTheBundleAndADependencyFile) {
    ::test::TempFolder temp;
    const auto out = temp / "bundle";
    // A scene the theme no longer makes is taken away.
    fs::create_directories(out / "cedar.scnassets");
    // Two files are planted before writing: a scene that cedar doesn't produce and a text file
    // that isn't a scene. The clean-up has to remove the first and spare the second.
    writeText(out / "cedar.scnassets/Animation-Old.glb", "old");
    writeText(out / "cedar.scnassets/Keep.txt", "keep");
    auto written = writeTheme("cedar", kSources, out, temp / "cedar.d", "cedar.stamp");
    ASSERT_TRUE(written) << written.error();
    EXPECT_TRUE(fs::exists(out / "cedar-theme.json"));
    // The size floor catches a model file that was created but holds little or no geometry.
    EXPECT_GT(fs::file_size(out / "cedar.scnassets/Numbers.glb"), 10000u);
    EXPECT_FALSE(fs::exists(out / "cedar.scnassets/Animation-Old.glb"));
    EXPECT_TRUE(fs::exists(out / "cedar.scnassets/Keep.txt"));
    std::string deps = readText(temp / "cedar.d");
    // Searching backwards from position 0 can match only at position 0, so this means "starts
    // with". The rule's target is the stamp name passed as the last argument, not one of the
    // written files.
    EXPECT_EQ(deps.rfind("cedar.stamp:", 0), 0u) << deps;
    EXPECT_NE(deps.find("graphite-animation.json"), std::string::npos);
    EXPECT_NE(deps.find("LeagueSpartan-ExtraBold.otf"), std::string::npos);
}

// A copy of the theme sources to break.
class BrokenSources : public ::testing::Test {
protected:
    // Runs before each test, and again for each case in the loop below. fs::copy has no overwrite
    // option here and throws on files that already exist, so the destination must be gone before a
    // second call.
    void SetUp() override {
        fs::copy(kSources.themes, temp_ / "themes", fs::copy_options::recursive);
        sources_ = {temp_ / "themes", kSources.fonts};
    }
    // Points into the copy, so it is usable only once SetUp has filled sources_. It doesn't check
    // that the file exists.
    fs::path file(const std::string& id, const std::string& name) const {
        return sources_.themes / id / name;
    }

    ::test::TempFolder temp_;
    ThemeSources sources_;
};

// Every case makes one mistake, so the error can be traced to it. Only the start of the message is
// compared: where the expected text ends after the file name, as in "karat-theme.json: ", the
// wording that follows is free to change.
TEST_F(BrokenSources, EachMistakeIsNamedWithItsFile) {
    struct Case {
        const char* name;
        // The theme to generate, which needn't be the one edited: "base theme with a base" changes
        // graphite and generates depth, and the error is expected under depth's file.
        std::string theme;
        // Called after the fresh copy is in place. The lambdas capture by reference and call
        // file() only then, so they act on the current copy.
        std::function<void()> breakIt;
        std::string expected;  // the start of the error
    };
    const Case cases[] = {
        {"colour file not JSON5", "graphite",
         [&] { edit(file("graphite", "graphite-colors.json"), "palette: {", "palette: {{"); },
         "graphite-colors.json: Failed to parse colors.json with error: "},
        {"element without a colour", "graphite",
         [&] {
             edit(file("graphite", "graphite-colors.json"),
                  "negate: { light: \"slate\", dark: \"slate\" },", "");
         },
         "graphite-colors.json: element \"negate\" has no \"light\" colour"},
        {"unknown colour name", "tuffet",
         [&] {
             // The first match in the file has to be the light colour of "clear", since the
             // expected error names that element. Moving another lilac element above it would
             // break this case.
             edit(file("tuffet", "tuffet-colors.json"), "light: \"lilac\"", "light: \"lilacc\"");
         },
         "tuffet-colors.json: element \"clear\" (light) names \"lilacc\""},
        {"name with a leading space", "graphite",
         [&] {
             // With the parts swapped, the name follows the comma and keeps its space. The error
             // therefore quotes " chalk" with the space, which tells the reader why a known colour
             // wasn't found.
             edit(file("graphite", "graphite-colors.json"), "light: \"chalk, a:0.85\"",
                  "light: \"a:0.85, chalk\"");
         },
         "graphite-colors.json: element \"menuForeground\" (light) names \" chalk\""},
        {"description without a required key", "karat",
         [&] { edit(file("karat", "karat-theme.json"), "\"sku\"", "\"skew\""); },
         "karat-theme.json: "},
        {"description of another theme", "karat",
         [&] { edit(file("karat", "karat-theme.json"), "\"id\": \"karat\"", "\"id\": \"opal\""); },
         "karat-theme.json: \"id\" is \"opal\", not \"karat\""},
        {"unknown edition", "karat",
         [&] { edit(file("karat", "karat-theme.json"), "legendary", "mythic"); },
         "karat-theme.json: \"edition\" \"mythic\" is not an edition"},
        {"pair of characters a row never shows", "graphite",
         [&] { edit(file("graphite", "graphite-theme.json"), "\"c2\": \"1\"", "\"c2\": \"A\""); },
         "graphite-theme.json: \"characterPairSpacing\" names \"1\" and \"A\""},
        {"animation file not JSON", "graphite",
         [&] { edit(file("graphite", "graphite-animation.json"), "\"actions\"", "actions"); },
         "graphite-animation.json: "},
        {"missing node", "graphite",
         [&] {
             edit(file("graphite", "graphite-animation.json"), "\"animationNode\": \"Stage-Idle\"",
                  "\"animationNode\": \"Stage-Nap\"");
         },
         "graphite-animation.json: event \"idle\", action 0: no animated node \"Stage-Nap\""},
        {"target that is not a light", "karat",
         [&] {
             // The new target is a node name of the same form, so the complaint is about its kind.
             // Actions are counted from 0 in these messages, so "action 3" is the fourth one.
             edit(file("karat", "karat-animation.json"),
                  "\"lightIntensity\", \"targetNode\": \"accentLight\"",
                  "\"lightIntensity\", \"targetNode\": \"plane\"");
         },
         "karat-animation.json: event \"intro\", action 3: \"lightIntensity\" needs a light"},
        {"event chaining to itself", "chroma",
         [&] {
             // Changing the key turns a reference to a native animation into a reference to an
             // event, and the name is that of the event itself. That makes a loop of length one.
             edit(file("chroma", "chroma-animation.json"),
                  "{ \"nativeAnimation\": \"firstRunSpinInfinite\" }",
                  "{ \"animation\": \"firstRunSpinInfinite\" }");
         },
         "chroma-animation.json: event \"firstRunSpinInfinite\" chains back to itself"},
        {"event missing without a base", "monster",
         [&] { edit(file("monster", "monster-animation.json"), "\"idle\"", "\"idol\""); },
         "monster-animation.json: event \"idle\" is missing"},
        {"inherited event needing a scene the theme replaced", "wireframe",
         [&] { edit(file("wireframe", "recipe.json5"), "\"Ring-Pulse\"", "\"Ring-Wave\""); },
         "wireframe-animation.json: event \"copy\", action 0: no animated node \"Ring-Pulse\""},
        {"base theme with a base", "depth",
         [&] {
             // Depth takes its animation from graphite, so giving graphite a base of its own makes
             // a chain of two, which is refused. The new key goes in front of an existing one to
             // keep the file well formed.
             edit(file("graphite", "graphite-theme.json"), "\"characterPairSpacing\"",
                  "\"animationBaseThemeId\": \"karat\", \"characterPairSpacing\"");
         },
         "depth-theme.json: the animation base theme \"graphite\" has a base theme itself"},
        {"base theme outside the catalogue", "depth",
         [&] {
             edit(file("depth", "depth-theme.json"), "\"animationBaseThemeId\": \"graphite\"",
                  "\"animationBaseThemeId\": \"bricks\"");
         },
         "depth-theme.json: the animation base theme \"bricks\" is not in the catalogue"},
        {"misspelt recipe key", "graphite",
         [&] { edit(file("graphite", "recipe.json5"), "depth: 2.4", "dpeth: 2.4"); },
         "graphite/recipe.json5: characters.dpeth: unknown key"},
        {"recipe value of the wrong kind", "karat",
         [&] { edit(file("karat", "recipe.json5"), "metallic: 0.45", "metallic: \"very\""); },
         "karat/recipe.json5: characters.materials[0].metallic: expected a number"},
        {"missing font", "graphite",
         [&] {
             edit(file("graphite", "recipe.json5"), "LeagueSpartan-Bold", "LeagueSpartan-Wide");
         },
         "graphite/recipe.json5: cannot load font"},
        {"bevels deeper than the character", "graphite",
         [&] { edit(file("graphite", "recipe.json5"), "depth: 2.4", "depth: 0.3"); },
         "graphite/recipe.json5: cannot build \"0\": the depth must be positive"},
        {"text clip missing", "karat",
         [&] { edit(file("karat", "recipe.json5"), "\"Text-Pop\"", "\"Text-Hop\""); },
         "karat/recipe.json5: animations.text: the clip \"Text-Pop\" is missing"},
        {"clip times going back", "karat",
         [&] {
             // Swapping the middle two times gives 0, 0.3, 0.12, 0.5. There are still four times
             // starting at 0, so the fall from 0.3 to 0.12 is the only thing wrong.
             edit(file("karat", "recipe.json5"), "times: [0, 0.12, 0.3, 0.5]",
                  "times: [0, 0.3, 0.12, 0.5]");
         },
         "karat/recipe.json5: animations.text.Text-Pop.times: expected rising times from 0"},
        {"source file missing", "opal", [&] { fs::remove(file("opal", "opal-colors.json")); },
         "opal-colors.json: cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // Clears the edits of the previous case and the copy that SetUp made for the first one;
        // without this the copy below would meet existing files.
        fs::remove_all(sources_.themes);
        SetUp();
        c.breakIt();
        auto output = generateTheme(c.theme, sources_);
        // A case that generates without error ends the whole test here, because there is no error
        // left to compare.
        ASSERT_FALSE(output.ok());
        EXPECT_EQ(output.error().rfind(c.expected, 0), 0u) << output.error();
    }
}

// The control for the cases above: a copied folder works by itself, so their errors come from the
// edits and not from the copying.
TEST_F(BrokenSources, AnUntouchedCopyStillGenerates) {
    auto output = generateTheme("tinlark", sources_);
    ASSERT_TRUE(output.ok()) << output.error();
    EXPECT_FALSE(output->files.empty());
}

TEST(ThemeRecipe, ReadsDefaultsAndRefusesNonsense) {
    // The text uses unquoted keys and trailing commas, so it also shows that recipes are read as
    // JSON5. It leaves out the bevel segments, text clips and effects, whose defaults are checked
    // below.
    auto good = parseRecipe(R"({
        characters: { font: "f.otf", depth: 2, bevel: { width: 0.1, depth: 0.1 },
                      materials: [{ name: "m" }], dim: { name: "d", look: "wireframe" } },
        stage: { background: [0, 0, 0], plane: { name: "p" }, accentColor: [1, 1, 1],
                 glowColor: [1, 1, 1],
                 lights: { key: { intensity: 1 }, fill: { intensity: 1 }, rim: { intensity: 1 },
                           ambient: { intensity: 1 } } },
    })");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->characters.bevelSegments, 4);
    EXPECT_EQ(good->characters.dim.look, "wireframe");
    EXPECT_FALSE(good->animations.textClips);
    EXPECT_FALSE(good->animations.effects);

    struct Case {
        const char* text;
        const char* error;
    };
    // "{" fails while parsing and gives a line and column; "[]" parses, but the root has no key to
    // name, so the message begins with the colon. In the last case the empty stage comes first in
    // the text, yet the error is about characters, so characters are read before the stage.
    const Case cases[] = {
        {"{", "1:2: "},
        {"[]", ": expected an object"},
        {"{ characters: {} }", "characters.font: missing"},
        {"{ stage: {}, characters: { font: 1 } }", "characters.font: expected a string"},
    };
    for (const auto& c : cases) {
        auto result = parseRecipe(c.text);
        ASSERT_FALSE(result) << c.text;
        EXPECT_EQ(result.error().rfind(c.error, 0), 0u) << c.text << " -> " << result.error();
    }
}

}  // namespace
}  // namespace assetgen::themes
