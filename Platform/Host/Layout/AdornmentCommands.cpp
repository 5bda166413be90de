// The commands that add an adornment class to page items and take it off
// again: one pair for adornments that draw with their item, one for the
// handle adornments that a selected item shows. Both keep the class in the
// item's one adornment list (0x2c25); a handle adornment's entry carries
// flag 2 and is drawn by the selection, not by the item's drawer (its class
// has no adornment shape, so the drawer passes it by).
//
// Undo: the list is persistent, so the host's undo restores it; a command
// that changed no list is no step of its own.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/InterfacePtr.h"

namespace host {

namespace {

// Flags kept with an entry of the adornment list.
constexpr int32_t kDrawsWithItem = 1;
constexpr int32_t kHandleAdornment = 2;

template <bool Add, int32_t Flags>
class CAdornmentCmd : public Command {
public:
    explicit CAdornmentCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IClassIDData> data(this, IClassIDData::kDefaultIID);
        const ClassID cls = data ? data->GetClassID() : kInvalidClass;
        const UIDList& items = *GetItemList();
        bool changed = false;
        for (int32_t i = 0; cls != kInvalidClass && i < items.Length(); ++i) {
            InterfacePtr<IAdornmentList> list(items.GetRef(i), IAdornmentList::kDefaultIID);
            if (!list || (list->HasAdornment(cls) != kFalse) == Add)
                continue;
            if (Add)
                list->AddAdornment(cls, Flags);
            else
                list->RemoveAdornment(cls);
            changed = true;
        }
        if (!changed)
            SetUndoability(kAutoUndo);
    }
};

class CAddAdornmentCmd final : public CAdornmentCmd<true, kDrawsWithItem> {
public:
    using CAdornmentCmd::CAdornmentCmd;

protected:
    ZelString* CreateName() override { return new ZelString("Add Adornment"); }
};

class CRemoveAdornmentCmd final : public CAdornmentCmd<false, 0> {
public:
    using CAdornmentCmd::CAdornmentCmd;

protected:
    ZelString* CreateName() override { return new ZelString("Remove Adornment"); }
};

class CAddHandleAdornmentCmd final : public CAdornmentCmd<true, kHandleAdornment> {
public:
    using CAdornmentCmd::CAdornmentCmd;

protected:
    ZelString* CreateName() override { return new ZelString("Add Handle Adornment"); }
};

class CRemoveHandleAdornmentCmd final : public CAdornmentCmd<false, 0> {
public:
    using CAdornmentCmd::CAdornmentCmd;

protected:
    ZelString* CreateName() override { return new ZelString("Remove Handle Adornment"); }
};

} // namespace

std::string RegisterAdornmentCommands(HostRegistrar& r)
{
    r.Implementation<CAddAdornmentCmd>(kAddAdornmentCmdImpl);
    r.Implementation<CRemoveAdornmentCmd>(kRemoveAdornmentCmdImpl);
    r.Implementation<CAddHandleAdornmentCmd>(kAddHandleAdornmentCmdImpl);
    r.Implementation<CRemoveHandleAdornmentCmd>(kRemoveHandleAdornmentCmdImpl);
    const uint32_t data = IClassIDData::kDefaultIID.Get();
    std::string e;
    e += r.Class(kAddAdornmentCmdBoss, kInvalidClass, {{0x1001, kAddAdornmentCmdImpl.Get()}, {data, kClassIDDataImpl.Get()}});
    e += r.Class(kRemoveAdornmentCmdBoss, kInvalidClass,
                 {{0x1001, kRemoveAdornmentCmdImpl.Get()}, {data, kClassIDDataImpl.Get()}});
    e += r.Class(kAddHandleAdornmentCmdBoss, kInvalidClass,
                 {{0x1001, kAddHandleAdornmentCmdImpl.Get()}, {data, kClassIDDataImpl.Get()}});
    e += r.Class(kRemoveHandleAdornmentCmdBoss, kInvalidClass,
                 {{0x1001, kRemoveHandleAdornmentCmdImpl.Get()}, {data, kClassIDDataImpl.Get()}});
    return e;
}

} // namespace host
