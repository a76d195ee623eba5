/*
 * Gives applications that do not override stateDump() an empty JSON object.
 */
#include "platform/host/Application.h"

#include <nlohmann/json.hpp>

namespace host {

nlohmann::json Application::stateDump() const {
    return nlohmann::json::object();
}

}  // namespace host
