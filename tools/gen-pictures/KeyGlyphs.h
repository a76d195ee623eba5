#pragma once

// The symbols of the keypad and of the readout tape as signed-distance shapes: operators,
// equals, sign change and delete, all from straight bars with softened square ends so they
// sit with the geometric digits of the key font. `size` is the symbol's nominal width and
// `stroke` its bar thickness, both in points.

#include "tools/assetgen/Shapes.h"

namespace assetgen::pictures {

Shape plusSymbol(Vec2 center, double size, double stroke);
Shape minusSymbol(Vec2 center, double size, double stroke);
Shape multiplySymbol(Vec2 center, double size, double stroke);
Shape divideSymbol(Vec2 center, double size, double stroke);
Shape equalsSymbol(Vec2 center, double size, double stroke);
// Plus over minus, split by a slash.
Shape negateSymbol(Vec2 center, double size, double stroke);
// A tag pointing left with a cross in it.
Shape deleteSymbol(Vec2 center, double size, double stroke);

}  // namespace assetgen::pictures
