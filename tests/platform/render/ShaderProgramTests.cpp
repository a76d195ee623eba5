// Linking programs, and letting the driver free its compiler's data between links.

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/render/GlHeaders.h"
#include "platform/render/ShaderProgram.h"
#include "tests/platform/render/RenderTestSupport.h"

namespace render::test {
namespace {

// A triangle over the whole viewport, from the vertex index alone.
constexpr const char* kVertex = R"(#version 300 es
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The argument is pasted in as the four components of the output, so "1.0, 0.0, 0.0, 1.0" fills
// with opaque red. The precision line is required: floats have no default precision in ES fragment
// shaders.
std::string fragmentOf(const char* color) {
    return std::string(
               "#version 300 es\nprecision mediump float;\nout vec4 fragColor;\n"
               "void main() { fragColor = vec4(") +
           color + "); }\n";
}

class ShaderProgramTest : public RenderTest {};

TEST_F(ShaderProgramTest, ABrokenShaderGivesNoProgramAndTheCompilersMessage) {
    std::string error;
    GlProgram program = linkProgram(kVertex, "#version 300 es\nvoid main() { nonsense; }\n", error);
    EXPECT_FALSE(program);
    EXPECT_FALSE(error.empty());
}

TEST_F(ShaderProgramTest, TheCompilerGoesOnlyAfterAQuietSpellAndProgramsStillWork) {
    std::string error;
    const double linked = core::RunLoop::main().now();
    GlProgram red = linkProgram(kVertex, fragmentOf("1.0, 0.0, 0.0, 1.0"), error);
    ASSERT_TRUE(red) << error;

    // Times are passed in, so nothing waits: 0.5 is short of the 1.0 spell and exactly 1.0 is
    // enough. After that release, a new link is needed before another can succeed, however late
    // the time.
    EXPECT_FALSE(releaseShaderCompilerWhenQuiet(linked + 0.5, 1.0)) << "too soon after a link";
    EXPECT_TRUE(releaseShaderCompilerWhenQuiet(linked + 1.0, 1.0));
    EXPECT_FALSE(releaseShaderCompilerWhenQuiet(linked + 9.0, 1.0)) << "nothing linked since";

    // The compiler is built again for the next link, and both programs draw.
    GlProgram green = linkProgram(kVertex, fragmentOf("0.0, 1.0, 0.0, 1.0"), error);
    ASSERT_TRUE(green) << error;
    // A spell of zero allows the release straight after a link, so both programs are drawn with
    // the compiler gone.
    EXPECT_TRUE(releaseShaderCompilerWhenQuiet(core::RunLoop::main().now(), 0.0));

    ASSERT_TRUE(context()->resize(4, 4));
    context()->bindFramebuffer();
    GlVertexArray empty = GlVertexArray::create();
    glBindVertexArray(empty.get());
    for (const auto& [program, isRed] : {std::pair{red.get(), true}, {green.get(), false}}) {
        glUseProgram(program);
        // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), covering the whole viewport,
        // so any pixel will do. No buffers are read, hence the empty vertex array.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Rgba drawn = pixel(context()->readPixels(), 0, 0);
        EXPECT_EQ(drawn.r, isRed ? 255 : 0);
        EXPECT_EQ(drawn.g, isRed ? 0 : 255);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace render::test
