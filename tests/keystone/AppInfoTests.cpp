/*
 * Checks how AppInfo turns a bundle's information dictionary into version texts, diagnostics,
 * addresses and app names, and which address it hands on when asked to open something. The version
 * and address tests pass a bundle or a MakerConfiguration in directly, so they need no shared
 * services. The opening tests go through shared services, which the fixture replaces with
 * recording ones: schemes are registered with configureAppSchemes, an open call is made, and the
 * recorded addresses are compared. The last test reads the main bundle, so it guards the app's own
 * configuration data.
 */
#include <gtest/gtest.h>

#include "keystone/AppInfo.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/MakerConfiguration.h"
#include "keystone/Pictures.h"
#include "platform/core/StringTable.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using App = AppInfo::AppStoreId;

// One bundle dictionary and the three texts expected from it. An empty optional means that
// versionString must answer nothing, which is different from answering an empty text.
struct VersionCase {
    const char* name;
    nlohmann::json info;
    const char* shortVersion;
    std::optional<std::string> plain;
    std::optional<std::string> withIdentifier;
};

class Versions : public testing::TestWithParam<VersionCase> {};

// The bundle's path names no real folder, so what the three calls answer must come from the
// dictionary given beside it.
TEST_P(Versions, ComeFromTheBundleInformation) {
    const VersionCase& c = GetParam();
    core::Bundle bundle("/nonexistent", c.info);
    EXPECT_EQ(AppInfo::shortVersion(bundle), c.shortVersion);
    EXPECT_EQ(AppInfo::versionString(bundle, false), c.plain);
    EXPECT_EQ(AppInfo::versionString(bundle, true), c.withIdentifier);
}

