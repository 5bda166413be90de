// New Table: the table object in a document, its stores (the GridID
// allocator and the cell list, then the text cells' store), its defaults
// (the document's) and default cell type, its columns and rows, and, when
// asked, its anchor in a story. Each part goes through the table's own
// commands, processed inside this one, so the whole table is one step.
//
// The first part that fails ends the build and fails New Table with that
// part's error, so the host puts the step back: no table without its stores
// (or half anchored) stays. Everything the build makes is stored data, which
// the host's step puts back on undo and forward on redo under the same
// UIDs; undo only tells the table's observers that it goes.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

namespace gridmere {

namespace {

class CNewTableCmdData final : public CZelImplementation<INewTableCmdData> {
public:
    explicit CNewTableCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(IDataBase* db, UID story, int32_t index, int32_t rows, int32_t columns, const ZelReal& rowHeight,
             const ZelReal& columnWidth, ClassID cellType) override
    {
        m_db = db, m_story = story, m_index = index, m_rows = rows, m_columns = columns;
        m_rowHeight = rowHeight, m_columnWidth = columnWidth, m_cellType = cellType;
    }
    void Get(int32_t* rows, int32_t* columns, ZelReal* rowHeight, ZelReal* columnWidth, ClassID* cellType) override
    {
        if (rows)
            *rows = m_rows;
        if (columns)
            *columns = m_columns;
        if (rowHeight)
            *rowHeight = m_rowHeight;
        if (columnWidth)
            *columnWidth = m_columnWidth;
        if (cellType)
            *cellType = m_cellType;
    }
    IDataBase* GetDataBase() override { return m_db; }
    void GetStoryUID(UID* story) override
    {
        if (story)
            *story = m_story;
    }
    int32_t GetTextIndex() override { return m_index; }

private:
    IDataBase* m_db = nullptr;
    UID m_story = kInvalidUID;
    int32_t m_index = -1;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    ZelReal m_rowHeight = 0.0;
    ZelReal m_columnWidth = 0.0;
    ClassID m_cellType = kTextCellStoryThreadBoss;
};

// The parts of a table's build that New Table and New Table for Frames
// share, each through the table's own commands; the first error ends it.
// The document's defaults, when its workspace keeps any.
int32_t GiveDocumentDefaults(IDataBase* db, ITableCommands* commands)
{
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    InterfacePtr<IWorkspaceTableDefaults> defaults(db, document ? document->GetDocWorkSpace() : kInvalidUID,
                                                   IWorkspaceTableDefaults::kDefaultIID);
    return defaults ? commands->SetTableAttributesUID(UIDRef(db, defaults->GetOrCreateDefaults(defaults))) : 0;
}

// The stores, the allocator first; then the text cells' store.
int32_t AddStores(IDataBase* db, ITableCommands* commands)
{
    const UID allocator = db->NewUID(kGridIDAllocatorBoss);
    const UID cells = db->NewUID(kTableCellListBoss);
    if (allocator == kInvalidUID || cells == kInvalidUID)
        return 1;
    if (const int32_t error = commands->AddTableStore(UIDRef(db, allocator)))
        return error;
    if (const int32_t error = commands->AddTableStore(UIDRef(db, cells)))
        return error;
    if (const UID text = db->NewUID(kTextCellStoryThreadBoss); text != kInvalidUID)
        return commands->AddCellContentStore(kTextCellStoryThreadBoss, UIDRef(db, text));
    return 0;
}

int32_t ApplyCellType(ITableCommands* commands, ClassID cellType)
{
    AttributeBossList type;
    if (!ApplyNewTableAttr<ITableAttrCellType>(type, kCellDefaultCellTypeAttrBoss, cellType))
        return 1;
    return commands->ApplyTableAttributes(&type);
}

class CCreateTableCmd : public Command {
public:
    explicit CCreateTableCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override
    {
        InterfacePtr<INewTableCmdData> data(this, INewTableCmdData::kDefaultIID);
        if (data && data->GetDataBase())
            SetTargetDataBase(data->GetDataBase());
    }
    void Do() override
    {
        if (const int32_t error = Build())
            ErrorUtils::ZelSetGlobalErrorCode(error);
    }
    void Undo() override
    {
        // The host has put the table's objects back already; a table still
        // held by its observers hears that it goes.
        if (InterfacePtr<ITableObservers> observers{m_db, m_table, ITableObservers::kDefaultIID})
            observers->TableGoingAway();
    }
    ZelString* CreateName() override { return TableCommandName("New Table"); }

