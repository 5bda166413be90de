// Delete Table: the table's rows, its place in its story, its stores and
// the table object, each through a sub-command or a step processed inside
// this one, so the host undoes the whole deletion as one step.
//
// The first part that fails ends the deletion and fails Delete Table with
// that part's error, so the host puts back what the deletion had processed:
// no table stays half deleted. Everything removed is stored data, which the
// host's step puts back on undo under the same UIDs; the registry steps
// only re-add or re-remove what the host's snapshot did not already restore.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

#include <memory>

namespace gridmere {

namespace {

// A store taken out of the table's registry: Do and Redo take it out, Undo
// puts it back. The registry's add and remove ignore a store already there
// or already gone, so replaying after the host's own restore changes nothing.
class RegistryStoreStep final : public UndoableStep {
public:
    RegistryStoreStep(IDataBase* db, UID table, UID store, ClassID contentType)
        : m_db(db), m_table(table), m_store(store), m_contentType(contentType)
    {
    }
    void Do() override { Remove(); }
    void Undo() override
    {
        if (InterfacePtr<ITableStoreRegistry> registry{m_db, m_table, ITableStoreRegistry::kDefaultIID}) {
            if (m_contentType != kInvalidClass)
                registry->AddContentStore(m_contentType, m_store);
            else
                registry->AddAttributeStore(m_store);
        }
    }
    void Redo() override { Remove(); }
    IDataBase* GetDataBase() override { return m_db; }

private:
    void Remove()
    {
        if (InterfacePtr<ITableStoreRegistry> registry{m_db, m_table, ITableStoreRegistry::kDefaultIID}) {
            if (m_contentType != kInvalidClass)
                registry->RemoveContentStore(m_contentType, m_store);
            else
                registry->RemoveAttributeStore(m_store);
        }
    }

