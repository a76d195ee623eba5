/*
 * Turns the remembered fields into JSON text and back, and moves that text to and from a key-value
 * store. Decoding is all or nothing: the members are looked up and type-checked one after another,
 * the first problem ends it with a message, and a record is filled only after the last check.
 * restore() builds a default record first and lets a decoded one replace it, so its caller gets a
 * usable object either way. save() encodes before it touches the store.
 */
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

// The member `key` of object when it has the type `check` accepts; describes the problem
// otherwise.
core::Result<const Json*> member(const Json& object, const char* key, bool (Json::*check)() const,
                                 const char* typeName) {
    auto it = object.find(key);
    if (it == object.end()) return core::failure(std::string("missing key \"") + key + "\"");
    if (!((*it).*check)()) {
        return core::failure(std::string("\"") + key + "\" is not " + typeName);
    }
    // Points into the object, so it holds only as long as the document does; decode() copies the
    // values out before its document goes.
    return &*it;
}

// A JSON integer that fits the 64-bit signed count; fractions and larger numbers do not.
std::optional<std::int64_t> integerOf(const Json& value) {
    // The parser stores non-negative integers as unsigned, and is_number_integer() accepts those
    // too, so this test has to come first: 9223372036854775808, one above the signed maximum,
    // would otherwise turn into a negative count. A value such as 3.0 is a float to the library
    // and ends at nullopt.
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

core::Result<std::string> PersistentState::encode() const {
    // ordered_json keeps the keys in the order they are written.
    nlohmann::ordered_json document;
    document["currentThemeId"] = currentThemeId;
    document["isFirstRun"] = isFirstRun;
    document["playSoundAndMusic"] = playSoundAndMusic;
    document["sessionCount"] = sessionCount;
    // The double braces make an object with one key; with single braces the library would build a
    // two-element array, which decode() refuses.
    document["tutorial"] = {{"hasEditedNumber", tutorial.hasEditedNumber}};
    try {
        // Text that is not UTF-8 cannot be written as JSON; the strict writer says so.
        return document.dump();
    } catch (const nlohmann::json::exception& problem) {
        return core::failure(problem.what());
    }
}

core::Result<PersistentState> PersistentState::decode(std::string_view text) {
    auto opened = core::openJsonObject(text, {.notObject = "the document is not a JSON object"});
    if (!opened) return core::failure(opened.error());
    const Json& document = *opened;
    auto themeId = member(document, "currentThemeId", &Json::is_string, "a string");
    if (!themeId) return core::failure(themeId.error());
    auto firstRun = member(document, "isFirstRun", &Json::is_boolean, "a Boolean");
    if (!firstRun) return core::failure(firstRun.error());
    auto sound = member(document, "playSoundAndMusic", &Json::is_boolean, "a Boolean");
    if (!sound) return core::failure(sound.error());
    // Any number passes here, so that 2.5 gets the more exact message from the check below.
    auto count = member(document, "sessionCount", &Json::is_number, "a number");
    if (!count) return core::failure(count.error());
    auto sessions = integerOf(**count);
    if (!sessions) return core::failure("\"sessionCount\" is not a 64-bit integer");
    auto tutorialObject = member(document, "tutorial", &Json::is_object, "an object");
    if (!tutorialObject) return core::failure(tutorialObject.error());
    auto edited = member(**tutorialObject, "hasEditedNumber", &Json::is_boolean, "a Boolean");
    if (!edited) return core::failure(edited.error());

    // An explicit memory store keeps the constructor from falling back to the standard one.
    PersistentState state(std::make_shared<core::MemoryKeyValueStore>());
    state.currentThemeId = (*themeId)->get<std::string>();
    state.isFirstRun = (*firstRun)->get<bool>();
    state.playSoundAndMusic = (*sound)->get<bool>();
    state.sessionCount = *sessions;
    state.tutorial.hasEditedNumber = (*edited)->get<bool>();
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
    auto decoded =
        decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    // The unreadable document stays in the store until the next successful save() replaces it.
    if (!decoded) {
        applog::general().error("Failed to decode app state: %{public}s", decoded.error());
        return state;
    }
    // The decoded record still points at its memory store; without this line the move would carry
    // that over and later saves would not reach the real store.
    decoded->storage = state->storage;
    *state = std::move(*decoded);
    return state;
}

bool PersistentState::save() const {
    auto document = encode();
    if (!document) {
        applog::general().error("Failed to encode app state: %{public}s", document.error());
        return false;
    }
    applog::general().info("Saving app state");
    return storage->setData(kStoreKey, core::Data(document->begin(), document->end()));
}

}  // namespace calc
