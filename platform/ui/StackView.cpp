/*
 * Arranges a list of subviews in a row or column inside the view's own bounds. Changes to the
 * list, the spacing or the settings end in one shared step that requests a new layout and
 * invalidates the intrinsic size. The intrinsic size and the layout pass both work from the
 * visible arranged views, measured through an optional store of kept sizes. That store runs
 * parallel to the list, so the two must be edited at the same indices. Layout settles sizes and
 * gaps along the axis first, then places each view across it.
 */
#include "platform/ui/StackView.h"

#include <algorithm>
#include <numeric>

namespace ui {
namespace {

// Main is the direction the views follow one another in, cross the one at right angles to it; the
// layout code is written once in these terms for both axes.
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

// The index counts positions after a view already arranged here has been taken out. Moving the
// first of three views to index 3 leaves two, so the index is clamped to 2 and the view lands at
// the end. A null view is ignored.
void StackView::insertArrangedSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view) return;
    // Only a subview can be arranged already.
    if (view->superview() == this) dropArranged(view.get());
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
    measurements_.insert(measurements_.begin() + static_cast<std::ptrdiff_t>(index), Measurement{});
    if (view->superview() != this) addSubview(view);
    changed();
}

// Keeps the list and the kept sizes in step but leaves the custom spacing alone, so a view that is
// merely moved retains its own. Walking backwards lets it erase without skipping an element.
void StackView::dropArranged(const View* view) {
    for (std::size_t i = arranged_.size(); i-- > 0;) {
        if (arranged_[i].get() != view) continue;
        arranged_.erase(arranged_.begin() + static_cast<std::ptrdiff_t>(i));
        measurements_.erase(measurements_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The view stays a subview; only its place in the arrangement goes. Its custom spacing is keyed by
// address, so the entry is erased lest a later view at that address pick it up.
void StackView::removeArrangedSubview(const View* view) {
    dropArranged(view);
    customSpacing_.erase(view);
    changed();
}

void StackView::setKeepsMeasurements(bool keeps) {
    keepsMeasurements_ = keeps;
    // Both turning it on and turning it off start from nothing kept; setting true again therefore
    // forces a new measurement.
    forgetMeasurements();
    changed();
}

void StackView::forgetMeasurements() {
    for (auto& m : measurements_)
        m.isKept = false;
}

// The index is the view's place in the full arranged list, not among the visible ones. A kept size
// is returned until its flag is cleared.
Size StackView::measure(View& view, std::size_t index) const {
    if (!keepsMeasurements_) return view.layoutSize();
    Measurement& m = measurements_[index];
    if (!m.isKept) {
        m.size = view.layoutSize();
        m.isKept = true;
    }
    return m.size;
}

void StackView::willRemoveSubview(View* subview) {
    removeArrangedSubview(subview);
}

void StackView::subviewIntrinsicContentSizeDidChange(View& subview) {
    if (keepsMeasurements_) {
        // Most reports come from the newest views, at the end; one from far back measures all
        // again rather than looking through a long line for it.
        constexpr std::size_t kLookedThrough = 64;
        bool found = false;
        // With 100 arranged views this checks indices 99 down to 36.
        for (std::size_t i = arranged_.size(), seen = 0; i-- > 0 && seen < kLookedThrough; ++seen) {
            if (arranged_[i].get() != &subview) continue;
            measurements_[i].isKept = false;
            found = true;
            break;
        }
        if (!found) forgetMeasurements();
    }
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

// Pairs each view with its index in the full list, which measuring needs once hidden views are
// left out.
std::vector<std::pair<View*, std::size_t>> StackView::visibleArranged() const {
    std::vector<std::pair<View*, std::size_t>> views;
    for (std::size_t i = 0; i < arranged_.size(); ++i) {
        if (!arranged_[i]->isHidden()) views.emplace_back(arranged_[i].get(), i);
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
        Size s = measure(*views[i].first, views[i].second);
        // A negative size means the view has no size of its own on that axis, so it adds nothing
        // here.
        main += std::max(0.0, mainOf(s, axis_));
        cross = std::max(cross, crossOf(s, axis_));
        // Gaps count only between visible views: heights 20 and 30 with spacing 8 give 58,
        // whatever spacing is set after the last.
        if (i + 1 < views.size()) main += gapAfter(views[i].first);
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
        gaps[i] = gapAfter(views[i].first);
    double gapTotal = std::accumulate(gaps.begin(), gaps.end(), 0.0);

    // Each view is measured once per pass.
    std::vector<Size> measured(n);
    std::vector<double> sizes(n, 0);
    std::vector<bool> flexible(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        measured[i] = measure(*views[i].first, views[i].second);
        double s = mainOf(measured[i], axis_);
        flexible[i] = s < 0;
        sizes[i] = std::max(0.0, s);
    }

    if (distribution_ == StackDistribution::fillEqually) {
        // Measured sizes are ignored: 320 points, three views and two gaps of 10 give 100 each.
        double each = std::max(0.0, (available - gapTotal) / static_cast<double>(n));
        std::fill(sizes.begin(), sizes.end(), each);
    } else {
        double free = available - gapTotal - std::accumulate(sizes.begin(), sizes.end(), 0.0);
        // Spare room widens the gaps: three 60-point views with gaps of 10 in 300 points leave
        // 100, so each gap becomes 60. A single view has no gap to widen and falls to the next
        // branch.
        if (free > 0 && distribution_ == StackDistribution::equalSpacing && n > 1) {
            for (std::size_t i = 0; i + 1 < n; ++i)
                gaps[i] += free / static_cast<double>(n - 1);
        } else if (free > 0) {
            auto flexCount =
                static_cast<double>(std::count(flexible.begin(), flexible.end(), true));
            // Views without a size of their own share the spare room equally; if there are none,
            // only the fill distribution stretches the last view, and otherwise the room stays
            // empty at the end.
            if (flexCount > 0) {
                for (std::size_t i = 0; i < n; ++i) {
                    if (flexible[i]) sizes[i] += free / flexCount;
                }
            } else if (distribution_ == StackDistribution::fill) {
                sizes[n - 1] += free;
            }
        } else if (free < 0) {
            double deficit = -free;
            // Shortage is taken from the end, each view shrinking to zero before the one ahead of
            // it gives way; gaps are kept. Three 100-point views without gaps in 150 points become
            // 100, 50 and 0.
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
        // A view with no cross size of its own fills the cross axis under every alignment. Others
        // are capped at the available room, so centring 40 points in 100 offsets the view by 30.
        if (alignment_ != StackAlignment::fill && intrinsicCross >= 0) {
            crossSize = std::min(intrinsicCross, crossAvailable);
            if (alignment_ == StackAlignment::center) {
                crossPos += (crossAvailable - crossSize) / 2;
            }
            if (alignment_ == StackAlignment::trailing) crossPos += crossAvailable - crossSize;
        }
        Rect frame = axis_ == Axis::horizontal ? Rect(position, crossPos, sizes[i], crossSize)
                                               : Rect(crossPos, position, crossSize, sizes[i]);
        views[i].first->setFrame(frame);
        position += sizes[i] + gaps[i];
    }
}

}  // namespace ui
