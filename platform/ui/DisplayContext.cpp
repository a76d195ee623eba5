/*
 * Turns a view tree into a flat list of drawing commands for one frame. buildDisplayList creates
 * the list and a context over the shared glyph atlas, then walk goes depth first, setting
 * transform and opacity on that one context before each view draws into it. The draw calls stamp
 * this current state on the commands they append, so a call made under another view's state would
 * land in the wrong place. Order in the list is painting order, and clips must be pushed and
 * popped in pairs around what they cover.
 */
#include "platform/ui/DisplayContext.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ui/AttributedString.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace ui {

DisplayContext::DisplayContext(DisplayList& list, GlyphAtlas& atlas) : list_(list), atlas_(atlas) {
    // The list keeps a plain pointer, so the atlas has to outlive the list as well as this
    // context.
    list_.atlas = &atlas_;
}

void DisplayContext::fillRect(const Rect& rect, const Color& color, double cornerRadius) {
    // Opacity goes in before the clear test, so an opaque colour in a fully faded context adds no
    // command either.
    Color c = color.multipliedAlpha(static_cast<float>(alpha_));
    if (c.isClear() || rect.isEmpty()) return;
    list_.commands.push_back(FillRectCommand{transform_, rect, cornerRadius, c});
}

void DisplayContext::strokeRect(const Rect& rect, const Color& color, double lineWidth,
                                double cornerRadius) {
    Color c = color.multipliedAlpha(static_cast<float>(alpha_));
    if (c.isClear() || lineWidth <= 0 || rect.isEmpty()) return;
    list_.commands.push_back(StrokeRectCommand{transform_, rect, cornerRadius, lineWidth, c});
}

void DisplayContext::fillRect(const Rect& rect, const Color& top, const Color& bottom,
                              double cornerRadius) {
    // Equal ends take the solid overload, which leaves bottomColor unset. A gradient is dropped
    // only when both ends are clear, since one visible end still shows.
    if (top == bottom) return fillRect(rect, top, cornerRadius);
    Color t = top.multipliedAlpha(static_cast<float>(alpha_));
    Color b = bottom.multipliedAlpha(static_cast<float>(alpha_));
    if ((t.isClear() && b.isClear()) || rect.isEmpty()) return;
    list_.commands.push_back(FillRectCommand{transform_, rect, cornerRadius, t, b});
}

void DisplayContext::strokeRect(const Rect& rect, const Color& top, const Color& bottom,
                                double lineWidth, double cornerRadius) {
    if (top == bottom) return strokeRect(rect, top, lineWidth, cornerRadius);
    Color t = top.multipliedAlpha(static_cast<float>(alpha_));
    Color b = bottom.multipliedAlpha(static_cast<float>(alpha_));
    if ((t.isClear() && b.isClear()) || lineWidth <= 0 || rect.isEmpty()) return;
    list_.commands.push_back(StrokeRectCommand{transform_, rect, cornerRadius, lineWidth, t, b});
}

void DisplayContext::strokeCircle(Point center, double radius, const Color& color,
                                  double lineWidth) {
    // Strokes run along the inside of their rectangle, so the rectangle grows by half the line to
    // centre the ring on the circle. Radius 20 with a line of 4 gives outer 22, a 44 by 44 square,
    // and a ring from 18 to 22.
    double outer = radius + lineWidth / 2;
    strokeRect(Rect::centeredAt(center, {2 * outer, 2 * outer}), color, lineWidth, outer);
}

void DisplayContext::imagePart(const std::shared_ptr<const Image>& image, const Rect& dest,
                               const Rect& source, const std::optional<Color>& tint) {
    // Nine-part drawing relies on this: with no top or bottom caps, the first and last rows have
    // zero height and vanish here, leaving at most three parts.
    if (dest.isEmpty() || source.isEmpty()) return;
    ImageCommand command;
    command.transform = transform_;
    command.image = image;
    command.dest = dest;
    command.source = source;
    command.tint = tint;
    command.alpha = static_cast<float>(alpha_);
    list_.commands.push_back(std::move(command));
}

