#pragma once

// Running an Application: in a native window (GLFW, OpenGL ES) with a frame loop of up to
// 60 Hz on the monotonic clock that draws on demand, or headless (EGL offscreen, virtual clock)
// driven by a script of input commands. Both tick the main run loop once a frame and lay out;
// they build the window's display list and draw it when the pixels will be seen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "platform/ui/Geometry.h"

namespace host {

// The touch id of the one finger the hosts make (the mouse, script touches).
constexpr std::uint64_t kPointerTouchId = 1;
// Frames per second of both hosts (the headless one on its virtual clock).
constexpr double kFrameRate = 60;

struct HostOptions {
    bool headless = false;
    // The headless script: a file, or "-" for standard input.
    std::string scriptPath;
    // Prints `frame_stats: median_ms=X p95_ms=Y frames=N` at the end; the headless host then
    // draws every frame.
    bool frameStats = false;
    ui::Size size{390, 844};
    // Pixels per point; 0 lets the host decide (the monitor's content scale, 2 headless).
    double scale = 0;
    std::string title;
    // The window's class (X11) and app id (Wayland), which desktops match to the program's
    // desktop entry; GLFW's default when empty.
    std::string appId;
    // The window host closes its window after this many seconds (smoke tests, start-up
    // timing).
    std::optional<double> quitAfter;
};

struct ParsedHostOptions {
    // None when the arguments were wrong; `error` says why.
    std::optional<HostOptions> options;
    // Arguments the host did not take, in order, for the program.
    std::vector<std::string> rest;
    std::string error;
};

// Takes `--headless`, `--script FILE` (or `-`), `--frame-stats`, `--size WxH` (points),
// `--scale S` and `--quit-after SECONDS`; `--script` needs `--headless`, `--quit-after` is
// for the window host.
ParsedHostOptions parseHostOptions(const std::vector<std::string>& args);

// Runs `app` until the window closes or the script ends; answers the process exit code (0 on
// success, non-zero when no context could be made or a script line failed).
int runApplication(Application& app, const HostOptions& options);

// Tells the app it came to the foreground (active) or went to the background, in the order
// the phone platform's notifications come.
void sendLifecycleChange(Application& app, bool active);

}  // namespace host
