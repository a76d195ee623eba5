/*
 * Builds a sheet of action rows from a list of actions, places it at the bottom of its view and
 * turns a tap, a backdrop tap or Escape into one closing choice. Actions have to be added before
 * loadView, which makes one button per action; layout then walks the same indices to position
 * them. Every way of closing sets one shared flag, so the first choice wins and later ones are
 * ignored. The appearance callbacks only move the panel by a transform and leave the frames to
 * layout.
 */
#include "platform/ui/ActionSheetController.h"

#include <algorithm>

#include "platform/ui/AnimationOptions.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Light text on dark groups, as the app's dark screens around it.
const Color kGroupColor = Color::rgb255(44, 44, 46);
const Color kHighlightColor = Color::rgb255(72, 72, 74);
const Color kSeparatorColor = Color::rgb255(84, 84, 88, 0.6f);
const Color kHeaderColor = Color::rgb255(152, 152, 157);
const Color kActionColor = Color::rgb255(10, 132, 255);
const Color kDestructiveColor = Color::rgb255(255, 69, 58);
constexpr float kDimmingAlpha = 0.4f;
constexpr double kSeparatorHeight = 1;
constexpr double kTitleSpacing = 2;

// An action row: its title centred, a lighter fill while pressed.
class ActionButton : public Button {
protected:
    // The base call comes first so that title and images follow the new state; the fill is then
    // set here, as it is not one of the per-state values Button keeps.
    void stateDidChange() override {
        Button::stateDidChange();
        setBackgroundColor(isHighlighted() ? kHighlightColor : kGroupColor);
    }
};

std::shared_ptr<Label> headerLabel(const std::string& text, bool bold) {
    auto label = std::make_shared<Label>(text);
    label->setFont(Font::system(13, bold ? FontWeight::bold : FontWeight::regular));
    label->setTextColor(kHeaderColor);
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(0);
    label->accessibilityLabel = text;
    return label;
}

std::shared_ptr<View> group() {
    auto view = std::make_shared<View>();
    view->setBackgroundColor(kGroupColor);
    view->setCornerRadius(ActionSheetController::kCornerRadius);
    // Without clipping, the rows' square fills would cover the group's rounded corners.
    view->setClipsToBounds(true);
    return view;
}

}  // namespace

std::shared_ptr<ActionSheetController> ActionSheetController::make(
    std::optional<std::string> title, std::optional<std::string> message) {
    return std::make_shared<ActionSheetController>(core::Passkey<ActionSheetController>{},
                                                   std::move(title), std::move(message));
}

ActionSheetController::ActionSheetController(core::Passkey<ActionSheetController>,
                                             std::optional<std::string> title,
                                             std::optional<std::string> message)
    : title_(std::move(title)), message_(std::move(message)) {
    // The backdrop is the sheet's own, so the screen below stays in view.
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    modalTransitionStyle = ModalTransitionStyle::crossDissolve;
}

void ActionSheetController::addAction(Action action) {
    actions_.push_back(std::move(action));
}

// Worked out on each call, so it follows actions_; a second cancel-style action is treated as an
// ordinary row.
std::optional<std::size_t> ActionSheetController::cancelIndex() const {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].style == Action::Style::cancel) return i;
    }
    return std::nullopt;
}

void ActionSheetController::chooseAction(std::size_t index) {
    if (isClosing_ || index >= actions_.size()) return;
    // Set before dismissing and not reset in this class, so a double tap cannot run a handler
    // twice and a sheet serves for one choice.
    isClosing_ = true;
    // The handler runs once the sheet is gone, so whatever it presents has the screen.
    dismiss(true, [handler = actions_[index].handler] {
        if (handler) handler();
    });
}

// With a cancel action this goes through chooseAction, which checks the closing flag itself;
// without one the sheet closes and no handler runs.
void ActionSheetController::cancel() {
    if (auto index = cancelIndex()) {
        chooseAction(*index);
    } else if (!isClosing_) {
        isClosing_ = true;
        dismiss(true);
    }
}

