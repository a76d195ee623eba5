#pragma once

// A view that shows part of a larger content area and lets the finger move it, as on a phone.
// Subviews live in content coordinates; the visible part starts at bounds().origin, which is
// the content offset. The scroll view owns its pan recognizer and the motion after a drag
// (deceleration, snapping to the offset onWillEndDragging answers, rubber-banding past the
// ends and the spring back), sampled from the run loop's clock every frame, plus thin scroll
// indicators. What is inside and where it should rest are the owner's.
//
// Touches: a finger that does not move past the pan's slop is a tap for the control under it;
// once the pan starts, that control's touch is cancelled. A one-axis scroll view takes only
// drags mostly along its axis when an enclosing scroll view can take the other one, so a
// horizontal row inside a vertical list works. A finger landing while the content still moves
// stops it and goes to no control.

#include <functional>
#include <memory>

#include "platform/core/RunLoop.h"
#include "platform/ui/ScrollMotion.h"
#include "platform/ui/View.h"

namespace ui {

class PanGestureRecognizer;

class ScrollView : public View {
public:
    ScrollView();
    ~ScrollView() override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    // Extra room around the content: the offset may range from -top/-left.
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    Point contentOffset() const { return bounds().origin; }
    // Not clamped; an animated change eases over 0.3 s and ends with onDidEndScrollingAnimation.
    void setContentOffset(Point offset, bool animated = false);
    // Scrolls the least amount that makes rect (content coordinates) visible.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The offsets the content can rest at: from (-left, -top) to where its far edge (plus the
    // inset) meets the far edge of the bounds.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isScrollEnabled = true;
    // Past the ends the content follows the finger with resistance and springs back.
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    // Velocity kept per millisecond after release.
    double decelerationRate = ScrollAxisMotion::kNormalDecelerationRate;

    // A finger is on the content (whether or not it has moved yet).
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    // Moving on after a drag (decelerating, snapping or springing back).
    bool isDecelerating() const { return motion_ == Motion::decelerating; }
    // Whether the content scrolls along each axis: it is larger than the bounds (with the
    // insets), or always bounces that way.
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    // Whether a wheel step by `delta` would move the content (it is not at that end yet).
    bool canScrollBy(Point delta) const;

    // Delegate hooks (all optional, UI thread):
    std::function<void(ScrollView&)> onScroll;  // contentOffset changed (any cause)
    std::function<void(ScrollView&)> onWillBeginDragging;
    // Release of a drag: velocity in points per millisecond, positive where the content offset
    // increases; proposedOffset is where plain deceleration would stop (clamped to the
    // scrollable range). Answer the offset to come to rest at (snapping); unset =
    // proposedOffset. Answers outside the scrollable range are clamped into it.
    std::function<Point(ScrollView&, Point velocity, Point proposedOffset)> onWillEndDragging;
    std::function<void(ScrollView&, bool willDecelerate)> onDidEndDragging;
    std::function<void(ScrollView&)> onDidEndDecelerating;
    std::function<void(ScrollView&)>
        onDidEndScrollingAnimation;  // after setContentOffset(.., true)

    // Wheel / trackpad: delta in points (positive y scrolls content up = offset increases).
    // Clamped to the scrollable range; stops any motion in progress.
    void scrollWheel(Point delta);

    PanGestureRecognizer& panGestureRecognizer() const;

    View* hitTest(Point point) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
    void drawAboveSubviews(DisplayContext& context) const override;

protected:
    // After every change of the content offset, before onScroll.
    virtual void didScroll() {}
    // Where a released drag should come to rest; the default asks onWillEndDragging.
    virtual Point targetContentOffset(Point velocity, Point proposedOffset);

private:
    enum class Motion { none, decelerating, animating };
    class Pan;

    void touchDown();
    void touchUp();
    void panChanged();
    void release(Point velocity);
    void applyOffset(Point offset);
    void startMotion(Motion kind, ScrollAxisMotion x, ScrollAxisMotion y);
    void stepMotion();
    // Ends the motion; `finished` reports it to the delegate hooks.
    void stopMotion(bool finished);
    Point clampedOffset(Point offset) const;
    Point rubberBanded(Point raw) const;
    Point unbanded(Point offset) const;
    bool hasScrollingAncestor(bool horizontal) const;
    double indicatorAlpha() const;

    Size contentSize_;
    EdgeInsets contentInset_;
    std::shared_ptr<Pan> pan_;
    bool tracking_ = false;
    bool dragging_ = false;
    Point dragStart_;
    Motion motion_ = Motion::none;
    ScrollAxisMotion motionX_ = ScrollAxisMotion::rest(0);
    ScrollAxisMotion motionY_ = ScrollAxisMotion::rest(0);
    double motionStart_ = 0;
    core::TimerPtr timer_;
    // Run-loop time of the last scrolling, for the indicators' fade.
    double lastScrolled_ = -1;
};

}  // namespace ui
