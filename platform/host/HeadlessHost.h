#pragma once

// Runs an Application without a window: an offscreen GL ES context of the window's size times
// its scale, a virtual-clock run loop installed as the main one, and a script of input
// commands (HostScript.h) played frame by frame at 60 Hz of virtual time. Every input happens
// inside a frame, and every frame ticks the run loop and lays out. Pixels are drawn only for
// what looks at them: the first frame, screenshots (the last frame as it stands) and, with
// --frame-stats, every frame, so a wait costs little more than the app's own work. The host
// owns the context, the clock and the window; the app owns its views.

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "platform/host/Host.h"
#include "platform/host/HostScript.h"

namespace host {

class HeadlessHost {
public:
    // Messages go to `err` (script failures as "NAME:LINE: error: ..."), the frame-stats line
    // to `out`.
    HeadlessHost(Application& app, const HostOptions& options, std::ostream& out,
                 std::ostream& err);

    // Launches the app (didFinishLaunching, didBecomeActive, a first frame), plays `commands`
    // until the end or `quit`, then ends it (willTerminate). `scriptName` names the script in
    // messages. Answers the exit code: 0, or 1 when no context could be made or a command
    // failed (the rest of the script is then skipped).
    int run(const std::vector<ScriptCommand>& commands, const std::string& scriptName = "script");

private:
    Application& app_;
    HostOptions options_;
    std::ostream& out_;
    std::ostream& err_;
};

// Reads the script options.scriptPath names (a file, "-" for standard input, none for an empty
// script), checks all of it, then runs it. A script that cannot be read or parsed exits with 1
// before the app is launched.
int runHeadless(Application& app, const HostOptions& options, std::ostream& out, std::ostream& err);

}  // namespace host