    IDataBase* m_db = nullptr;
    UID m_table = kInvalidUID;

private:
    int32_t Build()
    {
        InterfacePtr<INewTableCmdData> data(this, INewTableCmdData::kDefaultIID);
        if (!data || !data->GetDataBase())
            return 1;
        m_db = data->GetDataBase();
        int32_t rows = 0, columns = 0;
        ZelReal rowHeight = 0.0, columnWidth = 0.0;
        ClassID cellType = kTextCellStoryThreadBoss;
        data->Get(&rows, &columns, &rowHeight, &columnWidth, &cellType);
        UID story = kInvalidUID;
        data->GetStoryUID(&story);
        const int32_t index = data->GetTextIndex();

        m_table = m_db->NewUID(kTableModelBoss);
        InterfacePtr<ITableCommands> commands(m_db, m_table, ITableCommands::kDefaultIID);
        if (!commands)
            return 1;
        if (const int32_t error = GiveDocumentDefaults(m_db, commands))
            return error;
        if (const int32_t error = AddStores(m_db, commands))
            return error;
        if (story != kInvalidUID && index != -1)
            if (const int32_t error = Anchor(story, index))
                return error;
        if (const int32_t error = ApplyCellType(commands, cellType))
            return error;
        if (columns > 0)
            if (const int32_t error = commands->InsertColumns({0, columns}, 0, columnWidth))
                return error;
        if (rows > 0)
            if (const int32_t error = commands->InsertRows({0, rows}, 0, rowHeight))
                return error;
        SetItemList(UIDList(m_db, {m_table}));
        return 0;
    }
    int32_t Anchor(UID story, int32_t index)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kAnchorTableCmdBoss));
        InterfacePtr<IIntData> at(cmd, IIntData::kDefaultIID);
        if (!cmd || !at)
            return 1;
        at->Set(index);
        cmd->SetItemList(UIDList(m_db, {m_table, story}));
        return cmds->ProcessCommand(cmd);
    }
};

// The same build, undone and redone as one command; a redo lays the cells'
// text out afresh.
class CNewTableCmd final : public CCreateTableCmd {
public:
    explicit CNewTableCmd(IZelUnknown* boss) : CCreateTableCmd(boss) {}

protected:
    void Redo() override
    {
        InterfacePtr<IGridmere> grid(m_db, m_table, IGridmere::kDefaultIID);
        InterfacePtr<IZelUnknown> store(grid ? grid->QueryTextCellStore() : nullptr);
        if (InterfacePtr<ITableCellText> text{store, ITableCellText::kDefaultIID})
            text->ResetLayout();
    }
};

