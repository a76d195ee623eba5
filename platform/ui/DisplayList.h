#pragma once

// What a view tree looks like in one frame, without any GPU knowledge: a flat list of drawing
// commands in painter's order, each with the transform from its view's points to window
// points. Colours are straight RGBA with the views' accumulated opacity already multiplied into
// their alpha. Clips nest: every PushClip is closed by a PopClip. Glyph quads refer to pages of
// the glyph atlas; images are shared so they live as long as the list.

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

class GlyphAtlas;
class Image;
class View;

// A rectangle, optionally with rounded corners, filled with a colour. With a bottom colour,
// a vertical gradient in the command's own coordinates: `color` at the rectangle's top,
// `bottomColor` at its bottom.
struct FillRectCommand {
    AffineTransform transform;
    Rect rect;
    double cornerRadius = 0;
    Color color = Color::clear();
    std::optional<Color> bottomColor = std::nullopt;
};

// A line of `lineWidth` along the inside of a (rounded) rectangle; the bottom colour makes a
// vertical gradient as for fills.
struct StrokeRectCommand {
    AffineTransform transform;
    Rect rect;
    double cornerRadius = 0;
    double lineWidth = 1;
    Color color = Color::clear();
    std::optional<Color> bottomColor = std::nullopt;
};

// Part of an image (source in image pixels) drawn into a rectangle. With a tint, the image's
// alpha is a mask filled with the tint colour; without, its colours are drawn as they are.
// `alpha` multiplies either.
struct ImageCommand {
    AffineTransform transform;
    std::shared_ptr<const Image> image;
    Rect dest;
    Rect source;
    std::optional<Color> tint;
    float alpha = 1;
};

// One glyph bitmap: a rectangle of an atlas page drawn into `dest` (points).
struct GlyphQuad {
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Rect dest;
};

// Glyph bitmaps used as alpha masks, all filled with one colour.
struct GlyphsCommand {
    AffineTransform transform;
    Color color = Color::clear();
    std::vector<GlyphQuad> quads;
};

// Restricts everything up to the matching PopClip to a (rounded) rectangle, intersected with
// the clips already open.
struct PushClipCommand {
    AffineTransform transform;
    Rect rect;
    double cornerRadius = 0;
};

struct PopClipCommand {};

// Content the renderer draws itself for a view (a 3D scene), into `rect`.
struct ViewContentCommand {
    AffineTransform transform;
    Rect rect;
    float alpha = 1;
    const View* view = nullptr;
};

using DisplayCommand = std::variant<FillRectCommand, StrokeRectCommand, ImageCommand, GlyphsCommand,
                                    PushClipCommand, PopClipCommand, ViewContentCommand>;

struct DisplayList {
    // Window size in points and pixels per point.
    Size size;
    double scale = 1;
    Color clearColor = Color::black();
    std::vector<DisplayCommand> commands;
    // The atlas the glyph quads refer to.
    GlyphAtlas* atlas = nullptr;
};

}  // namespace ui
