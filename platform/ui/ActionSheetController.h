#pragma once

// A list of actions that slides up from the bottom of the screen over a dimmed backdrop: an
// optional title and message above the actions, and the cancel action apart in its own group
// below them. Choosing an action closes the sheet, then runs the action's handler; tapping the
// backdrop or pressing Escape chooses the cancel action. What the actions do is the owner's.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Passkey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

class ActionSheetController : public ViewController {
public:
    struct Action {
        enum class Style { defaultStyle, cancel, destructive };

        std::string title;
        Style style = Style::defaultStyle;
        std::function<void()> handler;
    };

    static constexpr double kRowHeight = 57;
    static constexpr double kMargin = 8;
    static constexpr double kGroupSpacing = 8;
    static constexpr double kCornerRadius = 14;
    static constexpr double kMaximumWidth = 400;
    static constexpr double kHeaderPadding = 16;

    static std::shared_ptr<ActionSheetController> make(std::optional<std::string> title,
                                                       std::optional<std::string> message);
    ActionSheetController(core::Passkey<ActionSheetController>, std::optional<std::string> title,
                          std::optional<std::string> message);

    // Actions show in the order added; a cancel action goes to the group below (only the first
    // one counts).
    void addAction(Action action);
    const std::vector<Action>& actions() const { return actions_; }

    // Closes the sheet, then runs the handler of the action at index. Ignored while closing.
    void chooseAction(std::size_t index);
    // Chooses the cancel action, or only closes when there is none.
    void cancel();

    // The views, for tests and the owner's styling.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
    const std::vector<std::shared_ptr<Button>>& actionButtons() const { return buttons_; }
    const std::shared_ptr<View>& panel() const { return panel_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool pressesBegan(const std::vector<Press>& presses) override;

private:
    void layout(View& root);
    std::optional<std::size_t> cancelIndex() const;
    std::shared_ptr<Button> makeButton(std::size_t index);

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::vector<Action> actions_;
    bool isClosing_ = false;

    std::shared_ptr<View> dimming_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<View> group_;
    std::shared_ptr<View> cancelGroup_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    // One per action, in the order of actions_.
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<View>> separators_;
};

}  // namespace ui
