#pragma once

// The app's log channels: one subsystem, one log per category.

#include "platform/core/Log.h"

namespace calc::applog {

inline constexpr const char* kSubsystem = "com.fernwick.calculator";

#define CALC_APP_LOG(name)                             \
    inline const core::Log& name() {                   \
        static const core::Log log(kSubsystem, #name); \
        return log;                                    \
    }

CALC_APP_LOG(general)
CALC_APP_LOG(expression)
CALC_APP_LOG(theme)
CALC_APP_LOG(state)
CALC_APP_LOG(launch)
CALC_APP_LOG(animation)
CALC_APP_LOG(sound)
CALC_APP_LOG(audio)

#undef CALC_APP_LOG

}  // namespace calc::applog
