#include "Plug-ins/Filters/Webberly/HTMLTextEncoding.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

namespace webberly {
namespace {

std::string Encode(int32_t encoding, std::u16string_view text, std::u16string pageNumber = u"")
{
    HTMLTextEncoder encoder(encoding);
    encoder.SetPageNumberText(std::move(pageNumber));
    std::string out;
    encoder.EncodeHTMLText(text.data(), text.size(), out);
    return out;
}

// iconv as the oracle: the whole input or nothing.
bool Iconv(const char* to, const char* from, const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.assign(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const size_t flushed = iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return r != static_cast<size_t>(-1) && flushed != static_cast<size_t>(-1) && srcLeft == 0;
}

std::string UTF16ToUTF8(std::u16string_view text)
{
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    std::string out;
    EXPECT_TRUE(Iconv("UTF-8", "UTF-16LE", bytes, out));
    return out;
}

// Reads escaped HTML text (already UTF-8) back to its characters.
std::string Unescape(const std::string& html)
{
    std::string out;
    for (size_t i = 0; i < html.size();) {
        if (html.compare(i, 4, "<BR>") == 0) {
            out += '\n';
            i += 4;
        } else if (html[i] == '&') {
            const size_t end = html.find(';', i);
            const std::string name = html.substr(i + 1, end - i - 1);
            if (name[0] == '#') {
                const unsigned long cp = std::stoul(name.substr(1));
                std::u16string unit;
                if (cp >= 0x10000) {
                    unit += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                    unit += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
                } else {
                    unit += static_cast<char16_t>(cp);
                }
                out += UTF16ToUTF8(unit);
            } else {
                out += name == "lt" ? "<" : name == "gt" ? ">" : name == "amp" ? "&" : "\"";
            }
            i = end + 1;
        } else {
            out += html[i++];
        }
    }
    return out;
}

TEST(HTMLTextEncodingTest, ClassifierCutsRuns)
{
    static const struct {
        std::u16string_view text;
        std::vector<std::pair<HTMLRunClass, size_t>> runs;
    } kCases[] = {
        {u"ab\u00A1\u00A4\u00A6\u203C\u2102", {{HTMLRunClass::kSingleByte, 7}}},
        {u"a\u0018b", {{HTMLRunClass::kSingleByte, 1}, {HTMLRunClass::kPageNumber, 1}, {HTMLRunClass::kSingleByte, 1}}},
        {u"\u00A2\u00A3\u00A7\u203B\u2103x",
         {{HTMLRunClass::kDoubleByte, 5}, {HTMLRunClass::kSingleByte, 1}}}, // the gaps are double-byte
        {u"\uE000\uF8FF\uE123\u65E5",
         {{HTMLRunClass::kPrivateUse, 3}, {HTMLRunClass::kDoubleByte, 1}}},
        {u"\uFEFF\uFEFF", {{HTMLRunClass::kByteOrderMark, 1}, {HTMLRunClass::kByteOrderMark, 1}}},
        {u"\uFF60\uFF9F\u65E5\uFEFF\uFF71",
         {{HTMLRunClass::kHalfwidthKatakana, 2}, {HTMLRunClass::kDoubleByte, 2}, {HTMLRunClass::kHalfwidthKatakana, 1}}},
        {u"\u0018\u0018", {{HTMLRunClass::kPageNumber, 1}, {HTMLRunClass::kPageNumber, 1}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(UTF16ToUTF8(c.text));
        std::vector<std::pair<HTMLRunClass, size_t>> runs;
        for (size_t at = 0; at < c.text.size();) {
            const HTMLRun run = ClassifyHTMLRun(c.text.data() + at, c.text.size() - at);
            runs.emplace_back(run.runClass, run.length);
            at += run.length;
        }
        EXPECT_EQ(runs, c.runs);
    }
}

// The bytes of each encoding for the characters that show its rules.
TEST(HTMLTextEncodingTest, BytesPerEncoding)
{
    constexpr int32_t U8 = kHTMLEncodingUTF8, L1 = kHTMLEncodingISO8859_1, SJ = kHTMLEncodingShiftJIS,
                      J7 = kHTMLEncodingISO2022JP, EU = kHTMLEncodingEUCJP;
    static const struct {
        int32_t encoding;
        std::u16string_view text;
        std::string_view bytes;
    } kCases[] = {
        // Escaping, in every encoding.
        {U8, u"A<B>&\"'", "A&lt;B&gt;&amp;&quot;'"},
        {SJ, u"A<B", "A&lt;B"},
        {U8, u"a\tb", "a b"},
        {L1, u"x\r\ny\rz\nw", "x<BR>y<BR>z<BR>w"},
        {J7, u"x\r\ny", "x<BR>y"},
        // Controls other than tab, CR, LF are dropped; C1 too.
        {U8, u"a\u0001\u001F\u007F\u0085b", "ab"},
        {EU, u"a\u0007b", "ab"},
        // Private use: one space a run; byte-order mark.
        {U8, u"a\uE000\uE001\uF8FFb", "a b"},
        {U8, u"\uFEFFa", "a"},
        {L1, u"\uFEFFa", "&#65279;a"},
        // UTF-8: surrogates.
        {U8, u"\U0001F600", "\xF0\x9F\x98\x80"},
        {U8, u"a\xDC00" "b", "a\xEF\xBF\xBD" "b"},
        {U8, u"\xD800", "\xEF\xBF\xBD"},
        {SJ, u"\U0001F600\xD800", "&#128512;&#65533;"},
        // The euro: only UTF-8 has it.
        {U8, u"\u20AC", "\xE2\x82\xAC"},
        {L1, u"\u20AC", "&#8364;"},
        {SJ, u"\u20AC", "&#8364;"},
        {J7, u"\u20AC", "&#8364;"},
        {EU, u"\u20AC", "&#8364;"},
        // Latin-1 is ISO-8859-1 itself, never Windows-1252 or the system's.
        {L1, u"\u00E9\u00A2\u00FF\u0100", "\xE9\xA2\xFF&#256;"},
        // A kanji, a fullwidth form, the yen sign and the backslash.
        {SJ, u"\u65E5", "\x93\xFA"},
        {EU, u"\u65E5", "\xC6\xFC"},
        {J7, u"a\u65E5b", "a\x1B$B\x46\x7C\x1B(Bb"},
        {J7, u"\u65E5\u672C\\", "\x1B$B\x46\x7C\x4B\x5C\x1B(B\\"},
        {SJ, u"\u00A5\\", "&#165;\\"},
        {EU, u"\u00A5", "&#165;"},
        {J7, u"\uFFE5", "\x1B$B\x21\x6F\x1B(B"},
        // Outside JIS X 0208 (a system code page extension): a reference.
        {SJ, u"\u2460", "&#9312;"},
        {J7, u"\u65E5\u2460\u672C", "\x1B$B\x46\x7C\x1B(B&#9312;\x1B$B\x4B\x5C\x1B(B"},
        // A second byte of 0x5C is no backslash: the pair passes whole.
        {SJ, u"\u30FC", "\x81\x5B"},
        {SJ, u"\u8868", "\x95\x5C"},
        // Halfwidth katakana.
        {SJ, u"\uFF71\uFF9F", "\xB1\xDF"},
        {EU, u"\uFF71", "\x8E\xB1"},
        {J7, u"\uFF71", "&#65393;"},
        {U8, u"\uFF71", "\xEF\xBD\xB1"},
        {SJ, u"\uFF60", "&#65376;"},
        // Nothing in, nothing out.
        {U8, u"", ""},
        {J7, u"", ""},
    };
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& c = kCases[i];
        SCOPED_TRACE(testing::Message() << "case " << i << ", encoding " << c.encoding);
        EXPECT_EQ(Encode(c.encoding, c.text), c.bytes);
    }
}

TEST(HTMLTextEncodingTest, PageNumberCharacterTakesThePageNumberText)
{
    static const int32_t kEncodings[] = {kHTMLEncodingUTF8, kHTMLEncodingISO8859_1, kHTMLEncodingShiftJIS,
                                         kHTMLEncodingISO2022JP, kHTMLEncodingEUCJP};
    for (const int32_t encoding : kEncodings) {
        SCOPED_TRACE(encoding);
        EXPECT_EQ(Encode(encoding, u"Page \u0018 of 9", u"12"), "Page 12 of 9");
        EXPECT_EQ(Encode(encoding, u"\u0018", u"3<\u0018"), "3&lt;");
        EXPECT_EQ(Encode(encoding, u"a\u0018b"), "ab");
    }
    EXPECT_EQ(Encode(kHTMLEncodingISO2022JP, u"\u0018", u"\u65E5"), "\x1B$B\x46\x7C\x1B(B");
}

// Every charset's bytes decode (iconv) back to the text, references and
// entities read as characters; long runs come out whole.
TEST(HTMLTextEncodingTest, EncodedTextDecodesBackThroughIconv)
{
    std::u16string text = u"Caf\u00E9 <b> & \u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8 \uFF76\uFF80\uFF76\uFF85 \u20AC \u00A5 \\ ~\r\n";
    std::u16string longRun;
    for (int i = 0; i < 300; ++i)
        longRun += u"\u00E9"; // 600 bytes in UTF-8
    for (int i = 0; i < 400; ++i)
        longRun += u"\u6F22"; // 800 bytes in the Japanese charsets
    text += longRun;
    std::string expected = UTF16ToUTF8(text);
    expected.replace(expected.find("\r\n"), 2, "\n");

    static const struct {
        int32_t encoding;
        const char* charset;
    } kCharsets[] = {{kHTMLEncodingUTF8, "UTF-8"},
                     {kHTMLEncodingISO8859_1, "ISO-8859-1"},
                     // glibc's SHIFT_JIS reads 0x5C as a yen sign; browsers (and CP932) read
                     // a backslash, as written.
                     {kHTMLEncodingShiftJIS, "CP932"},
                     {kHTMLEncodingISO2022JP, "ISO-2022-JP"},
                     {kHTMLEncodingEUCJP, "EUC-JP"}};
    for (const auto& c : kCharsets) {
        SCOPED_TRACE(c.charset);
        const std::string bytes = Encode(c.encoding, text);
        std::string decoded;
        ASSERT_TRUE(Iconv("UTF-8", c.charset, bytes, decoded));
        EXPECT_EQ(Unescape(decoded), expected);
    }
}

// JIS X 0208 (1990) has 6,879 characters. For each, as iconv's EUC-JP
// decodes it: the EUC-JP encoder gives iconv's bytes, the Shift_JIS encoder
// gives bytes iconv reads as the same character, and the Shift_JIS to JIS
// arithmetic takes those bytes back to the EUC-JP code.
TEST(HTMLTextEncodingTest, EveryJISX0208CharacterAgreesWithIconv)
{
    HTMLTextEncoder euc(kHTMLEncodingEUCJP);
    HTMLTextEncoder sjis(kHTMLEncodingShiftJIS);
    int characters = 0;
    for (int b0 = 0xA1; b0 <= 0xFE; ++b0) {
        for (int b1 = 0xA1; b1 <= 0xFE; ++b1) {
            const std::string pair{static_cast<char>(b0), static_cast<char>(b1)};
            std::string utf16;
            if (!Iconv("UTF-16LE", "EUC-JP", pair, utf16) || utf16.size() != 2)
                continue;
            ++characters;
            const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(utf16[0]) | static_cast<uint8_t>(utf16[1]) << 8);
            SCOPED_TRACE(testing::Message() << std::hex << b0 << b1 << " U+" << static_cast<int>(unit));
            std::string eucBytes;
            euc.EncodeHTMLText(&unit, 1, eucBytes);
            ASSERT_EQ(eucBytes, pair);
            std::string sjisBytes;
            sjis.EncodeHTMLText(&unit, 1, sjisBytes);
            ASSERT_EQ(sjisBytes.size(), 2u);
            std::string back;
            ASSERT_TRUE(Iconv("UTF-16LE", "SHIFT_JIS", sjisBytes, back));
            ASSERT_EQ(back, utf16);
            auto s1 = static_cast<uint8_t>(sjisBytes[0]);
            auto s2 = static_cast<uint8_t>(sjisBytes[1]);
            ShiftJISToJIS(s1, s2);
            ASSERT_EQ(s1 + 0x80, b0);
            ASSERT_EQ(s2 + 0x80, b1);
        }
    }
    EXPECT_EQ(characters, 6879);
}

TEST(HTMLTextEncodingTest, EscapeHTMLByTheTable)
{
    static const struct {
        std::string_view in;
        std::string_view out;
    } kCases[] = {
        {"\t", " "},
        {"a\r\nb", "a<BR>b"},
        {"a\n\rb", "a<BR><BR>b"},
        {"\r\r\n\n", "<BR><BR><BR>"},
        {"\"&<>'", "&quot;&amp;&lt;&gt;'"},
        {"\xE6\x97\xA5\x93\x3C", "\xE6\x97\xA5\x93&lt;"},
        {"", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.in));
        std::string bytes(c.in);
        EscapeHTML(bytes);
        EXPECT_EQ(bytes, c.out);
    }
}

} // namespace
} // namespace webberly
