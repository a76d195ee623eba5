#pragma once

// Compiling and linking a GL program from vertex and fragment shader sources.

#include <string>

#include "platform/render/GlObjects.h"

namespace render {

// An empty program and the compiler's or linker's message on failure.
GlProgram linkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                      std::string& error);

}  // namespace render
