/*
 * Feeds script text to parseScript and checks the commands or the error that come back. Each
 * parsed command carries its line and an action, a variant that the tests unpack with std::get, so
 * a wrong command type fails as surely as a wrong value. The single-command tests go through the
 * helper only, while the tests on line counting and on bad lines call the parser directly because
 * they need several lines. Numbers, names and free text follow different rules about spaces, and
 * much of the checking is about those.
 */
#include <gtest/gtest.h>

#include "platform/host/HostScript.h"

namespace host {
namespace {

// One command on its own, parsed.
script::Action only(const std::string& line) {
    ParsedScript parsed = parseScript(line);
    EXPECT_FALSE(parsed.error) << line << ": " << parsed.error->message;
    EXPECT_EQ(parsed.commands.size(), 1u) << line;
    return parsed.commands.empty() ? script::Action{script::Quit{}} : parsed.commands[0].action;
}

TEST(HostScript, ReadsEachCommandWithItsArguments) {
    auto size = std::get<script::SetSize>(only("size 320 568"));
    EXPECT_EQ(size.size.width, 320);
    EXPECT_EQ(size.size.height, 568);
    EXPECT_EQ(std::get<script::SetScale>(only("scale 2.5")).scale, 2.5);
    EXPECT_EQ(std::get<script::Wait>(only("wait 0.25")).seconds, 0.25);
    // Zero is a valid wait, although a zero scale and a zero-second fling are both refused below.
    EXPECT_EQ(std::get<script::Wait>(only("wait 0")).seconds, 0);

    // Three commands share one event type and differ only in the phase they set.
    const struct {
        std::string line;
        ui::TouchPhase phase;
    } touches[] = {{"down 10 20", ui::TouchPhase::began},
                   {"move 10 20", ui::TouchPhase::moved},
                   {"up 10 20", ui::TouchPhase::ended}};
    for (const auto& t : touches) {
        auto touch = std::get<script::TouchEvent>(only(t.line));
        EXPECT_EQ(touch.phase, t.phase) << t.line;
        EXPECT_EQ(touch.location, (ui::Point{10, 20})) << t.line;
    }
    // Coordinates may be negative or written with an exponent: 1e2 reads as 100.
    EXPECT_EQ(std::get<script::Tap>(only("tap -5 1e2")).location, (ui::Point{-5, 100}));
    EXPECT_EQ(std::get<script::LongPress>(only("longpress 7 8")).location, (ui::Point{7, 8}));
    // A label is the rest of the line, inner spaces and all.
    EXPECT_EQ(std::get<script::TapLabel>(only("tap-label  Sound & Music ")).label, "Sound & Music");
    auto drag = std::get<script::Drag>(only("drag 1 2 3 4 0.5"));
    EXPECT_EQ(drag.from, (ui::Point{1, 2}));
    EXPECT_EQ(drag.to, (ui::Point{3, 4}));
    EXPECT_EQ(drag.seconds, 0.5);
    auto fling = std::get<script::Fling>(only("fling 200 700 200 300 0.2"));
    EXPECT_EQ(fling.from, (ui::Point{200, 700}));
    EXPECT_EQ(fling.to, (ui::Point{200, 300}));
    EXPECT_EQ(fling.seconds, 0.2);
    // The first pair is where the scroll happens and the second is how far it goes, so a negative
    // step is fine here.
    auto scroll = std::get<script::Scroll>(only("scroll 100 50 0 -120"));
    EXPECT_EQ(scroll.location, (ui::Point{100, 50}));
    EXPECT_EQ(scroll.delta, (ui::Point{0, -120}));

    // The first word names the key and the following words add modifiers. Shift turns 5 into %,
    // while option is recorded in the flags and leaves the character alone.
    auto key = std::get<script::Keys>(only("key 5 shift option"));
    ASSERT_EQ(key.presses.size(), 1u);
    EXPECT_EQ(key.presses[0].usageCode, 34u);
    EXPECT_EQ(key.presses[0].modifierFlags, ui::modifier::kShift | ui::modifier::kOption);
    EXPECT_EQ(key.presses[0].characters, "%");
    // A # opens a comment only as the first visible character of a line, so as an argument it is
    // an ordinary key name.
    EXPECT_EQ(std::get<script::Keys>(only("key #")).presses[0].characters, "#");

    // The path is the rest of the line, so inner spaces survive. The state command below shows
    // that the outer ones are trimmed.
    EXPECT_EQ(std::get<script::Screenshot>(only("screenshot out dir/a b.png")).path,
              "out dir/a b.png");
    EXPECT_EQ(std::get<script::WriteState>(only("state  state.json  ")).path, "state.json");
    EXPECT_TRUE(std::holds_alternative<script::Quit>(only("quit")));
}

TEST(HostScript, ClipboardKeepsTheRestOfTheLine) {
    // Exactly one space separates the command from its text. The second leading space and the
    // trailing one belong to the clipboard, unlike a tap-label, which is trimmed at both ends.
    EXPECT_EQ(std::get<script::SetClipboard>(only("clipboard  1 234,5 ")).text, " 1 234,5 ");
    // Text outside ASCII passes through unchanged here, while the type command refuses it.
    EXPECT_EQ(std::get<script::SetClipboard>(only("clipboard \u22121")).text, "\u22121");
    // Nothing after the command: the clipboard holds nothing.
    EXPECT_EQ(std::get<script::SetClipboard>(only("clipboard")).text, std::nullopt);
}

TEST(HostScript, TypeMakesOnePressPerCharacterKeepingSpaces) {
    auto keys = std::get<script::Keys>(only("type 2+3 =%"));
    // Gathered over all presses so that order and count are checked together: a missing or doubled
    // press would shift everything after it.
    std::string typed, ignoring;
    std::vector<bool> shifted;
    for (const ui::KeyPress& press : keys.presses) {
        typed += press.characters;
        ignoring += press.charactersIgnoringModifiers;
        shifted.push_back(press.hasModifier(ui::modifier::kShift));
    }
    EXPECT_EQ(typed, "2+3 =%");
    // The same keys without Shift: + sits on the = key and % on the 5 key, so "2+3 =%" becomes
    // "2=3 =5", with Shift set on the second and the last press only.
    EXPECT_EQ(ignoring, "2=3 =5");
    EXPECT_EQ(shifted, (std::vector<bool>{false, true, false, false, false, true}));

    // Only the one space after the command name separates; the rest is text.
    EXPECT_EQ(std::get<script::Keys>(only("type  ")).presses.size(), 1u);
    // Spaces before the command and the final carriage return are dropped, but the space after the
    // 1 is text, which makes two presses.
    EXPECT_EQ(std::get<script::Keys>(only("  type 1 \r")).presses.size(), 2u);
}

TEST(HostScript, SkipsCommentsAndBlankLinesAndCountsLines) {
    ParsedScript parsed =
        parseScript("# a demo\n\n   \ntap 1 2\r\n  # indented comment\n\twait 1\nquit");
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.commands.size(), 3u);
    EXPECT_EQ(parsed.commands[0].line, 4);
    EXPECT_EQ(parsed.commands[1].line, 6);
    EXPECT_EQ(parsed.commands[2].line, 7);
    // An empty script is valid: it has no commands and no error.
    EXPECT_TRUE(parseScript("").commands.empty());
    EXPECT_FALSE(parseScript("").error);
}

TEST(HostScript, ABadLineFailsTheWholeScriptWithItsNumber) {
    const struct {
        std::string line;
        // The whole message, compared exactly. Typed text is taken byte by byte and reported
        // unsigned, so the é in the table fails at its first UTF-8 byte, 0xC3, as code 195.
        std::string message;
    } cases[] = {
        {"jump 1 2", "unknown command jump"},
        {"Tap 1 2", "unknown command Tap"},
        {"tap 1", "expects tap X Y"},
        {"tap 1 2 3", "expects tap X Y"},
        {"tap 1 y", "not a number: y"},
        {"tap 1 nan", "not a number: nan"},
        {"tap 1 2px", "not a number: 2px"},
        {"size 0 100", "size must be above 0 and at most 10000 points"},
        {"size 100 20000", "size must be above 0 and at most 10000 points"},
        {"scale 0", "scale must be above 0 and at most 8"},
        {"scale 12", "scale must be above 0 and at most 8"},
        {"wait -1", "seconds must be from 0 to 3600"},
        {"wait 5000", "seconds must be from 0 to 3600"},
        {"wait", "expects wait SECONDS"},
        {"drag 1 2 3 4", "expects drag X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 -0.5", "seconds must be from 0 to 3600"},
        {"fling 1 2 3 4", "expects fling X1 Y1 X2 Y2 SECONDS"},
        {"fling 1 2 3 4 0", "a fling takes more than 0 seconds"},
        {"fling 1 2 3 4 9000", "seconds must be from 0 to 3600"},
        {"scroll 1 2 3", "expects scroll X Y DX DY"},
        {"scroll 1 2 3 up", "not a number: up"},
        {"scroll 1 2 0 20000", "scroll steps are at most 10000 points"},
        {"key", "expects key NAME [shift] [option]"},
        {"key F13", "unknown key F13"},
        {"key 5 alt", "unknown modifier alt (shift, option, control, command)"},
        {"type", "expects type TEXT"},
        {"type caf\xc3\xa9", "cannot type character code 195"},
        {"screenshot", "expects screenshot PATH.png"},
        {"screenshot shot.jpg", "expects screenshot PATH.png"},
        {"state", "expects state PATH"},
        {"quit now", "quit takes no arguments"},
        {"tap-label", "expects tap-label LABEL"},
        {"tap-label   ", "expects tap-label LABEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ParsedScript parsed = parseScript("# header\ntap 1 2\n\n" + c.line + "\nquit\n");
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, 4);
        EXPECT_EQ(parsed.error->message, c.message);
        // The tap was readable, yet it is discarded too, so a caller never receives part of a
        // script.
        EXPECT_TRUE(parsed.commands.empty());
    }
}

}  // namespace
}  // namespace host