// The build decides whether there is a version string at all: without CFBundleVersion, or with it
// as the number 34 instead of the text "34", both forms are empty. The other two keys have
// fallback words, so a missing short version with build "7" gives "unknown (7)", and a missing
// identifier gives "MISSING - 1.2 (34)".
INSTANTIATE_TEST_SUITE_P(
    Table, Versions,
    testing::Values(VersionCase{"complete",
                                {{"CFBundleIdentifier", "com.example.calc"},
                                 {"CFBundleShortVersionString", "1.2"},
                                 {"CFBundleVersion", "34"}},
                                "1.2",
                                "1.2 (34)",
                                "com.example.calc - 1.2 (34)"},
                    VersionCase{"no_identifier",
                                {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "34"}},
                                "1.2",
                                "1.2 (34)",
                                "MISSING - 1.2 (34)"},
                    VersionCase{
                        "no_short_version",
                        {{"CFBundleIdentifier", "com.example.calc"}, {"CFBundleVersion", "7"}},
                        "unknown",
                        "unknown (7)",
                        "com.example.calc - unknown (7)"},
                    VersionCase{"no_build",
                                {{"CFBundleIdentifier", "com.example.calc"},
                                 {"CFBundleShortVersionString", "1.2"}},
                                "1.2",
                                std::nullopt,
                                std::nullopt},
                    VersionCase{"build_not_text",
                                {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", 34}},
                                "1.2",
                                std::nullopt,
                                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The device is passed in, so the block can be compared as a whole. Its version part is the form
// with the identifier.
TEST(Diagnostics, DescribeTheDeviceAndTheVersion) {
    AppInfo::DeviceInfo device{"x86_64", "Linux", "6.1.0"};
    core::Bundle bundle("/nonexistent", test::testInfo());
    EXPECT_EQ(AppInfo::diagnostics(bundle, device),
              "\n\nAPP DIAGNOSTICS\n"
              "Device Info: x86_64, Linux, 6.1.0\n"
              "App Version: com.example.calculator - 2.3 (45)\n");
    // With no build there is no version string; the label stays, with nothing after it.
    core::Bundle noBuild("/nonexistent", {{"CFBundleShortVersionString", "2.3"}});
    EXPECT_EQ(AppInfo::diagnostics(noBuild, device),
              "\n\nAPP DIAGNOSTICS\nDevice Info: x86_64, Linux, 6.1.0\nApp Version: \n");
}

// The values differ from machine to machine, so the test only asks that they are not empty and
// that diagnostics without a device argument uses the same ones. The search text stops after the
// system name, so the third value is not compared.
TEST(Diagnostics, ReadTheRunningSystem) {
    auto device = AppInfo::currentDevice();
    EXPECT_FALSE(device.machine.empty());
    EXPECT_FALSE(device.systemName.empty());
    core::Bundle bundle("/nonexistent", test::testInfo());
    EXPECT_NE(AppInfo::diagnostics(bundle).find("Device Info: " + device.machine + ", " +
                                                device.systemName + ", "),
              std::string::npos);
}

class Addresses : public testing::Test {
protected:
    // Built from the test dictionary alone and handed to AppInfo explicitly, so the main bundle
    // plays no part in these tests.
    MakerConfiguration configuration_ =
        MakerConfiguration::fromBundle(core::Bundle("/nonexistent", test::testInfo()));
};

// The expected texts rest on the test dictionary, where calculator has store id 111 and lumio 222.
// An app address is just the scheme followed by "://".
TEST_F(Addresses, AreFormedFromTheConfiguration) {
    EXPECT_EQ(AppInfo::storePageAddress(App::calculator, configuration_),
              "https://store.example/app/id111?mt=8");
    EXPECT_EQ(AppInfo::writeReviewAddress(App::lumio, configuration_),
              "https://web.store.example/app/id222?action=write-review");
    EXPECT_EQ(AppInfo::guideAddress(App::calculator, std::nullopt, configuration_),
              "https://maker.example/support/calculator/guide");
    EXPECT_EQ(AppInfo::guideAddress(App::calculator, "editing", configuration_),
              "https://maker.example/support/calculator/guide/editing");
    EXPECT_EQ(AppInfo::appAddress(App::lumio, configuration_), "mk-lumio://");
    // The website path is appended as given, so the caller supplies its leading slash; an empty
    // path leaves the bare site address.
    EXPECT_EQ(AppInfo::websiteAddress("", configuration_), "https://maker.example");
    EXPECT_EQ(AppInfo::websiteAddress("/terms", configuration_), "https://maker.example/terms");
}

// A sub-page name is percent-encoded before it joins the address, so it cannot climb out of the
// guide folder or start a query or a fragment. Here "/" becomes %2F, "?" %3F, "=" %3D, "#" %23 and
// the space %20, while the two dots stay but no longer form a path step by themselves.
TEST_F(Addresses, SubPageStaysOnePathStep) {
    EXPECT_EQ(AppInfo::guideAddress(App::calculator, "../x?y=1#z w", configuration_),
              "https://maker.example/support/calculator/guide/..%2Fx%3Fy%3D1%23z%20w");
}

// A named edit that spoils one thing in an otherwise complete test dictionary.
struct BrokenConfigurationCase {
    const char* name;
    std::function<void(nlohmann::json&)> change;
};

class BrokenConfiguration : public testing::TestWithParam<BrokenConfigurationCase> {};

// Each case starts from a fresh full dictionary, so its one change is the sole reason for the
// missing address.
TEST_P(BrokenConfiguration, FormsNoStoreAddress) {
    auto info = test::testInfo();
    GetParam().change(info);
    auto configuration = MakerConfiguration::fromBundle(core::Bundle("/nonexistent", info));
    EXPECT_FALSE(AppInfo::storePageAddress(App::calculator, configuration));
}

// A store address needs both a usable template and a usable id. A template with no place for the
// id gives nothing, as it could not tell one app from another. Neither "12&x=1", which would add a
// parameter to the address, nor the number 111 will do as an id, and KeystoneApps as plain text
// must act like a missing app.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenConfiguration,
    testing::Values(
        BrokenConfigurationCase{"no_template",
                                [](auto& info) { info.erase("KeystoneStorePageAddress"); }},
        BrokenConfigurationCase{
            "template_without_id",
            [](auto& info) { info["KeystoneStorePageAddress"] = "https://store.example/app"; }},
        BrokenConfigurationCase{
            "id_not_numeric",
            [](auto& info) { info["KeystoneApps"]["calculator"]["storeId"] = "12&x=1"; }},
        BrokenConfigurationCase{
            "id_not_text", [](auto& info) { info["KeystoneApps"]["calculator"]["storeId"] = 111; }},
        BrokenConfigurationCase{"app_missing",
                                [](auto& info) { info["KeystoneApps"].erase("calculator"); }},
        BrokenConfigurationCase{"apps_not_object",
                                [](auto& info) { info["KeystoneApps"] = "calculator"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ServiceFixture supplies the recording address opener, the test bundle and the captured logs that
// the tests below read.
class Opening : public testing::Test, protected test::ServiceFixture {};

// An app asked to open itself goes to its store page, even though its scheme is registered and
// handled.
TEST_F(Opening, SameAppOpensItsStorePage) {
    addresses().handledSchemes.insert("mk-calc");
    AppInfo::configureAppSchemes(bundle(), addresses());
    AppInfo::openApp(App::calculator, App::calculator);
    EXPECT_EQ(addresses().opened, std::vector<std::string>{"https://store.example/app/id111?mt=8"});
}

// Two conditions let openApp use the other app's own address: its scheme is registered through
// configureAppSchemes, and the opener can handle it. Both hold here.
TEST_F(Opening, InstalledAppIsOpenedDirectly) {
    AppInfo::configureAppSchemes(bundle(), addresses());
    EXPECT_EQ(addresses().appSchemes(), (std::vector<std::string>{"mk-calc", "mk-lumio"}));
    addresses().handledSchemes.insert("mk-lumio");
    AppInfo::openApp(App::calculator, App::lumio);
    EXPECT_EQ(addresses().opened, std::vector<std::string>{"mk-lumio://"});
}

// Breaks the two conditions one at a time. First the schemes are registered but mk-lumio is not
// handled; then a new opener handles mk-lumio but has no schemes registered. Both calls end at the
// store page.
TEST_F(Opening, MissingAppOpensItsStorePage) {
    AppInfo::configureAppSchemes(bundle(), addresses());
    AppInfo::openApp(App::calculator, App::lumio);
    // Without the scheme among the allowed ones the app is not reachable either.
    core::ScopedAddressOpener unconfigured(std::make_shared<core::RecordingAddressOpener>());
    // The cast holds because the opener installed just above was made as a RecordingAddressOpener.
    static_cast<core::RecordingAddressOpener&>(*unconfigured).handledSchemes.insert("mk-lumio");
    AppInfo::openApp(App::calculator, App::lumio);
    // One entry here and one in the second opener show that the scoped opener took over the second
    // call.
    EXPECT_EQ(addresses().opened, std::vector<std::string>{"https://store.example/app/id222?mt=8"});
    EXPECT_EQ(static_cast<core::RecordingAddressOpener&>(*unconfigured).opened,
              std::vector<std::string>{"https://store.example/app/id222?mt=8"});
}

TEST_F(Opening, PagesOfTheMaker) {
    AppInfo::openGuide(App::calculator);
    AppInfo::openWriteReview(App::calculator);
    AppInfo::openWebsite("/subscribe");
    AppInfo::openShop();
    EXPECT_EQ(addresses().opened,
              (std::vector<std::string>{"https://maker.example/support/calculator/guide",
                                        "https://web.store.example/app/id111?action=write-review",
                                        "https://maker.example/subscribe",
                                        "https://shop.maker.example/all"}));
    // The whole list is compared, so openShop must be the only one of the four calls to log a
    // notice.
    EXPECT_EQ(logs.messages("", core::LogLevel::notice),
              std::vector<std::string>{"Open shop URL: https://shop.maker.example/all"});
    EXPECT_TRUE(addresses().refused.empty());
}

// The main bundle has an identifier but no addresses. The calls must then stop before they reach
// the opener: the opened and the refused lists both stay empty, and openShop logs no notice
// either.
TEST_F(Opening, NothingWithoutAConfiguredAddress) {
    core::ScopedMainBundle bare(std::make_shared<const core::Bundle>(
        "/nonexistent", nlohmann::json{{"CFBundleIdentifier", "com.example.calculator"}}));
    AppInfo::openGuide(App::calculator);
    AppInfo::openStorePage(App::lumio);
    AppInfo::openApp(App::calculator, App::lumio);
    AppInfo::openShop();
    EXPECT_TRUE(addresses().opened.empty());
    EXPECT_TRUE(addresses().refused.empty());
    EXPECT_TRUE(logs.messages("", core::LogLevel::notice).empty());
}

class AppNames : public testing::Test {
protected:
    // Installed strings are shared by the whole process, so they are reset here, even after a
    // failed test, or later tests would see the replaced names.
    ~AppNames() override { core::resetLocalizedStrings(); }
};

TEST_F(AppNames, ComeFromTheFrameworkTable) {
    EXPECT_EQ(AppInfo::appName(App::calculator, false), "Calculator");
    EXPECT_EQ(AppInfo::appName(App::calculator, true), "CALCULATOR");
    EXPECT_EQ(AppInfo::appName(App::lumio, false), "Lumio");
}

// Upper-casing must work on characters rather than bytes: the accented letters change too, while
// the hyphen, the space and the digit are kept.
TEST_F(AppNames, UpperCaseBeyondAscii) {
    core::installLocalizedStrings(
        kFrameworkStringsFolder,
        core::LocalizedStrings(
            "strings", std::nullopt,
            core::StringTable::parse(R"({"app_name_calculator": "Ärger-ös 1"})")));
    EXPECT_EQ(AppInfo::appName(App::calculator, true), "ÄRGER-ÖS 1");
}

// Runs against the main bundle, so an entry missing from the app's own information fails here
// instead of leaving an open call that quietly does nothing.
TEST(MakerConfigurationOfTheApp, NamesEveryAddressAndApp) {
    auto configuration = MakerConfiguration::main();
    EXPECT_TRUE(configuration.website);
    EXPECT_TRUE(configuration.shopAddress);
    EXPECT_TRUE(configuration.supportMailbox);
    for (App app : {App::calculator, App::lumio}) {
        EXPECT_TRUE(AppInfo::storePageAddress(app, configuration)) << AppInfo::key(app);
        EXPECT_TRUE(AppInfo::writeReviewAddress(app, configuration)) << AppInfo::key(app);
        EXPECT_TRUE(AppInfo::guideAddress(app, std::nullopt, configuration)) << AppInfo::key(app);
        EXPECT_TRUE(AppInfo::appAddress(app, configuration)) << AppInfo::key(app);
    }
    // Each sibling the settings list has a name, an icon in the framework's pictures, a store
    // page and an address scheme of its own.
    EXPECT_EQ(configuration.otherApps.size(), 6u);
    for (const std::string& key : configuration.otherApps) {
        const MakerApp* app = configuration.app(key);
        // A missing entry ends the test at once, because the lines below read through the pointer.
        // The icon is checked the same way before it is looked up.
        ASSERT_NE(app, nullptr) << key;
        EXPECT_TRUE(app->name) << key;
        ASSERT_TRUE(app->icon) << key;
        EXPECT_NE(frameworkPicture(*app->icon), nullptr) << key;
        EXPECT_TRUE(AppInfo::storePageAddress(key, configuration)) << key;
    }
    EXPECT_TRUE(configuration.about.company);
    EXPECT_TRUE(configuration.about.tagline);
    EXPECT_TRUE(configuration.about.location);
    core::RecordingAddressOpener opener;
    AppInfo::configureAppSchemes(*core::Bundle::main(), opener);
    // The count falls short if a configured app has no address scheme to register.
    EXPECT_EQ(opener.appSchemes().size(), configuration.apps.size());
    // No reason to refuse means that the scheme registered for lumio fits the address formed for
    // it.
    EXPECT_FALSE(opener.refusalReason(*AppInfo::appAddress(App::lumio, configuration)));
}

}  // namespace
}  // namespace keystone
