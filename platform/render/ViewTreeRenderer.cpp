#include "platform/render/ViewTreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/render/AtlasTextureCache.h"
#include "platform/render/DamageRegion.h"
#include "platform/render/DisplayListDamage.h"
#include "platform/render/GlFrameScope.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/HiddenCommands.h"
#include "platform/render/ImageTextureCache.h"
#include "platform/render/PixelBox.h"
#include "platform/render/RenderLog.h"
#include "platform/render/SceneDamage.h"
#include "platform/render/ViewTreeProgram.h"
#include "platform/scene/Background.h"
#include "platform/scene/Scene.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneView.h"

namespace render {

namespace {

// A box in framebuffer pixels before it is snapped to whole ones.
struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    // Pixels whose centres are inside.
    PixelBox rounded() const {
        // An edge at 10.4 goes to 10 and one at 10.6 to 11. Neighbours that share an edge round it
        // alike, so they leave no gap and do not overlap.
        return {toInt(std::round(x0)), toInt(std::round(y0)), toInt(std::round(x1)),
                toInt(std::round(y1))};
    }
    // Pixels touched at all.
    PixelBox outward() const {
        // An extent from 10.4 to 12.1 becomes 10 to 13.
        return {toInt(std::floor(x0)), toInt(std::floor(y0)), toInt(std::ceil(x1)),
                toInt(std::ceil(y1))};
    }
    // Every edge on a pixel edge (within rounding of the transform).
    bool isWhole() const {
        // NaN and infinite edges fail the comparison and so count as not whole.
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
        return whole(x0) && whole(y0) && whole(x1) && whole(y1);
    }
    // Far beyond any framebuffer, but within int (views can be scaled without bound).
    static int toInt(double v) {
        // NaN is handled first, because clamping does not remove it and converting it to int is
        // undefined.
        return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1e8, 1e8));
    }
};

// True for scaling and moving only. A quarter turn keeps rectangles upright too, but its b and c
// are not zero, so it takes the general path.
bool isAxisAligned(const ui::AffineTransform& t) {
    return std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9;
}

ui::Color premultiplied(const ui::Color& c, float alpha = 1) {
    // Only the alpha is clamped. A colour of (1, 0.5, 0, 0.5) with an alpha of 0.5 gives a = 0.25
    // and the result (0.25, 0.125, 0, 0.25).
    float a = std::clamp(c.a * alpha, 0.0f, 1.0f);
    return {c.r * a, c.g * a, c.b * a, a};
}

// Framebuffer coordinates (and shape sizes) beyond this are not drawn.
constexpr double kMaxPixel = 1e8;

// A shape size for the shader: not negative, and representable (quads that large are not
// drawn anyway).
float shapeUnits(double v) {
    return static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, kMaxPixel));
}

// Scissor and stencil operations set the state for the draws after them, so the order of the list
// carries meaning.
enum class OpKind { draw, scissor, pushStencil, popStencil, scene };

struct Op {
    OpKind kind = OpKind::draw;
    // draw, and the composite of an offscreen scene.
    GLuint texture = 0;
    QuadShading shading = QuadShading::shape;
    // Every quad of the draw covers its pixels fully: no blending needed.
    bool opaque = false;
    std::size_t firstQuad = 0;
    std::size_t quadCount = 0;
    // Pixels the draw's quads span (their bounding boxes).
    double area = 0;
    // scissor
    bool hasScissor = false;
    PixelBox box;
    // pushStencil: the level inside the new clip; popStencil: the level being left.
    int level = 0;
    // pushStencil, popStencil: pixels surely inside the clip's shape (between its corners),
    // which need no shape test.
    PixelBox interior;
    // scene (box is its pixel rectangle)
    scene::ScenePtr scene;
    scene::NodePtr pointOfView;
    bool autoenablesDefaultLighting = false;
    float alpha = 1;
    bool direct = true;
    int internalWidth = 0;
    int internalHeight = 0;
    GLuint framebuffer = 0;
    const ui::View* view = nullptr;
    // The offscreen picture was made this frame: it holds nothing of an earlier one.
    bool freshTarget = false;
    // The scene's picture is opaque and replaces every pixel of its box.
    bool coversBox = false;
    // Nothing of this draw would be seen: a later opaque scene covers it.
    bool hidden = false;
};

struct ClipEntry {
    bool hadScissor = false;
    PixelBox previousScissor;
    bool usesStencil = false;
    std::size_t shapeQuad = 0;
    PixelBox interior;
};

// The pixels (by their centres) of a rounded rectangle's band between its top and bottom
// corners.
PixelBox roundedInterior(const Bounds& b, double radiusPixels) {
    double r = std::isnan(radiusPixels) ? 0.0 : std::max(radiusPixels, 0.0);
    auto ceilInt = [](double v) { return Bounds::toInt(std::ceil(v)); };
    auto floorInt = [](double v) { return Bounds::toInt(std::floor(v)); };
    return {ceilInt(b.x0 - 0.5), ceilInt(b.y0 + r - 0.5), floorInt(b.x1 - 0.5) + 1,
            floorInt(b.y1 - r - 0.5) + 1};
}

// Each box of damage is a pass over the frame's drawing.
constexpr std::size_t kMaxDamageBoxes = 4;

// Shapes spanning at least this many pixels are drawn in pieces.
constexpr double kMinSplitArea = 128.0 * 128.0;

// Pixels a batch of differently shaded quads may span: a few keys with their labels.
constexpr double kMaxMixedArea = 128.0 * 256.0;

// Stencil values are 8 bits.
constexpr int kMaxStencilLevel = 255;

}  // namespace

struct ViewTreeRenderer::Impl {
    explicit Impl(Renderer& renderer) : scenes(renderer) {}

    bool draw(const ui::DisplayList& list, int width, int height, double time);
    // The steps of a draw, in order.
    void beginRecording(const ui::DisplayList& list, int w, int h, double time);
    void prepareFrame(const ui::DisplayList& list);
    void clearBox();
    bool runOps(double time);
    void restoreState();

