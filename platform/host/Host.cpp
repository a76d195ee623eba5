/*
 * Picks the host: the web one in Emscripten builds, otherwise headless or windowed by
 * options.headless.
 */
#include "platform/host/Host.h"

#include <iostream>

#ifdef __EMSCRIPTEN__
#include "platform/host/WebHost.h"
#else
#include "platform/host/GlfwHost.h"
#include "platform/host/HeadlessHost.h"
#endif

namespace host {

int runApplication(Application& app, const HostOptions& options) {
#ifdef __EMSCRIPTEN__
    return runWeb(app, options);
#else
    if (options.headless) return runHeadless(app, options, std::cout, std::cerr);
    return runWindowed(app, options);
#endif
}

// Keeps no record of the last state, so a repeated call notifies the app again.
void sendLifecycleChange(Application& app, bool active) {
    if (active) {
        app.willEnterForeground();
        app.didBecomeActive();
    } else {
        app.willResignActive();
        app.didEnterBackground();
    }
}

}  // namespace host
