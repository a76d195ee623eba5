/*
 * Builds GL programs from source text and tracks whether the driver's compiler may hold memory.
 * linkProgram compiles both stages, links them and notes the time in compilerUse;
 * releaseShaderCompilerWhenQuiet reads that note later and clears it. Both make GL calls, so a
 * context must be current.
 */
#include "platform/render/ShaderProgram.h"

#include <algorithm>
#include <vector>

#include "platform/core/RunLoop.h"

namespace render {

namespace {

// Whether the driver may still hold its compiler's data, and when the last link was.
struct CompilerUse {
    bool held = false;
    double lastLink = 0;
};
CompilerUse compilerUse;

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so an empty log still reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 with the log in `error` on failure; otherwise the caller must delete the shader.
// `error` is left untouched on success.
GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram linkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                      std::string& error) {
    // Noted before compiling, so an attempt that fails also counts as use of the compiler.
    compilerUse = {true, core::RunLoop::main().now()};
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return {};
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return {};
    }
    GlProgram program = GlProgram::create();
    glAttachShader(program.get(), vertex);
    glAttachShader(program.get(), fragment);
    glLinkProgram(program.get());
    // The program keeps what it needs; the shader objects can go at once.
    glDetachShader(program.get(), vertex);
    glDetachShader(program.get(), fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = programLog(program.get());
        return {};
    }
    return program;
}

bool releaseShaderCompilerWhenQuiet(double now, double quietSeconds) {
    // With a last link at 10 and 2 quiet seconds, 11.5 is too early and 12 releases. With 0 quiet
    // seconds, a call at the very time of the link already does.
    if (!compilerUse.held || now - compilerUse.lastLink < quietSeconds) return false;
    glReleaseShaderCompiler();
    compilerUse.held = false;
    return true;
}

}  // namespace render
