// The character-code utilities with the module loaded: a table of
// characters through every text kind, the arithmetic codes, the parsers,
// bad input, and every double-byte code against iconv (SHIFT_JIS to EUC-JP
// for the JIS arithmetic, CP932 both ways for the native conversions).
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICharCodeUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orientyl::test {
namespace {

// Starts a real host with the module for each test and checks the utility through its public
// interface. The fixture's Start takes the feature set, so the derived Roman fixture can run the
// same start-up under another one. Small tables pin edge cases by hand, and the last two tests
// walk the whole double-byte range and the whole BMP with iconv as the reference. The helpers
// Iconv, Bytes, UTF16BE and Unit turn codes into byte strings and back for that comparison.
class CharCodes : public ::testing::Test {
protected:
    void SetUp() override { Start(kJapaneseFeatureSet); }
    void TearDown() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // The feature set is given to the host before the module is loaded and started. The ASSERT
    // macros return from this function alone, but a fatal failure during SetUp also keeps the test
    // body from running.
    void Start(uint16_t featureSet)
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetFeatureSet(featureSet);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(m_host.StartUp(), "");
        Utils<ICharCodeUtils> codes;
        // Shows that the utility can be reached, so the tests use it without a null check.
        ASSERT_NE(static_cast<ICharCodeUtils*>(codes), nullptr);
    }
    std::string Format(uint16_t character, int32_t kind)
    {
        Utils<ICharCodeUtils> codes;
        // Starts with old text and the flag on, so a FormatCode that left either one alone would
        // be noticed.
        ZelString out("stale");
        out.SetTranslatable(kTrue);
        codes->FormatCode(out, character, kind);
        EXPECT_EQ(out.GetTranslatable(), kFalse);
        return out.GetPlatformString();
    }

    // Declared before the host and so destroyed after it, which keeps the workspace folder in
    // place for the host's whole life.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

// One character through every kind: its Shift-JIS code, the texts of kinds
// 1-4, and what each text parses back to (0 in `back` when it must not
// come back, e.g. half-width katakana through the JIS kind).
struct CharacterCase {
    const char* what;
    uint16_t character;
    uint16_t shiftJIS; // UnicodeToNative in the Japanese script; 0 for none
    // Indexed by kind - 1; kind 0, the character itself, has a test of its own.
    const char* kinds[4];
    bool back[4];
};
// The user-defined row checks the far end of the arithmetic: 0xF040 has high (0xF0 - 0xB1) * 2 + 1
// = 0x7F and low 0x40 - 0x1F = 0x21, so JIS 7F21, and less 0x20 per byte that is row 95, cell 1.
// Half-width katakana has a one-byte code, so its JIS text is the unchanged code and does not
// parse back.
constexpr CharacterCase kCharacters[] = {
    {"ASCII letter", 0x0041, 0x0041, {"41", "41", "----", "0041"}, {true, true, false, true}},
    {"ASCII control", 0x0009, 0x0009, {"09", "09", "----", "0009"}, {true, true, false, true}},
    {"half-width katakana", 0xFF71, 0x00B1, {"00B1", "00B1", "----", "FF71"}, {true, false, false, true}},
    {"hiragana", 0x3042, 0x82A0, {"82A0", "2422", "0402", "3042"}, {true, true, true, true}},
    {"first-level kanji", 0x4E9C, 0x889F, {"889F", "3021", "1601", "4E9C"}, {true, true, true, true}},
    {"second-level kanji", 0x5F0C, 0x989F, {"989F", "5021", "4801", "5F0C"}, {true, true, true, true}},
    {"full-width symbol", 0x3000, 0x8140, {"8140", "2121", "0101", "3000"}, {true, true, true, true}},
    {"user-defined area", 0xE000, 0xF040, {"F040", "7F21", "9501", "E000"}, {true, true, true, true}},
    {"no Shift-JIS code", 0x00E9, 0, {"", "", "", "00E9"}, {false, false, false, true}},
    {"Hangul, no Shift-JIS code", 0xAC00, 0, {"", "", "", "AC00"}, {false, false, false, true}},
    {"lone high surrogate", 0xD800, 0, {"", "", "", "D800"}, {false, false, false, true}},
    {"lone low surrogate", 0xDC00, 0, {"", "", "", "DC00"}, {false, false, false, true}},
};

TEST_F(CharCodes, EachCharacterFormatsAndParsesInEveryKind)
{
    Utils<ICharCodeUtils> codes;
    for (const CharacterCase& c : kCharacters) {
        SCOPED_TRACE(c.what);
        uint16_t native = c.character;
        codes->UnicodeToNative(native, 1);
        EXPECT_EQ(native, c.shiftJIS);
        // Characters without a code have nothing to convert back; their 0 was checked just above.
        if (c.shiftJIS) {
            EXPECT_TRUE(codes->RoundTrips(c.shiftJIS, 1));
            uint16_t character = c.shiftJIS;
            codes->NativeToUnicodeWithScript(character, 1);
            EXPECT_EQ(character, c.character);
        }
        for (int32_t kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE(kind);
            const std::string text = Format(c.character, kind);
            EXPECT_EQ(text, c.kinds[kind - 1]);
            // Texts marked false are compared as output but not parsed.
            if (c.back[kind - 1]) {
                EXPECT_EQ(codes->ParseCode(ZelString(text), int16_t(kind)), c.character);
            }
        }
    }
}

TEST_F(CharCodes, TheCharacterItselfAndTheEmptyCharacter)
{
    Utils<ICharCodeUtils> codes;
    EXPECT_EQ(Format(0x3042, 0), "\xe3\x81\x82");
    EXPECT_EQ(Format(0x41, 0), "A");
    // Two characters go in and the first comes out.
    EXPECT_EQ(codes->ParseCode(ZelString("\xe3\x81\x82\xe3\x81\x84"), 0), 0x3042);
    EXPECT_EQ(codes->ParseCode(ZelString(""), 0), 0);
    // Character 0 gives empty text in every kind tried, including 5, which is not a kind
    // FormatCode handles.
    for (int32_t kind = 0; kind <= 5; ++kind)
        EXPECT_EQ(Format(0, kind), "") << kind;
    EXPECT_EQ(Format(0x41, 5), "");
    EXPECT_EQ(Format(0x41, -1), "");
    EXPECT_EQ(codes->ParseCode(ZelString("41"), 5), 0);
    EXPECT_EQ(codes->ParseCode(ZelString("41"), -1), 0);
}

TEST_F(CharCodes, ArithmeticCodes)
{
    Utils<ICharCodeUtils> codes;
    // kuTen is the packed form with binary bytes: 0x1001 is row 16, cell 1, printed elsewhere as
    // "1601".
    struct Case {
        uint16_t shiftJIS, jis, kuTen;
    };
    // The pairs sit on both sides of the gaps. 0x9FFC and 0xE040 are neighbours across the lead
    // byte gap (rows 0x5E and 0x5F), and 0x817E and 0x8180 across the missing trail byte 0x7F
    // (cells 0x5F and 0x60).
    constexpr Case kCases[] = {
        {0x82A0, 0x2422, 0x0402}, {0x8140, 0x2121, 0x0101}, {0x889F, 0x3021, 0x1001},
        {0x9FFC, 0x5E7E, 0x3E5E}, {0xE040, 0x5F21, 0x3F01}, {0xEAA4, 0x7426, 0x5406},
        {0x817E, 0x215F, 0x013F}, {0x8180, 0x2160, 0x0140},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shiftJIS);
        EXPECT_EQ(codes->ShiftJISToJIS(c.shiftJIS), c.jis);
        // One variable runs through the whole chain and back, so each step takes the output of the
        // one before.
        uint16_t v = c.shiftJIS;
        codes->ShiftJISToJISInPlace(v);
        EXPECT_EQ(v, c.jis);
        codes->JISToKuTenInPlace(v);
        EXPECT_EQ(v, c.kuTen);
        codes->KuTenToJISInPlace(v);
        EXPECT_EQ(v, c.jis);
        codes->JISToShiftJISInPlace(v);
        EXPECT_EQ(v, c.shiftJIS);
    }
    // Codes without a high byte are not converted.
    for (int32_t code : {0x00, 0x41, 0xB1, 0xFF})
        EXPECT_EQ(codes->ShiftJISToJIS(code), code);

    // Kinds 2 to 5 map to 1 to 4; those on either side, and a negative one, map to 0.
    for (auto [kind, index] : {std::pair{2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 0}, {1, 0}, {6, 0}, {-2, 0}})
        EXPECT_EQ(codes->CodeKindIndex(kind), index) << kind;
    for (auto [script, cjk] : {std::pair{1, true}, {2, true}, {3, true}, {25, true}, {0, false}, {4, false}, {24, false}})
        EXPECT_EQ(codes->IsCJKScript(script) != 0, cjk) << script;
}

TEST_F(CharCodes, HexAndKuTenTexts)
{
    Utils<ICharCodeUtils> codes;
    struct Case {
        const char* text;
        uint16_t hex, kuTen;
    };
    // Each text goes to both parsers, whose limits differ. "10402" is too long for hex but has the
    // leading 1 that ku-ten allows, giving row 104 = 0x68, cell 2. "1601 " also counts five
    // characters, and the ku-ten parser stops at the space. "7f" is 0x7F in hex but just 7 in
    // ku-ten.
    constexpr Case kCases[] = {
        {"", 1, 0},           {"12G4", 0x12, 12},     {"0402", 0x402, 0x0402}, {"20402", 0, 0},
        {"10402", 0, 0x6802}, {"ffff", 0xFFFF, 0}, {"G", 0, 0},            {"7f", 0x7F, 7},
        {"123456", 0, 0},     {"\xe3\x81\x82" "12", 0, 0}, {"1601 ", 0, 0x1001},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(codes->ParseHex(ZelString(c.text)), c.hex);
        EXPECT_EQ(codes->ParseKuTen(ZelString(c.text)), c.kuTen);
    }
    // Four characters of three bytes each are four, not twelve.
    EXPECT_EQ(codes->ParseKuTen(ZelString("\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82")), 0);
    // Covers all 256 byte values, so bytes that are negative as a signed char are tried as well.
    for (int c = 0; c < 256; ++c) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        EXPECT_EQ(codes->IsHexDigit(char(c)) != 0, hex) << c;
        EXPECT_EQ(codes->IsDecimalDigit(char(c)) != 0, c >= '0' && c <= '9') << c;
        // Setting bit 0x20 turns 'A' to 'F' into lower case, so one expression serves both cases.
        EXPECT_EQ(codes->HexDigitValue(char(c)), !hex ? 0 : c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10) << c;
    }
}

