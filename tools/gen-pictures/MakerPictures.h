#pragma once

// The maker's pictures shared by its apps: the app icons of the sibling apps shown in the
// settings' apps block (a rounded square with a gradient and a white emblem) and the maker's
// logo for the about footer (a template: a fern frond, tinted by the app).

#include "tools/assetgen/Canvas.h"

namespace assetgen::pictures {

constexpr double kAppIconSize = 64;
constexpr double kLogoSize = 44;

void drawLumioIcon(Canvas& canvas);
void drawTallyoIcon(Canvas& canvas);
void drawMetranoIcon(Canvas& canvas);
void drawDiceyIcon(Canvas& canvas);
void drawPlumbIcon(Canvas& canvas);
void drawHourlyIcon(Canvas& canvas);

Shape makerLogo();

}  // namespace assetgen::pictures
