// The responders that give workspaces their CJK tables and their default
// table attributes (kinsoku 0x4224, tsume 0x4228, mojikumi 0x4221).
//
// The host signals a new workspace (service 0x220c) for the session's on its
// first run and for each new document's, so two responders share that
// signal and each skips the workspace that is not its own: the session's
// gets the application defaults, a document's the document set-up. A
// document opened (service 0xe0b) is repaired when its mojikumi list holds
// fewer than two tables (saved without this plug-in's tables).
//
// Under a Japanese user interface (feature set 0x101) a document's lists
// make their built-ins first (each list's first GetDefault, so the 14/2/2/1
// built-ins are made once and never copied beside themselves), then every
// session table whose name the document lacks is copied in; the defaults
// name the document's own table of the name the session's defaults name,
// else the document list's default. A UID is never carried from the session
// database into a document's. Otherwise the three defaults name no table.
//
// What a responder adds to a document just made or opened is no change of
// the user's: a document unmodified before stays unmodified.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

namespace orientyl {

namespace {

struct TableAttribute {
    ClassID cls;
    ZelIID list;
};
// The order the defaults are set in.
constexpr TableAttribute kTableAttributes[] = {
    {kKinsokuAttrBoss, IKinsokuTableList::kDefaultIID},
    {kTsumeTableAttrBoss, ITsumeTableList::kDefaultIID},
    {kMojikumiAttrBoss, IMojikumiTableList::kDefaultIID},
};
// The order the tables are copied in.
constexpr ZelIID kCopiedLists[] = {IMojikumiTableList::kDefaultIID, ITsumeTableList::kDefaultIID,
                                   IKinsokuTableList::kDefaultIID, IMojikumiClassSetList::kDefaultIID};

bool JapaneseUserInterface() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

UIDRef SessionWorkspace()
{
    IZelUnknown* utils = UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID);
    InterfacePtr<IZelUnknown> workspace(
        utils ? static_cast<IFrontDocUtils*>(utils)->QuerySessionWorkspace(ITextAttributes::kDefaultIID) : nullptr);
    UtilsBoss::ReleaseUtils(utils);
    return workspace ? ::GetUIDRef(workspace.get()) : UIDRef();
}

// The document whose workspace `workspace` is, else none.
UIDRef DocumentOf(const UIDRef& workspace)
{
    IDataBase* db = workspace.GetDataBase();
    InterfacePtr<IDocument> document(db ? InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)
                                        : InterfacePtr<IDocument>());
    return document && document->GetDocWorkSpace() == workspace.GetUID() ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

UIDRef WorkspaceOfDocument(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document.GetDataBase(), document.GetUID(), IDocument::kDefaultIID);
    return doc ? UIDRef(document.GetDataBase(), doc->GetDocWorkSpace()) : UIDRef();
}

std::string NameOf(IDataBase* db, UID table)
{
    InterfacePtr<IStringData> name(db, table, IStringData::kDefaultIID);
    return name ? name->GetString().GetPlatformString() : std::string();
}

