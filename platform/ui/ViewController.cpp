/*
 * Runs the life of a screen: it loads the view when first asked, tells a controller and its
 * children when they appear and disappear, and shows one controller over another. Every
 * presentation hangs on the outermost parent, which owns the presented controller, while that one
 * points back weakly. Presenting builds a container in the window, starts the appearance
 * transitions and animates; a finishing step then ends those transitions, and dismissing mirrors
 * this. Each begin of an appearance transition therefore needs its matching end. A full-height
 * sheet on a narrow window also hides the view below it, which is shown again before the sheet
 * moves away.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

// Sheets on screens at least this wide are centred boxes instead of bottom sheets.
constexpr double kRegularWidth = 600;
// A medium sheet's share of the window's height.
constexpr double kMediumDetentFraction = 0.5;
constexpr Size kGrabberSize{36, 5};
constexpr double kGrabberTop = 5;
constexpr double kSheetTopGap = 10;
constexpr double kSheetCornerRadius = 10;
// On a wide window a sheet is a card the size of a phone screen, clear of the window's edges.
constexpr Size kRegularSheetSize{390, 844};
constexpr double kRegularSheetMargin = 20;
constexpr float kDimmingAlpha = 0.4f;

bool isSheet(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::automatic ||
           style == ModalPresentationStyle::formSheet || style == ModalPresentationStyle::pageSheet;
}

bool isCompact(const Rect& bounds) {
    return bounds.width() < kRegularWidth;
}

// On a 390 by 844 window with a top inset of 47, a large sheet starts at 47 + 10 = 57 and is 787
// high; a medium one starts at round(844 * 0.5) = 422. Styles other than sheets fill the bounds.
Rect presentedFrame(ModalPresentationStyle style, SheetDetent detent, const Rect& bounds,
                    const EdgeInsets& safe) {
    if (!isSheet(style)) return bounds;
    if (bounds.width() >= kRegularWidth) {
        // On a 1024 by 768 window without insets the card is 390 wide and min(844, 768 - 40) = 728
        // high, centred in the whole bounds.
        Size size{std::min(kRegularSheetSize.width, bounds.width()),
                  std::min(kRegularSheetSize.height,
                           bounds.height() - safe.top - safe.bottom - 2 * kRegularSheetMargin)};
        return Rect::centeredAt(bounds.center(), size);
    }
    double top = safe.top + kSheetTopGap;
    if (detent == SheetDetent::medium) {
        top = std::max(top, std::round(bounds.height() * (1 - kMediumDetentFraction)));
    }
    return {bounds.minX(), bounds.minY() + top, bounds.width(), bounds.height() - top};
}

// Marks the whole subtree, because a view deep inside may have used the safe area even if its
// parents' frames stay the same.
void markForLayout(View& view) {
    view.setNeedsLayout();
    for (const auto& subview : view.subviews())
        markForLayout(*subview);
}

std::shared_ptr<View> makeGrabber() {
    auto grabber = std::make_shared<View>(Rect{{0, 0}, kGrabberSize});
    grabber->setBackgroundColor(Color{0.5f, 0.5f, 0.5f, 0.5f});
    grabber->setCornerRadius(kGrabberSize.height / 2);
    // The grabber is only a mark; it should not take touches from the sheet it lies on.
    grabber->setUserInteractionEnabled(false);
    return grabber;
}

}  // namespace

ViewController::ViewController() = default;

// The view and the children are shared and may outlive this controller, so their plain pointers
// back to it have to be cleared.
ViewController::~ViewController() {
    // The view may have been given to another controller meanwhile, whose pointer must stay.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    for (auto& child : children_)
        child->parent_ = nullptr;
    // The presented controller's container sits in the window, not in this controller's view, so
    // it has to be taken out separately.
    if (presented_) {
        if (auto container = presented_->presentationContainer_) container->removeFromSuperview();
        presented_->presenting_.reset();
    }
}

// --- View
// ------------------------------------------------------------------------------------------

std::shared_ptr<View> ViewController::view() {
    // An override of loadView should hand over its view through setView. Calling view() there
    // while none is set would come back into loadView without end. In viewDidLoad the view is set,
    // so view() can be used.
    if (!view_) {
        loadView();
        if (!view_) setView(std::make_shared<View>());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void ViewController::loadView() {
    setView(std::make_shared<View>());
}

Window* ViewController::window() const {
    if (view_) {
        if (Window* w = view_->window()) return w;
    }
    // A child whose view is not loaded or not in a window counts as being where its parent is.
    return parent_ ? parent_->window() : nullptr;
}

// A plain controller that only wraps a special view is named after that view's class, since its
// own class name would tell nothing.
std::string ViewController::screenName() const {
    if (typeid(*this) == typeid(ViewController) && view_) {
        const View& shown = *view_;
        if (typeid(shown) != typeid(View)) return className(typeid(shown));
    }
    return className(typeid(*this));
}

// A call in the direction already taken does nothing, but a transition can be turned round midway,
// from appearing to disappearing or back. The animated flag is kept for the matching end call.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing) return;
        appearance_ = Appearance::appearing;
        appearanceAnimated_ = animated;
        // Makes sure the view is loaded before viewWillAppear runs.
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing) {
            return;
        }
        appearance_ = Appearance::disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // A copy, because the callbacks may add or remove children during the loop.
    auto children = children_;
    for (auto& child : children) {
        View* childView = child->viewIfLoaded();
        // Only children whose view lies inside this one follow it. A child with no view yet is
        // skipped, not made to load one.
        if (childView && view_ && childView->isDescendantOf(view_.get())) {
            child->beginAppearanceTransition(appearing, animated);
        }
    }
}

// Completes whichever direction is under way. It can be passed to all children without checks,
// since one that is not in a transition returns early.
void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::appearing) {
        appearance_ = Appearance::appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::disappearing) {
        appearance_ = Appearance::disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    auto children = children_;
    for (auto& child : children)
        child->endAppearanceTransition();
}

void ViewController::viewMovedToWindow(Window* window) {
    // Root and presented controllers are driven by the window and the presentation code;
    // children follow their views in and out of a visible parent.
    if (!parent_) return;
    // Begin and end follow each other at once here, as a view put into a visible parent has no
    // animation of its own to wait for.
    if (window && parent_->appearance_ == Appearance::appeared &&
        appearance_ == Appearance::disappeared) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    } else if (!window && appearance_ == Appearance::appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// --- Children
// ---------------------------------------------------------------------------------------

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this) return;
    if (child->parent_ == this) return;
    // Leaves the old parent first so that a child is never in two lists. The shared pointer taken
    // by value keeps it alive in between.
    child->removeFromParent();
    child->willMoveToParent(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    ViewController* parent = parent_;
    if (!parent) return;
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [&](const auto& c) { return c.get() == this; });
    if (it == parent->children_.end()) return;
    // The parent's list may hold the last reference; without this copy erasing the entry could
    // destroy the controller while its own method is running.
    auto keep = *it;
    parent->children_.erase(it);
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

NavigationController* ViewController::navigationController() const {
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    }
    return nullptr;
}

// Events go up through the view's superview first, then from a presented controller to its
// presenter, and otherwise to the parent.
Responder* ViewController::nextResponder() const {
    if (view_ && view_->superview()) return view_->superview();
    if (auto presenting = presenting_.lock()) return presenting.get();
    return parent_;
}

// --- Status bar
// ---------------------------------------------------------------------------------------

bool ViewController::capturesStatusBarAppearance() const {
    return modalPresentationStyle == ModalPresentationStyle::fullScreen ||
           modalPresentationStyle == ModalPresentationStyle::overFullScreen;
}

// Only fullScreen sends the presenter through disappearing and appearing again. With
// overFullScreen and sheets it stays appeared underneath.
bool ViewController::coversPresenter() const {
    return modalPresentationStyle == ModalPresentationStyle::fullScreen;
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    if (Window* w = window()) w->updateStatusBarAppearance();
}

// --- Presentation
// -------------------------------------------------------------------------------------

ViewController* ViewController::outermost() {
    ViewController* root = this;
    while (root->parent_)
        root = root->parent_;
    return root;
}

// A nested child presents through its outermost parent, so presented_ and presenting_ are set
// between outermost controllers only.
bool ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    return outermost()->presentFromHere(std::move(controller), animated, std::move(completion));
}

bool ViewController::presentFromHere(std::shared_ptr<ViewController> controller, bool animated,
                                     std::function<void()> completion) {
    if (!controller) return false;
    if (presented_) {
        core::defaultLog().error(
            "ViewController: cannot present while already presenting another controller");
        return false;
    }
    // A child of another controller, or one that is already presented, would end up in two places
    // at once.
    if (controller->parent_ || !controller->presenting_.expired() || controller.get() == this) {
        core::defaultLog().error("ViewController: controller is already shown elsewhere");
        return false;
    }
    Window* window = this->window();
    if (!window) {
        core::defaultLog().error("ViewController: cannot present from a controller off screen");
        return false;
    }

    // All refusals are above this line, so a failed call leaves both controllers as they were.
    presented_ = controller;
    controller->presenting_ = weakAs<ViewController>();
    controller->isBeingPresented_ = true;

    // Container (fills the window) > dimming view + wrapper (the sheet) > presented view.
    auto container = std::make_shared<View>(window->bounds());
    container->tag = kPresentationContainerTag;
    auto wrapper = std::make_shared<View>();
    auto presentedView = controller->view();
    ModalPresentationStyle style = controller->modalPresentationStyle;
    if (isSheet(style)) {
        auto dimming = std::make_shared<View>();
        dimming->setBackgroundColor(Color::black());
        dimming->setAlpha(animated ? 0 : kDimmingAlpha);
        container->addSubview(dimming);
        controller->dimmingView_ = dimming;
        wrapper->setCornerRadius(kSheetCornerRadius);
        wrapper->setClipsToBounds(true);
    }
    wrapper->addSubview(presentedView);
    if (isSheet(style) && controller->prefersGrabberVisible) {
        controller->grabber_ = makeGrabber();
        wrapper->addSubview(controller->grabber_);
    }
    container->addSubview(wrapper);
    // The controller will own the container, so a strong reference inside the container's layout
    // block would keep both alive forever.
    std::weak_ptr<ViewController> weakPresented = controller;
    container->onLayoutSubviews = [weakPresented, style](View& c) {
        auto presented = weakPresented.lock();
        if (!presented) return;
        if (presented->dimmingView_) presented->dimmingView_->setFrame(c.bounds());
        // The detent and safe area are read anew at every layout, so the sheet follows changes to
        // them, while the style stays the one it was presented with.
        if (auto& w = presented->presentationWrapper_) {
            w->setFrame(
                presentedFrame(style, presented->sheetDetent, c.bounds(), c.safeAreaInsets()));
            if (auto* v = presented->viewIfLoaded()) v->setFrame(w->bounds());
            if (auto& g = presented->grabber_) {
                g->setFrame(Rect{{(w->bounds().width() - kGrabberSize.width) / 2, kGrabberTop},
                                 kGrabberSize});
            }
        }
    };
    controller->presentationContainer_ = container;
    controller->presentationWrapper_ = wrapper;
    // Gives the views their sizes before viewWillAppear is sent.
    container->layoutIfNeeded();
    if (isSheet(style)) controller->installSheetDrag();

    bool covers = controller->coversPresenter();
    // These begin calls come before the container enters the window. Children inside then find a
    // parent that is appearing, not appeared, and are left to its transition by viewMovedToWindow.
    if (covers) beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addSubview(container);
    // Safe areas are known only inside the window: what was laid out without them goes again.
    markForLayout(*container);
    container->layoutIfNeeded();
    window->updateStatusBarAppearance();

    auto weakSelf = weakAs<ViewController>();
    // The finished flag is ignored on purpose: an animation that was cut short must still end the
    // appearance transitions. The weak pointer lets the presenter go away during the animation.
    auto finish = [weakSelf, weakPresented, completion, covers](bool) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->finishPresentation(completion, covers);
    };
    if (!animated) {
        // The state is settled at once, but the caller's completion goes through the run loop so
        // that it does not run before present() returns.
        finishPresentation(nullptr, covers);
        if (completion) core::RunLoop::main().async(completion);
        return true;
    }
    if (controller->modalTransitionStyle == ModalTransitionStyle::crossDissolve) {
        // The starting state must not animate, even when present() is called inside somebody's
        // animation block.
        View::performWithoutAnimation([&] { container->setAlpha(0); });
        View::animate(
            kTransitionDuration, 0, AnimationOptions{AnimationCurve::easeInOut},
            [&] { container->setAlpha(1); }, finish);
    } else {
        // The distance that puts the sheet just below the bottom edge: with a height of 844 and a
        // top at 57 it is 787.
        double offset = container->bounds().height() - wrapper->frame().minY();
        View::performWithoutAnimation(
            [&] { wrapper->setTransform(AffineTransform::translation(0, offset)); });
        auto dimming = controller->dimmingView_;
        View::animate(
            kTransitionDuration, 0, AnimationOptions{AnimationCurve::easeOut},
            [&] {
                wrapper->setTransform(AffineTransform::identity());
                if (dimming) dimming->setAlpha(kDimmingAlpha);
            },
            finish);
    }
    return true;
}

void ViewController::finishPresentation(std::function<void()> completion, bool covers) {
    if (!presented_) return;
    auto presented = presented_;
    presented->isBeingPresented_ = false;
    presented->endAppearanceTransition();
    if (covers) endAppearanceTransition();
    Window* w = window();
    // A phone-sized sheet leaves only a thin dimmed strip of what is below it: that strip is
    // not worth drawing the screen below (a 3D stage, say) every frame, so it goes black until
    // the sheet starts to leave.
    if (w && isSheet(presented->modalPresentationStyle) &&
        presented->sheetDetent == SheetDetent::large && isCompact(w->bounds()) && view_ &&
        !view_->isHidden()) {
        view_->setHidden(true);
        // Dimming black would only draw black again.
        if (presented->dimmingView_) presented->dimmingView_->setHidden(true);
        hiddenUnderSheet_ = true;
    }
    if (w) w->updateStatusBarAppearance();
    if (completion) completion();
}

// Undoes only what finishPresentation hid, so it can be called at any time, by a drag as well as
// by a dismissal.
void ViewController::showBelowSheet() {
    if (!hiddenUnderSheet_) return;
    hiddenUnderSheet_ = false;
    if (view_) view_->setHidden(false);
    if (presented_ && presented_->dimmingView_) presented_->dimmingView_->setHidden(false);
}

// Works from either side. If A presents B and B presents C, calling it on B removes C, and calling
// it on C removes C through B. With nothing to dismiss the completion still runs.
void ViewController::dismiss(bool animated, std::function<void()> completion) {
    ViewController* root = outermost();
    if (root->presented_) {
        root->dismissPresented(animated, std::move(completion));
        return;
    }
    if (auto presenting = root->presenting_.lock()) {
        presenting->dismissPresented(animated, std::move(completion));
        return;
    }
    if (completion) core::RunLoop::main().async(completion);
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto presented = presented_;
    if (!presented) return;
    if (presented->isBeingDismissed_) {
        core::defaultLog().error("ViewController: dismissal already in progress");
        return;
    }
    // Whatever the presented controller presents goes first, at once.
    if (presented->presented_) presented->dismissPresented(false, nullptr);
    // The view below must be back before the sheet starts to uncover it.
    showBelowSheet();

    presented->isBeingDismissed_ = true;
    bool covers = presented->coversPresenter();
    presented->beginAppearanceTransition(false, animated);
    if (covers) beginAppearanceTransition(true, animated);

    auto weakSelf = weakAs<ViewController>();
    if (!animated) {
        finishDismissal(nullptr, covers);
        if (completion) core::RunLoop::main().async(completion);
        return;
    }
    auto finish = [weakSelf, completion, covers](bool) {
        if (auto self = weakSelf.lock()) self->finishDismissal(completion, covers);
    };
    auto container = presented->presentationContainer_;
    auto wrapper = presented->presentationWrapper_;
    auto dimming = presented->dimmingView_;
    AnimationOptions options{AnimationCurve::easeIn};
    // Takes over from where a drag or an unfinished presentation has left the sheet.
    options.beginFromCurrentState = true;
    if (presented->modalTransitionStyle == ModalTransitionStyle::crossDissolve) {
        View::animate(
            kTransitionDuration, 0, options, [&] { container->setAlpha(0); }, finish);
    } else {
        // The frame already includes the translation of a drag, so that part is added back. For a
        // sheet with its top at 57, dragged down by 100 in a height of 844, this gives 844 - 157 +
        // 100 = 787, the same as without a drag.
        double offset =
            container->bounds().height() - wrapper->frame().minY() + wrapper->transform().ty;
        View::animate(
            kTransitionDuration, 0, options,
            [&] {
                wrapper->setTransform(AffineTransform::translation(0, offset));
                if (dimming) dimming->setAlpha(0);
            },
            finish);
    }
}

void ViewController::finishDismissal(std::function<void()> completion, bool covers) {
    // The local copy keeps the presented controller alive until the end of this method, after
    // presented_ lets go of it.
    auto presented = presented_;
    if (!presented) return;
    if (presented->presentationContainer_) presented->presentationContainer_->removeFromSuperview();
    // Takes the view out of the old wrapper, so the same controller can be presented again in a
    // new one.
    if (auto* v = presented->viewIfLoaded()) v->removeFromSuperview();
    presented->presentationContainer_.reset();
    presented->presentationWrapper_.reset();
    presented->dimmingView_.reset();
    presented->grabber_.reset();
    presented->endAppearanceTransition();
    if (covers) endAppearanceTransition();
    presented->isBeingDismissed_ = false;
    // Both links are cleared before the completion runs, so the completion may present another
    // controller, or this one again.
    presented->presenting_.reset();
    presented_.reset();
    if (Window* w = window()) w->updateStatusBarAppearance();
    if (completion) completion();
}

void ViewController::installSheetDrag() {
    // Dragging a sheet down far or fast enough dismisses it, unless it is modal.
    auto drag = std::make_shared<PanGestureRecognizer>();
    // The recognizer belongs to the wrapper and the wrapper to this controller, so a strong
    // capture would close a circle.
    std::weak_ptr<ViewController> weak = weakAs<ViewController>();
    drag->addTarget([weak](GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self || !self->presentationWrapper_) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        auto wrapper = self->presentationWrapper_;
        // Upward drags count as zero. A modal sheet follows at a tenth of the way, so a drag of
        // 200 moves it by 20, as a hint that it will not go.
        double dy = std::max(0.0, pan.translation(nullptr).y);
        if (self->isModalInPresentation) dy *= 0.1;
        switch (g.state()) {
            case GestureState::began:
                // The moving sheet uncovers what is below it, so that has to be visible from the
                // first step.
                if (auto presenting = self->presenting_.lock()) presenting->showBelowSheet();
                wrapper->setTransform(AffineTransform::translation(0, dy));
                break;
            case GestureState::changed:
                wrapper->setTransform(AffineTransform::translation(0, dy));
                break;
            case GestureState::ended: {
                double height = wrapper->bounds().height();
                // A sheet 787 high goes after more than 196.75 of travel, or after a shorter drag
                // that ends quickly enough.
                bool farEnough = dy > height * 0.25 || pan.velocity(nullptr).y > 800;
                if (!self->isModalInPresentation && farEnough) {
                    self->dismiss(true);
                    break;
                }
                // A drag that was too short springs back in the same way as one that was
                // cancelled.
                [[fallthrough]];
            }
            default: {
                AnimationOptions options;
                options.beginFromCurrentState = true;
                View::animateSpring(0.4, 0, 0.9, 0, options,
                                    [&] { wrapper->setTransform(AffineTransform::identity()); });
                break;
            }
        }
    });
    presentationWrapper_->addGestureRecognizer(drag);
}

// Starts above the view itself and returns the nearest controller on the responder chain, or null
// when the chain ends without one.
ViewController* enclosingViewController(const View& view) {
    for (Responder* responder = view.nextResponder(); responder;
         responder = responder->nextResponder()) {
        if (auto* controller = dynamic_cast<ViewController*>(responder)) return controller;
    }
    return nullptr;
}

}  // namespace ui
