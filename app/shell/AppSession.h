#pragma once

// Counts the user's sessions on top of the shared PersistentState: once at start-up and once on
// each return to the foreground (the controller decides when). Each count is saved at once.

#include <cstdint>
#include <functional>
#include <memory>

#include "app/shell/PersistentState.h"

namespace calc {

class AppSession {
public:
    explicit AppSession(std::shared_ptr<PersistentState> persistentState)
        : persistentState(std::move(persistentState)) {}

    // Adds one session, saves the record, logs the new count and reports it.
    void incrementSessionCount();

    // Receives the new count; unset by the controller.
    std::function<void(std::int64_t count)> onSessionCountChanged;
    std::shared_ptr<PersistentState> persistentState;
};

}  // namespace calc
