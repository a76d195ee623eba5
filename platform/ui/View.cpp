/*
 * Keeps a view's geometry, appearance, place in the tree and layout marks consistent with one
 * another. Setters drop equal values and announce an animatable property while its old value is
 * still stored; changes to geometry or subviews also invalidate the kept boxes. Tree edits run the
 * will hooks before relinking and the did hooks after it. Layout requests mark a path up to the
 * root, and layoutIfNeeded() follows that path back down. Coordinate conversion and hit testing
 * both build on transformToSuperview().
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/RunningAnimation.h"

namespace ui {

View::View() = default;

View::View(const Rect& frame) {
    setFrame(frame);
}

// Subviews and recognizers are shared and may outlive this view, so their raw back pointers are
// cleared here.
View::~View() {
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
    for (auto& recognizer : gestureRecognizers_)
        recognizer->view_ = nullptr;
    // Animations still held are wound up: scheduled end work is cancelled, and completions are
    // ended with false as their first argument.
    for (auto& running : animations_) {
        if (running->endWork) running->endWork->cancel();
        if (running->completion) running->completion->end(false, true);
    }
}

// --- Geometry ------------------------------------------------------------------------------------

Rect View::frame() const {
    // Without a transform the frame is simply the bounds size placed around the centre, so no
    // matrix is needed.
    if (transform_.isIdentity()) return Rect::centeredAt(center_, bounds_.size);
    return transformToSuperview().apply(bounds_);
}

// The frame {10, 20, 100, 40} becomes centre {60, 40} and bounds size 100 by 40. The bounds origin
// is kept, so a scrolled view stays scrolled.
void View::setFrame(const Rect& frame) {
    setCenter({frame.midX(), frame.midY()});
    Rect b = bounds_;
    b.size = frame.size;
    setBounds(b);
}

void View::setBounds(const Rect& bounds) {
    if (bounds == bounds_) return;
    // Origin and size are separate animatable properties, so each is announced only if it differs.
    // Only a size change asks for layout; moving the origin shifts the subviews without placing
    // them again.
    if (bounds.origin != bounds_.origin) willChange(AnimatableProperty::boundsOrigin);
    if (bounds.size != bounds_.size) {
        willChange(AnimatableProperty::boundsSize);
        setNeedsLayout();
    }
    bounds_ = bounds;
    boxChanged();
}

void View::setCenter(Point center) {
    if (center == center_) return;
    willChange(AnimatableProperty::center);
    center_ = center;
    boxChanged();
}

void View::setTransform(const AffineTransform& transform) {
    if (transform == transform_) return;
    willChange(AnimatableProperty::transform);
    transform_ = transform;
    boxChanged();
}

// --- Appearance ----------------------------------------------------------------------------------

void View::setAlpha(double alpha) {
    // Clamping comes before the comparison, so setting 1.5 on a view whose alpha is already 1
    // changes nothing and announces nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    willChange(AnimatableProperty::alpha);
    alpha_ = alpha;
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // A hidden view's box is empty, so hiding or showing it changes the boxes kept above it.
    boxChanged();
    // Containers such as stack views skip hidden children.
    if (superview_) superview_->setNeedsLayout();
}

void View::setBackgroundColor(const Color& color) {
    if (color == backgroundColor_) return;
    willChange(AnimatableProperty::backgroundColor);
    backgroundColor_ = color;
}

void View::setCornerRadius(double radius) {
    if (radius == cornerRadius_) return;
    willChange(AnimatableProperty::cornerRadius);
    cornerRadius_ = radius;
}

void View::setBorderColor(const Color& color) {
    if (color == borderColor_) return;
    willChange(AnimatableProperty::borderColor);
    borderColor_ = color;
}

// Looks for the nearest explicit tint, starting with this view. Nothing is cached, so a view moved
// to another parent picks up the new colour at the next call.
Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_) return *v->tintColor_;
    }
    return Color::rgb255(0, 122, 255);
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    std::function<void(View&)> notify = [&](View& v) {
        v.tintColorDidChange();
        for (auto& sub : v.subviews_) {
            // A subview with its own tint is passed over together with everything below it,
            // because their resolved colour did not change.
            if (!sub->tintColor_) notify(*sub);
        }
    };
    notify(*this);
}

PropertyValue View::modelValue(AnimatableProperty property) const {
    switch (property) {
        case AnimatableProperty::alpha: return propertyValue(alpha_);
        case AnimatableProperty::center: return propertyValue(center_);
        case AnimatableProperty::boundsOrigin: return propertyValue(bounds_.origin);
        case AnimatableProperty::boundsSize: return propertyValue(bounds_.size);
        case AnimatableProperty::transform: return propertyValue(transform_);
        case AnimatableProperty::backgroundColor: return propertyValue(backgroundColor_);
        case AnimatableProperty::cornerRadius: return propertyValue(cornerRadius_);
        case AnimatableProperty::borderColor: return propertyValue(borderColor_);
    }
    return {};
}

// Writes go through the public setters, so clamping, equality checks, layout marks and
// willChange() apply here too. Origin and size each keep the other half of the current bounds.
void View::setModelValue(AnimatableProperty property, const PropertyValue& v) {
    switch (property) {
        case AnimatableProperty::alpha: setAlpha(scalarFrom(v)); break;
        case AnimatableProperty::center: setCenter(pointFrom(v)); break;
        case AnimatableProperty::boundsOrigin: setBounds({pointFrom(v), bounds_.size}); break;
        case AnimatableProperty::boundsSize: setBounds({bounds_.origin, sizeFrom(v)}); break;
        case AnimatableProperty::transform: setTransform(transformFrom(v)); break;
        case AnimatableProperty::backgroundColor: setBackgroundColor(colorFrom(v)); break;
        case AnimatableProperty::cornerRadius: setCornerRadius(scalarFrom(v)); break;
        case AnimatableProperty::borderColor: setBorderColor(colorFrom(v)); break;
    }
}

// --- Hierarchy -----------------------------------------------------------------------------------

void View::addSubview(std::shared_ptr<View> view) {
    insertSubview(std::move(view), subviews_.size());
}

// If the sibling is not a subview here, the search ends at the end of the list and the view is
// added last, in front of the others.
void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == sibling; });
    insertSubview(std::move(view), static_cast<std::size_t>(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == sibling; });
    // The end position is not incremented, so an unknown sibling also means adding at the end.
    std::size_t index = it == subviews_.end()
                            ? subviews_.size()
                            : static_cast<std::size_t>(it - subviews_.begin()) + 1;
    insertSubview(std::move(view), index);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || view.get() == this) return;
    // Adding an ancestor would close a loop of shared ownership, and the walks up through
    // superview_ would never finish.
    if (isDescendantOf(view.get())) {
        core::defaultLog().error("View: refusing to add an ancestor as a subview");
        return;
    }
    // A reorder changes neither superview nor window, so no move hooks run and no layout is
    // requested.
    if (view->superview_ == this) {
        // Reordering within this view.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t current = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing shifts later entries down by one. With A B C D, moving A to index 2 leaves B C D
        // and index 1, giving B A C D, so A still lands just before C.
        if (index > current) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        subviewsChanged();
        return;
    }
    // Both windows are read before relinking, because window() follows superview_ and would
    // afterwards give the new one for the moved view as well.
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) notifyWillMoveToWindow(*view, newWindow);
    if (View* old = view->superview_) {
        old->willRemoveSubview(view.get());
        // The position is looked up only after willRemoveSubview(), since an override may have
        // changed the list.
        auto it = std::find(old->subviews_.begin(), old->subviews_.end(), view);
        if (it != old->subviews_.end()) old->subviews_.erase(it);
        old->subviewsChanged();
        old->setNeedsLayout();
    }
    // The index is limited to the current size, which covers both a caller's large index and hooks
    // that shortened the list.
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->superview_ = this;
    subviewsChanged();
    // The new subview may arrive with its subtree already marked. Marking this view and its
    // ancestors keeps the rule that a marked view has marked ancestors.
    setNeedsLayout();
    view->setNeedsLayout();
    didAddSubview(view.get());
    view->didMoveToSuperview();
    if (oldWindow != newWindow) notifyDidMoveToWindow(*view);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(),
                           [&](const auto& s) { return s.get() == this; });
    if (it == parent->subviews_.end()) return;
    // The parent's list may hold the last reference; this one keeps the view alive until the did
    // hooks have run.
    std::shared_ptr<View> keepAlive = *it;
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(*this, nullptr);
    parent->willRemoveSubview(this);
    // The hooks above may have edited the list, which would invalidate the earlier iterator, so
    // the view is searched for again.
    it = std::find(parent->subviews_.begin(), parent->subviews_.end(), keepAlive);
    if (it != parent->subviews_.end()) parent->subviews_.erase(it);
    superview_ = nullptr;
    parent->subviewsChanged();
    parent->setNeedsLayout();
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow(*this);
}

// The last subview is the front one, which hitTest() asks first. Only the order changes, so no
// layout is requested.
void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    // This copy keeps the view alive between the erase and the insertion.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(std::move(keep));
    subviewsChanged();
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(),
                           [&](const auto& s) { return s.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), std::move(keep));
    subviewsChanged();
}

// A view counts as its own descendant; a null ancestor gives false.
bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == ancestor) return true;
    }
    return false;
}

// Searches depth first, this view before its subviews. Tags default to 0, so searching for 0
// returns the first untagged view, often this one.
View* View::viewWithTag(int wanted) {
    if (tag == wanted) return this;
    for (auto& sub : subviews_) {
        if (View* found = sub->viewWithTag(wanted)) return found;
    }
    return nullptr;
}

// Gives null when the root of the tree is not a Window; a window gives itself.
Window* View::window() const {
    const View* root = this;
    while (root->superview_)
        root = root->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::notifyWillMoveToWindow(View& view, Window* window) {
    // The view is still linked to its old tree here, so it gives up first responder status before
    // its window changes.
    if (window != view.window() && view.isFirstResponder()) view.resignFirstResponder();
    view.willMoveToWindow(window);
    // A copy is walked because the hooks may add or remove subviews.
    auto children = view.subviews_;
    for (auto& sub : children)
        notifyWillMoveToWindow(*sub, window);
}

void View::notifyDidMoveToWindow(View& view) {
    // The links are already changed, so this is the new window, or null after a removal.
    Window* now = view.window();
    if (!now) {
        // Leaving the screen ends what was animating there, as on the platform.
        view.removeAllAnimations();
    }
    view.didMoveToWindow();
    if (view.viewController_) view.viewController_->viewMovedToWindow(now);
    auto children = view.subviews_;
    for (auto& sub : children)
        notifyDidMoveToWindow(*sub);
}

// --- Layout --------------------------------------------------------------------------------------

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Long rows of items are laid out every frame: only the paths to what changed are walked.
    subtreeNeedsLayout_ = true;
    // The climb stops at the first marked ancestor, since those above it are marked too. Repeated
    // requests in one subtree therefore cost little.
    for (View* v = superview_; v && !v->subtreeNeedsLayout_; v = v->superview_)
        v->subtreeNeedsLayout_ = true;
}

void View::layoutIfNeeded() {
    if (!subtreeNeedsLayout_) return;
    // Cleared first: what this pass marks again is laid out by the next one.
    subtreeNeedsLayout_ = false;
    // A child resized during layoutSubviews() marks this view again. The child is still laid out
    // below in this pass, and the leftover mark only costs the next pass a quick look.
    if (needsLayout_) {
        needsLayout_ = false;
        if (viewController_) viewController_->viewWillLayoutSubviews();
        layoutSubviews();
        if (onLayoutSubviews) onLayoutSubviews(*this);
        if (viewController_) viewController_->viewDidLayoutSubviews();
    }
    // Laying out a child may change this view's subviews: the rest are taken as they were then.
    // Children before the first one that needs layout are only looked at, so a long row with
    // one new item at its end copies just that one.
    std::size_t first = 0;
    while (first < subviews_.size() && !subviews_[first]->subtreeNeedsLayout_)
        ++first;
    if (first == subviews_.size()) return;
    std::vector<std::shared_ptr<View>> children(subviews_.begin() + first, subviews_.end());
    for (auto& sub : children) {
        // A child that an earlier sibling's layout removed or moved to another parent is skipped.
        // One added meanwhile is not in the copy, but its mark brings the next pass here.
        if (sub->superview_ == this) sub->layoutIfNeeded();
    }
}

Size View::sizeThatFits(Size /*size*/) const {
    return bounds_.size;
}

