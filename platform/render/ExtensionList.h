#pragma once

// Extension lists as GL and EGL give them: names separated by spaces.

#include <string_view>

namespace render {

// Whether `list` (null: none) names `name` as a whole word.
bool hasExtension(const char* list, std::string_view name);

}  // namespace render
