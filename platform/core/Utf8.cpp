/*
 * Converts between UTF-8 bytes and code points. decodeUtf8At judges one sequence at a given
 * position, and decodeUtf8 walks a whole text with it, stopping at the first invalid byte;
 * appendUtf8 goes the other way. Nothing is kept between calls.
 */
#include "platform/core/Utf8.h"

namespace core {

// The lead byte gives the sequence length and the top bits of the value; each continuation byte
// then adds six. E2 82 AC starts as 2, becomes 0x82, then 0x20AC, with length 3.
Utf8CodePoint decodeUtf8At(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {kInvalidCodePoint, 0};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1};
    std::size_t extra;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {kInvalidCodePoint, 1};
    }
    // Rejects a sequence cut off by the end of the text before its continuation bytes are read.
    // The subtraction cannot wrap, because pos is below the size here.
    if (text.size() - pos <= extra) return {kInvalidCodePoint, 1};
    for (std::size_t i = 1; i <= extra; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return {kInvalidCodePoint, 1};
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule out overlong forms: E0 80 80 passes the checks above but
    // yields 0, below the minimum 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kInvalidCodePoint, 1};
    }
    return {value, extra + 1};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        Utf8CodePoint c = decodeUtf8At(text, pos);
        // No decoded value exceeds 0x10FFFF, so the marker cannot be mistaken for text.
        if (c.value == kInvalidCodePoint) return std::nullopt;
        out += c.value;
        pos += c.length;
    }
    return out;
}

}  // namespace core