void DisplayContext::drawImage(const std::shared_ptr<const Image>& image, const Rect& dest,
                               std::optional<Color> tint) {
    if (!image || alpha_ <= 0) return;
    // Only template images act as a mask for the tint; others lose it here and keep their own
    // colours.
    if (!image->isTemplate()) tint.reset();
    double pw = image->pixelWidth();
    double ph = image->pixelHeight();
    if (!image->isResizable()) {
        imagePart(image, dest, Rect(0, 0, pw, ph), tint);
        return;
    }
    // Nine parts: the corners keep their size, edges stretch one way, the middle both ways.
    const EdgeInsets& caps = image->capInsets();
    double s = image->scale();
    double capW = caps.left + caps.right;
    double capH = caps.top + caps.bottom;
    // Caps wider than the destination shrink in proportion so they never overlap. Caps of 10 and
    // 10 in a width of 10 give a factor of 0.5, so both sides get 5 and the middle column is
    // empty.
    double shrinkX = capW > dest.width() && capW > 0 ? dest.width() / capW : 1;
    double shrinkY = capH > dest.height() && capH > 0 ? dest.height() / capH : 1;
    double dx[4] = {dest.minX(), dest.minX() + caps.left * shrinkX,
                    dest.maxX() - caps.right * shrinkX, dest.maxX()};
    double dy[4] = {dest.minY(), dest.minY() + caps.top * shrinkY,
                    dest.maxY() - caps.bottom * shrinkY, dest.maxY()};
    // Source cuts are in pixels, so a cap of 10 points at scale 2 cuts at pixel 20. The shrink
    // factor is left out on purpose of the cut: the whole corner is squeezed into the smaller
    // destination. Clamping keeps cuts within the image.
    double sx[4] = {0, std::min(caps.left * s, pw), std::max(pw - caps.right * s, 0.0), pw};
    double sy[4] = {0, std::min(caps.top * s, ph), std::max(ph - caps.bottom * s, 0.0), ph};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            imagePart(image, d, src, tint);
        }
    }
}

void DisplayContext::drawText(const TextLayout& layout, const AttributedString& text,
                              Point origin) {
    if (alpha_ <= 0) return;
    double scale = list_.scale;
    // Shadows, then fills, then strokes; one command per colour within each pass.
    std::vector<GlyphsCommand> passes[3];
    // Glyphs are grouped by their final colour, opacity included, so text in one colour needs one
    // command per pass however many runs it spans.
    auto add = [&](int pass, const Color& color, const GlyphQuad& quad) {
        Color c = color.multipliedAlpha(static_cast<float>(alpha_));
        if (c.isClear()) return;
        auto& commands = passes[pass];
        auto it = std::find_if(commands.begin(), commands.end(),
                               [&](const GlyphsCommand& g) { return g.color == c; });
        if (it == commands.end()) {
            commands.push_back(GlyphsCommand{transform_, c, {}});
            it = commands.end() - 1;
        }
        it->quads.push_back(quad);
    };
    for (const TextLine& line : layout.lines) {
        for (const LaidOutGlyph& g : line.glyphs) {
            if (!g.face || g.run >= text.runs.size()) continue;
            const TextAttributes& a = text.runs[g.run].attributes;
            // Pens snap to whole pixels in the view's own coordinates: at scale 2, x 10.3 becomes
            // 20.6, then 21, and is drawn from 10.5 points. A fractional view transform can still
            // shift the result off the pixel grid.
            double penX = std::round((origin.x + g.position.x) * scale);
            double penY = std::round((origin.y + g.position.y) * scale);
            double pixelSize = g.pointSize * scale;
            auto quadFor = [&](const AtlasGlyph& ag, double offsetX, double offsetY) {
                GlyphQuad q;
                q.page = ag.page;
                q.x = ag.x;
                q.y = ag.y;
                q.width = ag.width;
                q.height = ag.height;
                q.dest = Rect((penX + ag.offsetX) / scale + offsetX,
                              (penY + ag.offsetY) / scale + offsetY, ag.width / scale,
                              ag.height / scale);
                return q;
            };
            // The sign of strokeWidth picks the mode: zero only fills, positive only strokes,
            // negative does both.
            bool fills = a.strokeWidth <= 0;
            bool strokes = a.strokeWidth != 0;
            // The width is a percentage of the font size, halved to a radius in pixels: -4 at 50
            // pixels gives a radius of 1.
            double strokeRadius = std::abs(a.strokeWidth) / 100 * pixelSize / 2;
            // This reference is still read after the stroke lookup below, so the atlas must keep
            // earlier entries in place when it adds one.
            const AtlasGlyph& fill = atlas_.glyph(*g.face, g.glyph, pixelSize);
            const AtlasGlyph* stroke =
                strokes ? &atlas_.glyph(*g.face, g.glyph, pixelSize, strokeRadius) : nullptr;
            if (a.shadow && !a.shadow->color.isClear()) {
                double ox = a.shadow->offset.width;
                double oy = a.shadow->offset.height;
                if (fills && fill.page >= 0) add(0, a.shadow->color, quadFor(fill, ox, oy));
                if (stroke && stroke->page >= 0) add(0, a.shadow->color, quadFor(*stroke, ox, oy));
            }
            if (fills && fill.page >= 0) add(1, a.color, quadFor(fill, 0, 0));
            if (stroke && stroke->page >= 0) {
                add(2, a.strokeColor.value_or(a.color), quadFor(*stroke, 0, 0));
            }
        }
    }
    // Passes are appended only once all glyphs are sorted, so no glyph's shadow covers a
    // neighbour's fill.
    for (auto& pass : passes) {
        for (auto& command : pass)
            list_.commands.push_back(std::move(command));
    }
}

