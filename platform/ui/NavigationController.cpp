/*
 * Keeps a stack of child controllers and shows the last one's view beneath a navigation bar.
 * Pushing and popping build a new stack for setViewControllers(), which detaches the children that
 * left, adopts the new ones and ends in showTop(), where the views are swapped and the bar gets
 * the top child's item. Before the view is loaded nothing is adopted or shown; loadView() catches
 * up on both. Frames and insets are set later, in the layout pass.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <typeinfo>

#include "platform/ui/Accessibility.h"
#include "platform/ui/View.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : bar_(std::make_shared<NavigationBar>()) {
    if (root) stack_.push_back(std::move(root));
}

void NavigationController::loadView() {
    auto container = std::make_shared<View>();
    container->setClipsToBounds(true);
    container->addSubview(bar_);
    // Must come before showTop(), which reaches the container through view().
    setView(container);
    for (auto& child : stack_) {
        if (child->parent() != this) {
            addChild(child);
            child->didMoveToParent(this);
        }
    }
    showTop();
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool /*animated*/) {
    for (auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            // shown_ is a plain pointer and the stack may hold the last reference to this child,
            // so its view is taken out and the pointer cleared before the stack is replaced.
            if (old.get() == shown_) {
                if (auto* v = old->viewIfLoaded()) v->removeFromSuperview();
                shown_ = nullptr;
            }
            old->willMoveToParent(nullptr);
            old->navigationItem().onChanged = nullptr;
            old->removeFromParent();
        }
    }
    stack_ = std::move(controllers);
    if (!isViewLoaded()) return;
    for (auto& child : stack_) {
        if (child->parent() != this) {
            addChild(child);
            child->didMoveToParent(this);
        }
    }
    showTop();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    if (!controller) return;
    auto next = stack_;
    next.push_back(std::move(controller));
    setViewControllers(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root child stays: with one controller or none, nothing is popped and the answer is null.
    if (stack_.size() < 2) return nullptr;
    auto top = stack_.back();
    auto next = stack_;
    next.pop_back();
    setViewControllers(std::move(next), animated);
    return top;
}

void NavigationController::setNavigationBarHidden(bool hidden) {
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (auto* v = viewIfLoaded()) v->setNeedsLayout();
}

void NavigationController::showTop() {
    ViewController* top = topViewController();
    if (top != shown_) {
        if (shown_) {
            if (auto* v = shown_->viewIfLoaded()) v->removeFromSuperview();
            shown_->navigationItem().onChanged = nullptr;
        }
        shown_ = top;
        // Goes below the bar because the child's view fills the container and would otherwise
        // cover it.
        if (top) view()->insertSubviewBelow(top->view(), bar_.get());
    }
    if (top) {
        // Held weakly, because the child that owns this closure can outlive the navigation
        // controller.
        std::weak_ptr<NavigationController> weak = weakAs<NavigationController>();
        top->navigationItem().onChanged = [weak] {
            if (auto self = weak.lock()) {
                self->bar_->reloadItem();
                if (auto* v = self->viewIfLoaded()) v->setNeedsLayout();
            }
        };
        bar_->setItem(&top->navigationItem());
    } else {
        bar_->setItem(nullptr);
    }
    view()->setNeedsLayout();
    setNeedsStatusBarAppearanceUpdate();
}

void NavigationController::viewDidLayoutSubviews() {
    View* container = viewIfLoaded();
    if (!container) return;
    Rect b = container->bounds();
    double top = container->safeAreaInsets().top;
    // With a top inset of 20 the bar is 20 + 44 = 64 points tall. The child gets only the 44 as an
    // additional inset, or 0 while the bar is hidden.
    bar_->setFrame({b.minX(), b.minY(), b.width(), top + NavigationBar::kContentHeight});
    if (shown_) {
        auto childView = shown_->view();
        childView->setFrame(b);
        childView->setAdditionalSafeAreaInsets(
            {barHidden_ ? 0 : NavigationBar::kContentHeight, 0, 0, 0});
    }
}

std::string NavigationController::screenName() const {
    // The exact type is compared, so a subclass does not take its top child's name.
    if (typeid(*this) == typeid(NavigationController) && topViewController())
        return topViewController()->screenName();
    return ViewController::screenName();
}

}  // namespace ui
