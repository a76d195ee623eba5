/*
 * Tests of theme records: decoding from JSON, encoding back, the known ids and editions, and the
 * texts looked up for them. Decoding yields either a record or an error text naming the problem,
 * so tests check ok() before using the value. One complete document serves as the starting point
 * for the round trip and the text lookups, which then alter copies of the decoded record where
 * they need a bad one.
 */
#include <gtest/gtest.h>

#include "keystone/ThemeI18n.h"
#include "keystone/ThemeInfo.h"

namespace keystone {
namespace {

// Holds the required keys, one optional key with a value, one that is null, and one the decoder
// does not know. The unknown key must be ignored, whatever its type.
constexpr const char* kComplete = R"({
  "id": "karat", "name": "Karat", "sku": "com.example.karat", "description": "Gold",
  "edition": "legendary", "productUrl": "",
  "animationBaseThemeId": "graphite", "baseThemeId": null,
  "characterPairSpacing": [{"c1": "1", "c2": "1", "spacing": -0.4}],
  "firstAppVersion": "1.0", "unknownKey": 12
})";

TEST(ThemeInfo, DecodesRequiredAndOptionalKeys) {
    auto decoded = decodeThemeInfo(kComplete);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    const ThemeInfo& info = *decoded;
    EXPECT_EQ(info.id, "karat");
    EXPECT_EQ(info.edition, "legendary");
    EXPECT_EQ(info.animationBaseThemeId, "graphite");
    EXPECT_FALSE(info.baseThemeId);  // null is absent
    EXPECT_FALSE(info.technique);
    ASSERT_EQ(info.characterPairSpacing.size(), 1u);
    EXPECT_EQ(info.characterPairSpacing[0], (CharacterPairSpacing{"1", "1", -0.4}));
    // The document has no such key, so the flag keeps its default.
    EXPECT_FALSE(info.isNew);
}

// Each of the first four documents has a single defect, so the expected error can come from one
// cause only. The technique row shows that an optional key may be absent but, when present, must
// have the right type. The last two rows separate valid JSON of the wrong shape from text that
// does not parse.
TEST(ThemeInfo, FailsOnMissingOrMistypedRequiredKeys) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"id":"a","name":"b","sku":"c","description":"d","edition":"common","productUrl":"",
             "firstAppVersion":"1"})",
         "missing key \"characterPairSpacing\""},
        {R"({"id":"a","name":"b","sku":"c","description":"d","edition":"common","productUrl":"",
             "characterPairSpacing":[],"firstAppVersion":1})",
         "\"firstAppVersion\" is not a string"},
        {R"({"id":"a","name":"b","sku":"c","description":"d","edition":"common","productUrl":"",
             "technique": 3, "characterPairSpacing":[],"firstAppVersion":"1"})",
         "\"technique\" is not a string"},
        {R"({"id":"a","name":"b","sku":"c","description":"d","edition":"common","productUrl":"",
             "characterPairSpacing":[{"c1":"1","c2":"2"}],"firstAppVersion":"1"})",
         "\"spacing\" is missing or not a number"},
        {"[1]", "the document is not an object"},
        {"{", "the data is not valid JSON"},
    };
    for (const auto& c : cases) {
        auto decoded = decodeThemeInfo(c.json);
        ASSERT_FALSE(decoded.ok()) << c.json;
        EXPECT_EQ(decoded.error(), c.error) << c.json;
    }
}

// The key is required, but its list may be empty; leaving the key out is an error, as the first
// row above shows.
TEST(ThemeInfo, EmptyPairSpacingIsValid) {
    auto decoded = decodeThemeInfo(
        R"({"id":"a","name":"b","sku":"c","description":"d","edition":"common","productUrl":"",
            "characterPairSpacing":[],"firstAppVersion":"1"})");
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(decoded->characterPairSpacing.empty());
}

TEST(ThemeInfo, EncodesAndDecodesToTheSameRecord) {
    auto info = *decodeThemeInfo(kComplete);
    std::string encoded = encodeThemeInfo(info);
    // The search is case-sensitive, so animationBaseThemeId, which is present and has a capital B,
    // does not match.
    EXPECT_EQ(encoded.find("baseThemeId\""), std::string::npos);  // absent keys left out
    auto again = decodeThemeInfo(encoded);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, info);
}

TEST(ThemeInfo, IdsEditionsAndCatalogue) {
    EXPECT_EQ(rawValue(ThemeId::wireframe), "wireframe");
    EXPECT_EQ(themeIdFromRawValue("sesame"), ThemeId::sesame);
    // Raw values are matched with their case, so a capital letter makes an id unknown.
    EXPECT_FALSE(themeIdFromRawValue("Graphite"));
    EXPECT_EQ(themeEditionFromRawValue("artist"), ThemeEdition::artist);
    const auto& catalogue = themeCatalogue();
    ASSERT_EQ(catalogue.size(), 11u);
    EXPECT_EQ(catalogue.front(), kDefaultThemeId);
    EXPECT_EQ(catalogue[8], "depth");  // depth comes before normal in the list
    EXPECT_EQ(catalogue[9], "normal");
    // Catalogue entries are plain strings, so this ties them to the enumeration: an id added to
    // the list alone fails here.
    for (const auto& id : catalogue)
        EXPECT_TRUE(themeIdFromRawValue(id)) << id;
}

TEST(ThemeI18n, LooksUpFrameworkTexts) {
    ThemeInfo info = *decodeThemeInfo(kComplete);
    // The text is found by the theme's id; the record's own description, "Gold", is not used.
    EXPECT_EQ(ThemeI18n::localizedDescription(info), "Polished gold numbers on deep navy.");
    EXPECT_EQ(ThemeI18n::localizedEdition(info), "Legendary");
}

// Each copy has one bad field, so the message shows which lookup stopped the process. The death
// checks run in a child process and match the message against its error output.
TEST(ThemeI18nDeathTest, UnknownIdOrEditionStops) {
    ThemeInfo info = *decodeThemeInfo(kComplete);
    ThemeInfo badId = info;
    badId.id = "plaid";
    EXPECT_DEATH(ThemeI18n::localizedDescription(badId), "missing theme id");
    ThemeInfo badEdition = info;
    badEdition.edition = "mythic";
    EXPECT_DEATH(ThemeI18n::localizedEdition(badEdition), "missing theme edition");
}

}  // namespace
}  // namespace keystone
