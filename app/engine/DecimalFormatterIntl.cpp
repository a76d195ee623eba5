// The browser's number formatting (Intl.NumberFormat) behind the DecimalFormatter seam. Intl
// formats but does not parse, so parsing reads the locale's own digits, separators and
// exponents here, as strictly as the native ICU parser (groups of three after the first).

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "app/engine/DecimalFormatter.h"

namespace {

// The three symbols and the formatted text travel as one malloc'd UTF-8 string; null when the
// browser has no formatter for the locale.
// clang-format off
EM_JS(char*, calc_intl_symbols, (const char* locale), {
    try {
        // Intl expects hyphens in language tags: en_US becomes en-US.
        const tag = UTF8ToString(locale).replace(/_/g, "-");
        const format = new Intl.NumberFormat(tag, {maximumFractionDigits : 8});
        // The sample has a fraction and seven integer digits, so both symbols appear, also in
        // locales that leave four-digit numbers ungrouped.
        const parts = format.formatToParts(1234567.5);
        const find = (type) => (parts.find((p) => p.type === type) || {value : ""}).value;
        const text = find("decimal") + "\n" + find("group");
        // lengthBytesUTF8 does not count the terminating zero, hence the extra byte.
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(char*, calc_intl_format, (const char* locale, double value), {
    try {
        const tag = UTF8ToString(locale).replace(/_/g, "-");
        // Formatters are kept per tag and reused by later calls.
        Module.calcIntlCache = Module.calcIntlCache || {};
        let format = Module.calcIntlCache[tag];
        if (!format) {
            // Intl rounds halves away from zero unless told otherwise. With halfEven, 0.001953125
            // becomes 0.00195312 instead of 0.00195313.
            format = new Intl.NumberFormat(
                tag,
                {maximumFractionDigits : 8, minimumFractionDigits : 0, roundingMode : "halfEven"});
            Module.calcIntlCache[tag] = format;
        }
        const text = format.format(value);
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on

std::optional<std::string> takeString(char* text) {
    // Takes ownership: the text is copied and the malloc'd buffer freed, so the pointer must not
    // be used afterwards.
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

namespace calc {
namespace {

// The fields are filled once in create and do not change after that. localeId_ keeps the id as it
// was given; the script functions convert it on each call.
class IntlDecimalFormatter final : public DecimalFormatter {
public:
    static std::unique_ptr<IntlDecimalFormatter> create(std::string_view localeId) {
        std::string id(localeId);
        auto symbols = takeString(calc_intl_symbols(id.c_str()));
        if (!symbols) return nullptr;
        auto newline = symbols->find('\n');
        if (newline == std::string::npos) return nullptr;
        // The constructor is private, which rules out std::make_unique.
        auto formatter = std::unique_ptr<IntlDecimalFormatter>(new IntlDecimalFormatter());
        formatter->localeId_ = id;
        formatter->decimalSeparator_ = symbols->substr(0, newline);
        formatter->groupingSeparator_ = symbols->substr(newline + 1);
        return formatter;
    }

    // Rewrites the text into the plain form strtod reads, with "-", "." and "e" and no grouping,
    // and refuses it at the first thing that does not fit.
    std::optional<double> parse(std::string_view text) const override {
        std::string plain;
        std::size_t i = 0;
        if (text.starts_with('-')) {
            plain += '-';
            i = 1;
        } else if (text.starts_with("\u2212")) {
            plain += '-';
            // The minus sign U+2212 takes three bytes in UTF-8.
            i = 3;
        }
        // Integer digits with optional grouping: then every group after the first has three.
        std::size_t digits = 0, groupDigits = 0;
        bool grouped = false;
        while (i < text.size()) {
            // A separator is accepted only after a digit, and from the second one on only after
            // exactly three. "1,234,567" passes, and "1,,234" breaks off at the second comma. The
            // first group may have any length, so "1234,567" passes too.
            if (isDigit(text[i])) {
                plain += text[i++];
                ++digits;
                ++groupDigits;
            } else if (!groupingSeparator_.empty() &&
                       text.substr(i).starts_with(groupingSeparator_) && groupDigits > 0 &&
                       (!grouped || groupDigits == 3)) {
                grouped = true;
                groupDigits = 0;
                i += groupingSeparator_.size();
            } else {
                break;
            }
        }
        // Checks the last group, which no separator follows: "12,34" and "1,2345" are refused
        // here.
        if (grouped && groupDigits != 3) return std::nullopt;
        if (text.substr(i).starts_with(decimalSeparator_)) {
            i += decimalSeparator_.size();
            plain += '.';
            while (i < text.size() && isDigit(text[i])) {
                plain += text[i++];
                ++digits;
            }
        }
        // Integer and fraction digits count together, so ".5" and "5." are numbers while a lone
        // separator or sign is not.
        if (digits == 0) return std::nullopt;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            plain += 'e';
            ++i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+')) plain += text[i++];
            std::size_t exponentDigits = 0;
            while (i < text.size() && isDigit(text[i])) {
                plain += text[i++];
                ++exponentDigits;
            }
            // An exponent needs a digit of its own: "1e-05" passes, "1e-" does not.
            if (exponentDigits == 0) return std::nullopt;
        }
        // Anything left over, such as a unit or a trailing space, refuses the whole text.
        if (i != text.size()) return std::nullopt;
        // An exponent too large for a double gives infinity, not none.
        return std::strtod(plain.c_str(), nullptr);
    }

    std::optional<std::string> format(double value,
                                      bool alwaysShowsDecimalSeparator) const override {
        auto text = takeString(calc_intl_format(localeId_.c_str(), value));
        if (!text) return std::nullopt;
        // With en_US, 5 comes out as "5" and becomes "5."; a text that already has the separator
        // stays as it is.
        if (alwaysShowsDecimalSeparator && text->find(decimalSeparator_) == std::string::npos) {
            text->append(decimalSeparator_);
        }
        return text;
    }

    const std::string& decimalSeparator() const override { return decimalSeparator_; }
    const std::string& groupingSeparator() const override { return groupingSeparator_; }
    const std::string& localeId() const override { return localeId_; }

private:
    IntlDecimalFormatter() = default;

    std::string localeId_;
    std::string decimalSeparator_;
    std::string groupingSeparator_;
};

}  // namespace

// Null when the symbols could not be read, for instance because Intl threw on the locale's tag.
std::unique_ptr<DecimalFormatter> makeDecimalFormatter(std::string_view localeId) {
    return IntlDecimalFormatter::create(localeId);
}

}  // namespace calc
