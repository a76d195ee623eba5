#include "platform/render/ViewTreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/render/AtlasTextureCache.h"
#include "platform/render/GlFrameScope.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/HiddenCommands.h"
#include "platform/render/ImageTextureCache.h"
#include "platform/render/RenderLog.h"
#include "platform/render/ViewTreeProgram.h"
#include "platform/scene/Background.h"
#include "platform/scene/Scene.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneView.h"

namespace render {

namespace {

// Framebuffer pixels with the origin at the top left, as the display list's points.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    PixelBox intersection(const PixelBox& o) const {
        PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        return r.isEmpty() ? PixelBox{} : r;
    }
    bool contains(const PixelBox& o) const {
        return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
    }
};

struct Bounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    // Pixels whose centres are inside.
    PixelBox rounded() const {
        return {toInt(std::round(x0)), toInt(std::round(y0)), toInt(std::round(x1)),
                toInt(std::round(y1))};
    }
    // Pixels touched at all.
    PixelBox outward() const {
        return {toInt(std::floor(x0)), toInt(std::floor(y0)), toInt(std::ceil(x1)),
                toInt(std::ceil(y1))};
    }
    // Every edge on a pixel edge (within rounding of the transform).
    bool isWhole() const {
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
        return whole(x0) && whole(y0) && whole(x1) && whole(y1);
    }
    // Far beyond any framebuffer, but within int (views can be scaled without bound).
    static int toInt(double v) {
        return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -1e8, 1e8));
    }
};

bool isAxisAligned(const ui::AffineTransform& t) {
    return std::abs(t.b) < 1e-9 && std::abs(t.c) < 1e-9;
}

ui::Color premultiplied(const ui::Color& c, float alpha = 1) {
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
    void clearFrame(const ui::DisplayList& list);
    bool runOps(double time);
    void restoreState();

    // Recording: the display list becomes vertices and operations.
    void record(const ui::DisplayList& list);
    // With a bottom colour, a vertical gradient from `color` at the rectangle's top.
    void fillOrStroke(const ui::AffineTransform& t, const ui::Rect& rect, double radius,
                      double lineWidth, const ui::Color& color,
                      const std::optional<ui::Color>& bottom);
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
    };
    const SceneTarget* sceneTarget(int w, int h);

    // Executing.
    void applyState();
    void applyScissor(bool has, const PixelBox& box) const;
    void drawClipShape(const Op& op, const PixelBox& region);
    void foldBackgroundIntoClear(ui::Color& clear);
    void applyStencil(int level) const;
    bool drawScene(const Op& op, double time);
    void hideCoveredDraws();

    Renderer& scenes;
    ViewTreeProgram program;
    bool programFailed = false;
    ImageTextureCache images;
    AtlasTextureCache atlasPages;
    double sceneScale = 1;
    ViewTreeFrameStats stats;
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

    // Offscreen 3D content by size.
    std::map<std::pair<int, int>, SceneTarget> sceneTargets;
};

Bounds ViewTreeRenderer::Impl::pixelBounds(const ui::AffineTransform& t,
                                           const ui::Rect& rect) const {
    ui::Rect r = t.apply(rect);
    return {r.minX() * scale, r.minY() * scale, r.maxX() * scale, r.maxY() * scale};
}

