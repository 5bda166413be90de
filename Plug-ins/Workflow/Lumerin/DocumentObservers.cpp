#include "Plug-ins/Workflow/Lumerin/DocumentObservers.h"

#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/InterfacePtr.h"

#include <memory>

namespace lumerin {

namespace {

constexpr ZelIID IID_IDOCUMENTLISTPROTOCOL{0xe01};
constexpr ZelIID kDocumentProtocols[] = {IID_IPAGEITEMPROTOCOL, IID_IHIERARCHYPROTOCOL, IID_ILINKPROTOCOL};

// The document a document command works on.
UIDRef CommandDocument(ICommand* cmd)
{
    if (const UIDList* items = cmd->GetItemList(); items && items->Length() > 0)
        return items->GetRef(0);
    InterfacePtr<IUIDData> data(cmd, IUIDData::kDefaultIID);
    return data ? data->GetRef() : UIDRef();
}

class CDocumentListObserver : public CObserver {
public:
    explicit CDocumentListObserver(IZelUnknown* boss) : CObserver(boss, IID_IDOCUMENTLISTOBSERVER) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol != IID_IDOCUMENTLISTPROTOCOL || !changedBy)
            return;
        auto* cmd = static_cast<ICommand*>(changedBy);
        const bool opened = change == kNewDocCmdBoss || change == kOpenDocCmdBoss;
        if (opened && cmd->GetCommandState() == ICommand::kDone) {
            InterfacePtr<IObserver> observer(CommandDocument(cmd), IID_IMANAGEDDOCOBSERVER);
            if (observer)
                observer->AutoAttach();
        } else if (change == kCloseDocCmdBoss && cmd->GetCommandState() == ICommand::kNotDone) {
            InterfacePtr<IObserver> observer(CommandDocument(cmd), IID_IMANAGEDDOCOBSERVER);
            if (observer)
                observer->AutoDetach();
        }
    }
};

// At start-up: the document-list observer listens on the application.
class CDocListAttachResponder : public CResponder {
public:
    explicit CDocListAttachResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr*) override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<ISubject> subject(app, ISubject::kDefaultIID);
        InterfacePtr<IObserver> observer(app, IID_IDOCUMENTLISTOBSERVER);
        if (subject && observer && !subject->IsAttached(observer, IID_IDOCUMENTLISTPROTOCOL, IID_IDOCUMENTLISTOBSERVER))
            subject->AttachObserver(observer, IID_IDOCUMENTLISTPROTOCOL, IID_IDOCUMENTLISTOBSERVER);
    }
};

} // namespace

CManagedDocObserver::CManagedDocObserver(IZelUnknown* boss) : CObserver(boss, IID_IMANAGEDDOCOBSERVER) {}

void CManagedDocObserver::AutoAttach()
{
    InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
    if (!subject || subject->IsAttached(this, IID_IPAGEITEMPROTOCOL, AttachedAs()))
        return;
    for (ZelIID protocol : kDocumentProtocols)
        subject->AttachObserver(this, protocol, AttachedAs());
}

void CManagedDocObserver::AutoDetach()
{
    InterfacePtr<ISubject> subject(this, ISubject::kDefaultIID);
    if (subject)
        for (ZelIID protocol : kDocumentProtocols)
            subject->DetachObserver(this, protocol, AttachedAs());
}

void CManagedDocObserver::Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy)
{
    if (!m_enabled || !changedBy)
        return;
    auto* cmd = static_cast<ICommand*>(changedBy);
    if (change == kPlaceFileCmdBoss && protocol == IID_IPAGEITEMPROTOCOL) {
        if (cmd->GetCommandState() == ICommand::kNotDone)
            BeforePlace(cmd);
        else if (cmd->GetCommandState() == ICommand::kDone)
            AfterPlace(cmd);
    } else if (change == kCreateLinkCmdBoss && protocol == IID_ILINKPROTOCOL && cmd->GetCommandState() == ICommand::kDone) {
        LinkUpdated(cmd);
    }
}

void CManagedDocObserver::BeforePlace(ICommand* cmd)
{
    InterfacePtr<IPlaceFileCmdData> data(cmd, IPlaceFileCmdData::kDefaultIID);
    if (!data)
        return;
    m_item = data->GetTarget();
    ZelString url;
    GetItemLinkURL(m_item, &url);
    if (HasLinkedContent(m_item) && !url.IsEmpty())
        m_statusPending = SetFrameLockFlag(m_item, kFalse);
    m_url = url;
    // The new content is a linked file: the lock token moves to it.
    m_lockToken = GetLinkLockToken(m_item);
}

void CManagedDocObserver::AfterPlace(ICommand* cmd)
{
    const UIDList* items = cmd->GetItemList();
    if (!items || items->Length() == 0)
        return;
    const UIDRef item = items->GetRef(0);
    SetItemLinkURL(item, m_url);
    RememberLinkLockToken(item, m_lockToken);
    m_url = ZelString();
    m_lockToken = ZelString();
    if (m_statusPending) {
        (void)SetFrameLockFlag(item, kTrue);
        m_statusPending = kFalse;
    }
    const UID link = FindItemLink(item);
    if (link != kInvalidUID)
        RefreshLinkETag(UIDRef(item.GetDataBase(), link)); // placed content is never a story here
}

void CManagedDocObserver::LinkUpdated(ICommand* cmd)
{
    const UIDList* items = cmd->GetItemList();
    if (!items || items->Length() == 0)
        return;
    const UIDRef link = items->GetRef(0);
    if (!InterfacePtr<ILinkObject>(link, ILinkObject::kDefaultIID))
        return;
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(link));
    const ZelString linkURL = values ? values->GetLinkURL() : ZelString();
    values = InterfacePtr<IWorkgroupLinkData>();
    IDataBase* db = link.GetDataBase();
    const UIDRef document(db, db->GetRootUID());
    InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
    if (!data) {
        RefreshLinkRecords(link, kFalse);
        return;
    }
    if (!data->IsManaged()) {
        UnmanageLink(link, kFalse);
        return;
    }
    if (linkURL.IsEmpty()) {
        AdoptLink(link);
        return;
    }
    InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(document));
    std::unique_ptr<ZelString> documentURL(record ? record->GetURL() : nullptr);
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    ZelString canonical;
    if (documentURL && !documentURL->IsEmpty() && session && session->CanonicalizeURL(*documentURL, linkURL, canonical) == 0)
        RefreshLinkRecords(link, kFalse);
    else
        UnmanageLink(link, kFalse);
}

CManagedDocObserver* ManagedDocObserverOf(IDataBase* db)
{
    if (!db)
        return nullptr;
    InterfacePtr<IObserver> observer(db, db->GetRootUID(), IID_IMANAGEDDOCOBSERVER);
    // The document keeps its observer while it is open.
    return static_cast<CManagedDocObserver*>(observer.get());
}

ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_IDOCUMENTLISTOBSERVER)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_IMANAGEDDOCOBSERVER)
ZEL_REGISTER_IMPLEMENTATION(CDocumentListObserver, kDocumentListObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CManagedDocObserver, kManagedDocObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(CDocListAttachResponder, kDocListAttachResponderImpl)

} // namespace lumerin
