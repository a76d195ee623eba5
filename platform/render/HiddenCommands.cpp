/*
 * Finds commands that need no drawing by going through the display list from last to first,
 * collecting opaque rectangles on the way. A first pass forward works out the clip area in force
 * at each command, since clips nest in drawing order. The backward pass then clips each command's
 * extent and tests it against the covers found so far, all of which are drawn later. Estimates err
 * towards drawing: extents are taken large and covers small.
 */
#include "platform/render/HiddenCommands.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <variant>

namespace render {
namespace {

// Enough for a sheet, its backdrop and a few opaque panels; more only costs time per command.
constexpr std::size_t kMaxCovers = 8;

struct ClipArea {
    // Everything inside the open clips lies within `bounds`; all of `inner` is inside them.
    ui::Rect bounds;
    // May be smaller than the true clip, even empty, because covers are cut to it; too large a
    // value would hide visible commands.
    ui::Rect inner;
};

// Mirroring passes, but a quarter turn does not, as its b and c are not 0.
bool isAxisAligned(const ui::AffineTransform& t) {
    return t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
}

bool covers(const ui::Rect& outer, const ui::Rect& r) {
    return !outer.isEmpty() && r.minX() >= outer.minX() && r.maxX() <= outer.maxX() &&
           r.minY() >= outer.minY() && r.maxY() <= outer.maxY();
}

double area(const ui::Rect& r) {
    return r.isEmpty() ? 0 : r.width() * r.height();
}

// The larger of the two bands of a rounded rectangle that miss its corners.
ui::Rect innerRect(const ui::Rect& r, double cornerRadius) {
    if (cornerRadius <= 0) return r;
    // A 100 by 40 rectangle with radius 10 leaves bands of 100 by 20 and 80 by 40; the second is
    // larger and is returned.
    double radius = std::min(cornerRadius, std::min(r.width(), r.height()) / 2);
    ui::Rect wide = r.insetBy(0, radius);
    ui::Rect tall = r.insetBy(radius, 0);
    return area(wide) >= area(tall) ? wide : tall;
}

// What each command may touch, in window points, before clipping.
std::optional<ui::Rect> extent(const ui::DisplayCommand& command) {
    return std::visit(
        [](const auto& c) -> std::optional<ui::Rect> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, ui::FillRectCommand> ||
                          std::is_same_v<T, ui::StrokeRectCommand> ||
                          std::is_same_v<T, ui::ViewContentCommand>) {
                return c.transform.apply(c.rect);
            } else if constexpr (std::is_same_v<T, ui::ImageCommand>) {
                return c.transform.apply(c.dest);
            } else if constexpr (std::is_same_v<T, ui::GlyphsCommand>) {
                std::optional<ui::Rect> all;
                for (const ui::GlyphQuad& quad : c.quads) {
                    ui::Rect r = c.transform.apply(quad.dest);
                    all = all ? all->unionWith(r) : r;
                }
                // No quads give an empty rectangle, which counts as hidden, whereas nullopt below
                // exempts a command from the test.
                return all.value_or(ui::Rect{});
            } else {
                return std::nullopt;
            }
        },
        command);
}

// The part of an opaque fill that is certainly opaque, in window points.
std::optional<ui::Rect> cover(const ui::DisplayCommand& command, const ClipArea& clip,
                              double pixel) {
    const auto* fill = std::get_if<ui::FillRectCommand>(&command);
    if (!fill || !isAxisAligned(fill->transform) || fill->color.a < 1) return std::nullopt;
    // A gradient covers only if both of its colours are opaque.
    if (fill->bottomColor && fill->bottomColor->a < 1) return std::nullopt;
    ui::Rect r = fill->transform.apply(innerRect(fill->rect, fill->cornerRadius))
                     .intersection(clip.inner)
                     .insetBy(pixel, pixel);
    if (r.isEmpty()) return std::nullopt;
    return r;
}

std::vector<ClipArea> clipAreas(const ui::DisplayList& list) {
    const ui::Rect window(0, 0, list.size.width, list.size.height);
    std::vector<ClipArea> areas(list.commands.size());
    std::vector<ClipArea> open;
    ClipArea current{window, window};
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const ui::DisplayCommand& command = list.commands[i];
        if (const auto* push = std::get_if<ui::PushClipCommand>(&command)) {
            // Saves the outer area so that the matching pop can bring it back.
            open.push_back(current);
            current.bounds = current.bounds.intersection(push->transform.apply(push->rect));
            // A rotated clip has no usable inner rectangle, so nothing drawn inside it becomes a
            // cover.
            current.inner = isAxisAligned(push->transform)
                                ? current.inner.intersection(push->transform.apply(
                                      innerRect(push->rect, push->cornerRadius)))
                                : ui::Rect{};
        } else if (std::holds_alternative<ui::PopClipCommand>(command)) {
            // A pop without a push leaves the area as it is.
            if (!open.empty()) {
                current = open.back();
                open.pop_back();
            }
        }
        areas[i] = current;
    }
    return areas;
}

}  // namespace

std::vector<bool> hiddenCommands(const ui::DisplayList& list) {
    std::vector<bool> hidden(list.commands.size(), false);
    const std::vector<ClipArea> clips = clipAreas(list);
    // A pixel in points: edges are anti-aliased, so a command's fringe reaches that far out and
    // a cover's own fringe is not opaque.
    const double pixel = 1 / (list.scale > 0 ? list.scale : 1);
    std::vector<ui::Rect> opaque;
    for (std::size_t i = list.commands.size(); i-- > 0;) {
        const ui::DisplayCommand& command = list.commands[i];
        std::optional<ui::Rect> reach = extent(command);
        if (!reach) continue;
        ui::Rect shown = reach->intersection(clips[i].bounds);
        // At scale 2 a pixel is 0.5 points: a fill from 0 to 100 covers 0.5 to 99.5, so a command
        // has to lie within 1 to 99 to be hidden by it.
        if (shown.isEmpty() || std::any_of(opaque.begin(), opaque.end(), [&](const ui::Rect& c) {
                return covers(c, shown.insetBy(-pixel, -pixel));
            })) {
            hidden[i] = true;
            continue;
        }
        if (std::optional<ui::Rect> c = cover(command, clips[i], pixel)) {
            opaque.push_back(*c);
            std::sort(opaque.begin(), opaque.end(),
                      [](const ui::Rect& x, const ui::Rect& y) { return area(x) > area(y); });
            // The list is sorted by falling area, so the smallest cover goes, which may be the one
            // just added.
            if (opaque.size() > kMaxCovers) opaque.pop_back();
        }
    }
    return hidden;
}

}  // namespace render