TEST_F(CharCodes, BadNativeCodesGiveNoCharacter)
{
    Utils<ICharCodeUtils> codes;
    struct Case {
        const char* what;
        uint16_t code;
    };
    // A different reason for failure in each row: 0x0081 is sent as a single byte, and the others
    // are pairs that name no character.
    constexpr Case kCases[] = {
        {"lead byte alone", 0x0081}, {"bad trail byte", 0x8120},
        {"unassigned cell", 0x85A0}, {"past the table", 0xFFFF}, {"trail byte 0x7F", 0x817F},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        uint16_t v = c.code;
        codes->NativeToUnicodeWithScript(v, 1);
        EXPECT_EQ(v, 0);
        EXPECT_FALSE(codes->RoundTrips(c.code, 1));
        // This call takes the host's script, which is Japanese in this fixture, so it must fail
        // just as the explicit script does.
        EXPECT_EQ(codes->NativeToUnicode(int16_t(c.code)), 0);
        // Without a font the script argument decides.
        EXPECT_EQ(codes->NativeToUnicodeWithFont(c.code, nullptr, 1), 0);
    }
    // A duplicate: the NEC-selected row reads as the character whose code
    // is the IBM extension's, so it does not come back.
    uint16_t v = 0xED40;
    codes->NativeToUnicodeWithScript(v, 1);
    EXPECT_EQ(v, 0x7E8A);
    EXPECT_FALSE(codes->RoundTrips(0xED40, 1));
    // The other side of the duplicate: 0xFA5C is the code U+7E8A converts to, so this one does
    // come back.
    EXPECT_TRUE(codes->RoundTrips(0xFA5C, 1));
    // The Roman script has ASCII only.
    v = 0x82A0;
    codes->NativeToUnicodeWithScript(v, 0);
    EXPECT_EQ(v, 0);
    v = 0x41;
    codes->NativeToUnicodeWithScript(v, 0);
    EXPECT_EQ(v, 0x41);
    EXPECT_TRUE(codes->RoundTrips(0x41, 0));
    // 0xB1 is half-width katakana in the Japanese script but lies outside ASCII, so script 0
    // refuses it.
    EXPECT_FALSE(codes->RoundTrips(0xB1, 0));
}

