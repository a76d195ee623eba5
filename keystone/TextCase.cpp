/*
 * Upper-cases UTF-8 text one code point at a time: each pass decodes a point, maps it through a C
 * library locale and encodes the result again. Bytes that do not decode skip the mapping and are
 * copied through, so damaged input does not stop the conversion. The result can differ in byte
 * length from the input.
 */
#include "keystone/TextCase.h"

#include <locale.h>
#include <wctype.h>

#include <optional>

namespace keystone {
namespace {

// One code point from UTF-8 at text[i], advancing i; nothing (i moved by one byte) for a broken
// sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    // The lead byte's top bits give the sequence length; a stray continuation byte such as 0x80
    // matches no pattern and gets 0.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xe  ? 3
                 : (lead >> 3) == 0x1e ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return std::nullopt;
    }
    // Drops the length bits of the lead byte. For 0xc3 0xa9 the mask is 0x1f, leaving 3, and the
    // loop then makes (3 << 6) | 0x29 = 0xe9.
    char32_t point = length == 1 ? lead : lead & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        point = (point << 6) | (byte(i + k) & 0x3f);
    }
    i += length;
    return point;
}

void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xc0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xe0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    }
}

}  // namespace

std::string uppercase(std::string_view text) {
    // Created once and kept for the life of the process; a null locale selects the ASCII branch
    // below.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        auto point = decodeUtf8(text, i);
        if (!point) {
            // i has already moved past the bad byte, so it is read from start.
            out += text[start];
            continue;
        }
        char32_t upper = *point;
        if (utf8) {
            upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(*point), utf8));
        } else if (*point >= 'a' && *point <= 'z') {
            upper = *point - 'a' + 'A';
        }
        appendUtf8(out, upper);
    }
    return out;
}

}  // namespace keystone
