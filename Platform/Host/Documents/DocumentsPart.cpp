/*
 * Keeps the session workspace and the open documents as databases in memory, and supplies the
 * commands, lookups and page-tree objects that work on them. A new, open or close command goes to
 * the document store on the application, which owns the databases, has the command processor track
 * them, keeps the front document and tells subjects and responders. The session opens its
 * workspace on first use, which the startup service brings about, and saves it when it ends. A
 * database must be untracked, and interfaces into it released, before it is destroyed.
 * RegisterDocumentsPart binds the classes and then runs the neighbouring parts, stopping once one
 * reports an error.
 */
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Documents/Hierarchy.h"
#include "Platform/Host/Documents/MasterSpreadsPart.h"
#include "Platform/Host/Documents/MetadataPart.h"
#include "Platform/Host/Documents/PageMarginsPart.h"
#include "Platform/Host/Documents/PageSetupPrefsPart.h"

#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Model/Guarded.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace host {

// Frames, groups and splines count as page items. Spreads and pages share the tree and the
// geometry with them but are not items, so code that walks the tree can use this to tell content
// from structure.
bool IsPageItemClass(ClassID cls)
{
    return cls == kGraphicFrameBoss || cls == kGroupItemBoss || cls == kSplineItemBoss;
}

namespace {

// The format versions of the loaded plug-ins' data, for the schema table.
class HostSchemas final : public SchemaSource {
public:
    explicit HostSchemas(PlugInHost& host) : m_host(host) {}
    // An implementation whose plug-in is not loaded gets format 1.0 under that plug-in's ID, so
    // the schema table has a version for it as well.
    VersionID CurrentVersion(ImplementationID impl) const override
    {
        const PluginID plugin = m_host.Model().PlugInOf(impl);
        const LoadedPlugIn* p = m_host.Find(plugin);
        return p ? VersionID{plugin, int16_t(p->formatMajor), int16_t(p->formatMinor)} : VersionID{plugin, 1, 0};
    }

private:
    PlugInHost& m_host;
};

// Per plug-in whose data the file holds (in sections of their own or inside
// others', as the file's table lists them): the oldest version its data are
// in, and the format the open brings them to (the loaded plug-in's when
// that is later).
std::vector<std::pair<VersionID, VersionID>> StoredFormats(const DataBase& db, PlugInHost& host)
{
    // Data of one plug-in at 1.2 and 1.0, with the plug-in loaded at 1.3, give the single pair 1.0
    // and 1.3. If the file holds 2.0 and the loaded plug-in is at 1.3, the pair is 2.0 and 2.0, as
    // nothing is brought to an older format.
    std::vector<std::pair<VersionID, VersionID>> formats;
    for (const auto& [impl, version] : db.StoredFormats()) {
        if (version.plugin == kInvalidPlugin)
            continue;
        const auto plugin = version.plugin; // a lambda may not capture a structured binding in clang 14
        auto it = std::find_if(formats.begin(), formats.end(),
                               [plugin](const auto& f) { return f.first.plugin == plugin; });
        if (it == formats.end())
            formats.emplace_back(version, version);
        else if (version < it->first)
            it->first = version;
    }
    // Needs a pass of its own: which version is the oldest is known only after the whole table has
    // been read, and the second half of the pair is a placeholder until then.
    for (auto& [stored, now] : formats) {
        now = stored;
        if (const LoadedPlugIn* p = host.Find(stored.plugin)) {
            const VersionID current{stored.plugin, int16_t(p->formatMajor), int16_t(p->formatMinor)};
            if (stored < current)
                now = current;
        }
    }
    return formats;
}

// Tells the responders of the new-workspace signal (service 0x220c).
void SignalNewWorkspace(PlugInHost* host, const UIDRef& workspace);

ISession* SessionOf(PlugInHost* host)
{
    return host ? static_cast<ISession*>(QueryInterfaceOrNil(host->HostObject(), ISession::kDefaultIID)) : nullptr;
}

// ---- session ---------------------------------------------------------------

class CSession : public CZelImplementation<ISession> {
public:
    explicit CSession(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The order matters. The workspace is saved while it is whole, then taken from the command
    // processor, then its root object is released, and last the database goes, in which that
    // object lives. A session that never opened its workspace has nothing to do.
    ~CSession() override
    {
        if (!m_db)
            return;
        (void)SaveWorkspace();
        if (CommandProcessor* p = TheCommandProcessor())
            p->Untrack(m_db.get());
        m_root = InterfacePtr<ISubject>(); // the workspace's objects go with the session
        m_db.reset();
    }

    IApplication* QueryApplication() override
    {
        PlugInHost* host = HostOf(this);
        return host ? static_cast<IApplication*>(QueryInterfaceOrNil(host->ApplicationObject(), IApplication::kDefaultIID))
                    : nullptr;
    }
    // Opens the workspace on first use. The result is nil when none could be made, and also when
    // the root does not offer the interface, so callers have to test it.
    IZelUnknown* QueryWorkspace(ZelIID iid) override
    {
        Open();
        return m_db ? m_db->Instantiate(m_db->GetRootUID(), iid) : nullptr;
    }
    IDataBase* GetWorkspaceDataBase() override
    {
        Open();
        return m_db.get();
    }
    // An unmodified workspace whose file exists counts as saved without a write, but a missing
    // file is written even if nothing changed. The answer is kFalse when no workspace is open or
    // SessionWorkspacePath gave no path; the workspace then lives for this run only.
    bool16 SaveWorkspace() override
    {
        if (!m_db || m_path.empty())
            return kFalse;
        if (!m_db->IsModified() && std::filesystem::exists(m_path))
            return kTrue;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
        return m_db->SaveAs(SysFile(m_path));
    }

private:
    void Open()
    {
        if (m_db || m_tried)
            return;
        // Set before the work starts, so that a failure is not repeated on each later query.
        m_tried = true;
        PlugInHost* host = HostOf(this);
        if (!host)
            return;
        m_schemas = std::make_unique<HostSchemas>(*host);
        m_path = SessionWorkspacePath();
        std::string error;
        // A file that cannot be read leaves m_db empty, just as a file that does not exist does,
        // and both lead to a new workspace below. The error text is not passed on.
        if (!m_path.empty() && std::filesystem::exists(m_path))
            m_db = DataBase::Open(host->Model(), SysFile(m_path), m_schemas.get(), &error);
        bool made = false;
        if (!m_db) { // none yet, or unreadable: a new one (an unreadable file is kept until the next save)
            m_db = std::make_unique<DataBase>(host->Model(), kSessionWorkspaceBoss, m_schemas.get());
            made = true;
        }
        // A database without a valid root cannot serve as a workspace. Later queries then give nil
        // for the rest of the run, because m_tried is already set.
        if (!m_db->IsValidUID(m_db->GetRootUID())) {
            m_db.reset();
            return;
        }
        // A workspace saved before it had them gets them now.
        AddStandardSwatches(m_db.get(), m_db->GetRootUID());
        AddStandardInks(m_db.get(), m_db->GetRootUID());
        AddStandardStyles(m_db.get(), m_db->GetRootUID());
        AddTextDefaults(m_db.get(), m_db->GetRootUID());
        // The workspace root lives as long as the session: what plug-ins add
        // to it (a client library's session) is made once per run.
        m_root = InterfacePtr<ISubject>(
            static_cast<ISubject*>(m_db->Instantiate(m_db->GetRootUID(), ISubject::kDefaultIID)));
        // Tracking begins only after the standard contents are in, so that adding them does not
        // become something to undo.
        if (CommandProcessor* p = TheCommandProcessor())
            p->Track(m_db.get());
        if (made) {
            // What responders add to a new workspace is its making, not a step to undo.
            SignalNewWorkspace(host, UIDRef(m_db.get(), m_db->GetRootUID()));
            if (CommandProcessor* p = TheCommandProcessor()) {
                // Letting the database go and taking it up again starts the tracking afresh,
                // without what the responders have just done.
                p->Untrack(m_db.get());
                p->Track(m_db.get());
            }
        }
    }

    // Declared before m_db and so destroyed after it: the database was given a plain pointer to
    // these schemas when it was opened or made.
    std::unique_ptr<HostSchemas> m_schemas;
    std::unique_ptr<DataBase> m_db;
    InterfacePtr<ISubject> m_root;
    std::string m_path;
    bool m_tried = false;
};

// ---- documents ---------------------------------------------------------------

class CDocument : public CZelImplementation<IDocument> {
public:
    explicit CDocument(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Gives the file name without its folder but with the extension, so "/work/Plan.txt" gives
    // "Plan.txt". A document without a file is called "Untitled"; the save question and the
    // default names in the save dialog start from this.
    void GetName(ZelString* name) override
    {
        IDataBase* db = GetDocDataBase();
        const std::string path = db && db->GetSysFile() ? db->GetSysFile()->GetPath() : std::string();
        if (name)
            *name = ZelString(path.empty() ? "Untitled" : std::filesystem::path(path).filename().string());
    }
    // The function returns a reference, so the empty file handed out when the document has none
    // must outlive the call; one static object serves for that.
    const SysFile& GetSysFile() override
    {
        IDataBase* db = GetDocDataBase();
        static const SysFile none;
        return db && db->GetSysFile() ? *db->GetSysFile() : none;
    }
    bool16 IsModified() override
    {
        IDataBase* db = GetDocDataBase();
        return db ? db->IsModified() : kFalse;
    }
    bool16 IsReadOnly() override { return m_readOnly; }
    bool16 IsRecovered() override { return m_recovered; }
    IDataBase* GetDocDataBase() override { return ::GetDataBase(this); }
    // The database keeps its file (SaveAs); a document saved under a file of
    // its own is no longer recovered or converted.
    void SetSysFile(const SysFile&) override { m_recovered = m_converted = kFalse; }
    void SetReadOnly(bool16 readOnly) override { m_readOnly = readOnly ? kTrue : kFalse; }
    bool16 IsConverted() override { return m_converted; }
    // The handler's Save asks this to choose between writing in place and asking for a new file.
    // SetSysFile clears both flags, after which plain saves go to the document's file again.
    bool16 IsSaveUnderNewName() override { return m_recovered || m_converted ? kTrue : kFalse; }
    void SetRecovered(bool16 recovered) override { m_recovered = recovered ? kTrue : kFalse; }
    void SetConverted(bool16 converted) override { m_converted = converted ? kTrue : kFalse; }

    UID GetDocWorkSpace() override { return m_workspace; }
    // Returns early when the workspace is the same, so the document is not marked dirty without a
    // change.
    void SetDocWorkSpace(UID workspace) override
    {
        if (workspace == m_workspace)
            return;
        m_workspace = workspace;
        ZelUnknownDirty();
    }
    // Only the workspace's UID is stored with the document. The flags and the format list describe
    // this one opening and start empty the next time.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_workspace); }
    bool16 GetStoredFormat(PluginID plugin, VersionID* version) override { return Format(plugin, false, version); }
    bool16 GetConvertedFormat(PluginID plugin, VersionID* version) override { return Format(plugin, true, version); }
    void SetFormats(const std::vector<std::pair<VersionID, VersionID>>& formats) override { m_formats = formats; }

private:
    // Looks for the plug-in's pair and gives its first half for the stored format or its second
    // for the converted one. The version may be nil when only the answer yes or no is wanted; it
    // is left alone when the plug-in is not listed.
    bool16 Format(PluginID plugin, bool converted, VersionID* version)
    {
        for (const auto& [stored, now] : m_formats)
            if (stored.plugin == plugin) {
                if (version)
                    *version = converted ? now : stored;
                return kTrue;
            }
        return kFalse;
    }

    // Known only while the opened document is in memory: once saved, its
    // data are in the current formats.
    std::vector<std::pair<VersionID, VersionID>> m_formats;
    bool16 m_readOnly = kFalse;
    bool16 m_recovered = kFalse;
    bool16 m_converted = kFalse;
    UID m_workspace = kInvalidUID;
};

// Has nothing of its own. Its presence on the session workspace and on document workspaces lets a
// query for IWorkspace succeed there.
class CWorkspace : public CZelImplementation<IWorkspace> {
public:
    explicit CWorkspace(IZelUnknown* boss) : CZelImplementation(boss) {}
};

class CDocumentPlaceState : public CZelImplementation<IDocumentPlaceState> {
public:
    explicit CDocumentPlaceState(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Placing is blocked in a read-only document. The answer comes from the IDocument beside it on
    // the same boss, so it follows SetReadOnly at once.
    bool16 IsPlaceBlocked() override
    {
        InterfacePtr<IDocument> doc(this, IDocument::kDefaultIID);
        return doc && doc->IsReadOnly() ? kTrue : kFalse;
    }
};

class CDocumentStore : public CZelImplementation<IDocumentStore> {
public:
    explicit CDocumentStore(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CDocumentStore() override
    {
        // The application is going: its other parts (the selection) may be
        // gone already, so the workspace hears nothing.
        m_ending = true;
        // Each round removes one document, so the loop ends. Going through CloseDocument instead
        // of clearing the vector keeps the untracking and the order of release.
        while (!m_docs.empty())
            (void)CloseDocument(m_docs.back().db.get());
    }

    // Builds the document completely before the list knows of it: the workspace, its standard
    // swatches, inks, styles and text defaults come first, then Add, then the signal to
    // responders, and last the announcements. An observer told of the new document so finds it
    // finished.
    UIDRef NewDocument() override
    {
        PlugInHost* host = Host();
        if (!host)
            return {};
        auto db = std::make_unique<DataBase>(host->Model(), kDocBoss, Schemas());
        if (!db->IsValidUID(db->GetRootUID()))
            return {};
        const UID workspace = db->NewUID(kDocWorkspaceBoss);
        if (InterfacePtr<IDocument> doc{db.get(), db->GetRootUID(), IDocument::kDefaultIID})
            doc->SetDocWorkSpace(workspace);
        AddStandardSwatches(db.get(), workspace);
        AddStandardInks(db.get(), workspace);
        AddStandardStyles(db.get(), workspace);
        AddTextDefaults(db.get(), workspace);
        // Pending changes go into the database first and the flag is cleared after that, so the
        // standard contents do not leave a new document modified.
        db->WriteBackAll();
        db->SetModified(kFalse); // what every new document holds is no change of the user's
        // The plain pointer stays good after the move: Add takes over the ownership, but the
        // database object does not change its address.
        DataBase* made = db.get();
        UIDRef ref = Add(std::move(db));
        SignalNewWorkspace(host, UIDRef(made, workspace));
        // What the responders put into the workspace is part of making the document too, so the
        // write-back and the clearing of the flag are repeated before the document is announced.
        made->WriteBackAll();
        made->SetModified(kFalse);
        Announce(ref, kNewDocCmdBoss);
        AnnounceOnWorkspace(kNewDocCmdBoss);
        return ref;
    }

    // Runs in a fixed order: ask the responders, read the file, convert, check, add to the list,
    // announce, and tell the responders again. A return before Add destroys the database with the
    // local pointer, so a failed open leaves the document list as it was. The output reference is
    // written only on success.
    int32_t OpenDocument(const SysFile& file, bool revert, int32_t kind, UIDRef* document) override
    {
        PlugInHost* host = Host();
        if (!host)
            return Fail(IErrorUtils::kFailure, "the host has not started");
        InterfacePtr<ISession> session(SessionOf(host));
        InterfacePtr<IK2ServiceRegistry> registry(session, IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kSignalMgrBoss));
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        if (mgr && data) {
            // No document exists yet, so the responders get the file and an empty reference. The
            // same data object carries the real reference in the second signal below.
            data->Set(file, UIDRef());
            data->SetKind(kind);
            SignalResponders(registry, revert ? kBeforeRevertDocSignalResponderService : kBeforeOpenDocSignalResponderService,
                             mgr);
            if (mgr->GetAborted())
                return Fail(IErrorUtils::kCancel, nullptr);
            // A responder may refuse through the global error code too (2:
            // the user cancelled, nothing more is said).
            if (const int32_t refused = ErrorUtils::ZelGetGlobalErrorCode(); refused != 0)
                return refused;
        }
        std::string error;
        auto db = DataBase::Open(host->Model(), file, Schemas(), &error);
        if (!db)
            return Fail(IErrorUtils::kFailure, error.c_str());
        // Taken before ConvertOnOpen, which brings the data to current formats; afterwards the
        // versions the file came with could no longer be read from it.
        const std::vector<std::pair<VersionID, VersionID>> formats = StoredFormats(*db, *host);
        bool converted = false;
        if (const std::string why = ConvertOnOpen(*db, registry, *Schemas(), &converted); !why.empty())
            return Fail(IErrorUtils::kFailure, (file.GetPath() + ": " + why).c_str());
        // The file may be a readable database and still not a document, as a styles file is.
        // Asking the root for IDocument settles that before the database joins the list.
        InterfacePtr<IDocument> root(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IDocument::kDefaultIID)));
        if (!root)
            return Fail(IErrorUtils::kFailure, "the file holds no document");
        if (converted)
            root->SetConverted(kTrue); // the next save asks for a file: the original stays as it was
        root->SetFormats(formats);
        root = InterfacePtr<IDocument>();
        // A damaged tree is refused here, while the database is still in the local pointer and
        // neither tracked nor announced. Code that walks the tree afterwards can rely on what
        // CheckHierarchy has established.
        if (const std::string damaged = CheckHierarchy(db.get()); !damaged.empty())
            return Fail(IErrorUtils::kFailure, (file.GetPath() + ": damaged page items: " + damaged).c_str());
        const UIDRef ref = Add(std::move(db));
        Announce(ref, kOpenDocCmdBoss);
        AnnounceOnWorkspace(kOpenDocCmdBoss);
        if (mgr && data) {
            data->Set(file, ref);
            SignalResponders(registry, revert ? kAfterRevertDocSignalResponderService : kAfterOpenDocSignalResponderService,
                             mgr);
        }
        if (document)
            *document = ref;
        return 0;
    }

