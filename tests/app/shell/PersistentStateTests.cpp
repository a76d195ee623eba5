/*
 * Checks how the app's saved record is read, written and defaulted. Tests put a document into an
 * in-memory standard store, call restore(), and compare both the resulting fields and the exact
 * log lines. Two tables drive the decoding: one of documents that must restore their values, one
 * of documents that must be refused as a whole with a given error text. The last tests go the
 * other way, through encode() and save(), and then read back the store. Log checks look at the
 * "general" category, where the level tells the outcomes apart: notice for no data, info for
 * normal work, error for failure.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "app/shell/PersistentState.h"
#include "platform/core/Log.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace calc {
namespace {

using core::LogLevel;

// The adjacent literals join into one line of text with no spaces and the keys in alphabetical
// order. It serves as input and also as the byte-for-byte expected output of save(), so its
// spelling matters. Each value differs from its default (opal for graphite, 7 for 0, each Boolean
// flipped), so a field that silently fell back would show up.
constexpr const char* kCanonical =
    R"({"currentThemeId":"opal","isFirstRun":false,"playSoundAndMusic":false,"sessionCount":7,)"
    R"("tutorial":{"hasEditedNumber":true}})";

// The values a record has when nothing could be read. The store is not compared here, so tests
// that care about it check `storage` themselves.
void expectDefaults(const PersistentState& state) {
    EXPECT_EQ(state.currentThemeId, "graphite");
    EXPECT_TRUE(state.isFirstRun);
    EXPECT_TRUE(state.playSoundAndMusic);
    EXPECT_EQ(state.sessionCount, 0);
    EXPECT_FALSE(state.tutorial.hasEditedNumber);
}

// GoogleTest builds a new fixture object for each test, so both members start anew and no test
// depends on what an earlier one stored or logged.
class PersistentStateTest : public testing::Test {
protected:
    test::MemoryStores stores_;
    core::LogCapture logs_;
};

// Built directly, without restore(), so the defaults come from the record's own construction and
// not from the decoding path.
TEST_F(PersistentStateTest, NewRecordHasDefaultsAndUsesTheStandardStore) {
    PersistentState state;
    expectDefaults(state);
    EXPECT_EQ(state.storage, core::standardStore());
}

TEST_F(PersistentStateTest, RestoreWithoutStoredDataGivesDefaults) {
    auto state = PersistentState::restore();
    expectDefaults(*state);
    EXPECT_EQ(state->storage, core::standardStore());
    EXPECT_EQ(logs_.messages("general", LogLevel::notice),
              std::vector<std::string>{"App state, no data to restore"});
    // "Restoring app state" is an info line that belongs to the case where data was found; with an
    // empty store it must not appear.
    EXPECT_TRUE(logs_.messages("general", LogLevel::info).empty());
}

TEST_F(PersistentStateTest, RestoreReadsOnlyDataValues) {
    // A text value under the key (say, written by hand) is not the record's data.
    stores_.standard()->setString(PersistentState::kStoreKey, kCanonical);
    // The stored text would decode perfectly well as data, to "opal" and 7. Getting graphite and 0
    // therefore shows that the kind of the stored value decides, not its content.
    expectDefaults(*PersistentState::restore());
    EXPECT_TRUE(logs_.contains("general", LogLevel::notice, "App state, no data to restore"));
}

// One row of the table: a stored document followed by the field values restore() must give for it.
// `name` may hold spaces, because the suite's name function replaces them.
struct ReadableCase {
    const char* name;
    const char* document;
    const char* themeId;
    bool isFirstRun;
    bool playSound;
    std::int64_t sessionCount;
    bool hasEditedNumber;
};

// A fixture of its own, since TEST_P needs a TestWithParam base and GoogleTest does not let TEST_F
// and TEST_P share one test suite.
class ReadableDocuments : public testing::TestWithParam<ReadableCase> {
protected:
    test::MemoryStores stores_;
    core::LogCapture logs_;
};

TEST_P(ReadableDocuments, RestoreTheirValues) {
    const ReadableCase& c = GetParam();
    stores_.storeDocument(c.document);
    auto state = PersistentState::restore();
    EXPECT_EQ(state->currentThemeId, c.themeId);
    EXPECT_EQ(state->isFirstRun, c.isFirstRun);
    EXPECT_EQ(state->playSoundAndMusic, c.playSound);
    EXPECT_EQ(state->sessionCount, c.sessionCount);
    EXPECT_EQ(state->tutorial.hasEditedNumber, c.hasEditedNumber);
    EXPECT_EQ(state->storage, core::standardStore());
    // Comparing the whole list also proves that the line is logged exactly once.
    EXPECT_EQ(logs_.messages("general", LogLevel::info),
              std::vector<std::string>{"Restoring app state"});
    EXPECT_TRUE(logs_.messages("general", LogLevel::error).empty());
}

// The rows cover what decoding must tolerate: keys in another order, unknown keys both at the top
// level and inside "tutorial", free whitespace, a negative count, and 9223372036854775807, the
// largest signed 64-bit value. An empty theme id counts as a value and is not replaced by the
// default.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadableDocuments,
    testing::Values(
        ReadableCase{"canonical", kCanonical, "opal", false, false, 7, true},
        ReadableCase{"other key order",
                     R"({"tutorial":{"hasEditedNumber":false},"sessionCount":3,)"
                     R"("playSoundAndMusic":true,"isFirstRun":true,"currentThemeId":"karat"})",
                     "karat", true, true, 3, false},
        ReadableCase{"unknown keys ignored",
                     R"({"currentThemeId":"cedar","isFirstRun":false,"playSoundAndMusic":true,)"
                     R"("sessionCount":2,"tutorial":{"hasEditedNumber":false,"lesson":4},)"
                     R"("volume":0.5,"future":{"a":[1,2]}})",
                     "cedar", false, true, 2, false},
        ReadableCase{"whitespace and largest count",
                     "{ \"currentThemeId\" : \"\", \"isFirstRun\" : false,\n"
                     "  \"playSoundAndMusic\" : true, \"sessionCount\" : 9223372036854775807,\n"
                     "  \"tutorial\" : { \"hasEditedNumber\" : true } }",
                     "", false, true, 9223372036854775807, true},
        ReadableCase{"negative count",
                     R"({"currentThemeId":"opal","isFirstRun":false,"playSoundAndMusic":true,)"
                     R"("sessionCount":-4,"tutorial":{"hasEditedNumber":false}})",
                     "opal", false, true, -4, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "other key
        // order" becomes "other_key_order". Names must still differ after the replacement, because
        // duplicates are refused.
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast is needed because std::isalnum is undefined for negative values, which a
            // plain char can hold.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// `error` is only the tail of the log line; the test puts "Failed to decode app state: " in front
// of it.
struct UnreadableCase {
    const char* name;
    const char* document;
    const char* error;
};

class UnreadableDocuments : public testing::TestWithParam<UnreadableCase> {
protected:
    test::MemoryStores stores_;
    core::LogCapture logs_;
};

// Decoding is all or nothing. In "missing_isFirstRun" the theme "opal" and the count 7 are
// readable, yet the record must come back with graphite and 0 and not as a mixture.
TEST_P(UnreadableDocuments, RestoreAllDefaultsAndKeepTheStoredValue) {
    const UnreadableCase& c = GetParam();
    stores_.storeDocument(c.document);
    auto state = PersistentState::restore();
    expectDefaults(*state);
    EXPECT_EQ(logs_.messages("general", LogLevel::error),
              std::vector<std::string>{std::string("Failed to decode app state: ") + c.error});
    // The document stays until the next save replaces it.
    EXPECT_EQ(stores_.storedDocument(), c.document);
}

// The rows go from missing keys through wrong types to documents that are no object or no JSON. A
// nested key is reported by its bare name, "hasEditedNumber", without its parent.
// 9223372036854775808 is one above the signed 64-bit maximum and must be refused rather than
// wrapped or rounded, as must 7.5. The names already fit GoogleTest's rules, so they are used
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableDocuments,
    testing::Values(
        UnreadableCase{"missing_isFirstRun",
                       R"({"currentThemeId":"opal","playSoundAndMusic":false,"sessionCount":7,)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "missing key \"isFirstRun\""},
        UnreadableCase{"missing_tutorial",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":7})",
                       "missing key \"tutorial\""},
        UnreadableCase{"empty_tutorial",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":7,"tutorial":{}})",
                       "missing key \"hasEditedNumber\""},
        UnreadableCase{"text_for_boolean",
                       R"({"currentThemeId":"opal","isFirstRun":"false",)"
                       R"("playSoundAndMusic":false,"sessionCount":7,)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "\"isFirstRun\" is not a Boolean"},
        UnreadableCase{"number_for_boolean",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":1,"sessionCount":7,)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "\"playSoundAndMusic\" is not a Boolean"},
        UnreadableCase{"fraction_count",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":7.5,)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "\"sessionCount\" is not a 64-bit integer"},
        UnreadableCase{"count_too_large",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":9223372036854775808,)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "\"sessionCount\" is not a 64-bit integer"},
        UnreadableCase{"text_count",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":"7",)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "\"sessionCount\" is not a number"},
        UnreadableCase{"number_theme",
                       R"({"currentThemeId":5,"isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":7,)"
                       R"("tutorial":{"hasEditedNumber":true}})",
                       "\"currentThemeId\" is not a string"},
        UnreadableCase{"tutorial_not_object",
                       R"({"currentThemeId":"opal","isFirstRun":false,)"
                       R"("playSoundAndMusic":false,"sessionCount":7,"tutorial":true})",
                       "\"tutorial\" is not an object"},
        UnreadableCase{"array", "[1,2,3]", "the document is not a JSON object"},
        UnreadableCase{"not_json", "{\"currentThemeId\":", "the data is not valid JSON"},
        UnreadableCase{"empty", "", "the data is not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersistentStateTest, SaveWritesTheDocumentWithKeysInOrder) {
    auto state = PersistentState::restore();
    state->currentThemeId = "opal";
    state->isFirstRun = false;
    state->playSoundAndMusic = false;
    state->sessionCount = 7;
    state->tutorial.hasEditedNumber = true;
    // Drops what restore() logged, so that the check below sees only the lines of save().
    logs_.clear();
    EXPECT_TRUE(state->save());
    EXPECT_EQ(stores_.storedDocument(), kCanonical);
    EXPECT_EQ(logs_.messages("general", LogLevel::info),
              std::vector<std::string>{"Saving app state"});
    // encode() answers an optional, which equals the text only if it holds a value, so this also
    // proves that encoding succeeded.
    EXPECT_EQ(state->encode(), kCanonical);
}

// Default values are written out too. They have to be, as restore() refuses a document in which
// one of these keys is missing.
TEST_F(PersistentStateTest, DefaultsSaveAsTheirDocument) {
    PersistentState state;
    EXPECT_EQ(state.encode(),
              R"({"currentThemeId":"graphite","isFirstRun":true,"playSoundAndMusic":true,)"
              R"("sessionCount":0,"tutorial":{"hasEditedNumber":false}})");
}

TEST_F(PersistentStateTest, SavedRecordRestoresEqual) {
    auto state = PersistentState::restore();
    // The quotes and the newline must be escaped in JSON, and the accented letter takes more than
    // one byte in UTF-8, so the round trip covers both.
    state->currentThemeId = "w\u00e9ird \"theme\"\n";
    // The smallest 64-bit value has to be written as a subtraction, because 9223372036854775808
    // without its sign does not fit a signed 64-bit literal.
    state->sessionCount = -9223372036854775807 - 1;
    state->tutorial.hasEditedNumber = true;
    ASSERT_TRUE(state->save());
    auto again = PersistentState::restore();
    EXPECT_EQ(again->currentThemeId, state->currentThemeId);
    EXPECT_EQ(again->isFirstRun, state->isFirstRun);
    EXPECT_EQ(again->playSoundAndMusic, state->playSoundAndMusic);
    EXPECT_EQ(again->sessionCount, state->sessionCount);
    EXPECT_EQ(again->tutorial, state->tutorial);
}

// A failed save must leave the earlier document in place, which requires the record to be encoded
// before the store is touched.
TEST_F(PersistentStateTest, UnencodableRecordWritesNothing) {
    stores_.storeDocument(kCanonical);
    auto state = PersistentState::restore();
    // Not UTF-8: JSON cannot carry it.
    state->currentThemeId = "bad\xff";
    logs_.clear();
    EXPECT_FALSE(state->save());
    auto errors = logs_.messages("general", LogLevel::error);
    // Stops the test here if the list is empty, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to encode app state: ")) << errors[0];
    // "Saving app state" must not be logged for a save that never reached the store.
    EXPECT_TRUE(logs_.messages("general", LogLevel::info).empty());
    EXPECT_EQ(stores_.storedDocument(), kCanonical);
}

// A store handed to restore() is also the one save() writes to; the standard store must stay
// empty.
TEST_F(PersistentStateTest, RecordKeepsTheStoreItWasGiven) {
    auto own = std::make_shared<core::MemoryKeyValueStore>();
    auto state = PersistentState::restore(own);
    EXPECT_EQ(state->storage, own);
    ASSERT_TRUE(state->save());
    EXPECT_TRUE(own->dataValue(PersistentState::kStoreKey));
    EXPECT_FALSE(stores_.storedDocument());
}

}  // namespace
}  // namespace calc
