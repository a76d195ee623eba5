/*
 * Checks calc-cli state, which prints the app's saved state as one line of JSON. Tests put a raw
 * document into a store held in memory, run the command on it and compare the output, with the
 * defaults expected when the document is absent or cannot be decoded. The command and
 * PersistentState meet in the same standard store, so the fixture's provider must be in place
 * before either is used.
 */
#include <gtest/gtest.h>

#include "app/shell/PersistentState.h"
#include "platform/core/Log.h"
#include "platform/core/StoreProvider.h"
#include "tests/tools/CliTestSupport.h"

namespace calc::cli {
namespace {

using test::CliRun;

class StateCommand : public testing::Test {
protected:
    StateCommand() : provider_(std::make_shared<core::MemoryStoreProvider>()) {}

    CliRun run(std::vector<std::string> args = {}) {
        return test::runCli("state", std::move(args));
    }
    // Stores the bytes as they are, without PersistentState encoding them, so a test can also
    // supply a document that save would not write.
    void store(std::string_view document) {
        core::standardStore()->setData(PersistentState::kStoreKey,
                                       core::Data(document.begin(), document.end()));
    }

    core::ScopedStoreProvider provider_;
    core::LogCapture logs_;
};

TEST_F(StateCommand, FreshStoreGivesTheDefaults) {
    CliRun r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"currentThemeId":"graphite","isFirstRun":true,"playSoundAndMusic":true,)"
                     R"("sessionCount":0,"tutorial":{"hasEditedNumber":false}})"
                     "\n");
    // Looking writes nothing.
    EXPECT_FALSE(core::standardStore()->hasKey(PersistentState::kStoreKey));
}

TEST_F(StateCommand, StoredDocumentIsPrintedAsSaveWritesIt) {
    // The keys are out of order and "extra" is unknown; the output has them sorted and without it.
    store(R"({ "tutorial": {"hasEditedNumber": true}, "sessionCount": 12, "extra": [1],
               "playSoundAndMusic": false, "isFirstRun": false, "currentThemeId": "opal" })");
    CliRun r = run();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"currentThemeId":"opal","isFirstRun":false,"playSoundAndMusic":false,)"
                     R"("sessionCount":12,"tutorial":{"hasEditedNumber":true}})"
                     "\n");

    ASSERT_TRUE(PersistentState::restore()->save());
    auto saved = core::standardStore()->dataValue(PersistentState::kStoreKey);
    ASSERT_TRUE(saved);
    // The command ends its output with a newline that the stored document does not have.
    EXPECT_EQ(std::string(saved->begin(), saved->end()) + "\n", r.out);
}

TEST_F(StateCommand, UnreadableDocumentGivesTheDefaults) {
    // One missing key rejects the whole document: even the valid "opal" gives way to the default,
    // and the exit status stays 0.
    store(R"({"currentThemeId":"opal"})");
    CliRun r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(R"("currentThemeId":"graphite")"), std::string::npos) << r.out;
    EXPECT_TRUE(logs_.contains("general", core::LogLevel::error,
                               "Failed to decode app state: missing key \"isFirstRun\""));
}

TEST_F(StateCommand, TakesNoArguments) {
    CliRun r = run({"extra"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("state takes no arguments"), std::string::npos);
}

}  // namespace
}  // namespace calc::cli
