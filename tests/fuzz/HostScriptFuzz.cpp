// Feeds arbitrary bytes to the headless host's script parser. A failure must name a line of
// the input and leave no commands; a success must give commands on increasing lines within the
// input, with values inside the documented limits.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/host/HostScript.h"

namespace {

// Prints the broken rule with the input and aborts, so the fuzzer records the input as a crash.
// The view has no terminating zero, hence the explicit length in the format; a zero byte inside
// the input still ends the printed text early.
void require(bool condition, const char* what, std::string_view input) {
    if (condition) return;
    std::fprintf(stderr, "invariant broken: %s for input \"%.*s\"\n", what,
                 static_cast<int>(input.size()), input.data());
    std::abort();
}

// Line feeds plus one: empty input counts as one line, and "a\n" as two, so a parser may report a
// line just after a final line feed.
int lineCount(std::string_view input) {
    int lines = 1;
    for (char c : input)
        lines += c == '\n';
    return lines;
}

// Coordinates have no limits to compare with, so NaN and infinity need this test of their own.
bool isFinite(ui::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    host::ParsedScript parsed = host::parseScript(input);
    int lines = lineCount(input);
    if (parsed.error) {
        require(parsed.error->line >= 1 && parsed.error->line <= lines, "error line", input);
        require(!parsed.error->message.empty(), "error message", input);
        require(parsed.commands.empty(), "no commands on error", input);
        return 0;
    }
    int previous = 0;
    for (const host::ScriptCommand& command : parsed.commands) {
        require(command.line > previous && command.line <= lines, "command lines", input);
        previous = command.line;
        using namespace host::script;
        const Action& action = command.action;
        if (const auto* size = std::get_if<SetSize>(&action)) {
            // NaN fails each of these comparisons, so the range check needs no separate test for
            // finite values. The same holds for the scale and the seconds below.
            require(size->size.width > 0 && size->size.width <= host::kMaxScriptSide &&
                        size->size.height > 0 && size->size.height <= host::kMaxScriptSide,
                    "size limits", input);
        } else if (const auto* scale = std::get_if<SetScale>(&action)) {
            require(scale->scale > 0 && scale->scale <= host::kMaxScriptScale, "scale limits",
                    input);
        } else if (const auto* wait = std::get_if<Wait>(&action)) {
            require(wait->seconds >= 0 && wait->seconds <= host::kMaxScriptSeconds, "wait limits",
                    input);
        } else if (const auto* drag = std::get_if<Drag>(&action)) {
            require(isFinite(drag->from) && isFinite(drag->to) && drag->seconds >= 0 &&
                        drag->seconds <= host::kMaxScriptSeconds,
                    "drag values", input);
        } else if (const auto* tap = std::get_if<Tap>(&action)) {
            require(isFinite(tap->location), "tap location", input);
        } else if (const auto* touch = std::get_if<TouchEvent>(&action)) {
            require(isFinite(touch->location), "touch location", input);
        } else if (const auto* keys = std::get_if<Keys>(&action)) {
            // An empty list would pass the loop below without a single check, so it is refused
            // first.
            require(!keys->presses.empty(), "key presses", input);
            for (const ui::KeyPress& press : keys->presses)
                require(press.usageCode != 0, "usage code", input);
        } else if (const auto* shot = std::get_if<Screenshot>(&action)) {
            // A path of four characters fails here and one of five passes.
            require(shot->path.size() > 4, "screenshot path", input);
        } else if (const auto* state = std::get_if<WriteState>(&action)) {
            require(!state->path.empty(), "state path", input);
        }
    }
    return 0;
}
