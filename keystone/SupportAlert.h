#pragma once

// The support action sheet as data: its title, message and actions, each with a localised
// title, a style and what it does (browse the support site, send a support mail with the
// device diagnostics or, without mail, copy them, cancel). A screen presents it; this file only
// decides what it offers and does. sendSupportEmail forms the mailto: address with every field
// percent-encoded.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keystone/BundleNames.h"
#include "keystone/MakerConfiguration.h"

namespace core {
class Bundle;
}

namespace keystone {

struct SupportAlert {
    struct Action {
        enum class Style { defaultStyle, cancel };

        // The framework string key of the title ("browse_support", ...) and its text.
        std::string key;
        std::string title;
        Style style = Style::defaultStyle;
        std::function<void()> handler;

        void perform() const {
            if (handler) handler();
        }
    };

    std::string title;
    std::string message;
    std::vector<Action> actions;

    // The action with that key, or null.
    const Action* action(std::string_view key) const;

    // Every string key the sheet can use, whichever actions it offers.
    static BundleNames bundleNames();
};

// The sheet for bundle's app; extraBody, when given, follows the diagnostics in the mail body.
SupportAlert makeSupportAlert(const core::Bundle& bundle,
                              std::optional<std::string> extraBody = std::nullopt);

// "mailto:<mailbox>?subject=<subject>&body=<body>" with each part percent-encoded, or nothing
// without a mailbox.
std::optional<std::string> supportEmailAddress(std::string_view body,
                                               const MakerConfiguration& configuration);

// Opens a support mail with body when the device can send mail; nothing otherwise.
void sendSupportEmail(std::string_view body);

}  // namespace keystone
