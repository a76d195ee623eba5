#pragma once

// Owning wrappers of GL object names (buffers, textures, framebuffers, renderbuffers, vertex
// arrays, programs): move-only, deleted with the object. They must be destroyed while their
// context is current; the renderer and the offscreen context take care of that order.

#include <utility>

#include "platform/render/GlHeaders.h"

namespace render {

namespace detail {
struct BufferName {
    static GLuint create();
    static void destroy(GLuint name);
};
struct TextureName {
    static GLuint create();
    static void destroy(GLuint name);
};
struct FramebufferName {
    static GLuint create();
    static void destroy(GLuint name);
};
struct RenderbufferName {
    static GLuint create();
    static void destroy(GLuint name);
};
struct VertexArrayName {
    static GLuint create();
    static void destroy(GLuint name);
};
struct ProgramName {
    static GLuint create();
    static void destroy(GLuint name);
};
}  // namespace detail

template <typename Kind>
class GlName {
public:
    GlName() = default;
    static GlName create() { return GlName(Kind::create()); }
    ~GlName() { reset(); }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_) Kind::destroy(name_);
        name_ = 0;
    }

private:
    explicit GlName(GLuint name) : name_(name) {}
    GLuint name_ = 0;
};

using GlBuffer = GlName<detail::BufferName>;
using GlTexture = GlName<detail::TextureName>;
using GlFramebuffer = GlName<detail::FramebufferName>;
using GlRenderbuffer = GlName<detail::RenderbufferName>;
using GlVertexArray = GlName<detail::VertexArrayName>;
using GlProgram = GlName<detail::ProgramName>;

}  // namespace render