    // Announces on the document while it is still whole, takes it out of the list, destroys it,
    // and only then tells the workspace. An unknown database gives kFailure without setting the
    // global error; the close command does that.
    int32_t CloseDocument(IDataBase* idb) override
    {
        auto it = std::find_if(m_docs.begin(), m_docs.end(), [&](const Doc& d) { return d.db.get() == idb; });
        if (it == m_docs.end())
            return IErrorUtils::kFailure;
        Announce(UIDRef(idb, idb->GetRootUID()), kCloseDocCmdBoss);
        // The list changes only now, so an observer told of the close still finds the document.
        it = std::find_if(m_docs.begin(), m_docs.end(), [&](const Doc& d) { return d.db.get() == idb; });
        // Searched for again above because observers may have opened or closed other documents,
        // which moves the vector's elements. The entry is then moved out before it is destroyed,
        // so the list is right already while the document comes apart.
        Doc doc = std::move(*it);
        m_docs.erase(it);
        if (CommandProcessor* p = TheCommandProcessor())
            p->Untrack(doc.db.get());
        // The root object lives in the database and has to be released before the database is
        // destroyed below.
        doc.root = InterfacePtr<IDocument>();
        // Only closing the front document changes the front. Its successor is the last entry of
        // the list, which is the document added most recently, not the one that was in front
        // before.
        if (m_front == idb)
            m_front = m_docs.empty() ? nullptr : m_docs.back().db.get();
        doc.db.reset();
        AnnounceOnWorkspace(kCloseDocCmdBoss);
        return 0;
    }

