#pragma once

// What assistive technology and scripted tests see of a window: the visible views that carry an
// accessibility label, front to back, with their frames in window points and the point a tap
// on each would land on. A view counts as visible when it and its ancestors are shown, some of
// it lies inside every clipping ancestor and the window, and a touch at the centre of that part
// reaches it (so views under a sheet or behind an opaque view are left out). Screens are named
// for the same readers: a presented controller by its class, a plain container by what it shows.

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;
class ViewController;
class Window;

struct AccessibilityElement {
    std::string label;
    // The view's accessibilityValue().
    std::string value;
    // The whole view, in window points.
    Rect frame;
    // The centre of its visible part.
    Point activationPoint;
    View* view = nullptr;
};

std::vector<AccessibilityElement> accessibilityElements(Window& window);

// The frontmost element with exactly this label, if any.
const AccessibilityElement* findAccessibilityElement(
    const std::vector<AccessibilityElement>& elements, const std::string& label);

// The controllers presented over the window's root, bottom to top, by screenName().
std::vector<std::string> presentedScreenNames(const Window& window);

// A readable class name without namespaces ("SettingsViewController").
std::string className(const std::type_info& type);

}  // namespace ui
