/*
 * Checks how typed values are kept in a MemoryKeyValueStore and how a whole set of them is written
 * to JSON text and read back. Typed getters convert between bool, integer and double and otherwise
 * answer only for the stored type. serializeStoreDocument writes each value as an object with a
 * type tag, and parseStoreDocument uses that tag to restore the exact type, or returns nothing and
 * fills in an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/MemoryKeyValueStore.h"
#include "platform/core/StoreDocument.h"

namespace core {
namespace {

TEST(KeyValueStore, WritesReadsAndRemovesTypedValues) {
    MemoryKeyValueStore store;
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_TRUE(store.setBool("flag", true));
    EXPECT_TRUE(store.setInteger("count", -7));
    EXPECT_TRUE(store.setDouble("ratio", 0.25));
    EXPECT_TRUE(store.setString("name", "graphite"));
    EXPECT_TRUE(store.setData("blob", Data{0, 1, 255}));
    EXPECT_TRUE(store.setDate("when", Date::fromSecondsSinceReferenceDate(12.5)));

    EXPECT_EQ(store.boolValue("flag"), true);
    EXPECT_EQ(store.integerValue("count"), -7);
    EXPECT_EQ(store.doubleValue("ratio"), 0.25);
    EXPECT_EQ(store.stringValue("name"), "graphite");
    EXPECT_EQ(store.dataValue("blob"), (Data{0, 1, 255}));
    EXPECT_EQ(store.dateValue("when"), Date::fromSecondsSinceReferenceDate(12.5));
    // Keys come back sorted, not in the order they were written: "flag" went in first but "blob"
    // leads.
    EXPECT_EQ(store.keys(),
              (std::vector<std::string>{"blob", "count", "flag", "name", "ratio", "when"}));

    store.setString("name", "neon");  // replaces, also across types
    store.setInteger("flag", 0);
    EXPECT_EQ(store.stringValue("name"), "neon");
    // The old bool true would have read as 1, so 0 proves that the new value took its place.
    EXPECT_EQ(store.integerValue("flag"), 0);

    EXPECT_TRUE(store.removeValue("name"));
    // Removing a key that is not there counts as success.
    EXPECT_TRUE(store.removeValue("never-there"));
    EXPECT_FALSE(store.hasKey("name"));
    EXPECT_FALSE(store.stringValue("name"));
}

// What each typed getter answers for each stored value.
struct ReadCase {
    // Also the suffix of the generated test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    StoreValue stored;
    std::optional<bool> asBool;
    std::optional<std::int64_t> asInteger;
    std::optional<double> asDouble;
    // Says only whether a string comes back: numbers are not turned into text.
    bool readsAsText;
};

class KeyValueStoreReads : public testing::TestWithParam<ReadCase> {};

TEST_P(KeyValueStoreReads, ConvertOnlyBetweenNumbers) {
    const ReadCase& c = GetParam();
    MemoryKeyValueStore store;
    store.setValue("k", c.stored);
    EXPECT_EQ(store.boolValue("k"), c.asBool);
    EXPECT_EQ(store.integerValue("k"), c.asInteger);
    EXPECT_EQ(store.doubleValue("k"), c.asDouble);
    EXPECT_EQ(store.stringValue("k").has_value(), c.readsAsText);
    // Data and dates take no part in conversion, so the expected answer follows from the stored
    // type and needs no column in the table.
    EXPECT_EQ(store.dataValue("k").has_value(), typeOf(c.stored) == StoreValueType::data);
    EXPECT_EQ(store.dateValue("k").has_value(), typeOf(c.stored) == StoreValueType::date);
}

// Conversion to integer cuts toward zero, so -2.75 gives -2 and not -3. 1e19 is above the largest
// 64-bit integer, about 9.22e18, so it has no integer reading yet still counts as true and as a
// double. The text "1" is not parsed into a number. The explicit std::int64_t makes the stored
// value an integer rather than leaving the choice to the literal's type.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyValueStoreReads,
    testing::Values(ReadCase{"true", true, true, 1, 1.0, false},
                    ReadCase{"false", false, false, 0, 0.0, false},
                    ReadCase{"int", std::int64_t{42}, true, 42, 42.0, false},
                    ReadCase{"zero", std::int64_t{0}, false, 0, 0.0, false},
                    ReadCase{"double", -2.75, true, -2, -2.75, false},
                    ReadCase{"huge", 1e19, true, std::nullopt, 1e19, false},
                    ReadCase{"text", std::string("1"), std::nullopt, std::nullopt, std::nullopt,
                             true},
                    ReadCase{"data", Data{1}, std::nullopt, std::nullopt, std::nullopt, false},
                    ReadCase{"date", Date(), std::nullopt, std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN never equals itself, so it is not a row of the table.
TEST(KeyValueStore, NanReadsAsNanAndNotAsInteger) {
    MemoryKeyValueStore store;
    store.setDouble("k", std::nan(""));
    ASSERT_TRUE(store.doubleValue("k"));
    EXPECT_TRUE(std::isnan(*store.doubleValue("k")));
    // Like 1e19 in the table, NaN has no integer to stand for it, so the getter answers nothing.
    EXPECT_FALSE(store.integerValue("k"));
}

bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (typeOf(a) == StoreValueType::real && typeOf(b) == StoreValueType::real) {
        double x = std::get<double>(a), y = std::get<double>(b);
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    // Values of different types are unequal here, so an integer 3 does not pass for a double 3.0.
    return a == b;
}

TEST(StoreDocument, RoundTripsEveryTypeExactly) {
    // Values that a careless text format would lose: the integer limits do not fit the 53-bit
    // precision of a double, 5e-324 is the smallest positive double, 3.0 must not come back as an
    // integer, NaN and the infinities have no JSON number, and the bytes 0x80 and 0xff are not
    // valid UTF-8.
    StoreValues values{
        {"bool", true},
        {"int-max", std::numeric_limits<std::int64_t>::max()},
        {"int-min", std::numeric_limits<std::int64_t>::min()},
        {"double", 0.1},
        {"double-tiny", 5e-324},
        {"double-negative-zero", -0.0},
        {"double-whole", 3.0},
        {"nan", std::nan("")},
        {"inf", INFINITY},
        {"-inf", -INFINITY},
        {"text", std::string("Grüße \"quoted\"\n\ttab")},
        {"empty-text", std::string()},
        {"data", Data{0, 0x80, 0xff, 'a'}},
        {"empty-data", Data{}},
        {"date", Date::fromSecondsSinceReferenceDate(-1234.0625)},
        {"", std::string("empty key")},
    };
    std::string text = serializeStoreDocument(values);
    std::string error;
    auto parsed = parseStoreDocument(text, &error);
    ASSERT_TRUE(parsed) << error << "\n" << text;
    // With equal sizes, finding every written key below also rules out extra ones.
    ASSERT_EQ(parsed->size(), values.size());
    for (const auto& [key, value] : values) {
        auto it = parsed->find(key);
        ASSERT_NE(it, parsed->end()) << key;
        EXPECT_TRUE(sameValue(it->second, value)) << key;
        EXPECT_EQ(typeOf(it->second), typeOf(value)) << key;
    }
}

TEST(StoreDocument, WritesTypeTagsAndReadableValues) {
    StoreValues values{{"n", std::int64_t{5}},
                       {"d", Data{'h', 'i'}},
                       {"t", Date::fromSecondsSinceReferenceDate(60)}};
    // Read with the JSON library rather than parseStoreDocument, so a mistake shared by writer and
    // reader cannot hide a change of format.
    auto json = nlohmann::json::parse(serializeStoreDocument(values));
    EXPECT_EQ(json["n"], (nlohmann::json{{"type", "integer"}, {"value", 5}}));
    // The bytes are written as padded base64: 'h' and 'i' become "aGk=".
    EXPECT_EQ(json["d"], (nlohmann::json{{"type", "data"}, {"value", "aGk="}}));
    EXPECT_EQ(json["t"], (nlohmann::json{{"type", "date"}, {"value", 60.0}}));
}

TEST(StoreDocument, BrokenUtf8TextIsWrittenWithReplacementCharacters) {
    // The literal is split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be read as one escape.
    StoreValues values{{"t", std::string("a\xff"
                                         "b")}};
    auto parsed = parseStoreDocument(serializeStoreDocument(values));
    ASSERT_TRUE(parsed);
    // The single bad byte becomes U+FFFD, three bytes in UTF-8, and its neighbours stay as they
    // were.
    EXPECT_EQ(std::get<std::string>(parsed->at("t")),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(StoreDocument, RejectsMalformedDocuments) {
    // The rows go from text that is not JSON, through a wrong top level and missing fields, to
    // values that do not fit their tag. 9223372036854775808 is one more than the largest 64-bit
    // integer. In the last row one bad entry sinks the whole document, although the other is fine.
    const char* documents[] = {
        "",
        "{",
        "[]",
        "\"text\"",
        R"({"k": 1})",
        R"({"k": {"type": "bool"}})",
        R"({"k": {"value": true}})",
        R"({"k": {"type": "colour", "value": 1}})",
        R"({"k": {"type": "bool", "value": 1}})",
        R"({"k": {"type": "integer", "value": 1.5}})",
        R"({"k": {"type": "integer", "value": 9223372036854775808}})",
        R"({"k": {"type": "integer", "value": "1"}})",
        R"({"k": {"type": "double", "value": "1.5"}})",
        R"({"k": {"type": "string", "value": 1}})",
        R"({"k": {"type": "data", "value": "not base64!"}})",
        R"({"k": {"type": "date", "value": null}})",
        R"({"ok": {"type": "bool", "value": true}, "bad": {"type": "bool", "value": null}})",
    };
    for (const char* document : documents) {
        // Fresh for each document, so a message left by an earlier row cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(parseStoreDocument(document, &error)) << document;
        EXPECT_FALSE(error.empty()) << document;
    }
}

TEST(StoreDocument, AcceptsWholeNumbersAsDoublesAndIgnoresExtraFields) {
    auto parsed = parseStoreDocument(
        R"({"d": {"type": "double", "value": 3, "note": "hand-edited"}, "e": {"type": "date", "value": -5}})");
    ASSERT_TRUE(parsed);
    // The tag decides the type, not the way the number is spelled: 3 becomes the double 3.0, and
    // an integer 3 would not be equal to it.
    EXPECT_EQ(parsed->at("d"), StoreValue(3.0));
    EXPECT_EQ(parsed->at("e"), StoreValue(Date::fromSecondsSinceReferenceDate(-5)));
}

}  // namespace
}  // namespace core
