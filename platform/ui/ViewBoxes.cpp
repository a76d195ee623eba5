// The boxes views keep of what they and their subviews draw (View.h, "Boxes"). A box is kept
// until something in it moves, is added, removed, shown or hidden, or starts or stops animating
// its geometry; then it and every box above it are dropped and made again when next asked for.
// A view's box, when kept, was made from kept boxes of all its shown subviews, and so was a
// kept list of subview boxes: that lets dropping stop at the first box already dropped.

#include "platform/ui/View.h"

namespace ui {
namespace {

// Boxes come from other arithmetic than a walk's own frames.
constexpr double kRoundingMargin = 0.01;

bool isGeometry(AnimatableProperty property) {
    switch (property) {
        case AnimatableProperty::center:
        case AnimatableProperty::boundsOrigin:
        case AnimatableProperty::boundsSize:
        case AnimatableProperty::transform: return true;
        default: return false;
    }
}

}  // namespace

View::SubviewBox View::ownBox() const {
    if (ownBoxValid_) return ownBox_;
    SubviewBox box;
    if (geometryAnimations_ > 0 || bounds_.isEmpty()) {
        // Animated geometry is not where the model values put it; a view without area is never
        // left out by the walks, whatever it draws.
        box.unbounded = true;
    } else {
        // A long list of subviews has its boxes kept; a short one is asked each time.
        const std::vector<SubviewBox>* boxes = subviewBoxes();
        box.rect = bounds_;
        for (std::size_t i = 0; i < subviews_.size(); ++i) {
            SubviewBox sub = boxes ? (*boxes)[i] : subviews_[i]->boxInSuperview();
            if (sub.unbounded) {
                box.unbounded = true;
                break;
            }
            box.rect = box.rect.unionWith(sub.rect);
        }
    }
    ownBox_ = box;
    ownBoxValid_ = true;
    return box;
}

View::SubviewBox View::boxInSuperview() const {
    if (hidden_) return {};
    SubviewBox box = ownBox();
    if (box.unbounded) return box;
    // Most views only move: no need for the whole transform.
    box.rect = transform_.isIdentity()
                   ? box.rect.offsetBy(center_.x - bounds_.midX(), center_.y - bounds_.midY())
                   : transformToSuperview().apply(box.rect);
    return box;
}

const std::vector<View::SubviewBox>* View::subviewBoxes() const {
    if (subviews_.size() < kMinimumSubviewsForBoxes) return nullptr;
    if (!subviewBoxesValid_ || subviewBoxes_.size() != subviews_.size()) {
        subviewBoxes_.clear();
        subviewBoxes_.reserve(subviews_.size());
        subviewRunBoxes_.clear();
        for (std::size_t i = 0; i < subviews_.size(); ++i) {
            SubviewBox box = subviews_[i]->boxInSuperview();
            subviewBoxes_.push_back(box);
            if (i % kSubviewsPerRun == 0) subviewRunBoxes_.emplace_back();
            SubviewBox& run = subviewRunBoxes_.back();
            run.unbounded = run.unbounded || box.unbounded;
            if (!box.unbounded) run.rect = run.rect.unionWith(box.rect);
        }
        subviewBoxesValid_ = true;
    }
    return &subviewBoxes_;
}

bool View::SubviewCull::meets(const SubviewBox& box) const {
    return box.unbounded || !box.rect.intersection(clip_).isEmpty();
}

bool View::SubviewCull::mayShow(std::size_t index) const {
    return meets((*runs_)[index / kSubviewsPerRun]) && meets((*boxes_)[index]);
}

std::size_t View::SubviewCull::next(std::size_t index) const {
    const std::size_t count = boxes_->size();
    while (index < count) {
        if (!meets((*runs_)[index / kSubviewsPerRun])) {
            index = (index / kSubviewsPerRun + 1) * kSubviewsPerRun;
            continue;
        }
        if (meets((*boxes_)[index])) return index;
        ++index;
    }
    return count;
}

std::optional<View::SubviewCull> View::subviewCull(const Rect& clip,
                                                   const AffineTransform& toRoot) const {
    const std::vector<SubviewBox>* boxes = subviewBoxes();
    if (!boxes || toRoot.b != 0 || toRoot.c != 0) return std::nullopt;
    auto inverse = toRoot.inverted();
    if (!inverse) return std::nullopt;
    return SubviewCull(*boxes, subviewRunBoxes_,
                       inverse->apply(clip).insetBy(-kRoundingMargin, -kRoundingMargin));
}

void View::boxChanged() {
    ownBoxValid_ = false;
    // A box out of date already has every box above it out of date too, except where a hidden
    // view stands between (its box is empty whatever lies in it).
    for (View* v = superview_; v; v = v->superview_) {
        v->subviewBoxesValid_ = false;
        if (!v->ownBoxValid_) return;
        v->ownBoxValid_ = false;
    }
}

void View::subviewsChanged() {
    subviewBoxesValid_ = false;
    boxChanged();
}

void View::geometryAnimationsChanged(AnimatableProperty property, int delta) {
    if (!isGeometry(property)) return;
    bool wasAnimating = geometryAnimations_ > 0;
    geometryAnimations_ += delta;
    if (wasAnimating != (geometryAnimations_ > 0)) boxChanged();
}

}  // namespace ui
