/*
 * Checks how the current language is read from the app's own string table: the table's
 * "detect_language" entry names the language, and a code that is not supported falls back to
 * English with a logged error. One group of tests installs a small table made up for the case, the
 * other loads the tables from the resources directory. Both replace the process-wide "strings"
 * table, which the shared fixture resets after each test.
 */
#include <gtest/gtest.h>

#include "keystone/I18nUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/StringTable.h"

namespace keystone {
namespace {

using Language = I18nUtils::SupportedLanguages;

class CurrentLanguage : public testing::Test {
protected:
    // Installed tables are global to the process, so without this reset a later test would read
    // the language left by an earlier one.
    ~CurrentLanguage() override { core::resetLocalizedStrings(); }

    // An app table that holds only "detect_language".
    static void useTable(const std::string& detected) {
        // The code is pasted into the JSON without escaping, so it must not contain quotes or
        // backslashes.
        std::string json = "{\"detect_language\": \"" + detected + "\"}";
        core::installLocalizedStrings(
            "strings",
            core::LocalizedStrings("strings", std::nullopt, core::StringTable::parse(json)));
    }

    core::LogCapture logs_;
};

// A missing language also yields English, so the flag is what tells the fallback apart from a real
// "en".
struct DetectCase {
    const char* detected;
    Language language;
    bool missing;
};

class DetectedLanguages : public CurrentLanguage, public testing::WithParamInterface<DetectCase> {};

TEST_P(DetectedLanguages, MapToTheSupportedOnes) {
    useTable(GetParam().detected);
    EXPECT_EQ(I18nUtils::currentLanguage(), GetParam().language);
    auto errors = logs_.messages("", core::LogLevel::error);
    EXPECT_EQ(errors, GetParam().missing ? std::vector<std::string>{"Missing language"}
                                         : std::vector<std::string>{});
}

// Codes are matched exactly: "de" is found, while "DE", "pt-BR" and the empty code each give
// English and one "Missing language" error.
INSTANTIATE_TEST_SUITE_P(Table, DetectedLanguages,
                         testing::Values(DetectCase{"de", Language::de, false},
                                         DetectCase{"en", Language::en, false},
                                         DetectCase{"ko", Language::ko, false},
                                         DetectCase{"zh-Hans", Language::zhHans, false},
                                         DetectCase{"zh-Hant", Language::zhHant, false},
                                         DetectCase{"pt-BR", Language::en, true},
                                         DetectCase{"DE", Language::en, true},
                                         DetectCase{"", Language::en, true}));

// The list is written out by hand, so a language added to the enum is covered only once it is
// added here.
TEST_F(CurrentLanguage, CodesRoundTrip) {
    for (Language language : {Language::de, Language::en, Language::es, Language::fr, Language::it,
                              Language::ja, Language::ko, Language::zhHans, Language::zhHant}) {
        EXPECT_EQ(I18nUtils::languageForCode(I18nUtils::code(language)), language);
    }
    EXPECT_EQ(I18nUtils::code(Language::zhHant), "zh-Hant");
}

struct BundledCase {
    const char* language;
    Language expected;
};

class BundledTables : public CurrentLanguage, public testing::WithParamInterface<BundledCase> {};

// For "pt" the English table is loaded, and its own entry says "en". The result is therefore
// English without an error, unlike an unsupported code inside a table.
TEST_P(BundledTables, NameTheirOwnLanguage) {
    // The app's tables as it ships them; a language without one falls back to English.
    core::installLocalizedStrings(
        "strings",
        core::LocalizedStrings::load(core::resourcesDirectory() / "strings", GetParam().language));
    EXPECT_EQ(I18nUtils::currentLanguage(), GetParam().expected);
    EXPECT_TRUE(logs_.messages("", core::LogLevel::error).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BundledTables,
    testing::Values(BundledCase{"en", Language::en}, BundledCase{"de", Language::de},
                    BundledCase{"es", Language::es}, BundledCase{"fr", Language::fr},
                    BundledCase{"it", Language::it}, BundledCase{"ja", Language::ja},
                    BundledCase{"ko", Language::ko}, BundledCase{"zh-Hans", Language::zhHans},
                    BundledCase{"zh-Hant", Language::zhHant}, BundledCase{"pt", Language::en}));

}  // namespace
}  // namespace keystone
