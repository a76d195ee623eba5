#pragma once

// The device's main screen as a program sees it before any view is on it: its size in points
// and its scale (pixels per point). Hosts set it when they open their window. Pictures loaded
// by name take its scale, and layouts that depend on the kind of device (a narrow phone) read
// its width; views already in a window read the window instead.

#include "platform/ui/Geometry.h"

namespace ui {

struct Screen {
    Size size{390, 844};
    double scale = 3;

    // The process's main screen (390 x 844 points at scale 3 until a host sets it).
    static Screen main();
    // Installs screen as the main one; answers the previous one.
    static Screen setMain(const Screen& screen);

    friend bool operator==(const Screen&, const Screen&) = default;
};

// Installs a main screen for its lifetime and puts the previous one back; for tests and hosts.
class ScopedMainScreen {
public:
    explicit ScopedMainScreen(const Screen& screen) : previous_(Screen::setMain(screen)) {}
    ~ScopedMainScreen() { Screen::setMain(previous_); }
    ScopedMainScreen(const ScopedMainScreen&) = delete;
    ScopedMainScreen& operator=(const ScopedMainScreen&) = delete;

private:
    Screen previous_;
};

}  // namespace ui
