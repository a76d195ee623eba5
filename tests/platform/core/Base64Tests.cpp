/*
 * Checks Base64 encoding and strict decoding with known answers, round trips and malformed texts,
 * which must give an empty result instead of partly decoded bytes.
 */
#include <gtest/gtest.h>

#include "platform/core/Base64.h"

namespace core {
namespace {

Data bytes(std::string_view text) {
    return Data(text.begin(), text.end());
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // RFC 4648, section 10.
    std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(bytes(plain)), encoded) << plain;
        auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, bytes(plain)) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    Data all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    // The lengths leave remainders of 0, 1 and 2 when divided by 3, so each form of padding occurs
    // with both short and long data.
    for (std::size_t length : {0u, 1u, 2u, 3u, 254u, 255u, 256u}) {
        Data part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(base64Decode(base64Encode(part)), part) << length;
    }
}

TEST(Base64, RejectsMalformedText) {
    // "Zh==" has proper padding, but its second letter leaves non-zero bits beyond the one byte;
    // only "Zg==" is accepted for "f". The hyphen and underscore belong to the URL alphabet.
    for (const char* text : {"Zg", "Zg=", "Zm9v\n", "Zm 9v", "Z===", "====", "Zm9=v",
                             "Zh==", "Zm9-", "Zm9_", "Zm9vYm=y"}) {
        EXPECT_FALSE(base64Decode(text)) << text;
    }
}

}  // namespace
}  // namespace core
