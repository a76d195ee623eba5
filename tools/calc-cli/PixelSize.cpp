/*
 * Splits a "WxH" text at its first "x" and accepts it only if both sides parse.
 */
#include "tools/calc-cli/PixelSize.h"

#include <charconv>
#include <string_view>

namespace calc::cli {
namespace {

constexpr int kMaxSide = 8192;

std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end check refuses "12px", and
    // also "2x3" left over from "1x2x3".
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::pair<int, int>> parsePixelSize(const std::string& text) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto w = parseSide(std::string_view(text).substr(0, x));
    auto h = parseSide(std::string_view(text).substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

}  // namespace calc::cli
