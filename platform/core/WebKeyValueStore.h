#pragma once

// The browser build's key-value stores: each one document in the page's local storage, in the
// form the native store files have (StoreDocument.h), under "<folder name>/defaults.json". A
// change reads the newest document, applies itself and writes the document whole in one
// storage call, so another tab's keys survive and a closed tab never leaves half a record. A
// damaged document keeps its readable entries (the others are logged); storage that refuses a
// write (full, or blocked by the browser) answers false and is logged.

#include <memory>
#include <string>

#include "platform/core/KeyValueStore.h"
#include "platform/core/StoreProvider.h"

namespace core {

class WebKeyValueStore : public KeyValueStore {
public:
    explicit WebKeyValueStore(std::string storageKey) : storageKey_(std::move(storageKey)) {}

    std::optional<StoreValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, StoreValue value) override;
    bool removeValue(std::string_view key) override;
    StoreValues values() const override;

private:
    bool write(const StoreValues& values);
    std::string storageKey_;
};

// The standard store and suites in local storage, named as the native folders are.
class WebStoreProvider : public StoreProvider {
public:
    std::shared_ptr<KeyValueStore> standard() override;
    std::shared_ptr<KeyValueStore> suite(std::string_view name) override;

private:
    std::shared_ptr<KeyValueStore> storeIn(const std::string& folderName);
    std::map<std::string, std::shared_ptr<KeyValueStore>, std::less<>> open_;
};

}  // namespace core
