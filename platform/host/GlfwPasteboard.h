#pragma once

// The system clipboard as the general pasteboard, through GLFW (which needs a window of its
// own for the X11 selection). Text only; the window host installs it while its window exists.

#include "platform/core/Pasteboard.h"

struct GLFWwindow;

namespace host {

class GlfwPasteboard : public core::Pasteboard {
public:
    // `window` must outlive the pasteboard's installation.
    explicit GlfwPasteboard(GLFWwindow* window) : window_(window) {}

    std::optional<std::string> text() const override;
    void setText(std::string text) override;

private:
    GLFWwindow* window_;
};

}  // namespace host
