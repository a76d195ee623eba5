/*
 * Turns script text into a list of typed actions, or into a single error that carries the number
 * of the line it stopped at. parseScript cuts the text into lines, separates the command name from
 * what follows, and passes both to parseLine, which picks a parser from a fixed table. Commands
 * made of numbers go through numbers() and then their own range checks, while those taking text or
 * a path read the raw rest of the line. Each parser returns either an action or a message without
 * a line number, which parseScript adds. Nothing is carried from one line to the next except the
 * commands collected so far.
 */
#include "platform/host/HostScript.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Compat.h"
#include "platform/host/UsKeyboard.h"

namespace host {
namespace {

// Newline is not listed because parseScript has already split the text at '\n'.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The result is a view into the same buffer as the input. parseScript depends on that when it
// subtracts data pointers to find where the content starts.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        // With trailing blanks the last pass finds no word, so start equals i and nothing is
        // added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A line's words after the command name, and the raw text after it (for type and paths).
struct Line {
    // Both fields are views into the text given to parseScript, so an action that keeps a word has
    // to copy it into a std::string.
    std::vector<std::string_view> arguments;
    std::string_view rest;
};

using Result = std::variant<script::Action, std::string>;

std::optional<double> number(std::string_view text) {
    double value = 0;
    auto [end, ec] = core::doubleFromChars(text.data(), text.data() + text.size(), value);
    // The whole word must be used up, so "12px" is refused rather than read as 12. Infinities and
    // NaN are refused too; a NaN would pass the later range checks, since every comparison with it
    // is false.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Reads every argument as a number; an error text names the first that is not one.
std::variant<std::vector<double>, std::string> numbers(const Line& line, std::size_t count,
                                                       std::string_view usage) {
    // The count must match exactly: "tap 10" and "tap 10 20 30" both give "expects tap X Y".
    if (line.arguments.size() != count) return "expects " + std::string(usage);
    std::vector<double> values;
    for (std::string_view argument : line.arguments) {
        auto value = number(argument);
        if (!value) return "not a number: " + std::string(argument);
        values.push_back(*value);
    }
    return values;
}

// Both ends of the range are allowed, and make runs only once the value has passed.
Result checkedSeconds(double seconds, const std::function<script::Action(double)>& make) {
    if (seconds < 0 || seconds > kMaxScriptSeconds) {
        // The cast to int makes the message say "3600"; std::to_string on the double would give
        // "3600.000000".
        return "seconds must be from 0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds));
    }
    return make(seconds);
}

Result parseSize(const Line& line) {
    auto values = numbers(line, 2, "size W H");
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    const auto& v = std::get<std::vector<double>>(values);
    // Zero is refused but the limit itself passes. The message spells out 10000, so it has to
    // change together with kMaxScriptSide.
    if (v[0] <= 0 || v[1] <= 0 || v[0] > kMaxScriptSide || v[1] > kMaxScriptSide) {
        return "size must be above 0 and at most 10000 points";
    }
    return script::SetSize{ui::Size{v[0], v[1]}};
}

Result parseScale(const Line& line) {
    auto values = numbers(line, 1, "scale S");
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    double scale = std::get<std::vector<double>>(values)[0];
    if (scale <= 0 || scale > kMaxScriptScale) return "scale must be above 0 and at most 8";
    return script::SetScale{scale};
}

Result parseWait(const Line& line) {
    auto values = numbers(line, 1, "wait SECONDS");
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    return checkedSeconds(std::get<std::vector<double>>(values)[0],
                          [](double s) { return script::Wait{s}; });
}

// Shared by the commands that take a single point. Coordinates get no range check, so negative
// ones and ones outside the window are accepted.
Result parsePoint(const Line& line, std::string_view usage,
                  const std::function<script::Action(ui::Point)>& make) {
    auto values = numbers(line, 2, usage);
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    const auto& v = std::get<std::vector<double>>(values);
    return make(ui::Point{v[0], v[1]});
}

Result parseTouch(const Line& line, ui::TouchPhase phase, std::string_view usage) {
    return parsePoint(line, usage, [phase](ui::Point p) { return script::TouchEvent{phase, p}; });
}

Result parseDrag(const Line& line) {
    auto values = numbers(line, 5, "drag X1 Y1 X2 Y2 SECONDS");
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    const auto& v = std::get<std::vector<double>>(values);
    // The lambda refers to the local v, which works because checkedSeconds calls it before
    // returning; it must not be stored for later.
    return checkedSeconds(v[4], [&](double s) {
        return script::Drag{ui::Point{v[0], v[1]}, ui::Point{v[2], v[3]}, s};
    });
}

Result parseFling(const Line& line) {
    auto values = numbers(line, 5, "fling X1 Y1 X2 Y2 SECONDS");
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    const auto& v = std::get<std::vector<double>>(values);
    // Stricter than drag, which accepts 0 seconds. Testing here first also means a negative time
    // gets this message instead of the range one.
    if (v[4] <= 0) return "a fling takes more than 0 seconds";
    return checkedSeconds(v[4], [&](double s) {
        return script::Fling{ui::Point{v[0], v[1]}, ui::Point{v[2], v[3]}, s};
    });
}

Result parseScroll(const Line& line) {
    auto values = numbers(line, 4, "scroll X Y DX DY");
    if (auto* error = std::get_if<std::string>(&values)) return *error;
    const auto& v = std::get<std::vector<double>>(values);
    // Steps may be negative, so their size is compared, not their value. Only DX and DY are
    // limited; the location is not.
    if (std::abs(v[2]) > kMaxScriptSide || std::abs(v[3]) > kMaxScriptSide) {
        return "scroll steps are at most 10000 points";
    }
    return script::Scroll{ui::Point{v[0], v[1]}, ui::Point{v[2], v[3]}};
}

Result parseKey(const Line& line) {
    if (line.arguments.empty()) return "expects key NAME [shift] [option]";
    static const std::map<std::string_view, std::uint64_t> kModifiers{
        {"shift", ui::modifier::kShift},
        {"option", ui::modifier::kOption},
        {"control", ui::modifier::kControl},
        {"command", ui::modifier::kCommand},
    };
    std::uint64_t modifiers = 0;
    // Modifiers may come in any order, and a repeated one changes nothing because the flags are
    // combined with OR.
    for (std::size_t i = 1; i < line.arguments.size(); ++i) {
        auto it = kModifiers.find(line.arguments[i]);
        if (it == kModifiers.end()) {
            return "unknown modifier " + std::string(line.arguments[i]) +
                   " (shift, option, control, command)";
        }
        modifiers |= it->second;
    }
    // The modifiers must be complete before this call because they affect which character the
    // press types: "5" with shift gives "%".
    auto press = keyPressForName(line.arguments[0], modifiers);
    if (!press) return "unknown key " + std::string(line.arguments[0]);
    return script::Keys{{*press}};
}

Result parseType(const Line& line) {
    // "type" followed by one space also ends up here, since parseScript removes that separator;
    // with two spaces, one space is typed.
    if (line.rest.empty()) return "expects type TEXT";
    script::Keys keys;
    // Goes byte by byte, so a character outside ASCII fails at its first byte, and one failure
    // rejects the entire line.
    for (char c : line.rest) {
        auto press = keyPressForCharacter(c);
        // The mask keeps the code positive where char is signed: the first UTF-8 byte of "é" is
        // 0xC3, reported as 195 and not -61.
        if (!press) return "cannot type character code " + std::to_string(int(c) & 0xff);
        keys.presses.push_back(*press);
    }
    return keys;
}

Result parseScreenshot(const Line& line) {
    std::string_view path = line.rest;
    // The length test comes first because size() - 4 would wrap around on a shorter path and make
    // substr throw. It also demands at least one character before ".png". The match is
    // case-sensitive, so ".PNG" is refused.
    if (path.size() < 5 || path.substr(path.size() - 4) != ".png")
        return "expects screenshot PATH.png";
    return script::Screenshot{std::string(path)};
}

Result parseState(const Line& line) {
    if (line.rest.empty()) return "expects state PATH";
    return script::WriteState{std::string(line.rest)};
}

// Uses the rest of the line instead of the split words, so a label may contain spaces.
Result parseTapLabel(const Line& line) {
    if (line.rest.empty()) return "expects tap-label LABEL";
    return script::TapLabel{std::string(line.rest)};
}

// The rest of the line as it stands, spaces included; nothing at all empties the clipboard.
Result parseClipboard(const Line& line) {
    if (line.rest.empty()) return script::SetClipboard{std::nullopt};
    return script::SetClipboard{std::string(line.rest)};
}

Result parseQuit(const Line& line) {
    if (!line.arguments.empty()) return "quit takes no arguments";
    return script::Quit{};
}

// Names must match exactly, including case. The table is built on the first call and reused. A new
// command needs an entry here, and a new kind of action also needs its type in script::Action.
Result parseLine(std::string_view name, const Line& line) {
    using Parser = std::function<Result(const Line&)>;
    static const std::map<std::string_view, Parser> kParsers{
        {"size", parseSize},
        {"scale", parseScale},
        {"wait", parseWait},
        {"tap",
         [](const Line& l) {
             return parsePoint(l, "tap X Y", [](ui::Point p) { return script::Tap{p}; });
         }},
        {"tap-label", parseTapLabel},
        {"down", [](const Line& l) { return parseTouch(l, ui::TouchPhase::began, "down X Y"); }},
        {"move", [](const Line& l) { return parseTouch(l, ui::TouchPhase::moved, "move X Y"); }},
        {"up", [](const Line& l) { return parseTouch(l, ui::TouchPhase::ended, "up X Y"); }},
        {"drag", parseDrag},
        {"fling", parseFling},
        {"scroll", parseScroll},
        {"longpress",
         [](const Line& l) {
             return parsePoint(l, "longpress X Y",
                               [](ui::Point p) { return script::LongPress{p}; });
         }},
        {"key", parseKey},
        {"type", parseType},
        {"screenshot", parseScreenshot},
        {"state", parseState},
        {"clipboard", parseClipboard},
        {"quit", parseQuit},
    };
    auto it = kParsers.find(name);
    if (it == kParsers.end()) return "unknown command " + std::string(name);
    return it->second(line);
}

}  // namespace

// Stops at the first bad line, so a script with several mistakes reports only the earliest. The
// text needs to stay alive only during the call, as the actions own their strings.
ParsedScript parseScript(std::string_view text) {
    ParsedScript parsed;
    int lineNumber = 0;
    // The lineNumber test lets empty text through once as a blank line. A final newline leaves
    // text empty and ends the loop, so it adds no extra line.
    while (!text.empty() || lineNumber == 0) {
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so reported numbers match the script
        // as written.
        ++lineNumber;

        // Without this, a script with CRLF line ends would leave a carriage return at the end of
        // the text for type and clipboard, which are not trimmed below.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view content = trim(raw);
        if (content.empty() || content.front() == '#') continue;
        // From the command name to the end of the line: type keeps trailing spaces.
        content = raw.substr(static_cast<std::size_t>(content.data() - raw.data()));
        std::size_t nameEnd = 0;
        while (nameEnd < content.size() && !isSpace(content[nameEnd]))
            ++nameEnd;
        std::string_view name = content.substr(0, nameEnd);
        Line line;
        // Still begins with the separator: "type  hi " gives "  hi " here and " hi " once one
        // space is removed.
        line.rest = content.substr(nameEnd);
        // One separator goes; type keeps every other space of its text.
        if (!line.rest.empty()) line.rest.remove_prefix(1);
        if (name != "type" && name != "clipboard") line.rest = trim(line.rest);
        line.arguments = splitWords(line.rest);

        Result result = parseLine(name, line);
        if (auto* error = std::get_if<std::string>(&result)) {
            // Drops the commands already read, so a caller never gets part of a script along with
            // an error.
            parsed.commands.clear();
            parsed.error = ScriptError{lineNumber, *error};
            return parsed;
        }
        parsed.commands.push_back({lineNumber, std::get<script::Action>(std::move(result))});
    }
    return parsed;
}

}  // namespace host
