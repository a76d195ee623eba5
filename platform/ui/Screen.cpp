/*
 * Holds the process's single main screen in a function-local static, built on first use, and hands
 * out copies.
 */
#include "platform/ui/Screen.h"

namespace ui {
namespace {

Screen& mainScreen() {
    static Screen screen;
    return screen;
}

}  // namespace

Screen Screen::main() {
    return mainScreen();
}

Screen Screen::setMain(const Screen& screen) {
    Screen previous = mainScreen();
    mainScreen() = screen;
    return previous;
}

}  // namespace ui