// Escape consumes the whole batch of presses; a batch without it goes to the base class.
bool ActionSheetController::pressesBegan(const std::vector<Press>& presses) {
    for (const Press& press : presses) {
        if (press.hasKey && press.key.usageCode == hid::kEscape) {
            cancel();
            return true;
        }
    }
    return ViewController::pressesBegan(presses);
}

std::shared_ptr<Button> ActionSheetController::makeButton(std::size_t index) {
    const Action& action = actions_[index];
    auto button = std::make_shared<ActionButton>();
    bool isCancel = action.style == Action::Style::cancel;
    button->setTitle(action.title);
    button->setTitleColor(action.style == Action::Style::destructive ? kDestructiveColor
                                                                     : kActionColor);
    button->titleLabel()->setFont(
        Font::system(20, isCancel ? FontWeight::bold : FontWeight::regular));
    // The override in ActionButton sets the fill only when the state changes, so a new button
    // needs its resting colour here.
    button->setBackgroundColor(kGroupColor);
    button->accessibilityLabel = action.title;
    std::weak_ptr<ActionSheetController> weak = weakAs<ActionSheetController>();
    // The button captures its position in actions_, which stays valid because actions are only
    // ever appended. The weak pointer avoids a cycle, as the controller owns the button that owns
    // this closure.
    button->addAction(ControlEvent::touchUpInside, [weak, index](Control&, const Touch*) {
        if (auto self = weak.lock()) self->chooseAction(index);
    });
    return button;
}

void ActionSheetController::loadView() {
    auto root = std::make_shared<View>();
    dimming_ = std::make_shared<View>();
    dimming_->setBackgroundColor(Color::black().withAlpha(kDimmingAlpha));
    // Weak again: the controller holds these views, and a strong capture in their closures would
    // keep it alive for ever.
    std::weak_ptr<ActionSheetController> weak = weakAs<ActionSheetController>();
    dimming_->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& g) {
            if (g.state() != GestureState::ended) return;
            if (auto self = weak.lock()) self->cancel();
        }));
    root->addSubview(dimming_);

    panel_ = std::make_shared<View>();
    group_ = group();
    panel_->addSubview(group_);
    if (title_) {
        titleLabel_ = headerLabel(*title_, true);
        group_->addSubview(titleLabel_);
    }
    if (message_) {
        messageLabel_ = headerLabel(*message_, false);
        group_->addSubview(messageLabel_);
    }
    auto cancel = cancelIndex();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        buttons_.push_back(makeButton(i));
        // An empty optional equals no index, so without a cancel action each button goes into the
        // main group.
        if (cancel == i) {
            cancelGroup_ = group();
            cancelGroup_->addSubview(buttons_.back());
            panel_->addSubview(cancelGroup_);
        } else {
            // Separators exist only for rows of the main group, so their indices drift from those
            // of the buttons. With actions A, cancel, B, the separators 0 and 1 belong to buttons
            // 0 and 2.
            auto separator = std::make_shared<View>();
            separator->setBackgroundColor(kSeparatorColor);
            group_->addSubview(separator);
            separators_.push_back(separator);
            group_->addSubview(buttons_.back());
        }
    }
    // Added after the dimming view, so the panel lies above it and is not part of the view that
    // cancels on a tap.
    root->addSubview(panel_);
    root->onLayoutSubviews = [weak](View& view) {
        if (auto self = weak.lock()) self->layout(view);
    };
    setView(root);
}

