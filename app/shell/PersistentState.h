#pragma once

// Everything the app remembers between launches: the theme, whether the next start-up is the
// first run, the sound setting, the number of sessions and the tutorial's progress. One shared
// object per process, kept as one JSON document (binary data) under "calculator-appstate" of the
// standard store. There is no change notification: whoever changes a field calls save() right
// after. Counting sessions is AppSession's job.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/TutorialState.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Result.h"

namespace calc {

class PersistentState {
public:
    static constexpr std::string_view kStoreKey = "calculator-appstate";
    static constexpr std::string_view kDefaultThemeId = "graphite";

    // All fields at their defaults, kept in `storage` (the standard store when null).
    explicit PersistentState(std::shared_ptr<core::KeyValueStore> storage = nullptr);

    // The stored record when it can be read, else a record with defaults; logged either way.
    // Nothing of an unreadable document is used.
    static std::shared_ptr<PersistentState> restore(
        std::shared_ptr<core::KeyValueStore> storage = nullptr);

    // Writes the document under kStoreKey, replacing the previous one. False when it could not
    // be encoded (logged, nothing written) or the store could not keep it.
    bool save() const;

    // The stored document: UTF-8 JSON with the keys in a fixed order. Fails when a text field
    // cannot be written as JSON.
    core::Result<std::string> encode() const;
    // Overwrites the fields of a default record with the document's; fails when it is not JSON,
    // lacks a key or has one of the wrong type. Unknown keys are ignored. The record's storage
    // is a store in memory until the caller gives it one.
    static core::Result<PersistentState> decode(std::string_view document);

    std::string currentThemeId{kDefaultThemeId};
    bool isFirstRun = true;
    bool playSoundAndMusic = true;
    std::int64_t sessionCount = 0;
    TutorialState tutorial;
    // Where the record is kept; not part of the document.
    std::shared_ptr<core::KeyValueStore> storage;
};

}  // namespace calc
