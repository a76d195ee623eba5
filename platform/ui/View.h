#pragma once

// A rectangle of the retained view tree, in points with a top-left origin. A view owns its
// subviews (shared) and knows its superview without owning it. It keeps model values (what the
// code set: frame, transform, alpha, colours, ...) and computes presentation values from them
// and its running animations at the run loop's current time. It takes part in layout
// (layoutSubviews), hit testing and touch delivery, and describes what it draws through
// drawContent(); turning that into pixels is left to the renderer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AnimatableProperty.h"
#include "platform/ui/AnimationOptions.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Touch.h"

namespace ui {

class DisplayContext;
class GestureRecognizer;
class ViewController;
class Window;

namespace detail {
struct RunningAnimation;
}

// What is on screen now: model values with running animations applied.
struct ViewPresentation {
    double alpha = 1;
    Point center;
    Rect bounds;
    AffineTransform transform;
    Color backgroundColor = Color::clear();
    double cornerRadius = 0;
    Color borderColor = Color::clear();
};

class View : public Responder {
public:
    static constexpr double kNoIntrinsicMetric = -1;

    View();
    explicit View(const Rect& frame);
    ~View() override;

    // --- Geometry (model values) -------------------------------------------------------------
    // The frame in the superview's coordinates; with a transform, the bounding box of the
    // transformed bounds. Setting it sets centre and bounds size.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    // Applied about the centre.
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);

    // --- Appearance ----------------------------------------------------------------------------
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(const Color& color);
    // Inherited from the superview when not set; the platform's blue at the root.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    virtual void tintColorDidChange() {}

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    int tag = 0;
    std::string accessibilityLabel;
    std::string accessibilityIdentifier;
    // The state a control shows, as screen readers say it ("1" for a switch that is on); empty
    // for views without one.
    virtual std::string accessibilityValue() const { return {}; }