// The frame's top-left corner stays put and the centre moves: {10, 10, 100, 20} fitted to 60 by 20
// shifts the centre from {60, 20} to {40, 20}.
void View::sizeToFit() {
    Rect f = frame();
    f.size = sizeThatFits(bounds_.size);
    setFrame(f);
}

void View::setIntrinsicContentSize(Size size) {
    if (size == intrinsicSize_) return;
    intrinsicSize_ = size;
    invalidateIntrinsicContentSize();
}

// Each dimension is decided separately. A fixed width of 44 with a free height over content of 80
// by 20 gives 44 by 20. Zero counts as a fixed size; only negative values leave a dimension free.
Size View::layoutSize() const {
    Size s = intrinsicContentSize();
    if (intrinsicSize_.width >= 0) s.width = intrinsicSize_.width;
    if (intrinsicSize_.height >= 0) s.height = intrinsicSize_.height;
    return s;
}

void View::invalidateIntrinsicContentSize() {
    setNeedsLayout();
    if (superview_) superview_->subviewIntrinsicContentSizeDidChange(*this);
}

EdgeInsets View::safeAreaInsets() const {
    EdgeInsets insets;
    if (superview_) {
        // Recurses to the root, so extra insets given to an ancestor reach this view through its
        // parent's safe rectangle.
        Rect parentSafe = superview_->bounds_.insetBy(superview_->safeAreaInsets());
        Rect mine = convert(bounds_, superview_);
        // If the parent's safe area starts at 50, a subview at 20 gets a top inset of 30, and one
        // at 60 gets 0 rather than -10. The upper limit keeps an inset from exceeding the view's
        // own size.
        insets.top = std::clamp(parentSafe.minY() - mine.minY(), 0.0, mine.height());
        insets.left = std::clamp(parentSafe.minX() - mine.minX(), 0.0, mine.width());
        insets.bottom = std::clamp(mine.maxY() - parentSafe.maxY(), 0.0, mine.height());
        insets.right = std::clamp(mine.maxX() - parentSafe.maxX(), 0.0, mine.width());
    }
    // Extra insets are added after the clamping, so that limit does not apply to them.
    insets.top += additionalSafeAreaInsets_.top;
    insets.left += additionalSafeAreaInsets_.left;
    insets.bottom += additionalSafeAreaInsets_.bottom;
    insets.right += additionalSafeAreaInsets_.right;
    return insets;
}

