// The maker's blocks at the end of a settings page: the support list (its rows by session
// count, what each row opens, the support sheet it raises), the other apps (order, installed
// ones faded, what a tap opens) and the about footer, on a test bundle's configuration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keystone/SettingsAboutView.h"
#include "keystone/SettingsAppsView.h"
#include "keystone/SettingsSupportView.h"
#include "platform/core/Resources.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using Row = SettingsSupportView::Row;

// The test bundle with sibling apps and about texts.
nlohmann::json infoWithSiblings() {
    // A braced list made up of pairs that begin with a text becomes a JSON object, any other list
    // an array. So the app entries and the about texts are objects, while the list of other apps,
    // which ends in a number, is an array.
    auto info = test::testInfo();
    info["KeystoneApps"]["tallyo"] = {{"storeId", "333"},
                                      {"scheme", "mk-tallyo"},
                                      {"name", "Tallyo"},
                                      {"icon", "app-icon-tallyo"}};
    info["KeystoneApps"]["lumio"]["name"] = "Lumio";
    info["KeystoneApps"]["lumio"]["icon"] = "app-icon-lumio";
    // The showing app, an unknown key, a repeat and a non-text are left out.
    info["KeystoneOtherApps"] = {"tallyo", "calculator", "missing", "lumio", "tallyo", 7};
    info["KeystoneAbout"] = {{"company", "Maker Apps"}, {"location", "Made in Testville"}};
    return info;
}

// Hosts a block in a real window, with the app's resources as the bundle so that icons and the
// logo can load. The window and the host are initialised before the constructor's body runs,
// although they are declared further down.
class SettingsSections : public testing::Test, protected test::ServiceFixture {
protected:
    SettingsSections() : ServiceFixture(core::resourcesDirectory()) {
        window->setRootViewController(host);
        window->prepareFrame();
    }
    // Any sheet still up goes first, without animation, then the screen, then the work that is
    // due. All of it happens while the run loop of the fixture base still exists.
    ~SettingsSections() override {
        host->dismiss(false);
        window->setRootViewController(nullptr);
        runLoop.loop().runDue();
    }
    // Puts view into the host's screen at frame and lays it out.
    void show(const std::shared_ptr<ui::View>& view, ui::Rect frame) {
        view->setFrame(frame);
        host->view()->addSubview(view);
        window->prepareFrame();
    }
    // Taps what carries this accessibility label, at its activation point and through the window,
    // so a covered or missing element makes the test fail. The full second of virtual time
    // afterwards lets a sheet come up or go away before the next check. A label that is not found
    // ends only this helper; the test itself carries on.
    void tapLabel(const std::string& label) {
        auto elements = ui::accessibilityElements(*window);
        const auto* element = ui::findAccessibilityElement(elements, label);
        ASSERT_NE(element, nullptr) << label;
        window->sendTouch(1, ui::TouchPhase::began, element->activationPoint);
        runLoop.loop().advance(0.05);
        window->sendTouch(1, ui::TouchPhase::ended, element->activationPoint);
        runLoop.loop().advance(1);
        window->prepareFrame();
    }

    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{390, 844}, 2);
    std::shared_ptr<ui::ViewController> host = std::make_shared<ui::ViewController>();
};

// The titles are expected in order from top to bottom, and the height is that of the whole block
// for this session count.
struct RowsCase {
    int sessionCount;
    std::vector<std::string> titles;
    double height;
};
class SupportRows : public testing::TestWithParam<RowsCase> {};

TEST_P(SupportRows, RatingRowOnlyAfterTheSecondSession) {
    const auto& c = GetParam();
    auto view =
        SettingsSupportView::make(AppInfo::AppStoreId::calculator, c.sessionCount, std::nullopt);
    std::vector<std::string> titles;
    for (const auto& row : view->rows())
        titles.push_back(row->content().title);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(view->intrinsicContentSize().height, c.height);
    // The last row is marked as such, whether or not the rating row has been added above it.
    EXPECT_TRUE(view->rows().back()->content().isLast);
    EXPECT_FALSE(view->rows().front()->content().isLast);
    // The rows share the fixed height and end with it.
    view->setFrame({0, 0, 300, c.height});
    view->layoutIfNeeded();
    // An even share is 42 for five rows in 210, but about 41.67 for six rows in 250, so the end of
    // the last row is compared with a tolerance for rounding.
    EXPECT_DOUBLE_EQ(view->rows().back()->frame().maxY(), c.height);
}

