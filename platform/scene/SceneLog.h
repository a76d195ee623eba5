#pragma once

// The scene graph's own log channel (loading problems, bad key paths).

#include "platform/core/Log.h"

namespace scene {

const core::Log& sceneLog();

}  // namespace scene