    // Recording: the display list becomes vertices and operations.
    void record(const ui::DisplayList& list);
    // With a bottom colour, a vertical gradient from `color` at the rectangle's top.
    void fillOrStroke(const ui::AffineTransform& t, const ui::Rect& rect, double radius,
                      double lineWidth, const ui::Color& color,
                      const std::optional<ui::Color>& bottom);
    // Draws a large shape as pieces (see the definition); false when it has no part whose
    // coverage is known, and nothing was added.
    bool splitShape(const ui::AffineTransform& t, const ui::Rect& rect, double padX, double padY,
                    double margin, const QuadVertex& base, const ui::Color& top,
                    const std::optional<ui::Color>& bottom);
    // A quad over the part (x0, y0)-(x1, y1) of a shape centred on `centre`, in the shape's
    // local units, its corners at `uv`'s; none when it is outside what can be drawn.
    std::optional<std::size_t> appendPiece(const ui::AffineTransform& t, ui::Point centre,
                                           double x0, double y0, double x1, double y1,
                                           QuadVertex base, const ui::Rect& uv = {});
    // Gives the quad's vertices the colours of a vertical gradient over `rect`.
    void shadeVertically(std::size_t quad, const ui::Rect& rect, const ui::Color& top,
                         const ui::Color& bottom);
    void image(const ui::ImageCommand& command);
    void glyphs(const ui::GlyphsCommand& command, ui::GlyphAtlas* atlas);
    void pushClip(const ui::PushClipCommand& command);
    void popClip();
    void viewContent(const ui::ViewContentCommand& command);
    // Appends a quad over `rect` grown by `padX`, `padY` (local units) with local coordinates
    // from its centre; none when it is outside what can be drawn. Returns its index.
    std::optional<std::size_t> appendQuad(const ui::AffineTransform& t, const ui::Rect& rect,
                                          double padX, double padY, QuadVertex base,
                                          const ui::Rect& uv);
    // A clip's shape as a quad over exactly `box` (framebuffer pixels), so that a clip pass
    // reaches every pixel of its scissor box; none when the transform cannot be inverted.
    std::optional<std::size_t> appendClipQuad(const ui::AffineTransform& t, const ui::Rect& rect,
                                              const PixelBox& box, QuadVertex base);
    void addDraw(std::size_t quad, GLuint texture, QuadShading shading, bool opaque = false);
    double quadArea(std::size_t quad) const;
    void setScissor(bool has, const PixelBox& box);
    PixelBox drawable() const { return hasScissor ? scissor : PixelBox{0, 0, width, height}; }
    Bounds pixelBounds(const ui::AffineTransform& t, const ui::Rect& rect) const;
    // A texture of exactly `w` x `h` for 3D content (so filtering never reaches stale
    // texels), kept while some frame uses it.
    struct SceneTarget {
        GlFramebuffer framebuffer;
        GlTexture texture;
        bool isUsed = false;
        bool isFresh = false;
    };
    // Kept per view, so that a frame drawing part of it finds the rest from the last one.
    SceneTarget* sceneTarget(const ui::View* view, int w, int h);

    // Executing.
    void applyState();
    // Everything is drawn inside the frame's damage; `has` adds a box of its own.
    void applyScissor(bool has, const PixelBox& box) const;
    void drawClipShape(const Op& op, const PixelBox& region);
    void foldBackgroundIntoClear(ui::Color& clear);
    void applyStencil(int level) const;
    bool drawScene(const Op& op, double time, const PixelRect& limit);
    void hideCoveredDraws();
    // The pixels this frame must draw: all of them, or what changed since the last frame
    // when the framebuffer keeps it.
    std::vector<PixelBox> findDamage(const ui::DisplayList& list);
    // Draws the offscreen 3D content the damage needs, once for all boxes.
    bool drawOffscreenScenes(double time);
    // The viewport a scene op's scene is drawn into (in its target), and the frame pixels a
    // part of that viewport reaches once composited.
    PixelRect sceneViewport(const Op& op) const;
    PixelBox framePixels(const Op& op, const PixelRect& area) const;
    // The part of the scene's viewport that `box` of the frame needs drawn again.
    PixelRect sceneLimit(const Op& op, const PixelBox& box) const;

    Renderer& scenes;
    ViewTreeProgram program;
    // Keeps draw() from compiling the shaders again on every frame after they have failed.
    bool programFailed = false;
    ImageTextureCache images;
    AtlasTextureCache atlasPages;
    // Resolution of 3D content relative to the framebuffer, from 0.1 to 1. Below 1, scenes go
    // through a texture.
    double sceneScale = 1;
    ViewTreeFrameStats stats;
    // Stays 0 until the first draw() asks GL for it.
    GLint maxTextureSize = 0;

    // The frame being drawn.
    int width = 0;
    int height = 0;
    double scale = 1;
    double frameTime = 0;
    std::vector<QuadVertex> vertices;
    std::vector<Op> ops;
    std::vector<ClipEntry> clips;
    bool hasScissor = false;
    PixelBox scissor;
    int stencilLevel = 0;
    bool loggedStencilOverflow = false;
    // The framebuffer the frame is drawn into.
    GLuint savedDraw = 0;
    ui::Color clearColor;

    // Offscreen 3D content by view and size.
    std::map<std::tuple<const ui::View*, int, int>, SceneTarget> sceneTargets;

    // Redrawing only what changed: the boxes of this frame's damage, and the one being drawn.
    bool keepsFrame = false;
    std::vector<PixelBox> damageBoxes;
    PixelBox damage;
    DisplayListDamage listDamage;
    struct SceneMemory {
        SceneFrame frame;
        bool direct = true;
        PixelBox box;
        int internalWidth = 0;
        int internalHeight = 0;
    };
    // What each scene view's picture showed when last drawn.
    std::map<const ui::View*, SceneMemory> sceneMemory;
};

Bounds ViewTreeRenderer::Impl::pixelBounds(const ui::AffineTransform& t,
                                           const ui::Rect& rect) const {
    ui::Rect r = t.apply(rect);
    // The scale is applied after the transform: an edge at 10.5 units with a scale of 2 lands on
    // pixel 21 and so counts as whole.
    return {r.minX() * scale, r.minY() * scale, r.maxX() * scale, r.maxY() * scale};
}

std::optional<std::size_t> ViewTreeRenderer::Impl::appendQuad(const ui::AffineTransform& t,
                                                              const ui::Rect& rect, double padX,
                                                              double padY, QuadVertex base,
                                                              const ui::Rect& uv) {
    double hx = rect.width() / 2 + padX;
    double hy = rect.height() / 2 + padY;
    if (!(std::abs(hx) < kMaxPixel && std::abs(hy) < kMaxPixel)) return std::nullopt;
    return appendPiece(t, rect.center(), -hx, -hy, hx, hy, base, uv);
}

