#pragma once

// Runs an Application in a desktop window: GLFW with an OpenGL ES 3.0 context (native, else
// through EGL), the run loop ticked once a frame at 60 Hz from the monotonic clock, the mouse
// as one finger, the keyboard as presses, the system clipboard as the general pasteboard, and
// focus and minimising as the app's lifecycle (resign and background, foreground and active).
// The window is sized in points times the content scale, resizable; the app sees points.

#include "platform/host/Application.h"
#include "platform/host/Host.h"

namespace host {

// Answers the exit code: 0 once the window was closed (or --quit-after passed), 1 when no
// window or context could be made.
int runWindowed(Application& app, const HostOptions& options);

}  // namespace host
