// The warichu element over scripted children: an even note is one piece as
// wide as its widest line and marked as warichu (starting its group or
// not), asked again at its place it gives the same piece and nothing
// elsewhere; a forced line end starts its second line; more than 200
// records make it too long; its splits are kept; its text reads tabs as em
// spaces.
#include "Required/Linwright/elements/WarichuElement.h"
#include "Required/Linwright/elements/testing/ScriptedElements.h"

#include <gtest/gtest.h>

#include <vector>

namespace linwright::test {
namespace {

BreakCandidate Char(uint8_t cls = kBreakOrdinary)
{
    BreakCandidate c;
    c.width = 10;
    c.length = 1;
    c.cls = cls;
    return c;
}

TEST(WarichuElement, ANoteIsOnePieceMarkedAsWarichu)
{
    for (bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "starting its group" : "continuing its group");
        ScriptedMaker maker(std::vector<BreakCandidate>(8, Char()));
        WarichuElement note(0, nullptr, &maker, WarichuValues{}, starts);
        ASSERT_EQ(note.Fill(0, -1), 8);
        BreakCandidate piece;
        ASSERT_TRUE(note.Compose(0, &piece));
        EXPECT_DOUBLE_EQ(piece.width, 40) << "the widest of two lines of four";
        EXPECT_EQ(piece.length, 8);
        EXPECT_EQ(piece.flags & kBreakJapanese400, kBreakJapanese400);
        EXPECT_EQ((piece.flags & kBreakJapanese800) != 0, starts);
        EXPECT_EQ(note.Layout().LineCharacters(), (std::vector<int32_t>{4, 4}));
        BreakCandidate again;
        ASSERT_TRUE(note.Compose(0, &again)) << "measured again at its place";
        EXPECT_DOUBLE_EQ(again.width, piece.width);
        EXPECT_FALSE(note.Compose(3, &again)) << "nothing inside the note";
        EXPECT_EQ(note.FirstClass(), std::optional<int16_t>(12));
        EXPECT_FALSE(note.Splits().Empty()) << "the ways to split it at a line end";
    }
}

TEST(WarichuElement, ForcedEndsAndTooLongNotes)
{
    std::vector<BreakCandidate> forced(8, Char());
    forced[2] = Char(kBreakForcedLine);
    ScriptedMaker forcedMaker(forced);
    WarichuElement withEnd(0, nullptr, &forcedMaker, WarichuValues{}, true);
    withEnd.Fill(0, -1);
    BreakCandidate piece;
    ASSERT_TRUE(withEnd.Compose(0, &piece));
    EXPECT_EQ(withEnd.Layout().LineCharacters(), (std::vector<int32_t>{2, 5})) << "the forced end starts line two";
    EXPECT_TRUE(withEnd.Splits().Empty()) << "a note with forced ends is not split";

    ScriptedMaker longMaker(std::vector<BreakCandidate>(250, Char()));
    WarichuElement tooLong(0, nullptr, &longMaker, WarichuValues{}, true);
    tooLong.Fill(0, -1);
    ASSERT_TRUE(tooLong.Compose(0, &piece));
    EXPECT_TRUE(tooLong.TooLong());
    EXPECT_EQ(piece.length, 201) << "the collection stopped past 200 records";
}

TEST(WarichuElement, TabsReadAsEmSpaces)
{
    EXPECT_EQ(WarichuCharacter(9), u'\u2003');
    EXPECT_EQ(WarichuCharacter(8), u'\u2003');
    EXPECT_EQ(WarichuCharacter(7), u'\ufeff');
    EXPECT_EQ(WarichuCharacter(u'x'), u'x');
}

} // namespace
} // namespace linwright::test