std::optional<std::size_t> ViewTreeRenderer::Impl::appendQuad(const ui::AffineTransform& t,
                                                              const ui::Rect& rect, double padX,
                                                              double padY, QuadVertex base,
                                                              const ui::Rect& uv) {
    double hx = rect.width() / 2 + padX;
    double hy = rect.height() / 2 + padY;
    ui::Point c = rect.center();
    const double lx[4] = {-hx, hx, hx, -hx};
    const double ly[4] = {-hy, -hy, hy, hy};
    // Texture coordinates follow the unpadded rectangle.
    const double us[4] = {uv.minX(), uv.maxX(), uv.maxX(), uv.minX()};
    const double vs[4] = {uv.minY(), uv.minY(), uv.maxY(), uv.maxY()};
    double px[4], py[4];
    Bounds b{kMaxPixel, kMaxPixel, -kMaxPixel, -kMaxPixel};
    for (int i = 0; i < 4; ++i) {
        ui::Point p = t.apply(ui::Point{c.x + lx[i], c.y + ly[i]});
        px[i] = p.x * scale;
        py[i] = p.y * scale;
        // Quads beyond this reach (or not numbers) come from degenerate transforms.
        if (!(std::abs(px[i]) < kMaxPixel && std::abs(py[i]) < kMaxPixel)) return std::nullopt;
        b = {std::min(b.x0, px[i]), std::min(b.y0, py[i]), std::max(b.x1, px[i]),
             std::max(b.y1, py[i])};
    }
    if (!(std::abs(hx) < kMaxPixel && std::abs(hy) < kMaxPixel) ||
        b.outward().intersection(drawable()).isEmpty()) {
        return std::nullopt;
    }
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
    if (!(height > 0)) return;
    for (std::size_t i = quad * 4; i < quad * 4 + 4; ++i) {
        QuadVertex& v = vertices[i];
        // Padded vertices lie beyond the edges: the gradient runs on there, so it is exact
        // inside the rectangle (colours are interpolated linearly across the quad).
        auto t = static_cast<float>((v.localY + height / 2) / height);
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
    if (auto quad = appendQuad(t, rect, 1.5 / unitsX, 1.5 / unitsY, base, {})) {
        if (b) shadeVertically(*quad, rect, c, *b);
        addDraw(*quad, 0, QuadShading::shape);
    }
}

void ViewTreeRenderer::Impl::image(const ui::ImageCommand& command) {
    if (!command.image || command.alpha <= 0 || command.dest.isEmpty()) return;
    const ui::Image& img = *command.image;
    if (img.pixelWidth() <= 0 || img.pixelHeight() <= 0) return;
    QuadVertex base;
    ui::Color c = ui::Color::clear();
    QuadShading shading;
    if (command.tint) {
        c = premultiplied(*command.tint, command.alpha);
        shading = QuadShading::alphaMask;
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
    ImageTexture texture = images.texture(command.image);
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
        if (q.page < 0 || static_cast<std::size_t>(q.page) >= pages.size()) continue;
        const ui::AtlasPage& page = pages[static_cast<std::size_t>(q.page)];
        double pw = page.width, ph = page.height;
        ui::Rect uv(q.x / pw, q.y / ph, q.width / pw, q.height / ph);
        auto quad = appendQuad(command.transform, q.dest, 0, 0, base, uv);
        if (quad) addDraw(*quad, atlasPages.texture(q.page), QuadShading::redMask);
    }
}

void ViewTreeRenderer::Impl::setScissor(bool has, const PixelBox& box) {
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
            double unitsX = std::hypot(t.a, t.b) * scale;
            double unitsY = std::hypot(t.c, t.d) * scale;
            auto quad = unitsX > 1e-9 && unitsY > 1e-9
                            ? appendQuad(t, command.rect, 1 / unitsX, 1 / unitsY, base, {})
                            : std::nullopt;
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

const ViewTreeRenderer::Impl::SceneTarget* ViewTreeRenderer::Impl::sceneTarget(int w, int h) {
    auto found = sceneTargets.find({w, h});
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
    return &sceneTargets.emplace(std::pair{w, h}, std::move(target)).first->second;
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
        const SceneTarget* target = sceneTarget(op.internalWidth, op.internalHeight);
        if (!target) return;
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

// Software rasterisers pay for the shape test on every fragment of a clip, most of which lie
// between its corners: there the quad is drawn plain, and only the rows with corners are
// tested.
void ViewTreeRenderer::Impl::drawClipShape(const Op& op, const PixelBox& region) {
    const PixelBox inside = op.interior.intersection(region);
    if (inside.isEmpty()) {
        applyScissor(true, region);
        program.drawQuads(op.firstQuad, 1, QuadShading::shape);
        ++stats.drawCalls;
        return;
    }
    const PixelBox above{region.x0, region.y0, region.x1, inside.y0};
    const PixelBox below{region.x0, inside.y1, region.x1, region.y1};
    for (const PixelBox& rows : {above, below}) {
        if (rows.isEmpty()) continue;
        applyScissor(true, rows);
        program.drawQuads(op.firstQuad, 1, QuadShading::shape);
        ++stats.drawCalls;
    }
    applyScissor(true, inside);
    program.drawQuads(op.firstQuad, 1, QuadShading::solid);
    ++stats.drawCalls;
}

void ViewTreeRenderer::Impl::applyScissor(bool has, const PixelBox& box) const {
    if (!has) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL's scissor box counts rows from the bottom.
    glScissor(box.x0, height - box.y1, std::max(box.width(), 0), std::max(box.height(), 0));
}

void ViewTreeRenderer::Impl::applyStencil(int level) const {
    if (level <= 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, level, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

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

bool ViewTreeRenderer::Impl::drawScene(const Op& op, double time) {
    RenderSettings settings = scenes.settings();
    if (settings.autoenablesDefaultLighting != op.autoenablesDefaultLighting) {
        settings.autoenablesDefaultLighting = op.autoenablesDefaultLighting;
        scenes.setSettings(settings);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    bool ok = true;
    if (op.direct) {
        PixelRect viewport{op.box.x0, height - op.box.y1, op.box.width(), op.box.height()};
        ok = scenes.draw(*op.scene, *op.pointOfView, viewport, time, op.alpha);
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, op.framebuffer);
        ok = scenes.draw(*op.scene, *op.pointOfView, {0, 0, op.internalWidth, op.internalHeight},
                         time, 1.0f);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, savedDraw);
    }
    ++stats.scenes;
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
        for (std::size_t d = 0; d < s; ++d) {
            Op& op = ops[d];
            if (op.kind != OpKind::draw || op.hidden) continue;
            const auto first = vertices.begin() + static_cast<std::ptrdiff_t>(op.firstQuad * 4);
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
    clearFrame(list);
    bool ok = runOps(time);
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

// The program and the recorded vertices in place, colour and stencil cleared.
void ViewTreeRenderer::Impl::clearFrame(const ui::DisplayList& list) {
    applyState();
    program.upload(vertices);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    ui::Color clear = premultiplied(list.clearColor);
    foldBackgroundIntoClear(clear);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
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
                bool push = op.kind == OpKind::pushStencil;
                int inside = push ? op.level - 1 : op.level;
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_EQUAL, inside, 0xFF);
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
                ok = drawScene(op, time) && ok;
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

ViewTreeRenderer::~ViewTreeRenderer() = default;

bool ViewTreeRenderer::draw(const ui::DisplayList& list, int width, int height, double time) {
    return impl_->draw(list, width, height, time);
}

void ViewTreeRenderer::setSceneResolutionScale(double scale) {
    impl_->sceneScale = std::isfinite(scale) ? std::clamp(scale, 0.1, 1.0) : 1.0;
}

double ViewTreeRenderer::sceneResolutionScale() const {
    return impl_->sceneScale;
}

std::size_t ViewTreeRenderer::imageTextureCount() const {
    return impl_->images.count();
}

std::size_t ViewTreeRenderer::atlasTextureCount() const {
    return impl_->atlasPages.count();
}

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
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    pending->remaining = static_cast<int>(preparation.scenes.size()) + 1;
    auto done = [pending](bool success) {
        pending->success = pending->success && success;
        if (--pending->remaining == 0 && pending->completion) pending->completion(pending->success);
    };
    for (const auto& scene : preparation.scenes) {
        if (scene) {
            renderer_.prepare(*scene, done);
        } else {
            core::RunLoop::main().async([done] { done(true); });
        }
    }
    renderer_.prepare(preparation.nodes, done);
}

}  // namespace render
