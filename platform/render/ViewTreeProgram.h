#pragma once

// The GL programs the view-tree renderer draws with, one per way of shading a quad, and the
// vertex stream they read: quads of four vertices in framebuffer pixels (top-left origin). A
// quad is a (rounded) rectangle or stroke with analytic edge coverage, a pixel-aligned plain
// rectangle, a texture with premultiplied colours (faded, or copied as it is), or a texture's
// alpha or red channel as a mask of a colour. A batch of one kind gets a program without branches
// (software rasterisers run every branch for every fragment); batches that interleave kinds branch
// per quad. Colours are premultiplied; the owner blends with (ONE, ONE_MINUS_SRC_ALPHA).

#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/GlObjects.h"

namespace render {

enum class QuadShading {
    // Solid colour with coverage of the shape (rectangle, rounded rectangle or stroke).
    shape = 0,
    // Texture colours (premultiplied) times the vertex colour.
    texture = 1,
    // (2 was the vertex colour times an RGBA texture's alpha: tinted pictures now come as
    // one-channel textures of their alpha.)
    // Vertex colour times the texture's red channel (single-channel glyph pages, and the alpha
    // of tinted pictures).
    redMask = 3,
    // The vertex colour alone (rectangles whose edges fall on pixel edges).
    solid = 4,
    // Each quad as its vertices say (batches that interleave kinds).
    mixed = 5,
    // Texture colours as they are (pictures drawn at full opacity, such as 3D content).
    copy = 6,
};

constexpr int kQuadShadingCount = 7;

struct QuadVertex {
    // Framebuffer pixels, top-left origin, y down.
    float x = 0, y = 0;
    // Position relative to the shape's centre, in the shape's own units.
    float localX = 0, localY = 0;
    // The shape's half size, corner radius and line width (0 fills), in the same units.
    float halfWidth = 0, halfHeight = 0, radius = 0, lineWidth = 0;
    float u = 0, v = 0;
    // Premultiplied.
    float r = 0, g = 0, b = 0, a = 0;
    float shading = 0;
};

class ViewTreeProgram {
public:
    // Compiles and links; false (logged) when the GL refuses.
    bool build();

    bool isBuilt() const { return static_cast<bool>(programs_[kMixed].program); }

    // Binds the vertex array for a framebuffer of `width` x `height` pixels, sampling texture
    // unit 0. The next draw makes its program current (building it the first time).
    void use(int width, int height);
    // With clip shapes on, shape fragments inside the shape are discarded: stencil writes mark
    // the pixels outside it.
    void setClipPass(bool on);
    // Replaces the vertex stream (quads of four vertices each).
    void upload(const std::vector<QuadVertex>& vertices);
    // Draws `count` quads of the uploaded stream starting at quad `first`, all shaded `shading`.
    void drawQuads(std::size_t first, std::size_t count, QuadShading shading);

private:
    struct Variant {
        GlProgram program;
        GLint viewSize = -1;
        GLint clipPass = -1;
        GLint texture = -1;
        bool failed = false;
        // The framebuffer size its uniforms were set for.
        int width = -1;
        int height = -1;
    };
    static constexpr int kMixed = static_cast<int>(QuadShading::mixed);

    bool buildVariant(int index);
    void ensureIndices(std::size_t quads);
    void select(QuadShading shading);

    Variant programs_[kQuadShadingCount];
    int current_ = -1;
    int width_ = 0;
    int height_ = 0;
    GlVertexArray vertexArray_;
    GlBuffer vertices_;
    GlBuffer indices_;
    std::size_t indexedQuads_ = 0;
};

}  // namespace render