    // Compares addresses without using the pointer, so it also serves as a test of whether a
    // database is one of the open documents. A nil or unknown pointer gives nil.
    DataBase* Find(IDataBase* db) override
    {
        for (auto& d : m_docs)
            if (d.db.get() == db)
                return d.db.get();
        return nullptr;
    }
    int32_t Count() override { return int32_t(m_docs.size()); }
    DataBase* Nth(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_docs.size() ? m_docs[size_t(n)].db.get() : nullptr;
    }
    DataBase* Front() override { return m_front; }
    // A database that is not in the list is ignored, so m_front is either nil or a document of
    // this store.
    void SetFront(IDataBase* db) override
    {
        if (DataBase* d = Find(db)) {
            m_front = d;
            AnnounceFront();
        }
    }

private:
    struct Doc {
        // Declared before root and so destroyed after it, as the root object lives in this
        // database.
        std::unique_ptr<DataBase> db;
        InterfacePtr<IDocument> root; // the document boss lives while the document is open
    };

    PlugInHost* Host() { return HostOf(this); }
    // Made on first use, because the host has to be reachable for it. The databases keep the plain
    // pointer, so one object serves them all for as long as the store lives.
    const SchemaSource* Schemas()
    {
        if (!m_schemas && Host())
            m_schemas = std::make_unique<HostSchemas>(*Host());
        return m_schemas.get();
    }
    // Sets the global error and returns the same code, so a failing step can be one return
    // statement. With a nil text only the code is set, as when a responder has cancelled and
    // nothing more is to be said.
    int32_t Fail(int32_t code, const char* text)
    {
        ZelString t(text ? text : "");
        ErrorUtils::ZelSetGlobalErrorCode(code, text ? &t : nullptr);
        return code;
    }
    // Takes over the database, makes the document the front one and has its changes tracked from
    // here on. Contents that are not to be undone must therefore be in place before the call. The
    // root object is instantiated here and held until the document closes.
    UIDRef Add(std::unique_ptr<DataBase> db)
    {
        DataBase* d = db.get();
        Doc doc{std::move(db), {}};
        doc.root = InterfacePtr<IDocument>(static_cast<IDocument*>(d->Instantiate(d->GetRootUID(), IDocument::kDefaultIID)));
        m_docs.push_back(std::move(doc));
        m_front = d;
        if (CommandProcessor* p = TheCommandProcessor())
            p->Track(d);
        return UIDRef(d, d->GetRootUID());
    }
    // Tells the observers of the document itself, with the command's class as the change and no
    // sender. CloseDocument calls it before the document is gone, the other two callers once it is
    // in the list.
    void Announce(const UIDRef& doc, ClassID change)
    {
        InterfacePtr<ISubject> subject(doc, ISubject::kDefaultIID);
        if (subject)
            subject->Change(change, IID_IDOCUMENTPROTOCOL, nullptr);
    }
    // The session workspace hears of each document made, opened or closed
    // once the document list holds the change (a close: the document is
    // gone, the front is the next one), for what shows the front document.
    void AnnounceOnWorkspace(ClassID change)
    {
        if (m_ending)
            return;
        InterfacePtr<ISession> session(SessionOf(Host()));
        InterfacePtr<ISubject> subject(session ? static_cast<ISubject*>(session->QueryWorkspace(ISubject::kDefaultIID)) : nullptr);
        if (subject)
            subject->Change(change, IID_IDOCUMENTPROTOCOL, nullptr);
        AnnounceFront();
    }
    // After the document list holds the change, when the front is another.
    void AnnounceFront()
    {
        // An unchanged front is not announced, so closing a document in the background or setting
        // the same front twice sends nothing.
        if (m_ending || m_front == m_announcedFront)
            return;
        // Recorded before the observers are told: one that calls SetFront with the same document
        // from its update then does not start another round.
        m_announcedFront = m_front;
        InterfacePtr<ISession> session(SessionOf(Host()));
        InterfacePtr<ISubject> subject(session ? static_cast<ISubject*>(session->QueryWorkspace(ISubject::kDefaultIID)) : nullptr);
        // With no document left this is nil, and so is the sender of the change; observers have to
        // expect that.
        InterfacePtr<IDocument> front(m_front ? static_cast<IDocument*>(m_front->Instantiate(m_front->GetRootUID(), IDocument::kDefaultIID)) : nullptr);
        if (subject)
            subject->Change(kFrontDocumentChange, IID_IFRONTDOCUMENTPROTOCOL, front.get());
    }

