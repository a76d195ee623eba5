#pragma once

// The headless host's input script: one command a line, `#` starts a comment line, blank lines
// are skipped. Parsing is pure and checks every line before anything runs, so a typo near the
// end does not leave a half-played script; running the commands is HeadlessHost's job.
//
//   size W H                 window size in points       scale S       pixels per point
//   wait SECONDS             frames at 60 Hz             quit          stop here
//   tap X Y | down X Y | move X Y | up X Y               one finger, window points
//   tap-label LABEL          taps the frontmost visible element with that accessibility label
//   drag X1 Y1 X2 Y2 SECONDS                             moves interpolated per frame
//   fling X1 Y1 X2 Y2 SECONDS                            as drag, but the finger lifts in the
//                            frame of its last move, so the content keeps the finger's speed
//   scroll X Y DX DY         one wheel step at X Y: DX, DY points (positive DY moves the
//                            content up, as turning a wheel towards you does)
//   longpress X Y            held past the long-press duration
//   key NAME [shift] [option] [control] [command]        see UsKeyboard.h for names
//   type TEXT                one key press per character
//   screenshot PATH.png      state PATH                  the app's state dump as JSON
//   clipboard [TEXT]         puts TEXT (the rest of the line, spaces kept) on the run's
//                            clipboard; without TEXT the clipboard holds nothing

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/Touch.h"

namespace host {

namespace script {

struct SetSize {
    ui::Size size;
};
struct SetScale {
    double scale = 1;
};
struct Wait {
    double seconds = 0;
};
// down, move, up.
struct TouchEvent {
    ui::TouchPhase phase = ui::TouchPhase::began;
    ui::Point location;
};
struct Tap {
    ui::Point location;
};
struct TapLabel {
    std::string label;
};
struct Drag {
    ui::Point from;
    ui::Point to;
    double seconds = 0;
};
// A drag released at full speed.
struct Fling {
    ui::Point from;
    ui::Point to;
    double seconds = 0;
};
// One wheel step.
struct Scroll {
    ui::Point location;
    ui::Point delta;
};
struct LongPress {
    ui::Point location;
};
// `key` gives one press, `type` one per character.
struct Keys {
    std::vector<ui::KeyPress> presses;
};
struct Screenshot {
    std::string path;
};
struct WriteState {
    std::string path;
};
struct SetClipboard {
    std::optional<std::string> text;
};
struct Quit {};

using Action = std::variant<SetSize, SetScale, Wait, TouchEvent, Tap, TapLabel, Drag, Fling, Scroll,
                            LongPress, Keys, Screenshot, WriteState, SetClipboard, Quit>;

}  // namespace script

struct ScriptCommand {
    // 1-based line in the script, for messages.
    int line = 0;
    script::Action action;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    // Set when a line could not be read; `commands` is then empty.
    std::optional<ScriptError> error;
};

// Limits that keep a mistyped number from stalling a run.
constexpr double kMaxScriptSeconds = 3600;
constexpr double kMaxScriptSide = 10000;
constexpr double kMaxScriptScale = 8;

ParsedScript parseScript(std::string_view text);

}  // namespace host
