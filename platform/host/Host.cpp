/*
 * Picks the headless or the windowed host from the options and returns its exit code unchanged.
 */
#include "platform/host/Host.h"

#include <iostream>

#include "platform/host/GlfwHost.h"
#include "platform/host/HeadlessHost.h"

namespace host {

int runApplication(Application& app, const HostOptions& options) {
    if (options.headless) return runHeadless(app, options, std::cout, std::cerr);
    return runWindowed(app, options);
}

}  // namespace host
