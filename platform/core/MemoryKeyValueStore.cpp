/*
 * Reads, replaces and erases entries of the in-memory map, handing out copies instead of
 * references into it.
 */
#include "platform/core/MemoryKeyValueStore.h"

namespace core {

std::optional<StoreValue> MemoryKeyValueStore::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemoryKeyValueStore::setValue(std::string_view key, StoreValue value) {
    values_.insert_or_assign(std::string(key), std::move(value));
    return true;
}

// Removing an absent key also counts as success.
bool MemoryKeyValueStore::removeValue(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return true;
}

}  // namespace core
