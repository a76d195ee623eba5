// The browser build writes doubles through doubleCharsFallback; it must give the texts
// std::to_chars gives here, in every style, or stored documents and results would differ.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Compat.h"

namespace {

// A null result becomes a visible text, so a failed conversion shows up as a plain mismatch
// instead of building a string from a null pointer.
std::string fallbackText(double value, core::NumberStyle style) {
    // Fixed is the longest style: the largest double has 309 digits before the point and the
    // smallest needs 324 places after it, so 400 characters hold either one with its sign.
    char buffer[400];
    char* end = core::doubleCharsFallback(buffer, buffer + sizeof buffer, value, style);
    return end ? std::string(buffer, end) : std::string("<none>");
}

#if defined(__cpp_lib_to_chars)
// The reference side of the comparison, compiled only where the library can write floating-point
// values with std::to_chars.
std::string standardText(double value, core::NumberStyle style) {
    char buffer[400];
    std::to_chars_result result;
    switch (style) {
        case core::NumberStyle::fixed:
            result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
            break;
        case core::NumberStyle::scientific:
            result =
                std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
            break;
        // Without a format, std::to_chars picks the shorter of the fixed and scientific texts, and
        // fixed when they are equally long: 100 stays "100", but 100000 becomes "1e+05", five
        // characters against six.
        case core::NumberStyle::shortest:
            result = std::to_chars(buffer, buffer + sizeof buffer, value);
            break;
    }
    return std::string(buffer, result.ptr);
}

constexpr core::NumberStyle kStyles[] = {core::NumberStyle::shortest, core::NumberStyle::fixed,
                                         core::NumberStyle::scientific};

TEST(DoubleChars, FallbackMatchesToCharsOnEdgeValues) {
    // Negative zero must keep its sign. 1e5 and 1e-4 lie where the shortest style turns
    // scientific. 5e-324 is the smallest positive double and 2.2250738585072014e-308 the smallest
    // normal one. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value tested is
    // 9007199254740992.
    const std::vector<double> values = {0.0,
                                        -0.0,
                                        1.0,
                                        -1.0,
                                        0.1,
                                        0.2,
                                        0.3,
                                        1.0 / 3,
                                        2.5,
                                        15.0,
                                        100.0,
                                        1e5,
                                        123456.0,
                                        1e15,
                                        1e16,
                                        1e21,
                                        1e22,
                                        1e23,
                                        9.5e-5,
                                        1e-4,
                                        1.5e-7,
                                        5e-324,
                                        2.2250738585072014e-308,
                                        std::numeric_limits<double>::max(),
                                        999999999999999.9,
                                        0.000123,
                                        12345.678,
                                        4.35,
                                        0.07,
                                        1e-10,
                                        123e45,
                                        -7.25e-9,
                                        9007199254740993.0,
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity()};
    for (double value : values) {
        for (core::NumberStyle style : kStyles) {
            EXPECT_EQ(fallbackText(value, style), standardText(value, style))
                << "value " << value << " style " << static_cast<int>(style);
        }
    }
}

TEST(DoubleChars, FallbackMatchesToCharsOnRandomBitPatterns) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(17);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double value;
        // Random bits reach tiny, huge and denormal values that random decimal numbers would
        // hardly hit. Copying the bytes is the defined way to read them as a double.
        std::memcpy(&value, &bits, sizeof value);
        // The text of a NaN is partly left to the implementation, so there is no single right
        // answer to compare.
        if (std::isnan(value)) continue;
        // Fixed texts of huge values are long; the shortest and scientific ones cover them.
        for (core::NumberStyle style : kStyles) {
            if (style == core::NumberStyle::fixed && std::fabs(value) > 1e300) continue;
            // Stops at the first mismatch, since a systematic error would otherwise print
            // thousands; the bits in the message identify the value.
            ASSERT_EQ(fallbackText(value, style), standardText(value, style)) << "bits " << bits;
        }
    }
}

// Goes through doubleChars, the general entry point, rather than calling the fallback directly.
TEST(DoubleChars, MatchesToChars) {
    for (double value : {0.5, 1e-7, 42.0, 1e300}) {
        for (core::NumberStyle style : kStyles) {
            char buffer[400];
            char* end = core::doubleChars(buffer, buffer + sizeof buffer, value, style);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(std::string(buffer, end), standardText(value, style));
        }
    }
}
#endif

TEST(DoubleFromChars, FallbackMatchesFromChars) {
    // Parsing takes the longest number at the start and reports where it stopped: "12abc" ends
    // after two characters, "1e" after one because the exponent has no digits, and "0x1A" after
    // the zero. A leading plus or space is no number at all, so nothing is consumed.
    const char* texts[] = {"0",         "-0",
                           "12",        "12.",
                           ".5",        "-.5e3",
                           "1e-05",     "1e",
                           "1e+",       "2.5E+7x",
                           "1e400",     "-1e400",
                           "1e-400",    "inf",
                           "-Infinity", "nan",
                           "nan(12)",   "nan(",
                           "",          "-",
                           "+1",        " 1",
                           "abc",       "0x1A",
                           "1.2.3",     "999999999999999",
                           "0.1",       "4.9e-324",
                           "1,5",       "12abc",
                           "."};
    for (const char* text : texts) {
        const char* last = text + std::strlen(text);
        // No text in the table gives -7, so a parser that reports success without storing a result
        // is noticed.
        double expected = -7, actual = -7;
        auto standard = std::from_chars(text, last, expected);
        auto fallback = core::doubleFromCharsFallback(text, last, actual);
        // Error code and end position must agree for failures as well; the value is compared only
        // after success, because 1e400 or "abc" yields none.
        EXPECT_EQ(fallback.ec, standard.ec) << text;
        EXPECT_EQ(fallback.ptr - text, standard.ptr - text) << text;
        if (standard.ec == std::errc() && !std::isnan(expected)) {
            EXPECT_EQ(actual, expected) << text;
            // Zero and negative zero compare equal, so the sign needs its own check.
            EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << text;
        }
        // A NaN is unequal even to itself and cannot go through the comparison above.
        if (standard.ec == std::errc() && std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(actual)) << text;
        }
    }
}

TEST(DoubleChars, AnswersNullWhenTheTextDoesNotFit) {
    // Four characters are too few for "12345.5" with seven and for "0.125" with five.
    char buffer[4];
    EXPECT_EQ(core::doubleCharsFallback(buffer, buffer + sizeof buffer, 12345.5,
                                        core::NumberStyle::fixed),
              nullptr);
    EXPECT_EQ(core::doubleChars(buffer, buffer + sizeof buffer, 0.125), nullptr);
    // With enough room the same value is written, so the null above came from the size alone.
    EXPECT_EQ(fallbackText(0.125, core::NumberStyle::shortest), "0.125");
}

}  // namespace
