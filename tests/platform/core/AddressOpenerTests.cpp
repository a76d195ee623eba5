/*
 * Exercises the rules for opening addresses in other programs, from picking out the scheme to
 * starting a real process. Policy and logging tests use an opener that only records, while the Xdg
 * tests run a small shell script as the handler and read back what it wrote. The outcome of open
 * arrives through a callback on a later turn of the run loop, so a test has to turn the loop
 * before it looks at the result. The last tests cover how desktop files are found and read for
 * scheme associations.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/DesktopSchemeHandlers.h"
#include "platform/core/Log.h"
#include "platform/core/RecordingAddressOpener.h"
#include "platform/core/RunLoop.h"
#include "platform/core/XdgAddressOpener.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace core {
namespace {

using test::readText;
using test::ScopedEnvironment;
using test::TempFolder;
using test::writeText;

struct SchemeCase {
    const char* address;
    std::optional<std::string> scheme;
};

TEST(AddressScheme, IsTheLowerCasedTextBeforeTheFirstColon) {
    // A scheme starts with a letter and goes on with letters, digits, +, . or -. So 1abc and -x
    // fail on their first character, "a b" fails on its space, and relative/path has no colon at
    // all.
    SchemeCase cases[] = {
        {"https://example.com", "https"}, {"MailTo:a@b", "mailto"}, {"app+x.y-z://", "app+x.y-z"},
        {"relative/path", std::nullopt},  {"1abc:x", std::nullopt}, {":x", std::nullopt},
        {"a b:c", std::nullopt},          {"", std::nullopt},       {"-x:y", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressScheme(c.address), c.scheme) << c.address;
}

struct PolicyCase {
    const char* address;
    bool allowed;
};

class AddressPolicy : public testing::TestWithParam<PolicyCase> {};

TEST_P(AddressPolicy, OnlyWebMailAndAppSchemesAreOpened) {
    RecordingAddressOpener opener;
    opener.setAppSchemes({"calcapp", "OtherApp"});
    auto reason = opener.refusalReason(GetParam().address);
    EXPECT_EQ(!reason.has_value(), GetParam().allowed)
        << GetParam().address << ": " << reason.value_or("allowed");
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressPolicy,
    testing::Values(
        PolicyCase{"https://fernwick.example/support/calculator/guide", true},
        PolicyCase{"http://fernwick.example", true}, PolicyCase{"HTTPS://FERNWICK.EXAMPLE", true},
        PolicyCase{"https://example.com/?q=%20a&b=$(id);x", true},
        PolicyCase{"mailto:support@fernwick.example?subject=Support&body=a%20b", true},
        PolicyCase{"calcapp://", true}, PolicyCase{"otherapp://open?x=1", true},
        PolicyCase{"file:///etc/passwd", false}, PolicyCase{"javascript:alert(1)", false},
        PolicyCase{"data:text/html,hi", false}, PolicyCase{"ftp://example.com", false},
        PolicyCase{"unknownapp://", false}, PolicyCase{"relative/path", false},
        PolicyCase{"//example.com/path", false}, PolicyCase{"", false},
        PolicyCase{"-https://example.com", false}, PolicyCase{" https://example.com", false},
        PolicyCase{"https://exa mple.com", false}, PolicyCase{"https://example.com/\n", false},
        PolicyCase{"https://example.com/\t", false}, PolicyCase{"https://example.com/\x7f", false},
        PolicyCase{"http:example.com", false}, PolicyCase{"https://", false},
        PolicyCase{"https:///path", false}, PolicyCase{"mailto:", false}));

TEST(AddressOpener, RefusalsAreLoggedAndReportedLater) {
    ScopedRunLoop loop;
    RecordingAddressOpener opener;
    LogCapture capture;
    std::optional<bool> result;
    // The address breaks two rules, with an unlisted scheme and a line break, and the character
    // check is the one reported. The log writes the line break as \x0a, which keeps the message on
    // one line.
    EXPECT_FALSE(opener.open("file:///etc/passwd\n", [&](bool ok) { result = ok; }));
    EXPECT_FALSE(result);  // not before a later turn of the loop
    loop.loop().runDue();
    EXPECT_EQ(result, false);
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(opener.refused.size(), 1u);
    EXPECT_EQ(opener.refused[0].second, "control characters or spaces");
    EXPECT_EQ(capture.messages("", LogLevel::error),
              std::vector<std::string>{"Refused to open address file:///etc/passwd\\x0a: "
                                       "control characters or spaces"});
}

TEST(AddressOpener, RecordingOpenerKeepsAddressesAndReportsTheHandlersAnswer) {
    ScopedRunLoop loop;
    auto opener = std::make_shared<RecordingAddressOpener>();
    ScopedAddressOpener scope(opener);
    std::vector<bool> results;
    EXPECT_TRUE(AddressOpener::shared()->open("https://a.example",
                                              [&](bool ok) { results.push_back(ok); }));
    // Changed before the loop has run either callback, yet the results are true and then false, so
    // the answer is fixed when open is called. A failing handler leaves open's own return value
    // true.
    opener->handlerSucceeds = false;
    EXPECT_TRUE(AddressOpener::shared()->open("mailto:x@a.example",
                                              [&](bool ok) { results.push_back(ok); }));
    loop.loop().runDue();
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{"https://a.example", "mailto:x@a.example"}));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST(AddressOpener, CanOpenNeedsAnAllowedAddressAndAHandler) {
    RecordingAddressOpener opener;
    opener.setAppSchemes({"calcapp"});
    EXPECT_TRUE(opener.canOpen("https://a.example"));
    EXPECT_FALSE(opener.canOpen("calcapp://"));  // allowed, but nothing handles it
    opener.handledSchemes.insert("calcapp");
    EXPECT_TRUE(opener.canOpen("calcapp://"));
    opener.handledSchemes.insert("file");
    EXPECT_FALSE(opener.canOpen("file:///etc/passwd"));  // a handler does not make it allowed
    EXPECT_TRUE(opener.canSendMail());
    opener.setMailAvailable(false);
    EXPECT_FALSE(opener.canSendMail());
}

TEST(AddressOpener, IgnoresAppSchemesThatAreNoSchemeNames) {
    RecordingAddressOpener opener;
    LogCapture capture;
    opener.setAppSchemes({"CalcApp", "bad scheme", "", "1abc", "x://"});
    EXPECT_EQ(opener.appSchemes(), std::vector<std::string>{"calcapp"});
    EXPECT_EQ(capture.messages("", LogLevel::error).size(), 4u);
}

// A stand-in for the desktop's handler: writes each argument on a line of `out`, then exits
// with `status`, after `delay` seconds.
std::filesystem::path fakeHandler(const TempFolder& temp, int status, double delay = 0) {
    auto script = temp / "fake-open";
    // The shell's printf repeats its format for each argument, so an address split in two would
    // show up as two lines. The file is written after the sleep, so it appears only once the delay
    // is over.
    writeText(script, "#!/bin/sh\nsleep " + std::to_string(delay) + "\nprintf '%s\\n' \"$@\" > '" +
                          (temp / "out").string() + "'\nexit " + std::to_string(status) + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// Runs the loop until the opener has collected its handlers; the handler is a real process, so
// this waits in real time too (a few seconds at most).
void waitForHandlers(RunLoop& loop, const XdgAddressOpener& opener) {
    // Advancing the loop moves its timers but gives the process no time to run, so each round also
    // sleeps. The step equals the 0.25 that the tests pass to create, so the collecting timer can
    // come due each round. After 500 rounds, at least 5 s, this returns without failing, and
    // callers must check the outcome themselves.
    for (int i = 0; i < 500 && opener.runningCount() > 0; ++i) {
        loop.advance(0.25);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(XdgAddressOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    ScopedRunLoop loop;
    TempFolder temp;
    auto opener = XdgAddressOpener::create({fakeHandler(temp, 0).string(), {}, 0.25});
    // A shell would expand $( ) and the backquotes and act on the pipe and redirection, creating
    // the two files checked below. ${IFS} replaces the space after touch, since a real space would
    // have the address refused before a handler started.
    std::string address = "https://example.com/?q=$(touch${IFS}" + (temp / "pwned").string() +
                          ")&x=`id`;ls|cat>" + (temp / "pwned2").string();
    std::optional<bool> result;
    ASSERT_TRUE(opener->open(address, [&](bool ok) { result = ok; }));
    waitForHandlers(loop.loop(), *opener);
    EXPECT_EQ(opener->runningCount(), 0u);
    EXPECT_EQ(result, true);
    // A single line equal to the address shows one argument, with nothing expanded or split off.
    EXPECT_EQ(readText(temp / "out"), address + "\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(temp / "pwned2"));
}

TEST(XdgAddressOpener, DoesNotWaitForTheHandler) {
    ScopedRunLoop loop;
    TempFolder temp;
    auto opener = XdgAddressOpener::create({fakeHandler(temp, 0, 0.3).string(), {}, 0.25});
    std::optional<bool> result;
    // The handler takes 0.3 s: open returns with it still running and no answer yet.
    ASSERT_TRUE(opener->open("https://example.com", [&](bool ok) { result = ok; }));
    loop.loop().runDue();
    EXPECT_EQ(opener->runningCount(), 1u);
    EXPECT_FALSE(result);
    waitForHandlers(loop.loop(), *opener);
    EXPECT_EQ(result, true);
    EXPECT_EQ(loop.loop().pendingCount(), 0u);  // the collecting timer stops with no handlers
}

TEST(XdgAddressOpener, ReportsAFailingOrMissingHandler) {
    ScopedRunLoop loop;
    TempFolder temp;
    LogCapture capture;
    auto failing = XdgAddressOpener::create({fakeHandler(temp, 3).string(), {}, 0.25});
    std::optional<bool> result;
    // open returns true because the script did start. Its exit status is known only after it ends,
    // so the failure arrives through the callback.
    ASSERT_TRUE(failing->open("mailto:a@b.example", [&](bool ok) { result = ok; }));
    waitForHandlers(loop.loop(), *failing);
    EXPECT_EQ(result, false);
    EXPECT_TRUE(capture.contains("", LogLevel::error, "Address handler failed with status 3"));

    auto missing = XdgAddressOpener::create({(temp / "no-such-program").string(), {}, 0.25});
    // Cleared because the false left by the first handler would satisfy the check below by itself.
    result.reset();
    // A program that cannot be started makes open return false at once, but the callback still
    // gets its false on a later turn.
    EXPECT_FALSE(missing->open("https://example.com", [&](bool ok) { result = ok; }));
    loop.loop().runDue();
    EXPECT_EQ(result, false);
    EXPECT_EQ(missing->runningCount(), 0u);
}

TEST(XdgAddressOpener, RefusesBeforeStartingAnything) {
    ScopedRunLoop loop;
    TempFolder temp;
    LogCapture capture;
    auto opener = XdgAddressOpener::create({fakeHandler(temp, 0).string(), {}, 0.25});
    EXPECT_FALSE(opener->open("javascript:alert(1)"));
    EXPECT_EQ(opener->runningCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(temp / "out"));
}

TEST(XdgAddressOpener, HandlersNeedTheProgramAndADesktopAssociation) {
    TempFolder temp;
    int lookups = 0;
    auto handles = [&](std::string_view scheme) {
        ++lookups;
        return scheme == "mailto";
    };
    auto opener = XdgAddressOpener::create({fakeHandler(temp, 0).string(), handles, 0.25});
    opener->setAppSchemes({"calcapp"});
    EXPECT_TRUE(opener->canSendMail());
    EXPECT_TRUE(opener->canOpen("https://example.com"));  // the program falls back to a browser
    EXPECT_FALSE(opener->canOpen("calcapp://"));
    EXPECT_TRUE(opener->canSendMail());
    // The mailto and calcapp answers each need a lookup, which already makes two. So https is
    // answered without asking, and the second canSendMail reuses the first answer.
    EXPECT_EQ(lookups, 2);  // once per scheme

    // The lookup still accepts mailto here, so these refusals come from the missing program alone.
    auto noProgram = XdgAddressOpener::create({(temp / "missing").string(), handles, 0.25});
    EXPECT_FALSE(noProgram->canSendMail());
    EXPECT_FALSE(noProgram->canOpen("https://example.com"));
}

TEST(DesktopSchemeHandlers, ReadsAssociationsFromTheFiles) {
    DesktopSchemeHandlers handlers;
    // The accepted entries cover a CRLF line end, spaces around the equals sign, an upper-case
    // scheme and a trailing semicolon. An entry must name a desktop file, so an empty value and
    // one of only semicolons are dropped. The text/html line is a plain type, not a scheme.
    handlers.addFileText(
        "# user choices\n"
        "[Default Applications]\n"
        "x-scheme-handler/mailto=thunderbird.desktop\r\n"
        "x-scheme-handler/HTTPS = firefox.desktop;\n"
        "text/html=firefox.desktop\n"
        "x-scheme-handler/empty=\n"
        "x-scheme-handler/semicolons=;;\n"
        "[Removed Associations]\n"
        "x-scheme-handler/removed=old.desktop\n"
        "[MIME Cache]\n"
        "x-scheme-handler/calcapp=calc.desktop;\n");
    EXPECT_EQ(handlers.schemes(),
              (std::set<std::string, std::less<>>{"calcapp", "https", "mailto"}));
}

TEST(DesktopSchemeHandlers, FindsTheStandardFilesFromTheEnvironment) {
    TempFolder temp;
    writeText(temp / "config/mimeapps.list",
              "[Added Associations]\nx-scheme-handler/mailto=mail.desktop;\n");
    writeText(temp / "data/applications/mimeinfo.cache",
              "[MIME Cache]\nx-scheme-handler/calcapp=calc.desktop;\n");
    std::string config = (temp / "config").string(), data = (temp / "data").string();
    std::string missing = (temp / "missing").string();
    // The XDG rules accept only absolute paths in such lists, so the second entry must be passed
    // over.
    std::string dataDirs = data + ":relative/ignored";
    std::vector<std::filesystem::path> files;
    {
        // Setting all four variables keeps the machine's own settings and the usual fallback
        // folders out of the result.
        ScopedEnvironment env{{"XDG_CONFIG_HOME", config.c_str()},
                              {"XDG_CONFIG_DIRS", missing.c_str()},
                              {"XDG_DATA_HOME", missing.c_str()},
                              {"XDG_DATA_DIRS", dataDirs.c_str()}};
        files = DesktopSchemeHandlers::standardFiles();
    }
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front(), temp / "config/mimeapps.list");
    for (const auto& file : files)
        EXPECT_EQ(file.string().rfind(temp.path().string(), 0), 0u) << file;
    // The two schemes come from different files, which shows that load merges them and that added
    // associations count as well as the cache.
    auto handlers = DesktopSchemeHandlers::load(files);
    EXPECT_EQ(handlers.schemes(), (std::set<std::string, std::less<>>{"calcapp", "mailto"}));
}

}  // namespace
}  // namespace core
