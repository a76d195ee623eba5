/*
 * Converts between the engine's number texts and the text shown to the user. Parsing tries a cheap
 * scan for plain decimals first and hands the rest to the en_US parser. Formatting goes through a
 * double and then restores what a double cannot carry, such as a trailing separator or trailing
 * zeros, so it needs the original text throughout. The static functions share one pair of
 * formatters.
 */
#include "app/engine/Format.h"

#include <charconv>
#include <cmath>

#include "app/AppLog.h"
#include "platform/core/Compat.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"

namespace calc {
namespace {

constexpr std::string_view kParserLocale = "en_US";

// The engine's own texts (-?digits[.digits]) read exactly as the en_US parser reads them; the
// fast path keeps evaluation of long expressions cheap. Anything else goes to the parser.
std::optional<double> parsePlainNumber(std::string_view text) {
    // "-12.50" and "12." pass this scan. An empty text, "-", ".5" and "1e-05" do not, and are left
    // to the parser.
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !separator && digits > 0) {
            separator = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    double value = 0;
    auto [end, ec] = core::doubleFromChars(text.data(), text.data() + text.size(), value);
    // The conversion must succeed and use up the whole text; a value out of range also goes to the
    // parser.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::unique_ptr<DecimalFormatter> makeOrFallBack(const std::string& localeId) {
    if (auto formatter = makeDecimalFormatter(localeId)) return formatter;
    applog::general().error("No number formatting for locale %{public}s, using %{public}s",
                            localeId, kParserLocale);
    auto fallback = makeDecimalFormatter(kParserLocale);
    // NumberFormat dereferences its formatters without a check, so having none at all must end
    // here.
    if (!fallback) core::fatal("no number formatting available");
    return fallback;
}

}  // namespace

NumberFormat::NumberFormat(std::unique_ptr<DecimalFormatter> parser,
                           std::unique_ptr<DecimalFormatter> display)
    : parser_(std::move(parser)), display_(std::move(display)) {}

std::optional<double> NumberFormat::parse(std::string_view text) const {
    if (auto value = parsePlainNumber(text)) return value;
    return parser_->parse(text);
}

std::string NumberFormat::format(std::string_view text, bool keepSeparator) const {
    auto value = parse(text);
    if (!value) {
        applog::general().error("Failed to format number: %{public}@", text);
        return std::string(text);
    }

    const std::size_t separatorAt = text.find('.');
    // Negative zero compares equal to 0.0, so "-0" takes this branch as well.
    if (*value == 0.0) {
        // Zeros are shown as typed, sign and trailing zeros included; only the separator changes.
        std::string out;
        for (char c : text) {
            if (c == '.') {
                out += display_->decimalSeparator();
            } else {
                out += c;
            }
        }
        return out;
    }

    std::size_t trailingZeros = 0;
    if (separatorAt != std::string_view::npos) {
        // Counts only zeros behind the separator: two for "12.00", one for "1.50", none for
        // "1200".
        for (std::size_t i = text.size(); i > separatorAt + 1 && text[i - 1] == '0'; --i) {
            ++trailingZeros;
        }
    }
    bool showSeparator =
        separatorAt != std::string_view::npos && (keepSeparator || trailingZeros > 0);
    // A whole number keeps the grouping it had before its separator was typed: some formatters
    // group differently once they must show a separator (a minimum grouping of two digits).
    const bool whole = std::trunc(*value) == *value;
    auto formatted = display_->format(*value, showSeparator && !whole);
    if (!formatted) {
        applog::general().error("Failed to format number: %{public}@", text);
        return std::string(text);
    }
    // With en_US display, "12.00" is formatted as "12", then gets "." here and "00" below. "1.50"
    // is not whole, so its separator comes from the formatter and only the "0" is added. "12."
    // keeps its separator only with keepSeparator.
    if (showSeparator && whole) formatted->append(display_->decimalSeparator());
    formatted->append(trailingZeros, '0');
    return *formatted;
}

std::string NumberFormat::clipboardText(std::string_view text) const {
    std::string shown = format(text, false);
    const std::string& grouping = display_->groupingSeparator();
    // An empty separator would match at every position without moving i, and the loop below would
    // not end.
    if (grouping.empty()) return shown;
    std::string out;
    out.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size();) {
        // The separator may be several bytes long, as a no-break space is in UTF-8, so it is
        // compared and skipped as a unit. "1,234.5" becomes "1234.5".
        if (shown.compare(i, grouping.size(), grouping) == 0) {
            i += grouping.size();
        } else {
            out += shown[i++];
        }
    }
    return out;
}

const NumberFormat& Format::shared() {
    // Built once, on the first call; a later change of the user's locale is not picked up.
    static const NumberFormat instance(makeOrFallBack(std::string(kParserLocale)),
                                       makeOrFallBack(core::currentLocale()));
    return instance;
}

std::optional<double> Format::parse(std::string_view text) {
    auto value = shared().parse(text);
    if (!value) applog::general().error("Failed to parse number: %{public}@", text);
    return value;
}

std::string Format::format(std::string_view text, bool keepSeparator) {
    return shared().format(text, keepSeparator);
}

std::string Format::clipboardText(std::string_view text) {
    return shared().clipboardText(text);
}

}  // namespace calc
