#include "app/shell/MainScreenLayout.h"

#include <algorithm>

#include "app/keypad/KeypadView.h"

namespace calc {
namespace {

// Side margin of the wide layout, as a fraction of the window's height, and its least value.
constexpr double kWideMarginFraction = 0.04;
constexpr double kWideMinimumMargin = 16;
// The keypad takes at most this much of a wide window's width...
constexpr double kWideKeypadWidthFraction = 0.45;
// ...and keys no taller than this times their width.
constexpr double kWideMaxKeyAspect = 0.9;

}  // namespace

MainScreenLayout MainScreenLayout::in(const ui::Rect& bounds, double barBottom) {
    MainScreenLayout layout;
    layout.isWide = bounds.width() > bounds.height();
    if (!layout.isWide) {
        layout.stage = bounds;
        layout.keypad = KeypadView::frameIn(bounds);
        return layout;
    }
    const double margin = std::max(kWideMinimumMargin, kWideMarginFraction * bounds.height());
    const double top = std::max(bounds.minY() + margin, barBottom);
    const double columns = KeypadView::kNumberOfColumns;
    const double rows = KeypadView::kNumberOfRows;
    double height = std::max(0.0, bounds.maxY() - margin - top);
    const double width = std::min(kWideKeypadWidthFraction * bounds.width(),
                                  height / rows * columns / kWideMaxKeyAspect);
    height = std::min(height, width / columns * rows * kWideMaxKeyAspect);
    layout.keypad = ui::Rect(bounds.maxX() - margin - width,
                             top + (bounds.maxY() - margin - top - height) / 2, width, height);
    layout.stage =
        ui::Rect(bounds.minX(), bounds.minY(),
                 std::max(0.0, layout.keypad.minX() - margin - bounds.minX()), bounds.height());
    return layout;
}

}  // namespace calc
