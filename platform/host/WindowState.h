#pragma once

// The part of a state dump every host can tell about its window, whatever the app: the screens
// presented over the root, bottom to top ("presented"), and the visible labelled elements,
// front to back, each as {"label", "frame": [x, y, w, h]} in window points and its "value" when
// it shows one ("elements"), and the name of the window's icon picture ("icon", or null).

#include <nlohmann/json_fwd.hpp>

namespace ui {
class Window;
}

namespace host {

nlohmann::json windowStateDump(ui::Window& window);

}  // namespace host
