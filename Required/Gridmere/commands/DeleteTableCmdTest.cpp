// Delete Table as one step: an anchored table with its rows, frame, owned
// item, stores and the table object gone, or (the owned-item handling's
// form) its rows gone and its story left alone; the table's text flag
// cleared for the deletion; the observers told before any row goes; undone
// to the same UIDs and stored bytes, redone again.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableSubStore.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

constexpr ClassID kHearingObserverBoss{0xfe9a};
constexpr ImplementationID kHearingObserverImpl{0xfe9a};

// What the observer heard when the table went: its rows and text flag then.
std::vector<std::string> g_heard;

class CHearingObserver : public CZelImplementation<ITableTargetObserver> {
public:
    explicit CHearingObserver(IZelUnknown* boss) : CZelImplementation(boss) {}
    IGridmere* QueryTable() override { return nullptr; }
    UIDRef GetTableRef() override { return m_table; }
    void SetArea(const GridArea&) override {}
    GridArea GetArea() override { return {}; }
    void RowsInserted(const Range&) override {}
    void ColumnsInserted(const Range&) override {}
    void RowsDeleted(const Range&) override {}
    void ColumnsDeleted(const Range&) override {}
    void Clear() override
    {
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryText> text(m_table, ITableStoryText::kDefaultIID);
        g_heard.push_back("rows " + std::to_string(grid ? grid->GetRowCount() : -1) + " text " +
                          std::to_string(text ? int(text->IsTextPresent()) : -1));
    }
    void Detach() override {}
    void Attach(const UIDRef& table) override
    {
        m_table = table;
        if (InterfacePtr<ITableObservers> observers{m_table, ITableObservers::kDefaultIID})
            observers->AddObserver(this);
    }

private:
    UIDRef m_table;
};

std::string RegisterFailingStore(host::HostRegistrar& r);

std::string RegisterTestParts(host::HostRegistrar& r)
{
    if (std::string error = RegisterFailingStore(r); !error.empty())
        return error;
    r.Implementation<CHearingObserver>(kHearingObserverImpl);
    return r.Class(kHearingObserverBoss, kInvalidClass,
                   {{ITableTargetObserver::kDefaultIID.Get(), kHearingObserverImpl.Get()}});
}

