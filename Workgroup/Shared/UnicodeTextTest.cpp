#include "Workgroup/Shared/UnicodeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(UnicodeText, UTF16ToUTF8ChunkStopsBeforeACharacterThatDoesNotFit)
{
    // Six 2-byte characters into 11 bytes: five fit, the sixth's position comes back.
    const char16_t text[] = u"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9";
    char out[12];
    std::memset(out, '#', sizeof out);
    const char16_t* rest = UTF16ToUTF8Chunk(text, -1, out, 11);
    EXPECT_EQ(rest, text + 5);
    EXPECT_EQ(std::strlen(out), 10u);

    // A pair stays whole: the high surrogate's position comes back.
    const char16_t pair[] = u"a\U0001F600";
    rest = UTF16ToUTF8Chunk(pair, -1, out, 4);
    EXPECT_EQ(rest, pair + 1);
    EXPECT_STREQ(out, "a");
    EXPECT_EQ(UTF16ToUTF8Chunk(pair, -1, out, 5), nullptr);
    EXPECT_STREQ(out, "a\xF0\x9F\x98\x80");

    // An unpaired surrogate is converted on its own, and so is the unit after it.
    const char16_t lone[] = {0xD800, u'x', 0};
    EXPECT_EQ(UTF16ToUTF8Chunk(lone, -1, out, 11), nullptr);
    EXPECT_STREQ(out, "\xED\xA0\x80x");
    // A count ends the conversion; the null and empty cases write nothing.
    EXPECT_EQ(UTF16ToUTF8Chunk(u"abc", 2, out, 11), nullptr);
    EXPECT_STREQ(out, "ab");
    out[0] = '#';
    EXPECT_EQ(UTF16ToUTF8Chunk(u"abc", 0, out, 11), nullptr);
    EXPECT_EQ(UTF16ToUTF8Chunk(u"abc", -1, out, 0), nullptr);
    EXPECT_EQ(out[0], '#');
}

TEST(UnicodeText, UTF8ToUTF16ChunkUnitsAndRoom)
{
    char16_t out[8];
    EXPECT_EQ(UTF8ToUTF16Chunk("\xEF\xBF\xBF", -1, out, 4), nullptr);
    EXPECT_EQ(std::u16string(out), u"\uFFFF");
    EXPECT_EQ(UTF8ToUTF16Chunk("\xF0\x90\x80\x80", -1, out, 4), nullptr);
    EXPECT_EQ(out[0], 0xD800);
    EXPECT_EQ(out[1], 0xDC00);
    EXPECT_EQ(out[2], 0);

    // Room: a unit while fewer than count are written; a pair only with one left free after it.
    const char* text = "ab\xF0\x90\x80\x80";
    EXPECT_EQ(UTF8ToUTF16Chunk(text, -1, out, 3), text + 2);
    EXPECT_EQ(std::u16string(out), u"ab");
    const char* abc = "abc";
    EXPECT_EQ(UTF8ToUTF16Chunk(abc, -1, out, 2), abc + 2);
    EXPECT_EQ(std::u16string(out), u"ab");

    // Lenient forms: a stray continuation byte is its own code point; a cut sequence ends the input.
    EXPECT_EQ(UTF8ToUTF16Chunk("\x80z", -1, out, 4), nullptr);
    EXPECT_EQ(std::u16string(out), u"\u0080z");
    EXPECT_EQ(UTF8ToUTF16Chunk("a\xE2\x82", 3, out, 4), nullptr);
    EXPECT_EQ(std::u16string(out), u"a");
    // Beyond U+10FFFF is dropped.
    EXPECT_EQ(UTF8ToUTF16Chunk("\xF7\xBF\xBF\xBFq", -1, out, 4), nullptr);
    EXPECT_EQ(std::u16string(out), u"q");
    const char* source = "abc";
    EXPECT_EQ(UTF8ToUTF16Chunk(source, -1, out, 1), source);
    EXPECT_EQ(UTF8ToUTF16Chunk(source, 0, out, 4), source);
}

