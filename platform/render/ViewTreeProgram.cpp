/*
 * Builds the shader variants and draws ranges of quads from one shared vertex stream. After
 * build(), a frame calls use() for the framebuffer size, upload() for the vertices, then
 * drawQuads(), which goes through select() to make the right program current. Variants are
 * compiled on first selection and fall back to the mixed program if that fails. Uniform values
 * stay with their program, so every variant records the size it was last set for.
 */
#include "platform/render/ViewTreeProgram.h"

#include <algorithm>
#include <cstdint>

#include "platform/render/RenderLog.h"
#include "platform/render/ShaderProgram.h"

namespace render {

namespace {

// In a view 800 pixels wide, x = 400 lands at clip x 0, and y = 0 lands at the top, clip y 1. The
// shading number arrives as a float, so 0.5 is added before the cut to int to round it.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_shape;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
layout(location = 5) in float a_shading;
uniform vec2 u_viewSize;
out vec2 v_local;
flat out vec4 v_shape;
out vec2 v_uv;
out vec4 v_color;
flat out int v_shading;
void main() {
    // Pixels with y down to clip space with y up.
    gl_Position = vec4(a_position.x / u_viewSize.x * 2.0 - 1.0,
                       1.0 - a_position.y / u_viewSize.y * 2.0, 0.0, 1.0);
    v_local = a_local;
    v_shape = a_shape;
    v_uv = a_uv;
    v_color = a_color;
    v_shading = int(a_shading + 0.5);
}
)";

// Compiled once per shading with CALC_SHADING set to its number; the mixed program branches
// on each quad's own shading, for batches that interleave kinds.
const char* const kFragmentShader = R"(
precision highp float;
in vec2 v_local;
flat in vec4 v_shape;
in vec2 v_uv;
in vec4 v_color;
flat in int v_shading;
uniform sampler2D u_texture;
uniform bool u_clipPass;
out vec4 fragColor;

// Signed distance to a rounded rectangle centred on the origin (negative inside).
float roundedBoxDistance(vec2 p, vec2 halfSize, float radius) {
    radius = clamp(radius, 0.0, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

vec4 shape() {
    // Shape units per pixel, from the local coordinates (smooth everywhere, unlike distances).
    float unitsPerPixel = max(0.5 * (length(dFdx(v_local)) + length(dFdy(v_local))), 1e-6);
    vec2 halfSize = v_shape.xy;
    float d = roundedBoxDistance(v_local, halfSize, v_shape.z);
    float coverage = clamp(0.5 - d / unitsPerPixel, 0.0, 1.0);
    float lineWidth = v_shape.w;
    if (lineWidth > 0.0) {
        vec2 innerHalf = halfSize - lineWidth;
        if (innerHalf.x > 0.0 && innerHalf.y > 0.0) {
            float inner = roundedBoxDistance(v_local, innerHalf, max(v_shape.z - lineWidth, 0.0));
            coverage *= clamp(0.5 + inner / unitsPerPixel, 0.0, 1.0);
        }
    }
    // Clip passes mark the pixels outside the shape.
    if (u_clipPass && coverage >= 0.5) discard;
    return v_color * coverage;
}

vec4 shade(int shading) {
    if (shading == 0) return shape();
    if (shading == 1) return texture(u_texture, v_uv) * v_color;
    if (shading == 3) return v_color * texture(u_texture, v_uv).r;
    if (shading == 6) return texture(u_texture, v_uv);
    return v_color;
}

void main() {
#if CALC_SHADING == 5
    fragColor = shade(v_shading);
#else
    // A constant: the compiler keeps only this shading's code.
    fragColor = shade(CALC_SHADING);
#endif
}
)";

}  // namespace

bool ViewTreeProgram::buildVariant(int index) {
    Variant& variant = programs_[index];
    // The version directive has to come first in a shader, so it is put here ahead of the define,
    // and kFragmentShader carries none. Index 3 yields "#define CALC_SHADING 3".
    std::string fragment = "#version 300 es\n#define CALC_SHADING " + std::to_string(index) + "\n";
    fragment += kFragmentShader;
    std::string error;
    GlProgram program = linkProgram(kVertexShader, fragment.c_str(), error);
    if (!program) {
        renderLog().error("View tree shader does not build: %{public}@", error);
        // Remembered so that select() does not compile a broken variant again on every draw.
        variant.failed = true;
        return false;
    }
    // A uniform the variant does not use may be optimised away and give -1, which glUniform calls
    // silently ignore.
    variant.viewSize = glGetUniformLocation(program.get(), "u_viewSize");
    variant.clipPass = glGetUniformLocation(program.get(), "u_clipPass");
    variant.texture = glGetUniformLocation(program.get(), "u_texture");
    variant.program = std::move(program);
    return true;
}

// The mixed program draws every kind of quad; the others are built when first needed (each
// costs start-up time on software rasterisers).
bool ViewTreeProgram::build() {
    // Without the mixed program there is nothing for select() to fall back on, and isBuilt() tests
    // this one alone.
    if (!buildVariant(kMixed)) return false;

    vertexArray_ = GlVertexArray::create();
    vertices_ = GlBuffer::create();
    indices_ = GlBuffer::create();
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    constexpr auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    // The pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so vertices_
    // must already be bound.
    auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    // Locations match the vertex shader's layout. Each attribute reads consecutive floats from the
    // named field on: location 2 takes halfWidth, halfHeight, radius and lineWidth, so the field
    // order in QuadVertex matters.
    attribute(0, 2, offsetof(QuadVertex, x));
    attribute(1, 2, offsetof(QuadVertex, localX));
    attribute(2, 4, offsetof(QuadVertex, halfWidth));
    attribute(3, 2, offsetof(QuadVertex, u));
    attribute(4, 4, offsetof(QuadVertex, r));
    attribute(5, 1, offsetof(QuadVertex, shading));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
    // The vertex array is released before the element buffer. The other way round, unbinding the
    // buffer would remove it from the vertex array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

void ViewTreeProgram::use(int width, int height) {
    width_ = width;
    height_ = height;
    // Other code may have changed the GL program since the last use, so the next select() must
    // bind one again.
    current_ = -1;
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
}

void ViewTreeProgram::select(QuadShading shading) {
    // Keeps the index within programs_, 0 to 6.
    int index = std::clamp(static_cast<int>(shading), 0, kQuadShadingCount - 1);
    Variant* variant = &programs_[index];
    if (!variant->program && !variant->failed) buildVariant(index);
    if (!variant->program) {
        // The mixed program draws this kind too, only slower.
        index = kMixed;
        // The mixed program takes the shading from the vertices, so they must carry the same
        // shading as the draw asks for.
        variant = &programs_[index];
    }
    if (index != current_) {
        glUseProgram(variant->program.get());
        current_ = index;
    }
    // Sizes start at -1, so a variant's first selection also sets its texture unit and clip flag.
    // This has to follow glUseProgram, as glUniform writes to the current program.
    if (variant->width != width_ || variant->height != height_) {
        glUniform2f(variant->viewSize, static_cast<float>(width_), static_cast<float>(height_));
        glUniform1i(variant->texture, 0);
        glUniform1i(variant->clipPass, 0);
        variant->width = width_;
        variant->height = height_;
    }
}

void ViewTreeProgram::setClipPass(bool on) {
    // Selecting first makes the flag land in the program that draws shapes, or in the mixed one
    // standing in for it. The flag stays set there until switched off, and other variants do not
    // see it.
    select(QuadShading::shape);
    glUniform1i(programs_[current_].clipPass, on ? 1 : 0);
}

void ViewTreeProgram::upload(const std::vector<QuadVertex>& vertices) {
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    // A new store each frame, so the GL need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                 vertices.empty() ? nullptr : vertices.data(), GL_STREAM_DRAW);
    ensureIndices(vertices.size() / 4);
}

void ViewTreeProgram::ensureIndices(std::size_t quads) {
    // The index pattern is the same for any quads, so the buffer is rebuilt just when it is too
    // short.
    if (quads <= indexedQuads_) return;
    // Grows to at least double: 300 quads after 256 make room for 512, while 2000 after 512 make
    // room for exactly 2000.
    std::size_t capacity =
        std::max<std::size_t>(quads, std::max<std::size_t>(256, indexedQuads_ * 2));
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        auto base = static_cast<std::uint32_t>(q * 4);
        // Two triangles sharing a diagonal: quad 1 gets 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The element buffer is part of the vertex array's state.
    glBindVertexArray(vertexArray_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    indexedQuads_ = capacity;
}

// Needs use() and upload() beforehand, and a range that lies within the uploaded quads.
void ViewTreeProgram::drawQuads(std::size_t first, std::size_t count, QuadShading shading) {
    if (count == 0) return;
    select(shading);
    // The offset is in bytes: starting at quad 3 skips 3 * 6 * 4 = 72. Vertices need no offset,
    // because the indices of quad n already point at vertices 4n to 4n + 3.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * 6 * sizeof(std::uint32_t)));
}

}  // namespace render
