#pragma once

// The audio module's own log channel: opening the sound output, and its absence.

#include "platform/core/Log.h"

namespace audio {

const core::Log& audioLog();

}  // namespace audio
