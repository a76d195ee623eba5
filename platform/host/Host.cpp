#include "platform/host/Host.h"

#include <iostream>

#include "platform/host/HeadlessHost.h"

namespace host {

int runApplication(Application& app, const HostOptions& options) {
    if (options.headless) return runHeadless(app, options, std::cout, std::cerr);
    std::cerr << "host: the window host is not available in this build; use --headless\n";
    return 1;
}

}  // namespace host