TEST_F(CharCodes, TheHostScriptIsJapaneseUnderTheJapaneseFeatureSet)
{
    Utils<ICharCodeUtils> codes;
    // A two-byte code read as int16 is negative; it still has its high byte.
    EXPECT_EQ(codes->NativeToUnicode(int16_t(0x82A0)), 0x3042);
    // A positive code below 0x100 is read as one byte.
    EXPECT_EQ(codes->NativeToUnicode(0xB1), 0xFF71);
    uint16_t v = 0x889F;
    codes->NativeToUnicodeInPlace(v);
    EXPECT_EQ(v, 0x4E9C);
    // One-byte codes are expected in the high half, so 0x41 gives 0x4100, and a character without
    // a code gives 0.
    for (auto [character, bytes] :
         {std::pair<uint16_t, uint16_t>{0x41, 0x4100}, {0xFF71, 0xB100}, {0x3042, 0x82A0}, {0xE9, 0}}) {
        v = character;
        codes->UnicodeToNativeBytes(v);
        EXPECT_EQ(v, bytes) << character;
    }
}

// Replaces SetUp instead of extending it, so the host is started once, with the Roman feature set.
class RomanCharCodes : public CharCodes {
protected:
    void SetUp() override { Start(kRomanFeatureSet); }
};

