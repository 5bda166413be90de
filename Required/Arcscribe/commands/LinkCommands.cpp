// Linking path items to their type-on-path items and back, marking the
// text of frames to be composed again, and the command that does nothing
// (path items' observers refuse it while type on a path is selected).
//
// Undo: the links are persistent data of the path items and their items,
// so the host's undo puts them back as they were stored; Undo and Redo add
// nothing of their own.
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"

namespace arcscribe {

namespace {

// The base of the link commands: the path items (the item list) and, in
// the same order, their linked items (the command's 0x1006 list).
class LinkCommandBase : public Command {
public:
    explicit LinkCommandBase(IZelUnknown* boss) : Command(boss) {}

protected:
    bool HaveBothLists()
    {
        InterfacePtr<IUIDListData> linked(this, IUIDListData::kDefaultIID);
        return !GetItemList()->IsEmpty() && linked && !linked->GetRef().IsEmpty();
    }
    // Path item i gets linked item i, kInvalidUID past the list's end.
    void Link()
    {
        if (!HaveBothLists())
            return;
        InterfacePtr<IUIDListData> linked(this, IUIDListData::kDefaultIID);
        const UIDList& paths = *GetItemList();
        const UIDList& items = linked->GetRef();
        for (int32_t i = 0; i < paths.Length(); ++i)
            if (InterfacePtr<IArcscribeData> data{paths.GetRef(i), IArcscribeData::kDefaultIID})
                data->SetItemUID(i < items.Length() ? items[i] : kInvalidUID);
    }
    void Unlink()
    {
        if (!HaveBothLists())
            return;
        const UIDList& paths = *GetItemList();
        for (int32_t i = 0; i < paths.Length(); ++i)
            if (InterfacePtr<IArcscribeData> data{paths.GetRef(i), IArcscribeData::kDefaultIID})
                data->SetItemUID(kInvalidUID);
    }
};

class CZYPConnectCmd final : public LinkCommandBase {
public:
    explicit CZYPConnectCmd(IZelUnknown* boss) : LinkCommandBase(boss) {}

protected:
    void Do() override
    {
        if (!HaveBothLists()) {
            SetUndoability(kAutoUndo);
            return;
        }
        Link();
    }
    ZelString* CreateName() override { return new ZelString("Connect main item and ghost spline"); }
};

class CZYPDisconnectCmd final : public LinkCommandBase {
public:
    explicit CZYPDisconnectCmd(IZelUnknown* boss) : LinkCommandBase(boss) {}

protected:
    void Do() override
    {
        if (!HaveBothLists()) {
            SetUndoability(kAutoUndo);
            return;
        }
        // The items hear that they lose their text while the link is
        // still there to follow.
        if (Utils<IItemNotificationUtils> notify; notify)
            notify->NotifyItemsChanged(*GetItemList(), kZYPDisconnectCmdBoss, kArcscribeLinkProtocol, this);
        Unlink();
    }
    ZelString* CreateName() override { return new ZelString("Disconnect main item and ghost spline"); }
};

// Every text frame of the list composes its text again from where it starts.
class CZYPMarkChangeDamageCmd final : public Command {
public:
    explicit CZYPMarkChangeDamageCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override { MarkDamage(); }
    void Undo() override { MarkDamage(); }
    void Redo() override { MarkDamage(); }
    ZelString* CreateName() override { return new ZelString("ZYPMarkChangeDamageCmd"); }

private:
    void MarkDamage()
    {
        const UIDList& items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        for (int32_t i = 0; db && i < items.Length(); ++i) {
            if (items[i] == kInvalidUID)
                continue;
            InterfacePtr<ITextFrame> frame(db, items[i], ITextFrame::kDefaultIID);
            const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
            InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
            InterfacePtr<ITextModel> text(db, story, ITextModel::kDefaultIID);
            if (!frames || !text)
                continue;
            const int32_t n = frames->FindFrameIndex(items[i]);
            const int32_t start = n >= 0 ? frames->GetFrameTextStart(n) : -1;
            const int32_t length = text->TotalLength();
            if (start >= 0 && start < length)
                text->Damage(start, length - start);
        }
    }
};

class CZYPNamelessCmd final : public Command {
public:
    explicit CZYPNamelessCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override {}
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPConnectCmd, kZYPConnectCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPDisconnectCmd, kZYPDisconnectCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPMarkChangeDamageCmd, kZYPMarkChangeDamageCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(arcscribe::CZYPNamelessCmd, kZYPNamelessCmdImpl)