// A new table for the table frame that already stands at a table's
// character in a story (text holding it pasted, duplicated or given back):
// the table with its defaults, stores and default cell type, shown by the
// frame (empty at row 0) as its owned item. No rows or columns and no
// anchor: the rows come with the text and cells the caller gives back
// (Restore Table Cells), and the caller attaches the table to its story.
// Everything is stored data that the host's step puts back and forward, so
// an undo leaves the frame as it stood, without a table, and a redo gives
// the same table back under its UID.
class CNewTableForFrameCmd final : public CItemListTableCmd {
public:
    explicit CNewTableForFrameCmd(IZelUnknown* boss) : CItemListTableCmd(boss) {}

protected:

private:
    int32_t Run() override
    {
        InterfacePtr<INewTableCmdData> data(this, INewTableCmdData::kDefaultIID);
        IDataBase* db = GetItemList()->GetDataBase();
        if (!data || !db || GetItemList()->Length() < 1)
            return 1;
        const UID frame = (*GetItemList())[0];
        ClassID cellType = kTextCellStoryThreadBoss;
        data->Get(nullptr, nullptr, nullptr, nullptr, &cellType);
        // A frame that is no table frame, or shows a table already, is refused
        // before anything is made.
        InterfacePtr<ITableLayout> layout(db, frame, ITableLayout::kDefaultIID);
        if (!layout || layout->GetTableRef().GetUID() != kInvalidUID)
            return 1;
        const UID table = db->NewUID(kTableModelBoss);
        InterfacePtr<ITableCommands> commands(db, table, ITableCommands::kDefaultIID);
        InterfacePtr<IGridmere> grid(db, table, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(db, table, ITableStoryLink::kDefaultIID);
        if (!commands || !grid || !link)
            return 1;
        SetItemList(UIDList(db, {table}));
        if (const int32_t error = GiveDocumentDefaults(db, commands))
            return error;
        if (const int32_t error = AddStores(db, commands))
            return error;
        if (const int32_t error = ApplyCellType(commands, cellType))
            return error;
        layout->SetTable(grid);
        layout->SetEmptyAt(0);
        link->SetOwnedItem(frame);
        return 0;
    }
};

// A copy of a table (its stores, attributes and cells, from this document
// or another) for the table frame that stands at a table's character in a
// story, as when text holding a table is pasted or duplicated. The copy
// brings no story and no frames along (the table names them by weak
// references) and starts as a table without a place: its text not in the
// story, its cells' layout and its frame list empty, every row to be laid
// out. The frame shows it from row 0; the caller attaches it to the story
// with the text it gives back. All of it is stored data: an undo leaves the
// frame as it stood, without a table, and a redo gives the copy back under
// the same UIDs.
class CCopyTableForFrameCmd final : public CItemListTableCmd {
public:
    explicit CCopyTableForFrameCmd(IZelUnknown* boss) : CItemListTableCmd(boss) {}

protected:

private:
    int32_t Run() override
    {
        InterfacePtr<IUIDData> data(this, IUIDData::kDefaultIID);
        IDataBase* db = GetItemList()->GetDataBase();
        if (!data || !db || GetItemList()->Length() < 2)
            return 1;
        const UIDRef source = data->GetRef();
        const UID frame = (*GetItemList())[1];
        // A source that is no table, and a frame that is no table frame or
        // shows a table already, are refused before anything is made.
        InterfacePtr<IGridmere> sourceGrid(source, IGridmere::kDefaultIID);
        InterfacePtr<ITableLayout> layout(db, frame, ITableLayout::kDefaultIID);
        if (!sourceGrid || !layout || layout->GetTableRef().GetUID() != kInvalidUID)
            return 1;
        const int32_t rows = sourceGrid->GetRowCount();

        UID table = kInvalidUID;
        InterfacePtr<IDataBaseCopyBracket> bracket(gPlugInHost, IDataBaseCopyBracket::kDefaultIID);
        Utils<IObjectCopyUtils> copier;
        if (!bracket || !copier || !bracket->BeginCopy(source.GetDataBase(), db))
            return 1;
        const bool16 copied = copier->CopyObject(&table, source, db, 0);
        bracket->EndCopy();
        if (!copied || table == kInvalidUID)
            return 1;
        SetItemList(UIDList(db, {table}));

        InterfacePtr<IGridmere> grid(db, table, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(db, table, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITableFrameList> frames(db, table, ITableFrameList::kDefaultIID);
        InterfacePtr<ITableStoryText> text(db, table, ITableStoryText::kDefaultIID);
        InterfacePtr<ITableRowDamage> damage(db, table, ITableRowDamage::kDefaultIID);
        InterfacePtr<ITableAttributes> attributes(db, table, ITableAttributes::kDefaultIID);
        InterfacePtr<ITableCommands> commands(db, table, ITableCommands::kDefaultIID);
        if (!grid || !link || !frames || !text || !damage || !attributes || !commands)
            return 1;
        // The defaults are the document's: a copy from another document
        // takes this one's.
        if (attributes->GetDefaultsUID() == kInvalidUID)
            if (const int32_t error = GiveDocumentDefaults(db, commands))
                return error;
        // A table without a place.
        if (link->GetStoryRef().GetUID() != kInvalidUID)
            link->SetStory(kInvalidUID);
        frames->ClearFrames();
        text->SetTextPresent(kFalse);
        InterfacePtr<IZelUnknown> store(grid->QueryTextCellStore());
        if (InterfacePtr<ITableCellText> cells{store, ITableCellText::kDefaultIID})
            cells->ResetLayout();
        damage->MarkRowsNew(0, rows);
        // Shown by the frame.
        layout->SetTable(grid);
        layout->SetEmptyAt(0);
        link->SetOwnedItem(frame);
        return 0;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCopyTableForFrameCmd, kCopyTableForFrameCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CNewTableForFrameCmd, kNewTableForFrameCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CNewTableCmdData, kNewTableCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCreateTableCmd, kCreateTableCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CNewTableCmd, kNewTableCmdImpl)

} // namespace gridmere