std::optional<std::size_t> ViewTreeRenderer::Impl::appendClipQuad(const ui::AffineTransform& t,
                                                                  const ui::Rect& rect,
                                                                  const PixelBox& box,
                                                                  QuadVertex base) {
    auto inverse = t.inverted();
    if (!inverse || box.isEmpty()) return std::nullopt;
    const ui::Point centre = rect.center();
    const int xs[4] = {box.x0, box.x1, box.x1, box.x0};
    const int ys[4] = {box.y0, box.y0, box.y1, box.y1};
    std::size_t index = vertices.size() / 4;
    for (int i = 0; i < 4; ++i) {
        ui::Point local = inverse->apply(ui::Point{xs[i] / scale, ys[i] / scale});
        double lx = local.x - centre.x, ly = local.y - centre.y;
        // Shapes too thin to invert sensibly: nothing of them is inside.
        if (!(std::abs(lx) < kMaxPixel && std::abs(ly) < kMaxPixel)) {
            vertices.resize(index * 4);
            return std::nullopt;
        }
        QuadVertex v = base;
        v.x = static_cast<float>(xs[i]);
        v.y = static_cast<float>(ys[i]);
        v.localX = static_cast<float>(lx);
        v.localY = static_cast<float>(ly);
        vertices.push_back(v);
    }
    return index;
}

