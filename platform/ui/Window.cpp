/*
 * Joins the host to the view tree: touches go to the dispatcher, scroll steps climb from the hit
 * view through its superviews, and key presses climb the responder chain. The root controller and
 * those presented over it decide who gets keys when nothing is first responder, and whose status
 * bar preferences are published. The window holds the first responder weakly, and the Responder
 * methods at the end read and change it through responderWindow(). State is stored before the
 * icon, status bar and overlay callbacks run, so they see the new values.
 */
#include "platform/ui/Window.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/ViewController.h"

namespace ui {

// A scale of zero or less becomes 1 here and is ignored by setScale(), so scale_ stays positive.
Window::Window(Size size, double scale)
    : View(Rect(0, 0, size.width, size.height)),
      scale_(scale > 0 ? scale : 1),
      dispatcher_(std::make_unique<TouchDispatcher>(*this)) {
    setBackgroundColor(Color::black());
}

Window::~Window() {
    // The dispatcher was built with a reference to this window, so it goes first, while the other
    // members and the View base still exist.
    dispatcher_.reset();
}

void Window::setSize(Size size) {
    setFrame(Rect(0, 0, size.width, size.height));
}

void Window::setIcon(std::shared_ptr<const Image> icon) {
    // Compares pointers, so an equal picture in another object still counts as a change.
    if (icon == icon_) return;
    icon_ = std::move(icon);
    // Clearing the icon calls nobody, as the callback takes a reference and there is no image to
    // pass.
    if (icon_ && onIconChanged) onIconChanged(*icon_);
}

void Window::setScale(double scale) {
    if (scale > 0) scale_ = scale;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    // The copy keeps the outgoing controller alive until its transition has ended, even if the
    // window held the last reference.
    if (auto old = rootViewController_) {
        old->beginAppearanceTransition(false, false);
        if (auto* view = old->viewIfLoaded()) view->removeFromSuperview();
        old->endAppearanceTransition();
    }
    rootViewController_ = std::move(controller);
    if (rootViewController_) {
        auto view = rootViewController_->view();
        view->setFrame(bounds());
        rootViewController_->beginAppearanceTransition(true, false);
        // Index 0 puts the root's view ahead of subviews already here, such as an overlay or
        // presentation containers.
        insertSubview(view, 0);
        rootViewController_->endAppearanceTransition();
    }
    setNeedsLayout();
    // Runs for a null controller too, which brings the default appearance back.
    updateStatusBarAppearance();
}

ViewController* Window::topViewController() const {
    ViewController* top = rootViewController_.get();
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

void Window::layoutSubviews() {
    if (rootViewController_) {
        // A root view that now sits under another parent keeps the frame it has there.
        if (auto* view = rootViewController_->viewIfLoaded(); view && view->superview() == this) {
            view->setFrame(bounds());
        }
    }
    // Modal screens lay themselves out in their containers, which fill the window.
    for (auto& sub : subviews()) {
        if (sub->tag == ViewController::kPresentationContainerTag) sub->setFrame(bounds());
    }
}

void Window::sendTouch(std::uint64_t id, TouchPhase phase, Point location) {
    // Moves and lifts leave the overlay alone. The touch is dispatched below in either case, so
    // the tap that closes an overlay also reaches what it hits.
    if (phase == TouchPhase::began && overlay_) {
        Point inOverlay = overlay_->convertFrom(location, nullptr);
        if (!overlay_->pointInside(inOverlay)) dismissTransientOverlay();
    }
    Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = location;
    touch.previousLocation = location;
    touch.timestamp = core::RunLoop::main().now();
    dispatcher_->dispatch(touch);
}

bool Window::sendScroll(Point location, Point delta) {
    if (delta.x == 0 && delta.y == 0) return false;
    for (View* v = hitTest(convertFrom(location, nullptr)); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->canScrollBy(delta)) continue;
        scroll->scrollWheel(delta);
        return true;
    }
    return false;
}

void Window::cancelAllTouches() {
    dispatcher_->cancelAll();
}

bool Window::sendPresses(const std::vector<Press>& presses) {
    if (presses.empty()) return false;
    Responder* responder = firstResponder();
    if (!responder) {
        ViewController* top = topViewController();
        while (top && top->childForKeyInput())
            top = top->childForKeyInput();
        responder = top;
    }
    // The first press sets the phase for the whole batch, and any phase other than began goes to
    // pressesEnded().
    bool began = presses.front().phase == PressPhase::began;
    for (Responder* r = responder; r; r = r->nextResponder()) {
        bool handled = began ? r->pressesBegan(presses) : r->pressesEnded(presses);
        if (handled) return true;
    }
    // Escape acts on the press and not on the release; otherwise one keystroke could close two
    // stacked sheets.
    return began && dismissTopSheetOnEscape(presses.front());
}

bool Window::dismissTopSheetOnEscape(const Press& press) {
    if (!press.hasKey || press.key.usageCode != hid::kEscape) return false;
    ViewController* top = topViewController();
    // The root itself is never dismissed, and a sheet already on its way out is not dismissed
    // again by a second Escape.
    if (!top || top == rootViewController_.get() || top->isModalInPresentation ||
        top->isBeingDismissed()) {
        return false;
    }
    top->dismiss(true);
    return true;
}

Responder* Window::firstResponder() const {
    // The result is a plain pointer that owns nothing, and it is null once the responder has been
    // destroyed.
    return firstResponder_.lock().get();
}

bool Window::setFirstResponder(Responder* responder) {
    if (!responder) {
        firstResponder_.reset();
        return true;
    }
    // Works only for responders owned by a shared_ptr. For others it returns false and the
    // previous first responder stays.
    auto shared = responder->weak_from_this().lock();
    if (!shared) return false;
    firstResponder_ = shared;
    return true;
}

void Window::prepareFrame() {
    layoutIfNeeded();
    updateStatusBarAppearance();
}

void Window::updateStatusBarAppearance() {
    StatusBarAppearance next;
    // The topmost full-screen controller decides; sheets leave it to what is below them.
    ViewController* decider = rootViewController_.get();
    // The root is accepted unasked, later controllers only if they capture the appearance. If the
    // root presents A, which captures, and A presents B, which does not, A decides.
    for (ViewController* vc = decider; vc; vc = vc->presentedViewController()) {
        if (vc != decider && !vc->capturesStatusBarAppearance()) continue;
        decider = vc;
    }
    if (decider) {
        // The three child chains are followed separately, so style, hiding and home indicator may
        // come from different controllers.
        ViewController* styleSource = decider;
        while (styleSource->childForStatusBarStyle()) {
            styleSource = styleSource->childForStatusBarStyle();
        }
        ViewController* hiddenSource = decider;
        while (hiddenSource->childForStatusBarHidden()) {
            hiddenSource = hiddenSource->childForStatusBarHidden();
        }
        ViewController* indicatorSource = decider;
        while (indicatorSource->childForHomeIndicatorAutoHidden()) {
            indicatorSource = indicatorSource->childForHomeIndicatorAutoHidden();
        }
        next.style = styleSource->preferredStatusBarStyle();
        next.hidden = hiddenSource->prefersStatusBarHidden();
        next.homeIndicatorAutoHidden = indicatorSource->prefersHomeIndicatorAutoHidden();
    }
    // prepareFrame() comes through here, so an unchanged appearance must end without a callback.
    if (next == statusBar_) return;
    statusBar_ = next;
    if (onStatusBarAppearanceChanged) onStatusBarAppearanceChanged(statusBar_);
}

void Window::setTransientOverlay(std::shared_ptr<View> overlay, std::function<void()> onDismiss) {
    // The previous overlay's callback has finished before the new overlay is stored.
    dismissTransientOverlay();
    overlay_ = std::move(overlay);
    onOverlayDismiss_ = std::move(onDismiss);
    if (overlay_) addSubview(overlay_);
}

void Window::dismissTransientOverlay() {
    if (!overlay_) return;
    // Both members are emptied before the callback runs, so it may set a new overlay or dismiss
    // again without meeting the old one.
    auto overlay = std::move(overlay_);
    auto onDismiss = std::move(onOverlayDismiss_);
    overlay_.reset();
    onOverlayDismiss_ = nullptr;
    overlay->removeFromSuperview();
    if (onDismiss) onDismiss();
}

// --- Responder's first-responder handling lives here, next to the window that keeps it. ------

bool Responder::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    Window* window = responderWindow();
    if (!window) return false;
    Responder* current = window->firstResponder();
    if (current == this) return true;
    // The current responder may refuse to resign, and then it keeps its place.
    if (current && !current->resignFirstResponder()) return false;
    return window->setFirstResponder(this);
}

bool Responder::resignFirstResponder() {
    Window* window = responderWindow();
    // The check keeps a responder that is not first from clearing another one's status.
    if (window && window->firstResponder() == this) window->setFirstResponder(nullptr);
    return true;
}

bool Responder::isFirstResponder() const {
    Window* window = responderWindow();
    return window && window->firstResponder() == this;
}

// Returning false lets sendPresses() go on to the next responder.
bool Responder::pressesBegan(const std::vector<Press>& /*presses*/) {
    return false;
}

bool Responder::pressesEnded(const std::vector<Press>& /*presses*/) {
    return false;
}

bool Responder::canPerformAction(EditAction /*action*/) const {
    return false;
}

void Responder::performAction(EditAction /*action*/) {}

}  // namespace ui