    // --- Hierarchy -----------------------------------------------------------------------------
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* ancestor) const;
    View* viewWithTag(int tag);
    // The window at the root of this view's tree, if any.
    Window* window() const;

    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

    // --- Layout --------------------------------------------------------------------------------
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view when it needs it, then its subviews, top down; subtrees where nothing
    // asked for layout are not visited.
    void layoutIfNeeded();
    // Places the subviews; the default does nothing. onLayoutSubviews runs right after it, so
    // an owner can place children of a plain view without subclassing.
    virtual void layoutSubviews() {}
    std::function<void(View&)> onLayoutSubviews;

    // The size the view would like within `size`; the default is its current size.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    // The natural size of the content; kNoIntrinsicMetric for a dimension without one. Plain
    // views answer what setIntrinsicContentSize gave.
    virtual Size intrinsicContentSize() const { return intrinsicSize_; }
    // A fixed width and/or height (kNoIntrinsicMetric leaves one free): the stand-in for width
    // and height rules, winning over the content's own size in layoutSize().
    void setIntrinsicContentSize(Size size);
    // The size containers (stack views, bars) give this view.
    Size layoutSize() const;
    // Stack views and other containers re-measure when this is called.
    void invalidateIntrinsicContentSize();
    // Called on the superview when a subview's intrinsic size changed; the default lays out
    // again. Containers whose own size follows their children pass it on.
    virtual void subviewIntrinsicContentSizeDidChange(View& /*subview*/) { setNeedsLayout(); }

    // The parts of the view covered by the window's unsafe areas (and any extra insets given
    // to this view or its ancestors).
    EdgeInsets safeAreaInsets() const;
    Rect safeAreaRect() const { return bounds_.insetBy(safeAreaInsets()); }
    EdgeInsets additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const EdgeInsets& insets);

    // --- Coordinates (model values) -----------------------------------------------------------
    // Maps this view's coordinates into its superview's.
    AffineTransform transformToSuperview() const;
    // Maps this view's coordinates into the window's (or the root's).
    AffineTransform transformToRoot() const;
    // Between views of one tree; null means the window (root).
    Point convert(Point point, const View* to) const;
    Point convertFrom(Point point, const View* from) const;
    Rect convert(const Rect& rect, const View* to) const;
    Rect convertFrom(const Rect& rect, const View* from) const;

    // --- Hit testing and touches --------------------------------------------------------------
    // The deepest view that takes a touch at `point` (this view's coordinates), or null. Hidden
    // views, views with alpha below 0.01, views that do not take touches and views animating
    // without allowUserInteraction are skipped; subviews outside this view's bounds are not
    // reached.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const { return bounds_.contains(point); }

    virtual void touchesBegan(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesMoved(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesEnded(const std::vector<Touch>& /*touches*/) {}
    virtual void touchesCancelled(const std::vector<Touch>& /*touches*/) {}

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    // Asked of a recognizer's view before it begins; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& /*recognizer*/) { return true; }
    // Asked of the views between the touched view and a recognizer on an ancestor: true keeps
    // that recognizer from taking over this view's own gesture (controls keep single taps).
    virtual bool preventsAncestorGesture(const GestureRecognizer& /*recognizer*/) const {
        return false;
    }

    // --- Boxes (model values) -------------------------------------------------------------------
    // Where a subview and everything below it draws, in this view's coordinates, so that walks
    // over a long list of subviews (drawing, accessibility) skip the ones wholly outside what
    // a clipping ancestor shows without visiting each. As the walks already do for views without
    // subviews, a view is taken to draw inside its bounds. Unbounded where that cannot be told
    // from model values: something in it animates its geometry, or a view in it has no area.
    // A hidden subview's box is empty.
    struct SubviewBox {
        Rect rect;
        bool unbounded = false;
    };
    static constexpr std::size_t kMinimumSubviewsForBoxes = 32;
    // One box per subview, in subviews() order, kept until something in them moves; null for a
    // view with fewer than kMinimumSubviewsForBoxes subviews, where visiting each costs as
    // little.
    const std::vector<SubviewBox>* subviewBoxes() const;
    // For a walk that reaches this view with `toRoot` (its coordinates to the root's) under a
    // clip (root points): which subviews can show anything inside the clip. Only subviews clear
    // of it by more than a rounding margin are left out, so a box touching the clip's edge is
    // decided by the walk as before. Subviews are also boxed in runs of kSubviewsPerRun, so a
    // walk in order passes over a run outside the clip at once.
    static constexpr std::size_t kSubviewsPerRun = 64;
    class SubviewCull {
    public:
        bool mayShow(std::size_t index) const;
        // The first subview from `index` on that may show; subviews().size() when none does.
        std::size_t next(std::size_t index) const;

    private:
        friend class View;
        SubviewCull(const std::vector<SubviewBox>& boxes, const std::vector<SubviewBox>& runs,
                    const Rect& clip)
            : boxes_(&boxes), runs_(&runs), clip_(clip) {}
        bool meets(const SubviewBox& box) const;
        const std::vector<SubviewBox>* boxes_;
        const std::vector<SubviewBox>* runs_;
        Rect clip_;
    };
    std::optional<SubviewCull> subviewCull(const Rect& clip, const AffineTransform& toRoot) const;

    // --- Drawing --------------------------------------------------------------------------------
    // Adds what this view draws itself (between its background and its subviews), in its own
    // coordinates.
    virtual void drawContent(DisplayContext& /*context*/) const {}
    // Adds what this view draws over its subviews (scroll indicators), inside its clip.
    virtual void drawAboveSubviews(DisplayContext& /*context*/) const {}

    // --- Animations ----------------------------------------------------------------------------
    // Animates the changes that `animations` makes to animatable properties of any views, on
    // the run loop's clock. `completion` runs once, with true when everything ran to its end.
    static void animate(double duration, double delay, const AnimationOptions& options,
                        const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    // A spring that settles within `duration`; velocity in units of the whole distance per
    // second.
    static void animateSpring(double duration, double delay, double dampingRatio,
                              double initialVelocity, const AnimationOptions& options,
                              const std::function<void()>& animations,
                              std::function<void(bool)> completion = {});
    // Key frames: inside `animations`, addKeyframe() gives the changes of each part.
    static void animateKeyframes(double duration, double delay,
                                 const KeyframeAnimationOptions& options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration,
                            const std::function<void()>& changes);
    static void performWithoutAnimation(const std::function<void()>& changes);

    // Explicit animations under keys; a key replaces what was stored under it.
    void addAnimation(LayerAnimation animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    const LayerAnimation* animation(const std::string& key) const;
    bool hasRunningAnimations() const;

    ViewPresentation presentation() const;
    PropertyValue modelValue(AnimatableProperty property) const;
    PropertyValue presentationValue(AnimatableProperty property) const;

    // --- Responder chain ------------------------------------------------------------------------
    Responder* nextResponder() const override;
    // The controller whose root view this is, if any (non-owning).
    ViewController* owningViewController() const { return viewController_; }

protected:
    Window* responderWindow() const override { return window(); }

private:
    friend class ViewController;
    friend class Window;
    friend struct AnimationCommit;

    void willChange(AnimatableProperty property);
    void setModelValue(AnimatableProperty property, const PropertyValue& value);
    void attachSubview(std::shared_ptr<View> view, std::size_t index);
    void detachSubview(std::size_t index);
    static void notifyWillMoveToWindow(View& view, Window* window);
    static void notifyDidMoveToWindow(View& view);
    void addRunning(std::shared_ptr<detail::RunningAnimation> running);
    void finishRunning(std::uint64_t id);
    void dropRunning(std::size_t index, bool deferred);
    bool blocksInteractionNow() const;
    void applyAnimations(AnimatableProperty property, PropertyValue& value) const;
    // Boxes (ViewBoxes.cpp).
    SubviewBox ownBox() const;
    SubviewBox boxInSuperview() const;
    // This view's box, or its place in its superview, changed: drops the boxes that hold it.
    void boxChanged();
    void subviewsChanged();
    void geometryAnimationsChanged(AnimatableProperty property, int delta);

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    double alpha_ = 1;
    bool hidden_ = false;
    bool clipsToBounds_ = false;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    std::optional<Color> tintColor_;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    // This view or one below it needs layout. Whenever a view has it, so do its ancestors.
    bool subtreeNeedsLayout_ = true;
    Size intrinsicSize_{kNoIntrinsicMetric, kNoIntrinsicMetric};
    EdgeInsets additionalSafeAreaInsets_;

    View* superview_ = nullptr;
    ViewController* viewController_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::vector<std::shared_ptr<detail::RunningAnimation>> animations_;
    // Animations of centre, bounds or transform held in animations_.
    int geometryAnimations_ = 0;
    // Kept boxes; when one is out of date, so are those above it (ViewBoxes.cpp says where not).
    mutable SubviewBox ownBox_;
    mutable bool ownBoxValid_ = false;
    mutable std::vector<SubviewBox> subviewBoxes_;
    // The union of each run of kSubviewsPerRun subview boxes.
    mutable std::vector<SubviewBox> subviewRunBoxes_;
    mutable bool subviewBoxesValid_ = false;
};

}  // namespace ui
