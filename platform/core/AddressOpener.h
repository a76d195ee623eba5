#pragma once

// The open-address service: hands an address (a URL) to the desktop's handler. Only addresses
// of the schemes "http", "https", "mailto" and the app's own schemes (set by the app, from its
// bundle information) are opened; anything else (file:, javascript:, relative text, text with
// control characters or spaces) is refused and logged. This class owns that rule; how an address
// reaches a handler is left to the implementations (XdgAddressOpener natively,
// RecordingAddressOpener in tests). Used on the UI thread; nothing here waits for the handler.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ScopedService.h"

namespace core {

// The scheme of an address, lower-cased ("HTTPS://x" -> "https"), or nothing when the address
// does not start with one (relative text).
std::optional<std::string> addressScheme(std::string_view address);

class AddressOpener {
public:
    // Called later on the main run loop: true when the handler took the address.
    using Completion = std::function<void(bool success)>;

    virtual ~AddressOpener() = default;

    // Hands address to the handler when it is allowed. Answers whether it was handed over; a
    // refusal is logged. completion, when given, runs on a later turn of the main run loop in
    // every case (false for a refusal).
    bool open(std::string_view address, Completion completion = {});
    // Whether open would hand address over and a handler for its scheme exists.
    bool canOpen(std::string_view address) const;
    // Whether a mail handler exists, so that a "mailto:" address reaches a mail program.
    bool canSendMail() const { return hasHandler("mailto"); }

    // Why address may not be opened, or nothing when it may.
    std::optional<std::string> refusalReason(std::string_view address) const;

    // The app's own schemes, allowed besides http, https and mailto (compared without case);
    // a text that is no scheme name is logged and left out.
    void setAppSchemes(std::vector<std::string> schemes);
    const std::vector<std::string>& appSchemes() const { return appSchemes_; }

    // The process's opener (an XdgAddressOpener until replaced).
    static std::shared_ptr<AddressOpener> shared();
    // Installs opener (null: a fresh XdgAddressOpener); answers the previous one.
    static std::shared_ptr<AddressOpener> setShared(std::shared_ptr<AddressOpener> opener);

protected:
    // Hands an allowed address to the handler; false when that could not even be started.
    // completion may be empty.
    virtual bool launch(const std::string& address, Completion completion) = 0;
    // Whether a handler exists for scheme (lower case).
    virtual bool hasHandler(std::string_view scheme) const = 0;
    // Told about each refusal (after it is logged).
    virtual void didRefuse(const std::string& /*address*/, const std::string& /*reason*/) {}

    // Runs completion with success on a later turn of the main run loop.
    static void complete(Completion completion, bool success);

private:
    std::vector<std::string> appSchemes_;
};
using ScopedAddressOpener = ScopedService<AddressOpener, &AddressOpener::setShared>;

}  // namespace core
