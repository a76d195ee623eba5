/*
 * Checks how a Bundle finds files, lists them, reads their bytes and answers information keys,
 * using a small folder tree written afresh for each fixture test. A Bundle is made from a folder,
 * whose Info.json supplies the keys, or from a path and a ready JSON object. One file lies beside
 * the bundle folder, and lookups must not reach it. Bundle::main() is state of the whole process
 * that follows the resources folder and can be replaced for a scope, so a test that changes it has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace core {
namespace {

using test::TempFolder;
using test::writeText;

// GoogleTest makes a new fixture for each test, so a test may delete or overwrite these files
// freely. The tree has eight files below the root, a number the listing test relies on: adding one
// here means changing it there.
class BundleTest : public testing::Test {
protected:
    BundleTest() {
        writeText(root() / "Info.json",
                  R"({"CFBundleIdentifier": "com.example.app", "CFBundleVersion": "34",
                      "Schemes": ["example"], "Count": 3})");
        writeText(root() / "FirstLaunchIntro.mp4", "video");
        writeText(root() / "README", "no extension");
        writeText(root() / "sounds/click-1.caf", "c1");
        writeText(root() / "sounds/click-2.caf", "c2");
        writeText(root() / "sounds/notes.txt", "n");
        writeText(root() / "themes/graphite.scnassets/Main.glb", "m");
        writeText(root() / "themes/graphite.scnassets/deeper/Animation-spin.glb", "a");
        // This file really exists one step above the root. A lookup that escaped would find it, so
        // the refusals below cannot pass merely because nothing was there.
        writeText(temp_ / "secret.txt", "outside");
    }
    std::filesystem::path root() const { return temp_ / "bundle"; }

    // The bundle is a subfolder of this one, which leaves room for files outside it.
    TempFolder temp_;
};

// Holds bare pointers, so the strings behind them must live as long as the table.
struct LookupCase {
    const char* name;
    const char* extension;
    const char* subdirectory;
    const char* found;  // relative to the root, or null
};

TEST_F(BundleTest, FindsResourcesByNameExtensionAndFolder) {
    Bundle bundle(root());
    // Named variables because the table keeps their c_str() pointers; temporaries would be gone
    // before the loop reads them.
    std::string absoluteName = (temp_ / "secret").string();
    std::string absoluteFolder = temp_.path().string();
    // A folder may be part of the name or given separately, but the search does not descend by
    // itself: click-1 without "sounds" is not found. A ".." is refused even where it would end
    // inside the bundle, as in "sounds/../sounds". The extension is checked too: joined with a
    // dot, the last case would read "secret./../../secret.txt", which steps out of the root to the
    // file beside it.
    LookupCase cases[] = {
        {"FirstLaunchIntro", "mp4", "", "FirstLaunchIntro.mp4"},
        {"README", "", "", "README"},
        {"click-1", "caf", "sounds", "sounds/click-1.caf"},
        {"sounds/click-2", "caf", "", "sounds/click-2.caf"},
        {"graphite", "scnassets", "themes", "themes/graphite.scnassets"},
        {"Main", "glb", "themes/graphite.scnassets", "themes/graphite.scnassets/Main.glb"},
        {"click-1", "caf", "", nullptr},
        {"click-3", "caf", "sounds", nullptr},
        {"FirstLaunchIntro", "mov", "", nullptr},
        {"", "mp4", "", nullptr},
        // Nothing outside the bundle, however it is asked for.
        {"../secret", "txt", "", nullptr},
        {"secret", "txt", "..", nullptr},
        {"secret", "txt", "sounds/../..", nullptr},
        {"click-1", "caf", "sounds/../sounds", nullptr},
        {absoluteName.c_str(), "txt", "", nullptr},
        {"secret", "txt", absoluteFolder.c_str(), nullptr},
        {"secret", "/../../secret.txt", "", nullptr},
    };
    for (const auto& c : cases) {
        auto path = bundle.path(c.name, c.extension, c.subdirectory);
        if (c.found) {
            // Has to stop the test on failure, since the next line dereferences the result.
            ASSERT_TRUE(path) << c.name << "." << c.extension << " in " << c.subdirectory;
            EXPECT_EQ(*path, root() / c.found);
        } else {
            EXPECT_FALSE(path) << c.name << "." << c.extension << " in " << c.subdirectory;
        }
    }
}

TEST_F(BundleTest, ListsFilesRecursivelyAndSorted) {
    Bundle bundle(root());
    // Directory iteration has no fixed order, so this exact sequence holds only because files()
    // sorts.
    EXPECT_EQ(bundle.files("sounds"),
              (std::vector<std::filesystem::path>{root() / "sounds/click-1.caf",
                                                  root() / "sounds/click-2.caf",
                                                  root() / "sounds/notes.txt"}));
    // An empty folder means the whole bundle. Main.glb comes before deeper/ because capital
    // letters sort before small ones.
    EXPECT_EQ(bundle.files("", "glb"),
              (std::vector<std::filesystem::path>{
                  root() / "themes/graphite.scnassets/Main.glb",
                  root() / "themes/graphite.scnassets/deeper/Animation-spin.glb"}));
    EXPECT_EQ(bundle.files().size(), 8u);  // folders themselves are not listed
    // A missing folder, a folder outside the bundle and a filter without matches all give an empty
    // list, not an error.
    EXPECT_TRUE(bundle.files("missing").empty());
    EXPECT_TRUE(bundle.files("..").empty());
    EXPECT_TRUE(bundle.files("sounds", "wav").empty());
}

TEST_F(BundleTest, ReadsResourceBytes) {
    Bundle bundle(root());
    // The result is optional, which keeps a missing resource apart from an empty one.
    EXPECT_EQ(bundle.data("click-2", "caf", "sounds"), (Data{'c', '2'}));
    EXPECT_EQ(bundle.text("FirstLaunchIntro", "mp4"), "video");
    EXPECT_FALSE(bundle.data("missing", "caf", "sounds"));
    EXPECT_FALSE(bundle.data("graphite", "scnassets", "themes"));  // a folder has no bytes
    EXPECT_FALSE(bundle.text("../secret", "txt"));
}

TEST_F(BundleTest, ReadsInformationKeys) {
    Bundle bundle(root());
    EXPECT_EQ(bundle.identifier(), "com.example.app");
    EXPECT_EQ(bundle.infoString("CFBundleVersion"), "34");
    EXPECT_FALSE(bundle.infoString("CFBundleShortVersionString"));
    EXPECT_FALSE(bundle.infoString("Count"));  // not text
    // infoValue answers a pointer that is null for an absent key, so it is tested before each
    // dereference.
    ASSERT_TRUE(bundle.infoValue("Count"));
    EXPECT_EQ(*bundle.infoValue("Count"), 3);
    ASSERT_TRUE(bundle.infoValue("Schemes"));
    EXPECT_EQ(*bundle.infoValue("Schemes"), nlohmann::json::array({"example"}));
    EXPECT_EQ(bundle.infoValue("Missing"), nullptr);
}

TEST_F(BundleTest, MissingOrBrokenInformationGivesNoKeys) {
    std::filesystem::remove(root() / "Info.json");
    {
        LogCapture capture;
        Bundle bundle(root());
        EXPECT_TRUE(bundle.infoDictionary().empty());
        EXPECT_FALSE(bundle.identifier());
        EXPECT_TRUE(capture.records().empty());  // a bundle may have no information
    }
    // The first text is cut off and does not parse; the second is valid JSON but an array, not an
    // object. Either leaves an object without keys and logs one error, unlike the absent file
    // above, which logs nothing.
    for (const char* broken : {"{\"CFBundleIdentifier\": ", "[\"CFBundleIdentifier\"]"}) {
        writeText(root() / "Info.json", broken);
        // Made before the bundle, so that errors logged while it is constructed are caught.
        LogCapture capture;
        Bundle bundle(root());
        EXPECT_TRUE(bundle.infoDictionary().is_object());
        EXPECT_FALSE(bundle.identifier());
        EXPECT_EQ(capture.messages("", LogLevel::error).size(), 1u) << broken;
    }
    // An empty identifier counts as none. The keys are passed in directly, so the path needs no
    // folder behind it.
    EXPECT_FALSE(Bundle("/x", nlohmann::json{{"CFBundleIdentifier", ""}}).identifier());
}

TEST_F(BundleTest, MainBundleFollowsTheResourcesFolderUnlessReplaced) {
    // Kept because its path is needed at the end to restore the resources folder for the tests
    // that run later in this process.
    auto built = Bundle::main();
    setResourcesDirectory(root());
    EXPECT_EQ(Bundle::main()->identifier(), "com.example.app");
    {
        // A replacement wins over the resources folder; when it ends, the main bundle is again the
        // one from that folder.
        ScopedMainBundle replaced(
            std::make_shared<const Bundle>("/x", nlohmann::json{{"CFBundleIdentifier", "other"}}));
        EXPECT_EQ(Bundle::main()->identifier(), "other");
    }
    EXPECT_EQ(Bundle::main()->identifier(), "com.example.app");
    setResourcesDirectory(built->resourcePath());
    EXPECT_EQ(Bundle::main()->resourcePath(), built->resourcePath());
}

TEST(MainBundle, CarriesTheAppsInformationKeys) {
    // The bundle the build assembles, as the programs read it.
    auto bundle = Bundle::main();
    EXPECT_EQ(bundle->identifier(), "com.fernwick.calculator");
    EXPECT_EQ(bundle->infoString("USER_GROUP_NAME"), "group.com.fernwick.shared");
    // The two versions only have to be present, so a new version number does not fail the test.
    EXPECT_TRUE(bundle->infoString("CFBundleShortVersionString"));
    EXPECT_TRUE(bundle->infoString("CFBundleVersion"));
    // The arguments are name, extension and folder: this asks for strings/en.json.
    EXPECT_TRUE(bundle->path("en", "json", "strings"));
}

}  // namespace
}  // namespace core
