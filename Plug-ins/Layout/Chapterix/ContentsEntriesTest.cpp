// The dialog's working entries (adds one level deeper, inserts and moves
// that keep every other entry's settings) and the separators' caret codes.
#include "Plug-ins/Layout/Chapterix/CaretCodes.h"
#include "Plug-ins/Layout/Chapterix/ContentsEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace chapterix {
namespace {

// Checks the working entry list and the caret codes by comparing readable text. Shown turns a list
// into one line of names, levels and a star for the current entry, so one comparison covers order,
// nesting and current index together. FourEntries builds the starting list for the insert and move
// cases, with B marked by an unusual separator that has to survive them. The last test runs texts
// through the caret codes in both directions, then takes the one-way cases separately.
std::vector<ZelString> Names(std::initializer_list<const char*> names)
{
    std::vector<ZelString> out;
    for (const char* n : names)
        out.emplace_back(n);
    return out;
}

// "name:level" per entry, the current one marked with '*'.
std::string Shown(const ContentsEntries& e)
{
    std::string out;
    for (int32_t i = 0; i < e.Count(); ++i) {
        // The blank goes before an entry, not after it, so the line has no trailing space to upset
        // the comparisons.
        if (i)
            out += ' ';
        out += e.GetName(i).GetPlatformString() + ":" + std::to_string(e.GetSettings(i).level);
        if (i == e.GetCurrentIndex())
            out += '*';
    }
    return out;
}

// A list A:1 B:2 C:3 D:4 with B's separator changed, D current.
ContentsEntries FourEntries()
{
    ContentsEntries e;
    for (const char* n : {"A", "B", "C", "D"})
        e.AddEntry(ZelString(n));
    // The separator is written through Current(), so B has to be made current first.
    e.SetCurrentByName(ZelString("B"));
    e.Current().separator = ZelString(" . ");
    // Back to D at level 4: the insert cases below count on it for their level 5 and for the star.
    e.SetCurrentByName(ZelString("D"));
    return e;
}

TEST(ContentsEntriesTest, AddsRemovesAndNumbersFromTheFirstTableEntry)
{
    ContentsEntries e;
    EXPECT_EQ(e.Count(), 0);
    EXPECT_EQ(e.GetCurrentLevel(), 0);
    // Two different negative answers: -1 for the default entry's name, -2 for a name that is not
    // listed.
    EXPECT_EQ(e.IndexOf(ZelString(kDefaultEntryName)), -1);
    EXPECT_EQ(e.IndexOf(ZelString("A")), -2);
    e.AddEntry(ZelString("A"));
    e.AddEntry(ZelString("B"));
    EXPECT_EQ(Shown(e), "A:1 B:2*") << "each added entry one level deeper than the current one";
    EXPECT_EQ(e.GetSettings(1).separator.GetPlatformString(), "\t");
    EXPECT_EQ(e.GetSettings(1).runInSeparator.GetPlatformString(), "; ");
    // With A current again, B's new level is once more 1 + 1 = 2.
    e.SetCurrent(0);
    e.AddEntry(ZelString("B"));
    EXPECT_EQ(Shown(e), "A:1 B:2*") << "added again: overwritten in its place";
    e.RemoveEntry(ZelString("B"));
    EXPECT_EQ(Shown(e), "A:1*") << "the current index past the end moves back";
    e.RemoveEntry(ZelString(kDefaultEntryName));
    EXPECT_EQ(e.Count(), 1) << "the default entry is never a table entry";
    // An index past the end is handed back, but the current entry stays where it was.
    EXPECT_EQ(e.SetCurrent(5), 5);
    EXPECT_EQ(e.GetCurrentIndex(), 0);
    // Twelve nested adds starting from level 1 would reach 13 without the limit.
    for (int i = 0; i < 12; ++i)
        e.AddEntry(ZelString("L" + std::to_string(i)));
    EXPECT_EQ(e.GetCurrentSettings().level, kDeepestLevel) << "no deeper than the Level box goes";
    e.RemoveAllEntries();
    EXPECT_EQ(e.Count(), 0);
    EXPECT_EQ(e.GetCurrentLevel(), 0);
}

TEST(ContentsEntriesTest, InsertAndMoveKeepEveryOtherEntrysSettings)
{
    // The row in before is counted in the list as it stands before the move: A before row 3 lands
    // in front of D, which is row 2 once A is taken out.
    struct Case {
        const char* what;
        bool move;
        std::vector<ZelString> names;
        int32_t before;
        const char* shown;
    };
    // A move makes the first moved entry current, while an insert leaves D current. X and Y both
    // get level 5, one below D, not 5 and 6.
    const Case cases[] = {
        {"the second and third before the first", true, Names({"B", "C"}), 0, "B:2* C:3 A:1 D:4"},
        {"the first after the third", true, Names({"A"}), 3, "B:2 C:3 A:1* D:4"},
        {"onto its own place", true, Names({"C"}), 2, "A:1 B:2 C:3* D:4"},
        {"past the end", true, Names({"A", "B"}), 9, "C:3 D:4 A:1* B:2"},
        {"a first name not listed moves nothing", true, Names({"X", "A"}), 3, "A:1 B:2 C:3 D:4*"},
        {"between two rows", false, Names({"X", "Y"}), 2, "A:1 B:2 X:5 Y:5 C:3 D:4*"},
        {"at the end", false, Names({"X"}), 4, "A:1 B:2 C:3 D:4* X:5"},
        {"a listed name is not made twice", false, Names({"C", "X"}), 0, "X:5 A:1 B:2 C:3 D:4*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentsEntries e = FourEntries();
        if (c.move)
            e.MoveEntries(c.names, c.before);
        else
            e.InsertEntries(c.names, c.before);
        EXPECT_EQ(Shown(e), c.shown);
        // B is looked up by name because its row differs between cases; the assertion stops a
        // negative index from reaching GetSettings.
        const int32_t b = e.IndexOf(ZelString("B"));
        ASSERT_GE(b, 0);
        EXPECT_EQ(e.GetSettings(b).separator.GetPlatformString(), " . ") << "B keeps its settings";
    }
}

TEST(CaretCodesTest, SpecialCharactersShowAsCodesAndReadBack)
{
    struct Case {
        std::u16string text;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"\t", u"^t"},
        {u"a\tb", u"a^tb"},
        {u"\u2014 \u2013", u"^_ ^="},
        {u"\u2003\u2002\u2009\u200A\u2001", u"^m^>^<^|^f"},
        {u"\u2011\uFEFF\u0008\n", u"^~^s^y^n"},
        {u"^", u"^^"},
        {u"\u201C\u201D\u2018\u2019", u"^{^}^[^]"},
        {u"x", u"x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCaretCodes(c.text), c.shown);
        EXPECT_EQ(DecodeCaretCodes(c.shown, false), c.text);
    }
    // Both bullets share one code, so they cannot go in the round-trip table; the flag picks which
    // one comes back.
    EXPECT_EQ(EncodeCaretCodes(u"\u2022\u30FB"), u"^8^8");
    EXPECT_EQ(DecodeCaretCodes(u"^8", false), u"\u2022");
    EXPECT_EQ(DecodeCaretCodes(u"^8", true), u"\u30FB") << "the bullet of the Japanese locale";
    EXPECT_EQ(DecodeCaretCodes(u"^q and ^", false), u"^q and ^") << "an unknown code and a last caret stay";
}

} // namespace
} // namespace chapterix
