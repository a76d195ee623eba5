#pragma once

// The full-colour pictures: the two notice pictures and the launch splash. Each draws a whole
// canvas of its own size in points; any randomness (stars, brick shades) is seeded inside, so
// the drawing depends on nothing but the scale.

#include "tools/assetgen/Canvas.h"

namespace assetgen::pictures {

constexpr double kNoticeWidth = 320;
constexpr double kNoticeHeight = 200;
constexpr double kLaunchWidth = 390;
constexpr double kLaunchHeight = 844;

// A glowing bulb on a night sky: the notice promoting the maker's light app.
void drawLumioNotice(Canvas& canvas);
// A warm brick wall: the notice announcing the bricks skin.
void drawBricksNotice(Canvas& canvas);
// Soft pastel cushions floating on a pink-to-lavender sky.
void drawLaunch(Canvas& canvas);

}  // namespace assetgen::pictures
