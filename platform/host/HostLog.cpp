/*
 * Builds the hosts' shared log on the first call, then reuses it.
 */
#include "platform/host/HostLog.h"

namespace host {

const core::Log& hostLog() {
    static const core::Log log("host", "host");
    return log;
}

}  // namespace host