TEST_F(RomanCharCodes, TheHostScriptIsRomanUnderTheRomanFeatureSet)
{
    Utils<ICharCodeUtils> codes;
    // The same code gives U+3042 under the Japanese feature set; here a byte above ASCII makes it
    // fail.
    EXPECT_EQ(codes->NativeToUnicode(int16_t(0x82A0)), 0);
    EXPECT_EQ(codes->NativeToUnicode(0x41), 0x41);
    uint16_t v = 0x3042;
    codes->UnicodeToNativeBytes(v);
    EXPECT_EQ(v, 0);
    // The kinds that name Shift-JIS do so whatever the feature set.
    EXPECT_EQ(Format(0x3042, 1), "82A0");
    EXPECT_EQ(codes->ParseCode(ZelString("0402"), 3), 0x3042);
}

// A font family as the font manager gives it: only its script matters here.
class FakeFamily final : public IFontFamily {
public:
    explicit FakeFamily(int32_t script) : m_script(script) {}
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    // Reference counting does nothing because the tests hold these objects on the stack, where
    // they outlive the calls that use them.
    void AddRef() override {}
    void Release() override {}
    ZelString GetFamilyName() override { return {}; }
    void SetFamilyName(const ZelString&) override {}
    int32_t GetScript() override { return m_script; }
    ZelString GetNativeName() override { return {}; }
    bool16 IsInstalled() override { return kTrue; }

private:
    int32_t m_script;
};

