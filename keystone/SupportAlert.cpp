#include "keystone/SupportAlert.h"

#include "keystone/AppInfo.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/PercentEncoding.h"
#include "platform/core/AddressOpener.h"
#include "platform/core/Bundle.h"
#include "platform/core/Pasteboard.h"

namespace keystone {
namespace {

SupportAlert::Action makeAction(std::string key, SupportAlert::Action::Style style,
                                std::function<void()> handler) {
    std::string title = frameworkLocalized(key);
    return {std::move(key), std::move(title), style, std::move(handler)};
}

}  // namespace

const SupportAlert::Action* SupportAlert::action(std::string_view key) const {
    for (const auto& candidate : actions) {
        if (candidate.key == key) return &candidate;
    }
    return nullptr;
}

SupportAlert makeSupportAlert(const core::Bundle& bundle, std::optional<std::string> extraBody) {
    using Style = SupportAlert::Action::Style;
    SupportAlert alert;
    alert.title = frameworkLocalized("support_lowercase");
    alert.message = frameworkLocalized("check_out_answers");
    alert.actions.push_back(makeAction("browse_support", Style::defaultStyle,
                                       [] { AppInfo::openWebsite("/support"); }));

    std::string body = AppInfo::diagnostics(bundle);
    if (extraBody) body += "\n" + *extraBody;
    if (core::AddressOpener::shared()->canSendMail()) {
        alert.actions.push_back(
            makeAction("send_email", Style::defaultStyle, [body] { sendSupportEmail(body); }));
    } else {
        alert.actions.push_back(makeAction("copy_diagnostics", Style::defaultStyle,
                                           [body] { core::Pasteboard::general()->setText(body); }));
    }
    alert.actions.push_back(makeAction("cancel", Style::cancel, {}));
    return alert;
}

std::optional<std::string> supportEmailAddress(std::string_view body,
                                               const MakerConfiguration& configuration) {
    if (!configuration.supportMailbox) return std::nullopt;
    // The mailbox keeps its "@"; everything else that could end the address part is encoded.
    return "mailto:" + percentEncode(*configuration.supportMailbox, "@") +
           "?subject=" + percentEncode("Support") + "&body=" + percentEncode(body);
}

void sendSupportEmail(std::string_view body) {
    auto opener = core::AddressOpener::shared();
    if (!opener->canSendMail()) return;
    if (auto address = supportEmailAddress(body, MakerConfiguration::main())) {
        opener->open(*address);
    }
}

}  // namespace keystone
