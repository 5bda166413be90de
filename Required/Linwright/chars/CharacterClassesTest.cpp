// The composer's character tests, case by case from the rules they follow:
// the single-character classes, numbers and their separators, full width
// by writing mode, the kinsoku pair rule, glue and the spacing class by the
// host's character type.
#include "Required/Linwright/chars/CharacterClasses.h"

#include "Platform/Public/UnicodeClass.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace linwright::chars::test {
namespace {

testing::Message Hex(char16_t c) { return testing::Message() << "U+" << std::hex << uint32_t(c); }

TEST(CharacterClasses, SingleCharacterClasses)
{
    struct Case {
        char16_t c;
        bool lineEnd, ignorable, visible, breakAfter, spaceLike;
    };
    const Case cases[] = {
        {10, true, false, true, false, true},      // line end: special, so visible
        {13, true, false, true, false, true},
        {22, true, false, true, false, true},
        {23, true, false, true, false, true},
        {9, false, false, true, false, true},      // tab
        {11, false, false, true, false, false},    // special, yet no break of its own
        {7, false, true, true, false, true},
        {1, false, false, false, false, false},    // a control that is not special
        {u' ', false, false, false, true, true},   // separator: breaks after, not visible
        {0x3000, false, false, false, true, false},// ideographic space: class 0x300 only
        {kObjectChar, false, false, false, false, true},
        {kZeroWidthSpace, false, true, true, false, true},
        {kSoftHyphen, false, true, true, false, false},
        {kNonBreakingHyphen, false, false, true, false, false}, // a dash, yet never a break
        {u'-', false, false, true, true, true},
        {u'/', false, false, true, true, true},
        {u':', false, false, true, true, true},
        {u'_', false, false, true, true, true},
        {u'\\', false, false, true, true, true},
        {0x2026, false, false, true, true, true},  // ellipsis
        {0x2013, false, false, true, true, true},  // en dash (class 0x601)
        {u'a', false, false, true, false, false},
        {u'.', false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.c));
        EXPECT_EQ(IsLineEnd(c.c), c.lineEnd);
        EXPECT_EQ(IsIgnorable(c.c), c.ignorable);
        EXPECT_EQ(IsVisible(c.c), c.visible);
        EXPECT_EQ(IsBreakAfter(c.c), c.breakAfter);
        EXPECT_EQ(IsSpaceLikeBreak(c.c), c.spaceLike);
    }
}

TEST(CharacterClasses, ScriptClasses)
{
    struct Case {
        char16_t c;
        bool number, cjkLike, latinLike, ideographicOrBreak;
    };
    const Case cases[] = {
        {u'3', true, false, true, false},
        {0xff13, false, true, false, true},        // full-width 3: East Asian, so no number digit
        {0x4e09, true, true, false, true},         // kanji three
        {0x3007, true, true, false, true},
        {0x6f22, false, true, false, true},
        {u'a', false, false, true, false},
        {0xff41, false, true, false, true},        // full-width a
        {u'.', false, false, true, false},         // punctuation is Latin-like
        {u'+', false, false, true, false},         // so is a symbol
        {kSoftHyphen, false, true, false, false},  // CJK-like by name; ignorable
        {kZeroWidthNoBreakSpace, false, true, false, false},
        {0xff71, false, false, false, true},       // half-width katakana: East Asian, class 0x50a
        {0xff61, false, true, true, false},        // half-width full stop: East Asian, punctuation
        {u' ', false, false, false, true},
        {1, false, false, false, true},            // a control that is not special
        {26, false, false, false, true},
        {kPageNumberChar, false, false, false, true},
        {kSectionMarkerChar, false, false, false, true},
        {kObjectChar, false, false, true, true},  // an object is a symbol (So)
        {0xfe30, false, true, false, true},        // vertical forms: wide anyway
        {0xfe44, false, true, false, true},
        {0xfffd, false, true, true, false},        // ambiguous: CJK-like, and a symbol
        {0x03b1, false, true, false, false},       // Greek alpha: CJK-like (ambiguous), not ideographic
        {0x2014, false, true, true, false},        // em dash: CJK-like and punctuation
        {0x00e9, false, false, true, false},       // e acute: a Roman letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.c));
        EXPECT_EQ(IsNumberChar(c.c), c.number);
        EXPECT_EQ(IsCjkLike(c.c), c.cjkLike);
        EXPECT_EQ(IsLatinLike(c.c), c.latinLike);
        EXPECT_EQ(IsIdeographicOrBreak(c.c), c.ideographicOrBreak);
    }
}

