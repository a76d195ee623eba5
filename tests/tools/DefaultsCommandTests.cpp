/*
 * Runs calc-cli defaults in-process and checks write, read and delete from two sides: by exit
 * status and printed text, and by the store that the command leaves in the config folder. The
 * fixture points the process-wide main bundle, store provider and config directory at test values,
 * so the folder of the standard store follows from the bundle identifier com.example.app.
 * Well-formed commands that cannot be carried out are expected to exit with 1, and commands with
 * wrong arguments with 2. The refusal tests also look at the disk, since a refused write must
 * leave nothing behind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Bundle.h"
#include "platform/core/ConfigDirectory.h"
#include "platform/core/FileKeyValueStore.h"
#include "platform/core/StoreProvider.h"
#include "tests/platform/core/CoreTestSupport.h"
#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

using core::test::TempFolder;
using core::test::writeText;

using test::CliRun;

// Runs calc-cli defaults against a fresh config folder of the test's own, with file stores as
// the program has them.
class DefaultsCommand : public testing::Test {
protected:
    // The bundle path is built from temp_, which works because temp_ is declared, and so
    // initialised, before bundle_.
    DefaultsCommand()
        : bundle_(std::make_shared<const core::Bundle>(
              temp_ / "bundle", nlohmann::json{{"CFBundleIdentifier", "com.example.app"}})),
          provider_(std::make_shared<core::FileStoreProvider>()) {
        core::setConfigDirectory(temp_ / "config");
    }
    // The config directory is process-wide, so it is cleared here for whatever test runs next in
    // the same process. The body runs before the members are destroyed, while temp_ still exists.
    ~DefaultsCommand() override { core::setConfigDirectory(std::nullopt); }

    CliRun run(std::vector<std::string> args) { return test::runCli("defaults", std::move(args)); }
    // Opens the store by its folder path instead of by way of the command, so a test can tell what
    // was stored from what read prints.
    std::shared_ptr<core::KeyValueStore> storeOnDisk(const std::string& folder) {
        return core::FileKeyValueStore::open(temp_ / "config" / folder);
    }

    TempFolder temp_;
    core::ScopedMainBundle bundle_;
    core::ScopedStoreProvider provider_;
};

// One round trip: the arguments after "write", the typed value expected in the store, and the
// whole output expected from "read KEY", newline included.
struct WriteCase {
    std::vector<std::string> write;
    core::StoreValue stored;
    const char* printed;
};

TEST_F(DefaultsCommand, WritesTypedValuesAndReadsThemBack) {
    // A value without a type option is stored as a string, and "--" ends the options so that a
    // value may itself begin with dashes. The smallest 64-bit integer is spelled as a subtraction
    // because 9223372036854775808 does not fit the type before the minus sign is applied.
    WriteCase cases[] = {
        {{"KEY", "hello world"}, std::string("hello world"), "hello world\n"},
        {{"KEY", "--string", "42"}, std::string("42"), "42\n"},
        {{"KEY", "--", "--not-an-option"}, std::string("--not-an-option"), "--not-an-option\n"},
        {{"KEY", "--bool", "YES"}, true, "1\n"},
        {{"KEY", "--bool", "false"}, false, "0\n"},
        {{"KEY", "--bool", "1"}, true, "1\n"},
        {{"KEY", "--int", "-9223372036854775808"},
         std::int64_t{-9223372036854775807 - 1},
         "-9223372036854775808\n"},
        {{"KEY", "--double", "0.1"}, 0.1, "0.1\n"},
        {{"KEY", "--double", "2"}, 2.0, "2\n"},
        {{"KEY", "--double", "1e300"}, 1e300, "1e+300\n"},
    };
    // The cases share one key, so each write after the first must also replace a value that may be
    // of another type.
    for (const auto& c : cases) {
        std::vector<std::string> args{"write"};
        args.insert(args.end(), c.write.begin(), c.write.end());
        CliRun written = run(args);
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_TRUE(written.out.empty());
        // The printed text does not show the type: true prints as 1 and 2.0 as 2. Only the stored
        // value tells whether the type option was honoured.
        EXPECT_EQ(storeOnDisk("com.example.app")->value("KEY"), c.stored) << c.printed;
        CliRun read = run({"read", "KEY"});
        EXPECT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, c.printed);
    }
}

TEST_F(DefaultsCommand, PrintsDataAsHexAndDatesInIso8601) {
    auto store = storeOnDisk("com.example.app");
    // The quarter of a second must come out as exactly three digits, .250.
    store->setDate("when", core::Date::fromSecondsSince1970(1709296205.25));
    // The length is given because the first byte is zero; built from the bare literal, the string
    // would end there and be empty.
    writeText(temp_ / "blob", std::string("\x00\x7f\xff", 3));
    ASSERT_EQ(run({"write", "blob", "--data-file", (temp_ / "blob").string()}).status, 0);
    EXPECT_EQ(run({"read", "blob"}).out, "<007fff>\n");
    EXPECT_EQ(run({"read", "when"}).out, "2024-03-01T12:30:05.250Z\n");
    // This store was opened before the command wrote blob, so it must also see a value written
    // after it was opened.
    EXPECT_EQ(store->dataValue("blob"), (core::Data{0x00, 0x7f, 0xff}));
}

TEST_F(DefaultsCommand, ReadsAWholeStoreAsJson) {
    EXPECT_EQ(run({"read"}).out, "{}\n");
    auto store = storeOnDisk("com.example.app");
    store->setBool("flag", true);
    store->setInteger("count", 3);
    // JSON has no number for NaN, so the summary is expected to hold the string "nan". The data
    // value below is the bytes 0x7b and 0x7d and must print as hex, although they would also read
    // as an empty JSON object.
    store->setDouble("nan", std::nan(""));
    store->setString("name", "graphite");
    store->setData("calculator-appstate", core::Data{'{', '}'});
    CliRun r = run({"read"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), (nlohmann::json{{"calculator-appstate", "<7b7d>"},
                                                            {"count", 3},
                                                            {"flag", true},
                                                            {"name", "graphite"},
                                                            {"nan", "nan"}}));
}

TEST_F(DefaultsCommand, SuitesAreStoresOfTheirOwn) {
    // The suite option comes before the key here and after it in the read below; both positions
    // must work.
    ASSERT_EQ(run({"write", "--suite", "group.example.shared", "seen", "--bool", "1"}).status, 0);
    EXPECT_EQ(storeOnDisk("group.example.shared")->boolValue("seen"), true);
    EXPECT_FALSE(storeOnDisk("com.example.app")->hasKey("seen"));
    EXPECT_EQ(run({"read", "seen", "--suite", "group.example.shared"}).out, "1\n");
    EXPECT_EQ(run({"read", "seen"}).status, 1);
}

TEST_F(DefaultsCommand, DeletesKeys) {
    ASSERT_EQ(run({"write", "a", "1"}).status, 0);
    ASSERT_EQ(run({"write", "b", "2"}).status, 0);
    CliRun deleted = run({"delete", "a"});
    EXPECT_EQ(deleted.status, 0) << deleted.err;
    EXPECT_EQ(storeOnDisk("com.example.app")->keys(), std::vector<std::string>{"b"});
}

TEST_F(DefaultsCommand, MissingKeysAndRefusedSuitesExitWithOne) {
    // These are well formed but cannot be carried out, hence 1 and not the 2 of a usage error.
    std::vector<std::vector<std::string>> failures{
        {"read", "missing"},
        {"delete", "missing"},
        {"read", "--suite", "com.example.app"},  // the app's own identifier
        {"write", "--suite", "", "k", "v"},
        {"write", "--suite", "../escape", "k", "v"},
        {"write", "k", "--data-file", "/nonexistent/file"},
    };
    for (const auto& args : failures) {
        CliRun r = run(args);
        EXPECT_EQ(r.status, 1) << args[0] << " " << args.back();
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("calc-cli: defaults: "), std::string::npos) << r.err;
    }
    // Seen from the config folder, "../escape" would be this path, so a suite name must not lead
    // out of that folder.
    EXPECT_FALSE(std::filesystem::exists(temp_ / "escape"));
}

// Bytes that are not UTF-8 would be stored as replacement characters: the key written could not
// be read back, so the write is refused.
TEST_F(DefaultsCommand, RefusesTextThatIsNotUtf8) {
    // 0xe9 opens a three-byte UTF-8 sequence, but the string ends right after it.
    const std::string broken = "caf\xe9";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"write", broken, "v"}, {"write", "k", broken}, {"write", "k", "--string", broken}}) {
        CliRun r = run(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("is not UTF-8 text"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(storeOnDisk("com.example.app")->values().empty());
    // Valid UTF-8 round-trips.
    ASSERT_EQ(run({"write", "caf\xc3\xa9", "na\xc3\xafve"}).status, 0);
    EXPECT_EQ(run({"read", "caf\xc3\xa9"}).out, "na\xc3\xafve\n");
}

// Looking at a damaged store changes nothing on disk; only the app or a write keeps it aside.
TEST_F(DefaultsCommand, ReadingADamagedStoreLeavesItAsItIs) {
    const auto folder = temp_ / "config" / "com.example.app";
    const auto file = folder / core::FileKeyValueStore::kFileName;
    // "k" is a proper typed entry and "bad" is a bare number, so reading must skip the one and
    // still give the other.
    const std::string damaged = R"({"k": {"type": "string", "value": "v"}, "bad": 1})";
    writeText(file, damaged);
    CliRun whole = run({"read"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(nlohmann::json::parse(whole.out), nlohmann::json({{"k", "v"}}));
    EXPECT_EQ(run({"read", "k"}).out, "v\n");
    writeText(file, "not json");
    EXPECT_EQ(run({"read", "k"}).status, 1);
    EXPECT_EQ(core::test::readText(file), "not json");
    EXPECT_FALSE(std::filesystem::exists(folder / "defaults.json.corrupt"));
}

TEST_F(DefaultsCommand, NoStandardStoreWithoutABundleIdentifier) {
    // Replaces the fixture's bundle until the end of the test with one whose dictionary has no
    // identifier, which leaves the standard store without a folder name.
    core::ScopedMainBundle anonymous(
        std::make_shared<const core::Bundle>(temp_ / "bundle", nlohmann::json::object()));
    CliRun r = run({"write", "k", "v"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(temp_ / "config"));
}

TEST_F(DefaultsCommand, UsageErrorsExitWithTwo) {
    // Among these, 99999999999999999999 is beyond the 64-bit maximum of 9223372036854775807, "1,5"
    // uses a decimal comma, and the "v" after --data-file f is surplus because the file already
    // supplies the value.
    std::vector<std::vector<std::string>> usage{
        {},
        {"list"},
        {"read", "a", "b"},
        {"read", "--int", "a"},
        {"write", "k"},
        {"write", "k", "v", "extra"},
        {"write", "k", "--int", "--bool", "1"},
        {"write", "k", "--int", "1.5"},
        {"write", "k", "--int", "99999999999999999999"},
        {"write", "k", "--int", ""},
        {"write", "k", "--double", "1,5"},
        {"write", "k", "--bool", "maybe"},
        {"write", "k", "--data-file"},
        {"write", "k", "--data-file", "f", "v"},
        {"write", "k", "--colour", "red"},
        {"write", "--suite"},
        {"delete"},
        {"delete", "a", "b"},
    };
    for (const auto& args : usage) {
        CliRun r = run(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(temp_ / "config/com.example.app/defaults.json"));
}

}  // namespace
}  // namespace calc::cli
