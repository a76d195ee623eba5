/*
 * Checks where stores live and when none is given out: which suite names are allowed, how the
 * config folder is chosen, and how the file and memory providers serve the standard store and
 * suites. The config folder override, the main bundle and the current provider are shared by the
 * whole process. Tests replace the last two with scoped objects, but must clear the override
 * themselves with setConfigDirectory(std::nullopt).
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"
#include "platform/core/ConfigDirectory.h"
#include "platform/core/FileKeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/StoreProvider.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace core {
namespace {

using test::ScopedEnvironment;
using test::TempFolder;
using test::writeText;

struct SuiteNameCase {
    const char* name;
    bool valid;
};

class SuiteNames : public testing::TestWithParam<SuiteNameCase> {};

TEST_P(SuiteNames, AreOnePlainFolderNameOtherThanTheAppsOwn) {
    EXPECT_EQ(isValidSuiteName(GetParam().name, "com.example.app"), GetParam().valid)
        << GetParam().name;
}

// A space is fine, but a slash, a line break or ".." anywhere is not, so "a..b" fails although it
// would be a harmless folder name. The app's own identifier is refused because its folder holds
// the standard store.
INSTANTIATE_TEST_SUITE_P(
    Table, SuiteNames,
    testing::Values(SuiteNameCase{"group.com.example.shared", true},
                    SuiteNameCase{"Shared Settings", true}, SuiteNameCase{"", false},
                    SuiteNameCase{"com.example.app", false}, SuiteNameCase{".", false},
                    SuiteNameCase{"..", false}, SuiteNameCase{"a..b", false},
                    SuiteNameCase{"group/evil", false}, SuiteNameCase{"/etc", false},
                    SuiteNameCase{"line\nbreak", false}));

struct ConfigCase {
    const char* calcConfig;
    const char* xdgConfig;
    const char* home;
    // The whole folder path; the provider tests below show each store getting a folder inside it.
    const char* expected;
};

class ConfigFolder : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFolder, ComesFromTheEnvironment) {
    const ConfigCase& c = GetParam();
    ScopedEnvironment env{
        {"CALC_CONFIG_DIR", c.calcConfig}, {"XDG_CONFIG_HOME", c.xdgConfig}, {"HOME", c.home}};
    auto folder = configDirectory();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->string(), c.expected);
}

// CALC_CONFIG_DIR wins and is taken as it stands, even when relative. If it is null or empty,
// XDG_CONFIG_HOME is next, but only with an absolute path: "relative" is passed over and the
// answer is /home/u/.config, built from HOME.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigFolder,
    testing::Values(ConfigCase{"/tmp/portable", "/xdg", "/home/u", "/tmp/portable"},
                    ConfigCase{"relative/ok", "/xdg", "/home/u", "relative/ok"},
                    ConfigCase{nullptr, "/xdg", "/home/u", "/xdg"},
                    ConfigCase{"", "/xdg", "/home/u", "/xdg"},
                    ConfigCase{nullptr, "relative", "/home/u", "/home/u/.config"},
                    ConfigCase{nullptr, nullptr, "/home/u", "/home/u/.config"}));

TEST(ConfigFolder, OverrideWinsOverTheEnvironment) {
    ScopedEnvironment env{{"CALC_CONFIG_DIR", "/from-env"}};
    setConfigDirectory("/from-test");
    EXPECT_EQ(configDirectory()->string(), "/from-test");
    // Clearing the override makes the environment count again and keeps this test's folder from
    // reaching later tests.
    setConfigDirectory(std::nullopt);
    EXPECT_EQ(configDirectory()->string(), "/from-env");
}

class FileStoreProviderTest : public testing::Test {
protected:
    FileStoreProviderTest()
        : bundle_(std::make_shared<const Bundle>(
              temp_ / "bundle", nlohmann::json{{"CFBundleIdentifier", "com.example.app"}})) {
        // provider_ already exists at this point; that works because it looks up the config folder
        // when asked for a store.
        setConfigDirectory(temp_ / "config");
    }
    // Clears the override before the members go, so the setting does not outlive the temporary
    // folder it points to.
    ~FileStoreProviderTest() override { setConfigDirectory(std::nullopt); }

    // Must stay above bundle_: members are built in the order they are declared, and bundle_ takes
    // its path from temp_.
    TempFolder temp_;
    ScopedMainBundle bundle_;
    FileStoreProvider provider_;
};

TEST_F(FileStoreProviderTest, KeepsStandardStoreAndSuitesInTheirFolders) {
    auto standard = provider_.standard();
    auto suite = provider_.suite("group.example.shared");
    ASSERT_TRUE(standard && suite);
    standard->setString("k", "standard");
    suite->setString("k", "suite");
    // Opening the folders directly proves the layout: the standard store is in a folder named
    // after the bundle identifier, a suite in one named after itself. The same key holds different
    // values, so the two do not mix.
    EXPECT_EQ(FileKeyValueStore::open(temp_ / "config/com.example.app")->stringValue("k"),
              "standard");
    EXPECT_EQ(FileKeyValueStore::open(temp_ / "config/group.example.shared")->stringValue("k"),
              "suite");
    // The same store object each time, so its values are shared within the process.
    EXPECT_EQ(provider_.standard(), standard);
    EXPECT_EQ(provider_.suite("group.example.shared"), suite);
}

TEST_F(FileStoreProviderTest, RefusesSuitesThePhoneRefuses) {
    for (const char* name : {"", "com.example.app", "../escape", "a/b"})
        EXPECT_FALSE(provider_.suite(name)) << name;
    // "../escape" taken from the config folder would end up here, so the refusal must come before
    // a folder is made.
    EXPECT_FALSE(std::filesystem::exists(temp_ / "escape"));
    EXPECT_FALSE(std::filesystem::exists(temp_ / "config/com.example.app"));
}

TEST_F(FileStoreProviderTest, SuiteWhoseFolderCannotBeCreatedIsNoStore) {
    // A plain file already has the folder's path, so the folder cannot be created.
    writeText(temp_ / "config/group.blocked", "a file in the folder's place");
    LogCapture capture;
    EXPECT_FALSE(provider_.suite("group.blocked"));
    // One blocked suite does not keep the provider from serving others.
    EXPECT_TRUE(provider_.suite("group.fine"));
}

TEST_F(FileStoreProviderTest, FollowsTheConfigFolder) {
    provider_.standard()->setInteger("n", 1);
    setConfigDirectory(temp_ / "other");
    // The same provider serves a different store once the folder changes, and going back below
    // finds the first value again.
    EXPECT_FALSE(provider_.standard()->hasKey("n"));
    setConfigDirectory(temp_ / "config");
    EXPECT_EQ(provider_.standard()->integerValue("n"), 1);
}

TEST(StandardStore, FallsBackToMemoryWhenTheBundleHasNoIdentifier) {
    TempFolder temp;
    setConfigDirectory(temp.path());
    // Without an identifier there is no name for the standard store's folder.
    ScopedMainBundle bundle(std::make_shared<const Bundle>(temp / "bundle", nlohmann::json{}));
    ScopedStoreProvider provider(std::make_shared<FileStoreProvider>());
    LogCapture capture;
    // The provider itself gives nothing; the fallback to memory is made by standardStore().
    EXPECT_FALSE(provider->standard());
    auto store = standardStore();
    ASSERT_TRUE(store);
    store->setBool("kept", true);
    EXPECT_EQ(standardStore()->boolValue("kept"), true);  // the same stand-in each time
    // The value kept above left nothing in the config folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    // There is no fixture here to clear the override, so the test does it.
    setConfigDirectory(std::nullopt);
}

TEST(MemoryStoreProvider, ServesSuitesAndRefusals) {
    auto stores = std::make_shared<MemoryStoreProvider>();
    ScopedStoreProvider scope(stores);
    standardStore()->setString("k", "v");
    // The provider's own accessor reaches the same store as the free function, so tests can
    // inspect what other code wrote.
    EXPECT_EQ(stores->standardStore()->stringValue("k"), "v");

    auto shared = suiteStore("group.example");
    ASSERT_TRUE(shared);
    shared->setBool("seen", true);
    EXPECT_EQ(suiteStore("group.example")->boolValue("seen"), true);
    EXPECT_FALSE(suiteStore(""));

    stores->refuseSuite("group.example");
    // A refusal also takes effect for a suite that has already been served.
    EXPECT_FALSE(suiteStore("group.example"));

    stores->setStandardAvailable(false);
    EXPECT_FALSE(stores->standard());
    stores->setStandardAvailable(true);
    // Being unavailable only hid the standard store; its contents are still there afterwards.
    EXPECT_EQ(stores->standard()->stringValue("k"), "v");
}

TEST(MemoryStoreProvider, RefusesTheMainBundlesIdentifierAsSuite) {
    // The folder need not exist, since only the identifier matters here.
    ScopedMainBundle bundle(std::make_shared<const Bundle>(
        "/nonexistent", nlohmann::json{{"CFBundleIdentifier", "com.example.app"}}));
    MemoryStoreProvider stores;
    EXPECT_FALSE(stores.suite("com.example.app"));
    // Only the exact identifier is refused; a name that merely resembles it is served.
    EXPECT_TRUE(stores.suite("group.com.example"));
}

}  // namespace
}  // namespace core
