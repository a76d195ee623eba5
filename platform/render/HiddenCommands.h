#pragma once

// Which commands of a display list nothing of will show: those lying wholly under an opaque
// fill drawn after them. A software rasteriser shades every fragment of every draw, so a sheet
// or a full-screen browser over the calculator would otherwise pay again for the screen below.
// The test is conservative: anti-aliased edges count as see-through, rounded corners and
// rotated fills hide nothing, and only a handful of the largest covers are remembered.

#include <vector>

#include "platform/ui/DisplayList.h"

namespace render {

// One flag per command of `list`, true where it may be left out. Clip commands are never
// hidden, so pushes and pops stay paired.
std::vector<bool> hiddenCommands(const ui::DisplayList& list);

}  // namespace render
