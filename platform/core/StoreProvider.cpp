/*
 * Decides which store object answers a request for the standard store or a named suite. Requests
 * through standardStore and suiteStore go to one replaceable process-wide provider, created on
 * first use. The file provider checks the name, finds the config folder afresh, then looks among
 * its open stores before opening another. The memory provider applies the same rules to suite
 * names without touching files. Nothing here takes a lock.
 */
#include "platform/core/StoreProvider.h"

#include <utility>

#include "platform/core/Bundle.h"
#include "platform/core/ConfigDirectory.h"
#include "platform/core/FileKeyValueStore.h"
#include "platform/core/Log.h"

namespace core {
namespace {

std::shared_ptr<StoreProvider>& sharedProvider() {
    static std::shared_ptr<StoreProvider> provider;
    return provider;
}

std::string ownIdentifier() {
    return Bundle::main()->identifier().value_or("");
}

}  // namespace

bool isValidSuiteName(std::string_view name, std::string_view bundleIdentifier) {
    if (name.empty() || name == "." || name == bundleIdentifier) return false;
    // The pair of dots is refused anywhere in the name, so "a..b" fails although it would not
    // leave the folder, while "a.b" passes.
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20; the cast lets non-ASCII names through.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::shared_ptr<StoreProvider> StoreProvider::shared() {
    auto& provider = sharedProvider();
    if (!provider) provider = std::make_shared<FileStoreProvider>();
    return provider;
}

// The previous provider is null when shared() has not created one yet. Putting that null back is
// fine: the next shared() call creates a file provider.
std::shared_ptr<StoreProvider> StoreProvider::setShared(std::shared_ptr<StoreProvider> provider) {
    return std::exchange(sharedProvider(), std::move(provider));
}

std::shared_ptr<KeyValueStore> FileStoreProvider::storeIn(const std::string& folderName) {
    auto config = configDirectory();
    if (!config) {
        defaultLog().error("No config folder for store %{public}s", folderName);
        return nullptr;
    }
    // The full path is the cache key, so the same name under a changed config folder gets its own
    // store.
    std::string folder = (*config / folderName).string();
    if (auto it = open_.find(folder); it != open_.end()) return it->second;
    auto store = FileKeyValueStore::open(folder, options_);
    // A store that failed to open is tried again on the next request.
    if (store) open_.emplace(folder, store);
    return store;
}

std::shared_ptr<StoreProvider> FileStoreProvider::readOnlyProvider() {
    if (options_.readOnly) return nullptr;
    // The new provider starts with no open stores, so it opens its own read-only objects even for
    // folders this one already has open.
    return std::make_shared<FileStoreProvider>(FileKeyValueStore::Options{.readOnly = true});
}

std::shared_ptr<KeyValueStore> FileStoreProvider::standard() {
    auto identifier = Bundle::main()->identifier();
    if (!identifier) {
        defaultLog().error("The bundle has no identifier; no standard store");
        return nullptr;
    }
    // The identifier names a folder: it must be one plain name, as a suite's must.
    if (!isValidSuiteName(*identifier, "")) {
        defaultLog().error("Bundle identifier %{public}s cannot name a store folder", *identifier);
        return nullptr;
    }
    return storeIn(*identifier);
}

std::shared_ptr<KeyValueStore> FileStoreProvider::suite(std::string_view name) {
    if (!isValidSuiteName(name, ownIdentifier())) {
        defaultLog().info("Refused store suite name \"%{public}s\"", std::string(name));
        return nullptr;
    }
    return storeIn(std::string(name));
}

std::shared_ptr<KeyValueStore> MemoryStoreProvider::suite(std::string_view name) {
    if (!isValidSuiteName(name, ownIdentifier()) || refused_.contains(name)) return nullptr;
    auto it = suites_.find(name);
    if (it == suites_.end()) {
        it = suites_.emplace(std::string(name), std::make_shared<MemoryKeyValueStore>()).first;
    }
    return it->second;
}

void MemoryStoreProvider::setStandardAvailable(bool available) {
    // The values stay in standardStorage_ meanwhile, so making the store available again brings
    // back what was written before.
    standard_ = available ? standardStorage_ : nullptr;
}

std::shared_ptr<KeyValueStore> standardStore() {
    if (auto store = StoreProvider::shared()->standard()) return store;
    // The initialiser runs on the first failure only, so later failures share this one store and
    // still see settings written to it.
    static std::shared_ptr<KeyValueStore> standIn = [] {
        defaultLog().error("No standard store; settings are kept in memory until the app quits");
        return std::make_shared<MemoryKeyValueStore>();
    }();
    return standIn;
}

std::shared_ptr<KeyValueStore> suiteStore(std::string_view name) {
    return StoreProvider::shared()->suite(name);
}

}  // namespace core
