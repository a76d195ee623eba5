#pragma once

// Fixtures for the framework's services: stores in memory, a hand-set date clock, virtual run
// loop time, a recording open-address service and pasteboard, and a main bundle whose
// information the test chooses.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "keystone/SharedAppState.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Log.h"
#include "platform/core/Pasteboard.h"
#include "platform/core/RecordingAddressOpener.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StoreProvider.h"

namespace keystone::test {

inline constexpr std::string_view kTestGroup = "group.test.shared";

// A bundle information dictionary with the maker configuration tests rely on.
inline nlohmann::json testInfo() {
    return {
        {"CFBundleIdentifier", "com.example.calculator"},
        {"CFBundleShortVersionString", "2.3"},
        {"CFBundleVersion", "45"},
        {"USER_GROUP_NAME", std::string(kTestGroup)},
        {"KeystoneWebsite", "https://maker.example/"},
        {"KeystoneShopAddress", "https://shop.maker.example/all"},
        {"KeystoneSupportMailbox", "help@maker.example"},
        {"KeystoneStorePageAddress", "https://store.example/app/id{id}"},
        {"KeystoneStoreReviewAddress", "https://web.store.example/app/id{id}"},
        {"KeystoneApps",
         {{"calculator", {{"storeId", "111"}, {"guideSlug", "calculator"}, {"scheme", "mk-calc"}}},
          {"lumio", {{"storeId", "222"}, {"guideSlug", "lumio"}, {"scheme", "mk-lumio"}}}}},
    };
}

class ServiceFixture {
public:
    // The test information on a bundle without files, or on the app's resources at root (for
    // screens, which need the framework's pictures).
    explicit ServiceFixture(std::filesystem::path root = "/nonexistent-test-bundle")
        : bundle_(std::make_shared<const core::Bundle>(std::move(root), testInfo())),
          provider(std::make_shared<core::MemoryStoreProvider>()),
          opener(std::make_shared<core::RecordingAddressOpener>()),
          pasteboard(std::make_shared<core::RecordingPasteboard>()) {}
    ~ServiceFixture() { SharedAppState::resetSuiteName(); }

    core::MemoryStoreProvider& stores() {
        return static_cast<core::MemoryStoreProvider&>(*provider);
    }
    core::KeyValueStore& standard() { return *stores().standardStore(); }
    core::KeyValueStore& group() { return *stores().suite(kTestGroup); }
    core::RecordingAddressOpener& addresses() {
        return static_cast<core::RecordingAddressOpener&>(*opener);
    }
    core::RecordingPasteboard& clipboard() {
        return static_cast<core::RecordingPasteboard&>(*pasteboard);
    }
    const core::Bundle& bundle() { return *bundle_; }

private:
    core::ScopedMainBundle bundle_;

public:
    core::ScopedStoreProvider provider;
    core::ScopedAddressOpener opener;
    core::ScopedPasteboard pasteboard;
    core::ScopedDateClock clock;
    core::ScopedRunLoop runLoop;
    core::LogCapture logs;
};

}  // namespace keystone::test
