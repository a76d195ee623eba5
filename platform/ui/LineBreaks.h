#pragma once

// Where a line of text may break besides spaces and hyphens: between the characters of Chinese
// and Japanese text, which has no spaces between words, except where the rules of those
// languages forbid it (before a closing mark, a small kana or the long-vowel mark, after an
// opening bracket). Korean is set in words, as it is written with spaces. A text may instead
// mark its phrases with zero-width spaces (U+200B), as Japanese headlines are set: it then
// breaks only there and at spaces.

#include <string>
#include <string_view>
#include <vector>

namespace ui {

bool canBreakBetween(char32_t before, char32_t after);

inline constexpr char32_t kPhraseMark = 0x200B;

// The pieces of text that no line break can split: words between spaces and line breaks, cut
// further at phrase marks or, without them, where canBreakBetween allows.
std::vector<std::string> unbreakablePieces(std::string_view text);

}  // namespace ui
