#include "platform/host/GlfwPasteboard.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace host {

std::optional<std::string> GlfwPasteboard::text() const {
    // Null when the clipboard is empty or holds no text.
    const char* text = glfwGetClipboardString(window_);
    if (!text) return std::nullopt;
    return std::string(text);
}

void GlfwPasteboard::setText(std::string text) {
    glfwSetClipboardString(window_, text.c_str());
}

}  // namespace host
