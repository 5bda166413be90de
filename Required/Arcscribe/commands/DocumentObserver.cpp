// The document's observer of type on a path (IID 0xb30c on the host's
// document class): it keeps the text of paths in step with host commands
// that change the paths under it.
//
// - A path whose points change ("Set Path Points", heard on the model
//   change of the document, done and inside the command's step): a path left
//   with fewer than two points loses its text ("Remove Text From Path"); any
//   other has its text laid on the new shape ("Update Drawing Paths", the
//   saved range kept as far as the shape allows). Both join the command's
//   step, so one undo puts path and text back together.
// - The commands that set text on paths, change its range or lay it anew
//   (once done, inside their step): each path's type-on-path item hears it,
//   so its ghost spline follows the text's length.
// - Page items about to be deleted (the delete's announcement, before it
//   does): the paths with text among them and below them lose their text
//   first, so no type-on-path item is left without its path.
// - The name-less command 0xb31e (announced as a page-item command, before
//   it does) over items that carry type on a path, or hold paths that do:
//   refused with the alert "CantCompleteBecauseZYP" and the global error
//   code, so it fails and nothing changes. Only the items it names are
//   asked, never every path of the document.
// - A layer or a spread about to be deleted (the announcement of the host's
//   "Delete Layer" or "Delete Spread", before it does): the paths with text
//   on it lose their text first ("Remove ZYPs before the Layer" / "... the
//   Spread"), inside the delete's step.
//
// It listens to the document it sits on, so it costs each command what the
// command's items hold, never the number of paths in the document. The
// document's responders attach it when a document is made or opened.
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"

#include <unordered_set>

namespace arcscribe {

namespace {

constexpr ZelIID kArcscribeDocObserverIID{0xb30c};
constexpr ImplementationID kArcscribeDocObserverImpl{0xb324};
// The host announces page-item commands on this protocol (before and after
// they do).
constexpr ZelIID kPageItemCommandProtocol{0x2c1e};
// ... and layer commands on the layer list's (its IID).
constexpr ZelIID kLayerListProtocol{0x301};

bool HasText(const UIDRef& item)
{
    InterfacePtr<IArcscribeData> data(item, IArcscribeData::kDefaultIID);
    return data && data->GetItemUID() != kInvalidUID;
}

// The paths with text among the items and below them, each once.
UIDList CollectPathsWithText(const UIDList& items)
{
    IDataBase* db = items.GetDataBase();
    UIDList found(db);
    std::unordered_set<uint32_t> seen;
    auto take = [&](UID uid) {
        if (seen.insert(uid.Get()).second && HasText(UIDRef(db, uid)))
            found.Append(uid);
    };
    for (int32_t i = 0; db && i < items.Length(); ++i) {
        take(items[i]);
        if (InterfacePtr<IHierarchy> tree{items.GetRef(i), IHierarchy::kDefaultIID}) {
            const UIDList below = tree->GetDescendantItems();
            for (UID uid : below.UIDs())
                take(uid);
        }
    }
    return found;
}

int32_t Run(ClassID cls, const UIDList& items, bool16* fromPath = nullptr)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return 1;
    if (fromPath)
        if (InterfacePtr<IBoolData> flag{cmd, IBoolData::kDefaultIID})
            flag->Set(*fromPath);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

class CArcscribeDocObserver final : public CObserver {
public:
    explicit CArcscribeDocObserver(IZelUnknown* boss) : CObserver(boss, kArcscribeDocObserverIID) {}

