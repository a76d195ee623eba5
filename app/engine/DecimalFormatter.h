#pragma once

// The seam to the platform's locale-aware decimal number formatting: ICU natively, the
// browser's Intl.NumberFormat on the web. Format holds two of these for the life of the process.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

class DecimalFormatter {
public:
    virtual ~DecimalFormatter() = default;

    // The whole text must be a number of the formatter's locale (grouping separators allowed).
    virtual std::optional<double> parse(std::string_view text) const = 0;
    // Decimal style with the locale's grouping, at most 8 fraction digits, half-to-even rounding.
    virtual std::optional<std::string> format(double value,
                                              bool alwaysShowsDecimalSeparator) const = 0;
    virtual const std::string& decimalSeparator() const = 0;
    // The separator between digit groups ("," in en_US, "." in de_DE, U+202F in fr_FR).
    virtual const std::string& groupingSeparator() const = 0;
    virtual const std::string& localeId() const = 0;
};

inline constexpr int kMaximumFractionDigits = 8;

// Null when the locale's data cannot be loaded.
std::unique_ptr<DecimalFormatter> makeDecimalFormatter(std::string_view localeId);

}  // namespace calc
