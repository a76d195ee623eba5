/*
 * Each touch that hits a view gets an entry in touches_ when it begins, holding weak references to
 * the view and to the recognizers chosen at that moment, and keeps that set until it ends or is
 * cancelled. dispatch drives the entry through its phases, while mayBegin and didBegin consult the
 * same map to find recognizers competing for a touch. Handlers called on the way can re-enter the
 * dispatcher and change the map, so dispatch works on copied recognizer lists and looks the entry
 * up again afterwards.
 */
#include "platform/ui/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {
namespace {

constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;

bool isRunning(GestureState s) {
    return s == GestureState::began || s == GestureState::changed;
}

bool isFinished(GestureState s) {
    return s == GestureState::ended || s == GestureState::cancelled || s == GestureState::failed;
}

}  // namespace

Point Touch::locationIn(const View* view) const {
    return view ? view->convertFrom(location, nullptr) : location;
}

Point Touch::previousLocationIn(const View* view) const {
    return view ? view->convertFrom(previousLocation, nullptr) : previousLocation;
}

// Recognizers are only held weakly and may outlive the dispatcher, so those still listed have the
// pointer they got in beginTracking replaced by null.
TouchDispatcher::~TouchDispatcher() {
    for (auto& [id, tracked] : touches_) {
        for (auto& weak : tracked.recognizers) {
            if (auto r = weak.lock()) r->beginTracking(nullptr);
        }
    }
}

// A view counts as live only while it is in this dispatcher's window; null and detached views are
// not.
bool TouchDispatcher::viewIsLive(const View* view) const {
    return view && view->window() == &window_;
}

bool TouchDispatcher::isLive(const GestureRecognizer& recognizer) const {
    return recognizer.isEnabled() && viewIsLive(recognizer.view());
}

View* TouchDispatcher::viewForTouch(std::uint64_t id) const {
    auto it = touches_.find(id);
    if (it == touches_.end()) return nullptr;
    return it->second.view.lock().get();
}

void TouchDispatcher::dispatch(const Touch& incoming) {
    Touch touch = incoming;
    if (touch.phase == TouchPhase::began) {
        if (touches_.count(touch.id)) {
            // A began for a touch already down: treat the old one as cancelled first.
            Touch cancel = touches_[touch.id].touch;
            cancel.phase = TouchPhase::cancelled;
            cancel.timestamp = touch.timestamp;
            // The nested call erases the old entry. The emplace below depends on that, as it would
            // not overwrite an existing id.
            dispatch(cancel);
        }
        Tracked tracked;
        touch.previousLocation = touch.location;
        Point d = touch.location - lastTapLocation_;
        // The gap runs from the end of the last touch to the start of this one, and -1 means there
        // was none yet. After a single tap ending at 10.0 s, a touch at 10.3 s and 12 points away
        // gets tapCount 2; at 10.4 s it would get 1.
        if (lastTapEnd_ >= 0 && touch.timestamp - lastTapEnd_ <= kMultiTapInterval &&
            std::hypot(d.x, d.y) <= kMultiTapDistance) {
            touch.tapCount = lastTapCount_ + 1;
        } else {
            touch.tapCount = 1;
        }
        View* hit = window_.hitTest(window_.convertFrom(touch.location, nullptr));
        // A touch that hits nothing is not stored, so its later phases are dropped at the lookup
        // below.
        if (!hit) return;
        tracked.view = hit->weakAs<View>();
        for (View* v = hit; v; v = v->superview()) {
            for (const auto& recognizer : v->gestureRecognizers()) {
                // A recognizer that has finished but not been reset yet sits this touch out, even
                // if it is reset while the finger is down.
                if (!recognizer->isEnabled() || isFinished(recognizer->state())) continue;
                auto delegate = recognizer->delegate.lock();
                if (delegate &&
                    !delegate->gestureRecognizerShouldReceiveTouch(*recognizer, touch)) {
                    continue;
                }
                tracked.recognizers.push_back(recognizer);
            }
        }
        tracked.touch = touch;
        // The entry must exist before any recognizer runs, because mayBegin and didBegin search
        // touches_ for the shared touches.
        auto [it, inserted] = touches_.emplace(touch.id, std::move(tracked));
        (void)inserted;
        auto recognizers = it->second.recognizers;
        for (auto& weak : recognizers) {
            auto r = weak.lock();
            // Checked again for each one, since a recognizer handled earlier in this loop may have
            // made this one fail.
            if (!r || !isLive(*r) || isFinished(r->state())) continue;
            r->beginTracking(this);
            r->handleTouches(TouchPhase::began, {touch});
        }
        auto found = touches_.find(touch.id);
        if (found != touches_.end()) deliverToView(found->second, TouchPhase::began);
        return;
    }

    auto it = touches_.find(touch.id);
    if (it == touches_.end()) return;
    // The previous location and tap count come from the stored touch, whatever the caller filled
    // in.
    touch.previousLocation = it->second.touch.location;
    touch.tapCount = it->second.touch.tapCount;
    it->second.touch = touch;
    auto recognizers = it->second.recognizers;
    for (auto& weak : recognizers) {
        auto r = weak.lock();
        if (!r) continue;
        if (!isLive(*r) || isFinished(r->state())) {
            // A recognizer out of play gets no more events but still hears that the touch is over,
            // because finishRecognizers passes over those that hold touches.
            if (touch.phase == TouchPhase::ended || touch.phase == TouchPhase::cancelled) {
                r->forgetTouches({touch});
            }
            continue;
        }
        r->handleTouches(touch.phase, {touch});
    }
    it = touches_.find(touch.id);
    if (it == touches_.end()) return;
    deliverToView(it->second, touch.phase);

    if (touch.phase == TouchPhase::ended || touch.phase == TouchPhase::cancelled) {
        // A cancelled touch leaves the tap history as it was.
        if (touch.phase == TouchPhase::ended) {
            lastTapEnd_ = touch.timestamp;
            lastTapLocation_ = touch.location;
            lastTapCount_ = touch.tapCount;
        }
        // The entry goes before the recognizers are reset, so nothing that runs during a reset
        // finds this touch still active.
        auto finished = std::move(it->second.recognizers);
        touches_.erase(it);
        finishRecognizers(finished);
    }
}

