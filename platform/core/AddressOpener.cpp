/*
 * Decides which addresses may be opened and passes the allowed ones to the installed opener.
 * open() asks refusalReason() first: an allowed address goes on to the virtual launch(), while a
 * refused one is logged, reported to didRefuse() and completed with false. canOpen() applies the
 * same rule and then asks hasHandler(). The process's opener sits in one static slot that shared()
 * fills on first use and setShared() swaps, without a lock.
 */
#include "platform/core/AddressOpener.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#ifdef __EMSCRIPTEN__
#include "platform/core/RecordingAddressOpener.h"
#else
#include "platform/core/XdgAddressOpener.h"
#endif

namespace core {
namespace {

std::shared_ptr<AddressOpener>& sharedOpener() {
    static std::shared_ptr<AddressOpener> opener;
    return opener;
}

// Compares ranges itself because std::isalpha depends on the locale and is undefined for negative
// char values.
bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The address as a log line may show it: control bytes escaped, long ones cut.
std::string loggable(std::string_view address) {
    // Counts bytes of the address, not of the output: 200 control bytes come out as 800
    // characters.
    constexpr std::size_t kLimit = 200;
    std::string out;
    for (std::size_t i = 0; i < address.size() && i < kLimit; ++i) {
        auto c = static_cast<unsigned char>(address[i]);
        // A line feed becomes \x0a, so an address cannot start a log line of its own. The
        // backslash is escaped too, which keeps a literal "\x0a" in the address distinguishable
        // from an escaped byte.
        if (c < 0x20 || c == 0x7f || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > kLimit) out += "...";
    return out;
}

}  // namespace

std::optional<std::string> addressScheme(std::string_view address) {
    // The search ends at the first character a scheme cannot hold, so "a/b:c" stops at the slash
    // and has no scheme; neither has "1a:x", which starts with a digit.
    if (address.empty() || !isAsciiAlpha(address[0])) return std::nullopt;
    for (std::size_t i = 1; i < address.size(); ++i) {
        char c = address[i];
        if (c == ':') return lowercase(address.substr(0, i));
        bool schemeChar =
            isAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!schemeChar) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> AddressOpener::refusalReason(std::string_view address) const {
    if (address.empty()) return "empty address";
    for (char c : address) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return "control characters or spaces";
    }
    auto scheme = addressScheme(address);
    if (!scheme) return "no scheme";
    std::string_view rest = address.substr(scheme->size() + 1);
    if (*scheme == "http" || *scheme == "https") {
        // An authority with a host: "//host...".
        if (!rest.starts_with("//")) return "no host";
        std::string_view host = rest.substr(2);
        if (host.empty() || host.find_first_of("/?#") == 0) return "no host";
        return std::nullopt;
    }
    if (*scheme == "mailto") {
        if (rest.empty()) return "no recipient";
        return std::nullopt;
    }
    // Both sides are already lower case, the list through setAppSchemes(), so a plain comparison
    // ignores case.
    if (std::find(appSchemes_.begin(), appSchemes_.end(), *scheme) != appSchemes_.end()) {
        return std::nullopt;
    }
    return "scheme " + *scheme + " is not allowed";
}

bool AddressOpener::open(std::string_view address, Completion completion) {
    if (auto reason = refusalReason(address)) {
        defaultLog().error("Refused to open address %{public}s: %{public}s", loggable(address),
                           *reason);
        didRefuse(std::string(address), *reason);
        complete(std::move(completion), false);
        return false;
    }
    return launch(std::string(address), std::move(completion));
}

bool AddressOpener::canOpen(std::string_view address) const {
    if (refusalReason(address)) return false;
    // The dereference holds because refusalReason() has already turned away addresses without a
    // scheme.
    return hasHandler(*addressScheme(address));
}

void AddressOpener::setAppSchemes(std::vector<std::string> schemes) {
    appSchemes_.clear();
    for (const auto& scheme : schemes) {
        // With a colon added, addressScheme() can judge the name. The length check catches a name
        // with a colon of its own: "my:app" parses as "my", 2 characters against 6.
        auto parsed = addressScheme(scheme + ":");
        if (parsed && parsed->size() == scheme.size()) {
            appSchemes_.push_back(*parsed);
        } else {
            defaultLog().error("Ignored app scheme \"%{public}s\": not a scheme name",
                               loggable(scheme));
        }
    }
}

void AddressOpener::complete(Completion completion, bool success) {
    if (!completion) return;
    // Posted even when the result is already known, so a completion does not run inside the
    // caller's open().
    RunLoop::main().async([completion = std::move(completion), success] { completion(success); });
}

std::shared_ptr<AddressOpener> AddressOpener::shared() {
    auto& opener = sharedOpener();
#ifdef __EMSCRIPTEN__
    // The browser host installs its opener before the app starts; until then nothing opens.
    if (!opener) {
        auto placeholder = std::make_shared<RecordingAddressOpener>();
        placeholder->handledSchemes.clear();
        opener = placeholder;
    }
#else
    if (!opener) opener = XdgAddressOpener::create();
#endif
    return opener;
}

std::shared_ptr<AddressOpener> AddressOpener::setShared(std::shared_ptr<AddressOpener> opener) {
    return std::exchange(sharedOpener(), std::move(opener));
}

}  // namespace core
