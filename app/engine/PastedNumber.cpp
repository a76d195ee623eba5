/*
 * Turns pasted text into an engine text in stages: decode, drop direction marks, unify
 * punctuation, trim, split off the sign, then scan the digits. The scan runs with the locale's
 * separators first and with "." and "," only if that fails, so an ambiguous text follows the
 * locale. The scan collects ASCII digits and group lengths; the last stage strips leading zeros
 * and applies the digit limit.
 */
#include "app/engine/PastedNumber.h"

#include <algorithm>
#include <vector>

#include "app/engine/LiteralNode.h"
#include "platform/core/Utf8.h"

namespace calc {
namespace {

// Both parts hold ASCII digits only. hasSeparator is kept apart from fraction because "12." has a
// separator but no fraction digits.
struct Reading {
    std::string integer;
    std::string fraction;
    bool hasSeparator = false;
};

std::optional<int> digitValue(char32_t c) {
    // ASCII, full-width, Arabic-Indic, Eastern Arabic-Indic, Devanagari, Bengali.
    for (char32_t zero : {U'0', U'\uFF10', U'\u0660', U'\u06F0', U'\u0966', U'\u09E6'}) {
        if (c >= zero && c <= zero + 9) return static_cast<int>(c - zero);
    }
    return std::nullopt;
}

// Full-width punctuation and the typographic minus read as their ASCII forms.
char32_t normalized(char32_t c) {
    switch (c) {
        case U'\uFF0E': return U'.';
        case U'\uFF0C': return U',';
        case U'\uFF0B': return U'+';
        case U'\uFF0D':
        case U'\u2212': return U'-';
        default: return c;
    }
}

// Direction marks and the byte-order mark that formatted numbers and copied text carry.
bool isFormatMark(char32_t c) {
    return c == U'\u200E' || c == U'\u200F' || c == U'\u061C' || c == U'\uFEFF' ||
           (c >= U'\u202A' && c <= U'\u202E') || (c >= U'\u2066' && c <= U'\u2069');
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\u00A0' || c == U'\u2007' || c == U'\u2009' || c == U'\u202F';
}

// Around the number, line ends and tabs are fine too.
bool isOuterSpace(char32_t c) {
    return isSpace(c) || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u3000';
}

// Separators between digit groups in any reading, besides the reading's own.
bool isAnyGroupSeparator(char32_t c) {
    return isSpace(c) || c == U'\'' || c == U'\u2019';
}

bool startsAt(const std::u32string& text, std::size_t at, const std::u32string& part) {
    // An empty part must not match: it would be found at every position without moving the scan
    // forward.
    return !part.empty() && text.compare(at, part.size(), part) == 0;
}

// Groups as people write them: the first of one to three digits, then groups of three (or of
// two before the last, as in India), the last one of three.
bool groupsAreWellFormed(const std::vector<std::size_t>& groups, std::size_t lastGroup) {
    if (groups.empty()) return true;
    if (groups.front() > 3 || lastGroup != 3) return false;
    for (std::size_t i = 1; i < groups.size(); ++i) {
        if (groups[i] != 2 && groups[i] != 3) return false;
    }
    return true;
}

std::optional<Reading> read(const std::u32string& body, const std::u32string& decimal,
                            const std::u32string& grouping) {
    Reading reading;
    std::vector<std::size_t> groups;
    std::size_t groupLength = 0;
    std::size_t lastGroup = 0;
    for (std::size_t i = 0; i < body.size();) {
        if (auto digit = digitValue(body[i])) {
            (reading.hasSeparator ? reading.fraction : reading.integer) +=
                static_cast<char>('0' + *digit);
            ++groupLength;
            ++i;
            continue;
        }
        // The decimal separator is tried before the group separators, so it wins if a character
        // could be either.
        if (startsAt(body, i, decimal)) {
            if (reading.hasSeparator) return std::nullopt;
            reading.hasSeparator = true;
            // The length is saved here because groupLength goes on counting through the fraction:
            // in "1,234.56" the last group is 3, not 5.
            lastGroup = groupLength;
            i += decimal.size();
            continue;
        }
        std::size_t length = startsAt(body, i, grouping)    ? grouping.size()
                             : isAnyGroupSeparator(body[i]) ? 1
                                                            : 0;
        // A group separator stands between digits of the whole part.
        if (length == 0 || reading.hasSeparator || groupLength == 0) return std::nullopt;
        groups.push_back(groupLength);
        groupLength = 0;
        i += length;
    }
    // Without a decimal separator the last group ends with the text.
    if (!reading.hasSeparator) lastGroup = groupLength;
    if (!groupsAreWellFormed(groups, lastGroup)) return std::nullopt;
    // ".5" and "5." each have a digit and pass; a lone "." does not.
    if (reading.integer.empty() && reading.fraction.empty()) return std::nullopt;
    return reading;
}

// Separators get the same normalization as the pasted text, otherwise a full-width one would no
// longer match. Text that cannot be decoded gives an empty string, which startsAt never matches.
std::u32string codePoints(std::string_view text) {
    auto decoded = core::decodeUtf8(text);
    if (!decoded) return {};
    std::u32string out;
    for (char32_t c : *decoded)
        out += normalized(c);
    return out;
}

}  // namespace

std::optional<std::string> parsePastedNumber(std::string_view text, NumberSeparators locale) {
    if (text.size() > kMaxPastedBytes) return std::nullopt;
    auto decoded = core::decodeUtf8(text);
    if (!decoded) return std::nullopt;
    std::u32string body;
    for (char32_t c : *decoded) {
        // Marks go before trimming and sign detection, since one in front of the "-" would hide
        // it.
        if (!isFormatMark(c)) body += normalized(c);
    }
    std::size_t first = 0;
    while (first < body.size() && isOuterSpace(body[first]))
        ++first;
    std::size_t last = body.size();
    while (last > first && isOuterSpace(body[last - 1]))
        --last;
    body = body.substr(first, last - first);

    std::string sign;
    // One sign at most is taken, and the digits must follow directly: in "- 5" the space is then a
    // group separator with no digits before it, and read refuses it.
    if (!body.empty() && (body.front() == U'+' || body.front() == U'-')) {
        if (body.front() == U'-') sign = "-";
        body.erase(0, 1);
    }
    if (body.empty()) return std::nullopt;

    const std::u32string decimal = codePoints(locale.decimal);
    const std::u32string grouping = codePoints(locale.grouping);
    const std::u32string plainDecimal = U".";
    const std::u32string plainGrouping = U",";
    // With "," as decimal and "." as grouping, "1.234" reads as 1234, but "1.5" fails the group
    // check and the second reading gives 1.5.
    std::optional<Reading> reading = read(body, decimal, grouping);
    if (!reading && (decimal != plainDecimal || grouping != plainGrouping)) {
        reading = read(body, plainDecimal, plainGrouping);
    }
    if (!reading) return std::nullopt;

    std::string integer = reading->integer;
    // For all zeros the search finds nothing and min caps the count at the whole length, so "000"
    // empties and becomes "0".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.empty()) integer = "0";
    // Counted after stripping, so leading zeros are free, but the single "0" before a fraction
    // counts, as it does in LiteralNode::digitCount.
    if (integer.size() + reading->fraction.size() > LiteralNode::kMaxDigits) return std::nullopt;
    std::string out = sign + integer;
    if (reading->hasSeparator) out += "." + reading->fraction;
    return out;
}

}  // namespace calc