double ViewTreeRenderer::Impl::quadArea(std::size_t quad) const {
    float x0 = vertices[quad * 4].x, x1 = x0, y0 = vertices[quad * 4].y, y1 = y0;
    for (std::size_t i = quad * 4 + 1; i < quad * 4 + 4; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    return static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
}

void ViewTreeRenderer::Impl::addDraw(std::size_t quad, GLuint texture, QuadShading shading,
                                     bool opaque) {
    const double area = quadArea(quad);
    if (!ops.empty()) {
        Op& last = ops.back();
        // The mixed program branches per fragment, which a software rasteriser pays for on
        // every pixel: only small quads (glyphs, icons) share a batch across shadings.
        bool sameShading = last.shading == shading;
        bool fits = last.kind == OpKind::draw && last.firstQuad + last.quadCount == quad &&
                    last.opaque == opaque &&
                    (last.texture == texture || texture == 0 || last.texture == 0) &&
                    (sameShading || last.area + area <= kMaxMixedArea);
        if (fits) {
            ++last.quadCount;
            last.area += area;
            if (texture) last.texture = texture;
            if (!sameShading) last.shading = QuadShading::mixed;
            return;
        }
    }
    Op op;
    op.kind = OpKind::draw;
    op.texture = texture;
    op.shading = shading;
    op.opaque = opaque;
    op.firstQuad = quad;
    op.quadCount = 1;
    op.area = area;
    ops.push_back(std::move(op));
}

void ViewTreeRenderer::Impl::shadeVertically(std::size_t quad, const ui::Rect& rect,
                                             const ui::Color& top, const ui::Color& bottom) {
    double height = rect.height();
    // Without a height there is no gradient to compute, and the vertices keep the colour they were
    // appended with.
    if (!(height > 0)) return;
    for (std::size_t i = quad * 4; i < quad * 4 + 4; ++i) {
        QuadVertex& v = vertices[i];
        // Padded vertices lie beyond the edges: the gradient runs on there, so it is exact
        // inside the rectangle (colours are interpolated linearly across the quad).
        auto t = static_cast<float>((v.localY + height / 2) / height);
        // With a height of 10 the top edge has localY -5 and t = 0, and a vertex padded by one
        // unit above it has t = -0.1. Both colours are premultiplied already, so the four channels
        // can be blended alike.
        v.r = top.r + (bottom.r - top.r) * t;
        v.g = top.g + (bottom.g - top.g) * t;
        v.b = top.b + (bottom.b - top.b) * t;
        v.a = top.a + (bottom.a - top.a) * t;
    }
}

void ViewTreeRenderer::Impl::fillOrStroke(const ui::AffineTransform& t, const ui::Rect& rect,
                                          double radius, double lineWidth, const ui::Color& color,
                                          const std::optional<ui::Color>& bottom) {
    ui::Color c = premultiplied(color);
    std::optional<ui::Color> b;
    if (bottom && *bottom != color) b = premultiplied(*bottom);
    if ((c.a <= 0 && (!b || b->a <= 0)) || rect.isEmpty()) return;
    // One and a half pixels of room outside the shape for its anti-aliased edge.
    double unitsX = std::hypot(t.a, t.b) * scale;
    double unitsY = std::hypot(t.c, t.d) * scale;
    if (unitsX < 1e-9 || unitsY < 1e-9) return;
    QuadVertex base;
    base.halfWidth = shapeUnits(rect.width() / 2);
    base.halfHeight = shapeUnits(rect.height() / 2);
    base.radius = shapeUnits(radius);
    base.lineWidth = shapeUnits(lineWidth);
    base.r = c.r;
    base.g = c.g;
    base.b = c.b;
    base.a = c.a;
    // Plain rectangles on whole pixels have no edge to smooth: the cheapest shading does.
    if (lineWidth <= 0 && radius <= 0 && isAxisAligned(t) && pixelBounds(t, rect).isWhole()) {
        base.shading = static_cast<float>(QuadShading::solid);
        if (auto quad = appendQuad(t, rect, 0, 0, base, {})) {
            if (b) shadeVertically(*quad, rect, c, *b);
            addDraw(*quad, 0, QuadShading::solid, c.a >= 1 && (!b || b->a >= 1));
        }
        return;
    }
    base.shading = static_cast<float>(QuadShading::shape);
    const double padX = 1.5 / unitsX, padY = 1.5 / unitsY;
    const double area = (rect.width() + 2 * padX) * unitsX * (rect.height() + 2 * padY) * unitsY;
    if (area >= kMinSplitArea && isAxisAligned(t) &&
        splitShape(t, rect, padX, padY, std::max(1 / unitsX, 1 / unitsY), base, c, b)) {
        return;
    }
    if (auto quad = appendQuad(t, rect, padX, padY, base, {})) {
        if (b) shadeVertically(*quad, rect, c, *b);
        addDraw(*quad, 0, QuadShading::shape);
    }
}

// The shape test is what a large rounded rectangle costs on a software rasteriser, yet most of
// its pixels lie where the answer is known: inside a fill (covered) or inside a stroke's inner
// edge (untouched). Those pixels get the solid colour, or nothing; the shape test is left to a
// band along the edges. `margin` (shape units, at least a pixel) keeps the known part a pixel
// clear of any partly covered one, so the picture is the same.
bool ViewTreeRenderer::Impl::splitShape(const ui::AffineTransform& t, const ui::Rect& rect,
                                        double padX, double padY, double margin,
                                        const QuadVertex& base, const ui::Color& top,
                                        const std::optional<ui::Color>& bottom) {
    double hx = rect.width() / 2, hy = rect.height() / 2;
    double radius = std::clamp(static_cast<double>(base.radius), 0.0, std::min(hx, hy));
    const bool fill = base.lineWidth <= 0;
    if (!fill) {
        // The inner edge, as the shader takes it.
        hx -= base.lineWidth;
        hy -= base.lineWidth;
        if (hx <= 0 || hy <= 0) return false;
        radius =
            std::clamp(static_cast<double>(base.radius - base.lineWidth), 0.0, std::min(hx, hy));
    }
    // The known part is a cross of two rectangles: the full width between the corners' rows,
    // and the full height between the corners' columns.
    double a = hx - margin, e = hy - radius - margin;
    double b = hx - radius - margin, c = hy - margin;
    const bool wide = a > 0 && e > 0, tall = b > 0 && c > 0;
    if (!wide && !tall) return false;
    if (!wide) a = b, e = c;
    if (!tall) b = a, c = e;

    const double HX = rect.width() / 2 + padX, HY = rect.height() / 2 + padY;
    struct Piece {
        double x0, y0, x1, y1;
    };
    const Piece edges[] = {{-HX, -HY, HX, -c}, {-HX, c, HX, HY}, {-HX, -c, -a, c}, {a, -c, HX, c},
                           {-a, -c, -b, -e},   {b, -c, a, -e},   {-a, e, -b, c},   {b, e, a, c}};
    const Piece known[] = {{-b, -c, b, c}, {-a, -e, -b, e}, {b, -e, a, e}};
    const bool opaque = top.a >= 1 && (!bottom || bottom->a >= 1);
    auto add = [&](const Piece& piece, QuadShading shading) {
        if (piece.x1 <= piece.x0 || piece.y1 <= piece.y0) return;
        QuadVertex v = base;
        v.shading = static_cast<float>(shading);
        auto quad = appendPiece(t, rect.center(), piece.x0, piece.y0, piece.x1, piece.y1, v);
        if (!quad) return;
        if (bottom) shadeVertically(*quad, rect, top, *bottom);
        addDraw(*quad, 0, shading, shading == QuadShading::solid && opaque);
    };
    for (const Piece& piece : edges)
        add(piece, QuadShading::shape);
    if (fill) {
        for (const Piece& piece : known)
            add(piece, QuadShading::solid);
    }
    return true;
}

std::optional<std::size_t> ViewTreeRenderer::Impl::appendPiece(const ui::AffineTransform& t,
                                                               ui::Point centre, double x0,
                                                               double y0, double x1, double y1,
                                                               QuadVertex base,
                                                               const ui::Rect& uv) {
    const double lx[4] = {x0, x1, x1, x0};
    const double ly[4] = {y0, y0, y1, y1};
    const double us[4] = {uv.minX(), uv.maxX(), uv.maxX(), uv.minX()};
    const double vs[4] = {uv.minY(), uv.minY(), uv.maxY(), uv.maxY()};
    double px[4], py[4];
    Bounds bounds{kMaxPixel, kMaxPixel, -kMaxPixel, -kMaxPixel};
    for (int i = 0; i < 4; ++i) {
        ui::Point p = t.apply(ui::Point{centre.x + lx[i], centre.y + ly[i]});
        px[i] = p.x * scale;
        py[i] = p.y * scale;
        // Quads beyond this reach (or not numbers) come from degenerate transforms.
        if (!(std::abs(px[i]) < kMaxPixel && std::abs(py[i]) < kMaxPixel)) return std::nullopt;
        bounds = {std::min(bounds.x0, px[i]), std::min(bounds.y0, py[i]),
                  std::max(bounds.x1, px[i]), std::max(bounds.y1, py[i])};
    }
    if (bounds.outward().intersection(drawable()).isEmpty()) return std::nullopt;
    std::size_t index = vertices.size() / 4;
    for (int i = 0; i < 4; ++i) {
        QuadVertex v = base;
        v.x = static_cast<float>(px[i]);
        v.y = static_cast<float>(py[i]);
        v.localX = static_cast<float>(lx[i]);
        v.localY = static_cast<float>(ly[i]);
        v.u = static_cast<float>(std::isnan(us[i]) ? 0.0 : std::clamp(us[i], -1e6, 1e6));
        v.v = static_cast<float>(std::isnan(vs[i]) ? 0.0 : std::clamp(vs[i], -1e6, 1e6));
        vertices.push_back(v);
    }
    return index;
}

void ViewTreeRenderer::Impl::image(const ui::ImageCommand& command) {
    if (!command.image || command.alpha <= 0 || command.dest.isEmpty()) return;
    const ui::Image& img = *command.image;
    if (img.pixelWidth() <= 0 || img.pixelHeight() <= 0) return;
    QuadVertex base;
    ui::Color c = ui::Color::clear();
    QuadShading shading;
    if (command.tint) {
        // The tint times the picture's alpha, read from a texture of the alpha alone.
        c = premultiplied(*command.tint, command.alpha);
        shading = QuadShading::redMask;
    } else {
        float a = std::clamp(command.alpha, 0.0f, 1.0f);
        c = {a, a, a, a};
        shading = QuadShading::texture;
    }
    if (c.a <= 0) return;
    base.shading = static_cast<float>(shading);
    base.r = c.r;
    base.g = c.g;
    base.b = c.b;
    base.a = c.a;
    ImageTexture texture = images.texture(command.image, command.tint.has_value());
    if (!texture.name) return;
    // Only the part of the source with visible pixels is drawn: pictures of glyphs are mostly
    // empty margin, and a software rasteriser pays for every fragment.
    const ui::Rect& source = command.source;
    if (source.isEmpty()) return;
    double sx0 = std::max<double>(source.minX(), texture.x0);
    double sy0 = std::max<double>(source.minY(), texture.y0);
    double sx1 = std::min<double>(source.maxX(), texture.x1);
    double sy1 = std::min<double>(source.maxY(), texture.y1);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const ui::Rect& dest = command.dest;
    double toDestX = dest.width() / source.width(), toDestY = dest.height() / source.height();
    ui::Rect part(dest.minX() + (sx0 - source.minX()) * toDestX,
                  dest.minY() + (sy0 - source.minY()) * toDestY, (sx1 - sx0) * toDestX,
                  (sy1 - sy0) * toDestY);
    double w = img.pixelWidth(), h = img.pixelHeight();
    ui::Rect uv(sx0 / w, sy0 / h, (sx1 - sx0) / w, (sy1 - sy0) / h);
    auto quad = appendQuad(command.transform, part, 0, 0, base, uv);
    if (!quad) return;
    addDraw(*quad, texture.name, shading);
}

// Appends one quad per glyph, coloured through the red channel of its atlas page. Neighbouring
// glyphs from the same page end up in one draw through addDraw().
void ViewTreeRenderer::Impl::glyphs(const ui::GlyphsCommand& command, ui::GlyphAtlas* atlas) {
    if (!atlas) return;
    ui::Color c = premultiplied(command.color);
    if (c.a <= 0) return;
    QuadVertex base;
    base.r = c.r;
    base.g = c.g;
    base.b = c.b;
    base.a = c.a;
    base.shading = static_cast<float>(QuadShading::redMask);
    const auto& pages = atlas->pages();
    for (const ui::GlyphQuad& q : command.quads) {
        // A glyph that names a page the atlas does not have is skipped, and the others are still
        // drawn.
        if (q.page < 0 || static_cast<std::size_t>(q.page) >= pages.size()) continue;
        const ui::AtlasPage& page = pages[static_cast<std::size_t>(q.page)];
        double pw = page.width, ph = page.height;
        ui::Rect uv(q.x / pw, q.y / ph, q.width / pw, q.height / ph);
        auto quad = appendQuad(command.transform, q.dest, 0, 0, base, uv);
        // The page's texture is looked up only for glyphs that passed the visibility test in
        // appendQuad().
        if (quad) addDraw(*quad, atlasPages.texture(q.page), QuadShading::redMask);
    }
}

void ViewTreeRenderer::Impl::setScissor(bool has, const PixelBox& box) {
    // Recording an unchanged scissor would split batches for nothing. When both states are off,
    // the boxes do not matter.
    if (has == hasScissor && (!has || (box.x0 == scissor.x0 && box.y0 == scissor.y0 &&
                                       box.x1 == scissor.x1 && box.y1 == scissor.y1))) {
        return;
    }
    hasScissor = has;
    scissor = box;
    Op op;
    op.kind = OpKind::scissor;
    op.hasScissor = has;
    op.box = box;
    ops.push_back(std::move(op));
}

void ViewTreeRenderer::Impl::pushClip(const ui::PushClipCommand& command) {
    ClipEntry entry;
    entry.hadScissor = hasScissor;
    entry.previousScissor = scissor;
    Bounds bounds = pixelBounds(command.transform, command.rect);
    bool rectangular = isAxisAligned(command.transform) && command.cornerRadius <= 0;
    // The scissor box always narrows to the clip's bounds, which also spares the stencil test
    // most of the framebuffer; only other shapes need the stencil too.
    PixelBox box = (rectangular ? bounds.rounded() : bounds.outward()).intersection(drawable());
    setScissor(true, box);
    if (!rectangular && !box.isEmpty() && !command.rect.isEmpty()) {
        if (stencilLevel >= kMaxStencilLevel) {
            if (!loggedStencilOverflow) {
                renderLog().error(
                    "Clips nest deeper than %d levels; the deeper ones clip to "
                    "their bounds only",
                    kMaxStencilLevel);
                loggedStencilOverflow = true;
            }
        } else {
            QuadVertex base;
            base.halfWidth = shapeUnits(command.rect.width() / 2);
            base.halfHeight = shapeUnits(command.rect.height() / 2);
            base.radius = shapeUnits(command.cornerRadius);
            base.a = 1;
            base.shading = static_cast<float>(QuadShading::shape);
            const ui::AffineTransform& t = command.transform;
            double unitsY = std::hypot(t.c, t.d) * scale;
            auto quad = appendClipQuad(t, command.rect, box, base);
            if (quad) {
                entry.usesStencil = true;
                entry.shapeQuad = *quad;
                if (isAxisAligned(t))
                    entry.interior = roundedInterior(bounds, command.cornerRadius * unitsY);
                ++stencilLevel;
                Op op;
                op.kind = OpKind::pushStencil;
                op.firstQuad = *quad;
                op.quadCount = 1;
                op.level = stencilLevel;
                op.interior = entry.interior;
                ops.push_back(std::move(op));
            } else {
                // Degenerate shape: nothing inside it is visible.
                setScissor(true, PixelBox{});
            }
        }
    }
    clips.push_back(entry);
}

void ViewTreeRenderer::Impl::popClip() {
    if (clips.empty()) return;
    ClipEntry entry = clips.back();
    clips.pop_back();
    if (entry.usesStencil) {
        // Under the same scissor box as the push, so exactly its pixels step back.
        Op op;
        op.kind = OpKind::popStencil;
        op.firstQuad = entry.shapeQuad;
        op.quadCount = 1;
        op.level = stencilLevel;
        op.interior = entry.interior;
        ops.push_back(std::move(op));
        --stencilLevel;
    }
    setScissor(entry.hadScissor, entry.previousScissor);
}

ViewTreeRenderer::Impl::SceneTarget* ViewTreeRenderer::Impl::sceneTarget(const ui::View* view,
                                                                         int w, int h) {
    auto found = sceneTargets.find({view, w, h});
    if (found != sceneTargets.end()) {
        found->second.isUsed = true;
        return &found->second;
    }
    SceneTarget target;
    target.texture = GlTexture::create();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.texture.get());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    target.framebuffer = GlFramebuffer::create();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer.get());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           target.texture.get(), 0);
    bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, savedDraw);
    if (!complete) {
        renderLog().error("Cannot make a %d x %d buffer for 3D content", w, h);
        return nullptr;
    }
    target.isUsed = true;
    target.isFresh = true;
    return &sceneTargets.emplace(std::tuple{view, w, h}, std::move(target)).first->second;
}

