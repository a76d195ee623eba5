// How the main screen looks and answers, checked through the whole program headless: what the
// readout leaves to the menu button, and what a long press on the number does.

#include <gtest/gtest.h>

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
