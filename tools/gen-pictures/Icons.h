#pragma once

// Line icons and small control pictures of the settings sheet and the shared framework, as
// signed-distance shapes in points. Icons share one look: 2-point round-capped lines inside a
// 32-point square; the control pictures (badge, primary button, highlight ring) are plain
// filled or stroked outlines meant to be tinted and stretched.

#include "tools/assetgen/Shapes.h"

namespace assetgen::pictures {

// 32 x 32 points.
Shape soundIcon();
Shape guideIcon();
Shape supportIcon();
Shape ratingIcon();
Shape shopIcon();
Shape emailIcon();
Shape termsIcon();
Shape websiteIcon();
Shape closeIcon();

// 40 x 40 points: three bars.
Shape menuButtonIcon();
// A capsule filling its picture (stretched between 12-point caps).
Shape capsule(double width, double height);
// A rounded rectangle filling its picture with the given corner radius.
Shape filledRoundedRect(double width, double height, double radius);
// A rounded-square ring inset by half its line from the picture's edges.
Shape highlightRing(double size, double radius, double line);

}  // namespace assetgen::pictures
