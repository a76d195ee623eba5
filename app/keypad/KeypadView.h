#pragma once

// The on-screen keypad: a grid of twenty ButtonViews (five rows of four) below the display,
// each key's picture tinted with its element's colour from the theme, the decimal separator
// key showing the locale's separator. It knows nothing about calculation: releases come out
// through onTap (digits and operators) and onAction (the other keys), and a key going down is
// reported through onKeyDown (the owner plays its sound). Placing the keypad is its owner's job
// (frameIn gives the main screen's rule); the grid inside is its own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/display/Theme.h"
#include "app/engine/Format.h"
#include "app/engine/Operator.h"
#include "app/keypad/ButtonView.h"
#include "app/keypad/KeypadAction.h"
#include "platform/core/Passkey.h"

namespace calc {

class KeypadView : public ui::View {
public:
    using Action = KeypadAction;

    static constexpr int kNumberOfRows = 5;
    static constexpr int kNumberOfColumns = 4;

    // The key at one place of the grid: what it carries, its picture and its colour's element.
    struct Key {
        std::optional<int> digit;
        std::optional<Operator> op;
        std::optional<Action> action;
        std::string_view imageName;
        std::string_view element;
    };
    // The twenty keys row by row, left to right, for a locale whose decimal separator is
    // `decimalSeparator` ("button-period" for ".", "button-comma" for anything else).
    static std::vector<Key> layout(std::string_view decimalSeparator);
    // What a key is called for screen readers and scripts: its digit, else what it does
    // ("plus", "sign", "decimal", ...).
    static std::string accessibilityLabel(const Key& key);

    // Builds the grid; every picture must be in the bundle (a missing one stops the program).
    // The separator key follows format's display locale.
    static std::shared_ptr<KeypadView> make(ThemePtr theme,
                                            const NumberFormat& format = Format::shared());
    KeypadView(core::Passkey<KeypadView>, ThemePtr theme);

    // The keypad's place in its container: centred, its bottom on a padding of 5 % of the
    // container's height, 45 % of that height tall, and 90 % of its width wide unless that is
    // more than 1.25 x the keypad's height.
    static ui::Rect frameIn(const ui::Rect& container);

    // A digit or operator key was released inside.
    std::function<void(std::optional<int> digit, std::optional<Operator> op)> onTap;
    // An action key was released inside.
    std::function<void(Action action)> onAction;
    // A key went down: exactly one of digit, op and action is set.
    std::function<void(std::optional<int> digit, std::optional<Operator> op,
                       std::optional<Action> action)>
        onKeyDown;

    const ThemePtr& theme() const { return theme_; }
    int numberOfRows() const { return kNumberOfRows; }
    const std::shared_ptr<ButtonView>& btnEquals() const { return btnEquals_; }
    // In the order they were added: row by row, left to right.
    const std::vector<std::shared_ptr<ButtonView>>& buttons() const { return buttons_; }

    void layoutSubviews() override;

private:
    void build(std::string_view decimalSeparator);
    void buttonTapped(std::optional<int> digit, std::optional<Operator> op,
                      std::optional<Action> action);
    void buttonDown(std::optional<int> digit, std::optional<Operator> op,
                    std::optional<Action> action);

    ThemePtr theme_;
    std::shared_ptr<ButtonView> btnEquals_;
    std::vector<std::shared_ptr<ButtonView>> buttons_;
};

}  // namespace calc
