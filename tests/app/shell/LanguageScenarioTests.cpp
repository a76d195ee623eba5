// The whole program in each of its nine languages, headless: it starts in the language the
// locale asks for, lays the intro's words out on a small and a large phone without cutting
// them, and takes its out-of-range message and its settings texts from that language's tables,
// every character drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <nlohmann/json.hpp>

#include "platform/core/Resources.h"
#include "tests/app/shell/ScenarioSupport.h"

namespace calc {
namespace {

using namespace scenario;

// Reads for example strings/de.json. Parsing is told not to throw, so a file that is absent or
// malformed gives a discarded value, which is no object; callers must check is_object() before
// they look up a text.
nlohmann::json table(const std::string& folder, const std::string& language) {
    std::ifstream in(core::resourcesDirectory() / folder / (language + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

// The out-of-range message is shown in capitals, as the locale writes them.
std::string uppercased(const std::string& text, const std::string& locale) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // Full case mapping can change the length, as "ß" becomes "SS", so this can't be done
    // character by character.
    unicode.toUpper(icu::Locale(locale.c_str()));
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

// An element without a label yields an empty string rather than being left out.
std::vector<std::string> labels(const nlohmann::json& state) {
    std::vector<std::string> out;
    for (const auto& element : state["elements"])
        out.push_back(element.value("label", ""));
    return out;
}

TEST_F(Scenarios, EveryLanguageStartsAndShowsItsOwnTexts) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The tables are named by language, not by locale, and the two Chinese ones by script: zh_CN
    // reads zh-Hans.json and zh_TW reads zh-Hant.json.
    const Case cases[] = {
        {"de_DE", "de"}, {"en_GB", "en"},      {"es_ES", "es"},
        {"fr_FR", "fr"}, {"it_IT", "it"},      {"ja_JP", "ja"},
        {"ko_KR", "ko"}, {"zh_CN", "zh-Hans"}, {"zh_TW", "zh-Hant"},
    };
    // The skip button: centred, its bottom 40 points above the screen's, 54 points high.
    std::string script = "wait 1\n" + tapAt({kSmallScreen.width / 2, kSmallScreen.height - 67});
    // The intro ends by itself ten seconds after the skip. The waits up to the closing tap add up
    // to 1.6 + 0.5 + 0.5 = 2.6 seconds, so both dumps still find it on the screen.
    script += "wait 1.6\n" + dumpCommand("intro-small.json");
    script += "size 430 932\nwait 0.5\n" + dumpCommand("intro-large.json");
    // The following tap is placed by kSmallScreen, so the window has to leave the large size
    // first.
    script += "size 320 568\nwait 0.5\n";
    script += tapAt({kSmallScreen.width / 2, kSmallScreen.height / 2}) + "wait 5\n";
    // The product is 8,999,999,999,999,991, one digit longer than the fifteen typed, which is too
    // long to show and brings up the message.
    script += "type 999999999999999*9=\nwait 1\n" + dumpCommand("range.json");
    script += "tap-label Menu\nwait 1\n" + dumpCommand("settings.json");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Without this, the state saved by the previous language's run would remain and the
        // program would not start with the intro again.
        std::filesystem::remove_all(folder_ / "config");
        ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs, c.locale), 0) << stderr_;
        const nlohmann::json app = table("strings", c.language);
        const nlohmann::json framework = table("Keystone_Keystone.bundle/strings", c.language);
        ASSERT_TRUE(app.is_object() && framework.is_object());

        for (const char* name : {"intro-small.json", "intro-large.json"}) {
            SCOPED_TRACE(name);
            const nlohmann::json state = dump(name);
            // Looking up an absent key in a const json object is undefined, so its presence is
            // settled before the next line.
            ASSERT_TRUE(state.contains("intro")) << state.dump();
            const nlohmann::json& intro = state["intro"];
            EXPECT_EQ(intro["text"], app["play_with_numbers"]);
            EXPECT_EQ(intro["tapTo"], app["tap_to"]);
            EXPECT_EQ(intro["start"], app["start"]);
            EXPECT_EQ(intro["clipped"], false);
            EXPECT_GE(intro["lines"].get<int>(), 1);
            EXPECT_EQ(state["missingGlyphs"], "");
        }

        const nlohmann::json range = dump("range.json");
        // Shows that the tap in the middle of the screen really ended the intro before the sum was
        // typed.
        EXPECT_EQ(range["state"], "DefaultState");
        std::vector<std::string> messages;
        // Both ends count, which makes seventeen messages. The test doesn't fix which of them
        // appears, so it gathers them all and accepts any one.
        for (int i = 0; i <= 16; ++i) {
            messages.push_back(
                uppercased(app["out_of_range" + std::to_string(i)].get<std::string>(), c.locale));
        }
        const std::string shown = range["outOfRangeText"];
        EXPECT_FALSE(shown.empty());
        EXPECT_NE(std::find(messages.begin(), messages.end(), shown), messages.end()) << shown;
        EXPECT_EQ(range["missingGlyphs"], "");

        const nlohmann::json settings = dump("settings.json");
        const std::vector<std::string> shownLabels = labels(settings);
        // The texts come from two tables, the app's own and the framework's, so a language absent
        // from either one shows up here.
        for (const std::string& text :
             {app["Sound & Music"].get<std::string>(), app["Quick Guide"].get<std::string>(),
              framework["Support"].get<std::string>()}) {
            EXPECT_NE(std::find(shownLabels.begin(), shownLabels.end(), text), shownLabels.end())
                << text << " in " << nlohmann::json(shownLabels).dump();
        }
        EXPECT_EQ(settings["missingGlyphs"], "");
    }
}

}  // namespace
}  // namespace calc
