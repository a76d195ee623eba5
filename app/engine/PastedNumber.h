#pragma once

// Reading a number from pasted text. People paste what they copied from here, from a
// spreadsheet or a web page, so the reading is lenient about the writing but strict about the
// number: the user's locale first (its decimal and grouping separators), then the plain form
// ("1234.5", "1,234.5"); spaces and grouping separators between digit groups, a leading "+",
// "-" or "−", full-width and other decimal digits are fine. Anything else (letters, exponents,
// two numbers, more than the engine's fifteen digits) is no number. The answer is an engine
// text, as if the number had been typed.

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Longer texts are not read at all.
inline constexpr std::size_t kMaxPastedBytes = 256;

struct NumberSeparators {
    std::string_view decimal;
    std::string_view grouping;
};

// The engine text ("-1234.5", "0.25", "12.") of the number in text, or nothing.
std::optional<std::string> parsePastedNumber(std::string_view text, NumberSeparators locale);

}  // namespace calc
