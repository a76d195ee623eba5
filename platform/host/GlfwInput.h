#pragma once

// Turns the window's raw input (GLFW key, character, mouse button and cursor callbacks) into
// the toolkit's events: the mouse is one finger (touch kPointerTouchId) while its left button
// is down, and each key press carries the characters the character callback reported for it
// (GLFW reports them right after the key), or what the key types on a US keyboard when none
// came. Wheel and trackpad steps become scroll deltas in points at the cursor: GLFW reports
// both in wheel notches (smooth devices in fractions of one), kWheelStep points each, and with
// Shift held a vertical wheel scrolls sideways. The host collects the events of a frame with
// take() and delivers them after ticking the run loop; positions are converted to window
// points by the host.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/Touch.h"

namespace ui {
class Window;
}

namespace host {

// A finger event, a key press or a scroll step.
struct InputEvent {
    enum class Kind { pointer, press, scroll };
    Kind kind = Kind::pointer;
    // Pointer and scroll events.
    ui::TouchPhase phase = ui::TouchPhase::began;
    ui::Point location;
    // Key presses (the timestamp is the host's to set).
    ui::Press press;
    // Scroll events: points, positive y moves the content up (as Window::sendScroll takes).
    ui::Point delta = {};

    static InputEvent pointerEvent(ui::TouchPhase phase, ui::Point location) {
        return {Kind::pointer, phase, location, {}};
    }
    static InputEvent pressEvent(ui::Press press) {
        return {Kind::press, ui::TouchPhase::began, {}, std::move(press)};
    }
    static InputEvent scrollEvent(ui::Point location, ui::Point delta) {
        return {Kind::scroll, ui::TouchPhase::moved, location, {}, delta};
    }
};

// Points one wheel notch scrolls.
constexpr double kWheelStep = 40;

// GLFW's scroll offsets (notches; positive y is the wheel turned away, positive x a push to
// the left) as a scroll delta in points.
ui::Point scrollDeltaForGlfw(double xoffset, double yoffset, bool shift);

class GlfwInput {
public:
    // GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT (repeats are dropped: a held key is one press).
    void key(int glfwKey, int action, int mods);
    // A Unicode code point typed by the last key pressed.
    void character(unsigned codepoint);
    void mouseButton(int button, int action, ui::Point location);
    void cursorMoved(ui::Point location);
    // A wheel or trackpad step at the cursor (steps within a frame add up).
    void scrolled(double xoffset, double yoffset, bool shift);
    // The window lost focus: the finger and the held keys are cancelled.
    void focusLost();

    // The events since the last call, in order (consecutive moves of the finger merged into
    // the last one); a key press still waiting for its characters is finished first.
    std::vector<InputEvent> take();
    // Whether take() would answer something.
    bool hasEvents() const { return !events_.empty() || pending_.has_value(); }

private:
    void finishPendingKey();

    std::optional<ui::KeyPress> pending_;
    bool pendingHasCharacters_ = false;
    std::map<std::uint32_t, ui::KeyPress> held_;
    bool isPointerDown_ = false;
    ui::Point pointer_;
    std::vector<InputEvent> events_;
};

// Hands the events to the window in order: the finger as touch kPointerTouchId, scroll steps,
// and key presses stamped with `now`.
void deliverInputEvents(std::vector<InputEvent> events, ui::Window& window, double now);

}  // namespace host
