/*
 * Checks the conversions against fixed byte and UTF-16 texts: round trips, size queries,
 * replacement of bad input and lead bytes. Tests that call SetACP change a process-wide value and
 * set it back to 0 at their end, so that later tests see the locale's code page again.
 */
#include "Platform/Win32/CodePages.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePages, Windows1252RoundTrip)
{
    // Euro sign, curly quotes, e acute; 0x81 is unassigned and maps to U+0081.
    const char bytes[] = "\x80\x93x\x94\xE9\x81";
    std::u16string wide;
    // This form passes MB_ERR_INVALID_CHARS, which turns the sixth byte into a failure, while the
    // call below with flags 0 lets it through.
    EXPECT_FALSE(win32::FromCodePage(1252, std::string_view(bytes, 6), wide)); // the strict form refuses 0x81
    char16_t out[16];
    int n = win32::MultiByteToWideChar(1252, 0, bytes, 6, out, 16);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(std::u16string(out, 6), u"\u20AC\u201Cx\u201D\u00E9\u0081");
    EXPECT_EQ(win32::MultiByteToWideChar(1252, win32::MB_ERR_INVALID_CHARS, bytes, 6, out, 16), 0);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_NO_UNICODE_TRANSLATION);

    std::string back;
    ASSERT_TRUE(win32::ToCodePage(1252, u"\u20AC\u201Cx\u201D\u00E9", back));
    // Only the first five bytes are compared, since U+0081 was left out of the text converted
    // back.
    EXPECT_EQ(back, std::string(bytes, 5));
    EXPECT_FALSE(win32::ToCodePage(1252, u"\u4E2D", back)); // no such character in 1252
}

TEST(CodePages, DefaultCharacterAndSizes)
{
    const char16_t text[] = u"a\u4E2Db";
    bool used = false;
    char out[8];
    // A null target is allowed because the size is 0. The count is a, the replaced character, b
    // and the terminator.
    EXPECT_EQ(win32::WideCharToMultiByte(1252, 0, text, -1, nullptr, 0, nullptr, nullptr), 4); // with terminator
    EXPECT_EQ(win32::WideCharToMultiByte(1252, 0, text, -1, out, sizeof out, "*", &used), 4);
    EXPECT_STREQ(out, "a*b");
    EXPECT_TRUE(used);
    // Three bytes are needed and there is room for two. Nothing is cut short to fit: the call
    // answers 0.
    EXPECT_EQ(win32::WideCharToMultiByte(1252, 0, text, 3, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INSUFFICIENT_BUFFER);
    // UTF-8 takes no default character.
    EXPECT_EQ(win32::WideCharToMultiByte(win32::CP_UTF8, 0, text, 3, out, 8, nullptr, &used), 0);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
    // An unknown code page fails even when only the size is asked.
    EXPECT_EQ(win32::MultiByteToWideChar(4242, 0, "x", 1, nullptr, 0), 0);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
}

TEST(CodePages, Utf8AndTheSystemCodePage)
{
    std::u16string wide;
    ASSERT_TRUE(win32::FromCodePage(win32::CP_UTF8, "\xF0\x9F\x98\x80\xC3\xA9", wide));
    // The first four bytes become a surrogate pair and the last two one unit, three units in all.
    EXPECT_EQ(wide, u"\U0001F600\u00E9");
    char16_t out[8];
    // The literal is split so that the b is not read as another hex digit of \xFF.
    EXPECT_EQ(win32::MultiByteToWideChar(win32::CP_UTF8, 0, "a\xFF" "b", 3, out, 8), 3);
    EXPECT_EQ(out[1], u'\uFFFD');
    // Written as an array because a string literal cannot name a lone surrogate.
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    char bytes[16];
    int n = win32::WideCharToMultiByte(win32::CP_UTF8, 0, lone, 3, bytes, 16, nullptr, nullptr);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), "a\xEF\xBF\xBD" "b");

    win32::SetACP(1252);
    EXPECT_EQ(win32::GetACP(), 1252u);
    std::string ansi;
    ASSERT_TRUE(win32::ToCodePage(win32::CP_ACP, u"\u00E9", ansi));
    // One byte shows that CP_ACP followed SetACP: in UTF-8 the same letter would be C3 A9.
    EXPECT_EQ(ansi, "\xE9");
    win32::SetACP(0);
    // After the reset GetACP looks the code page up again and answers a real one, never CP_ACP
    // itself.
    EXPECT_NE(win32::GetACP(), 0u);
}

} // namespace

