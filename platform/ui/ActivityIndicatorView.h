#pragma once

// The spinning indicator that shows work in progress: a ring of dots that fades around the
// circle and turns while it animates. It draws itself in its colour and keeps only whether it
// is animating; when and where to show it is left to its owner.

#include "platform/ui/View.h"

namespace ui {

class ActivityIndicatorView : public View {
public:
    enum class Style { medium, large };

    static constexpr const char* kSpinAnimationKey = "spin";

    explicit ActivityIndicatorView(Style style = Style::medium);

    Style style() const { return style_; }
    Color color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    // Hidden while stopped (the default).
    bool hidesWhenStopped = true;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size intrinsicContentSize() const override;
    void drawContent(DisplayContext& context) const override;

private:
    Style style_;
    Color color_ = Color::gray(0.6f);
    bool animating_ = false;
};

}  // namespace ui
