// Convert Table to Text: the cells' texts at the table's place, tabs within
// a row and returns between rows, merged cells once; a focus in a cell ends
// at the anchor; text made a table and back is the text again; a cell
// without its text fails before anything changes.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace gridmere {
namespace {

// Builds small tables in a fixture story, converts them and compares the entire story text with an
// expected string. Narrow makes control characters printable: a tab becomes '>', a return '|', and
// 0x16 and 0x17 become '#' and '+', so a leftover one shows up in a failed comparison. Table
// creates and fills a table, Convert runs the command and hands back its result, and Text reads
// the model up to its total length. The tests combine these with merging, foci, undo and a table
// made from text.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c == 9 ? '>' : c == 13 ? '|' : c == 0x16 ? '#' : c == 0x17 ? '+' : char(c);
    return out;
}

class ConvertTableToTextCmdTest : public testing::StoryFixture {
protected:
    // Puts the table at index 10, between "0123456789" and "abc" of the fixture's text, which is
    // why the expected strings have the cells' text there. The table's reference is read from the
    // command's item list, so only after processing.
    UIDRef Table(int32_t rows, int32_t columns, const std::vector<std::u16string>& texts)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 10, rows, columns, 20.0, 50.0, kTextCellStoryThreadBoss);
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        const UIDRef table = cmd->GetItemList()->GetRef(0);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()), ITableCellText::kDefaultIID);
        // Texts fill the cells row by row: with three columns, text 4 goes to row 1, column 1.
        // Cells beyond the end of the list are not set.
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(cells->SetCellText({int32_t(i) / columns, int32_t(i) % columns}, WideString(texts[i]), 1), 0);
        return table;
    }
    // Returns the code without checking it, because one test expects a failure.
    int32_t Convert(const UIDRef& table)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kConvertTableToTextCmdBoss));
        cmd->SetItemList(UIDList(m_db, {table.GetUID()}));
        return m_cmds->ProcessCommand(cmd);
    }
    std::string Text()
    {
        WideString s;
        m_model->GetText(0, m_model->TotalLength(), &s);
        return Narrow(s.Get());
    }
    Utils<ICmdUtils> m_cmds;
};

TEST_F(ConvertTableToTextCmdTest, CellsBecomeLinesAtTheTablesPlace)
{
    // In the last case the cells visited are (0,0), (0,1) and (1,1). The separator depends on the
    // column of the next cell, and (1,1) is not in column 0, so a tab rather than a return
    // precedes "d".
    const struct {
        const char* what;
        int32_t rows, columns;
        std::vector<std::u16string> texts;
        GridArea merge;
        const char* want;
    } cases[] = {
        {"two rows of three words", 2, 3, {u"a", u"b", u"c", u"d", u"e", u"f"}, {}, "0123456789a>b>c|d>e>fabc|"},
        // A merge keeps the further cells' texts in the anchor, each after a
        // return of its own.
        {"a merged cell once: its row one tab fewer", 2, 3, {u"a", u"b", u"c", u"d", u"e", u"f"}, {0, 0, 1, 2},
         "0123456789a|b>c|d>e>fabc|"},
        {"column 0 covered from above: the row follows after a tab", 2, 2, {u"a", u"b", u"c", u"d"}, {0, 0, 2, 1},
         "0123456789a|c>b>dabc|"},
    };
    // Each case needs a fresh document: the text converted by the case before would still stand at
    // index 10 and spoil the comparison.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp(); // a document of its own
        const UIDRef table = Table(c.rows, c.columns, c.texts);
        // A default GridArea marks a case without a merge.
        if (!(c.merge == GridArea{})) {
            ASSERT_EQ(InterfacePtr<ITableCommands>(table, ITableCommands::kDefaultIID)->MergeCells(c.merge), 0);
        }
        ASSERT_EQ(Convert(table), 0);
        EXPECT_EQ(Text(), c.want) << "the anchor and row characters and the cells' threads gone";
        EXPECT_TRUE(m_db->UIDsOfClass(kTableModelBoss).empty());
    }
}

TEST_F(ConvertTableToTextCmdTest, AFocusInACellEndsAtTheAnchorAndTheStepUndoesWhole)
{
    const UIDRef table = Table(1, 2, {u"left", u"right"});
    const std::string before = Text();
    RangeData cell;
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    // The range has to be read before the conversion, which deletes the table and its cells' text.
    ASSERT_TRUE(m_model->GetThreadRange(table.GetUID(), grid->GetGridID({0, 1}), &cell));
    InterfacePtr<ITextFocusManager> foci(m_model, ITextFocusManager::kDefaultIID);
    // This caret stands two characters into "right". The other one, at 3, lies before the anchor
    // and must keep its position.
    InterfacePtr<ITextFocus> caret(foci->NewFocus({cell.start + 2, cell.start + 2, 0}));
    InterfacePtr<ITextFocus> outside(foci->NewFocus({3, 3, 0}));
    ASSERT_EQ(Convert(table), 0);
    EXPECT_EQ(Text(), "0123456789left>rightabc|");
    EXPECT_EQ(caret->GetRange().start, 10) << "at the table's anchor";
    EXPECT_EQ(outside->GetRange().start, 3);
    // A single undo must take back both the inserted text and the table's deletion.
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Text(), before);
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Text(), "0123456789left>rightabc|");
}

TEST_F(ConvertTableToTextCmdTest, TextMadeATableAndBackIsTheTextAgain)
{
    // Leaves the last character of the primary thread, its closing return, so the story reads
    // "a>b|c>d|" after the insertion.
    m_model->Delete(0, m_model->GetPrimaryStoryThreadSpan() - 1);
    m_model->Insert(0, WideString(u"a\tb\rc\td"));
    const std::string before = Text();
    Utils<ITableUtils> utils;
    // The range covers the seven inserted characters and stops before the closing return. With
    // that return included, the text would end on a row separator and give a third row.
    const UIDRef table = utils->ConvertTextToTable(m_model.get(), {0, 7, 0});
    ASSERT_NE(table.GetUID(), kInvalidUID);
    ASSERT_EQ(Convert(table), 0);
    EXPECT_EQ(Text(), before);
}

TEST_F(ConvertTableToTextCmdTest, ACellWithoutItsTextFailsBeforeAnyChange)
{
    const UIDRef table = Table(1, 2, {u"left", u"right"});
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    // Only the second cell loses its text. The first still passes its check, so unchanged text
    // afterwards shows that nothing is inserted before every cell has been checked.
    ASSERT_TRUE(m_model->RemoveStoryThread(table.GetUID(), grid->GetGridID({0, 1})));
    const std::string before = Text();
    EXPECT_EQ(Convert(table), 1);
    // The error code is global and would outlast this test, so it is set back to 0.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(m_db->UIDsOfClass(kTableModelBoss).size(), 1u);
}

} // namespace
} // namespace gridmere
