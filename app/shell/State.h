#pragma once

// An application state: both sides of the contract (Activity and Event) in one shared object.
// Blocks a state schedules may keep it alive after it stopped being current.

#include <memory>

#include "app/shell/Activity.h"
#include "app/shell/Event.h"

namespace calc {

class State : public Activity, public Event, public std::enable_shared_from_this<State> {};

}  // namespace calc
