#include "Platform/Public/UnicodeClass.h"

#include <gtest/gtest.h>

namespace {

using UC = UnicodeClass;

// What each kind of character answers: the character type (GetCharacterType),
// the full-width type bit, hiragana class 0x509 and the punctuation pair.
TEST(UnicodeClass, CharacterTypeByKind)
{
    struct Case {
        char32_t c;
        int32_t type;
        bool fullWidth, hiragana, punctuation;
    };
    constexpr int32_t E = UC::kTypeEastAsian;
    const Case cases[] = {
        {U'A', UC::kTypeAlphabetic, false, false, false},
        {U'\uFF21', E | UC::kTypeAlphabetic, true, false, false},   // full-width A
        {U'\u03B1', UC::kTypeAlphabetic, false, false, false},      // Greek alpha (ambiguous width)
        {U'\u0416', UC::kTypeAlphabetic, false, false, false},      // Cyrillic
        {U'5', UC::kTypeDigit, false, false, false},
        {U'\uFF15', E | UC::kTypeDigit, true, false, false},        // full-width 5
        {U'\u3042', E | UC::kTypeHiragana, true, true, false},      // a
        {U'\u3041', E | UC::kTypeHiragana, true, true, false},      // small a
        {U'\u309B', E | UC::kTypeHiragana, true, true, false},      // voiced sound mark (Sk)
        {U'\u309D', E, true, false, false},                         // iteration mark (Lm): no kind
        {U'\u3099', E, true, false, false},                         // combining voiced mark
        {U'\u30A2', E | UC::kTypeKatakana, true, false, false},
        {U'\u30FC', E | UC::kTypeKatakana, true, false, false},     // prolonged sound mark
        {U'\uFF71', E | UC::kTypeKatakana, false, false, false},    // half-width katakana
        {U'\u6F22', E | UC::kTypeIdeograph, true, false, false},
        {U'\u3005', E | UC::kTypeIdeograph, true, false, false},
        {U'\u3007', E | UC::kTypeIdeograph, true, false, false},
        {U'\u300C', E | UC::kTypeOpening, true, false, true},
        {U'\uFF08', E | UC::kTypeOpening, true, false, true},
        {U'(', UC::kTypeOpening, false, false, true},
        {U'\u300D', E | UC::kTypeClosing, true, false, true},
        {U'\uFF09', E | UC::kTypeClosing, true, false, true},
        {U'\u3002', E | UC::kTypePeriod, true, false, true},
        {U'\uFF0E', E | UC::kTypePeriod, true, false, true},
        {U'\u3001', E | UC::kTypeComma, true, false, true},
        {U'\uFF0C', E | UC::kTypeComma, true, false, true},
        {U'\u30FB', E | UC::kTypeMiddleDot, true, false, true},
        {U'\uFF1A', E | UC::kTypeMiddleDot, true, false, true},
        {U'\uFF01', E, true, false, true},                          // exclamation: no kind
        {U'\u3000', E, true, false, false},                         // ideographic space
        {U' ', 0, false, false, false},
        {U'\u2018', 0, false, false, true},                         // ambiguous width: not East Asian
        {U'\u2014', 0, false, false, true},
        {U'\u260E', 0, false, false, false},
        {U'\n', 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c));
        EXPECT_EQ(UC::GetCharacterType(c.c), c.type);
        EXPECT_EQ(UC::HasTypeBits(c.c, UC::kFullWidth), c.fullWidth);
        EXPECT_EQ(UC::IsOfClass(c.c, UC::kHiragana), c.hiragana);
        EXPECT_EQ(UC::IsOfClass(c.c, UC::kPunctuation, UC::kTypeComma), c.punctuation);
    }
}

