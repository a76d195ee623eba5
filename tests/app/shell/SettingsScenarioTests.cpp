// The settings sheet and the skin browser, driven as a user drives them: by what the screen
// shows (the labels of the state dump's "elements"), on a fresh settings folder.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/shell/CalcApplication.h"
#include "app/shell/ViewController.h"
#include "platform/core/ConfigDirectory.h"
#include "platform/core/RunLoop.h"
#include "platform/host/Host.h"
#include "tests/app/shell/ScenarioSupport.h"

namespace calc {
namespace {

using namespace scenario;

// The pause gives the launch time to finish before the first tap or dump looks at the screen.
const std::string kLaunched = "wait 1.5\n";
// Needs the main screen in front, since the menu button is found by its label. The wait lets the
// sheet arrive before later commands look for what it shows.
const std::string kOpenSettings = "tap-label Menu\nwait 1\n";

// The element with this label, or null.
nlohmann::json element(const nlohmann::json& dump, const std::string& label) {
    // The first match in dump order wins, so a second element with the same label would go unseen.
    for (const auto& e : dump["elements"]) {
        if (e["label"] == label) return e;
    }
    // The return type turns this into a JSON null. A test that then asks for ["value"] gets
    // another null, so its comparison fails instead of throwing.
    return nullptr;
}

bool shows(const nlohmann::json& dump, const std::string& label) {
    return !element(dump, label).is_null();
}

// Takes x from a frame stored as [x, y, width, height]. A missing label has no number to read, so
// get<double>() throws and ends the test; hence the tests first assert with shows() that the
// element is there.
double leftEdge(const nlohmann::json& dump, const std::string& label) {
    return element(dump, label)["frame"][0].get<double>();
}

class SettingsScenarios : public Scenarios {
protected:
    // Opens the store afresh from the test's folder, so it tells what a finished run left on disk,
    // not what the app held in memory. A store that cannot be opened gives nullopt, just as a
    // missing value does.
    std::optional<std::string> storedString(const std::string& key) {
        auto store = core::FileKeyValueStore::open(folder_ / "config" / kStoreFolder);
        return store ? store->stringValue(key) : std::nullopt;
    }
};

TEST_F(SettingsScenarios, MenuOpensTheSheetAndAnotherSkinIsWornAfterItCloses) {
    seed(record(false, true, true));
    // One run covers the whole story, and the waits choose the moments. The dump 0.2 s after the
    // tap on Opal catches the time before the swap; the 3 s that follow leave room for the sheet
    // to close and the swap to end.
    std::string script = kLaunched + dumpCommand("main.json") + kOpenSettings +
                         dumpCommand("open.json") + "tap-label Graphite\nwait 0.6\n" +
                         dumpCommand("worn.json") + "tap-label Opal\nwait 0.2\n" +
                         dumpCommand("closing.json") + "wait 3\n" + dumpCommand("swapped.json") +
                         kOpenSettings + dumpCommand("reopened.json");
    ASSERT_EQ(run(script), 0) << stderr_;

    auto main = dump("main.json");
    EXPECT_EQ(main["presented"], nlohmann::json::array());
    EXPECT_TRUE(shows(main, "Menu"));
    EXPECT_TRUE(shows(main, "7"));
    EXPECT_EQ(main["icon"], "graphiteAppIcon");

    auto open = dump("open.json");
    EXPECT_EQ(open["presented"], nlohmann::json({"SettingsViewController"}));
    // The sheet covers the keypad.
    EXPECT_FALSE(shows(open, "7"));
    EXPECT_TRUE(shows(open, "Close"));
    EXPECT_TRUE(shows(open, "Sound & Music"));
    EXPECT_TRUE(shows(open, "Quick Guide"));
    ASSERT_TRUE(shows(open, "Graphite"));
    ASSERT_TRUE(shows(open, "Tuffet"));
    EXPECT_LT(leftEdge(open, "Graphite"), leftEdge(open, "Tuffet"));

    // The worn skin's card changes nothing.
    auto worn = dump("worn.json");
    EXPECT_EQ(worn["presented"], nlohmann::json({"SettingsViewController"}));
    EXPECT_EQ(worn["themeId"], "graphite");
    EXPECT_EQ(worn["state"], "DefaultState");

    // The sheet closes first; the swap starts once it has gone.
    auto closing = dump("closing.json");
    EXPECT_EQ(closing["themeId"], "graphite");
    EXPECT_EQ(closing["state"], "DefaultState");

    auto swapped = dump("swapped.json");
    EXPECT_EQ(swapped["presented"], nlohmann::json::array());
    EXPECT_EQ(swapped["themeId"], "opal");
    EXPECT_EQ(swapped["state"], "DefaultState");
    // "themeId" is the skin in use and this is the one in the saved record. Both must change, or
    // the next launch would bring back the old skin.
    EXPECT_EQ(swapped["persistent"]["currentThemeId"], "opal");
    EXPECT_EQ(swapped["icon"], "opalAppIcon");
    // Every card tap is a choice in the history, the worn one's too.
    EXPECT_EQ(storedString("themeSelectionHistory"), "graphite,opal");

    auto reopened = dump("reopened.json");
    ASSERT_TRUE(shows(reopened, "Opal"));
    // Opal now has its left edge at 12, with Graphite, worn until the swap, further to the right.
    EXPECT_DOUBLE_EQ(leftEdge(reopened, "Opal"), 12);
    EXPECT_LT(leftEdge(reopened, "Opal"), leftEdge(reopened, "Graphite"));
}

TEST_F(SettingsScenarios, SoundSwitchSavesAndSilencesAtOnceAndStaysOff) {
    seed(record(false, true, true));
    // The sheet is closed before typing, so that the keys reach the calculator and could make
    // sounds if the switch had failed.
    std::string script = kLaunched + kOpenSettings + dumpCommand("on.json") +
                         "tap-label Sound & Music\nwait 0.5\n" + dumpCommand("off.json") +
                         "tap-label Close\nwait 1\ntype 12+3=\nwait 1\n" +
                         dumpCommand("silent.json");
    ASSERT_EQ(run(script), 0) << stderr_;
    // The dump gives the switch's position as the text "1" or "0", while the saved record checked
    // below holds a boolean.
    EXPECT_EQ(element(dump("on.json"), "Sound & Music")["value"], "1");
    auto off = dump("off.json");
    EXPECT_EQ(element(off, "Sound & Music")["value"], "0");
    EXPECT_EQ(off["persistent"]["playSoundAndMusic"], false);
    EXPECT_EQ(off["presented"], nlohmann::json({"SettingsViewController"}));
    auto silent = dump("silent.json");
    EXPECT_EQ(silent["presented"], nlohmann::json::array());
    // 12+3= has given 15, so the keys did arrive. Without this check the empty sound list could
    // simply mean that nothing was pressed.
    EXPECT_EQ(silent["row"], "15");
    EXPECT_EQ(silent["sounds"], nlohmann::json::array());

    // A later launch keeps it off, and the sheet shows it off.
    ASSERT_EQ(run(kLaunched + dumpCommand("relaunched.json") + kOpenSettings +
                  dumpCommand("reopened.json")),
              0)
        << stderr_;
    // There is no seed() between the two runs, so the second starts from the record the first one
    // saved.
    EXPECT_EQ(dump("relaunched.json")["persistent"]["playSoundAndMusic"], false);
    EXPECT_EQ(element(dump("reopened.json"), "Sound & Music")["value"], "0");
}

TEST_F(SettingsScenarios, CloseItemAndEscapeOnlyClose) {
    seed(record(false, true, true));
    // The 5 is typed before the sheet opens so that a stray clear would be noticed. The second
    // half opens the sheet again, which works only if the Close tap really brought the main screen
    // back.
    std::string script = kLaunched + "type 5\nwait 0.3\n" + kOpenSettings +
                         "tap-label Close\nwait 1\n" + dumpCommand("closed.json") + kOpenSettings +
                         "key Escape\nwait 1\n" + dumpCommand("escaped.json");
    ASSERT_EQ(run(script), 0) << stderr_;
    for (const char* name : {"closed.json", "escaped.json"}) {
        auto closed = dump(name);
        EXPECT_EQ(closed["presented"], nlohmann::json::array()) << name;
        EXPECT_EQ(closed["themeId"], "graphite") << name;
        // Escape went to the sheet, not to the calculator's clear key.
        EXPECT_EQ(closed["row"], "5") << name;
        // Neither way of closing may flip the sound switch on its way out.
        EXPECT_EQ(closed["persistent"]["playSoundAndMusic"], true) << name;
    }
}

TEST_F(SettingsScenarios, TappingAMissingLabelNamesWhatIsThere) {
    seed(record(false, true, true));
    // A tap that finds no target ends the script with exit status 1, so a misspelt label cannot
    // pass unnoticed.
    EXPECT_EQ(run(kLaunched + "tap-label Settings Gear\n"), 1);
    EXPECT_TRUE(logged("no visible element labelled \"Settings Gear\"")) << stderr_;
    // The message also lists the labels that are on screen, which tells a script's author what
    // could have been tapped instead.
    EXPECT_TRUE(logged("\"Menu\"")) << stderr_;
}

// The skin browser, as the notice link opens it.
class BrowsingApplication : public CalcApplication {
public:
    // The base class runs first, so that the controller is asked for after the normal launch work.
    void didFinishLaunching(ui::Window& window) override {
        CalcApplication::didFinishLaunching(window);
        // A weak pointer keeps the delayed task from prolonging the controller's life. If the
        // controller has gone by the time the task runs, nothing is opened.
        std::weak_ptr<ViewController> weak = controller();
        // The script below waits 2.5 s before its first dump, which leaves the browser one second
        // to open after this delay.
        core::RunLoop::main().asyncAfter(1.5, [weak] {
            if (auto controller = weak.lock()) controller->showSkinPicker("wireframe");
        });
    }
};

// Opened at wireframe, the last thumbnail, its neighbours normal (worn here) and depth show.
TEST_F(SettingsScenarios, SkinBrowserWearsTheChosenSkinAndNotTheWornOne) {
    // The record is filled in by hand because the test depends on which skin is worn at launch:
    // normal, a neighbour of the thumbnail the browser opens at.
    PersistentState state;
    state.isFirstRun = false;
    state.tutorial.hasEditedNumber = true;
    state.currentThemeId = "normal";
    seed(*state.encode());
    // This test hands its own application object to the host instead of calling run(), so it must
    // set the config folder and the host options itself, before the app starts.
    core::setConfigDirectory(folder_ / "config");
    host::HostOptions options;
    options.headless = true;
    // The taps build on one another: Normal and Depth each change the chosen thumbnail, and the
    // button is then tapped by the label it should have for that choice. The last wait is longer
    // because the browser has to close and the skin has to change.
    options.scriptPath = writeScript("wait 2.5\n" + dumpCommand("browser.json") +
                                     "tap-label Normal\nwait 1\n" + dumpCommand("normal.json") +
                                     "tap-label Wearing\nwait 1\n" + dumpCommand("still.json") +
                                     "tap-label Depth\nwait 1\n" + dumpCommand("depth.json") +
                                     "tap-label Wear it\nwait 3.5\n" + dumpCommand("worn.json"))
                             .string();
    BrowsingApplication app;
    ASSERT_EQ(host::runApplication(app, options), 0);

    auto browser = dump("browser.json");
    EXPECT_EQ(browser["presented"], nlohmann::json({"SkinPickerView"}));
    // Wireframe is not the worn skin, so the button offers to wear it.
    EXPECT_TRUE(shows(browser, "Wear it"));
    EXPECT_TRUE(shows(browser, "Close"));
    // The chosen thumbnail comes to the middle, under the ring.
    auto normal = dump("normal.json");
    ASSERT_TRUE(shows(normal, "Normal"));
    auto frame = element(normal, "Normal")["frame"];
    // The middle is x plus half the width: a frame at x 100 that is 50 wide has its middle at 125.
    // Half a point is allowed for rounding.
    EXPECT_NEAR(frame[0].get<double>() + frame[2].get<double>() / 2, kScreen.width / 2, 0.5);
    EXPECT_TRUE(shows(normal, "Wearing"));
    EXPECT_FALSE(shows(normal, "Wear it"));
    auto still = dump("still.json");
    // Tapping the button while it says Wearing leaves the browser open and starts no swap.
    EXPECT_EQ(still["presented"], nlohmann::json({"SkinPickerView"}));
    EXPECT_EQ(still["state"], "DefaultState");
    EXPECT_EQ(still["themeId"], "normal");
    // Once an unworn skin is chosen again, the button goes back to its offer.
    EXPECT_TRUE(shows(dump("depth.json"), "Wear it"));
    auto worn = dump("worn.json");
    EXPECT_EQ(worn["presented"], nlohmann::json::array());
    EXPECT_EQ(worn["themeId"], "depth");
    EXPECT_EQ(worn["persistent"]["currentThemeId"], "depth");
}

// The support rows at the foot of the sheet: the support sheet lists its actions, copies the
// diagnostics (no mail program in a scripted run) and the rows open the maker's pages through the
// address opener, which a scripted run only records.
TEST_F(SettingsScenarios, SupportSheetCopiesDiagnosticsAndRowsOpenTheMakersPages) {
    // The last argument, 3, is what makes the rating row appear; the test for new users passes 1
    // and expects no such row.
    seed(record(false, true, true, 3));
    // The support rows lie below the first screenful and tap-label finds visible elements only, so
    // the sheet is scrolled before any of them is tapped.
    const std::string scrollDown = "scroll 195 600 0 2000\nwait 1\n";
    std::string script = kLaunched + kOpenSettings + scrollDown + dumpCommand("bottom.json") +
                         "tap-label Support\nwait 1\n" + dumpCommand("sheet.json") +
                         "tap-label Copy Diagnostics\nwait 1\n" + dumpCommand("copied.json") +
                         "tap-label Visit Website\nwait 0.5\ntap-label Rate the App\nwait 0.5\n" +
                         "tap-label Lumio\nwait 0.5\n" + dumpCommand("opened.json");
    ASSERT_EQ(run(script), 0) << stderr_;

    auto bottom = dump("bottom.json");
    for (const char* label : {"Support", "Rate the App", "Shop", "Get Newsletter",
                              "Terms & Privacy", "Visit Website", "Lumio", "Hourly"}) {
        EXPECT_TRUE(shows(bottom, label)) << label;
    }
    // Showing the rows opens nothing by itself, so the addresses checked at the end come from the
    // taps.
    EXPECT_EQ(bottom["opened"], nlohmann::json::array());

    auto sheet = dump("sheet.json");
    // The support sheet stands on top of the settings sheet; the list runs from the lowest to the
    // topmost.
    EXPECT_EQ(sheet["presented"],
              nlohmann::json({"SettingsViewController", "ActionSheetController"}));
    std::vector<std::string> labels;
    for (const auto& e : sheet["elements"])
        labels.push_back(e["label"]);
    // Comparing the whole list also proves that no row of the settings sheet underneath is still
    // reported as visible.
    EXPECT_EQ(labels, (std::vector<std::string>{"Cancel", "Copy Diagnostics", "Browse Support"}));

    auto copied = dump("copied.json");
    // Choosing an action closes the support sheet alone, so the script can go on tapping rows
    // without opening the settings again.
    EXPECT_EQ(copied["presented"], nlohmann::json({"SettingsViewController"}));
    // Asserted first because get<std::string>() throws when the pasteboard entry is not text.
    ASSERT_TRUE(copied["pasteboard"].is_string());
    EXPECT_TRUE(copied["pasteboard"].get<std::string>().starts_with("\n\nAPP DIAGNOSTICS\n"));
    EXPECT_EQ(copied["opened"], nlohmann::json::array());

    // The website, the review page and, with the sibling app not installed, its store page.
    auto opened = dump("opened.json")["opened"];
    // The size is asserted before the entries are indexed. They stand in the order of the taps.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://fernwick.example");
    EXPECT_TRUE(opened[1].get<std::string>().ends_with("?action=write-review"));
    EXPECT_TRUE(opened[2].get<std::string>().ends_with("?mt=8"));
}

// Before the third session there is no rating row.
TEST_F(SettingsScenarios, NoRatingRowForNewUsers) {
    seed(record(false, true, true, 1));
    ASSERT_EQ(run(kLaunched + kOpenSettings + "scroll 195 600 0 2000\nwait 1\n" +
                  dumpCommand("bottom.json")),
              0)
        << stderr_;
    auto bottom = dump("bottom.json");
    // Shop is looked for first to show that the foot of the sheet is in view; otherwise a missing
    // rating row could just be off screen.
    EXPECT_TRUE(shows(bottom, "Shop"));
    EXPECT_FALSE(shows(bottom, "Rate the App"));
}

}  // namespace
}  // namespace calc
