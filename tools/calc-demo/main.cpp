// calc-demo: the view toolkit and the hosts in a small program (buttons, an animated label and
// a 3D scene), in a window or headless with a script.

#include <iostream>
#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "tools/calc-demo/DemoApplication.h"

namespace {

constexpr const char* kUsage =
    "usage: calc-demo [--size WxH] [--scale S] [--quit-after SECONDS]\n"
    "       calc-demo --headless [--script FILE|-] [--frame-stats] [--size WxH] [--scale S]\n";

}  // namespace

int main(int argc, char** argv) {
    host::ParsedHostOptions parsed = host::parseHostOptions({argv + 1, argv + argc});
    if (!parsed.options) {
        std::cerr << "calc-demo: " << parsed.error << "\n" << kUsage;
        return 2;
    }
    if (!parsed.rest.empty()) {
        std::cerr << "calc-demo: unknown argument " << parsed.rest.front() << "\n" << kUsage;
        return 2;
    }
    host::HostOptions options = *parsed.options;
    options.title = "Calculator toolkit demo";
    demo::DemoApplication app;
    return host::runApplication(app, options);
}
