#pragma once

// Delivers the window's touches: hit-tests each new touch to the deepest view, collects the
// enabled gesture recognizers of that view and its ancestors (deepest first), feeds every
// touch event to those recognizers before the view, and arbitrates between them: a recognizer
// may begin only when the delegates, its view and the controls under the touch allow it and no
// other running recognizer excludes it; when it begins, the others still possible fail and,
// with cancelsTouchesInView, the view's touches are cancelled.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace ui {

class View;
class Window;

class TouchDispatcher : public GestureArbiter {
public:
    explicit TouchDispatcher(Window& window) : window_(window) {}
    ~TouchDispatcher() override;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void dispatch(const Touch& touch);
    // Cancels every touch in progress (the app lost focus, a modal screen took over, ...).
    void cancelAll();
    std::size_t activeTouchCount() const { return touches_.size(); }
    // The view the touch with this id went to, if it is still down.
    View* viewForTouch(std::uint64_t id) const;

    bool mayBegin(GestureRecognizer& recognizer) override;
    void didBegin(GestureRecognizer& recognizer) override;

private:
    struct Tracked {
        Touch touch;
        std::weak_ptr<View> view;
        std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
        bool deliveredToView = true;
    };

    bool isLive(const GestureRecognizer& recognizer) const;
    bool viewIsLive(const View* view) const;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersSharingTouches(
        const GestureRecognizer& recognizer) const;
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
    void deliverToView(Tracked& tracked, TouchPhase phase);
    void finishRecognizers(const std::vector<std::weak_ptr<GestureRecognizer>>& recognizers);

    Window& window_;
    std::map<std::uint64_t, Tracked> touches_;
    // For tap counts.
    double lastTapEnd_ = -1;
    Point lastTapLocation_;
    int lastTapCount_ = 0;
};

}  // namespace ui
