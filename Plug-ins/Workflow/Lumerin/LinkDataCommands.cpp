// The commands that change the workgroup values of links, so every change
// is undoable and announced: Set DataLink (a frame made a workgroup link,
// with a placeholder when it holds no asset yet), Remember Doc URL, Etag,
// Link Lock Token and Link URL, and Set UID Reserved; and the link signal
// services.
//
// Undo and redo put the values back from the host's snapshots; each command
// applies its old or new values again on top, which changes nothing more.
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"

namespace lumerin {

namespace {

// The Remember pattern: new from the string data, old from the link's
// values, each applied by one setter.
template <ZelString (IWorkgroupLinkData::*Get)(), void (IWorkgroupLinkData::*Set)(const ZelString&)>
class CRememberCmd : public Command {
public:
    // Host snapshots carry the undo; Undo and Redo below write the same values a second time.
    explicit CRememberCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const UIDRef item = FirstItem(this);
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(item));
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        // With no link data or no string data the command changes nothing and raises no error.
        if (!values || !text)
            return;
        m_new = text->GetString();
        // The old value has to be read before the setter runs, or Undo would write the new value
        // back.
        m_old = (values.get()->*Get)();
        (values.get()->*Set)(m_new);
    }
    void Undo() override { Apply(m_old); }
    void Redo() override { Apply(m_new); }
    void Apply(const ZelString& value)
    {
        // The link data is queried afresh on Undo and Redo instead of being held since Do, so a
        // link that is gone by then is passed over.
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(FirstItem(this)));
        if (values)
            (values.get()->*Set)(value);
    }

    ZelString m_new, m_old;
};

using CRememberDocURLCmd = CRememberCmd<&IWorkgroupLinkData::GetDocURL, &IWorkgroupLinkData::SetDocURL>;
using CRememberLinkLockTokenCmd = CRememberCmd<&IWorkgroupLinkData::GetLockToken, &IWorkgroupLinkData::SetLockToken>;

// Adds an announcement to the Remember pattern. The document URL and lock token commands use the
// bare template and announce nothing.
class CRememberEtagCmd : public CRememberCmd<&IWorkgroupLinkData::GetETag, &IWorkgroupLinkData::SetETag> {
public:
    using CRememberCmd::CRememberCmd;

protected:
    void DoNotify() override { NotifyWorkgroupChange(kRememberEtagCmdBoss, static_cast<ICommand*>(this)); }
};

// Calls the responders of a link signal through a signal manager of the
// class; true when one of them answered (the change is refused).
bool Signal(ClassID manager, ServiceID signal)
{
    // The notifier and the signal manager are two interfaces of one object, made anew for the
    // call. The ID is set first, then the responders run, and the answer is read before Close ends
    // the signal.
    InterfacePtr<ILinkUpdateNotifier> notifier(CreateObjectTyped<ILinkUpdateNotifier>(manager, IID_ILINKSIGNALMGR));
    InterfacePtr<ISignalMgr> mgr(notifier, ISignalMgr::kDefaultIID);
    // A manager that cannot be made counts as no refusal, so the caller's change goes ahead.
    if (!notifier || !mgr)
        return false;
    notifier->SetNotificationID(signal);
    (void)notifier->Notify(kFalse);
    const bool answered = mgr->GetAborted() != kFalse;
    notifier->Close();
    return answered;
}

// Changes a link's URL between two signals. The one before it can refuse the change, while the one
// after it goes through the other manager class and its answer is dropped. Undo and Redo also
// signal on both sides of the change, but with the undo signal.
class CRememberLinkURLCmd : public Command {
public:
    explicit CRememberLinkURLCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        // Responders are asked before any value is read or written.
        if (Signal(kLinkSignalMgrBoss, kLinkURLBeforeSignal))
            return; // a responder refused: nothing changes
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(FirstItem(this)));
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        if (!values || !text)
            return;
        m_new = text->GetString();
        m_old = values->GetLinkURL();
        // Lets go of this reference first, because Apply queries the link data for itself.
        values = InterfacePtr<IWorkgroupLinkData>();
        Apply(m_new);
        (void)Signal(kLinkSignalMgrHostBoss, kLinkURLAfterSignal);
    }
    // Unlike Do, this ignores what the responders answer: an undo or redo cannot be refused.
    void Undo() override
    {
        (void)Signal(kLinkSignalMgrBoss, kLinkURLUndoSignal);
        Apply(m_old);
        (void)Signal(kLinkSignalMgrHostBoss, kLinkURLUndoSignal);
    }
    void Redo() override
    {
        (void)Signal(kLinkSignalMgrBoss, kLinkURLUndoSignal);
        Apply(m_new);
        (void)Signal(kLinkSignalMgrHostBoss, kLinkURLUndoSignal);
    }
    void DoNotify() override { NotifyWorkgroupChange(kRememberLinkURLCmdBoss, static_cast<ICommand*>(this)); }

