#include "Workgroup/Kestrum/http/Base64.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

std::vector<uint8_t> Bytes(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(Base64, EncodesRfc2045WithoutLineBreaks)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(std::string_view(c.in)), c.out);
        EXPECT_EQ(Base64Decode(c.out), Bytes(c.in));
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    const std::string text = Base64Encode(all);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Base64Decode(text), all);
}

TEST(Base64, DecoderCountsOddCharactersAsPadding)
{
    const struct {
        const char* in;
        std::vector<uint8_t> out;
    } cases[] = {
        {"QUI", Bytes("AB")},      // three characters: four positions, two bytes
        {"QUJDR", Bytes("ABC")},   // the fifth character is never reached
        {"QUJ:", Bytes("AB@")},    // ':' lies in 0x30-0x7A: value 0, not padding
        {"QUJD UJDQUJD", {'A', 'B', 'C', 0x01, 0x42, 'A', 'B'}}, // padding is never reset
        {"QU\r\nQUJD", {'A', 'A'}},         // a line break is padding too
        {"====", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Base64Decode(c.in), c.out);
    }
}

} // namespace
} // namespace kestrum
