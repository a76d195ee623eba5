#pragma once

// Compiling and linking a GL program from vertex and fragment shader sources.

#include <string>

#include "platform/render/GlObjects.h"

namespace render {

// An empty program and the compiler's or linker's message on failure.
GlProgram linkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                      std::string& error);

// After a link the driver keeps its compiler's own working data: the built-in functions and
// the like, about 5 MiB on a software rasteriser. Once no program has been linked for
// `quietSeconds` of the run loop's clock (`now`), this lets the driver free it; the next link
// builds it again, which costs about 2 ms. Answers whether it was let go by this call. Hosts
// call it after each frame with the GL context current: by default the data goes after any
// frame that linked, before the frames after it allocate in the same memory.
constexpr double kCompilerQuietSeconds = 0.0;
bool releaseShaderCompilerWhenQuiet(double now, double quietSeconds = kCompilerQuietSeconds);

}  // namespace render
