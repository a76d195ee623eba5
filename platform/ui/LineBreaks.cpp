/*
 * Cuts UTF-8 text into pieces that stay whole on a line, going through it one character at a time
 * and testing neighbouring characters against tables of marks and code point ranges.
 */
#include "platform/ui/LineBreaks.h"

#include "platform/core/Utf8.h"

namespace ui {
namespace {

// Ideographs, kana, the CJK marks and brackets, and full-width forms.
bool isCjk(char32_t c) {
    // Hangul syllables (from U+AC00) lie outside these ranges, which keeps Korean words whole.
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Marks that may not begin a line.
bool isClosing(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U"、。，．！？：；）」』】〕〉》〙〗〟’”・…ー々ゝゞヽヾ"
        U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
        U"!),.:;?]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Marks that may not end a line.
bool isOpening(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『【〔〈《〘〖〝‘“([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool isSpaceOrBreak(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0x00A0 || c == 0x3000 ||
           c == 0x2028 || c == 0x2029;
}

}  // namespace

// The forbidding marks are tested first, as many are CJK themselves. After that one CJK side is
// enough: a break may fall between "A" and "東", but not between two Latin letters.
bool canBreakBetween(char32_t before, char32_t after) {
    if (isClosing(after) || isOpening(before)) return false;
    return isCjk(before) || isCjk(after);
}

// Without phrase marks "東京、大阪" gives "東", "京、", "大", "阪"; with one after the comma it gives "東京、"
// and "大阪". Separators are dropped, and empty or blank text gives no pieces.
std::vector<std::string> unbreakablePieces(std::string_view text) {
    std::string mark;
    core::appendUtf8(mark, kPhraseMark);
    // Looked up before the loop because a single mark anywhere turns off breaking between
    // characters for the whole text.
    const bool hasPhraseMarks = text.find(mark) != std::string_view::npos;
    std::vector<std::string> pieces;
    std::string piece;
    char32_t previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        core::Utf8CodePoint c = core::decodeUtf8At(text, pos);
        pos += c.length;
        if (isSpaceOrBreak(c.value) || c.value == kPhraseMark) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
            // 0 means no neighbour, so the next character starts a piece untested.
            previous = 0;
            continue;
        }
        if (!hasPhraseMarks && previous != 0 && canBreakBetween(previous, c.value) &&
            !piece.empty()) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
        core::appendUtf8(piece, c.value);
        previous = c.value;
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace ui
