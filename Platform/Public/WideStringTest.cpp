// The SDK's UTF-8 to UTF-16 conversion: well-formed text comes through, and
// ill-formed bytes become one U+FFFD per maximal subpart (the examples of the
// Unicode standard's chapter on conformance, and cut sequences).
#include "Platform/Public/WideString.h"

#include <gtest/gtest.h>

namespace {

constexpr char16_t R = 0xFFFD;

TEST(WideString, IllFormedUTF8GivesOneReplacementPerMaximalSubpart)
{
    struct Case {
        const char* name;
        std::string_view bytes;
        std::u16string text;
    } cases[] = {
        {"well-formed, one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"a\u00E9\u20AC\U0001F600"},
        {"the edges of the ranges", "\xC2\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
         u"\u0080\uD7FF\uE000\U0010FFFF"},
        // The standard's worked example: a cut four-byte and three-byte
        // sequence, a two-byte lead before ASCII, stray continuations.
        {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {u'a', R, R, R, u'b', R, u'c', R, R, u'd'}},
        {"non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", {R, R, R, R, R, R, R, R, u'A'}},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", {R, R, R, R, R, R, R, R, u'A'}},
        {"past U+10FFFF and bytes never used", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
         {R, R, R, R, R, u'A', R, R, u'B'}},
        {"truncated sequences", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", {R, R, R, R, u'A'}},
        {"cut at the end", "x\xF0\x9F\x98", {u'x', R}},
        {"cut three-byte at the end", "\xE2\x82", {R}},
        {"lone lead at the end", "\xC3", {R}},
        {"a lead before a lead", "\xC3\xC3\xA9", {R, u'\u00E9'}},
        {"five- and six-byte leads", "\xF8\x88\x80\x80\x80\xFC", {R, R, R, R, R, R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zeltext::UTF8ToUTF16(c.bytes), c.text);
    }
}

TEST(WideString, WellFormedTextRoundTrips)
{
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC 5 \xF0\x9F\x98\x80";
    const WideString wide{ZelString(text)};
    EXPECT_EQ(wide.Length(), 11); // the emoji is two units
    EXPECT_EQ(wide.GetUTF8(), text);
}

} // namespace
