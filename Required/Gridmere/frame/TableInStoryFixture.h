// The ground of the tests of a table carried in its story's text: a story
// "0123456789abc" in two text frames (one of one column 100 high, one of two
// columns 90 high) holding at index 10 a table of ten rows of 20 points and
// two columns, "rN" in column 0 of row N, composed: the table stands in three
// table frames, rows 0-3, 4-7 and 8-9.
#pragma once

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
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
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace gridmere::testing {

constexpr int32_t kRows = 10;
constexpr int32_t kAnchor = 10; // the table's anchor in "0123456789abc"

class TableInStoryFixture : public StoryFixture {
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
    int32_t Replace(int32_t index, int32_t count, const char16_t* text)
    {
        InterfacePtr<ICommand> cmd(m_model->CreateReplaceCmd(index, count, WideString(text)));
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
        const std::string path = m_saveFolder.Path() + "/table-text-" + std::to_string(m_saves++) + ".vdoc";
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
    // The saves of this process only: tests of the fixture run side by side
    // and would read each other's files from one shared folder.
    win32::TempFolder m_saveFolder;
    int m_saves = 0;
};

} // namespace gridmere::testing