    std::vector<Doc> m_docs;
    DataBase* m_front = nullptr;
    // Compared by address and not dereferenced, because the document it names may be closed by
    // then.
    DataBase* m_announcedFront = nullptr; // the front the workspace heard of last
    bool m_ending = false;
    // The databases hold a plain pointer to this. The destructor has closed them all by the time
    // the members are destroyed.
    std::unique_ptr<HostSchemas> m_schemas;
};

// The document's relay: what it is told, the document's subject tells.
class CDocumentObserverRelay final : public CObserver {
public:
    explicit CDocumentObserverRelay(IZelUnknown* boss) : CObserver(boss, IID_IDOCUMENTOBSERVER) {}
    // Passes the change, the protocol and the sender on unaltered, so whoever observes the
    // document sees them as if the document's subject had changed itself.
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->Change(change, protocol, changedBy);
    }
};

} // namespace

// Goes from a boss to the host, then over the session to the application, where the store sits.
// The result is nil when a step on that way is missing, and otherwise a reference the caller has
// to release.
IDocumentStore* QueryDocumentStore(IZelUnknown* anyHostBoss)
{
    PlugInHost* host = HostOf(anyHostBoss);
    if (!host)
        return nullptr;
    InterfacePtr<ISession> session(SessionOf(host));
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return static_cast<IDocumentStore*>(QueryInterfaceOrNil(app, IDocumentStore::kDefaultIID));
}

namespace {

IDocumentStore* QueryStore(IZelUnknown* anyHostBoss) { return QueryDocumentStore(anyHostBoss); }

class CApplication : public CZelImplementation<IApplication> {
public:
    explicit CApplication(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetApplicationName(ZelString* name) override
    {
        if (name)
            *name = ZelString("Marrowby");
    }
    void GetVersionText(ZelString* version) override
    {
        if (version)
            *version = ZelString("1.0");
    }
    int32_t CountDocuments() override { return Store()->Count(); }
    IDocument* QueryNthDocument(int32_t n) override { return Root(Store()->Nth(n)); }
    IDocument* QueryFrontDocument() override { return Root(Store()->Front()); }
    void SetFrontDocument(IDocument* document) override { Store()->SetFront(::GetDataBase(document)); }

private:
    IDocumentStore* Store()
    {
        if (!m_store) {
            InterfacePtr<IDocumentStore> store(this, IDocumentStore::kDefaultIID);
            // The store pointer is kept without a reference, because a boss holding a reference to
            // one of its own interfaces would keep itself alive.
            m_store = store; // a sibling on this boss: no reference kept
        }
        return m_store;
    }
    static IDocument* Root(DataBase* db)
    {
        return db ? static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IDocument::kDefaultIID)) : nullptr;
    }
    IDocumentStore* m_store = nullptr;
};

class CFrontDocUtils : public CZelImplementation<IFrontDocUtils> {
public:
    explicit CFrontDocUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The window list is in the order of opening and its last entry is taken as the front one, so
    // with three windows it asks for index 2. Without windows the result is nil.
    IZelUnknown* QueryFrontView() override
    {
        InterfacePtr<IWindowList> windows(QueryApplicationWindows());
        const int32_t n = windows ? windows->CountWindows() : 0;
        InterfacePtr<IWindow> front(n > 0 ? windows->QueryNthWindow(n - 1) : nullptr);
        return front ? front->QueryView() : nullptr;
    }
    IZelUnknown* QueryViewOfWindow(IZelUnknown* window) override
    {
        InterfacePtr<IWindow> w(window, IWindow::kDefaultIID);
        return w ? w->QueryView() : nullptr;
    }
    // Gives the page items below the spread that the window shows, whether or not they are
    // scrolled into view. Without a layout view the list has no database; with a view but no
    // spread it is empty but names the view's database.
    UIDList GetVisibleItems(IZelUnknown* window) override
    {
        InterfacePtr<IWindow> w(window, IWindow::kDefaultIID);
        InterfacePtr<ILayoutView> view(w ? w->QueryView() : nullptr);
        if (!view)
            return {};
        InterfacePtr<IHierarchy> spread(view->GetDataBase(), view->GetSpread(), IHierarchy::kDefaultIID);
        return spread ? spread->GetDescendantItems() : UIDList(view->GetDataBase());
    }
    IZelUnknown* QuerySessionWorkspace(ZelIID iid) override
    {
        InterfacePtr<ISession> session(SessionOf(HostOf(this)));
        return session ? session->QueryWorkspace(iid) : nullptr;
    }
    // The selection manager belongs to the application, so the answer follows the selection there
    // and not a window given by the caller.
    IZelUnknown* QueryFrontSelection(ZelIID iid) override
    {
        PlugInHost* host = HostOf(this);
        InterfacePtr<ISelectionManager> manager(host ? host->ApplicationObject() : nullptr, ISelectionManager::kDefaultIID);
        InterfacePtr<IZelUnknown> selection(manager ? manager->QueryAbstractSelection() : nullptr);
        return QueryInterfaceOrNil(selection, iid);
    }
    IDocument* QueryFrontDocument() override
    {
        InterfacePtr<IDocumentStore> store(QueryStore(this));
        DataBase* db = store ? store->Front() : nullptr;
        return db ? static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IDocument::kDefaultIID)) : nullptr;
    }
    UIDRef GetFrontDocumentRef() override
    {
        InterfacePtr<IDocumentStore> store(QueryStore(this));
        DataBase* db = store ? store->Front() : nullptr;
        return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
    }

