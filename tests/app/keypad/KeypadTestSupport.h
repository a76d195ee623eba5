#pragma once

// What the keypad and readout tests share: a theme whose fifteen elements each have their own
// colour, number formats for a chosen locale, a window on a virtual-time run loop with touch
// helpers, recorded haptics and captured logs.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/display/Theme.h"
#include "app/engine/DecimalFormatter.h"
#include "app/engine/Format.h"
#include "platform/core/FeedbackDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Window.h"

namespace calc::test {

// Element i of ThemeColors::kElementNames gets R = 10 + 10 i, G = 100, B = 200 - i.
inline core::Color elementTestColor(std::size_t index) {
    return core::Color::rgb255(10 + 10 * static_cast<int>(index), 100,
                               200 - static_cast<int>(index));
}

inline ui::Color elementColor(std::string_view element) {
    for (std::size_t i = 0; i < ThemeColors::kElementNames.size(); ++i) {
        if (ThemeColors::kElementNames[i] == element) {
            return elementTestColor(i);
        }
    }
    ADD_FAILURE() << "no element " << element;
    return ui::Color::clear();
}

inline ThemePtr coloredTheme() {
    std::string elements;
    for (std::size_t i = 0; i < ThemeColors::kElementNames.size(); ++i) {
        core::Color c = elementTestColor(i);
        elements += std::string(ThemeColors::kElementNames[i]) +
                    ": {light: 'R:" + std::to_string(std::lround(c.r * 255)) +
                    ", G:" + std::to_string(std::lround(c.g * 255)) +
                    ", B:" + std::to_string(std::lround(c.b * 255)) + "'},\n";
    }
    auto colors = ThemeColors::fromBytes("{colors: {palette: {}, elements: {" + elements + "}}}");
    keystone::ThemeInfo info;
    info.id = "test";
    info.name = "Test";
    return std::make_shared<const Theme>(std::move(info), nullptr, nullptr,
                                         std::vector<AnimationScene>{}, AnimationConfig{},
                                         std::move(colors));
}

// The engine's parser with a display formatter in localeId.
inline std::unique_ptr<NumberFormat> numberFormat(std::string_view localeId) {
    return std::make_unique<NumberFormat>(makeDecimalFormatter("en_US"),
                                          makeDecimalFormatter(localeId));
}

class WindowFixture : public ::testing::Test {
protected:
    core::RunLoop& loop() { return runLoop_.loop(); }

    void down(ui::Point p, std::uint64_t id = 1) {
        window->sendTouch(id, ui::TouchPhase::began, p);
    }
    void move(ui::Point p, std::uint64_t id = 1) {
        window->sendTouch(id, ui::TouchPhase::moved, p);
    }
    void up(ui::Point p, std::uint64_t id = 1) { window->sendTouch(id, ui::TouchPhase::ended, p); }
    void tap(ui::Point p, std::uint64_t id = 1) {
        down(p, id);
        loop().advance(0.05);
        up(p, id);
    }
    // The centre of view in window coordinates.
    static ui::Point centerOf(const ui::View& view) {
        return view.convert(view.bounds().center(), nullptr);
    }
    // Lays the window out until nothing asks for layout any more.
    void layout() {
        for (int i = 0; i < 3; ++i)
            window->prepareFrame();
    }

    core::ScopedRunLoop runLoop_;
    std::shared_ptr<core::RecordingFeedbackDevice> haptics_ =
        std::make_shared<core::RecordingFeedbackDevice>();
    core::ScopedFeedbackDevice scopedHaptics_{haptics_};
    core::LogCapture logs_;
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Size{390, 844}, 3);
    ThemePtr theme_ = coloredTheme();
};

}  // namespace calc::test
