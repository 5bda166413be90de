// Tables carried in their story's text: deleting text that holds table
// frames through the story's delete command takes the whole table, the rows
// whose characters went, or only the frames, and one undo brings the
// document back to the same saved bytes (redo to those after the deletion).
// The table is split over two text frames, so it stands in three table
// frames: rows 0-3, 4-7 and 8-9 (the first text frame holds four rows of
// 20 points, the second four more, its third column the rest).
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

namespace gridmere {
namespace {

constexpr int32_t kRows = 10;
constexpr int32_t kAnchor = 10; // the table's anchor in "0123456789abc"

class TableTextDeletionTest : public testing::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::NewTextFrame(m_db, m_story, {0, 0, 200, 100}, 1, 0.0);
        host::NewTextFrame(m_db, m_story, {300, 0, 620, 90}, 2, 0.0);
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, kAnchor, kRows, 2, 20.0, 60.0, kTextCellStoryThreadBoss);
        ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
        m_table = cmd->GetItemList()->GetRef(0);
        AttributeBossList fixed;
        ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
        InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID)->ApplyRowAttributes({0, kRows}, &fixed, nullptr);
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()), ITableCellText::kDefaultIID);
        for (int32_t r = 0; r < kRows; ++r)
            ASSERT_EQ(cells->SetCellText({r, 0}, WideString(std::u16string(u"r") + char16_t(u'0' + r)), 1), 0);
        Compose();
        ASSERT_EQ(FrameRows(), (std::vector<int32_t>{0, 4, 8})) << "the table stands in three frames";
    }
    void Compose() { InterfacePtr<IFrameList>(m_db, m_story, IFrameList::kDefaultIID)->Recompose(); }

    // The first row of each of the table's frames, in row order.
    std::vector<int32_t> FrameRows()
    {
        std::vector<int32_t> out;
        InterfacePtr<ITableFrameList> frames(m_table, ITableFrameList::kDefaultIID);
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        for (int32_t row = 0; frames && grid && row < grid->GetRowCount(); ++row)
            if (frames->GetFrameForRow(row) != (row == 0 ? kInvalidUID : frames->GetFrameForRow(row - 1)))
                out.push_back(row);
        return out;
    }
    int32_t Delete(int32_t index, int32_t count)
    {
        InterfacePtr<ICommand> cmd(m_model->CreateDeleteCmd(index, count));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return error;
    }
    // The document as saved, and each object's stored sections by UID,
    // class and implementation, so that a difference names its section.
    struct Saved {
        std::string file;
        std::map<std::string, std::vector<uint8_t>> sections;
    };
    Saved Save()
    {
        const std::string path = ::testing::TempDir() + "/table-text-" + std::to_string(m_saves++) + ".vdoc";
        EXPECT_TRUE(m_db->SaveACopy(SysFile(path)));
        std::ifstream in(path, std::ios::binary);
        Saved out{std::string(std::istreambuf_iterator<char>(in), {}), {}};
        auto* db = static_cast<host::DataBase*>(m_db);
        db->ForEachStoredSection([&](UID uid, ClassID cls, ImplementationID impl, const VersionID&) {
            std::vector<uint8_t> bytes;
            db->StoredSection(uid, impl, bytes);
            char key[64];
            std::snprintf(key, sizeof key, "%u/%#x/%#x", unsigned(uid.Get()), unsigned(cls.Get()), unsigned(impl.Get()));
            out.sections[key] = std::move(bytes);
        });
        return out;
    }
    // The sections that differ (or only one side has); "" when the files
    // are the same bytes. With `composed` false the text frames' composed
    // lines (class 0x237), which composing writes outside any step, are
    // left out.
    static std::string Differences(const Saved& a, const Saved& b, bool composed = true)
    {
        if (a.file == b.file)
            return "";
        const auto counted = [&](const std::string& key) { return composed || key.find("/0x237/") == std::string::npos; };
        std::string out;
        for (const auto& [key, bytes] : a.sections)
            if (auto it = b.sections.find(key); counted(key) && (it == b.sections.end() || it->second != bytes))
                out += " " + key;
        for (const auto& [key, bytes] : b.sections)
            if (counted(key) && !a.sections.count(key))
                out += " +" + key;
        return out.empty() && composed ? "the files differ" : out;
    }
    std::u16string Text()
    {
        WideString text;
        m_model->GetText(0, m_model->GetPrimaryStoryThreadSpan(), &text);
        return text.Get();
    }
    // The table's row count and the cells' text of column 0, or "none".
    std::string Table()
    {
        if (!m_db->IsValidUID(m_table.GetUID()))
            return "none";
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        std::string out = std::to_string(grid->GetRowCount()) + ":";
        for (int32_t r = 0; r < grid->GetRowCount(); ++r) {
            // A cell's text is its thread of the story.
            RangeData range{};
            WideString text;
            if (m_model->GetThreadRange(m_table.GetUID(), int32_t(grid->GetGridID({r, 0})), &range))
                m_model->GetText(range.start, range.end - range.start, &text);
            for (char16_t c : text.Get())
                out += c == u'\r' ? '|' : char(c);
        }
        return out;
    }
    int32_t Frames() { return int32_t(m_db->UIDsOfClass(kTableFrameBoss).size()); }

    Utils<ICmdUtils> m_cmds;
    UIDRef m_table;
    int m_saves = 0;
};