TEST(UnicodeText, WholeStringsSurviveChunkBoundaries)
{
    std::u16string wide;
    for (int i = 0; i < 300; ++i)
        wide += i % 3 ? u"\u00E9" : u"\U0001F600";
    std::string utf8 = UTF16ToUTF8(wide);
    EXPECT_EQ(UTF8ToUTF16(utf8), wide);
    EXPECT_TRUE(IsValidUTF8(utf8));
}

TEST(UnicodeText, IsValidUTF8)
{
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\x80", true},         // overlong, not refused
        {"\xED\xA0\x80", true},     // encoded surrogate, not refused
        {"\xC3", false},            // cut short
        {"\xE2\x82", false},
        {"\x80", false},            // continuation where a sequence should start
        {"\xC3\x28", false},
        {"\xF8\x88\x80\x80\x80", false}, // five-byte forms are not UTF-8
        {"\xE9t\xE9", false},       // Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidUTF8(c.text), c.valid);
    }
    EXPECT_FALSE(IsValidUTF8(nullptr));
    EXPECT_TRUE(IsValidUTF8("ab\xC3", 2));
}

TEST(UnicodeText, BaseCharactersAndMarks)
{
    struct Case {
        uint32_t cp;
        bool base;
    } cases[] = {{'a', true},     {0x00E9, true},  {0x0300, false}, {0x036F, false}, {0x0370, true},
                 {0x05C3, true},  {0x05C4, false}, {0x1100, false}, {0x11FF, false}, {0x1200, true},
                 {0xFEFF, false}, {0xFFFD, true},  {0x10000, false}, {0x10FFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        EXPECT_EQ(IsBaseCharacter(c.cp), c.base);
    }
}

TEST(UnicodeText, TruncateKeepsClustersTogether)
{
    struct Case {
        const char* text;
        size_t limit;
        size_t kept;
    } cases[] = {
        {"abcdef", 3, 3},
        {"abcdef", 6, 6},                   // fits whole
        {"abcdef", 0, 0},
        {"abe\xCC\x81", 3, 2},              // e and its accent go together
        {"abe\xCC\x81", 4, 2},
        {"abe\xCC\x81z", 5, 5},
        {"e\xCC\x81\xCC\x81", 3, 3},        // more marks than fit after the first base: cut before the mark
        {"\xC3\xA9z", 1, 0},                // never inside a character
        {"ab\xF0\x9F\x98\x80" "c", 6, 6},  // the supplementary character stays with b
        {"ab\xF0\x9F\x98\x80" "c", 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " limit " << c.limit);
        EXPECT_EQ(static_cast<size_t>(TruncateUTF8(c.text, c.limit) - c.text), c.kept);
    }
    EXPECT_EQ(TruncateUTF8(nullptr, 3), nullptr);
}

// Random bytes through every reader: no read or write past the buffers (the
// sanitizer build watches), and the documented bounds hold.
TEST(UnicodeText, ArbitraryBytesStayInBounds)
{
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(next() % 24, '\0');
        for (char& c : bytes)
            c = static_cast<char>(next() >> 16);
        if (round % 3 == 0 && !bytes.empty())
            bytes[next() % bytes.size()] = 'a';
        size_t limit = next() % 30;
        const char* end = TruncateUTF8(bytes.c_str(), limit);
        EXPECT_LE(static_cast<size_t>(end - bytes.c_str()), std::min(limit, std::strlen(bytes.c_str())));
        char16_t wide[9];
        const char* rest = UTF8ToUTF16Chunk(bytes.c_str(), static_cast<int>(bytes.size()), wide, 8);
        EXPECT_TRUE(rest == nullptr || (rest >= bytes.c_str() && rest < bytes.c_str() + bytes.size()));
        IsValidUTF8(bytes);
        std::u16string u16 = UTF8ToUTF16(bytes);
        char narrow[8];
        UTF16ToUTF8Chunk(u16.c_str(), static_cast<int>(u16.size()), narrow, 7);
        EXPECT_LE(std::strlen(narrow), 7u);
    }
}

} // namespace
