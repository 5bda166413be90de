// Source text through the real font engine's entries: the translation of
// each predefined encoding matches the iconv program's on the same bytes,
// and what the code page does not define stops the translator for the
// caller's stand-in.
#include "Plug-ins/Filters/Quennet/FontrelEngine.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/SourceTextTranslator.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quennet {
namespace {

// What `iconv -f <from> -t UTF-16LE` makes of the bytes; empty on failure.
std::u16string IconvToUTF16(const std::string& from, const std::string& bytes)
{
    // mkstemp overwrites the six X characters in place, so the template is a writable array and
    // not a pointer to a literal.
    char path[] = "/tmp/quennet-iconv-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before iconv opens it. Binary mode and the explicit length pass the bytes
        // through unchanged.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command = "iconv -f " + from + " -t UTF-16LE " + path;
    const testing_peer::PeerOutput iconv = testing_peer::ReadPeer(command);
    const std::string raw = iconv.Succeeded() ? iconv.output : std::string();
    std::remove(path);
    std::u16string out;
    // Each pair is joined low byte first: 0x42 0x30 becomes U+3042. The casts to uint8_t keep
    // bytes from 0x80 up from being sign-extended into the high half. The bound i + 1 skips an odd
    // last byte and makes no pass over empty output.
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        out.push_back(static_cast<char16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8));
    return out;
}

// The other way, for building source text from readable UTF-8.
std::string IconvFromUTF8(const std::string& to, const std::string& text)
{
    // The text stands between single quotes in a shell command, so it must not contain an
    // apostrophe. Passing it as the argument of '%s' keeps percent signs and backslashes in it
    // literal.
    const std::string command = "printf '%s' '" + text + "' | iconv -f UTF-8 -t " + to;
    const testing_peer::PeerOutput iconv = testing_peer::ReadPeer(command);
    return iconv.Succeeded() ? iconv.output : std::string();
}

// Both hooks clear the conversion maps, so no test sees entries of an earlier one or leaves its
// own behind.
class FontrelEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetConversionMaps(); }
    void TearDown() override { ResetConversionMaps(); }

    // Each call makes its own translator, so nothing a translator holds carries over from one case
    // to the next.
    std::u16string Translate(int32_t encodingID, const std::string& bytes)
    {
        SourceTextTranslator translator;
        translator.SetSourceFont(encodingID, nullptr);
        translator.SetPredefinedEncoding(encodingID);
        WideString out;
        translator.TranslateToUnicode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      static_cast<int32_t>(bytes.size()), out);
        return out.Get();
    }

    // As a member this is set up before SetUp runs and undone after TearDown, so both map resets
    // and the whole test body run with the engine's entries installed.
    ScopedFontrelCalls installed{FontrelEngineCalls()};
};

TEST_F(FontrelEngineTest, EachPredefinedEncodingTranslatesAsIconvDoes)
{
    // The five bytes left out below are the ones Windows-1252 does not assign, and zero is left
    // out too, which leaves 250 bytes.
    std::string roman; // every byte Windows-1252 defines
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8d && b != 0x8f && b != 0x90 && b != 0x9d)
            roman.push_back(static_cast<char>(b));
    struct Case {
        int32_t encoding;
        const char* codePage;
        std::string bytes;
    };
    // Text rows are written in readable UTF-8 and turned into source bytes by iconv, so this file
    // must stay UTF-8. The 932 and 1252 rows name by code page number the encodings that rows 1
    // and 0 name by script code. The last row spells its bytes directly; the letter after each
    // escape is no hex digit, so the escape ends there.
    const Case kCases[] = {
        {0, "CP1252", roman},
        {1, "CP932", IconvFromUTF8("CP932", "組版の見本: ｶﾀｶﾅ and ASCII, ①②〜")},
        {2, "BIG5", IconvFromUTF8("BIG5", "繁體中文排版測試，一二三")},
        {3, "CP949", IconvFromUTF8("CP949", "한국어 조판 시험")},
        {25, "CP936", IconvFromUTF8("CP936", "简体中文排版测试")},
        {932, "CP932", IconvFromUTF8("CP932", "コード頁の番号で")},
        {1252, "CP1252", "na\xefve \x93quoted\x94"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.codePage);
        // Both helpers answer an empty string when iconv fails. Without these two checks a failed
        // run could compare empty with empty and pass.
        ASSERT_FALSE(c.bytes.empty());
        const std::u16string expected = IconvToUTF16(c.codePage, c.bytes);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Translate(c.encoding, c.bytes), expected);
    }
}

