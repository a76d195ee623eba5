#pragma once

// Lines up its arranged views along an axis, as the platform's stack view does for the rules
// the app uses: alignment across the axis (fill, leading, centre, trailing), distribution along
// it (fill, fill equally, equal spacing), spacing with custom spacing after a given view, and
// hidden views skipped with their spacing. Sizes come from the arranged views' intrinsic
// sizes. Views without one along the axis share the room left over; when none is flexible the
// last view takes it, and when room is short the last views shrink first. Its own intrinsic
// size follows its arranged views. A stack whose arranged views report every change of their
// size can keep their measurements (setKeepsMeasurements), so a long line is not measured
// again view by view on every pass.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum class Axis { horizontal, vertical };
enum class StackAlignment { fill, leading, center, trailing };
enum class StackDistribution { fill, fillEqually, equalSpacing };

class StackView : public View {
public:
    explicit StackView(std::vector<std::shared_ptr<View>> arranged = {});

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(std::shared_ptr<View> view);
    void insertArrangedSubview(std::shared_ptr<View> view, std::size_t index);
    // Stops arranging the view; it stays a subview until removed from its superview (which
    // also takes it out of the arrangement).
    void removeArrangedSubview(const View* view);

    Axis axis() const { return axis_; }
    void setAxis(Axis axis);
    StackAlignment alignment() const { return alignment_; }
    void setAlignment(StackAlignment alignment);
    StackDistribution distribution() const { return distribution_; }
    void setDistribution(StackDistribution distribution);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    void setCustomSpacing(double spacing, const View* after);
    double customSpacing(const View* after) const;
    // On: an arranged view's size is measured once and again only after it reported a change
    // (invalidateIntrinsicContentSize). For arranged views that always report; off by default.
    void setKeepsMeasurements(bool keeps);
    bool keepsMeasurements() const { return keepsMeasurements_; }

    void layoutSubviews() override;
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void willRemoveSubview(View* subview) override;
    void subviewIntrinsicContentSizeDidChange(View& subview) override;

private:
    // The shown arranged views with their indices in arranged_.
    std::vector<std::pair<View*, std::size_t>> visibleArranged() const;
    double gapAfter(const View* view) const;
    void changed();
    // Takes view out of arranged_ (with its measurement), nothing else.
    void dropArranged(const View* view);
    Size measure(View& view, std::size_t index) const;
    void forgetMeasurements();

    std::vector<std::shared_ptr<View>> arranged_;
    // Kept sizes, one per arranged view, while keepsMeasurements_.
    struct Measurement {
        Size size;
        bool isKept = false;
    };
    bool keepsMeasurements_ = false;
    mutable std::vector<Measurement> measurements_;
    Axis axis_ = Axis::horizontal;
    StackAlignment alignment_ = StackAlignment::fill;
    StackDistribution distribution_ = StackDistribution::fill;
    double spacing_ = 0;
    std::map<const View*, double> customSpacing_;
};

}  // namespace ui