void DisplayContext::drawViewContent(const View& view, const Rect& rect) {
    // The command stores the view's bare address, so the view must stay alive until the list has
    // been drawn.
    list_.commands.push_back(
        ViewContentCommand{transform_, rect, static_cast<float>(alpha_), &view});
}

void DisplayContext::pushClip(const Rect& rect, double cornerRadius) {
    list_.commands.push_back(PushClipCommand{transform_, rect, cornerRadius});
}

void DisplayContext::popClip() {
    list_.commands.push_back(PopClipCommand{});
}

namespace {

// `clip` is the bounding box, in root points, of what the clipping ancestors let through; none
// outside any clipping view.
void walk(const View& view, const AffineTransform& parentToRoot, double parentAlpha,
          DisplayContext& context, bool isRoot, const std::optional<Rect>& clip) {
    if (view.isHidden()) return;
    ViewPresentation p = view.presentation();
    double alpha = parentAlpha * p.alpha;
    if (alpha <= 0) return;
    AffineTransform toRoot = parentToRoot;
    if (!isRoot) {
        Point boundsCenter = p.bounds.center();
        // Moves the bounds centre to the origin, transforms around it, then places it at the
        // view's centre in the parent. This also applies scrolling: with bounds at y 100, size 200
        // by 300 and centre (100, 150), content point (0, 100) lands on the parent's (0, 0).
        toRoot = AffineTransform::translation(-boundsCenter.x, -boundsCenter.y)
                     .concatenating(p.transform)
                     .concatenating(AffineTransform::translation(p.center.x, p.center.y))
                     .concatenating(parentToRoot);
    }
    const Rect& b = p.bounds;
    bool clips = view.clipsToBounds();
    // A view that keeps to its bounds and lies wholly outside what its clipping ancestors show
    // draws nothing: scrolled-away rows and cards cost no clip passes or glyphs.
    if (clip && (clips || view.subviews().empty())) {
        Rect inRoot = toRoot.apply(b);
        if (!inRoot.isEmpty() && inRoot.intersection(*clip).isEmpty()) return;
    }
    context.setState(toRoot, alpha);
    context.fillRect(b, p.backgroundColor, p.cornerRadius);
    if (clips) context.pushClip(b, p.cornerRadius);
    view.drawContent(context);
    std::optional<Rect> childClip = clip;
    if (clips) {
        Rect inRoot = toRoot.apply(b);
        // The clip stays a bounding box, ignoring rotation and rounded corners. It may therefore
        // keep a hidden view, while the pushed clip does the exact cutting.
        childClip = clip ? clip->intersection(inRoot) : inRoot;
    }
    // Long lists of subviews (a long readout line) are skipped where they lie outside the clip,
    // without visiting each.
    const auto& subviews = view.subviews();
    auto cull = childClip ? view.subviewCull(*childClip, toRoot) : std::nullopt;
    // The culler gives the next index worth visiting at or after its argument; an index at or past
    // the list's size ends the loop.
    for (std::size_t i = cull ? cull->next(0) : 0; i < subviews.size();
         i = cull ? cull->next(i + 1) : i + 1) {
        walk(*subviews[i], toRoot, alpha, context, false, childClip);
    }
    // The children left their own transform and opacity in the shared context, so this view's must
    // be restored before it draws again.
    context.setState(toRoot, alpha);
    view.drawAboveSubviews(context);
    if (clips) context.popClip();
    // Drawn after the pop, so the border lies over the subviews and is cut only by ancestors'
    // clips.
    if (view.borderWidth() > 0) {
        context.strokeRect(b, p.borderColor, view.borderWidth(), p.cornerRadius);
    }
}

}  // namespace

DisplayList buildDisplayList(const View& root, double scale) {
    DisplayList list;
    list.size = root.bounds().size;
    // drawText divides by the scale, so zero or a negative value falls back to 1.
    list.scale = scale > 0 ? scale : 1;
    DisplayContext context(list, GlyphAtlas::shared());
    walk(root, AffineTransform{}, 1.0, context, true, std::nullopt);
    return list;
}

}  // namespace ui
