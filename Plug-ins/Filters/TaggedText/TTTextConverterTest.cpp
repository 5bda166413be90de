/*
 * Checks conversion in both directions, escaping, and converter creation when CMaps are absent.
 * Decoded and Encoded build a fresh converter for each call, so the cases share no state; the last
 * test alone uses a holder and hides CMaps by name, which it undoes as it goes.
 */
#include "Plug-ins/Filters/TaggedText/TTTextConverter.h"

#include "Platform/Public/WideString.h"

#include <gtest/gtest.h>

namespace taggedtext {
namespace {

std::u16string Decoded(TTEncoding from, const std::string& bytes, TTPlatform platform = kTTPlatformWindows)
{
    TTTextConverter c(kTTEncodingUnicode, from, {});
    EXPECT_NE(c.Mode(), kTTConverterFailed);
    std::u16string out;
    c.Decode(bytes, out, platform);
    return out;
}

std::string Encoded(TTEncoding to, std::u16string_view text)
{
    TTTextConverter c(to, kTTEncodingUnicode, {});
    EXPECT_NE(c.Mode(), kTTConverterFailed);
    std::string out;
    c.Encode(text, out);
    return out;
}

TEST(TTTextConverter, SpecialCharactersOnTheWayIn)
{
    struct Case {
        TTEncoding from;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {kTTEncodingASCII, "caf<0x00E9>", u"caf\u00e9"},
        {kTTEncodingASCII, "caf<0x00e9>", u"caf\u00e9"},
        {kTTEncodingASCII, "caf\\<0x00E9>", u"caf\\<0x00E9>"}, // the tokenizer makes the "<" literal
        {kTTEncodingASCII, "<0x00G9>", u"<0x00G9>"},
        {kTTEncodingASCII, "<0x00E9", u"<0x00E9"},
        {kTTEncodingASCII, "<0X00E9>", u"<0X00E9>"},
        {kTTEncodingASCII, "a<", u"a<"},
        {kTTEncodingANSI, "\x80\x93<0x2022>\xe9", u"\ufffe\u201c\u2022\u00e9"},
        {kTTEncodingShiftJIS, "\x8b\xad<0x00E9>", u"\u5f37\u00e9"},
        {kTTEncodingBig5, "\xa4\xa4<0x00E9>", u"\u4e2d\u00e9"},
    };
    // After the two rows for the letter case of the digits come near misses that have to stay
    // plain text: an escaped "<", the bad digit G, a missing ">" and an upper-case X.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Decoded(c.from, c.bytes), c.text);
    }
    // In the Mac table 0x80 is a letter, and 0xDB is the entry set by hand after the code page
    // loop.
    EXPECT_EQ(Decoded(kTTEncodingANSI, "\x80\xdb", kTTPlatformMac), u"\u00c4\u00a4");
    // The undefined and the three excepted bytes of the Windows block.
    EXPECT_EQ(Decoded(kTTEncodingANSI, "\x81\x8d\x8e\x8f\x90\x9d\x9e\x9f"),
              u"\ufffe\ufffe\ufffe\ufffe\ufffe\ufffe\ufffe\u0178");
}

TEST(TTTextConverter, SpecialFormOnTheWayOut)
{
    EXPECT_EQ(Encoded(kTTEncodingASCII, u"caf\u00e9"), "caf<0x00E9>");
    // The euro sign has no byte because 0x80 is one of the excepted positions, so it takes the
    // form just like the Chinese character.
    EXPECT_EQ(Encoded(kTTEncodingANSI, u"caf\u00e9\u201c\u20ac\u4e2d"), "caf\xe9\x93<0x20AC><0x4E2D>");
    EXPECT_EQ(Encoded(kTTEncodingShiftJIS, u"\u5f37\u00e9"), "\x8b\xad<0x00E9>");
    EXPECT_EQ(Encoded(kTTEncodingBig5, u"\u4e2d"), "\xa4\xa4");
    // ASCII lacks the pair as a whole, so each surrogate gets its own eight bytes.
    EXPECT_EQ(Encoded(kTTEncodingASCII, u"\U0001F600"), "<0xD83D><0xDE00>");

    TTTextConverter ascii(kTTEncodingASCII, kTTEncodingUnicode, {});
    const char16_t text[] = u"\u00e9a";
    // The 4 is a byte count: two units, without the array's terminating zero. The output is 8
    // bytes for the form and 1 for the letter.
    EXPECT_EQ(ascii.Convert(text, 4, nullptr, 0), 9u) << "the size query: one character plus 7 for the form";
    char out[4];
    EXPECT_EQ(ascii.Convert(text, 4, out, sizeof out), 4u) << "stops when the destination is full";
    TTTextConverter in(kTTEncodingUnicode, kTTEncodingASCII, {});
    EXPECT_EQ(in.Convert("x<0x00E9>", 9, nullptr, 0), 4u) << "(bytes - 7 per sequence) x 2";
}

TEST(TTTextConverter, EscapesOfWrittenValues)
{
    EXPECT_EQ(EscapeText(u"a:b c<d>\\"), u"a\\:b c\\<d\\>\\\\");
    for (char16_t c : {u'\t', u'!', u',', u'/', u':', u'@', u'[', u'`', u'{', u'\x7f'})
        EXPECT_TRUE(NeedsEscape(c)) << int(c);
    for (char16_t c : {u' ', u'-', u'.', u'0', u'9', u'A', u'z', u'\u00e9'})
        EXPECT_FALSE(NeedsEscape(c)) << int(c);
    std::string bytes;
    ASSERT_TRUE(TextInEncoding(u"a\u00e9", kTTEncodingUnicode, bytes));
    // The length is given because the string holds zero bytes, at which a plain literal would end.
    EXPECT_EQ(bytes, std::string("a\0\xe9\0", 4));
}

TEST(TTTextConverter, MissingCMapsAndTheHolder)
{
    std::vector<std::string> alerts;
    TTConverterAlert alert = [&](int32_t code, std::string_view p1, std::string_view p2) {
        alerts.push_back(std::to_string(code) + " " + std::string(p1) + " " + std::string(p2));
    };
    TTConverterHolder holder(alert);
    TTTextConverter* sjis = holder.GetConverter(kTTEncodingUnicode, kTTEncodingShiftJIS);
    ASSERT_NE(sjis, nullptr);
    EXPECT_EQ(holder.GetConverter(kTTEncodingUnicode, kTTEncodingShiftJIS), sjis) << "the same pair: the same one";
    // This request also destroys the held Shift-JIS converter. Without that, the first request
    // after hiding the CMap would be answered with the held one and raise no alert.
    EXPECT_EQ(holder.GetConverter(kTTEncodingASCII, kTTEncodingShiftJIS), nullptr) << "neither side Unicode";
    EXPECT_TRUE(alerts.empty()) << "an unsupported pair alerts nothing";

    fontrel::SetCMapHiddenForTesting("90msp-RKSJ-H", true);
    EXPECT_EQ(holder.GetConverter(kTTEncodingUnicode, kTTEncodingShiftJIS), nullptr);
    // Only the byte CMap is hidden here, yet the alert for this direction names both.
    EXPECT_EQ(holder.GetConverter(kTTEncodingShiftJIS, kTTEncodingUnicode), nullptr);
    fontrel::SetCMapHiddenForTesting("90msp-RKSJ-H", false);
    fontrel::SetCMapHiddenForTesting("UniCNS-UCS2-H", true);
    EXPECT_EQ(holder.GetConverter(kTTEncodingBig5, kTTEncodingUnicode), nullptr);
    fontrel::SetCMapHiddenForTesting("UniCNS-UCS2-H", false);
    // The first entry ends in a space because its second name is empty.
    EXPECT_EQ(alerts, (std::vector<std::string>{"102 90msp-RKSJ-H ", "103 UniJIS-UCS2-H 90msp-RKSJ-H",
                                                "103 UniCNS-UCS2-H B5-H"}));
}

} // namespace
} // namespace taggedtext