void ViewTreeRenderer::Impl::viewContent(const ui::ViewContentCommand& command) {
    const auto* view = dynamic_cast<const ui::SceneView*>(command.view);
    if (!view || !view->scene() || command.alpha <= 0) return;
    scene::NodePtr pointOfView = view->currentPointOfView();
    if (!pointOfView || !pointOfView->camera) return;
    PixelBox box = pixelBounds(command.transform, command.rect).rounded();
    if (box.isEmpty() || box.intersection(drawable()).isEmpty()) return;

    Op op;
    op.kind = OpKind::scene;
    op.box = box;
    op.view = view;
    op.scene = view->scene();
    op.pointOfView = std::move(pointOfView);
    op.autoenablesDefaultLighting = view->autoenablesDefaultLighting();
    op.alpha = std::min(command.alpha, 1.0f);
    const scene::Background& background = *op.scene->background();
    op.coversBox = op.alpha >= 1 && !background.texture &&
                   background.presentationColor(frameTime).a >= 1 && stencilLevel == 0 &&
                   (!hasScissor || scissor.contains(box));
    // The scene renderer replaces its viewport by a blit, which neither the stencil test nor a
    // scissor box limits: clipped content goes through a texture like reduced-resolution
    // content does.
    bool unclipped = stencilLevel == 0 && PixelBox{0, 0, width, height}.contains(box) &&
                     (!hasScissor || scissor.contains(box));
    op.direct = sceneScale >= 1 && unclipped;
    if (!op.direct) {
        // Content much larger than the framebuffer (a view zoomed far in) gets no more pixels
        // than twice the framebuffer's side.
        int limit = std::clamp(2 * std::max(width, height), 1, std::max<int>(maxTextureSize, 1));
        op.internalWidth =
            std::clamp(static_cast<int>(std::lround(box.width() * sceneScale)), 1, limit);
        op.internalHeight =
            std::clamp(static_cast<int>(std::lround(box.height() * sceneScale)), 1, limit);
        SceneTarget* target = sceneTarget(view, op.internalWidth, op.internalHeight);
        if (!target) return;
        op.freshTarget = std::exchange(target->isFresh, false);
        QuadVertex base;
        base.r = base.g = base.b = base.a = op.alpha;
        // At full opacity the picture is copied as it is: a software rasteriser then neither
        // interpolates nor multiplies a colour for each of its many fragments.
        op.shading = op.alpha >= 1 ? QuadShading::copy : QuadShading::texture;
        base.shading = static_cast<float>(op.shading);
        // GL textures run bottom to top: the box's top is the rendered picture's last row.
        ui::Rect pixels(box.x0, box.y0, box.width(), box.height());
        auto quad = appendQuad(ui::AffineTransform::scale(1 / scale, 1 / scale), pixels, 0, 0, base,
                               ui::Rect(0, 1, 1, -1));
        if (!quad) return;
        op.firstQuad = *quad;
        op.quadCount = 1;
        op.texture = target->texture.get();
        op.framebuffer = target->framebuffer.get();
    }
    ops.push_back(std::move(op));
}

