// How the main screen looks and answers, checked through the whole program headless: its layout
// in windows of every shape, what the readout leaves to the menu button, and what a long press
// on the number does.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/shell/ScenarioSupport.h"

namespace calc {
namespace {

using namespace scenario;

// The frame of the visible element labelled `label`, as {x, y, width, height}.
std::optional<ui::Rect> elementFrame(const nlohmann::json& state, const std::string& label) {
    for (const auto& element : state["elements"]) {
        if (element.value("label", "") != label) continue;
        const auto& f = element["frame"];
        return ui::Rect(f[0].get<double>(), f[1].get<double>(), f[2].get<double>(),
                        f[3].get<double>());
    }
    return std::nullopt;
}

ui::Rect rectOf(const nlohmann::json& frame) {
    return ui::Rect(frame["x"].get<double>(), frame["y"].get<double>(),
                    frame["width"].get<double>(), frame["height"].get<double>());
}

std::string tapLabels(const std::string& keys) {
    std::string script;
    for (char key : keys) {
        script += "tap-label ";
        script += key == '+' ? std::string("plus") : std::string(1, key);
        script += "\n";
    }
    return script;
}

bool overlaps(const ui::Rect& a, const ui::Rect& b) {
    return !a.intersection(b).isEmpty();
}

// What a dump shows on the main screen: keys and the menu button by label, the readout's line
// and the 3D row (its characters' frames together).
struct Screen {
    std::vector<std::pair<std::string, ui::Rect>> keys;
    std::optional<ui::Rect> menu;
    std::optional<ui::Rect> readout;
    std::optional<ui::Rect> row;
};

Screen screenOf(const nlohmann::json& state) {
    Screen screen;
    for (const auto& element : state["elements"]) {
        const std::string label = element.value("label", "");
        const auto& f = element["frame"];
        const ui::Rect frame(f[0].get<double>(), f[1].get<double>(), f[2].get<double>(),
                             f[3].get<double>());
        if (label == "Menu") {
            screen.menu = frame;
        } else {
            screen.keys.emplace_back(label, frame);
        }
    }
    if (state["stage"]["readoutFrame"].is_object())
        screen.readout = rectOf(state["stage"]["readoutFrame"]);
    for (const auto& character : state["stage"]["characters"]) {
        const ui::Rect frame = rectOf(character["screenFrame"]);
        screen.row = screen.row ? screen.row->unionWith(frame) : frame;
    }
    return screen;
}

// Nothing overlaps and nothing leaves the window; keys stay big enough for a finger.
void expectTidy(const Screen& screen, ui::Size window) {
    const ui::Rect bounds(0, 0, window.width, window.height);
    ASSERT_EQ(screen.keys.size(), 20u);
    ASSERT_TRUE(screen.menu && screen.readout && screen.row);
    for (std::size_t i = 0; i < screen.keys.size(); ++i) {
        const auto& [label, key] = screen.keys[i];
        EXPECT_EQ(bounds.intersection(key), key) << label << " is cut off";
        EXPECT_GE(std::min(key.width(), key.height()), 40) << label;
        for (std::size_t j = i + 1; j < screen.keys.size(); ++j) {
            // Neighbouring keys share an edge; a real overlap is more than rounding.
            EXPECT_FALSE(overlaps(key.insetBy(0.5, 0.5), screen.keys[j].second))
                << label << " and " << screen.keys[j].first;
        }
        // The menu button's frame is larger than its glyph; its glyph must stay clear.
        EXPECT_FALSE(overlaps(key, screen.menu->insetBy(15, 15))) << label << " and Menu";
        EXPECT_FALSE(overlaps(key, *screen.readout)) << label << " and the readout";
        EXPECT_FALSE(overlaps(key, *screen.row)) << label << " and the row";
    }
    EXPECT_FALSE(overlaps(*screen.readout, *screen.menu)) << "readout and Menu";
    EXPECT_FALSE(overlaps(*screen.readout, *screen.row)) << "readout and row";
    EXPECT_EQ(bounds.intersection(*screen.row), *screen.row) << "the row is cut off";
    EXPECT_EQ(bounds.intersection(*screen.readout), *screen.readout) << "the readout is cut off";
}

// From the smallest phone to a desktop monitor, upright and lying: a wide window has the stage
// on the left and the keypad on the right, sized to the window.
TEST_F(Scenarios, EveryWindowShapeIsLaidOutWithoutOverlaps) {
    const ui::Size windows[] = {{320, 480}, {320, 568}, {390, 844},  {820, 1180},
                                {844, 390}, {568, 320}, {1280, 720}, {2560, 1440}};
    for (const ui::Size window : windows) {
        SCOPED_TRACE(std::to_string(int(window.width)) + "x" + std::to_string(int(window.height)));
        seed(record(false, true, true));
        const std::string size =
            std::to_string(int(window.width)) + "x" + std::to_string(int(window.height));
        const std::string script =
            "wait 1.5\n" + tapLabels("123") + "wait 1\n" + dumpCommand("s.json");
        ASSERT_EQ(run(script, CALC_PROGRAM, {"--size", size, "--scale", "1"}), 0) << stderr_;
        const Screen screen = screenOf(dump("s.json"));
        expectTidy(screen, window);
        if (window.width > window.height) {
            for (const auto& [label, key] : screen.keys)
                EXPECT_GE(key.minX(), screen.row->maxX()) << label << " right of the stage";
            EXPECT_GE(screen.keys.front().second.height(), window.height / 8) << "not tiny";
        }
    }
}

// Turning the window relays the screen out at once.
TEST_F(Scenarios, ResizingTheWindowRelaysTheScreenOut) {
    seed(record(false, true, true));
    std::string script = "wait 1.5\n" + tapLabels("123") + "wait 1\n" + dumpCommand("tall.json");
    script += "size 844 390\nwait 0.5\n" + dumpCommand("wide.json");
    script += "size 390 844\nwait 0.5\n" + dumpCommand("back.json");
    ASSERT_EQ(run(script, CALC_PROGRAM, {"--size", "390x844", "--scale", "1"}), 0) << stderr_;
    const Screen wide = screenOf(dump("wide.json"));
    expectTidy(wide, {844, 390});
    for (const auto& [label, key] : wide.keys)
        EXPECT_GE(key.minX(), wide.row->maxX()) << label;
    const Screen back = screenOf(dump("back.json"));
    expectTidy(back, {390, 844});
    const Screen tall = screenOf(dump("tall.json"));
    ASSERT_EQ(back.keys.size(), tall.keys.size());
    for (std::size_t i = 0; i < tall.keys.size(); ++i)
        EXPECT_EQ(back.keys[i].second, tall.keys[i].second) << tall.keys[i].first;
}

// A readout line longer than the screen keeps its right end clear of the menu button, whose
// glyph would otherwise turn a "1" under it into a "T".
TEST_F(Scenarios, ReadoutLineEndsBeforeTheMenuButton) {
    const std::string sizes[] = {"390x844", "320x568"};
    for (const std::string& size : sizes) {
        SCOPED_TRACE(size);
        seed(record(false, true, true));
        const std::string script = "wait 1.5\n" + tapLabels("1111111111+1111111111") + "wait 1\n" +
                                   dumpCommand("long.json");
        ASSERT_EQ(run(script, CALC_PROGRAM, {"--size", size, "--scale", "1"}), 0) << stderr_;
        const auto state = dump("long.json");
        const auto menu = elementFrame(state, "Menu");
        ASSERT_TRUE(menu) << state["elements"];
        const auto& line = state["stage"]["readoutFrame"];
        ASSERT_TRUE(line.is_object()) << state["stage"];
        const ui::Rect readout = rectOf(line);
        ASSERT_GT(readout.maxY(), menu->minY()) << "the menu stands over the readout's band";
        EXPECT_LE(readout.maxX(), menu->minX());
        EXPECT_GT(readout.width(), 150) << "the line still fills the rest of the tape";
    }
}

// A long press on the number offers Copy above it, pointing down at it; it is not a tap, so no
// character pops and no tap sound plays.
TEST_F(Scenarios, LongPressOnTheNumberOffersCopyWithoutPopping) {
    seed(record(false, true, true));
    const std::string typed = "wait 1.5\n" + tapLabels("123") + "wait 1\n";
    ASSERT_EQ(run(typed + dumpCommand("placed.json"), CALC_PROGRAM, kSmallScreenArgs), 0)
        << stderr_;
    const auto placed = dump("placed.json")["stage"]["characters"];
    ASSERT_EQ(characterTexts(placed), (std::vector<std::string>{"1", "2", "3"}));
    double rowTop = 1e9;
    for (const auto& character : placed)
        rowTop = std::min(rowTop, rectOf(character["screenFrame"]).minY());

    seed(record(false, true, true));
    std::string script = typed + dumpCommand("typed.json");
    script += touchAt("longpress", frameCenter(placed[1]["screenFrame"])) + "wait 0.5\n";
    script +=
        dumpCommand("pressed.json") + "tap-label Copy\nwait 0.2\n" + dumpCommand("copied.json");
    ASSERT_EQ(run(script, CALC_PROGRAM, kSmallScreenArgs), 0) << stderr_;

    const auto pressed = dump("pressed.json");
    for (const auto& character : pressed["stage"]["characters"]) {
        EXPECT_EQ(character["animationKeys"], nlohmann::json::array()) << character["text"];
    }
    EXPECT_EQ(pressed["sounds"], nlohmann::json::array());
    const auto copy = elementFrame(pressed, "Copy");
    ASSERT_TRUE(copy) << pressed["elements"];
    EXPECT_LE(copy->maxY(), rowTop) << "the callout stands above the number";
    EXPECT_NEAR(copy->midX(), frameCenter(placed[1]["screenFrame"]).x, 30);
    EXPECT_FALSE(elementFrame(dump("copied.json"), "Copy")) << "choosing Copy closes the menu";
}

}  // namespace
}  // namespace calc
