// The steps a new table is built of that go through commands of their own:
// its defaults, its stores and its content stores. Their changes are stored
// data, which the host's step puts back on undo, so Undo and Redo have
// nothing to add.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"

namespace gridmere {

namespace {

class CNewTableStepCmd : public Command {
public:
    explicit CNewTableStepCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    template <class I>
    InterfacePtr<I> First()
    {
        const UIDList* items = GetItemList();
        return items && items->Length() > 0 ? InterfacePtr<I>(items->GetRef(0), I::kDefaultIID) : InterfacePtr<I>();
    }
    UID DataUID()
    {
        InterfacePtr<IUIDData> data(this, IUIDData::kDefaultIID);
        return data ? data->GetUID() : kInvalidUID;
    }
    ZelString* CreateName() override { return TableCommandName("New Table"); }
};

class CSetTableAttrUIDCmd : public CNewTableStepCmd {
public:
    explicit CSetTableAttrUIDCmd(IZelUnknown* boss) : CNewTableStepCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITableAttributes> attributes = First<ITableAttributes>();
        if (!attributes)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        attributes->SetDefaultsUID(DataUID());
    }
};

class CAddTableStoreCmd : public CNewTableStepCmd {
public:
    explicit CAddTableStoreCmd(IZelUnknown* boss) : CNewTableStepCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITableStoreRegistry> registry = First<ITableStoreRegistry>();
        if (!registry)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        registry->AddAttributeStore(DataUID());
    }
};

class CAddCellContentStoreCmd : public CNewTableStepCmd {
public:
    explicit CAddCellContentStoreCmd(IZelUnknown* boss) : CNewTableStepCmd(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ITableStoreRegistry> registry = First<ITableStoreRegistry>();
        InterfacePtr<IClassIDData> type(this, IClassIDData::kDefaultIID);
        if (!registry || !type)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        registry->AddContentStore(type->GetClassID(), DataUID());
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CSetTableAttrUIDCmd, kSetTableAttrUIDCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CAddTableStoreCmd, kAddTableStoreCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CAddCellContentStoreCmd, kAddCellContentStoreCmdImpl)

} // namespace gridmere
