/*
 * Checks how JSON objects of texts become lookup tables, how a lookup falls through from the
 * chosen language to English and then to the key itself, and how the process-wide table is swapped
 * and put back. Tables come from literals, from files in a temporary folder or from the bundle's
 * strings folder. What gets logged is checked too, so each LogCapture is created before the
 * lookups or loads it has to observe.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/StringTable.h"
#include "tests/support/TempFolder.h"

namespace core {
namespace {

TEST(StringTable, ParsesObjectsOfTexts) {
    auto table = StringTable::parse(R"({"too_big": "Too big", "Sound & Music": "Sound"})");
    ASSERT_TRUE(table);
    // Asserted before the dereference below: an absent key gives a null pointer, which would end
    // the whole test program.
    ASSERT_TRUE(table->find("too_big"));
    EXPECT_EQ(*table->find("too_big"), "Too big");
    EXPECT_EQ(*table->find("Sound & Music"), "Sound");
    EXPECT_EQ(table->find("missing"), nullptr);
}

TEST(StringTable, RejectsOtherDocuments) {
    // An array, a number as value, cut-off JSON, no input and a bare string: each has to fail and
    // leave a reason in error.
    for (const char* text : {"[1, 2]", "{\"a\": 1}", "{broken", "", "\"text\""}) {
        std::string error;
        EXPECT_FALSE(StringTable::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(LocalizedStrings, FallsBackToEnglishThenKeyAndLogsOnce) {
    LogCapture capture;
    LocalizedStrings strings("strings", StringTable::parse(R"({"a": "A-de"})"),
                             StringTable::parse(R"({"a": "A", "b": "B"})"));
    EXPECT_EQ(strings.localized("a"), "A-de");
    EXPECT_EQ(strings.localized("b"), "B");
    EXPECT_EQ(strings.localized("c"), "c");
    EXPECT_EQ(strings.localized("c"), "c");
    // Two lookups of "c", one message: the key is still returned the second time, without logging
    // again.
    EXPECT_EQ(capture.count("Missing localized string \"c\" in table strings"), 1u);
}

TEST(LocalizedStrings, LoadsFromFolderAndSurvivesBrokenFiles) {
    ::test::TempFolder temp;
    const auto& folder = temp.path();
    std::ofstream(folder / "en.json") << R"({"hello": "Hello", "bye": "Bye"})";
    // The closing brace is missing, so the French table is dropped, "hello" comes from English and
    // one error is logged.
    std::ofstream(folder / "fr.json") << R"({"hello": "Bonjour")";  // broken
    LogCapture capture;
    auto strings = LocalizedStrings::load(folder, "fr");
    EXPECT_EQ(strings.localized("hello"), "Hello");
    EXPECT_EQ(capture.messages("", LogLevel::error).size(), 1u);
    auto german = LocalizedStrings::load(folder, "de");  // no file: English
    EXPECT_EQ(german.localized("bye"), "Bye");
}

TEST(LocalizedStrings, AppTableIsCompleteInEnglishAndGerman) {
    // The bundle's tables, as the programs read them.
    const char* keys[] = {"too_big",    "out_of_range0",   "out_of_range1",     "out_of_range16",
                          "tap_to",     "start",           "play_with_numbers", "skip",
                          "tap_to_fix", "detect_language", "Sound & Music",     "Quick Guide"};
    for (const char* language : {"en", "de"}) {
        std::string error;
        auto table = StringTable::load(
            resourcesDirectory() / "strings" / (std::string(language) + ".json"), &error);
        ASSERT_TRUE(table) << error;
        for (const char* key : keys)
            EXPECT_TRUE(table->find(key)) << language << " " << key;
        // The list above names only 0, 1 and 16 of this family; the loop covers all 17.
        for (int i = 0; i <= 16; ++i) {
            EXPECT_TRUE(table->find("out_of_range" + std::to_string(i))) << language << " " << i;
        }
        // This entry holds the table's own language code, so a file saved under the wrong language
        // fails here.
        EXPECT_EQ(*table->find("detect_language"), language);
    }
}

TEST(LocalizedStrings, ProcessTableCanBeReplaced) {
    installLocalizedStrings(
        "strings",
        LocalizedStrings("strings", std::nullopt, StringTable::parse(R"({"too_big": "Huge"})")));
    EXPECT_EQ(localized("too_big"), "Huge");
    // The replacement is process-wide and would leak into later tests without this reset.
    resetLocalizedStrings();
    EXPECT_EQ(localized("too_big"), "Too big");
}

}  // namespace
}  // namespace core
