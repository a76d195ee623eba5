#include "platform/ui/EditMenuInteraction.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/Button.h"
#include "platform/ui/StackView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kItemPadding = 16;
constexpr double kScreenMargin = 8;
constexpr double kCornerRadius = 10;
constexpr double kTitleSize = 16;

}  // namespace

EditMenuInteraction::~EditMenuInteraction() {
    if (menu_) {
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

    const bool isLight = appearance == EditMenuAppearance::light;
    const Color barColor = isLight ? Color::gray(0.97f) : Color::gray(0.13f);
    const Color titleColor = isLight ? Color::gray(0.08f) : Color::white();
    auto stack = std::make_shared<StackView>();
    stack->setAxis(Axis::horizontal);
    stack->setAlignment(StackAlignment::fill);
    std::weak_ptr<EditMenuInteraction> weak = weak_from_this();
    for (EditAction action : actions_) {
        auto button = std::make_shared<Button>();
        const std::string title = titleForAction ? titleForAction(action) : defaultTitle(action);
        button->setTitle(title);
        button->accessibilityLabel = title;
        button->titleLabel()->setFont(Font::system(kTitleSize));
        button->setTitleColor(titleColor);
        button->setTitleColor(Color::gray(0.5f), control_state::kHighlighted);
        button->contentEdgeInsets = {0, kItemPadding, 0, kItemPadding};
        button->addAction(ControlEvent::touchUpInside, [weak, action](Control&, const Touch*) {
            if (auto self = weak.lock()) self->performMenuAction(action);
        });
        stack->addArrangedSubview(button);
    }
    auto bar = std::make_shared<View>();
    bar->setBackgroundColor(barColor);
    bar->setCornerRadius(kCornerRadius);
    bar->setClipsToBounds(true);
    bar->addSubview(stack);

    // The callout: the bar and its arrow, a square turned on its corner half hidden behind it.
    Size size{stack->intrinsicContentSize().width, kMenuHeight + kArrowLength};
    Point anchor = view->convert(point, nullptr);
    Rect screen = window->bounds().insetBy(window->safeAreaInsets());
    double x = std::clamp(
        anchor.x - size.width / 2, screen.minX() + kScreenMargin,
        std::max(screen.minX() + kScreenMargin, screen.maxX() - kScreenMargin - size.width));
    double above = anchor.y - kArrowGap - size.height;
    double below = anchor.y + kArrowGap;
    bool fitsAbove = above >= screen.minY();
    bool fitsBelow = below + size.height <= screen.maxY();
    bool isAbove = arrow == EditMenuArrowDirection::down ? fitsAbove || !fitsBelow
                                                         : !(fitsBelow || !fitsAbove);
    auto menu = std::make_shared<View>();
    menu->setFrame({x, isAbove ? above : below, size.width, size.height});
    const double barTop = isAbove ? 0 : kArrowLength;
    bar->setFrame({0, barTop, size.width, kMenuHeight});
    stack->setFrame(bar->bounds());
    auto pointer = std::make_shared<View>();
    pointer->setBackgroundColor(barColor);
    const double side = kArrowLength * std::numbers::sqrt2;
    pointer->setBounds({0, 0, side, side});
    const double inset = kCornerRadius + kArrowLength;
    pointer->setCenter({std::clamp(anchor.x - x, inset, std::max(inset, size.width - inset)),
                        isAbove ? kMenuHeight : kArrowLength});
    pointer->setTransform(AffineTransform::rotation(std::numbers::pi / 4));
    menu->addSubview(pointer);
    menu->addSubview(bar);
    menu->layoutIfNeeded();
    menu_ = menu;
    window->setTransientOverlay(menu, [weak, menu] {
        auto self = weak.lock();
        if (self && self->menu_ == menu) self->menu_.reset();
    });
    return true;
}

void EditMenuInteraction::dismissMenu() {
    if (!menu_) return;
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
    Responder* target = targetFor(action);
    dismissMenu();
    if (!target) return false;
    target->performAction(action);
    if (onActionPerformed) onActionPerformed(action);
    return true;
}

}  // namespace ui
