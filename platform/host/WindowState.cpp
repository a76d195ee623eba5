/*
 * Turns a window's accessibility elements, presented screens and icon into one JSON object,
 * reading them afresh on each call.
 */
#include "platform/host/WindowState.h"

#include <nlohmann/json.hpp>

#include "platform/ui/Accessibility.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace host {

nlohmann::json windowStateDump(ui::Window& window) {
    nlohmann::json elements = nlohmann::json::array();
    for (const auto& element : ui::accessibilityElements(window)) {
        const ui::Rect& f = element.frame;
        nlohmann::json entry = {{"label", element.label},
                                {"frame", {f.origin.x, f.origin.y, f.size.width, f.size.height}}};
        // An element without a value has no "value" key at all, rather than an empty string.
        if (!element.value.empty()) entry["value"] = element.value;
        elements.push_back(std::move(entry));
    }
    nlohmann::json icon = window.icon() ? nlohmann::json(window.icon()->name()) : nullptr;
    // A braced list of pairs that each start with a string becomes a JSON object.
    return {
        {"presented", ui::presentedScreenNames(window)}, {"elements", elements}, {"icon", icon}};
}

}  // namespace host