// The attributes each set to the table `tables[i]` names, applied to the
// workspace's text defaults and its root paragraph style.
void ApplyDefaults(const UIDRef& workspace, const UID (&tables)[3])
{
    IDataBase* db = workspace.GetDataBase();
    AttributeBossList list;
    for (size_t i = 0; i < 3; ++i) {
        InterfacePtr<IZelUnknown> attribute(
            static_cast<IZelUnknown*>(CreateObject(kTableAttributes[i].cls, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrUID> value(attribute, ITextAttrUID::kDefaultIID);
        if (!value)
            continue;
        value->Set(tables[i]);
        list.ApplyAttribute(attribute.get());
    }
    if (InterfacePtr<ITextAttributes> defaults{db, workspace.GetUID(), ITextAttributes::kDefaultIID})
        defaults->ApplyAttributes(list);
    InterfacePtr<IStyleNameTable> styles(db, workspace.GetUID(), IStyleNameTable::kDefaultIID);
    if (InterfacePtr<ITextAttributes> root{db, styles ? styles->GetRootStyleUID() : kInvalidUID, ITextAttributes::kDefaultIID})
        root->ApplyAttributes(list);
}

// Copies `source` (a table of another database) into the list `listIID` of
// the target workspace; answers the copy, else none.
UID CopyTable(const UIDRef& source, const UIDRef& target, ZelIID listIID)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> copy(cmds ? cmds->CreateCommand(kCJKTableCopyCmdBoss) : nullptr);
    InterfacePtr<IUIDData> from(copy, IUIDData::kDefaultIID);
    InterfacePtr<IIntData> list(copy, IIntData::kDefaultIID);
    if (!copy || !from || !list)
        return kInvalidUID;
    from->Set(source);
    list->Set(int32_t(listIID.Get()));
    copy->SetItemList(UIDList(target.GetDataBase(), {target.GetUID()}));
    if (cmds->ProcessCommand(copy) != 0 || copy->GetItemList()->Length() == 0)
        return kInvalidUID;
    return (*copy->GetItemList())[0];
}

// Japanese: the session's tables copied into the document's workspace, and
// its defaults set after the session's.
void CopyTablesAndSetDefaults(const UIDRef& workspace)
{
    const UIDRef session = SessionWorkspace();
    IDataBase* db = workspace.GetDataBase();
    if (!session.GetDataBase() || session.GetDataBase() == db)
        return;
    for (ZelIID listIID : kCopiedLists) {
        InterfacePtr<ICJKTableList> from(session.GetDataBase(), session.GetUID(), listIID);
        InterfacePtr<ICJKTableList> to(db, workspace.GetUID(), listIID);
        if (!from || !to)
            continue;
        (void)from->GetDefault();
        (void)to->GetDefault(); // the document's built-ins, made once
        const int32_t count = from->Count();
        for (int32_t i = 0; i < count; ++i) {
            const UID table = from->GetNth(i);
            if (to->LookupByName(ZelString(NameOf(session.GetDataBase(), table))) == kInvalidUID)
                (void)CopyTable(UIDRef(session.GetDataBase(), table), workspace, listIID);
        }
    }
    InterfacePtr<ITextAttributes> sessionDefaults(session.GetDataBase(), session.GetUID(), ITextAttributes::kDefaultIID);
    UID tables[3] = {kInvalidUID, kInvalidUID, kInvalidUID};
    for (size_t i = 0; i < 3; ++i) {
        InterfacePtr<ICJKTableList> list(db, workspace.GetUID(), kTableAttributes[i].list);
        if (!list)
            continue;
        InterfacePtr<ITextAttrUID> held(sessionDefaults ? static_cast<ITextAttrUID*>(sessionDefaults->QueryByClassID(
                                                              kTableAttributes[i].cls, ITextAttrUID::kDefaultIID))
                                                        : nullptr);
        const UID named = held ? held->Get() : kInvalidUID;
        if (named != kInvalidUID && session.GetDataBase()->IsValidUID(named)) {
            tables[i] = list->LookupByName(ZelString(NameOf(session.GetDataBase(), named)));
            if (tables[i] == kInvalidUID)
                tables[i] = CopyTable(UIDRef(session.GetDataBase(), named), workspace, kTableAttributes[i].list);
        }
        if (tables[i] == kInvalidUID)
            tables[i] = list->GetDefault();
    }
    ApplyDefaults(workspace, tables);
}

// Runs `change` on the workspace's database in one bracket, its commands
// recording no undo step (the set-up is the workspace's making, not an edit
// to take back), leaving an unmodified database unmodified.
template <class Change>
void AsMaking(const UIDRef& workspace, Change change)
{
    IDataBase* db = workspace.GetDataBase();
    Utils<ICmdUtils> cmds;
    const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
    const bool modified = db->IsModified() != kFalse;
    db->BeginTransaction("CJK Tables");
    change();
    db->EndTransaction();
    if (!modified)
        db->SetModified(kFalse);
    if (cmds)
        (void)cmds->SetRecordingState(db, recording);
}

void SetUpDocument(const UIDRef& workspace)
{
    AsMaking(workspace, [&] {
        if (JapaneseUserInterface()) {
            CopyTablesAndSetDefaults(workspace);
        } else {
            const UID none[3] = {kInvalidUID, kInvalidUID, kInvalidUID};
            ApplyDefaults(workspace, none);
        }
    });
}

// The document's table-list observer watches the front workspace's lists.
void AttachObserver(const UIDRef& document)
{
    if (InterfacePtr<IObserver> observer{document, IID_ICJKTABLELISTOBSERVER})
        observer->AutoAttach();
}

// A new document's workspace (the new-workspace signal; the session's is
// not its own).
class CCJKDocSetupResponder final : public CResponder {
public:
    explicit CCJKDocSetupResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        const UIDRef document = workspace.GetDataBase() ? DocumentOf(workspace) : UIDRef();
        if (!document.GetDataBase())
            return;
        SetUpDocument(workspace);
        if (JapaneseUserInterface())
            AttachObserver(document);
    }
};

// A document opened: one without the session's tables (fewer than two
// mojikumi tables) gets them, Japanese only; any other keeps its own.
class CCJKDocRepairResponder final : public CResponder {
public:
    explicit CCJKDocRepairResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        if (!JapaneseUserInterface())
            return;
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        const UIDRef workspace = WorkspaceOfDocument(data ? data->GetDocument() : UIDRef());
        InterfacePtr<ICJKTableList> mojikumi(workspace.GetDataBase(), workspace.GetUID(), IMojikumiTableList::kDefaultIID);
        if (mojikumi && mojikumi->Count() < 2)
            AsMaking(workspace, [&] { CopyTablesAndSetDefaults(workspace); });
        if (workspace.GetDataBase())
            AttachObserver(data->GetDocument());
    }
};

