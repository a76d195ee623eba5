#pragma once

// What a program hands a host: it builds its user interface into the host's window once the
// run loop and the window exist, hears the lifecycle (foreground, active, background), and
// describes its state for the headless host's `state` command. The host owns the window, the
// run loop's clock, input and drawing.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ui {
class Window;
}

namespace host {

class Application {
public:
    virtual ~Application() = default;

    // Once, before the first frame: the run loop is the main one and the window has its size
    // and scale. The window outlives the application's use of it.
    virtual void didFinishLaunching(ui::Window& window) = 0;

    // The window lost focus or was minimised (resign, then background), and came back
    // (foreground, then active). The first activation follows didFinishLaunching.
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    // The program is about to end (window closed, script ended).
    virtual void willTerminate() {}
    // The first frame has been drawn (presented in a window, or rendered headless).
    virtual void didDrawFirstFrame() {}
    // Whether the program still shows its launch screen; the web host keeps the page's own up
    // until it does not.
    virtual bool isShowingLaunchScreen() const { return false; }

    // What a screen reader should say now (a result, a message), or nothing; the web host
    // announces each new text in its live region.
    virtual std::string accessibilityAnnouncement() const { return {}; }

    // What the headless host's `state PATH` command writes.
    virtual nlohmann::json stateDump() const;
};

}  // namespace host