TEST(CodePages, LeadBytesOfTheDoubleByteCodePages)
{
    struct Case {
        uint32_t codePage;
        uint8_t byte;
        // The cases sit mostly at the edges of the ranges. 0x5C may trail in 932 but not lead, and
        // 0xE3 starts a longer UTF-8 sequence, which does not count as a double-byte lead.
        bool lead;
    } cases[] = {{932, 0x81, true}, {932, 0x9F, true}, {932, 0xA0, false}, {932, 0xE0, true}, {932, 0xFD, false},
                 {932, 0x5C, false}, {936, 0x81, true}, {949, 0xFE, true}, {950, 0x80, false},
                 {1252, 0x81, false}, {win32::CP_UTF8, 0xE3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << int(c.byte));
        EXPECT_EQ(win32::IsDBCSLeadByteEx(c.codePage, c.byte), c.lead);
    }
    win32::SetACP(932);
    EXPECT_TRUE(win32::IsDBCSLeadByte(0x83));
    win32::SetACP(0);
}


// Each bad sequence of a double-byte code page is one U+FFFD and the text
// after it is read on: an unassigned pair as one, a lead byte before a byte
// that cannot trail it (a line end) or at the end as itself.
TEST(CodePages, BadSequencesOfTheDoubleByteCodePagesAreReplacedOneByOne)
{
    struct Case {
        uint32_t codePage;
        const char* bytes;
        std::u16string text;
        size_t replaced;
    } cases[] = {
        {932, "a\x81\rb", u"a\uFFFD\rb", 1},
        {932, "b\x85\x40\x85\x40" "c\r", u"b\uFFFD\uFFFDc\r", 2},
        {932, "\x8b\xad\x81", u"\u5f37\uFFFD", 1},
        {932, "\x82\xa2", u"\u3044", 0},
        {950, "a\xa3\xfe\xa4\xa4\r", u"a\uFFFD\u4e2d\r", 1},
        {950, "\xa4\r\n", u"\uFFFD\r\n", 1},
        {950, "\x80x", u"\u0080x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::u16string text;
        // Starts at a value that no case expects, so a count left unwritten would show.
        size_t replaced = 99;
        ASSERT_TRUE(win32::FromCodePageReplacing(c.codePage, c.bytes, text, &replaced));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(replaced, c.replaced);
        // The strict form must succeed exactly where nothing was replaced.
        EXPECT_EQ(win32::FromCodePage(c.codePage, c.bytes, text), c.replaced == 0) << "the strict form refuses them";
    }
    std::u16string text;
    EXPECT_FALSE(win32::FromCodePageReplacing(12345, "x", text, nullptr)) << "an unknown code page";
}

// EUC-JP (20932): JIS X 0208 as two bytes with the high bit set, halfwidth
// katakana after 0x8E.
TEST(CodePages, EucJapaneseRoundTrip)
{
    const std::u16string text = u"a\u65E5\u672C\uFF71";
    std::string bytes;
    ASSERT_TRUE(win32::ToCodePage(20932, text, bytes));
    // Seven bytes: one for a, two for each kanji, and 0x8E with 0xB1 for the halfwidth katakana.
    EXPECT_EQ(bytes, "a\xC6\xFC\xCB\xDC\x8E\xB1");
    std::u16string back;
    ASSERT_TRUE(win32::FromCodePage(20932, bytes, back));
    EXPECT_EQ(back, text);
}
