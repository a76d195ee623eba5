// Copy and paste through the whole program, headless: the keyboard's shortcuts and the long
// press's edit menu, in locales that write numbers differently, and what is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/keypad/KeypadView.h"
#include "tests/app/shell/ScenarioSupport.h"

namespace calc {
namespace {

using namespace scenario;

// The middle of the stage, where the row stands.
ui::Point stageCenter() {
    const ui::Rect pad =
        KeypadView::frameIn(ui::Rect(0, 0, kSmallScreen.width, kSmallScreen.height));
    return {kSmallScreen.width / 2, pad.minY() / 2};
}

std::vector<std::string> labels(const nlohmann::json& state) {
    std::vector<std::string> out;
    for (const auto& element : state["elements"])
        out.push_back(element.value("label", ""));
    return out;
}

bool hasLabel(const nlohmann::json& state, const std::string& label) {
    auto all = labels(state);
    return std::find(all.begin(), all.end(), label) != all.end();
}

// Typed 1234.5, copied, then after "+" pasted back with the keyboard: the clipboard holds the
// locale's number without grouping, and the pasted number is the same number.
TEST_F(Scenarios, CopiedNumbersPasteBackInEveryLocale) {
    struct Case {
        const char* locale;
        const char* clipboard;
        const char* shown;
        const char* result;
    };
    const Case cases[] = {
        {"en_US", "1234.5", "1,234.5", "2,469"},           {"de_DE", "1234,5", "1.234,5", "2.469"},
        {"fr_FR", "1234,5", "1\u202f234,5", "2\u202f469"}, {"es_ES", "1234,5", "1234,5", "2469"},
        {"hi_IN", "1234.5", "1,234.5", "2,469"},           {"ja_JP", "1234.5", "1,234.5", "2,469"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove_all(folder_ / "config");
        seed(record(false, true, true));
        std::string script = "wait 1.5\ntype 1234.5\nkey c control\nwait 0.3\n";
        script += dumpCommand("copied.json");
        script += "type +\nkey v control\nwait 0.3\n" + dumpCommand("pasted.json");
        script += "key Return\nwait 0.5\n" + dumpCommand("result.json");
        // Shift+Insert pastes too, starting a new expression after the result.
        script += "key Insert shift\nwait 0.3\n" + dumpCommand("again.json");
        ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs, c.locale), 0) << stderr_;

        EXPECT_EQ(dump("copied.json")["pasteboard"], c.clipboard);
        auto pasted = dump("pasted.json");
        EXPECT_EQ(pasted["readout"], nlohmann::json({c.shown, "+", c.shown}));
        EXPECT_EQ(pasted["row"], c.shown);
        EXPECT_EQ(pasted["sounds"].back(), "numberUp");
        EXPECT_EQ(dump("result.json")["row"], c.result);
        auto again = dump("again.json");
        EXPECT_EQ(again["readout"], nlohmann::json({c.shown}));
        EXPECT_EQ(again["row"], c.shown);
        EXPECT_FALSE(logged("Failed to")) << stderr_;
    }
}

// Whatever is no number is refused with the refusal's shake, and the expression stays as it was.
TEST_F(Scenarios, PastingWhatIsNoNumberIsRefused) {
    const char* refused[] = {"clipboard twelve", "clipboard 1234567890123456", "clipboard 1e5",
                             "clipboard 12 + 3", "clipboard"};
    seed(record(false, true, true));
    std::string script = "wait 1.5\ntype 12+3\nwait 0.3\n" + dumpCommand("before.json");
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        script += std::string(refused[i]) + "\nkey v control\nwait 0.3\n";
        script += dumpCommand("refused" + std::to_string(i) + ".json");
    }
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs, "en_US"), 0) << stderr_;
    auto before = dump("before.json");
    ASSERT_EQ(before["readout"], nlohmann::json({"12", "+", "3"}));
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        SCOPED_TRACE(refused[i]);
        auto state = dump("refused" + std::to_string(i) + ".json");
        EXPECT_EQ(state["readout"], before["readout"]);
        EXPECT_EQ(state["row"], "3");
        EXPECT_EQ(state["sounds"], nlohmann::json({"shake"}));
    }
}

// The long press's menu offers Paste (in the user's language) only while the clipboard holds a
// number; choosing it enters the number as the keyboard does.
TEST_F(Scenarios, EditMenuPastesANumber) {
    struct Case {
        const char* locale;
        const char* copy;
        const char* paste;
        const char* shown;
    };
    const Case cases[] = {
        {"en_US", "Copy", "Paste", "-98.25"},
        {"de_DE", "Kopieren", "Einfügen", "-98,25"},
    };
    const ui::Point stage = stageCenter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove_all(folder_ / "config");
        seed(record(false, true, true));
        std::string script = "wait 1.5\ntype 77\nwait 0.5\nclipboard apples\n";
        script += touchAt("longpress", stage) + "wait 0.3\n" + dumpCommand("words.json");
        script += tapAt({5, 5}) + "wait 0.3\nclipboard \u221298.25\n";
        script += touchAt("longpress", stage) + "wait 0.3\n" + dumpCommand("number.json");
        script += "tap-label " + std::string(c.paste) + "\nwait 0.3\n" + dumpCommand("pasted.json");
        ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs, c.locale), 0) << stderr_;

        auto words = dump("words.json");
        EXPECT_TRUE(hasLabel(words, c.copy)) << nlohmann::json(labels(words));
        EXPECT_FALSE(hasLabel(words, c.paste));
        EXPECT_TRUE(hasLabel(dump("number.json"), c.paste));
        auto pasted = dump("pasted.json");
        EXPECT_EQ(pasted["readout"], nlohmann::json({c.shown}));
        EXPECT_EQ(pasted["row"], c.shown);
        EXPECT_FALSE(hasLabel(pasted, c.paste));
    }
}

}  // namespace
}  // namespace calc
