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
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/IGridmere.h"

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
        // The document's defaults, when its workspace keeps any.
        InterfacePtr<IDocument> document(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IWorkspaceTableDefaults> defaults(m_db, document ? document->GetDocWorkSpace() : kInvalidUID,
                                                       IWorkspaceTableDefaults::kDefaultIID);
        if (defaults)
            if (const int32_t error = commands->SetTableAttributesUID(UIDRef(m_db, defaults->GetOrCreateDefaults(defaults))))
                return error;
        // The stores, the allocator first.
        const UID allocator = m_db->NewUID(kGridIDAllocatorBoss);
        const UID cells = m_db->NewUID(kTableCellListBoss);
        if (allocator == kInvalidUID || cells == kInvalidUID)
            return 1;
        if (const int32_t error = commands->AddTableStore(UIDRef(m_db, allocator)))
            return error;
        if (const int32_t error = commands->AddTableStore(UIDRef(m_db, cells)))
            return error;
        // The text cells' store, where the module has text cells.
        if (const UID text = m_db->NewUID(kTextCellStoryThreadBoss); text != kInvalidUID)
            if (const int32_t error = commands->AddCellContentStore(kTextCellStoryThreadBoss, UIDRef(m_db, text)))
                return error;
        if (story != kInvalidUID && index != -1)
            if (const int32_t error = Anchor(story, index))
                return error;
        AttributeBossList type;
        if (!ApplyNewTableAttr<ITableAttrCellType>(type, kCellDefaultCellTypeAttrBoss, cellType))
            return 1;
        if (const int32_t error = commands->ApplyTableAttributes(&type))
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

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CNewTableCmdData, kNewTableCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(CCreateTableCmd, kCreateTableCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CNewTableCmd, kNewTableCmdImpl)

} // namespace gridmere
