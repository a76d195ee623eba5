/*
 * Turns GLFW's key, character, mouse and scroll input into a queue of InputEvents, which take()
 * hands over and deliverInputEvents() sends to the window in order. A key press first waits in
 * pending_, because its text arrives in separate character() calls; the next known key, left
 * button change, drag, scroll, focus loss or take() completes it. Completed presses stay in held_
 * by usage code, so that the matching release or cancellation carries the same key data.
 */
#include "platform/host/GlfwInput.h"

#include <cmath>
#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "platform/host/GlfwKeys.h"
#include "platform/host/Host.h"
#include "platform/host/UsKeyboard.h"
#include "platform/ui/Window.h"

namespace host {
namespace {

// Encodes one code point in one to four bytes, with six bits in each continuation byte: 0xE9
// becomes 0xC3 0xA9. Values above 0x10FFFF give an empty string.
std::string utf8(unsigned codepoint) {
    std::string text;
    if (codepoint < 0x80) {
        text += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        text += static_cast<char>(0xc0 | (codepoint >> 6));
        text += static_cast<char>(0x80 | (codepoint & 0x3f));
    } else if (codepoint < 0x10000) {
        text += static_cast<char>(0xe0 | (codepoint >> 12));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (codepoint & 0x3f));
    } else if (codepoint < 0x110000) {
        text += static_cast<char>(0xf0 | (codepoint >> 18));
        text += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (codepoint & 0x3f));
    }
    return text;
}

InputEvent pressOf(ui::PressPhase phase, const ui::KeyPress& key) {
    ui::Press press;
    press.phase = phase;
    press.key = key;
    return InputEvent::pressEvent(std::move(press));
}

}  // namespace

void GlfwInput::key(int glfwKey, int action, int mods) {
    if (action == GLFW_REPEAT) return;
    std::uint32_t usage = usageForGlfwKey(glfwKey);
    if (usage == 0) return;
    // This must come before the release lookup: a key tapped within one frame is still pending,
    // and only now enters held_ and queues its start ahead of its end.
    finishPendingKey();
    if (action == GLFW_RELEASE) {
        auto held = held_.find(usage);
        // A release that follows focusLost() finds no entry, as the key was already cancelled, and
        // is ignored.
        if (held == held_.end()) return;
        events_.push_back(pressOf(ui::PressPhase::ended, held->second));
        held_.erase(held);
        return;
    }
    ui::KeyPress press;
    press.usageCode = usage;
    press.modifierFlags = modifierFlagsForGlfwMods(mods);
    if (isKeypadUsage(usage)) press.modifierFlags |= ui::modifier::kNumericPad;
    // Caps Lock shifts letters only.
    bool isLetter = glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z;
    // The inequality works as an exclusive or: Shift with Caps Lock on a letter gives the
    // unshifted character, while on a digit key Caps Lock has no say and Shift alone decides.
    bool shifted = press.hasModifier(ui::modifier::kShift) !=
                   (isLetter && press.hasModifier(ui::modifier::kAlphaShift));
    press.characters = charactersForUsage(usage, shifted);
    press.charactersIgnoringModifiers = charactersForUsage(usage, false);
    // The table's characters stand in until character() delivers the real ones; keys that produce
    // no text keep them.
    pending_ = press;
    pendingHasCharacters_ = false;
}

void GlfwInput::character(unsigned codepoint) {
    if (!pending_) return;
    // The first delivered character replaces the table's guess; later ones are appended, so a key
    // that yields two characters keeps both.
    if (!pendingHasCharacters_) pending_->characters.clear();
    pending_->characters += utf8(codepoint);
    pendingHasCharacters_ = true;
}

void GlfwInput::mouseButton(int button, int action, ui::Point location) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    // Its characters came right after the key, so a key press before is complete.
    finishPendingKey();
    pointer_ = location;
    // The flag pairs the events: a second press while down, or a release after focusLost()
    // cancelled the touch, queues nothing.
    if (action == GLFW_PRESS && !isPointerDown_) {
        isPointerDown_ = true;
        events_.push_back(InputEvent::pointerEvent(ui::TouchPhase::began, location));
    } else if (action == GLFW_RELEASE && isPointerDown_) {
        isPointerDown_ = false;
        events_.push_back(InputEvent::pointerEvent(ui::TouchPhase::ended, location));
    }
}

void GlfwInput::cursorMoved(ui::Point location) {
    pointer_ = location;
    if (!isPointerDown_) return;
    finishPendingKey();
    // Moves in a row collapse into one with the newest location. Only the last event is looked at,
    // so a move never slips ahead of a key or button event queued in between.
    if (!events_.empty()) {
        InputEvent& last = events_.back();
        if (last.kind == InputEvent::Kind::pointer && last.phase == ui::TouchPhase::moved) {
            last.location = location;
            return;
        }
    }
    events_.push_back(InputEvent::pointerEvent(ui::TouchPhase::moved, location));
}

ui::Point scrollDeltaForGlfw(double xoffset, double yoffset, bool shift) {
    // Turning the wheel away from you moves the content down, towards smaller offsets.
    ui::Point delta{-xoffset * kWheelStep, -yoffset * kWheelStep};
    // A plain wheel turn with Shift scrolls sideways: a yoffset of 1 gives (0, -kWheelStep),
    // swapped to (-kWheelStep, 0). Input that already has a horizontal part is left alone.
    if (shift && delta.x == 0) std::swap(delta.x, delta.y);
    return delta;
}

void GlfwInput::scrolled(double xoffset, double yoffset, bool shift) {
    ui::Point delta = scrollDeltaForGlfw(xoffset, yoffset, shift);
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
    finishPendingKey();
    if (!events_.empty()) {
        InputEvent& last = events_.back();
        // Scrolls at an unmoved pointer add up, so no distance is lost; a moved pointer starts a
        // new event.
        if (last.kind == InputEvent::Kind::scroll && last.location == pointer_) {
            last.delta = last.delta + delta;
            return;
        }
    }
    events_.push_back(InputEvent::scrollEvent(pointer_, delta));
}

void GlfwInput::focusLost() {
    finishPendingKey();
    if (isPointerDown_) {
        isPointerDown_ = false;
        events_.push_back(InputEvent::pointerEvent(ui::TouchPhase::cancelled, pointer_));
    }
    for (const auto& [usage, key] : held_)
        events_.push_back(pressOf(ui::PressPhase::cancelled, key));
    held_.clear();
}

std::vector<InputEvent> GlfwInput::take() {
    // Without this a press would wait for later input before reaching the window.
    finishPendingKey();
    return std::exchange(events_, {});
}

void GlfwInput::finishPendingKey() {
    if (!pending_) return;
    events_.push_back(pressOf(ui::PressPhase::began, *pending_));
    held_[pending_->usageCode] = *pending_;
    pending_.reset();
}

void deliverInputEvents(std::vector<InputEvent> events, ui::Window& window, double now) {
    for (InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::pointer) {
            window.sendTouch(kPointerTouchId, event.phase, event.location);
        } else if (event.kind == InputEvent::Kind::scroll) {
            window.sendScroll(event.location, event.delta);
        } else {
            // Presses are stamped with the delivery time, so those handed over together share one
            // timestamp.
            event.press.timestamp = now;
            window.sendPresses({event.press});
        }
    }
}

}  // namespace host
