/*
 * Checks how number texts from the engine are parsed and shown in different locales. A
 * NumberFormat joins two formatters: the first reads texts by en_US rules, the second writes them
 * for the display locale. Text that can't be read is shown as it came. Most tests build their
 * formats through formatFor, while a few use the shared Format functions, which depend on the
 * locale the tests run with.
 */
#include <gtest/gtest.h>

#include "app/engine/Format.h"
#include "platform/core/Log.h"

namespace calc {
namespace {

// Builds each locale's format once and keeps it for the whole run. The returned reference stays
// valid because entries are never removed and each format lives behind its own pointer.
const NumberFormat& formatFor(const std::string& locale) {
    static std::map<std::string, std::unique_ptr<NumberFormat>> cache;
    // Looking up an unknown locale inserts an empty pointer, which the next lines fill.
    auto& slot = cache[locale];
    if (!slot) {
        slot = std::make_unique<NumberFormat>(makeDecimalFormatter("en_US"),
                                              makeDecimalFormatter(locale));
    }
    return *slot;
}

struct FormatCase {
    const char* locale;
    const char* text;
    // Decides about a trailing separator: 12. stays as it is when true and becomes 12 when false.
    // Decimals typed after the separator, as in 12.50, are kept in both cases.
    bool keepSeparator;
    const char* shown;
};

class Formatting : public testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, Shows) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatFor(c.locale).format(c.text, c.keepSeparator), c.shown)
        << c.locale << " " << c.text << " keep=" << c.keepSeparator;
}

// At most eight decimals are shown, with ties going to the even digit: 125 at the end becomes 12,
// while 135 becomes 14. Trailing zeros that were typed are put back after rounding, so
// 0.1234567890 becomes 0.12345679 plus one 0. Exponent texts are written out in full, and text
// that is not a number comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    English, Formatting,
    testing::Values(
        FormatCase{"en_US", "0", true, "0"},  // zeros exactly as typed
        FormatCase{"en_US", "-0", true, "-0"}, FormatCase{"en_US", "0.", false, "0."},
        FormatCase{"en_US", "-0.00", true, "-0.00"}, FormatCase{"en_US", "12.", true, "12."},
        FormatCase{"en_US", "12.", false, "12"}, FormatCase{"en_US", "12.0", true, "12.0"},
        FormatCase{"en_US", "12.0", false, "12.0"}, FormatCase{"en_US", "12.50", true, "12.50"},
        FormatCase{"en_US", "12.50", false, "12.50"},
        FormatCase{"en_US", "1234567.5", true, "1,234,567.5"},
        FormatCase{"en_US", "-1234.5", true, "-1,234.5"}, FormatCase{"en_US", "12", false, "12"},
        FormatCase{"en_US", "0.3333333333333333", false, "0.33333333"},
        FormatCase{"en_US", "0.1234567890", true, "0.123456790"},
        FormatCase{"en_US", "0.000000125", true, "0.00000012"},  // half to even
        FormatCase{"en_US", "0.000000135", true, "0.00000014"},
        FormatCase{"en_US", "999999999999999", false, "999,999,999,999,999"},
        FormatCase{"en_US", "1e-05", false, "0.00001"},
        FormatCase{"en_US", "-2.5e-06", false, "-0.0000025"},
        FormatCase{"en_US", "1,234", false, "1,234"}, FormatCase{"en_US", "abc", false, "abc"}));

// Separators, group sizes and the minus sign come from the locale. Swedish uses U+2212 for
// -1234.5, yet -0 keeps the plain hyphen because zeros are shown as typed. Hindi groups by two
// digits above the first three, and Spanish starts grouping at five digits.
INSTANTIATE_TEST_SUITE_P(
    OtherLocales, Formatting,
    testing::Values(FormatCase{"de_DE", "1234.5", true, "1.234,5"},
                    FormatCase{"de_DE", "-0.", true, "-0,"},
                    FormatCase{"de_DE", "12.", true, "12,"},
                    FormatCase{"de_DE", "12.50", true, "12,50"},
                    FormatCase{"de_DE", "-1234567.25", false, "-1.234.567,25"},
                    FormatCase{"fr_FR", "1234567.5", true, "1\u202f234\u202f567,5"},
                    FormatCase{"fr_FR", "0.00", true, "0,00"},
                    FormatCase{"hi_IN", "1234567.5", true, "12,34,567.5"},
                    FormatCase{"sv_SE", "-1234.5", true, "\u22121\u00a0234,5"},
                    FormatCase{"sv_SE", "-0", true, "-0"},  // zero keeps the typed minus
                    FormatCase{"de_CH", "1234567", false, "1\u2019234\u2019567"},
                    FormatCase{"es_ES", "1234", false, "1234"},  // grouping as the locale defines
                    FormatCase{"es_ES", "12345", false, "12.345"}));