// The session workspace made (the new-workspace signal; a document's is
// not its own): its defaults, and its mojikumi tables linked to its default
// tsume table and class set.
class CCJKAppDefaultsResponder final : public CResponder {
public:
    explicit CCJKAppDefaultsResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        IDataBase* db = workspace.GetDataBase();
        if (!db || DocumentOf(workspace).GetDataBase())
            return;
        AsMaking(workspace, [&] {
            UID tables[3] = {kInvalidUID, kInvalidUID, kInvalidUID};
            if (JapaneseUserInterface()) {
                for (size_t i = 0; i < 3; ++i)
                    if (InterfacePtr<ICJKTableList> list{db, workspace.GetUID(), kTableAttributes[i].list})
                        tables[i] = list->GetDefault();
                InterfacePtr<ICJKTableList> tsume(db, workspace.GetUID(), ITsumeTableList::kDefaultIID);
                InterfacePtr<ICJKTableList> sets(db, workspace.GetUID(), IMojikumiClassSetList::kDefaultIID);
                InterfacePtr<ICJKTableList> mojikumi(db, workspace.GetUID(), IMojikumiTableList::kDefaultIID);
                const UID tsumeDefault = tsume ? tsume->GetDefault() : kInvalidUID;
                const UID setDefault = sets ? sets->GetDefault() : kInvalidUID;
                for (int32_t i = 0; mojikumi && i < mojikumi->Count(); ++i)
                    if (InterfacePtr<IMojikumiTable> table{db, mojikumi->GetNth(i), IMojikumiTable::kDefaultIID}) {
                        table->SetTsumeTable(tsumeDefault);
                        table->SetClassSet(setDefault);
                    }
            }
            ApplyDefaults(workspace, tables);
        });
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCJKDocSetupResponder, kCJKDocSetupResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(CCJKDocRepairResponder, kCJKDocRepairResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(CCJKAppDefaultsResponder, kCJKAppDefaultsResponderImpl)

} // namespace orientyl