TEST(CharacterClasses, DecimalSeparatorsByMode)
{
    for (char16_t c : {u',', u'.', char16_t(0xff0c), char16_t(0xff0e)}) {
        SCOPED_TRACE(Hex(c));
        EXPECT_TRUE(IsDecimalSeparator(c, false));
        EXPECT_FALSE(IsDecimalSeparator(c, true));
    }
    for (char16_t c : {char16_t(0x30fb), char16_t(0x3001)}) {
        SCOPED_TRACE(Hex(c));
        EXPECT_TRUE(IsDecimalSeparator(c, true));
        EXPECT_FALSE(IsDecimalSeparator(c, false));
    }
}

// Every listed ambiguous character is full width in writing mode 1; in any
// other mode only when the host marks it full width itself.
TEST(CharacterClasses, AmbiguousWidthsAreFullWidthInWritingModeOne)
{
    const char16_t singles[] = {0x00a7, 0x00a8, 0x00b0, 0x00b1, 0x00b4, 0x00b6, 0x00d7, 0x00f7, 0x2010,
                                0x2018, 0x2019, 0x201c, 0x201d, 0x2020, 0x2021, 0x2025, 0x2026, 0x2030,
                                0x2032, 0x2033, 0x203b, 0x203e, 0x2103, 0x2109, 0x2113, 0x2116, 0x2121,
                                0x212b, 0x2225, 0x2282, 0x2283, 0x2286, 0x2287, 0x22a5, 0x22bf, 0x2312,
                                0x0401, 0x0451};
    const std::pair<char16_t, char16_t> ranges[] = {{0x0391, 0x03c9}, {0x0410, 0x044f}, {0x2153, 0x2183},
                                                    {0x2190, 0x21f3}, {0x2200, 0x227f}, {0x2460, 0x24ea},
                                                    {0x2500, 0x26ff}, {0x2700, 0x27bf}, {0x3200, 0x33ff},
                                                    {0xe000, 0xefff}};
    std::u16string all(std::begin(singles), std::end(singles));
    for (const auto& [first, last] : ranges)
        for (uint32_t c = first; c <= last; ++c)
            all.push_back(char16_t(c));
    for (char16_t c : all) {
        SCOPED_TRACE(Hex(c));
        EXPECT_TRUE(IsAmbiguousWidth(c));
        EXPECT_TRUE(IsFullWidth(c, 1, false));
        EXPECT_EQ(IsFullWidth(c, 0, false), UnicodeClass::HasTypeBits(c, UnicodeClass::kFullWidth));
        EXPECT_EQ(IsFullWidth(c, 2, false), UnicodeClass::HasTypeBits(c, UnicodeClass::kFullWidth));
    }
    // The neighbours just outside the lists.
    for (char16_t c : {char16_t(0x00a6), char16_t(0x00a9), char16_t(0x0390), char16_t(0x03ca), char16_t(0x0400),
                       char16_t(0x0402), char16_t(0x0450), char16_t(0x0452), char16_t(0x2011), char16_t(0x2288),
                       char16_t(0x2280), char16_t(0x2284), char16_t(0x21f4), char16_t(0x24eb), char16_t(0x27c0),
                       char16_t(0xdfff), char16_t(0xf000)}) {
        SCOPED_TRACE(Hex(c));
        EXPECT_FALSE(IsAmbiguousWidth(c));
        EXPECT_FALSE(IsFullWidth(c, 1, false));
    }
}

