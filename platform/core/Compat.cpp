/*
 * Turns doubles into text and back, through the standard library's conversions where it has them
 * for floating point and otherwise through printf and strtod. Writing finds the shortest digits
 * that read back and their decimal exponent, lays them out as fixed or scientific text, and copies
 * the result to the caller's range only if all of it fits. Reading first measures how far a number
 * extends by the rules of std::from_chars and then gives just that stretch to strtod. The
 * fallbacks are compiled with either library, so they can be called next to the standard
 * functions.
 */
#include "platform/core/Compat.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace core {
namespace {

// The shortest decimal digits (no leading or trailing zeros but for 0 itself) and the decimal
// exponent of the first digit of a finite `value`: printf rounds correctly, so the first
// precision that reads back is the shortest, and the closest of its length.
void shortestDigits(double value, std::string& digits, int& exponent) {
    char buffer[48];
    // 17 significant digits are enough for every double to read back, so the loop ends with a
    // usable text. "%e" counts the digits after the point, hence precision - 1: 0.1 stops at once
    // with "1e-01".
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    digits.clear();
    const char* c = buffer;
    // The sign is dropped here; doubleCharsFallback puts it back from the sign bit.
    if (*c == '-') ++c;
    for (; *c != 'e'; ++c) {
        if (*c != '.') digits += *c;
    }
    exponent = std::atoi(c + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// Digits "15" with exponent -7 give "1.5e-07": the exponent has at least two digits, as
// std::to_chars writes it.
std::string scientificText(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "e-" : "e+";
    int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
}

// The exponent decides where the point falls. Digits "15" give "0.0015" for exponent -3, "1.5" for
// 0 and "15" for 1. The text carries no sign.
std::string fixedText(double value, const std::string& digits, int exponent) {
    auto count = static_cast<int>(digits.size());
    if (exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (count <= exponent + 1) {
        // Where the digits end before the decimal point, the closest text of that length is the
        // exact integer, as std::to_chars writes it.
        char buffer[400];
        // The largest double has 309 digits before the point, so the buffer holds any value. 1e23
        // comes out as 99999999999999991611392, not as a 1 with 23 zeros.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(value));
        return buffer;
    }
    auto split = static_cast<std::size_t>(exponent + 1);
    return digits.substr(0, split) + "." + digits.substr(split);
}

// Writes nothing when the text does not fit, and adds no terminating zero when it does.
char* copyOut(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return nullptr;
    std::memcpy(first, text.data(), text.size());
    return first + text.size();
}

// Ignores the case of the input only, so `word` has to be in lower case.
bool startsWithWord(const char* first, const char* last, const char* word) {
    for (; *word; ++word, ++first) {
        if (first == last || std::tolower(static_cast<unsigned char>(*first)) != *word)
            return false;
    }
    return true;
}

// The end of the longest prefix std::from_chars would read, or `first` when there is none.
const char* numberEnd(const char* first, const char* last) {
    const char* c = first;
    if (c != last && *c == '-') ++c;
    // The longer word goes first; otherwise "infinity" would end after "inf".
    if (startsWithWord(c, last, "infinity")) return c + 8;
    if (startsWithWord(c, last, "inf")) return c + 3;
    if (startsWithWord(c, last, "nan")) {
        c += 3;
        // "nan(chars)" when the parenthesis closes.
        if (c != last && *c == '(') {
            const char* close = c + 1;
            while (close != last &&
                   (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_'))
                ++close;
            if (close != last && *close == ')') return close + 1;
        }
        return c;
    }
    auto isDigit = [](char d) { return d >= '0' && d <= '9'; };
    std::size_t digits = 0;
    while (c != last && isDigit(*c)) {
        ++c;
        ++digits;
    }
    if (c != last && *c == '.') {
        const char* fraction = c + 1;
        std::size_t fractionDigits = 0;
        while (fraction != last && isDigit(*fraction)) {
            ++fraction;
            ++fractionDigits;
        }
        // A point belongs to the number when there is a digit on either side: "1." and ".5" are
        // taken whole, "." is not.
        if (digits + fractionDigits > 0) {
            c = fraction;
            digits += fractionDigits;
        }
    }
    // Answers `first` rather than `c`, so that a lone "-" counts as no number.
    if (digits == 0) return first;
    if (c != last && (*c == 'e' || *c == 'E')) {
        const char* exponent = c + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
        // An exponent without digits is left unread: "2e+" ends after the "2".
        if (exponent != last && isDigit(*exponent)) {
            while (exponent != last && isDigit(*exponent))
                ++exponent;
            c = exponent;
        }
    }
    return c;
}

}  // namespace

std::from_chars_result doubleFromCharsFallback(const char* first, const char* last, double& value) {
    const char* end = numberEnd(first, last);
    if (end == first) return {first, std::errc::invalid_argument};
    // The copy ends the text where the number ends. Given all of "0x10", strtod would read
    // hexadecimal 16, where std::from_chars stops after the "0".
    std::string text(first, end);
    errno = 0;
    double read = std::strtod(text.c_str(), nullptr);
    // strtod may also report ERANGE for a subnormal result such as 1e-310, which is a usable
    // value. Only overflow to infinity and underflow to zero are failures, and a spelled-out "inf"
    // sets no error.
    if (errno == ERANGE && (std::isinf(read) || read == 0))
        return {end, std::errc::result_out_of_range};
    value = read;
    return {end, std::errc()};
}

std::from_chars_result doubleFromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return doubleFromCharsFallback(first, last, value);
#endif
}

char* doubleCharsFallback(char* first, char* last, double value, NumberStyle style) {
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return copyOut(first, last, sign + "nan");
    if (std::isinf(value)) return copyOut(first, last, sign + "inf");
    std::string digits;
    int exponent = 0;
    shortestDigits(value, digits, exponent);
    std::string text;
    switch (style) {
        case NumberStyle::fixed: text = fixedText(value, digits, exponent); break;
        case NumberStyle::scientific: text = scientificText(digits, exponent); break;
        case NumberStyle::shortest: {
            // std::to_chars takes the shorter of the two, fixed on a tie.
            std::string fixed = fixedText(value, digits, exponent);
            // 100000 becomes "1e+05", five characters against six; 10000 ties at five and stays
            // fixed.
            std::string scientific = scientificText(digits, exponent);
            text = scientific.size() < fixed.size() ? scientific : fixed;
            break;
        }
    }
    return copyOut(first, last, sign + text);
}

char* doubleChars(char* first, char* last, double value, NumberStyle style) {
#if defined(__cpp_lib_to_chars)
    std::to_chars_result result;
    switch (style) {
        case NumberStyle::fixed:
            result = std::to_chars(first, last, value, std::chars_format::fixed);
            break;
        case NumberStyle::scientific:
            result = std::to_chars(first, last, value, std::chars_format::scientific);
            break;
        case NumberStyle::shortest: result = std::to_chars(first, last, value); break;
    }
    return result.ec == std::errc() ? result.ptr : nullptr;
#else
    return doubleCharsFallback(first, last, value, style);
#endif
}

}  // namespace core
