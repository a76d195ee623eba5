/*
 * Encodes text byte by byte, copying the bytes that may stand as they are and writing each of the
 * others as a percent sign and two hex digits.
 */
#include "keystone/PercentEncoding.h"

namespace keystone {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view text, std::string_view allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up give a valid index into kHex: "é" in UTF-8 is C3 A9
        // and becomes "%C3%A9".
        auto byte = static_cast<unsigned char>(c);
        // A zero byte is encoded even when allowed contains one.
        if (isUnreserved(byte) || (byte != 0 && allowed.find(c) != std::string_view::npos)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

}  // namespace keystone