void ViewTreeRenderer::Impl::record(const ui::DisplayList& list) {
    const std::vector<bool> hidden = hiddenCommands(list);
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        if (hidden[i]) continue;
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, ui::FillRectCommand>) {
                    fillOrStroke(c.transform, c.rect, c.cornerRadius, 0, c.color, c.bottomColor);
                } else if constexpr (std::is_same_v<T, ui::StrokeRectCommand>) {
                    if (c.lineWidth > 0) {
                        fillOrStroke(c.transform, c.rect, c.cornerRadius, c.lineWidth, c.color,
                                     c.bottomColor);
                    }
                } else if constexpr (std::is_same_v<T, ui::ImageCommand>) {
                    image(c);
                } else if constexpr (std::is_same_v<T, ui::GlyphsCommand>) {
                    glyphs(c, list.atlas);
                } else if constexpr (std::is_same_v<T, ui::PushClipCommand>) {
                    pushClip(c);
                } else if constexpr (std::is_same_v<T, ui::PopClipCommand>) {
                    popClip();
                } else if constexpr (std::is_same_v<T, ui::ViewContentCommand>) {
                    viewContent(c);
                }
            },
            list.commands[i]);
    }
}

// A clip marks only the pixels outside its shape, and those lie in the rows with its corners
// (the band between them is inside across the clip's box): software rasterisers pay for every
// fragment, and a sheet's clip spans nearly the whole window.
void ViewTreeRenderer::Impl::drawClipShape(const Op& op, const PixelBox& region) {
    const PixelBox inside = op.interior.intersection(region);
    if (inside.isEmpty()) {
        applyScissor(true, region);
        program.drawQuads(op.firstQuad, 1, QuadShading::shape);
        ++stats.drawCalls;
        return;
    }
    // Above and below the band, and the pixels on its sides that the box only partly covers.
    const PixelBox parts[] = {{region.x0, region.y0, region.x1, inside.y0},
                              {region.x0, inside.y1, region.x1, region.y1},
                              {region.x0, inside.y0, inside.x0, inside.y1},
                              {inside.x1, inside.y0, region.x1, inside.y1}};
    for (const PixelBox& part : parts) {
        if (part.isEmpty()) continue;
        applyScissor(true, part);
        program.drawQuads(op.firstQuad, 1, QuadShading::shape);
        ++stats.drawCalls;
    }
}

void ViewTreeRenderer::Impl::applyScissor(bool has, const PixelBox& box) const {
    const PixelBox whole{0, 0, width, height};
    if (!has && damage == whole) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelBox limit = (has ? box : whole).intersection(damage);
    glEnable(GL_SCISSOR_TEST);
    // GL's scissor box counts rows from the bottom.
    glScissor(limit.x0, height - limit.y1, std::max(limit.width(), 0), std::max(limit.height(), 0));
}