private:
    void Apply(const ZelString& url)
    {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(FirstItem(this)));
        if (!values)
            return;
        // The URL goes in before the names are compared, so the comparison sees the state after
        // the change. An equal name is not written again.
        values->SetLinkURL(url);
        if (!(values->GetShownName() == values->GetURLName()))
            values->SetShownName(values->GetURLName()); // the link is shown by its URL's name
    }

    ZelString m_new, m_old;
};

// Follows the Remember pattern for a flag instead of a string, and announces nothing.
class CSetUIDReservedCmd : public Command {
public:
    explicit CSetUIDReservedCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(FirstItem(this)));
        InterfacePtr<IBoolData> flag(this, IBoolData::kDefaultIID);
        if (!values || !flag)
            return;
        m_new = flag->Get();
        // Read before SetReserved, so that setting a flag that already had the value is undone to
        // that same value.
        m_old = values->IsReserved();
        values->SetReserved(m_new);
    }
    void Undo() override { Apply(m_old); }
    void Redo() override { Apply(m_new); }

private:
    void Apply(bool16 value)
    {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(FirstItem(this)));
        if (values)
            values->SetReserved(value);
    }

    bool16 m_new = kFalse, m_old = kFalse;
};

// The values that Set DataLink swaps as one. Do fills it by position, so the order of the fields
// matters: URL, etag, document URL, placed.
struct LinkSnapshot {
    ZelString url, etag, documentURL;
    bool16 placed = kFalse;
};

// Set DataLink: the frame's link to the server URL (a placeholder item
// first when the frame holds no asset).
class CSetDataLinkCmd : public Command {
public:
    explicit CSetDataLinkCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Works in three stages: give an empty frame a placeholder, give a data link without a host
    // link a link to the replica file, then swap the workgroup values. Missing interfaces fail the
    // command here, where the smaller commands return quietly.
    void Do() override
    {
        const UIDRef frame = FirstItem(this);
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        IDataBase* db = frame.GetDataBase();
        if (!db || !text)
            return FailCommand();
        // Undo and Redo find the links again from the frame, so the frame is kept and the link
        // UIDs are not.
        m_frame = frame;
        const ZelString url = text->GetString();
        ZelString documentURL;
        GetDocumentURL(UIDRef(db, db->GetRootUID()), &documentURL);
        // The two UIDs tell the state, so the result is not needed. Both invalid means an empty
        // frame; a data link alone means that only the host link is to be created.
        UID link = kInvalidUID, dataLink = kInvalidUID;
        (void)FindFrameLink(frame, &link, &dataLink);
        bool placeholder = false;
        if (link == kInvalidUID && dataLink == kInvalidUID) {
            InterfacePtr<IHierarchy> tree(frame, IHierarchy::kDefaultIID);
            InterfacePtr<IGeometry> g(frame, IGeometry::kDefaultIID);
            if (!tree || !g)
                return FailCommand();
            if (tree->GetChildCount() > 0) {
                InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
                // The UIDs are gathered before the delete command runs, since it changes the
                // hierarchy being walked.
                std::vector<UID> children;
                for (int32_t n = 0; n < tree->GetChildCount(); ++n)
                    children.push_back(tree->GetChildUID(n));
                del->SetItemList(UIDList(db, children));
                // A nested command that failed ends this one, with no further call to FailCommand.
                if (CmdUtils::ProcessCommand(del) != 0)
                    return;
            }
            InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreatePageItemCmdBoss));
            InterfacePtr<ICreatePageItemCmdData> data(create, ICreatePageItemCmdData::kDefaultIID);
            if (!create || !data)
                return FailCommand();
            // The placeholder covers the frame from its own origin: a frame 100 wide and 50 high
            // gives {0, 0, 100, 50}, wherever it stands on the page.
            const ZelRect b = g->GetBounds();
            data->Set(kLinkPlaceholderBoss, frame, {0, 0, b.Width(), b.Height()});
            if (CmdUtils::ProcessCommand(create) != 0)
                return;
            // Remembered so that the link is recorded as not placed further down. The search is
            // repeated because the new item may have brought a data link with it.
            placeholder = true;
            (void)FindFrameLink(frame, &link, &dataLink);
        }
        if (link == kInvalidUID) {
            if (dataLink == kInvalidUID)
                return FailCommand();
            // The host link points at the local replica file of the URL, not at the URL itself.
            ZelString replica;
            (void)GetReplicaPath(url, &replica);
            InterfacePtr<ILinkManager> links(CreateObjectTyped<ILinkManager>(kLinkManagerBoss));
            InterfacePtr<ILinkResource> resource(links ? links->PrepareLinkResource(SysFile(replica.GetPlatformString())) : nullptr);
            SysFile file;
            if (!resource || resource->GetFile(&file) != 0)
                return FailCommand();
            InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreateLinkCmdBoss));
            if (!create)
                return FailCommand();
            InterfacePtr<IUIDData>(create, IUIDData::kDefaultIID)->Set(UIDRef(db, dataLink));
            InterfacePtr<ISysFileData>(create, ISysFileData::kDefaultIID)->Set(file);
            // The observer is off only while the link is created. Its earlier state is put back
            // before the result is tested, so a failure restores it too, and an observer the
            // caller had already turned off stays off.
            const bool16 before = SetDocumentObserverEnabled(db, kFalse);
            const int32_t made = CmdUtils::ProcessCommand(create);
            SetDocumentObserverEnabled(db, before);
            if (made != 0)
                return;
        }
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(db, dataLink)));
        if (!values)
            return FailCommand();
        // The old values must be taken before Apply overwrites them.
        m_old = {values->GetLinkURL(), values->GetETag(), values->GetDocURL(), values->IsPlaced()};
        // The etag starts empty because no version has been placed yet. NeedsContentReplaced
        // compares it with the replica's version, so a replica with a non-empty version is then
        // placed.
        m_new = {url, ZelString(), documentURL, placeholder ? kFalse : kTrue};
        // Released before Apply opens the same link data again.
        values = InterfacePtr<IWorkgroupLinkData>();
        Apply(m_new);
    }
    void Undo() override { Apply(m_old); }
    void Redo() override { Apply(m_new); }
    void DoNotify() override { NotifyWorkgroupChange(kSetDataLinkCmdBoss, static_cast<ICommand*>(this)); }
    ZelString* CreateName() override { return new ZelString("Set DataLink"); }