struct DeletionCase {
    const char* what;
    int32_t index, count;
    std::u16string text; // the story's own text after the deletion
    std::string table;   // rows and the cells' text after it
    int32_t frames;      // table frames once the rows left are composed
};

std::u16string Rows(int32_t n) { return u"\x16" + std::u16string(size_t(n - 1), u'\x17'); }

const DeletionCase kDeletions[] = {
    {"every row character with the anchor frame", kAnchor, kRows, u"0123456789abc\r", "none", 0},
    {"the table with text around it", 8, kRows + 3, u"01234567bc\r", "none", 0},
    {"the rows of the second frame", kAnchor + 4, 4, u"0123456789" + Rows(6) + u"abc\r", "6:r0|r1|r2|r3|r8|r9|", 2},
    {"two rows from the second frame's character", kAnchor + 4, 2, u"0123456789" + Rows(8) + u"abc\r",
     "8:r0|r1|r2|r3|r6|r7|r8|r9|", 2},
    {"the second and third frames and the text after", kAnchor + 4, 9, u"0123456789" + Rows(4) + u"\r",
     "4:r0|r1|r2|r3|", 1},
    // The piece begins inside the first frame's rows, whose character
    // stays: the second frame's data speaks for them.
    {"from inside the first frame over the second's character", kAnchor + 2, 4, u"0123456789" + Rows(6) + u"abc\r",
     "6:r0|r1|r6|r7|r8|r9|", 2},
};

class TableTextDeletionCaseTest : public TableTextDeletionTest, public ::testing::WithParamInterface<DeletionCase> {};

INSTANTIATE_TEST_SUITE_P(Deletions, TableTextDeletionCaseTest, ::testing::ValuesIn(kDeletions));

TEST_P(TableTextDeletionCaseTest, UndoesAndRedoesToTheSameBytes)
{
    const DeletionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::u16string text = Text();
    const std::string table = Table();
    // Composing writes layout outside any step: what is compared is saved
    // between steps.
    const Saved before = Save();
    const int32_t steps = m_cmds->GetUndoCount();
    ASSERT_EQ(Delete(c.index, c.count), 0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Table(), c.table);
    // The cells' threads after the story's own text: "rN" and its return in
    // column 0, a return in column 1, per row left.
    const int32_t rowsLeft = c.table == "none" ? 0 : std::stoi(c.table);
    EXPECT_EQ(m_model->TotalLength() - m_model->GetPrimaryStoryThreadSpan(), rowsLeft * 4);
    const Saved after = Save();

    // Undo leaves the rows it gave back to be laid out again; composed, the
    // document is the same bytes as before.
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(Table(), table);
    Compose();
    EXPECT_EQ(Differences(Save(), before), "") << "undo gives back the same bytes";
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Differences(Save(), after, false), "") << "redo gives the deletion's bytes";
    EXPECT_EQ(Text(), c.text) << "redone";
    // The rows left compose into the frames left.
    Compose();
    EXPECT_EQ(Frames(), c.frames);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Table(), c.table);
}

// Deleting the anchor's character with only some rows would leave rows with
// no anchor and no frame: the edit fails and changes nothing.
TEST_F(TableTextDeletionTest, TheAnchorWithoutEveryRowIsRefusedAndNothingChanges)
{
    const Saved before = Save();
    const int32_t steps = m_cmds->GetUndoCount();
    for (const auto& [index, count] : {std::pair{kAnchor, 3}, std::pair{5, 7}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Delete(index, count), 1);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        EXPECT_EQ(Differences(Save(), before), "");
    }
}

// The table is busy: its row layout state suspended (rows stay, only the
// frame goes), or inside its own row deletion (the table stays whole).
TEST_F(TableTextDeletionTest, ASuspendedRowStateOrTheTablesOwnRowDeletionLeavesItsRows)
{
    const Saved before = Save();
    {
        InterfacePtr<ITableRowDamage> damage(m_table, ITableRowDamage::kDefaultIID);
        damage->SetSuspended(kTrue);
        ASSERT_EQ(Delete(kAnchor + 4, 4), 0);
        damage->SetSuspended(kFalse);
        EXPECT_EQ(InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID)->GetRowCount(), kRows) << "no Delete Rows";
        EXPECT_EQ(Frames(), 2) << "the second frame went";
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Differences(Save(), before), "");
    }
    {
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        static_cast<CGridmere*>(grid.get())->SetDeleteRowsState(1);
        ASSERT_EQ(Delete(kAnchor, kRows), 0);
        static_cast<CGridmere*>(grid.get())->SetDeleteRowsState(0);
        EXPECT_TRUE(m_db->IsValidUID(m_table.GetUID())) << "no Delete Table";
        EXPECT_EQ(grid->GetRowCount(), kRows);
        EXPECT_EQ(Frames(), 0) << "only the frames went";
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Differences(Save(), before), "");
    }
}

} // namespace
} // namespace gridmere
