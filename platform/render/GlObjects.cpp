/*
 * Makes and deletes GL names one at a time, giving GlName the same create and destroy pair for
 * each kind of object. The glGen and glDelete calls work on arrays, so they get a count of 1 and a
 * variable's address. A current context is required throughout.
 */
#include "platform/render/GlObjects.h"

namespace render::detail {

GLuint BufferName::create() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return name;
}
void BufferName::destroy(GLuint name) {
    glDeleteBuffers(1, &name);
}

GLuint TextureName::create() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}
void TextureName::destroy(GLuint name) {
    glDeleteTextures(1, &name);
}

GLuint FramebufferName::create() {
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return name;
}
void FramebufferName::destroy(GLuint name) {
    glDeleteFramebuffers(1, &name);
}

GLuint RenderbufferName::create() {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return name;
}
void RenderbufferName::destroy(GLuint name) {
    glDeleteRenderbuffers(1, &name);
}

GLuint VertexArrayName::create() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return name;
}
void VertexArrayName::destroy(GLuint name) {
    glDeleteVertexArrays(1, &name);
}

// Programs have no array form: GL returns the name directly, or 0 on failure, which GlName treats
// as empty.
GLuint ProgramName::create() {
    return glCreateProgram();
}
void ProgramName::destroy(GLuint name) {
    glDeleteProgram(name);
}

}  // namespace render::detail
