/*
 * Turns JSON5 text into an ordered value tree and writes such a tree back as text. parseJson5 runs
 * a Parser that only moves forward: a parse method starts at its construct, leaves the position
 * just behind it on success and answers false after recording an error, so a failure unwinds the
 * whole recursion. Position, line, column and error are the state these methods share. The writing
 * half is separate: write recurses through the tree and appends to one string, with small helpers
 * for numbers and strings.
 */
#include "platform/core/Json5.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "platform/core/Compat.h"
#include "platform/core/UnicodeIdentifier.h"
#include "platform/core/Utf8.h"

namespace core {
namespace {

using Json = nlohmann::ordered_json;

constexpr char32_t kInvalid = kInvalidCodePoint;
using CodePoint = Utf8CodePoint;

// Wider than what advance() counts as a new line: U+2028 and U+2029 end a // comment and can
// follow a backslash as a line continuation, yet they leave the line number alone and may stand
// raw in a string.
bool isLineTerminator(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// White space between tokens: the ASCII ones, NBSP, BOM and the other space separators (Zs).
bool isWhiteSpace(char32_t c) {
    switch (c) {
        case '\t':
        case '\v':
        case '\f':
        case ' ':
        case 0xA0:
        case 0xFEFF:
        case 0x1680:
        case 0x202F:
        case 0x205F:
        case 0x3000: return true;
        default: return c >= 0x2000 && c <= 0x200A;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string describeCharacter(char32_t c) {
    if (c > 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4)
        digits.insert(digits.begin(), kHex[v & 0xF]);
    return "U+" + digits;
}

// A decimal literal the double reader refused as out of range: infinity when its leading digit
// lies left of the decimal point, else zero. Keeps the JavaScript reading of 1e400 and 1e-400.
double outOfRangeValue(std::string_view literal) {
    // magnitude places the first non-zero digit relative to the decimal point: the count of
    // integer digits from it on, or minus the zeros between the point and it. 0.001e5 gives -2,
    // and exponent 5 makes that 3, matching the three integer digits of 100.
    std::size_t i = 0;
    long long magnitude = 0;
    bool seenNonZero = false;
    bool inFraction = false;
    for (; i < literal.size() && literal[i] != 'e' && literal[i] != 'E'; ++i) {
        char c = literal[i];
        if (c == '.') {
            inFraction = true;
        } else if (!seenNonZero && c == '0') {
            if (inFraction) --magnitude;
        } else if (!seenNonZero) {
            seenNonZero = true;
            if (!inFraction) ++magnitude;
        } else if (!inFraction) {
            ++magnitude;
        }
    }
    if (!seenNonZero) return 0.0;
    long long exponent = 0;
    if (i < literal.size()) {
        ++i;
        bool negative = false;
        if (i < literal.size() && (literal[i] == '+' || literal[i] == '-')) {
            negative = literal[i] == '-';
            ++i;
        }
        for (; i < literal.size(); ++i) {
            // Further digits are dropped past this bound, so exponent stays below ten billion and
            // cannot overflow however long the literal is.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (literal[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // For 1e400 the sum is 1 + 400, hence infinity; for 1e-400 it is 1 - 400, hence zero. The
    // literal carries no sign, as parseNumber takes it off beforehand and multiplies it back in.
    return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Recursive descent over one text, meant for a single run(): nothing resets the position, and the
// error is moved out at the end. A false result comes with error_ set, and callers pass it up at
// once.
class Parser {
public:
    Parser(std::string_view text, const Json5Options& options) : text_(text), options_(options) {}

    Json5Result run() {
        Json5Result result;
        Json value;
        // Only space and comments may follow the value, so "1 2" fails at the 2. A text that is
        // empty or holds comments alone fails in parseValue as unexpected end of input.
        if (skipSpace() && parseValue(value, 0) && skipSpace()) {
            if (!atEnd()) failUnexpected();
        }
        if (error_) {
            result.error = std::move(error_);
        } else {
            result.value = std::move(value);
        }
        return result;
    }

private:
    struct Position {
        std::size_t line;
        std::size_t column;
    };

    bool atEnd() const { return pos_ >= text_.size(); }
    CodePoint peek() const { return decodeUtf8At(text_, pos_); }
    // Answers '\0' past the end, which matches no character the grammar looks for. A real NUL byte
    // looks the same, so the end of the text is told by a code point of length 0 instead.
    char peekByte(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    Position here() const { return {line_, column_}; }

    // Consumes one code point; CR LF counts as one line break.
    void advance() {
        CodePoint c = peek();
        if (c.length == 0) return;
        pos_ += c.length;
        if (c.value == '\r' && peekByte() == '\n') ++pos_;
        if (c.value == '\n' || c.value == '\r') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
    }

    // Steps by code points, so count equals bytes only over ASCII without line breaks. Callers
    // have matched exactly such characters before they call this.
    void advanceBytes(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            advance();
    }

    bool startsWith(std::string_view word) const { return text_.substr(pos_).starts_with(word); }

    bool failAt(Position at, std::string message) {
        if (!error_) error_ = Json5Error{at.line, at.column, std::move(message)};
        return false;
    }
    bool fail(std::string message) { return failAt(here(), std::move(message)); }
    bool failUnexpected() {
        CodePoint c = peek();
        if (c.length == 0) return fail("unexpected end of input");
        if (c.value == kInvalid) return fail("invalid UTF-8");
        return fail("unexpected character " + describeCharacter(c.value));
    }

    // White space, line breaks and comments.
    bool skipSpace() {
        for (;;) {
            CodePoint c = peek();
            if (c.length == 0) return true;
            if (isWhiteSpace(c.value) || isLineTerminator(c.value)) {
                advance();
            } else if (c.value == '/' && peekByte(1) == '/') {
                advanceBytes(2);
                for (c = peek(); c.length != 0 && !isLineTerminator(c.value); c = peek()) {
                    if (c.value == kInvalid) return fail("invalid UTF-8");
                    advance();
                }
            } else if (c.value == '/' && peekByte(1) == '*') {
                Position start = here();
                advanceBytes(2);
                for (;;) {
                    c = peek();
                    if (c.length == 0) return failAt(start, "unterminated comment");
                    if (c.value == kInvalid) return fail("invalid UTF-8");
                    if (c.value == '*' && peekByte(1) == '/') break;
                    advance();
                }
                advanceBytes(2);
            } else {
                return true;
            }
        }
    }

    bool parseValue(Json& out, std::size_t depth) {
        CodePoint c = peek();
        if (c.length == 0) return failUnexpected();
        switch (c.value) {
            case '{':
            case '[':
                // depth counts the containers already open around this value, so the outermost one
                // sees 0. With maxDepth 2, [[1]] passes while [[[1]]] fails at its third bracket,
                // before recursing further.
                if (depth >= options_.maxDepth) {
                    return fail("nesting deeper than " + std::to_string(options_.maxDepth) +
                                " levels");
                }
                return c.value == '{' ? parseObject(out, depth + 1) : parseArray(out, depth + 1);
            case '"':
            case '\'': {
                std::string text;
                if (!parseString(text)) return false;
                out = std::move(text);
                return true;
            }
            case '+':
            case '-':
            case '.':
            case 'I':
            case 'N': return parseNumber(out);
            default: break;
        }
        if (c.value >= '0' && c.value <= '9') return parseNumber(out);
        // Only the prefix is compared: in nullx the value ends after four characters, and the x is
        // then refused by the caller, which looks for a separator or the end.
        if (startsWith("null")) {
            advanceBytes(4);
            out = nullptr;
            return true;
        }
        if (startsWith("true") || startsWith("false")) {
            bool value = startsWith("true");
            advanceBytes(value ? 4 : 5);
            out = value;
            return true;
        }
        return failUnexpected();
    }

    // Space is skipped before each key, colon, value and separator, because parseKey and
    // parseValue do not skip it. One trailing comma is accepted, while {,} fails because a key is
    // due there.
    bool parseObject(Json& out, std::size_t depth) {
        advance();
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        // The tree's own key lookup is linear; the index keeps large objects linear overall.
        std::unordered_map<std::string, std::size_t> index;
        if (!skipSpace()) return false;
        if (peekByte() == '}') {
            advance();
            return true;
        }
        for (;;) {
            std::string key;
            if (!parseKey(key) || !skipSpace()) return false;
            if (peekByte() != ':') return failUnexpected();
            advance();
            Json value;
            if (!skipSpace() || !parseValue(value, depth)) return false;
            // The key is copied into the index first and moved into the tree afterwards. Positions
            // are stored rather than pointers, since members may reallocate as it grows. In
            // {a:1,b:2,a:3} the second a finds position 0 and replaces the value there, giving a:3
            // before b:2.
            auto [found, added] = index.try_emplace(key, members.size());
            if (added) {
                members.emplace_back(std::move(key), std::move(value));
            } else {
                (members.begin() + static_cast<std::ptrdiff_t>(found->second))->second =
                    std::move(value);
            }
            if (!skipSpace()) return false;
            if (peekByte() == ',') {
                advance();
                if (!skipSpace()) return false;
                if (peekByte() == '}') {
                    advance();
                    return true;
                }
            } else if (peekByte() == '}') {
                advance();
                return true;
            } else {
                return failUnexpected();
            }
        }
    }

    bool parseArray(Json& out, std::size_t depth) {
        advance();
        out = Json::array();
        if (!skipSpace()) return false;
        if (peekByte() == ']') {
            advance();
            return true;
        }
        for (;;) {
            Json value;
            if (!parseValue(value, depth)) return false;
            out.push_back(std::move(value));
            if (!skipSpace()) return false;
            if (peekByte() == ',') {
                advance();
                if (!skipSpace()) return false;
                // A closing bracket right after the comma ends the array, while a second comma
                // reaches parseValue and fails: [1,] has one element and [1,,] is an error.
                if (peekByte() == ']') {
                    advance();
                    return true;
                }
            } else if (peekByte() == ']') {
                advance();
                return true;
            } else {
                return failUnexpected();
            }
        }
    }

    // A quoted key may hold whatever a string can, even nothing. An unquoted one runs to the first
    // character that cannot continue an identifier, and words such as null or true are ordinary
    // keys here. out must arrive empty, since characters are appended.
    bool parseKey(std::string& out) {
        char c = peekByte();
        if (c == '"' || c == '\'') return parseString(out);
        bool first = true;
        for (;;) {
            CodePoint next = peek();
            if (next.length == 0) break;
            Position at = here();
            char32_t value = next.value;
            if (value == '\\') {
                advance();
                if (peekByte() != 'u') return failAt(at, "invalid identifier escape");
                advance();
                if (!parseUnicodeEscape(value, at)) return false;
                bool allowed = first ? isIdentifierStart(value) : isIdentifierPart(value);
                if (!allowed) return failAt(at, "invalid identifier escape");
            } else if (first ? isIdentifierStart(value) : isIdentifierPart(value)) {
                advance();
            } else {
                break;
            }
            appendUtf8(out, value);
            first = false;
        }
        if (first) return failUnexpected();
        return true;
    }

    bool parseString(std::string& out) {
        Position start = here();
        char quote = peekByte();
        advance();
        for (;;) {
            CodePoint c = peek();
            if (c.length == 0) return failAt(start, "unterminated string");
            if (c.value == kInvalid) return fail("invalid UTF-8");
            if (c.value == static_cast<char32_t>(quote)) {
                advance();
                return true;
            }
            if (c.value == '\n' || c.value == '\r') return fail("line break in string");
            if (c.value == '\\') {
                if (!parseEscape(out)) return false;
                continue;
            }
            out.append(text_.substr(pos_, c.length));
            advance();
        }
    }

    // Starts on the backslash, whose position serves the errors for malformed escapes. Simple
    // escapes share the tail, which consumes one character and appends value; x, u and line
    // continuations consume their own length and return early.
    bool parseEscape(std::string& out) {
        Position at = here();
        advance();
        CodePoint c = peek();
        if (c.length == 0) return failUnexpected();
        if (c.value == kInvalid) return fail("invalid UTF-8");
        if (isLineTerminator(c.value)) {  // a line continuation adds nothing
            advance();
            return true;
        }
        char32_t value = c.value;
        switch (c.value) {
            case 'b': value = '\b'; break;
            case 'f': value = '\f'; break;
            case 'n': value = '\n'; break;
            case 'r': value = '\r'; break;
            case 't': value = '\t'; break;
            case 'v': value = '\v'; break;
            case '0':
                if (isDigit(peekByte(1))) return failAt(at, "invalid escape sequence");
                value = 0;
                break;
            case 'x': {
                // Both digits are checked before they are consumed. The result is a code point,
                // not a byte: \xE9 is 14 * 16 + 9 = 233, so U+00E9, which takes two bytes in
                // UTF-8.
                int high = hexValue(peekByte(1));
                int low = high < 0 ? -1 : hexValue(peekByte(2));
                if (low < 0) return failAt(at, "invalid hexadecimal escape");
                advanceBytes(3);
                appendUtf8(out, static_cast<char32_t>(high * 16 + low));
                return true;
            }
            case 'u':
                advance();
                if (!parseUnicodeEscape(value, at)) return false;
                appendUtf8(out, value);
                return true;
            default:
                if (c.value >= '1' && c.value <= '9') {
                    return failAt(at, "invalid escape sequence");
                }
                break;  // any other character stands for itself
        }
        advance();
        appendUtf8(out, value);
        return true;
    }

    // After "\u": four hex digits, and a second escape when they are a high surrogate.
    bool parseUnicodeEscape(char32_t& out, Position at) {
        auto hex4 = [this](std::size_t offset) -> int {
            int value = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                int digit = hexValue(peekByte(offset + i));
                if (digit < 0) return -1;
                value = value * 16 + digit;
            }
            return value;
        };
        int unit = hex4(0);
        if (unit < 0) return failAt(at, "invalid unicode escape");
        advanceBytes(4);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return failAt(at, "unpaired surrogate in escape");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            int low = peekByte() == '\\' && peekByte(1) == 'u' ? hex4(2) : -1;
            if (low < 0xDC00 || low > 0xDFFF) return failAt(at, "unpaired surrogate in escape");
            advanceBytes(6);
            out = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                  (static_cast<char32_t>(low) - 0xDC00);
            return true;
        }
        out = static_cast<char32_t>(unit);
        return true;
    }

    // Takes the sign off, then tries Infinity, NaN, hexadecimal and decimal in turn. Whole numbers
    // stay 64-bit integers while they fit, unsigned without a minus sign and signed with one; a
    // fraction or an exponent makes a double.
    bool parseNumber(Json& out) {
        bool negative = false;
        if (peekByte() == '+' || peekByte() == '-') {
            negative = peekByte() == '-';
            advance();
        }
        const double sign = negative ? -1.0 : 1.0;
        if (startsWith("Infinity")) {
            advanceBytes(8);
            out = sign * std::numeric_limits<double>::infinity();
            return true;
        }
        if (startsWith("NaN")) {
            advanceBytes(3);
            out = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (peekByte() == '0' && (peekByte(1) == 'x' || peekByte(1) == 'X')) {
            advanceBytes(2);
            return parseHex(out, negative);
        }
        std::size_t begin = pos_;
        bool isInteger = true;
        std::size_t digits = 0;
        // A leading zero stands alone: for 012 the literal ends after the 0 and the caller refuses
        // the 1. digits counts both sides of the point, so a lone point is an error.
        if (peekByte() == '0') {
            advance();
            ++digits;
        } else {
            for (; isDigit(peekByte()); ++digits)
                advance();
        }
        if (peekByte() == '.') {
            isInteger = false;
            advance();
            for (; isDigit(peekByte()); ++digits)
                advance();
        }
        if (digits == 0) return failUnexpected();
        if (peekByte() == 'e' || peekByte() == 'E') {
            isInteger = false;
            advance();
            if (peekByte() == '+' || peekByte() == '-') advance();
            if (!isDigit(peekByte())) return failUnexpected();
            while (isDigit(peekByte()))
                advance();
        }
        std::string_view literal = text_.substr(begin, pos_ - begin);
        const char* first = literal.data();
        const char* last = literal.data() + literal.size();
        if (isInteger && !negative) {
            std::uint64_t value = 0;
            // An integer too large for 64 bits falls through to the double reader:
            // 18446744073709551615 stays an integer, 18446744073709551616 becomes a double.
            if (std::from_chars(first, last, value).ec == std::errc()) {
                out = value;
                return true;
            }
        } else if (isInteger) {
            std::uint64_t magnitude = 0;
            constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
            if (std::from_chars(first, last, magnitude).ec == std::errc() && magnitude <= kLimit) {
                // 2^63 has no positive counterpart in int64, so negating after the cast cannot
                // produce it; -9223372036854775808 is answered as the minimum directly.
                out = magnitude == kLimit ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(magnitude);
                return true;
            }
        }
        double value = 0;
        auto [end, ec] = doubleFromChars(first, last, value);
        if (ec == std::errc::result_out_of_range) {
            value = outOfRangeValue(literal);
        } else if (ec != std::errc() || end != last) {
            return fail("invalid number");
        }
        out = sign * value;
        return true;
    }

    bool parseHex(Json& out, bool negative) {
        std::uint64_t value = 0;
        double approximate = 0;
        bool overflow = false;
        std::size_t digits = 0;
        for (int digit = hexValue(peekByte()); digit >= 0; digit = hexValue(peekByte())) {
            // Checked before the shift, because a value above 0x0FFFFFFFFFFFFFFF would lose its
            // top digit. Leading zeros never trigger it, while a 1 followed by sixteen zeros does;
            // approximate then supplies the result as a double.
            if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) overflow = true;
            value = (value << 4) | static_cast<unsigned>(digit);
            approximate = approximate * 16 + digit;
            ++digits;
            advance();
        }
        if (digits == 0) return failUnexpected();
        constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
        if (overflow) {
            out = negative ? -approximate : approximate;
        } else if (!negative) {
            out = value;
        } else if (value <= kLimit) {
            out = value == kLimit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(value);
        } else {
            out = -static_cast<double>(value);
        }
        return true;
    }

    std::string_view text_;
    // Held by reference, so the options must live until run() returns. parseJson5 constructs and
    // runs the parser in one expression, which keeps even its defaulted argument alive long
    // enough.
    const Json5Options& options_;
    // Moves together with line_ and column_ in advance() alone; changing it elsewhere would make
    // reported positions drift.
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t column_ = 1;
    std::optional<Json5Error> error_;
};

void writeString(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Serves the integer types; a double takes the overload below, since a plain function wins over a
// template on an equal match. 64 characters hold every 64-bit integer, so the result needs no
// error check.
template <typename Number>
void writeNumber(std::string& out, Number value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void writeNumber(std::string& out, double value) {
    char buffer[64];
    out.append(buffer, doubleChars(buffer, buffer + sizeof buffer, value));
}

void write(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: out += "null"; break;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: writeNumber(out, value.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: writeNumber(out, value.get<std::uint64_t>()); break;
        case Json::value_t::number_float: {
            double number = value.get<double>();
            // NaN and the infinities are caught before writeNumber and spelled as the words
            // parseNumber reads back.
            if (std::isnan(number)) {
                out += "NaN";
            } else if (std::isinf(number)) {
                out += number > 0 ? "Infinity" : "-Infinity";
            } else {
                writeNumber(out, number);
            }
            break;
        }
        case Json::value_t::string: writeString(out, value.get_ref<const std::string&>()); break;
        // Bytes are written as plain numbers, as in [1,255]. Reading that back gives an array of
        // integers, since the text carries no mark for binary.
        case Json::value_t::binary: {
            out += '[';
            bool first = true;
            for (std::uint8_t byte : value.get_binary()) {
                if (!first) out += ',';
                first = false;
                writeNumber(out, static_cast<unsigned>(byte));
            }
            out += ']';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const Json& element : value) {
                if (!first) out += ',';
                first = false;
                write(out, element);
            }
            out += ']';
            break;
        }
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, element] : value.get_ref<const Json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                writeString(out, key);
                out += ':';
                write(out, element);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string Json5Error::description() const {
    return std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

Json5Result parseJson5(std::string_view bytes, const Json5Options& options) {
    return Parser(bytes, options).run();
}

std::string dumpJson5(const nlohmann::ordered_json& value) {
    std::string out;
    write(out, value);
    return out;
}

}  // namespace core