TEST(CharacterClasses, FullWidthByEntryBitAndRomanSetting)
{
    struct Case {
        char16_t c;
        bool plain, roman;
    };
    const Case cases[] = {
        {0x6f22, true, true},  {u'A', false, true},   {u'5', false, true},  {u'.', false, true},
        {u' ', false, false},  {0x3000, true, true},  {0xff71, false, false}, // half-width katakana stays
        {kSoftHyphen, false, true}, {kObjectChar, false, false}, {kPageNumberChar, false, false},
        {0xfffd, false, true}, {1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.c));
        EXPECT_EQ(IsFullWidth(c.c, 0, false), c.plain);
        EXPECT_EQ(IsFullWidth(c.c, 0, true), c.roman);
    }
}

// The number state along a text, pair by pair: answer i is for the pair
// (text[i], text[i + 1]).
TEST(CharacterClasses, NumberStateAlongText)
{
    struct Case {
        std::u16string text;
        bool cjk;
        std::string inNumber; // '1' inside a number
    };
    const Case cases[] = {
        {u"3.14", false, "111"},
        {u"3.a", false, "10"},     // the full stop joins the digit, the letter does not
        {u"a.b", false, "00"},     // a separator starts no number
        {u"1,000.5", false, "111111"},
        {u"2.", false, "1"},
        {u"3.\u30fb1", false, "100"},
        {u"3\u30fb14", true, "111"},
        {u"3.14", true, "001"},    // '.' separates nothing in CJK mode; digits still join
        {u"\u4e8c\u3007\u4e8c\u516d", true, "111"},
        {u"\uff13\uff0e\uff11", false, "00"}, // full-width digits are no number digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        bool state = false;
        std::string got;
        for (size_t i = 0; i + 1 < c.text.size(); ++i) {
            state = InNumber(c.text[i], c.text[i + 1], c.cjk, state);
            got.push_back(state ? '1' : '0');
        }
        EXPECT_EQ(got, c.inNumber);
    }
    EXPECT_TRUE(SeparatorInNumber(u'3', u'.', u'1', false));
    EXPECT_FALSE(SeparatorInNumber(u'3', u'.', u'a', false));
    EXPECT_FALSE(SeparatorInNumber(u'a', u'.', u'1', false));
    EXPECT_FALSE(SeparatorInNumber(u'3', u'.', u'1', true));
}

// The kinsoku pair rule without a table. Breaks along a text: answer i is
// for the break between text[i] and text[i + 1].
TEST(CharacterClasses, KinsokuPairsWithoutTable)
{
    struct Case {
        std::u16string text;
        bool numbersRule;
        std::string allowed; // '1' a break allowed
    };
    const Case cases[] = {
        {u"3.14", true, "000"},             // inside the number, no break
        {u"3.14", false, "111"},            // the first rule lets Latin pairs through
        {u"3.a", true, "01"},               // after a full stop a letter follows: allowed
        {u"ab", true, "1"},
        {u"a\u00ad", false, "1"},           // soft hyphen: not by the first rule, and no table refuses
        {u"a\u2011b", false, "11"},         // non-breaking hyphen: no table, nothing refuses
        {u"\u6f22\u5b57", false, "1"},
    };
    const CjkTables none;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        CjkTables tables = none;
        tables.numbersRule = c.numbersRule;
        bool state = false;
        std::string got;
        for (size_t i = 0; i + 1 < c.text.size(); ++i)
            got.push_back(KinsokuBreakAllowed(tables, c.text[i], c.text[i + 1], false, state) ? '1' : '0');
        EXPECT_EQ(got, c.allowed);
    }
}

TEST(CharacterClasses, GlueBetweenCharacters)
{
    struct Case {
        bool cjk;
        char16_t p, n;
        bool glue;
    };
    const Case cases[] = {
        {false, 13, u'a', false},       // after a line end
        {false, u'a', 9, false},        // before a tab
        {false, u'a', 8, false},
        {false, u'a', 7, false},
        {false, u' ', u'a', false},     // after a space
        {false, u'-', u'a', false},     // after a hyphen
        {false, u'a', u'b', true},      // Roman text: a break only after a full-width character
        {false, 0x6f22, u'b', false},
        {false, 0x6f22, 0x5b57, false},
        {true, u'a', u'b', false},      // CJK: the kinsoku rule, which lets Latin pairs through
        {false, u' ', u' ', true},      // before a separator: not visible, the space glues
        {false, u'a', u' ', true},      // before a space (break-after): the break falls after it
        {false, u'a', 0x2013, true},    // an invisible-free pair: visible both, Roman: glue
        {false, 1, u'-', true},         // an invisible control before a break-after character
        {false, 1, u'a', false},
        {false, 0x2001, 0x2001, true},  // em quad: class 0x300, visible neither
        {false, 0x2001, 0x3000, true},
        {false, 0x3000, u'a', true},    // ideographic space: not space-like, class 0x300 glues
        {false, u'a', kObjectChar, false},
        {true, kObjectChar, u'a', false},
    };
    const CjkTables none;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        bool state = false;
        EXPECT_EQ(IsGlue(none, c.cjk, false, c.p, c.n, state), c.glue);
    }
}

