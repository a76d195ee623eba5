/*
 * Builds a bar of buttons for the edit commands that the view's responder chain can perform and
 * shows it as the window's transient overlay. Presenting closes any earlier menu, collects the
 * commands, then sizes and places the bar; a tap looks up the target again, closes the menu and
 * performs the command. menu_ marks the menu as visible and is cleared whether this object or the
 * window closes it. Callbacks hold weak references, so the object must be owned by a shared_ptr
 * for them to reach it.
 */
#include "platform/ui/EditMenuInteraction.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/StackView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kItemPadding = 14;
constexpr double kScreenMargin = 8;
constexpr double kCornerRadius = 8;
constexpr double kTitleSize = 15;

}  // namespace

EditMenuInteraction::~EditMenuInteraction() {
    if (menu_) {
        // The overlay is dismissed only if it is still this menu; another overlay that has
        // replaced it is left alone.
        if (Window* w = menu_->window(); w && w->transientOverlay() == menu_.get()) {
            // The window must not call back into this object any more.
            auto menu = menu_;
            menu_.reset();
            w->dismissTransientOverlay();
        }
    }
}

std::string EditMenuInteraction::defaultTitle(EditAction action) {
    switch (action) {
        case EditAction::copy: return "Copy";
        case EditAction::cut: return "Cut";
        case EditAction::paste: return "Paste";
        case EditAction::selectAll: return "Select All";
    }
    return "";
}

Responder* EditMenuInteraction::targetFor(EditAction action) const {
    auto view = view_.lock();
    // Starts at the view and goes up, so the nearest responder able to perform the action wins. An
    // expired view gives an empty loop and null.
    for (Responder* r = view.get(); r; r = r->nextResponder()) {
        if (r->canPerformAction(action)) return r;
    }
    return nullptr;
}

bool EditMenuInteraction::presentEditMenu(Point point, EditMenuArrowDirection arrow) {
    dismissMenu();
    auto view = view_.lock();
    Window* window = view ? view->window() : nullptr;
    if (!window) return false;
    actions_.clear();
    for (EditAction a :
         {EditAction::cut, EditAction::copy, EditAction::paste, EditAction::selectAll}) {
        if (targetFor(a)) actions_.push_back(a);
    }
    if (actions_.empty()) return false;

    auto stack = std::make_shared<StackView>();
    stack->setAxis(Axis::horizontal);
    stack->setAlignment(StackAlignment::fill);
    // The buttons belong to the menu this object holds, so a strong reference in their closures
    // could keep the object alive through its own menu.
    std::weak_ptr<EditMenuInteraction> weak = weak_from_this();
    for (EditAction action : actions_) {
        auto button = std::make_shared<Button>();
        std::string title = titleForAction ? titleForAction(action) : defaultTitle(action);
        // Screen readers and scripted runs find the item by its title.
        button->accessibilityLabel = title;
        button->setTitle(std::move(title));
        button->titleLabel()->setFont(Font::system(kTitleSize));
        button->setTitleColor(Color::white());
        button->setTitleColor(Color::gray(0.6f), control_state::kHighlighted);
        button->contentEdgeInsets = {0, kItemPadding, 0, kItemPadding};
        button->addAction(ControlEvent::touchUpInside, [weak, action](Control&, const Touch*) {
            if (auto self = weak.lock()) self->performMenuAction(action);
        });
        stack->addArrangedSubview(button);
    }
    auto menu = std::make_shared<View>();
    menu->setBackgroundColor(Color::gray(0.17f, 0.96f));
    menu->setCornerRadius(kCornerRadius);
    menu->setClipsToBounds(true);
    menu->addSubview(stack);

    Size size{stack->intrinsicContentSize().width, kMenuHeight};
    Point anchor = view->convert(point, nullptr);
    Rect screen = window->bounds().insetBy(window->safeAreaInsets());
    // Centres the bar on the anchor within the margins. On a screen from 0 to 320 with a bar 200
    // wide, x runs from 8 to 112, so an anchor at 300 gives 200, clamped to 112. The inner max
    // keeps the upper limit from falling below the lower one for an overlong bar, which std::clamp
    // requires.
    double x = std::clamp(
        anchor.x - size.width / 2, screen.minX() + kScreenMargin,
        std::max(screen.minX() + kScreenMargin, screen.maxX() - kScreenMargin - size.width));
    double above = anchor.y - kArrowGap - size.height;
    double below = anchor.y + kArrowGap;
    bool fitsAbove = above >= screen.minY();
    bool fitsBelow = below + size.height <= screen.maxY();
    // The preferred side gives way only if it doesn't fit and the other does. With the screen top
    // at 0 and an anchor at 30, above is 30 - 4 - 40 = -14, so the bar goes below at 34 if there
    // is room.
    double y = arrow == EditMenuArrowDirection::down ? (fitsAbove || !fitsBelow ? above : below)
                                                     : (fitsBelow || !fitsAbove ? below : above);
    menu->setFrame({x, y, size.width, size.height});
    stack->setFrame(menu->bounds());
    menu->layoutIfNeeded();
    menu_ = menu;
    window->setTransientOverlay(menu, [weak, menu] {
        auto self = weak.lock();
        // The comparison stops a late callback for an old menu from clearing a newer one.
        if (self && self->menu_ == menu) self->menu_.reset();
    });
    return true;
}

void EditMenuInteraction::dismissMenu() {
    if (!menu_) return;
    // menu_ is emptied before the window is told, so the dismissal callback finds nothing to
    // clear, while the local pointer keeps the view alive until the end.
    auto menu = std::move(menu_);
    menu_.reset();
    Window* window = menu->window();
    if (window && window->transientOverlay() == menu.get()) {
        window->dismissTransientOverlay();
    } else {
        menu->removeFromSuperview();
    }
}

bool EditMenuInteraction::performMenuAction(EditAction action) {
    // The menu closes even when no responder can perform the action; onActionPerformed then isn't
    // called.
    Responder* target = targetFor(action);
    dismissMenu();
    if (!target) return false;
    target->performAction(action);
    if (onActionPerformed) onActionPerformed(action);
    return true;
}

}  // namespace ui