// Reading must take the whole text or give nothing: 12abc and 1e- are refused and not cut down to
// 12 or 1. The format displays German, yet the comma is read as an English grouping sign.
TEST(Format, ParseAcceptsEngineTextsAndGrouping) {
    const NumberFormat& f = formatFor("de_DE");
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12.0},
        {"12.", 12.0},
        {"-0.5", -0.5},
        {"1,234.5", 1234.5},
        {"1e-05", 1e-05},
        {"-2.5e-07", -2.5e-07},
        {"0.1", 0.1},
        {"999999999999999", 999999999999999.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e-", std::nullopt},
        {"12abc", std::nullopt},
        {"1,5", std::nullopt},  // en_US rules whatever the display locale
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.parse(c.text), c.value) << c.text;
}

// The comparison holds for either sign of zero, since -0.0 equals 0.0; what counts is that the
// text is accepted.
TEST(Format, NegativeZeroParsesAsZero) {
    auto value = formatFor("en_US").parse("-0");
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 0.0);
}

TEST(Format, FailuresAreLoggedAndFallBack) {
    core::LogCapture capture;
    EXPECT_FALSE(Format::parse("twelve"));
    EXPECT_TRUE(
        capture.contains("general", core::LogLevel::error, "Failed to parse number: twelve"));
    EXPECT_EQ(Format::format("twelve", true), "twelve");
    EXPECT_TRUE(
        capture.contains("general", core::LogLevel::error, "Failed to format number: twelve"));
    // Formatting the same bad text logs only its own message, so the parse error is still counted
    // once.
    EXPECT_EQ(capture.count("Failed to parse number: twelve"), 1u);
}

// The separator a caller asks for must match the one in the shown text, including the narrow
// no-break space of French.
TEST(Format, GroupingSeparatorIsTheOneFormattedNumbersUse) {
    struct Case {
        const char* locale;
        const char* separator;
        const char* shown;
    } cases[] = {
        {"en_US", ",", "1,234,567"},
        {"de_DE", ".", "1.234.567"},
        {"fr_FR", "\u202F", "1\u202F234\u202F567"},
    };
    for (const Case& c : cases) {
        const NumberFormat& format = formatFor(c.locale);
        EXPECT_EQ(format.display().groupingSeparator(), c.separator) << c.locale;
        EXPECT_EQ(format.format("1234567", false), c.shown) << c.locale;
    }
}

// A formatter that, like some platforms' with a minimum grouping of two digits, groups a
// four-digit number once it has to show the separator.
class SeparatorRegroupingFormatter final : public DecimalFormatter {
public:
    // Reads nothing, as the test uses this formatter only as the display side.
    std::optional<double> parse(std::string_view) const override { return std::nullopt; }
    // Knows just the two values the test needs. 1234 comes out ungrouped, but as "1.234," once the
    // separator is forced, which is the jump that must not reach the user.
    std::optional<std::string> format(double value, bool alwaysShowsSeparator) const override {
        if (value == 1234) return alwaysShowsSeparator ? "1.234," : "1234";
        if (value == 1234.5) return "1234,5";
        return std::nullopt;
    }
    // Returned by reference, so the text has to live in a member.
    const std::string& decimalSeparator() const override { return decimal_; }
    const std::string& groupingSeparator() const override { return grouping_; }
    const std::string& localeId() const override { return id_; }

private:
    std::string decimal_ = ",";
    std::string grouping_ = ".";
    std::string id_ = "es_ES";
};

// Adding a separator to 1234 must not make a grouping sign appear while the user types. With this
// formatter, taking the forced output as it is would show "1.234," where "1234," is expected.
TEST(Format, TypingTheSeparatorKeepsTheGrouping) {
    NumberFormat format(makeDecimalFormatter("en_US"),
                        std::make_unique<SeparatorRegroupingFormatter>());
    EXPECT_EQ(format.format("1234", true), "1234");
    EXPECT_EQ(format.format("1234.", true), "1234,");
    EXPECT_EQ(format.format("1234.0", true), "1234,0");
    EXPECT_EQ(format.format("1234.5", true), "1234,5");
    // The same with the locale's own data.
    for (const char* text : {"1234", "1234.", "1234.00", "1234.5"}) {
        EXPECT_EQ(formatFor("es_ES").format(text, true).find('.'), std::string::npos) << text;
    }
    // Five digits are grouped with or without the separator, so grouping may not simply be
    // switched off for texts that end in one.
    EXPECT_EQ(formatFor("es_ES").format("12345.", true), "12.345,");
}

TEST(Format, SharedFormattersUseTheCurrentLocale) {
    // The tests run with CALC_LOCALE=en_US.
    EXPECT_EQ(Format::format("1234.5", true), "1,234.5");
    // Comparing addresses shows that both calls return the same object and not an equal copy.
    EXPECT_EQ(&Format::shared(), &Format::shared());
}

}  // namespace
}  // namespace calc
