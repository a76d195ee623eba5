#include "platform/ui/StackView.h"

#include <algorithm>
#include <numeric>

namespace ui {
namespace {

double mainOf(Size s, Axis axis) {
    return axis == Axis::horizontal ? s.width : s.height;
}
double crossOf(Size s, Axis axis) {
    return axis == Axis::horizontal ? s.height : s.width;
}

}  // namespace

StackView::StackView(std::vector<std::shared_ptr<View>> arranged) {
    for (auto& view : arranged)
        addArrangedSubview(std::move(view));
}

void StackView::changed() {
    setNeedsLayout();
    invalidateIntrinsicContentSize();
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view) return;
    // Only a subview can be arranged already.
    if (view->superview() == this) std::erase(arranged_, view);
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    if (view->superview() != this) addSubview(view);
    changed();
}

void StackView::removeArrangedSubview(const View* view) {
    std::erase_if(arranged_, [&](const auto& v) { return v.get() == view; });
    customSpacing_.erase(view);
    changed();
}

void StackView::willRemoveSubview(View* subview) {
    removeArrangedSubview(subview);
}

void StackView::subviewIntrinsicContentSizeDidChange(View& /*subview*/) {
    changed();
}

void StackView::setAxis(Axis axis) {
    axis_ = axis;
    changed();
}

void StackView::setAlignment(StackAlignment alignment) {
    alignment_ = alignment;
    changed();
}

void StackView::setDistribution(StackDistribution distribution) {
    distribution_ = distribution;
    changed();
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    changed();
}

void StackView::setCustomSpacing(double spacing, const View* after) {
    customSpacing_[after] = spacing;
    changed();
}

double StackView::customSpacing(const View* after) const {
    auto it = customSpacing_.find(after);
    return it == customSpacing_.end() ? spacing_ : it->second;
}

std::vector<View*> StackView::visibleArranged() const {
    std::vector<View*> views;
    for (const auto& v : arranged_) {
        if (!v->isHidden()) views.push_back(v.get());
    }
    return views;
}

double StackView::gapAfter(const View* view) const {
    return customSpacing(view);
}

Size StackView::intrinsicContentSize() const {
    auto views = visibleArranged();
    double main = 0;
    double cross = 0;
    for (std::size_t i = 0; i < views.size(); ++i) {
        Size s = views[i]->layoutSize();
        main += std::max(0.0, mainOf(s, axis_));
        cross = std::max(cross, crossOf(s, axis_));
        if (i + 1 < views.size()) main += gapAfter(views[i]);
    }
    return axis_ == Axis::horizontal ? Size{main, cross} : Size{cross, main};
}

Size StackView::sizeThatFits(Size /*size*/) const {
    return intrinsicContentSize();
}

void StackView::layoutSubviews() {
    auto views = visibleArranged();
    if (views.empty()) return;
    Rect b = bounds();
    double available = mainOf(b.size, axis_);
    double crossAvailable = crossOf(b.size, axis_);
    std::size_t n = views.size();

    std::vector<double> gaps(n, 0);
    for (std::size_t i = 0; i + 1 < n; ++i)
        gaps[i] = gapAfter(views[i]);
    double gapTotal = std::accumulate(gaps.begin(), gaps.end(), 0.0);

    // Each view is measured once per pass.
    std::vector<Size> measured(n);
    std::vector<double> sizes(n, 0);
    std::vector<bool> flexible(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        measured[i] = views[i]->layoutSize();
        double s = mainOf(measured[i], axis_);
        flexible[i] = s < 0;
        sizes[i] = std::max(0.0, s);
    }

    if (distribution_ == StackDistribution::fillEqually) {
        double each = std::max(0.0, (available - gapTotal) / static_cast<double>(n));
        std::fill(sizes.begin(), sizes.end(), each);
    } else {
        double free = available - gapTotal - std::accumulate(sizes.begin(), sizes.end(), 0.0);
        if (free > 0 && distribution_ == StackDistribution::equalSpacing && n > 1) {
            for (std::size_t i = 0; i + 1 < n; ++i)
                gaps[i] += free / static_cast<double>(n - 1);
        } else if (free > 0) {
            auto flexCount =
                static_cast<double>(std::count(flexible.begin(), flexible.end(), true));
            if (flexCount > 0) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (flexible[i]) sizes[i] += free / flexCount;
                }
            } else if (distribution_ == StackDistribution::fill) {
                sizes[n - 1] += free;
            }
        } else if (free < 0) {
            double deficit = -free;
            for (std::size_t i = n; i-- > 0 && deficit > 0;) {
                double take = std::min(sizes[i], deficit);
                sizes[i] -= take;
                deficit -= take;
            }
        }
    }

    double position = axis_ == Axis::horizontal ? b.minX() : b.minY();
    double crossOrigin = axis_ == Axis::horizontal ? b.minY() : b.minX();
    for (std::size_t i = 0; i < n; ++i) {
        double intrinsicCross = crossOf(measured[i], axis_);
        double crossSize = crossAvailable;
        double crossPos = crossOrigin;
        if (alignment_ != StackAlignment::fill && intrinsicCross >= 0) {
            crossSize = std::min(intrinsicCross, crossAvailable);
            if (alignment_ == StackAlignment::center) {
                crossPos += (crossAvailable - crossSize) / 2;
            }
            if (alignment_ == StackAlignment::trailing) crossPos += crossAvailable - crossSize;
        }
        Rect frame = axis_ == Axis::horizontal ? Rect(position, crossPos, sizes[i], crossSize)
                                               : Rect(crossPos, position, crossSize, sizes[i]);
        views[i]->setFrame(frame);
        position += sizes[i] + gaps[i];
    }
}

}  // namespace ui
