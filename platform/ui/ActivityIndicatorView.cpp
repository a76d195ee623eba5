/*
 * Draws a ring of fading dots once and lets a repeating layer animation turn it, so the drawing
 * code knows nothing of time. Starting and stopping add and remove that animation under one key,
 * and the animating_ flag makes repeated calls harmless.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "platform/ui/DisplayContext.h"

namespace ui {
namespace {

constexpr int kDots = 8;
constexpr double kTurnSeconds = 1.0;

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style) {
    setUserInteractionEnabled(false);
    // hidesWhenStopped is true by default, so a new indicator stays hidden until startAnimating.
    setHidden(hidesWhenStopped);
}

void ActivityIndicatorView::startAnimating() {
    if (animating_) return;
    animating_ = true;
    setHidden(false);
    auto spin =
        LayerAnimation::basic("transform.rotation", {0}, {2 * std::numbers::pi}, kTurnSeconds);
    spin.timing = TimingFunction::curve(AnimationCurve::linear);
    spin.repeatCount = LayerAnimation::kRepeatForever;
    addAnimation(std::move(spin), kSpinAnimationKey);
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    removeAnimation(kSpinAnimationKey);
    if (hidesWhenStopped) setHidden(true);
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    double side = style_ == Style::large ? 37 : 20;
    return {side, side};
}

void ActivityIndicatorView::drawContent(DisplayContext& context) const {
    Rect b = bounds();
    double side = std::min(b.width(), b.height());
    if (side <= 0) return;
    double dot = side * 0.2;
    // Keeps the dots' outer edges on the square's edge: a side of 20 gives dots of 4 on a radius
    // of 8, and 8 + 2 is half the side.
    double radius = (side - dot) / 2;
    for (int i = 0; i < kDots; ++i) {
        double angle = 2 * std::numbers::pi * i / kDots;
        // Dot 0 is at the top and the rest follow clockwise; opacity falls from 1.0 there to 0.3
        // at dot 7.
        Point c{b.midX() + radius * std::sin(angle), b.midY() - radius * std::cos(angle)};
        // The leading dot is solid; the ones behind it fade out.
        float fade = 1.0f - 0.8f * static_cast<float>(i) / kDots;
        context.fillRect(Rect::centeredAt(c, {dot, dot}), color_.multipliedAlpha(fade), dot / 2);
    }
}

}  // namespace ui
