// Loading another document's kinsoku, mojikumi or tsume tables into a
// workspace, over Quillet's style-name table load command (which finds or
// opens the document, counts, shows the bar and groups the undo): a table
// whose name is new is copied in; a same-named user table is overwritten by
// a user-defined source's contents. A built-in target is never overwritten:
// its contents are fixed and never stored, so "replacing" it would change
// nothing the document keeps.
#include "Required/Orientyl/commands/TableKinds.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Shared/Quillet/CLoadStyleNameTableCmd.h"

namespace orientyl {
namespace {

// Asks the table interface that belongs to the list's IID. A table without that interface, or an
// IID outside these three, counts as not user defined, so LoadTable then leaves a same-named pair
// as it is.
bool IsUserDefined(const UIDRef& table, ZelIID listIID)
{
    switch (listIID.Get()) {
    case 0x4204:
        if (InterfacePtr<IMojikumiTable> t{table, IMojikumiTable::kDefaultIID})
            return t->IsUserDefined();
        return false;
    case 0x4207:
        if (InterfacePtr<IKinsokuTable> t{table, IKinsokuTable::kDefaultIID})
            return t->IsUserDefined();
        return false;
    case 0x4209:
        if (InterfacePtr<ITsumeTable> t{table, ITsumeTable::kDefaultIID})
            return t->IsUserDefined();
        return false;
    default: return false;
    }
}

class CLoadCJKTablesCmd final : public quillet::CLoadStyleNameTableCmd {
public:
    explicit CLoadCJKTablesCmd(IZelUnknown* boss) : CLoadStyleNameTableCmd(boss) {}

protected:
    bool16 LoadNameList(IDocument* source, IDataBase* sourceDB, ZelIID listIID) override
    {
        // The result goes back to the base command unchanged: kTrue ends the load as cancelled,
        // kFalse covers both a finished list and one that could not be opened.
        return LoadTable(source, sourceDB, listIID);
    }

    // True when the user cancelled.
    virtual bool16 LoadTable(IDocument* source, IDataBase* sourceDB, ZelIID listIID)
    {
        const UIDRef target = GetDestination();
        InterfacePtr<ICJKTableList> into(target, listIID);
        // A null source document gives kInvalidUID here instead of being dereferenced, and the
        // check below covers a list that could not be had on either side.
        InterfacePtr<ICJKTableList> from(sourceDB, source ? source->GetDocWorkSpace() : kInvalidUID, listIID);
        if (!into || !from)
            return kFalse;
        const int16_t count = int16_t(from->Count());
        for (int16_t i = 0; i < count; ++i) {
            // The position moves on before the entry is looked at, so skipped entries count on the
            // bar too. A cancel returns at once, and nothing in this method takes back the tables
            // already loaded.
            if (ProgressBarInAction(++fProgressPosition))
                return kTrue;
            const UID table = from->GetNth(i);
            if (table == kInvalidUID)
                continue;
            InterfacePtr<IStringData> name(sourceDB, table, IStringData::kDefaultIID);
            if (!name)
                continue;
            // Entries are matched by name because a UID means something only within its own
            // database. Say the source holds A, B and C, and the target holds a user-defined B and
            // a built-in C: A is copied in, B is overwritten if the source's B is user defined
            // too, and C stays.
            const UID same = into->LookupByName(name->GetString());
            if (same == kInvalidUID)
                CreateFromSource(from.get(), target, table, sourceDB, listIID);
            else if (IsUserDefined(UIDRef(sourceDB, table), listIID) && IsUserDefined(UIDRef(target.GetDataBase(), same), listIID))
                ReplaceFromSource(target, UIDRef(target.GetDataBase(), same), UIDRef(sourceDB, table), listIID);
        }
        return kFalse;
    }

    virtual void CreateFromSource(ICJKTableList*, const UIDRef& target, UID source, IDataBase* sourceDB, ZelIID listIID)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> copy(cmds ? cmds->CreateCommand(kCJKTableCopyCmdBoss) : nullptr);
        InterfacePtr<IUIDData> from(copy, IUIDData::kDefaultIID);
        InterfacePtr<IIntData> list(copy, IIntData::kDefaultIID);
        if (!copy || !from || !list)
            return;
        // The copy command reads the source table from the UID data and the list's IID from the
        // int data. The item list gives it the target database.
        from->Set(UIDRef(sourceDB, source));
        list->Set(int32_t(listIID.Get()));
        copy->SetItemList(UIDList(target.GetDataBase(), {target.GetUID()}));
        // A successful copy has put the new table's UID in the command's item list in place of the
        // workspace, so the first item is read only after processing.
        if (cmds->ProcessCommand(copy) == 0 && copy->GetItemList()->Length() > 0)
            fLoadedItems.push_back((*copy->GetItemList())[0]);
    }

    virtual void ReplaceFromSource(const UIDRef& workspace, const UIDRef& target, const UIDRef& source, ZelIID listIID)
    {
        // Only a table from another database replaces a target; within one database nothing is
        // done.
        if (target.GetDataBase() == source.GetDataBase())
            return;
        // The list's IID picks the replace command. An unknown IID ends in kInvalidClass, and the
        // method returns before any command is made.
        const ClassID cls = listIID.Get() == 0x4204   ? kMojikumiTableReplaceCmdBoss
                            : listIID.Get() == 0x4207 ? kKinsokuTableReplaceCmdBoss
                            : listIID.Get() == 0x4209 ? kTsumeTableReplaceCmdBoss
                                                      : kInvalidClass;
        if (cls == kInvalidClass)
            return;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> replace(cmds ? cmds->CreateCommand(cls) : nullptr);
        InterfacePtr<ITableReplaceCmdData> data(replace, ITableReplaceCmdData::kDefaultIID);
        if (!replace || !data)
            return;
        // The two tables travel in the command's own data, source first, while the item list names
        // just the workspace.
        data->Set(source, target);
        replace->SetItemList(UIDList(workspace.GetDataBase(), {workspace.GetUID()}));
        // The replace changes the contents of the existing table and not its UID, so that same UID
        // is recorded as the loaded item.
        if (cmds->ProcessCommand(replace) == 0)
            fLoadedItems.push_back(target.GetUID());
    }
};

} // namespace
} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CLoadCJKTablesCmd, kLoadCJKTablesCmdImpl)
