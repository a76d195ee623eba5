/*
 * Holds an in-memory store provider for as long as a MemoryStores lives, so a test can plant text
 * under the app's record key and read back what was saved there.
 */
#pragma once

// A fresh in-memory standard store for each test, and the stored app record as text.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/PersistentState.h"
#include "platform/core/StoreProvider.h"

namespace calc::test {

class MemoryStores {
public:
    MemoryStores() : provider_(std::make_shared<core::MemoryStoreProvider>()) {}

    // The cast holds because the constructor installs a MemoryStoreProvider and nothing here
    // replaces it.
    const std::shared_ptr<core::MemoryKeyValueStore>& standard() const {
        return static_cast<core::MemoryStoreProvider&>(*provider_).standardStore();
    }
    void storeDocument(std::string_view text) const {
        standard()->setData(PersistentState::kStoreKey, core::Data(text.begin(), text.end()));
    }
    std::optional<std::string> storedDocument() const {
        auto data = standard()->dataValue(PersistentState::kStoreKey);
        if (!data) return std::nullopt;
        return std::string(data->begin(), data->end());
    }

private:
    core::ScopedStoreProvider provider_;
};

}  // namespace calc::test
