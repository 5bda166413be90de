/*
 * Checks the CMap services through their public handles: decoding, encoding, replacement of bad
 * bytes, and the answers for released, closed and hidden things. Each test opens and closes its
 * own set, but the hidden names are shared by the whole process, so a test that hides one has to
 * show it again.
 */
#include "Platform/Fontrel/CMaps.h"

#include <gtest/gtest.h>

namespace {

TEST(FontrelCMaps, ByteCMapsDecodeAndUnicodeCMapsEncode)
{
    fontrel::CMapSetHandle set = fontrel::OpenCMapSet();
    ASSERT_NE(set, 0u);
    EXPECT_TRUE(fontrel::CMapExists(set, "90msp-RKSJ-H"));
    EXPECT_TRUE(fontrel::CMapExists(set, "UniCNS-UCS2-H"));
    EXPECT_FALSE(fontrel::CMapExists(set, "Identity-H"));

    fontrel::CMapHandle sjis = fontrel::LoadCMap(set, "90msp-RKSJ-H");
    std::u16string text;
    // Two characters of two bytes each: 8B AD gives U+5F37 and 82 A2 gives U+3044.
    ASSERT_TRUE(fontrel::ToUnicode(sjis, "\x8b\xad\x82\xa2", text)); // 強い
    EXPECT_EQ(text, u"\u5f37\u3044");
    fontrel::CMapHandle big5 = fontrel::LoadCMap(set, "B5-H");
    ASSERT_TRUE(fontrel::ToUnicode(big5, "\xa4\xa4", text)); // 中
    EXPECT_EQ(text, u"\u4e2d");

    fontrel::ConverterHandle out = fontrel::NewConverter();
    std::string bytes;
    EXPECT_FALSE(fontrel::FromUnicode(out, u"A", bytes)) << "no CMap attached yet";
    ASSERT_TRUE(fontrel::AttachCMap(out, set, "UniJIS-UCS2-H"));
    ASSERT_TRUE(fontrel::FromUnicode(out, u"\u5f37", bytes));
    EXPECT_EQ(bytes, "\x8b\xad");
    EXPECT_FALSE(fontrel::FromUnicode(out, u"\u00e9", bytes)) << "no Shift-JIS bytes for e-acute";
    // The bytes of the earlier success are still there alone, so the failed call appended nothing.
    EXPECT_EQ(bytes, "\x8b\xad");

    fontrel::ReleaseConverter(out);
    fontrel::ReleaseCMap(sjis);
    fontrel::ReleaseCMap(big5);
    fontrel::CloseCMapSet(set);
    EXPECT_FALSE(fontrel::ToUnicode(sjis, "A", text)) << "a released handle answers nothing";
    EXPECT_EQ(fontrel::LoadCMap(set, "B5-H"), 0u) << "a closed set loads nothing";
}

// A bad byte becomes one U+FFFD; what follows it, the line end included,
// is still read.
TEST(FontrelCMaps, ABadSequenceIsReplacedAndTheRestRead)
{
    fontrel::CMapSetHandle set = fontrel::OpenCMapSet();
    fontrel::CMapHandle sjis = fontrel::LoadCMap(set, "90msp-RKSJ-H");
    fontrel::CMapHandle big5 = fontrel::LoadCMap(set, "B5-H");
    std::u16string text;
    size_t replaced = 0;
    // 81 opens a two-byte character but CR cannot complete it, so 81 alone is replaced and the CR
    // survives as a line end.
    ASSERT_TRUE(fontrel::ToUnicode(sjis, "\x8b\xad\x81\r\x82\xa2", text, &replaced));
    EXPECT_EQ(text, u"\u5f37\uFFFD\r\u3044");
    EXPECT_EQ(replaced, 1u);
    // Here A3 FE is replaced as a pair: two bytes, but one U+FFFD and a count of one.
    ASSERT_TRUE(fontrel::ToUnicode(big5, "\xa3\xfe\xa4\xa4\r", text, &replaced));
    EXPECT_EQ(text, u"\uFFFD\u4e2d\r");
    EXPECT_EQ(replaced, 1u);
    fontrel::ReleaseCMap(sjis);
    fontrel::ReleaseCMap(big5);
    fontrel::CloseCMapSet(set);
}

TEST(FontrelCMaps, AHiddenCMapIsMissing)
{
    fontrel::CMapSetHandle set = fontrel::OpenCMapSet();
    fontrel::SetCMapHiddenForTesting("B5-H", true);
    EXPECT_FALSE(fontrel::CMapExists(set, "B5-H"));
    EXPECT_EQ(fontrel::LoadCMap(set, "B5-H"), 0u);
    fontrel::SetCMapHiddenForTesting("B5-H", false);
    EXPECT_TRUE(fontrel::CMapExists(set, "B5-H"));
    fontrel::CloseCMapSet(set);
}

} // namespace