const std::vector<std::string> kFive = {"Support", "Shop", "Get Newsletter", "Terms & Privacy",
                                        "Visit Website"};
const std::vector<std::string> kSix = {"Support",        "Rate the App",    "Shop",
                                       "Get Newsletter", "Terms & Privacy", "Visit Website"};

// The counts 2 and 3 sit on either side of the limit: the rating row is missing at 2 and present
// from 3 on.
INSTANTIATE_TEST_SUITE_P(Table, SupportRows,
                         testing::Values(RowsCase{0, kFive, 210}, RowsCase{2, kFive, 210},
                                         RowsCase{3, kSix, 250}, RowsCase{40, kSix, 250}));

TEST_F(SettingsSections, SupportRowsOpenTheMakersPages) {
    // Three sessions, so the rating row is there to be tapped. The Support row is left out of the
    // loop, because it raises a sheet instead of opening an address.
    auto view = SettingsSupportView::make(AppInfo::AppStoreId::calculator, 3, std::nullopt);
    show(view, {0, 100, 390, 250});
    for (const char* title :
         {"Rate the App", "Shop", "Get Newsletter", "Terms & Privacy", "Visit Website"}) {
        tapLabel(title);
    }
    EXPECT_EQ(addresses().opened,
              (std::vector<std::string>{"https://web.store.example/app/id111?action=write-review",
                                        "https://shop.maker.example/all",
                                        "https://maker.example/subscribe",
                                        "https://maker.example/terms", "https://maker.example"}));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(SettingsSections, SupportRowRaisesTheSheetWhichCopiesTheDiagnostics) {
    // Without a mail program the sheet's second action copies the diagnostics.
    addresses().setMailAvailable(false);
    auto view = SettingsSupportView::make(AppInfo::AppStoreId::calculator, 1, "Theme: opal");
    show(view, {0, 100, 390, 210});
    tapLabel("Support");
    auto* sheet = dynamic_cast<ui::ActionSheetController*>(host->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    // The flag is a request and not a state: it is already down again while the sheet is up, which
    // lets it be raised a second time further on.
    EXPECT_FALSE(view->showSupportAlert());
    std::vector<std::string> titles;
    for (const auto& action : sheet->actions())
        titles.push_back(action.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Browse Support", "Copy Diagnostics", "Cancel"}));

    tapLabel("Copy Diagnostics");
    EXPECT_EQ(host->presentedViewController(), nullptr);
    ASSERT_EQ(clipboard().writes.size(), 1u);
    // The text given to make, "Theme: opal", ends up as the last line of the diagnostics.
    EXPECT_TRUE(clipboard().writes[0].starts_with("\n\nAPP DIAGNOSTICS\n"));
    EXPECT_TRUE(clipboard().writes[0].ends_with("\nTheme: opal"));
    EXPECT_TRUE(addresses().opened.empty());

    // With a mail program the sheet offers a mail instead, and cancelling does nothing.
    addresses().setMailAvailable(true);
    // The same view is used again after mail became available, so the choice between mail and
    // copying has to be made when the sheet is raised, not when the view is made. Setting the flag
    // stands in for the tap on the row.
    view->setShowSupportAlert(true);
    runLoop.loop().advance(1);
    sheet = dynamic_cast<ui::ActionSheetController*>(host->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->actions()[1].title, "Send Email");
    tapLabel("Cancel");
    EXPECT_EQ(host->presentedViewController(), nullptr);
    // The one write is the copy made earlier, so cancelling has added nothing.
    EXPECT_EQ(clipboard().writes.size(), 1u);
    EXPECT_TRUE(addresses().opened.empty());
}

// The view is never put into a window. The request must then be dropped and logged once; a flag
// left up would claim a sheet that nobody can see.
TEST_F(SettingsSections, SupportSheetNeedsAScreen) {
    auto view = SettingsSupportView::make(AppInfo::AppStoreId::calculator, 1, std::nullopt);
    view->setShowSupportAlert(true);
    EXPECT_FALSE(view->showSupportAlert());
    EXPECT_EQ(logs.count("Support sheet: no screen to present it on"), 1u);
}

TEST_F(SettingsSections, OtherAppsInTheirOrderWithInstalledOnesFaded) {
    auto configuration =
        MakerConfiguration::fromBundle(core::Bundle("/nonexistent", infoWithSiblings()));
    // The entries are sorted out in two steps. The configuration drops "missing", the second
    // "tallyo" and the number 7, but keeps "calculator"; the view then leaves that one out because
    // it is the showing app, so two entries remain.
    EXPECT_EQ(configuration.otherApps, (std::vector<std::string>{"tallyo", "calculator", "lumio"}));
    // Replaces the fixture's main bundle until the end of the test. It has the sibling apps as
    // well as the real resources, which the icons need; the bundle used for the configuration
    // above has no files.
    core::ScopedMainBundle siblings(
        std::make_shared<const core::Bundle>(core::resourcesDirectory(), infoWithSiblings()));
    // Has to follow the new main bundle, because the fixture's own information has no scheme for
    // Tallyo.
    AppInfo::configureAppSchemes(*core::Bundle::main(), addresses());
    // Being able to open an app's scheme is what counts as having it installed. Only Lumio's is
    // handled here, so Tallyo stays at full strength.
    addresses().handledSchemes.insert("mk-lumio");

    auto apps = SettingsAppsView::make("calculator", configuration);
    ASSERT_EQ(apps->entries().size(), 2u);
    EXPECT_EQ(apps->entries()[0]->nameLabel()->text(), "Tallyo");
    EXPECT_EQ(apps->entries()[0]->alpha(), 1);
    EXPECT_NE(apps->entries()[0]->icon()->image(), nullptr);
    EXPECT_EQ(apps->entries()[1]->nameLabel()->text(), "Lumio");
    EXPECT_TRUE(apps->entries()[1]->isInstalled());
    EXPECT_FLOAT_EQ(apps->entries()[1]->alpha(), 0.4f);

    // Three columns: the second entry sits in the middle one, on the first row.
    show(apps, {0, 100, 390, apps->intrinsicContentSize().height});
    // The middle of three equal columns is centred on the block, at 390 / 2 = 195.
    EXPECT_DOUBLE_EQ(apps->entries()[1]->frame().midX(), 195);
    EXPECT_DOUBLE_EQ(apps->entries()[1]->frame().minY(), 0);
    EXPECT_DOUBLE_EQ(apps->entries()[1]->icon()->frame().width(), 64);

    // A missing app opens its store page, with store id 333 filled in; an installed one is opened
    // through its own scheme. The faded entry therefore still has to take taps.
    tapLabel("Tallyo");
    tapLabel("Lumio");
    EXPECT_EQ(addresses().opened,
              (std::vector<std::string>{"https://store.example/app/id333?mt=8", "mk-lumio://"}));
}

TEST_F(SettingsSections, AboutFooterLeavesOutWhatIsNotConfigured) {
    auto configuration =
        MakerConfiguration::fromBundle(core::Bundle("/nonexistent", infoWithSiblings()));
    auto about = SettingsAboutView::make(bundle(), configuration);
    std::vector<std::string> lines;
    for (const auto& label : about->lines())
        lines.push_back(label->text());
    // The version line joins the short version 2.3 and the build number 45 from the fixture's
    // bundle, and comes after the configured texts.
    EXPECT_EQ(lines, (std::vector<std::string>{"Maker Apps", "Made in Testville", "2.3 (45)"}));
    EXPECT_NE(about->logo()->image(), nullptr);
    show(about, {0, 0, 390, about->intrinsicContentSize().height});
    // At its intrinsic height the block must hold all of its lines, and the first must start below
    // the logo.
    EXPECT_LE(about->lines().back()->frame().maxY(), about->bounds().maxY());
    EXPECT_GT(about->lines().front()->frame().minY(), about->logo()->frame().maxY());

    // Without a build number there is no version line.
    auto bare = SettingsAboutView::make(core::Bundle("/nonexistent", nlohmann::json::object()),
                                        MakerConfiguration{});
    // The empty configuration has no company or location either, so no line is left at all.
    EXPECT_TRUE(bare->lines().empty());
}

}  // namespace
}  // namespace keystone
