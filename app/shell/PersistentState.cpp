#include "app/shell/PersistentState.h"

#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/AppLog.h"
#include "platform/core/JsonDocument.h"
#include "platform/core/StoreProvider.h"

namespace calc {
namespace {

using Json = nlohmann::json;

void fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The member `key` of object when it has the type `check` accepts; describes the problem
// otherwise.
const Json* member(const Json& object, const char* key, bool (Json::*check)() const,
                   const char* typeName, std::string* error) {
    auto it = object.find(key);
    if (it == object.end()) {
        fail(error, std::string("missing key \"") + key + "\"");
        return nullptr;
    }
    if (!((*it).*check)()) {
        fail(error, std::string("\"") + key + "\" is not " + typeName);
        return nullptr;
    }
    return &*it;
}

// A JSON integer that fits the 64-bit signed count; fractions and larger numbers do not.
std::optional<std::int64_t> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

}  // namespace

PersistentState::PersistentState(std::shared_ptr<core::KeyValueStore> storage)
    : storage(storage ? std::move(storage) : core::standardStore()) {}

std::optional<std::string> PersistentState::encode(std::string* error) const {
    // ordered_json keeps the keys in the order they are written.
    nlohmann::ordered_json document;
    document["currentThemeId"] = currentThemeId;
    document["isFirstRun"] = isFirstRun;
    document["playSoundAndMusic"] = playSoundAndMusic;
    document["sessionCount"] = sessionCount;
    document["tutorial"] = {{"hasEditedNumber", tutorial.hasEditedNumber}};
    try {
        // Text that is not UTF-8 cannot be written as JSON; the strict writer says so.
        return document.dump();
    } catch (const nlohmann::json::exception& problem) {
        fail(error, problem.what());
        return std::nullopt;
    }
}

std::optional<PersistentState> PersistentState::decode(std::string_view text, std::string* error) {
    auto opened = core::openJsonObject(text, {.notObject = "the document is not a JSON object"});
    if (!opened) {
        fail(error, opened.error());
        return std::nullopt;
    }
    const Json& document = *opened;
    const Json* themeId = member(document, "currentThemeId", &Json::is_string, "a string", error);
    if (!themeId) return std::nullopt;
    const Json* firstRun = member(document, "isFirstRun", &Json::is_boolean, "a Boolean", error);
    if (!firstRun) return std::nullopt;
    const Json* sound =
        member(document, "playSoundAndMusic", &Json::is_boolean, "a Boolean", error);
    if (!sound) return std::nullopt;
    const Json* count = member(document, "sessionCount", &Json::is_number, "a number", error);
    if (!count) return std::nullopt;
    auto sessions = integerOf(*count);
    if (!sessions) {
        fail(error, "\"sessionCount\" is not a 64-bit integer");
        return std::nullopt;
    }
    const Json* tutorialObject = member(document, "tutorial", &Json::is_object, "an object", error);
    if (!tutorialObject) return std::nullopt;
    const Json* edited =
        member(*tutorialObject, "hasEditedNumber", &Json::is_boolean, "a Boolean", error);
    if (!edited) return std::nullopt;

    PersistentState state(std::make_shared<core::MemoryKeyValueStore>());
    state.currentThemeId = themeId->get<std::string>();
    state.isFirstRun = firstRun->get<bool>();
    state.playSoundAndMusic = sound->get<bool>();
    state.sessionCount = *sessions;
    state.tutorial.hasEditedNumber = edited->get<bool>();
    return state;
}

std::shared_ptr<PersistentState> PersistentState::restore(
    std::shared_ptr<core::KeyValueStore> storage) {
    auto state = std::make_shared<PersistentState>(std::move(storage));
    auto data = state->storage->dataValue(kStoreKey);
    if (!data) {
        applog::general().notice("App state, no data to restore");
        return state;
    }
    applog::general().info("Restoring app state");
    std::string error;
    auto decoded =
        decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()), &error);
    if (!decoded) {
        applog::general().error("Failed to decode app state: %{public}s", error);
        return state;
    }
    decoded->storage = state->storage;
    *state = std::move(*decoded);
    return state;
}

bool PersistentState::save() const {
    std::string error;
    auto document = encode(&error);
    if (!document) {
        applog::general().error("Failed to encode app state: %{public}s", error);
        return false;
    }
    applog::general().info("Saving app state");
    return storage->setData(kStoreKey, core::Data(document->begin(), document->end()));
}

}  // namespace calc