class DeleteTableCmdTest : public testing::StoryFixture {
protected:
    DeleteTableCmdTest() : StoryFixture({&RegisterTestParts}) {}
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        g_heard.clear();
    }
    UID NewTable(int32_t index)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, index, 3, 2, 14.0, 60.0, kTextCellStoryThreadBoss);
        if (m_cmds->ProcessCommand(cmd) != 0)
            return kInvalidUID;
        return (*cmd->GetItemList())[0];
    }
    // Delete Table with its flags set (-1: left unset).
    int32_t DeleteTable(UID table, int unanchor, int keepText)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kDeleteTableCmdBoss));
        if (unanchor != -1)
            InterfacePtr<IBoolData>(cmd, kUnanchorFlagIID)->Set(unanchor ? kTrue : kFalse);
        if (keepText != -1)
            InterfacePtr<IBoolData>(cmd, kKeepTextFlagIID)->Set(keepText ? kTrue : kFalse);
        cmd->SetItemList(UIDList(m_db, {table}));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return error;
    }
    std::u16string Text()
    {
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        return text.Get();
    }
    UID OwnedItemAt(int32_t index)
    {
        InterfacePtr<IOwnedItemStrand> strand(
            static_cast<IOwnedItemStrand*>(m_model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        return strand->GetItemAt(index);
    }
    // Every live table object with its class.
    std::set<std::pair<uint32_t, uint32_t>> Objects()
    {
        std::set<std::pair<uint32_t, uint32_t>> out;
        for (ClassID cls : {kTableModelBoss, kTableCellListBoss, kGridIDAllocatorBoss, kTextCellStoryThreadBoss, kTableFrameBoss})
            for (UID uid : m_db->UIDsOfClass(cls))
                out.insert({uid.Get(), cls.Get()});
        return out;
    }
    // The stored bytes of the table's registry, link and text, and the frame's layout.
    std::map<std::string, std::vector<uint8_t>> Bytes(UID table, UID frame)
    {
        return {{"registry", GridmereTestHost::StoredBytes(m_db, table, kTableStoreRegistryImpl)},
                {"link", GridmereTestHost::StoredBytes(m_db, table, kTableStoryLinkImpl)},
                {"text", GridmereTestHost::StoredBytes(m_db, table, kTableStoryTextImpl)},
                {"layout", GridmereTestHost::StoredBytes(m_db, frame, kTableLayoutImpl)}};
    }

    Utils<ICmdUtils> m_cmds;
};

TEST_F(DeleteTableCmdTest, TheFlagsChooseWhatGoesAndTheStepGivesEverythingBack)
{
    const std::u16string plain = u"0123456789abc\r";
    const std::u16string withTable = u"0123456789\x16\x17\x17" u"abc\r" + std::u16string(6, u'\r');
    const struct {
        const char* what;
        int unanchor, keepText; // -1: left unset
        std::u16string deleted;  // the story after the deletion
        bool frameKept;          // the anchor frame stays as the owned item
        const char* heard;       // the observer, before any row goes
    } cases[] = {
        {"both flags unset: a complete deletion", -1, -1, plain, false, "rows 3 text 1"},
        {"both flags true", 1, 1, plain, false, "rows 3 text 1"},
        {"the owned item's form: story and text left alone", 0, 0, withTable, true, "rows 3 text 0"},
        // The cells' text goes with the rows (the text flag is on); the
        // anchor, the row characters and the frame stay. Setting the
        // keep-text flag once set the unanchor flag too: one boolean.
        {"left anchored, the text flag kept", 0, 1, u"0123456789\x16\x17\x17" u"abc\r", true, "rows 3 text 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto none = Objects();
        const UID table = NewTable(10);
        ASSERT_NE(table, kInvalidUID);
        const UID frame = InterfacePtr<ITableStoryLink>(m_db, table, ITableStoryLink::kDefaultIID)->GetOwnedItem();
        ASSERT_EQ(Text(), withTable);
        const auto made = Objects();
        const auto bytes = Bytes(table, frame);
        auto observer = InterfacePtr<ITableTargetObserver>(CreateObjectTyped<ITableTargetObserver>(kHearingObserverBoss));
        observer->Attach(UIDRef(m_db, table));
        const int32_t steps = m_cmds->GetUndoCount();

        ASSERT_EQ(DeleteTable(table, c.unanchor, c.keepText), 0);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one step";
        EXPECT_EQ(g_heard, std::vector<std::string>{c.heard});
        EXPECT_FALSE(m_db->IsValidUID(table)) << "no table object";
        auto gone = none;
        if (c.frameKept)
            gone.insert({frame.Get(), kTableFrameBoss.Get()});
        EXPECT_EQ(Text(), c.deleted);
        EXPECT_EQ(OwnedItemAt(10), c.frameKept ? frame : kInvalidUID);
        EXPECT_EQ(Objects(), gone) << "no stores, and no frame unless the story keeps it";

        g_heard.clear();
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Objects(), made) << "the same UIDs";
        EXPECT_EQ(Text(), withTable);
        EXPECT_EQ(OwnedItemAt(10), frame);
        EXPECT_EQ(Bytes(table, frame), bytes) << "the same stored bytes, the old text flag";
        EXPECT_EQ(InterfacePtr<IGridmere>(m_db, table, IGridmere::kDefaultIID)->GetRowCount(), 3);

        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(Objects(), gone);
        EXPECT_EQ(Text(), c.deleted);
        EXPECT_EQ(OwnedItemAt(10), c.frameKept ? frame : kInvalidUID);

        // Back to the table for the next case's start.
        ASSERT_EQ(m_cmds->Undo(), 0);
        ASSERT_EQ(m_cmds->Undo(), 0);
        ASSERT_EQ(Text(), plain);
        g_heard.clear();
    }
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A table store that fails the deletion of rows, after the cells' text and
// GridIDs went and before the other stores are told.
constexpr ClassID kFailingStoreBoss{0xfe9b};
constexpr ImplementationID kFailingStoreImpl{0xfe9b};

class CFailingStore : public TableSubStoreDefaults<CZelImplementation<ITableSubStore>> {
public:
    explicit CFailingStore(IZelUnknown* boss) : TableSubStoreDefaults(boss) {}
    void InsertRows(const LineRange&, bool16, const AttributeBossList*, UndoerRequest&) override {}
    void InsertColumns(const LineRange&, bool16, const AttributeBossList*, UndoerRequest&) override {}
    void DeleteRows(const LineRange&, UndoerRequest&) override { ErrorUtils::ZelSetGlobalErrorCode(1); }
    void DeleteColumns(const LineRange&, UndoerRequest&) override {}
    void CellsMerged(const GridArea&, UndoerRequest&) override {}
    void CellUnmerged(const GridArea&, UndoerRequest&) override {}
    std::unique_ptr<AreaSnapshot> SaveArea(const GridArea&) override { return nullptr; }
    std::unique_ptr<AreaSnapshot> ClearArea(const GridArea&, bool16) override { return nullptr; }
    void RestoreArea(const GridAddress&, const AreaSnapshot&) override {}
    ImplementationID GetImplementationID() override { return kFailingStoreImpl; }
};

std::string RegisterFailingStore(host::HostRegistrar& r)
{
    r.Implementation<CFailingStore>(kFailingStoreImpl);
    return r.Class(kFailingStoreBoss, kInvalidClass, {{ITableSubStore::kDefaultIID.Get(), kFailingStoreImpl.Get()}});
}

// A part that fails in the middle of Delete Table fails the whole command:
// the story, the table and the document's stored bytes are as before, and
// no step is left.
TEST_F(DeleteTableCmdTest, APartFailingMidwayLeavesTheDocumentsBytesAsBefore)
{
    const UID table = NewTable(10);
    ASSERT_NE(table, kInvalidUID);
    m_db->BeginTransaction("A store that fails");
    const UID store = m_db->NewUID(kFailingStoreBoss);
    InterfacePtr<ITableStoreRegistry>(m_db, table, ITableStoreRegistry::kDefaultIID)->AddAttributeStore(store);
    m_db->EndTransaction();
    auto image = [this] {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    };
    const auto before = image();
    const std::u16string text = Text();
    const int32_t steps = m_cmds->GetUndoCount();
    for (const auto& [unanchor, keepText] : {std::pair{-1, -1}, std::pair{0, 0}, std::pair{0, 1}}) {
        SCOPED_TRACE(std::to_string(unanchor) + " " + std::to_string(keepText));
        EXPECT_EQ(DeleteTable(table, unanchor, keepText), 1);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        EXPECT_EQ(Text(), text) << "the cells' text cut before the failure is back";
        EXPECT_TRUE(image() == before);
        EXPECT_EQ(InterfacePtr<IGridmere>(m_db, table, IGridmere::kDefaultIID)->GetRowCount(), 3);
        EXPECT_EQ(InterfacePtr<ITableStoryText>(m_db, table, ITableStoryText::kDefaultIID)->IsTextPresent(), kTrue);
    }
}

} // namespace
} // namespace gridmere
