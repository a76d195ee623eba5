// The messages the stage shows are typeset: apostrophes are typographic in every language.

#include <gtest/gtest.h>

#include <string>

#include "app/display/PrimaryView.h"
#include "platform/core/Resources.h"
#include "platform/core/StringTable.h"

namespace calc {
namespace {

TEST(MessageTexts, UseTypographicApostrophes) {
    std::vector<std::string> keys = PrimaryView::stringKeys();
    // These keys are checked in addition to the ones the primary view lists.
    keys.insert(keys.end(), {"too_big", "tap_to", "start", "play_with_numbers", "tap_to_fix"});
    for (const char* language : {"en", "de", "es", "fr", "it"}) {
        std::string error;
        auto table = core::StringTable::load(
            core::resourcesDirectory() / "strings" / (std::string(language) + ".json"), &error);
        // A table that fails to load ends the whole test, so later languages go unchecked in that
        // run.
        ASSERT_TRUE(table) << language << ": " << error;
        for (const std::string& key : keys) {
            const std::string* text = table->find(key);
            // A key absent from a language is skipped; this test doesn't check that translations
            // are complete.
            if (!text) continue;
            // Searches for the straight apostrophe, so "don't" typed with it fails and the curly
            // form passes.
            EXPECT_EQ(text->find('\''), std::string::npos)
                << language << " " << key << ": " << *text;
        }
    }
}

}  // namespace
}  // namespace calc
