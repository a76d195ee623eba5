/*
 * Keeps key-value stores in the browser's localStorage and hands out one shared store object per
 * folder name. Lookups and changes alike go through values(), which reads and parses the whole
 * document afresh, since the store object holds nothing but its storage key. Changes edit that
 * copy and pass it to write(). The provider checks a name before storeIn() builds the storage key
 * from it.
 */
#include "platform/core/WebKeyValueStore.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/core/Bundle.h"
#include "platform/core/FileKeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/core/StoreDocument.h"

namespace {

// A malloc'd copy of the item, or null when there is none or storage cannot be read.
// clang-format off
EM_JS(char*, calc_storage_read, (const char* key), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        // lengthBytesUTF8 leaves out the terminating zero that stringToUTF8 writes, hence the
        // extra byte: "é" takes 2 bytes and needs a buffer of 3.
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, calc_storage_write, (const char* key, const char* text), {
    try {
        // setItem throws when the quota is used up or storage is blocked; the catch turns that
        // into 0 for write() to report.
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

namespace core {

StoreValues WebKeyValueStore::values() const {
    char* text = calc_storage_read(storageKey_.c_str());
    if (!text) return {};
    StoreDocumentReading reading = readStoreDocument(text);
    // The JavaScript side allocated this copy with _malloc, so it is released here once parsed.
    std::free(text);
    for (const auto& [key, reason] : reading.dropped) {
        defaultLog().error("Store %{public}s: dropped entry %{public}s (%{public}s)", storageKey_,
                           key, reason);
    }
    // A document that cannot be read counts as empty, so the next setValue() replaces it with one
    // holding just the new key.
    if (!reading.values) {
        defaultLog().error("Store %{public}s is not a document (%{public}s); starting empty",
                           storageKey_, reading.error);
        return {};
    }
    return *reading.values;
}

std::optional<StoreValue> WebKeyValueStore::value(std::string_view key) const {
    StoreValues all = values();
    auto it = all.find(key);
    if (it == all.end()) return std::nullopt;
    return it->second;
}

bool WebKeyValueStore::setValue(std::string_view key, StoreValue value) {
    StoreValues all = values();
    all.insert_or_assign(std::string(key), std::move(value));
    return write(all);
}

bool WebKeyValueStore::removeValue(std::string_view key) {
    StoreValues all = values();
    auto it = all.find(key);
    // A key that is already absent counts as removed, and storage is not written.
    if (it == all.end()) return true;
    all.erase(it);
    return write(all);
}

bool WebKeyValueStore::write(const StoreValues& values) {
    std::string document = serializeStoreDocument(values);
    if (calc_storage_write(storageKey_.c_str(), document.c_str())) return true;
    defaultLog().error("Store %{public}s cannot be written to the browser's storage", storageKey_);
    return false;
}

std::shared_ptr<KeyValueStore> WebStoreProvider::storeIn(const std::string& folderName) {
    // Callers naming the same folder share one object, which the map keeps alive as long as the
    // provider.
    if (auto it = open_.find(folderName); it != open_.end()) return it->second;
    auto store =
        std::make_shared<WebKeyValueStore>(folderName + "/" + FileKeyValueStore::kFileName);
    open_.emplace(folderName, store);
    return store;
}

std::shared_ptr<KeyValueStore> WebStoreProvider::standard() {
    auto identifier = Bundle::main()->identifier();
    if (!identifier || !isValidSuiteName(*identifier, "")) {
        defaultLog().error("The bundle has no usable identifier; no standard store");
        return nullptr;
    }
    return storeIn(*identifier);
}

std::shared_ptr<KeyValueStore> WebStoreProvider::suite(std::string_view name) {
    if (!isValidSuiteName(name, Bundle::main()->identifier().value_or(""))) {
        defaultLog().info("Refused store suite name \"%{public}s\"", std::string(name));
        return nullptr;
    }
    return storeIn(std::string(name));
}

}  // namespace core
