// The calculator program: runs the app in a window, or headless with a script of input.
//   calc [--headless --script FILE] [--frame-stats] [--size WxH] [--scale S]
// CALC_CONFIG_DIR chooses where the settings are kept, CALC_LOCALE the language and number
// format; CALC_STARTUP_REPORT=1 prints the start-up timings to standard error.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/shell/CalcApplication.h"
#include "platform/core/RunLoop.h"
#include "platform/host/Host.h"

int main(int argc, char** argv) {
    // The monotonic clock counts from its first reading: this is the process's start.
    core::monotonicNow();

    std::vector<std::string> args(argv + 1, argv + argc);
    host::ParsedHostOptions parsed = host::parseHostOptions(args);
    if (!parsed.options) {
        std::cerr << "calc: " << parsed.error << "\n";
        return 2;
    }
    if (!parsed.rest.empty()) {
        std::cerr << "calc: unknown argument " << parsed.rest.front()
                  << "\nusage: calc [--headless --script FILE] [--frame-stats] [--size WxH] "
                     "[--scale S]\n";
        return 2;
    }
    host::HostOptions options = *parsed.options;
    if (options.title.empty()) options.title = "Calculator";

    calc::CalcApplication::Options appOptions;
    const char* report = std::getenv("CALC_STARTUP_REPORT");
    appOptions.startupReport = report && std::string(report) == "1";
    appOptions.elapsedMilliseconds = [] { return core::monotonicNow() * 1000.0; };
    calc::CalcApplication app(std::move(appOptions));
    return host::runApplication(app, options);
}