void ActionSheetController::layout(View& root) {
    Rect b = root.bounds();
    EdgeInsets safe = root.safeAreaInsets();
    dimming_->setFrame(b);
    double available = b.width() - safe.left - safe.right - 2 * kMargin;
    // On a view 390 wide without insets, 390 - 16 gives 374; at 1024 the maximum of 400 applies.
    // The outer max keeps the width from going negative in a very narrow view.
    double width = std::max(0.0, std::min(kMaximumWidth, available));
    double textWidth = std::max(0.0, width - 2 * kHeaderPadding);

    // The group: header, then each action under a separator.
    double y = 0;
    // Advances y past the label, and does nothing for a missing one, so the callers need no checks
    // of their own.
    auto placeText = [&](const std::shared_ptr<Label>& label, double gapAbove) {
        if (!label) return;
        y += gapAbove;
        double height = label->sizeThatFits({textWidth, 0}).height;
        label->setFrame({kHeaderPadding, y, textWidth, height});
        y += height;
    };
    if (titleLabel_ || messageLabel_) {
        placeText(titleLabel_, kHeaderPadding);
        // The message sits close under a title but takes the full header padding when it comes
        // first. Two labels 16 high give a header of 16 + 16 + 2 + 16 + 16 = 66.
        placeText(messageLabel_, titleLabel_ ? kTitleSpacing : kHeaderPadding);
        y += kHeaderPadding;
    }
    auto cancel = cancelIndex();
    std::size_t separator = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (cancel == i) continue;
        // A separator needs something above it, so the first row has one only under a header.
        // Three rows without a header take 57 + 1 + 57 + 1 + 57 = 173.
        if (y > 0) {
            separators_[separator]->setFrame({0, y, width, kSeparatorHeight});
            separators_[separator]->setHidden(false);
            y += kSeparatorHeight;
        } else {
            separators_[separator]->setHidden(true);
        }
        ++separator;
        buttons_[i]->setFrame({0, y, width, kRowHeight});
        y += kRowHeight;
    }
    double groupHeight = y;
    double cancelHeight = cancelGroup_ ? kRowHeight : 0;
    double gap = cancelGroup_ && groupHeight > 0 ? kGroupSpacing : 0;
    // Those 173 points with a cancel group make 173 + 8 + 57 = 238; the gap vanishes when either
    // group is missing.
    double panelHeight = groupHeight + gap + cancelHeight;
    // The larger of inset and margin is used, not their sum: in a view 844 high with a bottom
    // inset of 34, the panel ends at 810 and starts at 572.
    double bottom = b.maxY() - std::max(safe.bottom, kMargin);
    double left = safe.left + (b.width() - safe.left - safe.right - width) / 2;
    panel_->setFrame({left, bottom - panelHeight, width, panelHeight});
    group_->setFrame({0, 0, width, groupHeight});
    group_->setHidden(groupHeight <= 0);
    if (cancelGroup_) {
        cancelGroup_->setFrame({0, groupHeight + gap, width, cancelHeight});
        // The cancel button is a subview of its own group, so its frame starts at that group's
        // origin.
        buttons_[*cancel]->setFrame({0, 0, width, kRowHeight});
    }
}

void ActionSheetController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!animated || !panel_) return;
    // The backdrop fades in with the presentation; the actions rise from below the screen.
    double offset = panel_->superview()
                        ? panel_->superview()->bounds().maxY() - panel_->frame().minY()
                        : panel_->frame().maxY();
    // The starting offset must apply at once; only the return to identity is meant to be animated.
    View::performWithoutAnimation(
        [&] { panel_->setTransform(AffineTransform::translation(0, offset)); });
    View::animate(kTransitionDuration, 0, AnimationOptions{AnimationCurve::easeOut},
                  [panel = panel_] { panel->setTransform(AffineTransform::identity()); });
}

// Mirrors the entrance, easing in as the panel leaves. Without animation or a superview the panel
// stays where it is.
void ActionSheetController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (!animated || !panel_ || !panel_->superview()) return;
    double offset = panel_->superview()->bounds().maxY() - panel_->frame().minY();
    View::animate(kTransitionDuration, 0, AnimationOptions{AnimationCurve::easeIn},
                  [&] { panel_->setTransform(AffineTransform::translation(0, offset)); });
}

}  // namespace ui
