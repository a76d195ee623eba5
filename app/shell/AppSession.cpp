#include "app/shell/AppSession.h"

#include <limits>

#include "app/AppLog.h"

namespace calc {

void AppSession::incrementSessionCount() {
    auto& count = persistentState->sessionCount;
    // A hand-edited record may hold the largest count; it stays there instead of wrapping.
    if (count < std::numeric_limits<std::int64_t>::max()) ++count;
    persistentState->save();
    applog::general().notice("Incremented session count: %d", count);
    if (onSessionCountChanged) onSessionCountChanged(count);
}

}  // namespace calc
