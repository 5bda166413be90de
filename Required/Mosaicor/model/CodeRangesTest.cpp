// Adding ranges to a component's list, the lookups and the characters a
// list covers, as plain values: each case a list of additions and the list
// that must come out.
#include "Required/Mosaicor/model/CodeRanges.h"

#include <gtest/gtest.h>

#include <string>

namespace mosaicor {
namespace {

// Writes each range as first-last>target/flag, codes in hex and the flag in decimal, with one
// space between ranges, so an empty list gives an empty string. The longest piece, with an
// eleven-character flag, is 27 characters and fits the buffer.
std::string Text(const RangeList& ranges)
{
    std::string s;
    char buf[48];
    for (const CompositeFontRange& r : ranges) {
        std::snprintf(buf, sizeof buf, "%s%04X-%04X>%04X/%d", s.empty() ? "" : " ", r.first, r.last, r.target, r.flag);
        s += buf;
    }
    return s;
}

// The ranges in added go one after another into an empty list; expected is the final list as Text
// writes it.
struct MergeCase {
    const char* name;
    std::vector<CompositeFontRange> added;
    const char* expected;
};

// The cases that repeat a covered code pass through a cut and a rejoin. Adding 3042 to the whole
// plane first leaves 0000..3041 and 3043..FFFF, and the joins must restore the single range.
const MergeCase kMergeCases[] = {
    {"identity ranges that touch join", {{0x41, 0x45, 0x41, 1}, {0x46, 0x50, 0x46, 1}}, "0041-0050>0041/1"},
    {"a code already covered alike changes nothing", {{0x41, 0x50, 0x41, 1}, {0x43, 0x43, 0x43, 1}}, "0041-0050>0041/1"},
    {"the first code again changes nothing", {{0x41, 0x50, 0x41, 1}, {0x41, 0x41, 0x41, 1}}, "0041-0050>0041/1"},
    {"the last code again changes nothing", {{0x41, 0x50, 0x41, 1}, {0x50, 0x50, 0x50, 1}}, "0041-0050>0041/1"},
    // Another mapping takes its span; the codes after it stay covered and
    // keep their mapping.
    {"another target inside a range splits it",
     {{0x41, 0x50, 0x41, 1}, {0x45, 0x46, 0x100, 1}},
     "0041-0044>0041/1 0045-0046>0100/1 0047-0050>0047/1"},
    {"a shifted range keeps its offset when split",
     {{0x41, 0x50, 0x141, 1}, {0x45, 0x45, 0x45, 1}},
     "0041-0044>0141/1 0045-0045>0045/1 0046-0050>0146/1"},
    {"another flag does not join", {{0x41, 0x45, 0x41, 1}, {0x46, 0x50, 0x46, -1}}, "0041-0045>0041/1 0046-0050>0046/-1"},
    {"a range over two takes their overlap, they keep the rest",
     {{0x41, 0x45, 0x41, 1}, {0x50, 0x55, 0x50, 1}, {0x44, 0x51, 0x200, 1}},
     "0041-0043>0041/1 0044-0051>0200/1 0052-0055>0052/1"},
    {"a range over a whole one replaces it", {{0x45, 0x46, 0x45, 1}, {0x40, 0x50, 0x300, 1}}, "0040-0050>0300/1"},
    {"out of order additions stay sorted", {{0x60, 0x61, 0x60, 1}, {0x20, 0x21, 0x20, 1}}, "0020-0021>0020/1 0060-0061>0060/1"},
    {"a bridge between two joins all three",
     {{0x41, 0x42, 0x41, 1}, {0x45, 0x46, 0x45, 1}, {0x43, 0x44, 0x43, 1}},
     "0041-0046>0041/1"},
    {"the whole plane", {{0x0, 0xffff, 0x0, 1}, {0x3042, 0x3042, 0x3042, 1}}, "0000-FFFF>0000/1"},
    {"an empty range changes nothing", {{0x41, 0x42, 0x41, 1}, {0x50, 0x40, 0x50, 1}}, "0041-0042>0041/1"},
};

TEST(CodeRanges, MergesLoseNoCode)
{
    for (const MergeCase& c : kMergeCases) {
        SCOPED_TRACE(c.name);
        RangeList ranges;
        for (const CompositeFontRange& r : c.added)
            MergeRange(ranges, r);
        EXPECT_EQ(Text(ranges), c.expected);
    }
}

TEST(CodeRanges, TypedCharactersBecomeRanges)
{
    // Letters repeated or given in reverse must lead to the same list, and a NUL adds nothing. The
    // NUL case passes the length 3, because a string built from the bare literal would end at the
    // NUL.
    struct Case {
        std::u16string text;
        const char* expected;
    } const cases[] = {
        {u"ABCB", "0041-0043>0041/0"},
        {u"", ""},
        {u"AC", "0041-0041>0041/0 0043-0043>0043/0"},
        {u"CBA", "0041-0043>0041/0"},
        {std::u16string(u"A\0B", 3), "0041-0042>0041/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Text(RangesForCharacters({}, c.text, 0)), c.expected);
    }
    // A character shown through an old range's target comes back as its
    // source code.
    EXPECT_EQ(Text(RangesForCharacters({{0x10, 0x12, 0x41, 0}}, u"B", 0)), "0011-0011>0042/0");
}

TEST(CodeRanges, Lookups)
{
    // One range shifts its codes by 20 hex under flag -1, the other maps to itself under flag 1,
    // so a wrong offset and a wrong flag both show.
    const RangeList ranges = {{0x41, 0x43, 0x61, -1}, {0x3042, 0x3042, 0x3042, 1}};
    // Mapped targets lie in 0..FFFF, so -7 cannot come from a mapping and proves that nothing was
    // written.
    int32_t target = -7;
    EXPECT_FALSE(MapCode(ranges, 0x44, &target));
    EXPECT_EQ(target, -7) << "untouched when no range holds the code";
    EXPECT_TRUE(MapCode(ranges, 0x42, &target));
    EXPECT_EQ(target, 0x62);
    EXPECT_FALSE(MapCode(ranges, 0x10041, &target)) << "codes are 16-bit";

    int32_t result = 0;
    // Flag -1 reads as 0; byte 24-31 is kept, 16-23 all set.
    EXPECT_TRUE(MapCodeWithFlag(ranges, int32_t(0x5a000042), &result));
    // 0042 - 0041 + 0061 = 0062 in the low half, under the kept byte 5A and the set byte FF.
    EXPECT_EQ(uint32_t(result), 0x5aff0062u);
    EXPECT_FALSE(MapCodeWithFlag(ranges, 0x00010042, &result)) << "wanted flag 1, the range's is -1";
    EXPECT_TRUE(MapCodeWithFlag(ranges, 0x00013042, &result));

    EXPECT_TRUE(AcceptsFlag({}, 5));
    EXPECT_TRUE(AcceptsFlag(ranges, 1));
    // 2 equals neither -1 nor 1, and the range with flag 1 keeps the list from being all -1.
    EXPECT_FALSE(AcceptsFlag(ranges, 2));
    EXPECT_TRUE(AcceptsFlag({{1, 2, 1, -1}}, 2)) << "an all-roman list takes any flag";
    EXPECT_TRUE(AcceptsFlag({{1, 2, 1, 0}, {5, 6, 5, 3}}, 2)) << "a flag-0 range takes any flag";

    // The target 0 is dropped. The literal is in two parts because \x02 followed directly by ab
    // would read those letters as further hex digits.
    EXPECT_EQ(CoveredCharacters({{0x0, 0x2, 0x0, 1}, {0x41, 0x42, 0x61, 1}}), u"\x01\x02" u"ab");
}

TEST(CodeRanges, PredefinedClassesAreSortedAndApart)
{
    const auto classes = PredefinedClasses();
    // This must stop the test on a mismatch, since the loop indexes the six names by the number of
    // classes.
    ASSERT_EQ(classes.size(), 6u);
    const char* const names[] = {"Kanji", "Kana", "Punctuation", "Symbols", "Alphabetic", "Numbers"};
    for (size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(classes[i].name, names[i]);
        EXPECT_EQ(PredefinedClassIndex(names[i]), int32_t(i));
        RangeList ranges;
        for (const CompositeFontRange& r : classes[i].ranges)
            MergeRange(ranges, {r.first, r.last, r.first, classes[i].flag});
        // A first code strictly above the previous last shows both order and absence of overlap.
        for (size_t k = 1; k < ranges.size(); ++k)
            EXPECT_GT(ranges[k].first, ranges[k - 1].last) << Text(ranges);
    }
    EXPECT_EQ(PredefinedClassIndex("Roman"), -1) << "the shown name is not the class name";
}

TEST(CodeRanges, LegacyRangesBecomeUnicode)
{
    // Adds 100 hex to the code and ignores the flag, so converted codes are easily told from the
    // stored ones.
    const auto plusOne = [](uint16_t c, int32_t) { return uint16_t(c + 0x100); };
    EXPECT_EQ(Text(ConvertLegacyRanges({{0x41, 0x42, 0x41, -1}}, false, plusOne)), "0141-0142>0141/-1");
    EXPECT_EQ(Text(ConvertLegacyRanges({{0x41, 0x42, 0x41, -1}}, true, plusOne)), "0141-0142>0141/0")
        << "a user-defined class maps its codes to themselves";
    // F040 and F0FC lose one bit and become E040 and E0FC; the second range, 1..2, is dropped
    // without being converted.
    EXPECT_EQ(Text(ConvertLegacyRanges({{0xf040, 0xf0fc, 0, -1}, {1, 2, 1, 1}}, true, plusOne)), "E040-E0FC>E040/-1")
        << "the marker row keeps only itself";
    const auto noB = [](uint16_t c, int32_t) { return uint16_t(c == 0x42 ? 0 : c); };
    // The old list is out of order, so this also checks the sorting: 0 comes from the second range
    // yet stands first. 42 converts to 0 and drops out, which parts 41 from 43.
    EXPECT_EQ(Text(ConvertLegacyRanges({{0x41, 0x43, 0x41, 1}, {0x00, 0x00, 0x00, 1}}, true, noB)),
              "0000-0000>0000/1 0041-0041>0041/1 0043-0043>0043/1")
        << "a code that is no character is left out, code 0 stays";
    // Sorted, the codes are 0141 and 0142 with flag 1, 0142 with flag 0, then 0143 with flag 1.
    // The later 0142 wins, its -1 turned to 0 for a user-defined class, and its differing flag
    // splits the run in three.
    EXPECT_EQ(Text(ConvertLegacyRanges({{0x41, 0x43, 0x41, 1}, {0x42, 0x42, 0x42, -1}}, true, plusOne)),
              "0141-0141>0141/1 0142-0142>0142/0 0143-0143>0143/1")
        << "a later range's code replaces an earlier one's";
}

} // namespace
} // namespace mosaicor
