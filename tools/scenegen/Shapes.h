#pragma once

// Simple solids for stages and effects, each centred on its own origin with outward normals and
// texture coordinates: a round podium (a disc with a rounded rim, its top at y = 0), a flat
// disc, a torus, and a faceted gem. Glyphs are GlyphExtruder's business.

#include "tools/scenegen/Mesh.h"

namespace scenegen {

struct PodiumShape {
    float radius = 36.0f;
    float thickness = 2.0f;
    float rimRadius = 0.8f;  // the rounded edge between top and side
    int segments = 96;       // around
    float ringSpacing = 3.0f;
};

// Top at y = 0 as a polar grid of rings and spokes (texture coordinates: x and z across the
// diameter mapped to 0...1), then the rounded rim, the side and the bottom.
Mesh makePodium(const PodiumShape& shape);

// A disc in the x-y plane facing +z (or in the x-z plane facing +y when `horizontal`), texture
// coordinates 0...1 across it.
Mesh makeDisc(float radius, int segments, bool horizontal);

// A ring around the z axis.
Mesh makeTorus(float majorRadius, float minorRadius, int majorSegments, int minorSegments);

// Two four-sided pyramids base to base, flat-shaded; `size` is the distance from tip to tip
// along y, `width` across.
Mesh makeGem(float size, float width);

}  // namespace scenegen
