#pragma once

// Running an Application: in a native window (GLFW, OpenGL ES) with a steady 60 Hz frame loop
// on the monotonic clock, or headless (EGL offscreen, virtual clock) driven by a script of
// input commands. Both tick the main run loop once a frame, lay out, build the window's display
// list and draw it.

#include <optional>
#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "platform/ui/Geometry.h"

namespace host {

struct HostOptions {
    bool headless = false;
    // The headless script: a file, or "-" for standard input.
    std::string scriptPath;
    // Prints `frame_stats: median_ms=X p95_ms=Y frames=N` at the end.
    bool frameStats = false;
    ui::Size size{390, 844};
    // Pixels per point; 0 lets the host decide (the monitor's content scale, 2 headless).
    double scale = 0;
    std::string title;
};

struct ParsedHostOptions {
    // None when the arguments were wrong; `error` says why.
    std::optional<HostOptions> options;
    // Arguments the host did not take, in order, for the program.
    std::vector<std::string> rest;
    std::string error;
};

// Takes `--headless`, `--script FILE`, `--frame-stats`, `--size WxH` and `--scale S`.
ParsedHostOptions parseHostOptions(const std::vector<std::string>& args);

// Runs `app` until the window closes or the script ends; answers the process exit code (0 on
// success, non-zero when no context could be made or a script line failed).
int runApplication(Application& app, const HostOptions& options);

}  // namespace host