void View::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
    if (insets == additionalSafeAreaInsets_) return;
    additionalSafeAreaInsets_ = insets;
    // Descendants derive their insets from this view's, so the whole subtree is marked.
    std::function<void(View&)> mark = [&](View& v) {
        v.setNeedsLayout();
        for (auto& sub : v.subviews_)
            mark(*sub);
    };
    mark(*this);
}

// --- Coordinates ---------------------------------------------------------------------------------

AffineTransform View::transformToSuperview() const {
    // The bounds centre is moved to zero, transformed, then moved to center_. With bounds {0, 50,
    // 100, 100}, centre {50, 50} and no transform, the point {0, 50} maps to {0, 0}, which is how
    // a bounds origin scrolls content.
    Point boundsCenter{bounds_.midX(), bounds_.midY()};
    return AffineTransform::translation(-boundsCenter.x, -boundsCenter.y)
        .concatenating(transform_)
        .concatenating(AffineTransform::translation(center_.x, center_.y));
}

AffineTransform View::transformToRoot() const {
    AffineTransform m;
    // The root's own placement is left out, so the result is in the root's bounds coordinates, and
    // the root itself gets the identity.
    for (const View* v = this; v->superview_; v = v->superview_) {
        m = m.concatenating(v->transformToSuperview());
    }
    return m;
}

