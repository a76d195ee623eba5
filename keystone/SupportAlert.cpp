/*
 * Assembles the support sheet from localised strings and closures that each action runs when
 * performed. makeSupportAlert composes the diagnostics text once and hands it either to a mail
 * action or to a copy action, depending on whether the device can send mail. The mail path runs
 * through sendSupportEmail, which gets its address from supportEmailAddress and opens it.
 */
#include "keystone/SupportAlert.h"

#include "keystone/AppInfo.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/PercentEncoding.h"
#include "platform/core/AddressOpener.h"
#include "platform/core/Bundle.h"
#include "platform/core/Pasteboard.h"

namespace keystone {
namespace {

constexpr const char* kTitleKey = "support_lowercase";
constexpr const char* kMessageKey = "check_out_answers";
constexpr const char* kBrowseKey = "browse_support";
constexpr const char* kSendEmailKey = "send_email";
constexpr const char* kCopyDiagnosticsKey = "copy_diagnostics";
constexpr const char* kCancelKey = "cancel";

SupportAlert::Action makeAction(std::string key, SupportAlert::Action::Style style,
                                std::function<void()> handler) {
    // Looked up before key is moved into the action below, which leaves the local string
    // unspecified.
    std::string title = frameworkLocalized(key);
    return {std::move(key), std::move(title), style, std::move(handler)};
}

}  // namespace

const SupportAlert::Action* SupportAlert::action(std::string_view key) const {
    for (const auto& candidate : actions) {
        // The first match wins; the pointer refers into actions and is invalid once that vector is
        // changed or destroyed.
        if (candidate.key == key) return &candidate;
    }
    return nullptr;
}

BundleNames SupportAlert::bundleNames() {
    BundleNames names;
    // Lists both the mail and the copy key, although one sheet offers only one of them.
    names.frameworkStrings = {kTitleKey,     kMessageKey,         kBrowseKey,
                              kSendEmailKey, kCopyDiagnosticsKey, kCancelKey};
    return names;
}

SupportAlert makeSupportAlert(const core::Bundle& bundle, std::optional<std::string> extraBody) {
    using Style = SupportAlert::Action::Style;
    SupportAlert alert;
    alert.title = frameworkLocalized(kTitleKey);
    alert.message = frameworkLocalized(kMessageKey);
    alert.actions.push_back(
        makeAction(kBrowseKey, Style::defaultStyle, [] { AppInfo::openWebsite("/support"); }));

    std::string body = AppInfo::diagnostics(bundle);
    // The extra text starts on its own line; an extraBody that is present but empty still adds the
    // line break.
    if (extraBody) body += "\n" + *extraBody;
    if (core::AddressOpener::shared()->canSendMail()) {
        // The closure copies body because it runs after this function has returned.
        alert.actions.push_back(
            makeAction(kSendEmailKey, Style::defaultStyle, [body] { sendSupportEmail(body); }));
    } else {
        alert.actions.push_back(makeAction(kCopyDiagnosticsKey, Style::defaultStyle,
                                           [body] { core::Pasteboard::general()->setText(body); }));
    }
    // Has no handler, so performing it does nothing.
    alert.actions.push_back(makeAction(kCancelKey, Style::cancel, {}));
    return alert;
}

std::optional<std::string> supportEmailAddress(std::string_view body,
                                               const MakerConfiguration& configuration) {
    // Encoding keeps the body in its own field: "a&b" becomes "a%26b", where a bare "&" would
    // begin another field.
    if (!configuration.supportMailbox) return std::nullopt;
    // The mailbox keeps its "@"; everything else that could end the address part is encoded.
    return "mailto:" + percentEncode(*configuration.supportMailbox, "@") +
           "?subject=" + percentEncode("Support") + "&body=" + percentEncode(body);
}

void sendSupportEmail(std::string_view body) {
    auto opener = core::AddressOpener::shared();
    // Checked again, since mail may have become unavailable after the sheet was built, and callers
    // may come here without a sheet.
    if (!opener->canSendMail()) return;
    // Without a configured mailbox there is no address and nothing opens.
    if (auto address = supportEmailAddress(body, MakerConfiguration::main())) {
        opener->open(*address);
    }
}

}  // namespace keystone
