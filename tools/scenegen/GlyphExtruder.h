#pragma once

// Turns a glyph's filled outline into a solid: a flat front face, a rounded bevel that runs
// from the front face's edge (inset from the outline) out to the side wall, the side wall, and
// the same bevel and a flat face at the back. Bevels and walls get smooth normals along the
// outline, except at corners sharper than `creaseAngle`, which stay crisp. Reading the font
// is FontFace's job; where the solid goes and how it is named is the caller's.

#include <optional>
#include <string>
#include <vector>

#include "tools/scenegen/Mesh.h"
#include "tools/scenegen/Tessellator.h"

namespace scenegen {

enum class TexCoordMode {
    // u, v follow x, y (divided by `texCoordScale`, centred on 0.5): faces, bevels and walls.
    planar,
    // u, v follow the normal's x and y, so colour changes with the way a surface faces.
    normal,
};

struct ExtrusionStyle {
    float depth = 2.0f;         // front face to back face
    float bevelWidth = 0.2f;    // how far the front face is inset from the outline
    float bevelDepth = 0.2f;    // how far the bevel reaches back from the front face
    int bevelSegments = 4;      // 0: no bevel, the walls meet the faces at a right angle
    float creaseAngle = 35.0f;  // degrees
    TexCoordMode texCoords = TexCoordMode::planar;
    float texCoordScale = 8.0f;
};

// `contours` in scene units with the filled side on their left (as FontFace gives them).
// The solid spans z from -depth/2 to depth/2. None (with *error) when the outline cannot be
// filled or the style does not fit (depth too small for two bevels).
std::optional<Mesh> extrudeOutline(const std::vector<Contour>& contours,
                                   const ExtrusionStyle& style, std::string* error = nullptr);

}  // namespace scenegen