TEST(CharacterClasses, SpacingClassByHostType)
{
    struct Case {
        char16_t c;
        int32_t kind;
        int16_t cls;
    };
    const Case cases[] = {
        {13, 0, 22},       {10, 1, 22},      {22, 7, 22},      {23, 25, 22},  // line ends whatever the kind
        {0x6f22, 7, 18},   {0x6f22, 4, 18},  {0x6f22, 0, 18},                 // other kinds
        {0x6f22, 1, 12},   {0x6f22, 25, 12}, {0x3005, 2, 12},                 // ideograph
        {0x300c, 1, 1},    {u'(', 1, 1},                                      // opening
        {0x300d, 1, 2},    {0xff09, 3, 2},                                    // closing
        {0x3042, 1, 11},                                                      // hiragana
        {0x30fb, 1, 5},    {0xff1a, 1, 5},                                    // middle dots
        {0x3002, 1, 6},    {0xff0e, 1, 6},                                    // periods
        {0x3001, 1, 21},   {0xff0c, 1, 21},                                   // commas
        {0x3000, 1, 10},   {u' ', 1, 17},                                     // spaces
        {0xff15, 1, 24},   {u'5', 1, 25},                                     // digits
        {0x30a2, 1, 0},    {0xff01, 1, 0},   {0x2014, 1, 0},                  // no kind, no letter
        {u'A', 1, 18},     {0x03b1, 1, 18},  {0xff21, 1, 18},                 // alphabetic
    };
    const CjkTables none;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Hex(c.c) << " kind " << c.kind);
        EXPECT_EQ(SpacingClassOf(none, c.c, c.kind, false), c.cls);
    }
}

TEST(CharacterClasses, TateChuYokoCandidates)
{
    struct Case {
        const char* name;
        char16_t c;
        double grid;
        int32_t writingMode;
        MarkerText marker;
        bool candidate;
        int16_t count;
        bool letter;
    };
    const Case kCases[] = {
        {"a Latin letter", u'a', 1, 0, {}, true, 1, true},
        {"a digit", u'7', 1, 0, {}, true, 1, false},
        {"no grid", u'7', 0, 0, {}, false, 1, false},
        {"a space", u' ', 1, 0, {}, false, 1, false},
        {"a tab", 9, 1, 0, {}, false, 1, false},
        {"a full-width letter", 0xff21, 1, 0, {}, false, 1, false},
        {"an ambiguous width in writing mode 1", 0x00b1, 1, 1, {}, false, 1, false},
        {"the same in writing mode 0", 0x00b1, 1, 0, {}, true, 1, true},
        {"U+FEFF", kZeroWidthNoBreakSpace, 1, 0, {}, true, 1, false},
        {"page number 12", kPageNumberChar, 1, 1, {2, 1}, true, 2, false},
        {"page number B-iv", kPageNumberChar, 1, 1, {4, 2}, true, 4, true},
        {"a section marker with a space", kSectionMarkerChar, 1, 1, {9, 6}, false, 9, true},
        {"an empty marker counts one", kSectionMarkerChar, 1, 1, {0, 0}, true, 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int16_t count = -1;
        bool letter = !c.letter;
        EXPECT_EQ(TateChuYokoCandidate(c.c, c.grid, c.writingMode, c.marker, count, letter), c.candidate);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(letter, c.letter);
    }
}

} // namespace
} // namespace linwright::chars::test
