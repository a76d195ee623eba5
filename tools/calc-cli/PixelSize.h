#pragma once

// "WxH" image sizes given on the command line, each side 1 to 8192 pixels.

#include <optional>
#include <string>
#include <utility>

namespace calc::cli {

std::optional<std::pair<int, int>> parsePixelSize(const std::string& text);

}  // namespace calc::cli