    IDataBase* m_db;
    UID m_table;
    UID m_store;
    ClassID m_contentType; // kInvalidClass: an attribute store
};

// The keep-text flag: a boolean of its own beside the unanchor flag's (one
// implementation under both IIDs would be one object, so setting one flag
// would set the other). Unset it reads true, as the host's does.
class CKeepTextFlag final : public CZelImplementation<IBoolData> {
public:
    explicit CKeepTextFlag(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(bool16 value) override { m_value = value ? kTrue : kFalse; }
    bool16 Get() override { return m_value; }

private:
    bool16 m_value = kTrue;
};

UID UIDOf(IZelUnknown* object)
{
    return object ? ::GetUID(object) : kInvalidUID;
}

class CDeleteTableCmd final : public CItemListTableCmd {
public:
    explicit CDeleteTableCmd(IZelUnknown* boss) : CItemListTableCmd(boss) {}

protected:
    void Undo() override
    {
        if (!m_keepText)
            if (InterfacePtr<ITableStoryText> text{m_db, m_table, ITableStoryText::kDefaultIID})
                text->SetTextPresent(m_savedTextFlag);
    }
    void Redo() override
    {
        if (!m_keepText)
            if (InterfacePtr<ITableStoryText> text{m_db, m_table, ITableStoryText::kDefaultIID})
                text->SetTextPresent(kFalse);
        if (InterfacePtr<ITableObservers> observers{m_db, m_table, ITableObservers::kDefaultIID})
            observers->TableGoingAway();
    }
    ZelString* CreateName() override { return TableCommandName("Delete Table"); }

private:
    int32_t Run() override
    {
        const UIDList* items = GetItemList();
        if (!items || items->Length() < 1 || !items->GetDataBase())
            return 1;
        m_db = items->GetDataBase();
        m_table = (*items)[0];
        InterfacePtr<IGridmere> grid(m_db, m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoreRegistry> registry(m_db, m_table, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<ITableCommands> commands(m_db, m_table, ITableCommands::kDefaultIID);
        if (!grid || !registry || !commands)
            return 1;
        {
            InterfacePtr<ITableSubStore> allocator(registry->QueryAttributeStoreByClass(kGridIDAllocatorBoss));
            InterfacePtr<ITableSubStore> cells(registry->QueryBuiltInStore(2));
            InterfacePtr<ITableStoryThread> text(registry->QueryContentStoreByClass(kTextCellStoryThreadBoss));
            m_allocator = UIDOf(allocator);
            m_cellList = UIDOf(cells);
            m_textStore = UIDOf(text);
        }
        InterfacePtr<IBoolData> unanchor(this, kUnanchorFlagIID);
        InterfacePtr<IBoolData> keepText(this, kKeepTextFlagIID);
        m_unanchor = !unanchor || unanchor->Get();
        m_keepText = !keepText || keepText->Get();
        if (!m_keepText)
            if (InterfacePtr<ITableStoryText> text{m_db, m_table, ITableStoryText::kDefaultIID}) {
                m_savedTextFlag = text->IsTextPresent();
                text->SetTextPresent(kFalse);
            }
        // The observers let go of the table before any row goes.
        if (InterfacePtr<ITableObservers> observers{m_db, m_table, ITableObservers::kDefaultIID})
            observers->TableGoingAway();
        DirectChangesAreDone();

        if (const int32_t rows = grid->GetRowCount(); rows > 0)
            if (const int32_t error = m_unanchor ? commands->DeleteRows({0, rows}) : commands->DeleteRowsInUndo({0, rows}))
                return error;
        if (m_unanchor)
            if (const int32_t error = Process(kUnanchorTableCmdBoss, UIDList(m_db, {m_table})))
                return error;
        if (m_textStore != kInvalidUID) {
            if (const int32_t error = Step(m_textStore, kTextCellStoryThreadBoss))
                return error;
            if (const int32_t error = Process(kDeleteCmdBoss, UIDList(m_db, {m_textStore})))
                return error;
        }
        if (m_cellList != kInvalidUID)
            if (const int32_t error = Step(m_cellList, kInvalidClass))
                return error;
        if (m_allocator != kInvalidUID)
            if (const int32_t error = Step(m_allocator, kInvalidClass))
                return error;
        for (const UID store : {m_cellList, m_allocator}) {
            if (store == kInvalidUID)
                continue;
            if (InterfacePtr<ITableSubStore> sub{m_db, store, ITableSubStore::kDefaultIID})
                sub->DeleteStorage();
            if (const int32_t error = ErrorUtils::ZelGetGlobalErrorCode())
                return error;
            if (const int32_t error = Process(kDeleteCmdBoss, UIDList(m_db, {store})))
                return error;
        }
        return Process(kDeleteCmdBoss, UIDList(m_db, {m_table}));
    }
    int32_t Process(ClassID cls, const UIDList& items)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(cls));
        if (!cmd)
            return 1;
        cmd->SetItemList(items);
        return cmds->ProcessCommand(cmd);
    }
    int32_t Step(UID store, ClassID contentType)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kUndoableStepCmdBoss));
        InterfacePtr<IUndoableStepData> data(cmd, IUndoableStepData::kDefaultIID);
        if (!cmd || !data)
            return 1;
        data->SetStep(std::make_unique<RegistryStoreStep>(m_db, m_table, store, contentType));
        return cmds->ProcessCommand(cmd);
    }

    IDataBase* m_db = nullptr;
    UID m_table = kInvalidUID;
    UID m_allocator = kInvalidUID;
    UID m_cellList = kInvalidUID;
    UID m_textStore = kInvalidUID;
    bool m_unanchor = true;
    bool m_keepText = false;
    bool16 m_savedTextFlag = kTrue;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CDeleteTableCmd, kDeleteTableCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CKeepTextFlag, kKeepTextFlagImpl)
ZEL_DECLARE_INTERFACE_TYPE(IBoolData, kUnanchorFlagIID)
ZEL_DECLARE_INTERFACE_TYPE(IBoolData, kKeepTextFlagIID)

} // namespace gridmere