private:
    // Writes one snapshot to the frame's data link, for Do, Undo and Redo alike. A frame that has
    // lost its data link is left as it is.
    void Apply(const LinkSnapshot& s)
    {
        UID link = kInvalidUID, dataLink = kInvalidUID;
        if (!m_frame.GetDataBase() || !FindFrameLink(m_frame, &link, &dataLink) || dataLink == kInvalidUID)
            return;
        // The lock token is not part of the snapshot, so it is read from the link before the
        // values are written.
        const ZelString token = GetLinkLockToken(m_frame);
        bool16 mine = kFalse;
        // An empty URL, as when undoing the first link of a frame, has no lock to look up. The
        // lock then counts as not ours and no token is written.
        if (!s.url.IsEmpty())
            GetLockState(s.url, nullptr, nullptr, &mine, nullptr, token.IsEmpty() ? nullptr : &token);
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(m_frame.GetDataBase(), dataLink)));
        if (!values)
            return;
        values->SetLinkURL(s.url);
        values->SetETag(s.etag);
        values->SetDocURL(s.documentURL);
        values->SetPlaced(s.placed);
        // The token is written after the other values, and only when the lock is ours and a token
        // was there.
        if (mine && !token.IsEmpty())
            values->SetLockToken(token);
    }

    UIDRef m_frame;
    LinkSnapshot m_old, m_new;
};

// The service number is a template argument, so the three registrations below differ only in the
// ServiceID handed to the base class.
template <uint32_t service>
class CWFLinkSignalService : public CServiceProvider {
public:
    explicit CWFLinkSignalService(IZelUnknown* boss) : CServiceProvider(boss, ServiceID(service)) {}
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CSetDataLinkCmd, kSetDataLinkCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CRememberDocURLCmd, kRememberDocURLCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CRememberEtagCmd, kRememberEtagCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CRememberLinkLockTokenCmd, kRememberLinkLockTokenCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CRememberLinkURLCmd, kRememberLinkURLCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CSetUIDReservedCmd, kSetUIDReservedCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(CWFLinkSignalService<0x9d01>, kWFLinkSignalServiceImpl1)
ZEL_REGISTER_IMPLEMENTATION(CWFLinkSignalService<0x9d02>, kWFLinkSignalServiceImpl2)
ZEL_REGISTER_IMPLEMENTATION(CWFLinkSignalService<0x9d03>, kWFLinkSignalServiceImpl3)

} // namespace lumerin
