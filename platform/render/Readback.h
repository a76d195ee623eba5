#pragma once

// Reading pixels back from the framebuffer bound for reading, for screenshots and tests.

#include "platform/render/PixelRect.h"
#include "platform/scene/Texture.h"

namespace render {

// The pixels of `rect` as RGBA, rows top to bottom (GL gives them bottom to top); an empty
// image for an empty rectangle.
scene::Image readFramebufferPixels(const PixelRect& rect);

}  // namespace render
