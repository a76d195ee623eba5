/*
 * Two strokes share a 24.5-point radius; the black one, 5 wide, reaches 27 points out, inside the
 * 27.5-point half-side, and rims the white by 1.
 */
#include "app/keypad/TapCircleView.h"

#include "platform/ui/DisplayContext.h"

namespace calc {

TapCircleView::TapCircleView() : ui::View(ui::Rect(0, 0, kSide, kSide)) {
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
}

void TapCircleView::drawContent(ui::DisplayContext& context) const {
    ui::Point center = bounds().center();
    context.strokeCircle(center, kRadius, ui::Color::black(), kOuterLineWidth);
    context.strokeCircle(center, kRadius, ui::Color::white(), kInnerLineWidth);
}

}  // namespace calc
