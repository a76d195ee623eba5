#pragma once

// The one include of the GL ES 3.0 API for the renderer's sources. Only OpenGL ES 3.0 calls
// (the subset WebGL2 also has) are used, so the browser build compiles the same code.

#include <GLES3/gl3.h>
