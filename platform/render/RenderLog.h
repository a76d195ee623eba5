#pragma once

// The renderer's own log channel (context creation, shader compilation, bad geometry).

#include "platform/core/Log.h"

namespace render {

const core::Log& renderLog();

}  // namespace render