TEST_F(CharCodes, WithAndWithoutAFont)
{
    Utils<ICharCodeUtils> codes;
    FakeFamily japanese(1), roman(0);
    struct Case {
        const char* what;
        IFontFamily* font;
        int32_t script;
        uint16_t character;
        // The script sits above bit 16: 0x182A0 is script 1 with code 0x82A0. 0xFF0000 marks a
        // failure with a font, and 0x10000 one without a font in script 1.
        int32_t native;  // UnicodeToNativeWithFont
        uint16_t code;   // NativeToUnicodeWithFont of `code` gives `character`
    };
    // Most rows with a font pass a script that disagrees with it, so a result built from the
    // argument would be wrong: the Japanese font is given script 0 and still answers with 1 in the
    // high part.
    const Case kCases[] = {
        {"Japanese font", &japanese, 0, 0x3042, 0x182A0, 0x82A0},
        {"Japanese font, one byte", &japanese, 0, 0xFF71, 0x100B1, 0xB1},
        {"Japanese font, no code", &japanese, 1, 0xE9, 0xFF0000, 0},
        {"Roman font, ASCII", &roman, 1, 0x41, 0x41, 0x41},
        {"Roman font, kana", &roman, 1, 0x3042, 0xFF0000, 0},
        {"no font, Japanese script", nullptr, 1, 0x4E9C, 0x1889F, 0x889F},
        {"no font, Japanese script, no code", nullptr, 1, 0xE9, 0x10000, 0},
        {"no font, Roman script", nullptr, 0, 0x41, 0x41, 0x41},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // No expected value is -1, so a call that left out unwritten would fail.
        int32_t out = -1;
        codes->UnicodeToNativeWithFont(out, c.character, c.font, c.script);
        EXPECT_EQ(out, c.native);
        // Code 0 marks a character that has no native code, so there is no way back to test.
        if (c.code) {
            EXPECT_EQ(codes->NativeToUnicodeWithFont(c.code, c.font, c.script), c.character);
        }
    }
    // Script 1 could decode this code, but the Roman font's script takes precedence.
    EXPECT_EQ(codes->NativeToUnicodeWithFont(0x82A0, &roman, 1), 0);
    EXPECT_EQ(codes->NativeToUnicodeWithFont(0x8120, &japanese, 0), 0);
    codes->Reserved24();
    codes->Reserved25();
}

// iconv as the judge: bytes from one encoding to another, none on failure.
std::optional<std::string> Iconv(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    // iconv wants non-const input, so it works on a copy.
    std::string source = in;
    char buffer[16];
    char* src = source.data();
    size_t left = source.size();
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    // The second call, without input, writes out whatever the encoding still holds back. It runs
    // only after a successful conversion, and both must succeed.
    const bool flushed = r != size_t(-1) && iconv(cd, nullptr, nullptr, &dst, &room) != size_t(-1);
    iconv_close(cd);
    // Input left over counts as failure, so a partly converted string is never returned.
    if (!flushed || left != 0)
        return std::nullopt;
    return std::string(buffer, size_t(dst - buffer));
}

// Spelled out here, not taken from the module, so the test builds its bytes independently of the
// code it checks.
std::string Bytes(uint16_t code) { return code > 0xFF ? std::string{char(code >> 8), char(code)} : std::string(1, char(code)); }
std::string UTF16BE(uint16_t unit) { return std::string{char(unit >> 8), char(unit)}; }

std::optional<uint16_t> Unit(const std::optional<std::string>& utf16)
{
    // Exactly one UTF-16 unit is accepted; a surrogate pair would be four bytes and gives none.
    if (!utf16 || utf16->size() != 2)
        return std::nullopt;
    return uint16_t(uint8_t((*utf16)[0]) << 8 | uint8_t((*utf16)[1]));
}

