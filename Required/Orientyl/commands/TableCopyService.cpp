// The copy service of CJK tables: when the host's object copy reaches a
// table through a reference (an attribute of text moving to another
// document), the target's same-named table of that list stands for it, or
// the copy command puts a copy into that list. A table never lands in a
// database outside its workspace's list, and a name is never doubled.
//
// The copy command itself copies through the host's object copy; the host
// never offers the object it was asked to copy, so this does not recurse.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/Workspaces.h"

namespace orientyl {

namespace {

// The table interfaces in the order that decides a table's list: a class
// carrying several is taken by the first.
struct ListOfKind {
    ZelIID tableIID;
    ZelIID listIID;
};
constexpr ListOfKind kListsByKind[] = {
    {ITsumeTable::kDefaultIID, ITsumeTableList::kDefaultIID},
    {IKinsokuTable::kDefaultIID, IKinsokuTableList::kDefaultIID},
    {IMojikumiClassSet::kDefaultIID, IMojikumiClassSetList::kDefaultIID},
    {IMojikumiTable::kDefaultIID, IMojikumiTableList::kDefaultIID},
};

class CCJKTableCopyService final : public CZelImplementation<IObjectCopyService> {
public:
    explicit CCJKTableCopyService(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 HandlesClass(ClassID cls) override
    {
        InterfacePtr<IObjectModel> model(gPlugInHost, IObjectModel::kDefaultIID);
        InterfacePtr<IClassInfo> info(model ? model->QueryClassInfo(cls) : nullptr);
        if (!info)
            return kFalse;
        for (const ListOfKind& kind : kListsByKind)
            if (info->GetImplementation(kind.tableIID) != kInvalidImpl)
                return kTrue;
        return kFalse;
    }
    void CopyObject(UID* result, IDataBase* sourceDB, UID source, IDataBase* target, int32_t) override
    {
        Resolve(result, sourceDB, source, target, true);
    }
    bool16 Reserved5() override { return kFalse; }
    void FindObject(UID* result, IDataBase* sourceDB, UID source, IDataBase* target, int32_t) override
    {
        Resolve(result, sourceDB, source, target, false);
    }

private:
    static void Resolve(UID* result, IDataBase* sourceDB, UID source, IDataBase* target, bool create)
    {
        if (!result)
            return;
        *result = kInvalidUID;
        if (!sourceDB || !target || source == kInvalidUID)
            return;
        if (target == sourceDB) {
            *result = source;
            return;
        }
        const UIDRef from(sourceDB, source);
        InterfacePtr<IStringData> name(from, IStringData::kDefaultIID);
        if (!name)
            return;
        const ListOfKind* kind = nullptr;
        for (const ListOfKind& k : kListsByKind)
            if (!kind && InterfacePtr<IZelUnknown>(from, k.tableIID))
                kind = &k;
        if (!kind) {
            // Not a table of a list: copied as it is.
            Utils<IObjectCopyUtils> copier;
            if (create && copier && !copier->CopyObject(result, from, target, 0))
                *result = kInvalidUID;
            return;
        }
        InterfacePtr<ICJKTableList> list(static_cast<ICJKTableList*>(QueryWorkspaceOf(target, kind->listIID)));
        if (!list)
            return;
        if ((*result = list->LookupByName(name->GetString())) != kInvalidUID || !create)
            return;

        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> copy(cmds ? cmds->CreateCommand(kCJKTableCopyCmdBoss) : nullptr);
        InterfacePtr<IUIDData> sourceData(copy, IUIDData::kDefaultIID);
        InterfacePtr<IIntData> listData(copy, IIntData::kDefaultIID);
        if (!sourceData || !listData)
            return;
        sourceData->Set(from);
        listData->Set(int32_t(kind->listIID.Get()));
        copy->SetItemList(UIDList(target, {target->GetRootUID()}));
        if (cmds->ProcessCommand(copy) != 0)
            return;
        const UIDList* made = copy->GetItemList();
        if (made && made->GetDataBase() == target && made->Length() == 1 && list->IndexOf((*made)[0]) >= 0)
            *result = (*made)[0];
    }
};

} // namespace

} // namespace orientyl

ZEL_REGISTER_IMPLEMENTATION(orientyl::CCJKTableCopyService, kCJKTableCopyServiceImpl)