void ViewTreeRenderer::Impl::applyStencil(int level) const {
    if (level <= 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    // Inside every open clip.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Sets up what quads need, before the operations run and again after each scene. The scissor and
// stencil tests are left to the caller, which knows the clip in force.
void ViewTreeRenderer::Impl::applyState() {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glActiveTexture(GL_TEXTURE0);
    program.use(width, height);
}

bool ViewTreeRenderer::Impl::drawScene(const Op& op, double time, const PixelRect& limit) {
    RenderSettings settings = scenes.settings();
    if (settings.autoenablesDefaultLighting != op.autoenablesDefaultLighting) {
        settings.autoenablesDefaultLighting = op.autoenablesDefaultLighting;
        scenes.setSettings(settings);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    bool ok = true;
    const PixelRect viewport = sceneViewport(op);
    if (op.direct) {
        ok = scenes.draw(*op.scene, *op.pointOfView, viewport, time, op.alpha, limit);
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, op.framebuffer);
        ok = scenes.draw(*op.scene, *op.pointOfView, viewport, time, 1.0f, limit);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, savedDraw);
    }
    // A picture that failed to draw is drawn whole next time.
    if (!ok) sceneMemory.erase(op.view);
    ++stats.scenes;
    return ok;
}

PixelRect ViewTreeRenderer::Impl::sceneViewport(const Op& op) const {
    if (op.direct) return {op.box.x0, height - op.box.y1, op.box.width(), op.box.height()};
    return {0, 0, op.internalWidth, op.internalHeight};
}

PixelBox ViewTreeRenderer::Impl::framePixels(const Op& op, const PixelRect& area) const {
    if (op.direct) {
        return PixelBox{area.x, height - (area.y + area.height), area.x + area.width,
                        height - area.y}
            .intersection(op.box);
    }
    // The picture is scaled into the box upside down (GL rows run bottom to top), and linear
    // filtering reaches a texel beyond.
    const double sx = static_cast<double>(op.box.width()) / op.internalWidth;
    const double sy = static_cast<double>(op.box.height()) / op.internalHeight;
    PixelBox box{
        op.box.x0 + static_cast<int>(std::floor(area.x * sx)),
        op.box.y0 + static_cast<int>(std::floor((op.internalHeight - (area.y + area.height)) * sy)),
        op.box.x0 + static_cast<int>(std::ceil((area.x + area.width) * sx)),
        op.box.y0 + static_cast<int>(std::ceil((op.internalHeight - area.y) * sy))};
    const int reach = static_cast<int>(std::ceil(std::max(sx, sy))) + 1;
    return box.outset(reach).intersection(op.box);
}

PixelRect ViewTreeRenderer::Impl::sceneLimit(const Op& op, const PixelBox& box) const {
    const PixelRect viewport = sceneViewport(op);
    const PixelBox part = box.intersection(op.box);
    if (part == op.box || op.freshTarget) return viewport;
    if (part.isEmpty()) return {};
    if (op.direct) return {part.x0, height - part.y1, part.width(), part.height()};
    // The texels the part's pixels sample, one more on every side for the filter.
    const double sx = static_cast<double>(op.internalWidth) / op.box.width();
    const double sy = static_cast<double>(op.internalHeight) / op.box.height();
    int x0 = static_cast<int>(std::floor((part.x0 - op.box.x0) * sx)) - 1;
    int x1 = static_cast<int>(std::ceil((part.x1 - op.box.x0) * sx)) + 1;
    int y0 = op.internalHeight - static_cast<int>(std::ceil((part.y1 - op.box.y0) * sy)) - 1;
    int y1 = op.internalHeight - static_cast<int>(std::floor((part.y0 - op.box.y0) * sy)) + 1;
    x0 = std::clamp(x0, 0, op.internalWidth);
    x1 = std::clamp(x1, 0, op.internalWidth);
    y0 = std::clamp(y0, 0, op.internalHeight);
    y1 = std::clamp(y1, 0, op.internalHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelBox> ViewTreeRenderer::Impl::findDamage(const ui::DisplayList& list) {
    const PixelBox whole{0, 0, width, height};
    if (!keepsFrame) {
        listDamage.forget();
        sceneMemory.clear();
        return {whole};
    }
    DamageRegion found;
    listDamage.update(list, width, height, found);
    std::map<const ui::View*, SceneMemory> drawn;
    for (const Op& op : ops) {
        if (op.kind != OpKind::scene || op.hidden) continue;
        SceneMemory now{
            scenes.describeFrame(*op.scene, *op.pointOfView, sceneViewport(op), frameTime),
            op.direct, op.box, op.internalWidth, op.internalHeight};
        auto last = sceneMemory.find(op.view);
        const bool comparable = last != sceneMemory.end() && !op.freshTarget &&
                                last->second.direct == op.direct && last->second.box == op.box &&
                                last->second.internalWidth == op.internalWidth &&
                                last->second.internalHeight == op.internalHeight;
        if (!comparable) {
            found.add(op.box);
        } else if (auto area = changedArea(last->second.frame, now.frame)) {
            found.add(framePixels(op, *area));
        }
        drawn[op.view] = std::move(now);
    }
    sceneMemory = std::move(drawn);
    return found.merged(whole, kMaxDamageBoxes);
}

bool ViewTreeRenderer::Impl::drawOffscreenScenes(double time) {
    bool ok = true;
    for (const Op& op : ops) {
        if (op.kind != OpKind::scene || op.hidden || op.direct) continue;
        // The union of what the boxes need: the rest of the picture is last frame's.
        PixelRect limit;
        for (const PixelBox& box : damageBoxes)
            limit = united(limit, sceneLimit(op, box));
        if (limit.isEmpty()) continue;
        ok = drawScene(op, time, limit) && ok;
    }
    return ok;
}

// Software rasterisers pay for every fragment: full-screen backgrounds under an opaque 3D view
// are skipped.
void ViewTreeRenderer::Impl::hideCoveredDraws() {
    for (std::size_t s = 0; s < ops.size(); ++s) {
        if (ops[s].kind != OpKind::scene || !ops[s].coversBox) continue;
        const PixelBox cover = ops[s].box;
        auto isCovered = [&](const QuadVertex& v) {
            return v.x >= static_cast<float>(cover.x0) && v.x <= static_cast<float>(cover.x1) &&
                   v.y >= static_cast<float>(cover.y0) && v.y <= static_cast<float>(cover.y1);
        };
        // Only operations recorded before the scene lie beneath it; later ones are painted on top
        // and have to stay.
        for (std::size_t d = 0; d < s; ++d) {
            Op& op = ops[d];
            // Scissor and stencil operations still run, because later draws depend on the state
            // they leave.
            if (op.kind != OpKind::draw || op.hidden) continue;
            const auto first = vertices.begin() + static_cast<std::ptrdiff_t>(op.firstQuad * 4);
            // A batch is hidden as a whole or not at all: one quad reaching past the box keeps all
            // of it. The vertices include the padding for soft edges, so the test errs towards
            // drawing.
            op.hidden = std::all_of(first, first + static_cast<std::ptrdiff_t>(op.quadCount * 4),
                                    isCovered);
        }
    }
}

// A window's opaque background over the whole frame is the clear itself: the clear costs
// nothing extra, the fill would shade every pixel once more.
void ViewTreeRenderer::Impl::foldBackgroundIntoClear(ui::Color& clear) {
    if (ops.empty()) return;
    Op& first = ops.front();
    if (first.kind != OpKind::draw || first.hidden || !first.opaque ||
        first.shading != QuadShading::solid) {
        return;
    }
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const QuadVertex* v = &vertices[first.firstQuad * 4];
    for (int i = 1; i < 4; ++i) {
        // A gradient is no clear colour.
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return;
    }
    float x0 = std::min({v[0].x, v[1].x, v[2].x, v[3].x});
    float y0 = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
    float x1 = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
    float y1 = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
    if (x0 > 0 || y0 > 0 || x1 < w || y1 < h) return;
    clear = {v[0].r, v[0].g, v[0].b, v[0].a};
    if (first.quadCount == 1) {
        first.hidden = true;
    } else {
        ++first.firstQuad;
        --first.quadCount;
    }
}

bool ViewTreeRenderer::Impl::draw(const ui::DisplayList& list, int w, int h, double time) {
    stats = {};
    if (w <= 0 || h <= 0) {
        renderLog().error("Cannot draw the view tree into %d x %d pixels", w, h);
        return false;
    }
    if (!program.isBuilt()) {
        if (programFailed) return false;
        if (!program.build()) {
            programFailed = true;
            return false;
        }
    }
    const GlFrameScope scope;
    savedDraw = scope.savedDraw();
    if (maxTextureSize == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    beginRecording(list, w, h, time);
    record(list);
    hideCoveredDraws();
    damageBoxes = findDamage(list);
    bool ok = true;
    if (!damageBoxes.empty()) {
        ok = drawOffscreenScenes(time);
        prepareFrame(list);
        for (const PixelBox& box : damageBoxes) {
            damage = box;
            stats.drawnPixels +=
                static_cast<std::size_t>(box.width()) * static_cast<std::size_t>(box.height());
            clearBox();
            ok = runOps(time) && ok;
        }
    }
    restoreState();
    scope.restoreFramebuffers();
    glViewport(0, 0, width, height);
    ok = scope.checkErrors("Drawing the view tree") && ok;
    images.releaseUnused();
    for (auto it = sceneTargets.begin(); it != sceneTargets.end();) {
        it = std::exchange(it->second.isUsed, false) ? std::next(it) : sceneTargets.erase(it);
    }
    return ok;
}

void ViewTreeRenderer::Impl::beginRecording(const ui::DisplayList& list, int w, int h,
                                            double time) {
    // Uploads while recording bind textures to unit 0.
    glActiveTexture(GL_TEXTURE0);
    width = w;
    height = h;
    frameTime = time;
    scale = list.scale > 0 ? list.scale : 1;
    vertices.clear();
    ops.clear();
    clips.clear();
    hasScissor = false;
    scissor = {};
    stencilLevel = 0;
    if (list.atlas) atlasPages.sync(*list.atlas);
}

// The program and the recorded vertices in place, and the clear colour chosen.
void ViewTreeRenderer::Impl::prepareFrame(const ui::DisplayList& list) {
    applyState();
    program.upload(vertices);
    clearColor = premultiplied(list.clearColor);
    foldBackgroundIntoClear(clearColor);
}

// Colour and stencil of the box being drawn cleared.
void ViewTreeRenderer::Impl::clearBox() {
    applyState();
    applyScissor(false, {});
    glDisable(GL_STENCIL_TEST);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The recorded operations in order; false when a scene failed to draw.
bool ViewTreeRenderer::Impl::runOps(double time) {
    bool ok = true;
    bool scissorOn = false;
    PixelBox scissorBox;
    int level = 0;
    for (const Op& op : ops) {
        switch (op.kind) {
            case OpKind::draw:
                if (op.hidden) break;
                glBindTexture(GL_TEXTURE_2D, op.texture);
                if (op.opaque) glDisable(GL_BLEND);
                program.drawQuads(op.firstQuad, op.quadCount, op.shading);
                if (op.opaque) glEnable(GL_BLEND);
                ++stats.drawCalls;
                stats.quads += op.quadCount;
                break;
            case OpKind::scissor:
                scissorOn = op.hasScissor;
                scissorBox = op.box;
                applyScissor(scissorOn, scissorBox);
                break;
            case OpKind::pushStencil:
            case OpKind::popStencil: {
                // A pop steps back exactly the pixels its push marked: the same quad under
                // the same scissor box.
                bool push = op.kind == OpKind::pushStencil;
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, 0, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, push ? GL_INCR : GL_DECR);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                program.setClipPass(true);
                drawClipShape(op, scissorOn ? scissorBox : PixelBox{0, 0, width, height});
                program.setClipPass(false);
                applyScissor(scissorOn, scissorBox);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                level = push ? op.level : op.level - 1;
                applyStencil(level);
                break;
            }
            case OpKind::scene:
                // Offscreen content was drawn before the boxes; only direct content is drawn
                // box by box, in its place among the views.
                if (op.direct) {
                    const PixelRect limit = sceneLimit(op, damage);
                    if (!limit.isEmpty()) ok = drawScene(op, time, limit) && ok;
                }
                applyState();
                applyScissor(scissorOn, scissorBox);
                applyStencil(level);
                if (!op.direct) {
                    glBindTexture(GL_TEXTURE_2D, op.texture);
                    if (op.coversBox) glDisable(GL_BLEND);
                    program.drawQuads(op.firstQuad, 1, op.shading);
                    if (op.coversBox) glEnable(GL_BLEND);
                    ++stats.drawCalls;
                    ++stats.quads;
                }
                break;
        }
    }
    return ok;
}

// The GL state the renderer documents leaving behind.
void ViewTreeRenderer::Impl::restoreState() {
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
    glStencilMask(0xFF);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

ViewTreeRenderer::ViewTreeRenderer(Renderer& scenes) : impl_(std::make_unique<Impl>(scenes)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
ViewTreeRenderer::~ViewTreeRenderer() = default;

bool ViewTreeRenderer::draw(const ui::DisplayList& list, int width, int height, double time) {
    return impl_->draw(list, width, height, time);
}

void ViewTreeRenderer::setSceneResolutionScale(double scale) {
    // Held between 0.1 and 1: 0.05 becomes 0.1 and 2 becomes 1. NaN and infinity count as full
    // resolution.
    impl_->sceneScale = std::isfinite(scale) ? std::clamp(scale, 0.1, 1.0) : 1.0;
}

double ViewTreeRenderer::sceneResolutionScale() const {
    return impl_->sceneScale;
}

void ViewTreeRenderer::setKeepsFrame(bool keeps) {
    impl_->keepsFrame = keeps;
    if (!keeps) forgetFrame();
}

void ViewTreeRenderer::forgetFrame() {
    impl_->listDamage.forget();
    impl_->sceneMemory.clear();
}

std::size_t ViewTreeRenderer::imageTextureCount() const {
    return impl_->images.count();
}

std::size_t ViewTreeRenderer::atlasTextureCount() const {
    return impl_->atlasPages.count();
}

// Refers to the live counters, which the next draw() resets; copy them to compare frames.
const ViewTreeFrameStats& ViewTreeRenderer::lastFrameStats() const {
    return impl_->stats;
}

void RendererScenePreparer::prepare(const ui::ScenePreparation& preparation,
                                    Completion completion) {
    // One completion for all parts: it fires when the last of them has reported.
    struct Pending {
        int remaining = 0;
        bool success = true;
        Completion completion;
    };
    // Shared by every copy of the callback, so it lives until the last part has reported, long
    // after this function has returned.
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    // One part per scene and one for the loose nodes: two scenes make three reports to wait for.
    pending->remaining = static_cast<int>(preparation.scenes.size()) + 1;
    auto done = [pending](bool success) {
        pending->success = pending->success && success;
        // The count is a plain int, so the reports have to arrive on one thread. A single failure
        // makes the final result false, whatever the later parts say.
        if (--pending->remaining == 0 && pending->completion) pending->completion(pending->success);
    };
    for (const auto& scene : preparation.scenes) {
        if (scene) {
            renderer_.prepare(*scene, done);
        } else {
            // A null scene was counted as a part and has to report as well, or the count would
            // never reach zero.
            core::RunLoop::main().async([done] { done(true); });
        }
    }
    renderer_.prepare(preparation.nodes, done);
}

}  // namespace render
