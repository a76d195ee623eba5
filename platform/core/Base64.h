#pragma once

// Standard base64 (RFC 4648, with "=" padding), for binary values kept in JSON documents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Bytes as the stores and resources hand them around.
using Data = std::vector<std::uint8_t>;

std::string base64Encode(const Data& bytes);
// Strict: only the standard alphabet, padded to a multiple of four, no whitespace.
std::optional<Data> base64Decode(std::string_view text);

}  // namespace core