private:
    // Every layout window of the session, in the order opened (on the application).
    IWindowList* QueryApplicationWindows()
    {
        PlugInHost* host = HostOf(this);
        return host ? static_cast<IWindowList*>(QueryInterfaceOrNil(host->ApplicationObject(), IWindowList::kDefaultIID))
                    : nullptr;
    }
};

// ---- commands ----------------------------------------------------------------

// New: item list gets the new document's root.
class CNewDocCmd : public Command {
public:
    explicit CNewDocCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    // Reaches the store through the utilities boss, from which QueryDocumentStore finds the host.
    // NewDocument answers a failure with an empty reference and no error code, so the global error
    // is set here.
    void Do() override
    {
        InterfacePtr<IDocumentStore> store(QueryStore(Utils<ICmdUtils>()));
        const UIDRef ref = store ? store->NewDocument() : UIDRef();
        if (!ref.GetDataBase())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        SetItemList(UIDList(ref.GetDataBase(), {ref.GetUID()}));
    }
    ZelString* CreateName() override { return new ZelString("New Document"); }
};

// Open: the file in ISysFileData (0xe03); IBoolData (0x1003) false marks a revert.
class COpenDocCmd : public Command {
public:
    explicit COpenDocCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        InterfacePtr<IBoolData> plain(this, IBoolData::kDefaultIID);
        InterfacePtr<IDocumentStore> store(QueryStore(Utils<ICmdUtils>()));
        if (!file || !store)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        UIDRef ref;
        // A command without the flag data counts as a plain open; only a flag that is there and
        // false makes it a revert. No error is set on failure, because OpenDocument has already
        // left one, and a second would replace its text.
        if (store->OpenDocument(file->GetSysFile(), plain && !plain->Get(), IDocumentSignalData::kOpenedByCommand, &ref) == 0)
            SetItemList(UIDList(ref.GetDataBase(), {ref.GetUID()}));
    }
    ZelString* CreateName() override { return new ZelString("Open Document"); }
};

// Close: the document in IUIDData (0x1004).
class CCloseDocCmd : public Command {
public:
    explicit CCloseDocCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> doc(this, IUIDData::kDefaultIID);
        InterfacePtr<IDocumentStore> store(QueryStore(Utils<ICmdUtils>()));
        // CloseDocument only returns its failure, for instance for a database that is not an open
        // document, so the command turns it into the global error.
        if (!doc || !store || store->CloseDocument(doc->GetItemDataBase()) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override { return new ZelString("Close Document"); }
};

// ---- structure -----------------------------------------------------------------

struct PaintedBoundsWalk {};

class CGeometry : public CZelImplementation<IGeometry> {
public:
    explicit CGeometry(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelRect GetBounds() override { return m_bounds; }
    // Pages and page items paint their bounds; spreads and groups what
    // their children paint too; adornments widen it.
    ZelRect GetPaintedBBox(const ZelMatrix& m) override
    {
        IDataBase* db = ::GetDataBase(this);
        const ClassID cls = db ? db->GetClass(::GetUID(this)) : kInvalidClass;
        // A group starts from an empty rectangle, so its box comes from its children and
        // adornments and not from the bounds stored for it. Other classes start from their own
        // bounds taken through the matrix.
        ZelRect painted = cls == kGroupItemBoss ? ZelRect{} : m.TransformRect(m_bounds);
        InterfacePtr<IHierarchy> tree(this, IHierarchy::kDefaultIID);
        {
            // A child on the way down already (an item its own child) would
            // recurse for ever, one listed twice double the work per level.
            TreePath<PaintedBoundsWalk> path(db, ::GetUID(this));
            std::unordered_set<uint32_t> asked;
            for (int32_t i = 0; path.Entered() && tree && i < tree->GetChildCount(); ++i) {
                const UID uid = tree->GetChildUID(i);
                if (TreePath<PaintedBoundsWalk>::OnPath(db, uid) || !asked.insert(uid.Get()).second)
                    continue;
                InterfacePtr<IGeometry> child(db, uid, IGeometry::kDefaultIID);
                // The same matrix goes down to the children unchanged, which works because the
                // bounds of children are kept in the same coordinates as their parent's and not
                // relative to it.
                if (child)
                    painted = RectUnion(painted, child->GetPaintedBBox(m));
            }
        }
        InterfacePtr<IAdornmentList> adornments(this, IAdornmentList::kDefaultIID);
        // Adornments get the box in two forms: as painted, and here taken back through the inverse
        // matrix into the item's own coordinates. It is worked out once, before the first
        // adornment widens anything.
        const ZelRect own = m.Inverse().TransformRect(painted);
        for (int32_t i = 0; adornments && i < adornments->CountAdornments(); ++i) {
            InterfacePtr<IAdornmentShape> shape(CreateObjectTyped<IAdornmentShape>(adornments->GetNthAdornment(i)));
            if (!shape)
                continue;
            // Starts from the box as the adornments before have widened it. Because the union is
            // taken afterwards, an adornment can make the box larger but not smaller, even if it
            // returns a small one.
            ZelRect out = painted;
            shape->GetPaintedBBox(Boss(), &out, own, m);
            painted = RectUnion(painted, out);
        }
        return painted;
    }
    // Goes through the windows of the document and redraws the views that show the spread this
    // object belongs to. Windows on other spreads are left alone.
    void Invalidate() override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IWindowList> windows(db, db ? db->GetRootUID() : kInvalidUID, IWindowList::kDefaultIID);
        for (int32_t i = 0; windows && i < windows->CountWindows(); ++i) {
            InterfacePtr<IWindow> window(windows->QueryNthWindow(i));
            InterfacePtr<ILayoutView> view(window ? window->QueryView() : nullptr);
            if (view && view->GetSpread() == InterfacePtr<IHierarchy>(this, IHierarchy::kDefaultIID)->GetSpreadUID())
                view->Invalidate(nullptr, kFalse);
        }
    }
    // The same bounds again change nothing: the object is not marked dirty and the master's item
    // lists are not worked out anew.
    void SetBounds(const ZelRect& bounds) override
    {
        if (bounds == m_bounds)
            return;
        m_bounds = bounds;
        ZelUnknownDirty();
        // An item or a page of a master spread: the master's items by page follow.
        if (InterfacePtr<IHierarchy> tree{this, IHierarchy::kDefaultIID})
            MasterItemsChanged(::GetDataBase(this), tree->GetParentUID());
    }
    // The array is filled before the transfer and copied back after it, so one routine serves both
    // directions: writing gets its own values back, reading gets those of the stream. Left, top,
    // right, bottom is the stored order and must stay.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        double v[4] = {m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom};
        for (double& d : v)
            s->XferReal(d);
        m_bounds = {v[0], v[1], v[2], v[3]};
    }

private:
    ZelRect m_bounds;
};

