#pragma once

// UTF-8 one code point at a time, strictly: overlong forms, surrogates and values beyond
// U+10FFFF are invalid. For readers of outside text (JSON5 documents, pasted numbers).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

struct Utf8CodePoint {
    // kInvalidCodePoint at the end of the input or for a byte that is not valid UTF-8.
    char32_t value;
    // Bytes it takes; 0 at the end of the input, 1 for a byte that is not valid UTF-8.
    std::size_t length;
};

Utf8CodePoint decodeUtf8At(std::string_view text, std::size_t pos);
// The whole text as code points; nothing when any byte is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t c);

}  // namespace core
