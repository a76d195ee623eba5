#pragma once

// A window on a virtual-time run loop, and touch helpers, for the toolkit's tests.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Window.h"

namespace ui {

// Readable values in test failures.
inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << ")";
}

}  // namespace ui

namespace ui::test {

class WindowTest : public ::testing::Test {
protected:
    core::ScopedRunLoop runLoop;
    std::shared_ptr<Window> window = std::make_shared<Window>(Size{390, 844}, 3);

    core::RunLoop& loop() { return runLoop.loop(); }

    std::shared_ptr<View> addView(const Rect& frame, View* parent = nullptr) {
        auto v = std::make_shared<View>(frame);
        (parent ? parent : window.get())->addSubview(v);
        return v;
    }
    void down(Point p, std::uint64_t id = 1) { window->sendTouch(id, TouchPhase::began, p); }
    void move(Point p, std::uint64_t id = 1) { window->sendTouch(id, TouchPhase::moved, p); }
    void up(Point p, std::uint64_t id = 1) { window->sendTouch(id, TouchPhase::ended, p); }
    void cancel(Point p, std::uint64_t id = 1) { window->sendTouch(id, TouchPhase::cancelled, p); }
    void tap(Point p, std::uint64_t id = 1) {
        down(p, id);
        loop().advance(0.05);
        up(p, id);
    }
    // Moves from `from` to `to` in `steps` equal steps, `seconds` apart in total.
    void drag(Point from, Point to, int steps, double seconds, std::uint64_t id = 1) {
        for (int i = 1; i <= steps; ++i) {
            loop().advance(seconds / steps);
            double t = static_cast<double>(i) / steps;
            move(from + (to - from) * t, id);
        }
    }
    // The labels a screen reader finds in the window, front to back.
    std::vector<std::string> accessibilityLabels() {
        std::vector<std::string> labels;
        for (const auto& element : accessibilityElements(*window))
            labels.push_back(element.label);
        return labels;
    }
};

}  // namespace ui::test