TEST_F(FontrelEngineTest, WhatTheCodePageLacksBecomesASpaceAndControlBytesStay)
{
    struct Case {
        const char* name;
        int32_t encoding;
        std::string bytes;
        std::u16string expected;
    };
    // The first literal is split because "b" is a hex digit and would otherwise join the \x81
    // escape. In the fourth row the lead byte 0x82 becomes one space by itself, then 0x20 is
    // translated as its own space and "x" follows: the byte that cannot trail is not swallowed
    // with the lead.
    const Case kCases[] = {
        {"an unassigned Windows-1252 byte", 0, "a\x81" "b", u"a b"},
        {"control bytes", 0, std::string("a\tb\rc\x01", 6), u"a\tb\rc\x01"},
        {"a lead byte at the end", 1, "ab\x82", u"ab "},
        {"a lead byte before a byte that cannot trail it", 1, "\x82\x20x", u"  x"},
        {"an empty text", 2, "", u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Translate(c.encoding, c.bytes), c.expected);
    }
}

TEST_F(FontrelEngineTest, OnlyTheKnownEncodingsArePredefined)
{
    FontrelCalls& engine = FontrelEngineCalls();
    for (int32_t id : {0, 1, 2, 3, 25, 1252, 932, 950, 949, 936})
        EXPECT_NE(engine.GetPreDefinedEncoding(id), nullptr) << id;
    // The list takes neighbours of valid IDs (-1, 4, 24, 26) as well as real code page numbers,
    // 65001 and 437, that the engine does not offer as predefined.
    for (int32_t id : {-1, 4, 24, 26, 1000, 65001, 437})
        EXPECT_EQ(engine.GetPreDefinedEncoding(id), nullptr) << id;
    SourceTextTranslator translator;
    // The engine answers an unknown ID with null; the translator turns that into an exception.
    EXPECT_THROW(translator.SetPredefinedEncoding(7), Exception);
    // A translator answers only to UTF-16 and a font; bad arguments take nothing.
    EXPECT_EQ(engine.NewTranslator(nullptr, engine.UnicodeEncoding()), nullptr);
    // Starting at -1 lets the zeros expected below prove that the failing call wrote both counts.
    int32_t consumed = -1;
    int32_t produced = -1;
    char16_t out[4];
    const uint8_t in[] = {'a'};
    EXPECT_NE(engine.TranslateEncoding(nullptr, in, 1, engine.GetPreDefinedEncoding(0), out, 4, 34, consumed,
                                       produced),
              0);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(produced, 0);
}

TEST_F(FontrelEngineTest, FontsComeFromTheInstalledSet)
{
    FontrelCalls& engine = FontrelEngineCalls();
    // Only the search kind makes an empty name match: the same name with a default request finds
    // nothing.
    FontSearchRequest any;
    any.kind = kAnyFontSearch;
    FLFont* font = engine.FindOrFauxFont(any, "");
    ASSERT_NE(font, nullptr) << "no font installed";
    EXPECT_EQ(engine.FindOrFauxFont(FontSearchRequest{}, ""), nullptr);
    EXPECT_EQ(engine.FindOrFauxFont(FontSearchRequest{}, "No Such Font Family 12345"), nullptr);
    EXPECT_NE(engine.GetSystemDefaultFont(1), nullptr);
    EXPECT_EQ(engine.GetSystemDefaultFont(99), nullptr);

    // A family name's forms lead to a PostScript name the engine finds again.
    std::string ps;
    ASSERT_TRUE(engine.GetPSNameFromMenuName("DejaVu Sans", 1000, ps)) << "DejaVu Sans not installed";
    EXPECT_EQ(ps, "DejaVuSans");
    std::string forms[3];
    // Zero means the family was found, with the PostScript name in forms[0] and the family name in
    // forms[1]; -1 means it was not.
    ASSERT_EQ(engine.GetFontNameForms("DejaVu Sans", forms), 0);
    EXPECT_EQ(forms[0], "DejaVuSans");
    EXPECT_EQ(forms[1], "DejaVu Sans");
    EXPECT_NE(engine.FindOrFauxFont(FontSearchRequest{}, forms[0]), nullptr);
    EXPECT_EQ(engine.GetFontNameForms("No Such Font Family 12345", forms), -1);
    // The third argument caps the length of the name: 4 cuts "DejaVuSans" to "Deja", and the call
    // still reports success.
    ASSERT_TRUE(engine.GetPSNameFromMenuName("DejaVu Sans", 4, ps));
    EXPECT_EQ(ps, "Deja");
    // The value -5 is neither the 0 of a known font nor the -1 of an unknown one, so a call that
    // left the outputs alone would show.
    int32_t script = -5;
    int32_t encoding = -5;
    engine.GetFontScriptAndEncodingFromPSFontName("DejaVuSans", script, encoding);
    EXPECT_EQ(script, 0);
    EXPECT_EQ(encoding, 0);
    engine.GetFontScriptAndEncodingFromPSFontName("NoSuchFont-Bold", script, encoding);
    EXPECT_EQ(script, -1);
    EXPECT_EQ(encoding, -1);
}

} // namespace
} // namespace quennet