TEST_F(CharCodes, EveryDoubleByteCodeAgreesWithIconv)
{
    Utils<ICharCodeUtils> codes;
    size_t jisCompared = 0, decoded = 0;
    for (uint32_t code = 0x8100; code <= 0xFCFF; ++code) {
        const uint8_t lead = uint8_t(code >> 8), trail = uint8_t(code);
        // Leaves lead bytes 0x81-0x9F and 0xE0-0xFC with trail bytes 0x40-0xFC except 0x7F, the
        // pairs Shift-JIS can form.
        if ((lead > 0x9F && lead < 0xE0) || trail < 0x40 || trail == 0x7F || trail > 0xFC)
            continue;
        SCOPED_TRACE(code);
        // The arithmetic against SHIFT_JIS to EUC-JP, wherever EUC-JP has
        // the character in JIS X 0208 (two bytes from 0xA1).
        const std::optional<std::string> euc = Iconv("EUC-JP", "SHIFT_JIS", Bytes(uint16_t(code)));
        if (euc && euc->size() == 2 && uint8_t((*euc)[0]) >= 0xA1) {
            // EUC-JP is JIS with the high bit set in both bytes, so taking off 0x8080 gives the
            // JIS code: 0xA4A2 becomes 0x2422.
            const int32_t jis = ((uint8_t((*euc)[0]) << 8) | uint8_t((*euc)[1])) - 0x8080;
            EXPECT_EQ(codes->ShiftJISToJIS(int32_t(code)), jis);
            uint16_t back = uint16_t(jis);
            codes->JISToShiftJISInPlace(back);
            EXPECT_EQ(back, code);
            ++jisCompared;
        }
        // Native to Unicode and the round trip against CP932.
        const std::optional<uint16_t> unit = Unit(Iconv("UTF-16BE", "CP932", Bytes(uint16_t(code))));
        uint16_t character = uint16_t(code);
        codes->NativeToUnicodeWithScript(character, 1);
        // Where iconv finds no character the utility must give 0, so the two have to agree on
        // failures too.
        EXPECT_EQ(character, unit.value_or(0));
        if (unit) {
            ++decoded;
            const std::optional<std::string> again = Iconv("CP932", "UTF-16BE", UTF16BE(*unit));
            // For duplicates iconv returns a different code, and RoundTrips must then be false.
            // The format check below is skipped for them, since their text would name the other
            // code.
            EXPECT_EQ(codes->RoundTrips(uint16_t(code), 1) != 0, again && *again == Bytes(uint16_t(code)));
            // Formatted and parsed back in every kind, where the code comes back.
            if (!codes->RoundTrips(uint16_t(code), 1))
                continue;
            for (int32_t kind = 1; kind <= 4; ++kind) {
                ZelString text;
                codes->FormatCode(text, *unit, kind);
                EXPECT_EQ(codes->ParseCode(text, int16_t(kind)), *unit) << kind << " " << text.GetPlatformString();
            }
        }
    }
    // These lower bounds catch a run that compared almost nothing, for instance because iconv
    // lacks one of the encodings and the branches above were skipped.
    EXPECT_GT(jisCompared, 6000u);
    EXPECT_GT(decoded, 7000u);
}

TEST_F(CharCodes, EveryBMPCharacterAgreesWithIconv)
{
    Utils<ICharCodeUtils> codes;
    // Starts at 1 because 0 stands for no character in this interface.
    for (uint32_t c = 1; c <= 0xFFFF; ++c) {
        std::optional<std::string> expected;
        // Surrogates are not passed to iconv; expected stays empty for them, so the utility must
        // answer 0.
        if (c < 0xD800 || c > 0xDFFF)
            expected = Iconv("CP932", "UTF-16BE", UTF16BE(uint16_t(c)));
        uint16_t native = uint16_t(c);
        codes->UnicodeToNative(native, 1);
        uint16_t want = 0;
        if (expected && expected->size() == 1)
            want = uint8_t((*expected)[0]);
        else if (expected && expected->size() == 2)
            want = uint16_t(uint8_t((*expected)[0]) << 8 | uint8_t((*expected)[1]));
        // ASSERT stops at the first mismatch, so a broken table does not report thousands of
        // failures.
        ASSERT_EQ(native, want) << std::hex << c;
    }
}

} // namespace
} // namespace orientyl::test
