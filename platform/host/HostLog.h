#pragma once

// The hosts' log channel (subsystem and category "host").

#include "platform/core/Log.h"

namespace host {

const core::Log& hostLog();

}  // namespace host