// The punctuation subclasses that tsume reads: opening and closing, the
// quotation marks among them.
TEST(UnicodeClass, PunctuationSubclasses)
{
    struct Case {
        char32_t c;
        int32_t cls;
    };
    const Case cases[] = {
        {U'\u300C', UC::kOpenPunctuation},    {U'\uFF08', UC::kOpenPunctuation},
        {U'\u300D', UC::kClosePunctuation},   {U'\uFF09', UC::kClosePunctuation},
        {U'\u2018', UC::kInitialPunctuation}, {U'\u201C', UC::kInitialPunctuation},
        {U'\u2019', UC::kFinalPunctuation},   {U'\u201D', UC::kFinalPunctuation},
        {U'\u3001', UC::kPunctuation + 7},    {U'\u30FC', UC::kLetter + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c));
        EXPECT_EQ(UC::ClassOf(c.c), c.cls);
        EXPECT_TRUE(UC::IsOfClass(c.c, c.cls));
    }
    // 0x509 stands beside the category: a hiragana letter is still Lo.
    EXPECT_EQ(UC::ClassOf(U'\u3042'), UC::kLetter + 5);
    EXPECT_TRUE(UC::IsOfClass(U'\u3042', UC::kLetter));
    EXPECT_FALSE(UC::IsOfClass(U'\u30A2', UC::kHiragana));
}

} // namespace

// The East Asian entry bit 0x2000 and half-width katakana class 0x50a: the
// bit marks every character of the East Asian sets (half-width forms and
// ambiguous widths too, never a narrow or neutral one); 0x50a takes only
// the half-width katakana letters, not their middle dot or the full-width
// letters.
TEST(UnicodeClass, EastAsianBitAndHalfWidthKatakana)
{
    struct Case {
        char32_t c;
        int32_t typeBits;
        bool halfWidthKatakana;
    };
    constexpr int32_t F = UC::kFullWidth | UC::kEastAsian;
    const Case cases[] = {
        {U'\u6F22', F, false},              // ideograph
        {U'\u3042', F, false},              // hiragana
        {U'\u30A2', F, false},              // full-width katakana
        {U'\u3000', F, false},              // ideographic space
        {U'\uFF15', F, false},              // full-width digit
        {U'\uAC00', F, false},              // hangul syllable
        {U'\uFF66', UC::kEastAsian, true},  // half-width wo: first letter
        {U'\uFF71', UC::kEastAsian, true},  // half-width a
        {U'\uFF70', UC::kEastAsian, true},  // half-width prolonged sound mark (Lm)
        {U'\uFF9F', UC::kEastAsian, true},  // half-width semi-voiced mark (Lm): last
        {U'\uFF65', UC::kEastAsian, false}, // half-width middle dot (Po)
        {U'\uFF61', UC::kEastAsian, false}, // half-width full stop
        {U'\uFFA1', UC::kEastAsian, false}, // half-width hangul letter
        {U'\u2014', UC::kEastAsian, false}, // em dash (ambiguous width)
        {U'\u2026', UC::kEastAsian, false}, // ellipsis (ambiguous)
        {U'\u2018', UC::kEastAsian, false}, // quotation mark (ambiguous)
        {U'\u03B1', UC::kEastAsian, false}, // Greek alpha (ambiguous)
        {U'\u00B0', UC::kEastAsian, false}, // degree sign (ambiguous)
        {U'5', 0, false},                   // narrow
        {U'A', 0, false},
        {U'\u00E9', 0, false},              // e acute: ambiguous, yet a Latin letter
        {U'\u00E6', 0, false},              // ae: the same
        {U'\u2011', 0, false},              // non-breaking hyphen (neutral)
        {U'\uFEFF', 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.c));
        EXPECT_EQ(UC::TypeBits(c.c), c.typeBits);
        EXPECT_EQ(UC::HasTypeBits(c.c, UC::kEastAsian), c.typeBits != 0);
        EXPECT_EQ(UC::IsOfClass(c.c, UC::kHalfWidthKatakana), c.halfWidthKatakana);
        EXPECT_NE(UC::ClassOf(c.c), UC::kHalfWidthKatakana);
    }
}
