#pragma once

// The base of gesture recognizers: a state machine fed with the touches that hit its view (or
// a subview) before the view gets them. Discrete recognizers (tap) go from possible to ended or
// failed; continuous ones (pan, long press) through began and changed to ended or cancelled.
// Actions run on began, changed, ended and cancelled. The window's touch dispatcher decides
// whether a recognizer may begin (delegate, view, other recognizers) and cancels the view's
// touches when it does.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace ui {

class GestureRecognizer;
class View;

enum class GestureState { possible, began, changed, ended, cancelled, failed };

const char* gestureStateName(GestureState state);

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& /*recognizer*/,
                                                     const Touch& /*touch*/) {
        return true;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& /*recognizer*/,
                                                                GestureRecognizer& /*other*/) {
        return false;
    }
};

// What the dispatcher answers for a recognizer that wants to begin.
class GestureArbiter {
public:
    virtual ~GestureArbiter() = default;
    virtual bool mayBegin(GestureRecognizer& recognizer) = 0;
    virtual void didBegin(GestureRecognizer& recognizer) = 0;
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addTarget(std::move(action)); }
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual ~GestureRecognizer() = default;

    View* view() const { return view_; }
    GestureState state() const { return state_; }
    // Setting cancelled (while began or changed) or failed (while possible) ends the gesture
    // from outside; other states are the subclasses' business.
    void setState(GestureState state);
    // Cancels a running gesture, or fails one that has not begun.
    void cancel();

    bool isEnabled() const { return enabled_; }
    // Disabling cancels a running gesture (its actions see cancelled) and fails a possible one.
    void setEnabled(bool enabled);

    // When true, the touches of a recognized gesture are cancelled in the view.
    bool cancelsTouchesInView = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate;

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    void removeAllTargets() { actions_.clear(); }

    // The centroid of the current touches (or of the last ones) in `view`'s coordinates.
    Point location(const View* view) const;
    int numberOfTouches() const { return static_cast<int>(touches_.size()); }
    virtual bool isDiscrete() const { return false; }

    // --- Fed by the touch dispatcher ---------------------------------------------------------
    void beginTracking(GestureArbiter* arbiter) { arbiter_ = arbiter; }
    void handleTouches(TouchPhase phase, const std::vector<Touch>& touches);
    bool isTracking(std::uint64_t touchId) const { return touches_.count(touchId) != 0; }
    bool hasTouches() const { return !touches_.empty(); }
    // Drops ended touches without delivering them (disabled or finished recognizers).
    void forgetTouches(const std::vector<Touch>& touches);
    // Back to possible once its touches are over.
    void reset();

protected:
    virtual void touchesBegan(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesMoved(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesEnded(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesCancelled(const std::vector<Touch>& /*touches*/) {}
    virtual void didReset() {}

    // Subclasses move the state machine through this: a move from possible to began or ended
    // is vetted and may turn into failed.
    void transition(GestureState state);
    Point centroid() const;
    const std::map<std::uint64_t, Touch>& touches() const { return touches_; }
    std::weak_ptr<GestureRecognizer> weakSelf() { return weak_from_this(); }

private:
    friend class View;
    void fireActions();

    View* view_ = nullptr;
    GestureArbiter* arbiter_ = nullptr;
    GestureState state_ = GestureState::possible;
    bool enabled_ = true;
    std::vector<Action> actions_;
    std::map<std::uint64_t, Touch> touches_;
    Point lastCentroid_;
};

}  // namespace ui
