#pragma once

// Number texts between the engine and the screen. parse reads the engine's locale-independent
// text (en_US rules) into a double; format turns such a text into what the user sees in their
// locale while keeping what was typed: a trailing separator, trailing zeros, a negative zero.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/engine/DecimalFormatter.h"

namespace calc {

// The algorithm over an explicit parser and display formatter.
class NumberFormat {
public:
    NumberFormat(std::unique_ptr<DecimalFormatter> parser,
                 std::unique_ptr<DecimalFormatter> display);

    // Absent when text is not a number; nothing is logged.
    std::optional<double> parse(std::string_view text) const;
    std::string format(std::string_view text, bool keepSeparator) const;
    // The number as shown for a result, without grouping separators: what the clipboard gets,
    // so that it reads back as the same number here and in other programs of the locale.
    std::string clipboardText(std::string_view text) const;
    const DecimalFormatter& display() const { return *display_; }

private:
    std::unique_ptr<DecimalFormatter> parser_;
    std::unique_ptr<DecimalFormatter> display_;
};

// The process's formatters: the parser in en_US and the display formatter in the user's
// current locale, each created on first use and kept.
class Format {
public:
    // Logs "Failed to parse number: ..." and answers absent when text is not a number.
    static std::optional<double> parse(std::string_view text);
    // keepSeparator: true for a number being typed, false for a result text.
    static std::string format(std::string_view text, bool keepSeparator);
    static std::string clipboardText(std::string_view text);
    static const NumberFormat& shared();
};

}  // namespace calc
