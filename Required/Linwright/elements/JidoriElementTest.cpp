// The jidori element over scripted children: a count of 4 on two
// characters takes four cells (with the grid's scale and aki), one
// candidate at its place with the text's characters, class and no-break
// marks at its ends; its text reads tabs as em spaces.
#include "Required/Linwright/elements/JidoriElement.h"
#include "Required/Linwright/elements/testing/ScriptedElements.h"

#include <gtest/gtest.h>

#include <vector>

namespace linwright::test {
namespace {

// One character 12 wide, a width that adds up to none of the expected ones, so a piece that summed
// its children would fail.
BreakCandidate Char(int16_t flags = 0, uint8_t cls = kBreakOrdinary)
{
    BreakCandidate c;
    c.width = 12;
    c.length = 1;
    c.flags = flags;
    c.cls = cls;
    return c;
}

// Four cells of 20 give 80 though the two characters measure 24, and five characters measuring 60
// are squeezed into 36.
TEST(JidoriElement, AStretchTakesItsCells)
{
    struct Case {
        const char* what;
        int16_t count;
        JidoriGrid grid;
        std::vector<BreakCandidate> text;
        double width;
        int32_t length;
        int16_t flags;
    } kCases[] = {
        {"four cells for two characters", 4, {20, 1, 0}, {Char(), Char()}, 80, 2, 0},
        {"a scaled grid with aki", 3, {20, 0.5, 2}, {Char(), Char(), Char(), Char(), Char()}, 36, 5, 0},
        {"no break before or after where its ends may not",
         2,
         {20, 1, 0},
         {Char(kBreakNoBreakBefore), Char(kBreakNoBreakAfter)},
         40,
         2,
         kBreakNoBreakBefore | kBreakNoBreakAfter},
        {"a no-break mark inside stays inside", 2, {20, 1, 0}, {Char(kBreakNoBreakAfter), Char()}, 40, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ScriptedMaker maker(c.text);
        // Without an access no style is read, so the script's end alone ends the stretch.
        JidoriElement stretch(0, nullptr, &maker, c.count, false, c.grid);
        // With -1 as the limit the whole script is filled, one character for each candidate.
        ASSERT_EQ(stretch.Fill(0, -1), int32_t(c.text.size()));
        BreakCandidate piece;
        ASSERT_TRUE(stretch.Compose(0, &piece));
        EXPECT_DOUBLE_EQ(piece.width, c.width);
        EXPECT_DOUBLE_EQ(stretch.NaturalWidth(), c.width);
        EXPECT_EQ(piece.length, c.length);
        EXPECT_EQ(piece.flags, c.flags);
        // The second call is answered from the kept piece; a Compose that read the children again
        // could find them used up.
        EXPECT_TRUE(stretch.Compose(0, &piece)) << "asked again at its place";
        EXPECT_FALSE(stretch.Compose(1, &piece)) << "nothing inside it";
    }
    // The paragraph end comes last, so its class must replace the ordinary one before it; the line
    // breaker would otherwise see no end.
    std::vector<BreakCandidate> ended{Char(), Char(0, kBreakParagraphEnd)};
    ScriptedMaker maker(ended);
    JidoriElement last(0, nullptr, &maker, 4, false, {10, 1, 0});
    last.Fill(0, -1);
    BreakCandidate piece;
    ASSERT_TRUE(last.Compose(0, &piece));
    EXPECT_EQ(piece.cls, kBreakParagraphEnd) << "the last child's class";
}

TEST(JidoriElement, TabsReadAsEmSpaces)
{
    EXPECT_EQ(JidoriCharacter(9), u'\u2003');
    EXPECT_EQ(JidoriCharacter(8), u'\u2003');
    EXPECT_EQ(JidoriCharacter(u'a'), u'a');
    // A count of 0 takes no room, whatever the cell's width.
    EXPECT_DOUBLE_EQ(JidoriTargetWidth(0, {20, 1, 0}), 0);
}

} // namespace
} // namespace linwright::test