Point View::convert(Point point, const View* to) const {
    Point inRoot = transformToRoot().apply(point);
    if (!to) return inRoot;
    auto inverse = to->transformToRoot().inverted();
    // A transform that cannot be inverted, such as a scale of zero, leaves the point in root
    // coordinates.
    return inverse ? inverse->apply(inRoot) : inRoot;
}

Point View::convertFrom(Point point, const View* from) const {
    Point inRoot = from ? from->transformToRoot().apply(point) : point;
    auto inverse = transformToRoot().inverted();
    return inverse ? inverse->apply(inRoot) : inRoot;
}

Rect View::convert(const Rect& rect, const View* to) const {
    // The matrices are combined before the rectangle is mapped, so a bounding box is taken once.
    // Taking one at the root and another at the target would enlarge rectangles between rotated
    // views.
    AffineTransform m = transformToRoot();
    if (to) {
        if (auto inverse = to->transformToRoot().inverted()) m = m.concatenating(*inverse);
    }
    return m.apply(rect);
}

Rect View::convertFrom(const Rect& rect, const View* from) const {
    AffineTransform m = from ? from->transformToRoot() : AffineTransform{};
    if (auto inverse = transformToRoot().inverted()) m = m.concatenating(*inverse);
    return m.apply(rect);
}

// --- Hit testing
// -----------------------------------------------------------------------------------

View* View::hitTest(Point point) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || blocksInteractionNow()) {
        return nullptr;
    }
    if (!pointInside(point)) return nullptr;
    // Walks from the last subview to the first, so where subviews overlap the front one gets the
    // touch.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        // Model values are used, so a subview being animated is hit where it will end up. One with
        // no inverse, for example scaled to nothing, has no area to touch and is passed over.
        auto inverse = (*it)->transformToSuperview().inverted();
        if (!inverse) continue;
        if (View* hit = (*it)->hitTest(inverse->apply(point))) return hit;
    }
    return this;
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer serves one view at a time, so its former view drops and resets it first.
    if (recognizer->view_ && recognizer->view_ != this) {
        recognizer->view_->removeGestureRecognizer(recognizer.get());
    }
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
        gestureRecognizers_.end()) {
        return;
    }
    recognizer->view_ = this;
    gestureRecognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == gestureRecognizers_.end()) return;
    auto keep = *it;
    gestureRecognizers_.erase(it);
    // The reset runs while view_ is still set, and the local reference keeps the recognizer alive
    // after its removal from the list.
    keep->reset();
    keep->view_ = nullptr;
}

// --- Responder -----------------------------------------------------------------------------------

Responder* View::nextResponder() const {
    // A controller sits in the chain directly after its root view. At the root of a tree without a
    // controller the chain ends with null.
    if (viewController_) return viewController_;
    return superview_;
}

}  // namespace ui
