#pragma once

// A key-value store that lives in memory only: for tests, and as the stand-in when no store file
// can be had. Every write succeeds.

#include "platform/core/KeyValueStore.h"

namespace core {

class MemoryKeyValueStore : public KeyValueStore {
public:
    MemoryKeyValueStore() = default;
    explicit MemoryKeyValueStore(StoreValues values) : values_(std::move(values)) {}

    std::optional<StoreValue> value(std::string_view key) const override;
    bool setValue(std::string_view key, StoreValue value) override;
    bool removeValue(std::string_view key) override;
    StoreValues values() const override { return values_; }

private:
    StoreValues values_;
};

}  // namespace core