    void AutoAttach() override { Attach(true); }
    void AutoDetach() override { Attach(false); }

    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        auto* cmd = static_cast<ICommand*>(changedBy);
        if (!cmd || !cmd->GetItemList())
            return;
        if (protocol == IID_IMODELCHANGEPROTOCOL && change == kSetPathPointsCmdBoss &&
            cmd->GetCommandState() == ICommand::kDone)
            Refresh(*cmd->GetItemList());
        else if (protocol == IID_IMODELCHANGEPROTOCOL && cmd->GetCommandState() == ICommand::kDone &&
                 (change == kZYPSetArcscribeCmdBoss || change == kZYPChangeSizeAndPositionCmdBoss ||
                  change == kZYPUpdateDrawingPathsCmdBoss))
            TellItems(change, *cmd->GetItemList(), cmd);
        else if (protocol == kLayerListProtocol && change == kDeleteLayerCmdBoss &&
                 cmd->GetCommandState() == ICommand::kNotDone)
            (void)Run(kZYPRemoveBeforeLayerCmdBoss, *cmd->GetItemList());
        else if (protocol == IID_ISPREADPROTOCOL && change == kDeleteSpreadCmdBoss &&
                 cmd->GetCommandState() == ICommand::kNotDone)
            (void)Run(kZYPRemoveBeforeSpreadCmdBoss, *cmd->GetItemList());
        else if (protocol == kPageItemCommandProtocol && change == kZYPNamelessCmdBoss &&
                 cmd->GetCommandState() == ICommand::kNotDone) {
            if (!CollectPathsWithText(*cmd->GetItemList()).IsEmpty()) {
                vistrel::CAlert::WarningAlert(ZelString("CantCompleteBecauseZYP"));
                ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            }
        } else if (protocol == kPageItemCommandProtocol && change == kDeletePageItemsCmdBoss &&
                 cmd->GetCommandState() == ICommand::kNotDone) {
            const UIDList paths = CollectPathsWithText(*cmd->GetItemList());
            if (!paths.IsEmpty())
                (void)Run(kZYPRemoveTextFromPathCmdBoss, paths);
        }
    }

private:
    void Attach(bool attach)
    {
        InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
        if (!subject)
            return;
        for (ZelIID p : {IID_IMODELCHANGEPROTOCOL, kPageItemCommandProtocol, kLayerListProtocol, IID_ISPREADPROTOCOL}) {
            const bool attached = subject->IsAttached(this, p, AttachedAs()) != kFalse;
            if (attach && !attached)
                subject->AttachObserver(this, p, AttachedAs());
            else if (!attach && attached)
                subject->DetachObserver(this, p, AttachedAs());
        }
    }

    // The type-on-path items of the paths hear the change of their path's
    // data (their observers are told, not attached: see ItemObserver.cpp).
    static void TellItems(ClassID change, const UIDList& paths, ICommand* cmd)
    {
        IDataBase* db = paths.GetDataBase();
        for (int32_t i = 0; db && i < paths.Length(); ++i) {
            InterfacePtr<IArcscribeData> data(paths.GetRef(i), IArcscribeData::kDefaultIID);
            const UID item = data ? data->GetItemUID() : kInvalidUID;
            if (item == kInvalidUID)
                continue;
            InterfacePtr<IObserver> observer(db, item, kArcscribeItemObserverIID);
            InterfacePtr<ISubject> subject(paths.GetRef(i), ISubject::kDefaultIID);
            if (observer)
                observer->Update(change, subject, IArcscribeData::kDefaultIID, cmd);
        }
    }

    // The changed paths that carry text: those cut below two points lose it,
    // the others have it laid on their new shape.
    static void Refresh(const UIDList& items)
    {
        IDataBase* db = items.GetDataBase();
        UIDList cut(db), changed(db);
        for (int32_t i = 0; db && i < items.Length(); ++i) {
            if (!HasText(items.GetRef(i)))
                continue;
            InterfacePtr<IPathGeometry> geometry(items.GetRef(i), IPathGeometry::kDefaultIID);
            std::vector<ZelPathPoint> points;
            if (!geometry || !geometry->GetPathPoints(0, points) || points.size() < 2)
                cut.Append(items[i]);
            else
                changed.Append(items[i]);
        }
        if (!cut.IsEmpty() && Run(kZYPRemoveTextFromPathCmdBoss, cut) != 0)
            return;
        bool16 fromPath = kFalse;
        if (!changed.IsEmpty())
            (void)Run(kZYPUpdateDrawingPathsCmdBoss, changed, &fromPath);
    }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeDocObserver, arcscribe::kArcscribeDocObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, arcscribe::kArcscribeDocObserverIID)
