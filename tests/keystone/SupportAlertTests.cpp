/*
 * Tests of the support mail address and of the alert that leads to it. The address is built from
 * the mailbox in a MakerConfiguration and a body text, both percent-encoded so that neither can
 * change its structure. The alert offers to mail the diagnostics when mail is available and to
 * copy them otherwise. Tests run its actions through perform() and then read the recorded
 * addresses and clipboard writes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "keystone/AppInfo.h"
#include "keystone/FrameworkStrings.h"
#include "keystone/SupportAlert.h"
#include "tests/keystone/KeystoneTestSupport.h"

namespace keystone {
namespace {

using Style = SupportAlert::Action::Style;

class SupportMail : public testing::Test {
protected:
    // The info is passed in directly, so the bundle's path need not exist.
    MakerConfiguration configuration_ =
        MakerConfiguration::fromBundle(core::Bundle("/nonexistent", test::testInfo()));
};

// Spaces become %20, not a plus sign, and the line break becomes %0A. Comma, exclamation mark and
// parentheses are encoded too, while letters, digits and the dot stay as they are.
TEST_F(SupportMail, AddressCarriesSubjectAndBodyPercentEncoded) {
    EXPECT_EQ(
        supportEmailAddress("Hello, world!\nv1.0 (2)", configuration_),
        "mailto:help@maker.example?subject=Support&body=Hello%2C%20world%21%0Av1.0%20%282%29");
}

struct InjectionCase {
    const char* name;
    const char* body;
};

class MailInjection : public SupportMail, public testing::WithParamInterface<InjectionCase> {};

TEST_P(MailInjection, BodyTextCannotAddFieldsOrHeaders) {
    auto address = supportEmailAddress(GetParam().body, configuration_);
    ASSERT_TRUE(address);
    // The view points into the string held by address, which has to stay alive and unchanged while
    // the view is in use. It starts after the first question mark, so any later one would come
    // from the body.
    std::string_view query = std::string_view(*address).substr(address->find('?') + 1);
    // Exactly the two fields we wrote, and nothing the opener would refuse.
    EXPECT_EQ(std::count(query.begin(), query.end(), '&'), 1) << *address;
    // The subject and body fields account for two equals signs and one ampersand. Left unencoded,
    // the extra_field row would bring the counts to four and three.
    EXPECT_EQ(std::count(query.begin(), query.end(), '='), 2) << *address;
    EXPECT_EQ(address->find_first_of(" \r\n\t?#", address->find('?') + 1), std::string::npos)
        << *address;
    // An empty reason means that the opener would accept the address.
    EXPECT_FALSE(core::RecordingAddressOpener().refusalReason(*address)) << *address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MailInjection,
    testing::Values(InjectionCase{"extra_field", "hi&cc=attacker@evil.example&bcc=x@y"},
                    InjectionCase{"header_lines", "hi\r\nBcc: attacker@evil.example\r\n"},
                    InjectionCase{"second_query", "?subject=Other#frag"},
                    InjectionCase{"encoded_looking", "%26to%3Dx%40y"},
                    InjectionCase{"plus_and_unicode", "a+b \xC3\xA4 \xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// A question mark in the mailbox would start the query early, so it is encoded along with the
// equals sign. The @ stays, as a mail address needs it.
TEST_F(SupportMail, MailboxCannotEndTheAddressPart) {
    auto info = test::testInfo();
    info["KeystoneSupportMailbox"] = "help@maker.example?cc=x@y";
    auto configuration = MakerConfiguration::fromBundle(core::Bundle("/nonexistent", info));
    EXPECT_EQ(supportEmailAddress("b", configuration),
              "mailto:help@maker.example%3Fcc%3Dx@y?subject=Support&body=b");
    info.erase("KeystoneSupportMailbox");
    // Without a mailbox there is nobody to write to, so the result is empty, not an address
    // lacking its recipient.
    EXPECT_FALSE(supportEmailAddress(
        "b", MakerConfiguration::fromBundle(core::Bundle("/nonexistent", info))));
}

class SupportSheet : public testing::Test, protected test::ServiceFixture {
protected:
    // Keeps the order of the actions, so the comparisons cover their position as well as their
    // presence.
    std::vector<std::string> keys(const SupportAlert& alert) {
        std::vector<std::string> out;
        for (const auto& action : alert.actions)
            out.push_back(action.key);
        return out;
    }
    // The extra text follows the diagnostics on a line of its own, in the mail and on the
    // clipboard alike.
    std::string expectedBody() { return AppInfo::diagnostics(bundle()) + "\nuser id 7"; }
};

TEST_F(SupportSheet, WithMailOffersToSendTheDiagnostics) {
    auto alert = makeSupportAlert(bundle(), "user id 7");
    EXPECT_EQ(alert.title, "Support");
    EXPECT_EQ(alert.message, frameworkLocalized("check_out_answers"));
    EXPECT_EQ(keys(alert), (std::vector<std::string>{"browse_support", "send_email", "cancel"}));
    EXPECT_EQ(alert.action("send_email")->title, "Send Email");
    EXPECT_EQ(alert.action("send_email")->style, Style::defaultStyle);
    EXPECT_EQ(alert.action("cancel")->style, Style::cancel);

    alert.action("send_email")->perform();
    ASSERT_EQ(addresses().opened.size(), 1u);
    EXPECT_EQ(addresses().opened[0],
              supportEmailAddress(expectedBody(), MakerConfiguration::main()));
    // The encoded line break before the extra text shows that it stays on its own line within the
    // mail.
    EXPECT_TRUE(addresses().opened[0].ends_with("%0Auser%20id%207"));

    alert.action("browse_support")->perform();
    alert.action("cancel")->perform();
    EXPECT_EQ(addresses().opened.back(), "https://maker.example/support");
    // The mail and the support page make two; cancel opens nothing.
    EXPECT_EQ(addresses().opened.size(), 2u);
    EXPECT_TRUE(clipboard().writes.empty());
}

TEST_F(SupportSheet, WithoutMailOffersToCopyTheDiagnostics) {
    // Set before the alert is made, because the list of actions depends on it.
    addresses().setMailAvailable(false);
    auto alert = makeSupportAlert(bundle(), "user id 7");
    EXPECT_EQ(keys(alert),
              (std::vector<std::string>{"browse_support", "copy_diagnostics", "cancel"}));
    alert.action("copy_diagnostics")->perform();
    EXPECT_EQ(clipboard().writes, std::vector<std::string>{expectedBody()});
    EXPECT_TRUE(addresses().opened.empty());
}

// With no extra text, the body must not end in a stray line break.
TEST_F(SupportSheet, BodyWithoutExtraIsTheDiagnostics) {
    addresses().setMailAvailable(false);
    makeSupportAlert(bundle()).action("copy_diagnostics")->perform();
    EXPECT_EQ(clipboard().writes, std::vector<std::string>{AppInfo::diagnostics(bundle())});
}

// Both lists stay empty: nothing was opened, and no address was turned down either.
TEST_F(SupportSheet, SendingWithoutMailDoesNothing) {
    addresses().setMailAvailable(false);
    sendSupportEmail("body");
    EXPECT_TRUE(addresses().opened.empty());
    EXPECT_TRUE(addresses().refused.empty());
}

}  // namespace
}  // namespace keystone
