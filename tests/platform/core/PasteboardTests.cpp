/*
 * Checks that the general pasteboard is a single shared object, and that a ScopedPasteboard puts
 * another in its place until the scope ends, leaving the first one's text unchanged.
 */
#include <gtest/gtest.h>

#include "platform/core/Pasteboard.h"

namespace core {
namespace {

TEST(Pasteboard, GeneralPasteboardHoldsTextUntilReplaced) {
    auto general = Pasteboard::general();
    EXPECT_EQ(Pasteboard::general(), general);  // one per process
    general->setText("12.5");
    EXPECT_TRUE(general->hasText());
    EXPECT_EQ(Pasteboard::general()->text(), "12.5");
    {
        auto recording = std::make_shared<RecordingPasteboard>();
        ScopedPasteboard scope(recording);
        EXPECT_FALSE(Pasteboard::general()->hasText());
        Pasteboard::general()->setText("first");
        Pasteboard::general()->setText("second");
        // The recording keeps both texts in order, while text() answers with the last one.
        EXPECT_EQ(recording->writes, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(Pasteboard::general()->text(), "second");
    }
    EXPECT_EQ(Pasteboard::general(), general);
    EXPECT_EQ(general->text(), "12.5");
}

}  // namespace
}  // namespace core
