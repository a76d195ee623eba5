#pragma once

// Where the main screen's parts go in a window of any shape. A window taller than wide is laid
// out as on a phone: the stage with its readout over the whole window and the keypad in its
// lower part. A wider one puts the stage with its readout on the left and the keypad on the
// right, as tall as the window allows below the navigation bar, so that nothing overlaps.

#include "platform/ui/Geometry.h"

namespace calc {

struct MainScreenLayout {
    // The stage's view (the readout sits at its top) and the keypad, in the window's points.
    ui::Rect stage;
    ui::Rect keypad;
    bool isWide = false;

    // `barBottom`: where the navigation bar with the menu button ends.
    static MainScreenLayout in(const ui::Rect& bounds, double barBottom);
};

}  // namespace calc
