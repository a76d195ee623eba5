// Reading pasted text as a number, and the round trip from the clipboard text of a copy back to
// the same number, in locales that write numbers differently.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/engine/Format.h"
#include "app/engine/PastedNumber.h"

namespace calc {
namespace {

const NumberFormat& formatFor(const std::string& locale) {
    static std::map<std::string, std::unique_ptr<NumberFormat>> cache;
    auto& slot = cache[locale];
    if (!slot) {
        slot = std::make_unique<NumberFormat>(makeDecimalFormatter("en_US"),
                                              makeDecimalFormatter(locale));
    }
    return *slot;
}

std::optional<std::string> pasted(const std::string& locale, std::string_view text) {
    const DecimalFormatter& display = formatFor(locale).display();
    return parsePastedNumber(text, {display.decimalSeparator(), display.groupingSeparator()});
}

struct PasteCase {
    const char* locale;
    const char* text;
    std::optional<std::string> number;
};

class PastedTexts : public testing::TestWithParam<PasteCase> {};

TEST_P(PastedTexts, ReadAsEngineText) {
    const PasteCase& c = GetParam();
    EXPECT_EQ(pasted(c.locale, c.text), c.number) << c.locale << " \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, PastedTexts,
    testing::Values(
        PasteCase{"en_US", "1234.5", "1234.5"}, PasteCase{"en_US", "1,234.5", "1234.5"},
        PasteCase{"en_US", "  42\n", "42"}, PasteCase{"en_US", "+7", "7"},
        PasteCase{"en_US", "-0.25", "-0.25"}, PasteCase{"en_US", "\u22123", "-3"},
        PasteCase{"en_US", ".5", "0.5"}, PasteCase{"en_US", "12.", "12."},
        PasteCase{"en_US", "0012.50", "12.50"}, PasteCase{"en_US", "-0", "-0"},
        PasteCase{"en_US", "1 234 567", "1234567"},
        PasteCase{"en_US", "999999999999999", "999999999999999"},
        PasteCase{"en_US", "0.00000000000001", "0.00000000000001"},
        // The locale first: "." groups and "," separates in German.
        PasteCase{"de_DE", "1234,5", "1234.5"}, PasteCase{"de_DE", "1.234,5", "1234.5"},
        PasteCase{"de_DE", "1.234", "1234"}, PasteCase{"de_DE", "-0,5", "-0.5"},
        // Then the plain form, when the locale's reading is no number.
        PasteCase{"de_DE", "1234.5", "1234.5"}, PasteCase{"de_DE", "1,234.5", "1234.5"},
        PasteCase{"fr_FR", "1\u202f234,5", "1234.5"}, PasteCase{"fr_FR", "1 234,5", "1234.5"},
        PasteCase{"fr_FR", "1\u00a0234,5", "1234.5"}, PasteCase{"fr_FR", "1234.5", "1234.5"},
        PasteCase{"es_ES", "12.345,67", "12345.67"}, PasteCase{"hi_IN", "12,34,567.5", "1234567.5"},
        PasteCase{"de_CH", "1\u2019234.5", "1234.5"},
        PasteCase{"sv_SE", "\u22121\u00a0234,5", "-1234.5"},
        // Full-width digits and marks, as Japanese input methods type them.
        PasteCase{"ja_JP", "\uff11\uff12\uff13\uff14\uff0e\uff15", "1234.5"},
        PasteCase{"ja_JP", "\uff0d\uff13", "-3"},
        // Direction marks around a number copied from right-to-left text.
        PasteCase{"en_US", "\u200f-12\u200e", "-12"}));

INSTANTIATE_TEST_SUITE_P(
    Refused, PastedTexts,
    testing::Values(
        PasteCase{"en_US", "", std::nullopt}, PasteCase{"en_US", "   ", std::nullopt},
        PasteCase{"en_US", "abc", std::nullopt}, PasteCase{"en_US", "12abc", std::nullopt},
        PasteCase{"en_US", "1e5", std::nullopt}, PasteCase{"en_US", "0x1F", std::nullopt},
        PasteCase{"en_US", "1234567890123456", std::nullopt},   // 16 digits
        PasteCase{"en_US", "0.123456789012345", std::nullopt},  // 16 with the 0
        PasteCase{"en_US", "-", std::nullopt}, PasteCase{"en_US", "+-5", std::nullopt},
        PasteCase{"en_US", "--5", std::nullopt}, PasteCase{"en_US", "5-", std::nullopt},
        PasteCase{"en_US", ".", std::nullopt}, PasteCase{"en_US", "1.2.3", std::nullopt},
        PasteCase{"en_US", "12%", std::nullopt}, PasteCase{"en_US", "1 2", std::nullopt},
        PasteCase{"en_US", "1,2", std::nullopt},  // no group of three
        PasteCase{"en_US", "1,234,5", std::nullopt}, PasteCase{"en_US", ",123", std::nullopt},
        PasteCase{"en_US", "12\n34", std::nullopt},    // two lines, two numbers
        PasteCase{"en_US", "\xff\xfe", std::nullopt},  // not UTF-8
        PasteCase{"en_US", "inf", std::nullopt}, PasteCase{"en_US", "NaN", std::nullopt},
        PasteCase{"de_DE", "1,2,3", std::nullopt}, PasteCase{"de_DE", "1.234.5", std::nullopt}));

TEST(PastedNumber, LongTextsAreNotRead) {
    const std::string padded = std::string(kMaxPastedBytes, ' ') + "5";
    EXPECT_EQ(pasted("en_US", padded), std::nullopt);
    EXPECT_EQ(pasted("en_US", std::string(kMaxPastedBytes - 1, ' ') + "5"), "5");
}

// What Copy puts on the clipboard: the number as shown, in the locale, without grouping; and
// pasted back here it is the same number.
struct RoundTripCase {
    const char* locale;
    const char* number;
    const char* clipboard;
    const char* pastedBack;
};

class ClipboardRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ClipboardRoundTrip, GivesBackTheShownNumber) {
    const RoundTripCase& c = GetParam();
    const std::string clipboard = formatFor(c.locale).clipboardText(c.number);
    EXPECT_EQ(clipboard, c.clipboard) << c.locale << " " << c.number;
    EXPECT_EQ(pasted(c.locale, clipboard), std::optional<std::string>(c.pastedBack))
        << c.locale << " " << clipboard;
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ClipboardRoundTrip,
    testing::Values(RoundTripCase{"en_US", "1234.5", "1234.5", "1234.5"},
                    RoundTripCase{"de_DE", "1234.5", "1234,5", "1234.5"},
                    RoundTripCase{"de_DE", "1234", "1234", "1234"},
                    RoundTripCase{"fr_FR", "-1234567.25", "-1234567,25", "-1234567.25"},
                    RoundTripCase{"es_ES", "12345.5", "12345,5", "12345.5"},
                    RoundTripCase{"hi_IN", "1234567.5", "1234567.5", "1234567.5"},
                    RoundTripCase{"ja_JP", "1234.5", "1234.5", "1234.5"},
                    RoundTripCase{"it_IT", "0.75", "0,75", "0.75"},
                    RoundTripCase{"ko_KR", "999999999999999", "999999999999999", "999999999999999"},
                    RoundTripCase{"zh_Hant_TW", "-0.5", "-0.5", "-0.5"},
                    RoundTripCase{"sv_SE", "-1234.5", "\u22121234,5", "-1234.5"},
                    RoundTripCase{"de_CH", "1234567", "1234567", "1234567"},
                    // Result texts: as shown, with at most eight fraction digits.
                    RoundTripCase{"de_DE", "1e-05", "0,00001", "0.00001"},
                    RoundTripCase{"en_US", "0.3333333333333333", "0.33333333", "0.33333333"},
                    // Typed zeros and a typed separator: zeros stay, a bare separator goes.
                    RoundTripCase{"de_DE", "12.50", "12,50", "12.50"},
                    RoundTripCase{"de_DE", "12.", "12", "12"},
                    RoundTripCase{"en_US", "-0", "-0", "-0"}));

}  // namespace
}  // namespace calc