void TouchDispatcher::finishRecognizers(
    const std::vector<std::weak_ptr<GestureRecognizer>>& recognizers) {
    for (auto& weak : recognizers) {
        auto r = weak.lock();
        // With two fingers down, lifting the first leaves the recognizer alone if it still holds
        // the second; the last one to lift resets it.
        if (!r || r->hasTouches()) continue;
        // A multi-tap waits between taps in the possible state; everything else starts over.
        if (r->state() != GestureState::possible || !r->isEnabled()) r->reset();
    }
}

void TouchDispatcher::deliverToView(Tracked& tracked, TouchPhase phase) {
    // Turned off by didBegin once the view has been sent its cancellation, so the view hears
    // nothing more of this touch while recognizers go on receiving it.
    if (!tracked.deliveredToView) return;
    auto view = tracked.view.lock();
    if (!viewIsLive(view.get())) return;
    std::vector<Touch> touches{tracked.touch};
    switch (phase) {
        case TouchPhase::began: view->touchesBegan(touches); break;
        case TouchPhase::moved: view->touchesMoved(touches); break;
        case TouchPhase::ended: view->touchesEnded(touches); break;
        case TouchPhase::cancelled: view->touchesCancelled(touches); break;
    }
}

void TouchDispatcher::cancelAll() {
    // The ids are copied first because dispatch erases entries, and each is looked up again in
    // case a handler already removed it.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, tracked] : touches_)
        ids.push_back(id);
    for (auto id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        Touch cancel = it->second.touch;
        cancel.phase = TouchPhase::cancelled;
        dispatch(cancel);
    }
}

std::vector<std::shared_ptr<GestureRecognizer>> TouchDispatcher::recognizersSharingTouches(
    const GestureRecognizer& recognizer) const {
    std::vector<std::shared_ptr<GestureRecognizer>> others;
    for (const auto& [id, tracked] : touches_) {
        bool shares = std::any_of(tracked.recognizers.begin(), tracked.recognizers.end(),
                                  [&](const auto& w) { return w.lock().get() == &recognizer; });
        if (!shares) continue;
        for (const auto& weak : tracked.recognizers) {
            auto other = weak.lock();
            if (!other || other.get() == &recognizer) continue;
            // Two recognizers may share several touches, but each is listed once.
            if (std::find(others.begin(), others.end(), other) == others.end()) {
                others.push_back(other);
            }
        }
    }
    return others;
}

// Consent from either delegate is enough; each is asked with its own recognizer as the first
// argument.
bool TouchDispatcher::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    if (auto d = a.delegate.lock(); d && d->gestureRecognizerShouldRecognizeSimultaneously(a, b)) {
        return true;
    }
    if (auto d = b.delegate.lock(); d && d->gestureRecognizerShouldRecognizeSimultaneously(b, a)) {
        return true;
    }
    return false;
}

bool TouchDispatcher::mayBegin(GestureRecognizer& recognizer) {
    if (!isLive(recognizer)) return false;
    // Controls under the touch keep their own single taps.
    for (const auto& [id, tracked] : touches_) {
        bool mine = std::any_of(tracked.recognizers.begin(), tracked.recognizers.end(),
                                [&](const auto& w) { return w.lock().get() == &recognizer; });
        if (!mine) continue;
        auto view = tracked.view.lock();
        // Asks the touched view and its ancestors up to, but not including, the recognizer's own
        // view. For C inside B inside the recognizer's view A, a touch on C asks C and then B.
        for (View* v = view.get(); v && v != recognizer.view(); v = v->superview()) {
            if (v->preventsAncestorGesture(recognizer)) return false;
        }
    }
    for (const auto& other : recognizersSharingTouches(recognizer)) {
        // Only recognizers already running block this one; those still possible are failed later
        // by didBegin.
        if (isRunning(other->state()) && !simultaneous(recognizer, *other)) return false;
    }
    if (auto d = recognizer.delegate.lock(); d && !d->gestureRecognizerShouldBegin(recognizer)) {
        return false;
    }
    if (!recognizer.view()->gestureRecognizerShouldBegin(recognizer)) return false;
    return true;
}

void TouchDispatcher::didBegin(GestureRecognizer& recognizer) {
    // Needs a recognizer owned by a shared_ptr. The state changes and view callbacks below might
    // otherwise drop its last reference while it is in use.
    auto keepAlive = recognizer.shared_from_this();
    for (const auto& other : recognizersSharingTouches(recognizer)) {
        if (other->state() == GestureState::possible && !simultaneous(recognizer, *other)) {
            other->setState(GestureState::failed);
        }
    }
    if (!recognizer.cancelsTouchesInView) return;
    for (auto& [id, tracked] : touches_) {
        if (!recognizer.isTracking(id) || !tracked.deliveredToView) continue;
        Touch cancelled = tracked.touch;
        cancelled.phase = TouchPhase::cancelled;
        // Cleared before the callback, so a second recognizer beginning from inside it does not
        // cancel the same touch twice.
        tracked.deliveredToView = false;
        auto view = tracked.view.lock();
        if (viewIsLive(view.get())) view->touchesCancelled({cancelled});
    }
}

}  // namespace ui
