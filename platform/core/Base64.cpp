/*
 * Converts between bytes and base64 text in groups of three bytes and four characters, packing
 * each group into one 24-bit number. sextet reverses kAlphabet and answers -1 for anything else,
 * "=" included, so padding passes only where the decoder looks for it. The decoder accepts just
 * what the encoder can produce, which gives each byte sequence a single valid text.
 */
#include "platform/core/Base64.h"

namespace core {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const Data& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Adding to i avoids size() - 2, which would wrap around for empty or one-byte input.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        // The bytes 4D 61 6E give the indices 19, 22, 5 and 46, hence "TWFu".
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t n = bytes[i] << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    // Empty text passes, skips the loop and decodes to no bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int a = sextet(text[i]);
        int b = sextet(text[i + 1]);
        if (a < 0 || b < 0) return std::nullopt;
        std::uint32_t n = (a << 18) | (b << 12);
        if (last && text[i + 2] == '=') {
            // "xx==": the unused bits of b must be zero, as an encoder leaves them.
            if (text[i + 3] != '=' || (b & 15) != 0) return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(n >> 16));
            break;
        }
        int c = sextet(text[i + 2]);
        if (c < 0) return std::nullopt;
        n |= c << 6;
        if (last && text[i + 3] == '=') {
            // Three characters carry 18 bits for 16, so the two spare ones must be zero: "TWE="
            // passes (E is 4), "TWF=" fails (F is 5).
            if ((c & 3) != 0) return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(n >> 16));
            out.push_back(static_cast<std::uint8_t>(n >> 8));
            break;
        }
        int d = sextet(text[i + 3]);
        if (d < 0) return std::nullopt;
        n |= d;
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

}  // namespace core