class CGraphicFrameData : public CZelImplementation<IGraphicFrameData> {
public:
    explicit CGraphicFrameData(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsGraphicFrame() override { return kTrue; }
    bool16 HasContent() override { return m_content != kInvalidUID; }
    UID GetContentUID() override { return m_content; }
    void SetContentUID(UID content) override
    {
        // Keeps the old content's UID while storing the new one, as FrameContentChanged needs both
        // to let go of the one and take up the other. The new value is already in place when it is
        // called.
        const UID before = std::exchange(m_content, content);
        ZelUnknownDirty();
        FrameContentChanged(::GetDataBase(this), ::GetUID(this), before, content);
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_content); }

private:
    UID m_content = kInvalidUID;
};

class CLinkResource : public CZelImplementation<ILinkResource> {
public:
    explicit CLinkResource(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A non-zero result means the path was refused, and the one set before stays.
    int32_t SetFilePath(const std::string& path) override
    {
        if (path.empty())
            return 5;
        m_path = path;
        return 0;
    }
    // Without a path the result is not zero and the caller's string is left untouched; IsSameFile
    // relies on that code to tell that the other resource has no file.
    int32_t GetFilePath(std::string& path) override
    {
        if (m_path.empty())
            return 6;
        path = m_path;
        return 0;
    }
    bool16 Exists() override
    {
        std::error_code ec;
        return !m_path.empty() && std::filesystem::exists(m_path, ec);
    }
    bool16 IsLocked() override
    {
        if (!Exists())
            return kFalse;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return kFalse;
        // Asks which lock would stand in the way of a write lock. Start and length are zero, which
        // stands for the whole file. F_GETLK places no lock: it writes F_UNLCK into the type when
        // nothing is in the way. Locks of this same process are not reported.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::close(fd);
        return held;
    }
    // Read-only as the file's attribute says it (no write bit for anyone),
    // not as this process may write it: root may write anything.
    bool16 IsReadOnly() override
    {
        struct stat st {};
        // Mode 0444 counts as read-only, while 0644 or even 0020 does not, since one write bit is
        // enough. A file that cannot be examined is not reported as read-only.
        return ::stat(m_path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    int32_t SetFromFileInfo(const SysFile& file, const ZelString&, int32_t) override { return SetFilePath(file.GetPath()); }
    bool16 IsSameFile(ILinkResource* other) override
    {
        std::string theirs;
        if (!other || other->GetFilePath(theirs) != 0 || m_path.empty())
            return kFalse;
        std::error_code ec;
        // Compares the files themselves, so two paths that reach one file through a link are the
        // same. That needs both files to exist.
        if (std::filesystem::equivalent(m_path, theirs, ec))
            return kTrue;
        // For files that are missing, the paths are compared after links in their existing part
        // and dots have been resolved, so "/work/a/../b.txt" and "/work/b.txt" are the same.
        const auto mine = std::filesystem::weakly_canonical(m_path, ec);
        return !ec && mine == std::filesystem::weakly_canonical(theirs, ec) ? kTrue : kFalse;
    }
    bool16 GetStamps(int64_t* time, int64_t* size) override { return FileStamps(SysFile(m_path), time, size) ? kTrue : kFalse; }

private:
    std::string m_path;
};

class CDataBaseTable : public CZelImplementation<IDataBaseTable> {
public:
    explicit CDataBaseTable(IZelUnknown* boss) : CZelImplementation(boss) {}
    IDataBase* FromValue32(int32_t value) override { return DataBase::FromValue32(value); }
};

// The session workspace is opened (and, on a first run, made and signalled)
// once the session stands, outside any command.
class CWorkspaceStartup : public CZelImplementation<IStartupShutdown> {
public:
    explicit CWorkspaceStartup(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Called for its effect: asking for the database makes the session open its workspace.
    // Otherwise the first query would do so, perhaps in the middle of a command.
    void Startup() override
    {
        InterfacePtr<ISession> session(SessionOf(HostOf(Utils<ICmdUtils>())));
        if (session)
            (void)session->GetWorkspaceDataBase();
    }
    // Nothing to do here, as the session's destructor saves the workspace.
    void Shutdown() override {}
};

class CWorkspaceStartupProvider : public CServiceProvider {
public:
    explicit CWorkspaceStartupProvider(IZelUnknown* boss) : CServiceProvider(boss, kStartupShutdownService) {}
};

// Styles files: databases of the host's own file form, tracked for undo
// while open.
class CStylesFileUtils : public CZelImplementation<IStylesFileUtils> {
public:
    explicit CStylesFileUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CStylesFileUtils() override
    {
        // Each call removes the last entry, so the loop ends, and each file is untracked before
        // its database goes.
        while (!m_open.empty())
            CloseStylesFile(m_open.back().get());
    }
    // The database stays the property of this object. The caller gets a plain pointer that is good
    // until CloseStylesFile is called with it. Nothing is written to disk before SaveStylesFile.
    IDataBase* NewStylesFile(ClassID rootClass) override
    {
        PlugInHost* host = HostOf(this);
        if (!host)
            return nullptr;
        auto db = std::make_unique<DataBase>(host->Model(), rootClass, Schemas(*host));
        if (!db->IsValidUID(db->GetRootUID()))
            return nullptr;
        return Keep(std::move(db));
    }
    IDataBase* OpenStylesFile(const SysFile& file, ClassID rootClass, ZelString* reason) override
    {
        PlugInHost* host = HostOf(this);
        if (!host)
            return nullptr;
        std::string error;
        auto db = DataBase::Open(host->Model(), file, Schemas(*host), &error);
        // Refuses a file whose root is of another class than the caller expects. The comma keeps
        // both steps under the one condition: the reason is set and the database dropped, so the
        // failure branch below reports it like an unreadable file.
        if (db && db->GetClass(db->GetRootUID()) != rootClass)
            error = "the file holds styles of another kind", db.reset();
        if (!db) {
            if (reason)
                *reason = ZelString(error);
            return nullptr;
        }
        return Keep(std::move(db));
    }
    // Saves only databases that are open here; a document's database or a closed styles file gives
    // kFalse.
    bool16 SaveStylesFile(IDataBase* db, const SysFile& file) override
    {
        for (auto& d : m_open)
            if (d.get() == db)
                return db->SaveAs(file);
        return kFalse;
    }
    // An unknown or already closed database is ignored. Untracking comes before the erase, which
    // destroys the database and would leave the command processor with a dead pointer.
    void CloseStylesFile(IDataBase* db) override
    {
        auto it = std::find_if(m_open.begin(), m_open.end(), [&](const auto& d) { return d.get() == db; });
        if (it == m_open.end())
            return;
        if (CommandProcessor* p = TheCommandProcessor())
            p->Untrack(it->get());
        m_open.erase(it);
    }

private:
    const SchemaSource* Schemas(PlugInHost& host)
    {
        if (!m_schemas)
            m_schemas = std::make_unique<HostSchemas>(host);
        return m_schemas.get();
    }
    // Tracks the database and takes it over. The pointer returned is that of the object and not of
    // the vector's element, so it stays good when further files are added.
    IDataBase* Keep(std::unique_ptr<DataBase> db)
    {
        if (CommandProcessor* p = TheCommandProcessor())
            p->Track(db.get());
        m_open.push_back(std::move(db));
        return m_open.back().get();
    }
    // Declared before m_open, so the schemas outlast the databases that point to them.
    std::unique_ptr<HostSchemas> m_schemas;
    std::vector<std::unique_ptr<DataBase>> m_open;
};

// Used for the session's workspace and for that of a new document. The result of the signal is
// dropped: the workspace exists by now, and a responder can add to it but not prevent it.
void SignalNewWorkspace(PlugInHost* host, const UIDRef& workspace)
{
    InterfacePtr<ISession> session(SessionOf(host));
    InterfacePtr<IK2ServiceRegistry> registry(session, IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kSignalMgrBoss));
    InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
    if (!registry || !data)
        return;
    data->Set(workspace);
    (void)SignalResponders(registry, kNewWorkspaceSignalResponderService, mgr);
}

} // namespace

// Only a regular file has stamps; a folder, a missing file or an empty path gives false. Both
// outputs are optional and are written only when the answer is true.
bool FileStamps(const SysFile& file, int64_t* time, int64_t* size)
{
    std::error_code ec;
    const auto status = std::filesystem::status(file.GetPath(), ec);
    if (ec || !std::filesystem::is_regular_file(status))
        return false;
    const auto when = std::filesystem::last_write_time(file.GetPath(), ec);
    const auto bytes = std::filesystem::file_size(file.GetPath(), ec);
    if (ec)
        return false;
    // Nanoseconds since the epoch of the file clock, which need not be that of the system clock.
    // The value is good for comparing two stamps but not for showing a date.
    if (time)
        *time = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count());
    if (size)
        *size = int64_t(bytes);
    return true;
}

// The first variable that fits wins. The explicit one is taken as it stands, while the two folders
// must be absolute: "/cfg" in XDG_CONFIG_HOME is used, "cfg" is passed over and HOME is tried. An
// empty result means the session has no file for its workspace.
std::string SessionWorkspacePath()
{
    if (const char* explicitPath = std::getenv("VELTRANE_WORKSPACE"); explicitPath && *explicitPath)
        return explicitPath;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/Veltrane/SessionWorkspace.vws";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.config/Veltrane/SessionWorkspace.vws";
    return {};
}

// Walks the tree from the root and returns a text for the first damage found, or an empty string
// when there is none. The list of nodes still to visit is kept here and not in recursive calls, so
// a very deep tree does not exhaust the stack.
std::string CheckHierarchy(IDataBase* db)
{
    if (!db)
        return {};
    const UID root = db->GetRootUID();
    // The root is in the set from the start, so an object that lists the root as its child is
    // caught as well.
    std::unordered_set<uint32_t> seen{root.Get()};
    std::vector<UID> todo{root};
    while (!todo.empty()) {
        const UID at = todo.back();
        todo.pop_back();
        InterfacePtr<IHierarchy> node(db, at, IHierarchy::kDefaultIID);
        if (std::string pages = ChildPagesDamage(node); !pages.empty())
            return pages;
        for (int32_t i = 0; node && i < node->GetChildCount(); ++i) {
            const UID child = node->GetChildUID(i);
            InterfacePtr<IHierarchy> below(db, child, IHierarchy::kDefaultIID);
            if (!below)
                continue; // not a tree item (or gone): walks pass it over
            const std::string where = "object " + std::to_string(at.Get()) + " lists " + std::to_string(child.Get());
            // A node is queued only the first time it is seen, so the walk ends even if the
            // children form a ring. If object 12 lists 30 twice, the second entry gives "object 12
            // lists 30 as a child, which the tree holds already".
            if (!seen.insert(child.Get()).second)
                return where + " as a child, which the tree holds already";
            // Both directions have to agree, since some code goes down through the child lists and
            // other code goes up through the parents.
            if (below->GetParentUID() != at)
                return where + " as a child, whose parent is " + std::to_string(below->GetParentUID().Get());
            todo.push_back(child);
        }
    }
    return {};
}

// Makes a spread under the document's root and divides its width evenly among its pages from left
// to right. Bounds from 0 to 1000 with two pages give pages from 0 to 500 and from 500 to 1000,
// each of the spread's full height.
UID NewSpread(IDataBase* db, const ZelRect& bounds, int32_t pages)
{
    if (!db)
        return kInvalidUID;
    const UID spread = db->NewUID(kSpreadBoss);
    InterfacePtr<IGeometry>(db, spread, IGeometry::kDefaultIID)->SetBounds(bounds);
    InterfacePtr<IHierarchy>(db, db->GetRootUID(), IHierarchy::kDefaultIID)->AddChild(spread);
    InterfacePtr<IHierarchy> spreadTree(db, spread, IHierarchy::kDefaultIID);
    // The test avoids a division by zero; with no pages the loop below does not run and the spread
    // has only its bounds and layers.
    const double width = pages > 0 ? bounds.Width() / pages : 0;
    for (int32_t i = 0; i < pages; ++i) {
        const UID page = db->NewUID(kPageBoss);
        const double left = double(bounds.left) + width * i;
        InterfacePtr<IGeometry>(db, page, IGeometry::kDefaultIID)->SetBounds({left, bounds.top, left + width, bounds.bottom});
        spreadTree->AddChild(page);
    }
    AddSpreadLayers(db, spread);
    return spread;
}

UID NewFrame(IDataBase* db, UID parent, const ZelRect& bounds)
{
    if (!db)
        return kInvalidUID;
    // The parent is checked before the frame is made, so a parent that is no tree item leaves no
    // loose frame behind in the database.
    InterfacePtr<IHierarchy> tree(db, parent, IHierarchy::kDefaultIID);
    if (!tree)
        return kInvalidUID;
    const UID frame = db->NewUID(kGraphicFrameBoss);
    InterfacePtr<IGeometry>(db, frame, IGeometry::kDefaultIID)->SetBounds(bounds);
    tree->AddChild(frame);
    return frame;
}

// Puts the items into a new group under the parent of the first one. The items keep their given
// order as the group's children, and the group's bounds are the union of theirs. An empty list, or
// a first item without a parent, makes nothing.
UID NewGroup(IDataBase* db, const std::vector<UID>& items)
{
    if (!db || items.empty())
        return kInvalidUID;
    InterfacePtr<IHierarchy> first(db, items.front(), IHierarchy::kDefaultIID);
    InterfacePtr<IHierarchy> parent(first ? first->QueryParent() : nullptr);
    if (!parent)
        return kInvalidUID;
    const UID group = db->NewUID(kGroupItemBoss);
    // Read before the loop, which takes the first item out of the parent. With children A, B, C, D
    // and the items B and C, the index is 1 and the parent ends up with A, the group, D.
    const int32_t at = parent->GetChildIndex(items.front());
    ZelRect bounds;
    InterfacePtr<IHierarchy> tree(db, group, IHierarchy::kDefaultIID);
    for (UID item : items) {
        // Taken out of the old parent before it is added to the group, so that an item is in one
        // child list at a time, as CheckHierarchy demands when the file is opened again.
        parent->RemoveChild(item);
        tree->AddChild(item);
        if (InterfacePtr<IGeometry> g{db, item, IGeometry::kDefaultIID})
            bounds = RectUnion(bounds, g->GetBounds());
    }
    InterfacePtr<IGeometry>(db, group, IGeometry::kDefaultIID)->SetBounds(bounds);
    parent->AddChild(group, at);
    return group;
}

std::string RegisterCoreParts(PlugInHost& host)
{
    // Registers the parts in this order and returns the first error text; the parts after it are
    // then not registered.
    for (auto part : {&RegisterDatabasePart, &RegisterCommandsPart, &RegisterAttributesPart, &RegisterDocumentsPart}) {
        std::string e = host.RegisterHostPart(part);
        if (!e.empty())
            return e;
    }
    return {};
}

std::string RegisterDocumentsPart(HostRegistrar& r)
{
    r.Implementation<CSession>(kSessionImpl);
    r.Implementation<CApplication>(kApplicationImpl);
    r.Implementation<CDocumentStore>(kDocumentStoreImpl);
    r.Implementation<CFrontDocUtils>(kFrontDocUtilsImpl);
    r.Implementation<CDocumentObserverRelay>(kDocumentObserverRelayImpl);
    // The relay sits under an interface ID of its own, declared here to be of the observer type,
    // so code that finds it by that ID can use it as an observer.
    r.InterfaceType(IID_IDOCUMENTOBSERVER, IObserver::kDefaultIID);
    r.Implementation<CDocument>(kDocumentImpl);
    r.Implementation<CDocumentPlaceState>(kDocumentPlaceStateImpl);
    r.Implementation<CNewDocCmd>(kNewDocCmdImpl);
    r.Implementation<COpenDocCmd>(kOpenDocCmdImpl);
    r.Implementation<CCloseDocCmd>(kCloseDocCmdImpl);
    r.Implementation<CHierarchy>(kHierarchyImpl);
    r.Implementation<ChildPage>(kChildPageImpl);
    r.Implementation<CGeometry>(kGeometryImpl);
    r.Implementation<CGraphicFrameData>(kGraphicFrameDataImpl);
    r.Implementation<CLinkResource>(kLinkResourceImpl);
    r.Implementation<CDataBaseTable>(kDataBaseTableImpl);
    r.Implementation<CWorkspace>(kWorkspaceImpl);
    r.Implementation<CWorkspaceStartup>(kWorkspaceStartupImpl);
    r.Implementation<CWorkspaceStartupProvider>(kWorkspaceStartupProviderImpl);
    r.Implementation<CStylesFileUtils>(kStylesFileUtilsImpl);

    r.AddIn(kSessionBoss, {{ISession::kDefaultIID.Get(), kSessionImpl.Get()}});
    r.AddIn(kApplicationBoss, {{IApplication::kDefaultIID.Get(), kApplicationImpl.Get()},
                               {IDocumentStore::kDefaultIID.Get(), kDocumentStoreImpl.Get()},
                               {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    r.AddIn(ClassID(0x1c9), {{IFrontDocUtils::kDefaultIID.Get(), kFrontDocUtilsImpl.Get()},
                             {IDataBaseTable::kDefaultIID.Get(), kDataBaseTableImpl.Get()},
                             {IStylesFileUtils::kDefaultIID.Get(), kStylesFileUtilsImpl.Get()}});
    const uint32_t subject = 0x119, subjectImpl = kSubjectImpl.Get();
    const uint32_t tree = IHierarchy::kDefaultIID.Get(), treeImpl = kHierarchyImpl.Get();
    const uint32_t geometry = IGeometry::kDefaultIID.Get(), geometryImpl = kGeometryImpl.Get();
    std::string e = RegisterScrapDataBase(r);
    // The document root has a tree but no geometry: it is the parent that NewSpread hangs spreads
    // under. The relay and the subject are together on this boss because the relay passes on what
    // it hears through that subject.
    e += r.Class(kDocBoss, kInvalidClass,
                 {{IDocument::kDefaultIID.Get(), kDocumentImpl.Get()}, {subject, subjectImpl}, {tree, treeImpl},
                  {IDocumentPlaceState::kDefaultIID.Get(), kDocumentPlaceStateImpl.Get()},
                  {IID_IDOCUMENTOBSERVER.Get(), kDocumentObserverRelayImpl.Get()}});
    const uint32_t workspace = IWorkspace::kDefaultIID.Get(), workspaceImpl = kWorkspaceImpl.Get();
    e += r.Class(kSessionWorkspaceBoss, kInvalidClass, {{subject, subjectImpl}, {workspace, workspaceImpl}});
    e += r.Class(kDocWorkspaceBoss, kInvalidClass, {{subject, subjectImpl}, {workspace, workspaceImpl}});
    e += r.Class(kNewDocCmdBoss, kInvalidClass, {{0x1001, kNewDocCmdImpl.Get()}});
    // The file and the flag are separate data interfaces on the command's boss. Whoever creates
    // the command fills them before processing it, as the file handler's OpenAs does.
    e += r.Class(kOpenDocCmdBoss, kInvalidClass,
                 {{0x1001, kOpenDocCmdImpl.Get()}, {0xe03, kSysFileDataImpl.Get()}, {0x1003, kBoolDataImpl.Get()}});
    e += r.Class(kCloseDocCmdBoss, kInvalidClass, {{0x1001, kCloseDocCmdImpl.Get()}, {0x1004, kUIDDataImpl.Get()}});
    e += r.Class(kSpreadBoss, kInvalidClass, {{tree, treeImpl}, {geometry, geometryImpl}});
    e += r.Class(kPageBoss, kInvalidClass, {{tree, treeImpl}, {geometry, geometryImpl}});
    e += r.Class(kChildPageBoss, kInvalidClass, {{IChildPage::kDefaultIID.Get(), kChildPageImpl.Get()}});
    // Groups and frames carry a subject, so they can be observed one by one; spreads and pages are
    // registered above without one.
    e += r.Class(kGroupItemBoss, kInvalidClass, {{tree, treeImpl}, {geometry, geometryImpl}, {subject, subjectImpl}});
    e += r.Class(kGraphicFrameBoss, kInvalidClass,
                 {{tree, treeImpl}, {geometry, geometryImpl}, {subject, subjectImpl},
                  {IGraphicFrameData::kDefaultIID.Get(), kGraphicFrameDataImpl.Get()}});
    e += r.Class(kLinkResourceBoss, kInvalidClass, {{ILinkResource::kDefaultIID.Get(), kLinkResourceImpl.Get()}});
    e += r.Class(kWorkspaceStartupBoss, kInvalidClass,
                 {{IK2ServiceProvider::kDefaultIID.Get(), kWorkspaceStartupProviderImpl.Get()},
                  {IStartupShutdown::kDefaultIID.Get(), kWorkspaceStartupImpl.Get()}});
    // From here on a part runs only while no error has been reported, so the text returned comes
    // from the first step that failed. The classes above are registered by then, among them the
    // document commands to which the document files part adds its announcer.
    if (e.empty())
        e = RegisterLayersPart(r);
    if (e.empty())
        e = RegisterDocumentFilesPart(r);
    if (e.empty())
        e = RegisterPageNumberingPart(r);
    if (e.empty())
        e = RegisterContentOwnerPart(r);
    if (e.empty())
        e = RegisterSpreadCommandsPart(r);
    if (e.empty())
        e = RegisterPageSetupPrefsPart(r);
    if (e.empty())
        e = RegisterPageMarginsPart(r);
    if (e.empty())
        e = RegisterMasterSpreadsPart(r);
    if (e.empty())
        e = RegisterMetadataPart(r);
    return e;
}

} // namespace host
