#pragma once

// Which key-value stores the app has: its standard store and named suites (the stores shared
// between the maker's apps). The process-wide provider keeps them as files under the config
// folder (ConfigDirectory.h): the standard store in <config>/<bundle identifier>/, a suite in
// <config>/<suite name>/. Tests install a MemoryStoreProvider. What to do when a suite cannot be
// had (fall back to the standard store) is the caller's decision.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/FileKeyValueStore.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/MemoryKeyValueStore.h"
#include "platform/core/ScopedService.h"

namespace core {

// Whether a suite of this name may be opened by an app with the given bundle identifier. As on
// the phone, an empty name and the app's own identifier are refused; so are names that are not
// one plain folder name ("/", "..", ".", control characters).
bool isValidSuiteName(std::string_view name, std::string_view bundleIdentifier);

class StoreProvider {
public:
    virtual ~StoreProvider() = default;

    // The app's standard store, or null when it cannot be had.
    virtual std::shared_ptr<KeyValueStore> standard() = 0;
    // The suite named `name`, or null when the name is refused or the store cannot be had. Asking
    // twice for one suite gives the same store.
    virtual std::shared_ptr<KeyValueStore> suite(std::string_view name) = 0;

    // The same stores opened for reading only, for commands that only look; null when this
    // provider's stores never change anything by being read (memory stores).
    virtual std::shared_ptr<StoreProvider> readOnlyProvider() { return nullptr; }

    // The process-wide provider (a FileStoreProvider until replaced).
    static std::shared_ptr<StoreProvider> shared();
    // Installs provider (null: a fresh FileStoreProvider); answers the previous one.
    static std::shared_ptr<StoreProvider> setShared(std::shared_ptr<StoreProvider> provider);
};
using ScopedStoreProvider = ScopedService<StoreProvider, &StoreProvider::setShared>;

// Stores as files under configDirectory(), named by Bundle::main()'s identifier. Both are read
// on every call, so a test or tool that changes the config folder gets that folder's stores.
class FileStoreProvider : public StoreProvider {
public:
    FileStoreProvider() = default;
    explicit FileStoreProvider(FileKeyValueStore::Options options) : options_(options) {}

    std::shared_ptr<KeyValueStore> standard() override;
    std::shared_ptr<KeyValueStore> suite(std::string_view name) override;
    std::shared_ptr<StoreProvider> readOnlyProvider() override;

private:
    std::shared_ptr<KeyValueStore> storeIn(const std::string& folderName);
    FileKeyValueStore::Options options_;
    // Open stores by folder, so each file has one store object in the process.
    std::map<std::string, std::shared_ptr<KeyValueStore>, std::less<>> open_;
};

// Stores in memory, for tests. Suites are created on first use; refuseSuite makes a valid name
// behave like a suite whose folder cannot be created.
class MemoryStoreProvider : public StoreProvider {
public:
    std::shared_ptr<KeyValueStore> standard() override { return standard_; }
    std::shared_ptr<KeyValueStore> suite(std::string_view name) override;

    const std::shared_ptr<MemoryKeyValueStore>& standardStore() const { return standard_; }
    void refuseSuite(std::string name) { refused_.insert(std::move(name)); }
    // Makes the standard store unavailable (standard() answers null) or available again.
    void setStandardAvailable(bool available);

private:
    std::shared_ptr<MemoryKeyValueStore> standardStorage_ = std::make_shared<MemoryKeyValueStore>();
    std::shared_ptr<MemoryKeyValueStore> standard_ = standardStorage_;
    std::map<std::string, std::shared_ptr<MemoryKeyValueStore>, std::less<>> suites_;
    std::set<std::string, std::less<>> refused_;
};

// The app's standard store; never null: when the provider has none, an in-memory store stands
// in for the rest of the process (logged once).
std::shared_ptr<KeyValueStore> standardStore();
// The provider's suite of that name, or null.
std::shared_ptr<KeyValueStore> suiteStore(std::string_view name);

}  // namespace core
