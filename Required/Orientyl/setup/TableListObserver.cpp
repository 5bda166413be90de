// The table-list observer of a document: while attached it watches the
// workspace of the front document (the session's when there is none) for
// changes of its mojikumi and kinsoku lists and passes them on to its own
// document's relay (IID_IDOCUMENTOBSERVER), so what shows the document's tables hears of
// the tables in use; a change of the workspace watched goes there too, as
// protocol 0x4219.
//
// Traps: the subject holds no reference on the observer, so the observer
// detaches itself when its document announces its close (the document's
// subject, protocol 0xe02), before the document goes. The workspace watched
// may be another document's, which can close first: a detach from it is made
// only while its database is still open (the session's or a document's
// listed by the application), never on a subject that is gone.
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/PlugIn.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

namespace orientyl {

namespace {

constexpr ZelIID kWatchedLists[] = {IMojikumiTableList::kDefaultIID, IKinsokuTableList::kDefaultIID};

InterfacePtr<ISession> Session() { return InterfacePtr<ISession>(gPlugInHost, ISession::kDefaultIID); }

InterfacePtr<ISubject> SessionWorkspaceSubject()
{
    InterfacePtr<ISession> session = Session();
    return InterfacePtr<ISubject>(session ? static_cast<ISubject*>(session->QueryWorkspace(ISubject::kDefaultIID)) : nullptr);
}

// Whether db is still open: the session workspace's or a listed document's.
bool IsOpen(IDataBase* db)
{
    InterfacePtr<ISession> session = Session();
    if (!db || !session)
        return false;
    if (session->GetWorkspaceDataBase() == db)
        return true;
    InterfacePtr<IApplication> application(session->QueryApplication());
    for (int32_t i = 0; application && i < application->CountDocuments(); ++i) {
        InterfacePtr<IDocument> document(application->QueryNthDocument(i));
        if (document && document->GetDocDataBase() == db)
            return true;
    }
    return false;
}

// The workspace of the front document, else the session's.
UIDRef CurrentWorkspace()
{
    InterfacePtr<IFrontDocUtils> utils(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
    InterfacePtr<IDocument> front(utils ? utils->QueryFrontDocument() : nullptr);
    if (front && front->GetDocWorkSpace() != kInvalidUID)
        return UIDRef(front->GetDocDataBase(), front->GetDocWorkSpace());
    InterfacePtr<ISession> session = Session();
    IDataBase* db = session ? session->GetWorkspaceDataBase() : nullptr;
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

class CCJKTableListObserver final : public CObserver {
public:
    explicit CCJKTableListObserver(IZelUnknown* boss) : CObserver(boss, IID_ICJKTABLELISTOBSERVER) {}

    void AutoAttach() override
    {
        if (m_attached)
            return;
        m_attached = true;
        if (InterfacePtr<ISubject> session = SessionWorkspaceSubject())
            session->AttachObserver(this, IID_IFRONTDOCUMENTPROTOCOL, AttachedAs());
        if (InterfacePtr<ISubject> own{this, ISubject::kDefaultIID})
            own->AttachObserver(this, IID_IDOCUMENTPROTOCOL, AttachedAs());
        AttachToCurrent();
    }
    void AutoDetach() override
    {
        if (!m_attached)
            return;
        m_attached = false;
        if (InterfacePtr<ISubject> session = SessionWorkspaceSubject())
            session->DetachObserver(this, IID_IFRONTDOCUMENTPROTOCOL, AttachedAs());
        if (InterfacePtr<ISubject> own{this, ISubject::kDefaultIID})
            own->DetachObserver(this, IID_IDOCUMENTPROTOCOL, AttachedAs());
        Watch(UIDRef());
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        if (protocol == IID_IDOCUMENTPROTOCOL) {
            if (change == kCloseDocCmdBoss)
                AutoDetach(); // the document goes: nothing may keep it
            return;
        }
        if (protocol == IID_IFRONTDOCUMENTPROTOCOL) {
            if (changedBy && AttachToCurrent())
                PassOn(change, subject, IID_ICJKTABLELISTOBSERVER, changedBy);
            return;
        }
        for (ZelIID watched : kWatchedLists)
            if (protocol == watched)
                PassOn(change, subject, protocol, changedBy);
    }

private:
    // Whether the workspace watched changed.
    bool AttachToCurrent()
    {
        const UIDRef current = CurrentWorkspace();
        if (current == m_watched)
            return false;
        Watch(current);
        return true;
    }
    void Watch(const UIDRef& workspace)
    {
        if (m_watched.GetDataBase() && IsOpen(m_watched.GetDataBase()))
            if (InterfacePtr<ISubject> old{m_watched, ISubject::kDefaultIID})
                for (ZelIID list : kWatchedLists)
                    old->DetachObserver(this, list, AttachedAs());
        m_watched = workspace;
        if (InterfacePtr<ISubject> now{m_watched, ISubject::kDefaultIID})
            for (ZelIID list : kWatchedLists)
                now->AttachObserver(this, list, AttachedAs());
    }
    void PassOn(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy)
    {
        if (InterfacePtr<IObserver> relay{this, IID_IDOCUMENTOBSERVER})
            relay->Update(change, subject, protocol, changedBy);
    }

    bool m_attached = false;
    UIDRef m_watched;
};

} // namespace

} // namespace orientyl

ZEL_DECLARE_INTERFACE_TYPE(IObserver, IID_ICJKTABLELISTOBSERVER)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CCJKTableListObserver, kCJKTableListObserverImpl)
