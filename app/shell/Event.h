#pragma once

// The input side of an application state: one handler per input the controller delivers, each
// taking the input's arguments and the System, and answering an optional transition. A handler
// a state does not override does nothing and answers no transition. States change state through
// System::applyTransition and answer no transition themselves.

#include <optional>

#include "app/shell/StateTransition.h"

namespace ui {
class TapGestureRecognizer;
class PanGestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui

namespace calc {

class System;

class Event {
public:
    virtual ~Event() = default;

    // A tap anywhere on the main view.
    virtual std::optional<StateTransition> tapped(const ui::TapGestureRecognizer& /*gesture*/,
                                                  System& /*system*/) {
        return std::nullopt;
    }
    // A pan starts outside the keypad.
    virtual std::optional<StateTransition> panBegan(const ui::PanGestureRecognizer& /*gesture*/,
                                                    System& /*system*/) {
        return std::nullopt;
    }
    // The pan moves.
    virtual std::optional<StateTransition> panChanged(const ui::PanGestureRecognizer& /*gesture*/,
                                                      System& /*system*/) {
        return std::nullopt;
    }
    // The pan ends, is cancelled or fails.
    virtual std::optional<StateTransition> panEnded(const ui::PanGestureRecognizer& /*gesture*/,
                                                    System& /*system*/) {
        return std::nullopt;
    }
    // A long press begins outside the keypad.
    virtual std::optional<StateTransition> longPressed(
        const ui::LongPressGestureRecognizer& /*gesture*/, System& /*system*/) {
        return std::nullopt;
    }
    // A theme has been loaded and installed in the primary view.
    virtual std::optional<StateTransition> themeLoaded(System& /*system*/) { return std::nullopt; }
    // The app returns to the foreground (not at launch).
    virtual std::optional<StateTransition> willEnterForeground(System& /*system*/) {
        return std::nullopt;
    }
    // The calculator accepted the equals key.
    virtual std::optional<StateTransition> equalsPressed(System& /*system*/) {
        return std::nullopt;
    }
    // The user tapped an item of the readout tape to edit it.
    virtual std::optional<StateTransition> numberEdited(System& /*system*/) { return std::nullopt; }
    // After every keypad or hardware key has been handled, accepted or not.
    virtual std::optional<StateTransition> keyPressed(System& /*system*/) { return std::nullopt; }
};

}  // namespace calc
