// The table commands of a workspace's lists: create (a copy of a source
// table, or of the list's default), delete (text, styles and the text
// defaults that used the table take a replacement), copy from another
// database, and replace a table's contents by another's.
//
// Every change lands in the command's own step, and the host's snapshot puts
// it back byte for byte on undo: the commands keep nothing outside the
// databases, so they need no Undo or Redo of their own.
#include "Required/Orientyl/commands/TableKinds.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/Workspaces.h"

#include <utility>
#include <vector>

namespace orientyl {

namespace {

// A table without string data gives an empty name, which SameNamedOrDefault treats as having no
// name to look for.
ZelString NameOf(const UIDRef& table)
{
    InterfacePtr<IStringData> name(table, IStringData::kDefaultIID);
    return name ? name->GetString() : ZelString();
}

void SetTableName(const UIDRef& table, ZelString name)
{
    // The name is taken by value, so the flag changes on this copy and not on the caller's string.
    name.SetTranslatable(kFalse);
    if (InterfacePtr<IStringData> data{table, IStringData::kDefaultIID})
        data->Set(name);
}

// The same-named entry of the target workspace's list, else its default.
UID SameNamedOrDefault(IDataBase* target, ZelIID listIID, IDataBase* sourceDB, UID source)
{
    InterfacePtr<ICJKTableList> list(static_cast<ICJKTableList*>(QueryWorkspaceOf(target, listIID)));
    if (!list)
        return kInvalidUID;
    const ZelString name = NameOf(UIDRef(sourceDB, source));
    // An empty name is never looked up and goes straight to the default. For a source table named
    // X, the result is the target's own X if its list has one, else the list's default entry;
    // kInvalidUID comes back when the workspace has no such list.
    const UID found = name.IsEmpty() ? kInvalidUID : list->LookupByName(name);
    return found != kInvalidUID ? found : list->GetDefault();
}

void Announce(IDataBase* db, UID workspace, ClassID change, ZelIID protocol, void* by)
{
    // Observers are told through the workspace's subject, or through the one on the database's
    // root object when the workspace has none. With neither, the change goes unannounced and no
    // error is raised.
    InterfacePtr<ISubject> subject(db, workspace, ISubject::kDefaultIID);
    if (!subject && db)
        subject = InterfacePtr<ISubject>(db, db->GetRootUID(), ISubject::kDefaultIID);
    if (subject)
        subject->Change(change, protocol, by);
}

// The command's workspace: the first item.
class CTableCmd : public Command {
public:
    explicit CTableCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Must succeed before List() is used, since it fills the database and workspace that List()
    // reads. Both are kept as members because the create command later puts the new table in the
    // item list, and DoNotify still needs the workspace.
    bool TakeWorkspace()
    {
        const UIDList* items = GetItemList();
        if (!items || items->Length() < 1 || !items->GetDataBase())
            return false;
        m_db = items->GetDataBase();
        m_workspace = (*items)[0];
        return true;
    }
    InterfacePtr<ICJKTableList> List(ZelIID iid) { return InterfacePtr<ICJKTableList>(m_db, m_workspace, iid); }

    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
    // Stays kInvalidUID until Do has really created or deleted a table. DoNotify tests it, so a
    // command that returned early announces nothing.
    UID m_table = kInvalidUID;
};

// Do builds the table completely, name and contents, before appending it to the list, then leaves
// its UID as the command's item for the caller. DoNotify announces the change on the workspace.
template <TableKind kKind>
class CCreateTableCmd final : public CTableCmd {
public:
    explicit CCreateTableCmd(IZelUnknown* boss) : CTableCmd(boss) {}

protected:
    void Do() override
    {
        const TableKindInfo& kind = InfoOf(kKind);
        if (!TakeWorkspace())
            return;
        InterfacePtr<ICJKTableList> list = List(kind.listIID);
        if (!list)
            return;
        // A list first used by a create makes its built-ins first: the new
        // table must never take the default's place at entry 0.
        list->GetDefault();
        // Missing name data and an empty name are treated alike: both fall back to the kind's
        // default name. The duplicate check below applies to that default too, so a second create
        // without a name adds nothing while the first table still has it.
        InterfacePtr<IStringData> nameData(this, IStringData::kDefaultIID);
        ZelString name = nameData && !nameData->GetString().IsEmpty() ? nameData->GetString() : ZelString(kind.defaultName);
        name.SetTranslatable(kFalse);
        if (list->LookupByName(name) != kInvalidUID)
            return; // a table of that name: nothing to do

        // A source given without a database is taken to lie in the workspace's own. If its UID is
        // invalid as well, a kinsoku or tsume table starts from the list's default, while a
        // mojikumi table keeps the invalid UID and is later initialised from nothing.
        InterfacePtr<IUIDData> sourceData(this, IUIDData::kDefaultIID);
        UIDRef source = sourceData ? sourceData->GetRef() : UIDRef();
        if (!source.GetDataBase())
            source = UIDRef(m_db, source.GetUID());
        if (source.GetUID() == kInvalidUID && kKind != TableKind::kMojikumi)
            source = UIDRef(m_db, list->GetDefault());

        // A failed allocation sets the global error before the list has been touched, so the list
        // never receives an invalid entry.
        m_table = m_db->NewUID(kind.tableClass);
        if (m_table == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        const UIDRef made(m_db, m_table);
        SetTableName(made, name);
        // Only a mojikumi create can arrive here without a source; the other kinds had the default
        // put in above.
        if (kKind == TableKind::kMojikumi && source.GetUID() == kInvalidUID) {
            if (InterfacePtr<IMojikumiTable> table{made, IMojikumiTable::kDefaultIID})
                table->InitFrom(nullptr);
        } else {
            CopyContents(kKind, source, made);
        }
        // The list takes the table only once it is named and filled.
        list->Append(m_table);
        // This replaces the workspace in the item list, so callers read the new table from there.
        // Code after this point must use m_workspace for the workspace.
        SetItemList(UIDList(m_db, {m_table}));
    }
    void DoNotify() override
    {
        if (m_table != kInvalidUID)
            Announce(m_db, m_workspace, GetCreatorClass(), InfoOf(kKind).listIID, this);
    }
    ZelString* CreateName() override
    {
        // Indexed by the numeric value of the kind, so the order of these strings must follow the
        // enumerators of TableKind. A new kind needs an entry here as well as in the delete and
        // replace commands.
        static const char* const names[] = {"Create Kinsoku table", "Create Mojikumi table", "Create Tsume table"};
        return new ZelString(names[int(kKind)]);
    }

private:
    // The class is passed to observers as the change, which lets them tell a create of one kind
    // from another. Kinds other than kinsoku and mojikumi fall through to tsume.
    static ClassID GetCreatorClass()
    {
        return kKind == TableKind::kKinsoku ? kKinsokuTableCreateCmdBoss
               : kKind == TableKind::kMojikumi ? kMojikumiTableCreateCmdBoss
                                               : kTsumeTableCreateCmdBoss;
    }
};

// Processes a host command that takes an attribute list and one item.
int32_t ProcessWithAttributes(ClassID cls, IDataBase* db, UID item, const AttributeBossList& list, IStyleInfo* styleData = nullptr)
{
    // Returns 0 on success, else an error code: 1 when the command or one of its data interfaces
    // is missing, otherwise whatever processing gave.
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds ? cmds->CreateCommand(cls) : nullptr);
    InterfacePtr<ITextAttributes> attributes(cmd, ITextAttributes::kDefaultIID);
    if (!attributes)
        return 1;
    attributes->SetList(list);
    // Only the style edit passes style data. Every field is carried over from the existing style,
    // so that the edit differs from it in the attribute list alone; a field left out here would
    // not be handed to the command.
    if (styleData) {
        InterfacePtr<IStyleInfo> data(cmd, IStyleInfo::kDefaultIID);
        if (!data)
            return 1;
        data->SetName(styleData->GetName());
        data->SetBasedOn(styleData->GetBasedOn());
        data->SetNextStyle(styleData->GetNextStyle());
        int32_t key = 0, modifiers = 0;
        styleData->GetShortcut(&key, &modifiers);
        data->SetShortcut(key, modifiers);
        data->SetLinkedStyle(styleData->GetLinkedStyle());
        data->SetKind(styleData->GetKind());
    }
    cmd->SetItemList(UIDList(db, {item}));
    return cmds->ProcessCommand(cmd);
}

// Sets the attribute of cls to `replacement` wherever it names `deleted`:
// in the workspace's text defaults (the host's defaults command), its
// paragraph and character styles (the host's style edit, name and data as
// they were), and every run of every story of the database. The commands
// run inside the caller's step. A failure ends it with its code.
int32_t ReplaceTableAttribute(IDataBase* db, UID workspace, ClassID cls, UID deleted, UID replacement)
{
    // An attribute class that cannot be made, or that holds no UID, gives 0: there is nothing to
    // replace, and the delete goes on.
    InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(cls, ITextAttrUID::kDefaultIID)));
    InterfacePtr<ITextAttrUID> value(attribute, ITextAttrUID::kDefaultIID);
    if (!value)
        return 0;
    value->Set(replacement);
    // This list with its single attribute serves all three passes: the defaults, the styles and
    // the runs.
    AttributeBossList list;
    list.ApplyAttribute(attribute.get());
    // True only where the attribute is present and holds the deleted table. A style that does not
    // set the attribute itself is left alone, so it does not gain an override it never had.
    auto names = [&](ITextAttributes* attributes) {
        InterfacePtr<ITextAttrUID> held(attributes ? static_cast<ITextAttrUID*>(attributes->QueryByClassID(cls, ITextAttrUID::kDefaultIID)) : nullptr);
        return held && held->Get() == deleted;
    };

    if (const int32_t error = ProcessWithAttributes(kTextDefaultsCmdBoss, db, workspace, list))
        return error;
    // Paragraph and character styles live in two name tables of the same workspace. A workspace
    // lacking one of them just skips that pass.
    for (ZelIID table : {IStyleNameTable::kDefaultIID, IID_ICHARSTYLENAMETABLE}) {
        InterfacePtr<IStyleNameTable> styles(db, workspace, table);
        for (int32_t i = 0; styles && i < styles->GetNumStyles(); ++i) {
            const UID style = styles->GetNthStyle(i);
            InterfacePtr<ITextAttributes> attributes(db, style, ITextAttributes::kDefaultIID);
            InterfacePtr<IStyleInfo> info(db, style, IStyleInfo::kDefaultIID);
            if (!info || !names(attributes.get()))
                continue;
            if (const int32_t error = ProcessWithAttributes(kEditTextStyleCmdBoss, db, style, list, info.get()))
                return error;
        }
    }
    // Runs go through the host's text-attribute apply command, as every
    // change of a story's attributes does (the before-apply responders hear
    // it, and its undo is the host's); the runs are found first, so the
    // strand is not walked while it changes.
    Utils<ITextAttrUtils> apply;
    Utils<ICmdUtils> cmds;
    // Stories are found by class across the whole database, not through the workspace, so text is
    // reached wherever its story is kept.
    for (UID story : db->UIDsOfClass(kTextStoryBoss)) {
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        if (!model)
            continue;
        // Holds start and length pairs for one story. Applying an attribute does not change the
        // length of the text, so the ranges stay valid while the commands below run one after
        // another.
        std::vector<std::pair<int32_t, int32_t>> runs;
        // An override can sit on either strand, so both are walked and their runs go into the same
        // vector.
        for (ClassID strandClass : {kParagraphStrandBoss, kCharacterStrandBoss}) {
            InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IAttributeStrand::kDefaultIID)));
            const int32_t length = model->TotalLength();
            for (int32_t at = 0; strand && at < length;) {
                int32_t start = 0, runLength = 0;
                strand->GetStyleUID(at, &start, &runLength);
                // A run of no length would leave the position where it is and the loop would never
                // end, so the walk of this strand stops there.
                if (runLength <= 0)
                    break;
                // Only overrides on the run itself are checked. Text that gets the table through
                // its style was dealt with when the style was edited above.
                const AttributeBossList* overrides = strand->GetOverrides(at);
                InterfacePtr<ITextAttrUID> held(overrides ? static_cast<ITextAttrUID*>(overrides->QueryByClassID(cls, ITextAttrUID::kDefaultIID)) : nullptr);
                if (held && held->Get() == deleted)
                    runs.emplace_back(start, runLength);
                // The next step goes by the run's own start, not by the position asked for: a run
                // starting at 10 with length 5 leads on to 15.
                at = start + runLength;
            }
        }
        for (const auto& [start, runLength] : runs) {
            // Each run gets its own command. If one fails, the function returns at once with the
            // earlier runs already changed, and the delete command turns the code into the global
            // error.
            InterfacePtr<ICommand> cmd(apply ? apply->MakeApplyAttributesCmd(model, start, runLength, 0, 0) : nullptr);
            InterfacePtr<IAttributeListData> data(cmd, IAttributeListData::kDefaultIID);
            if (!data || !cmds)
                return 1;
            data->GetAttributeList()->ApplyAttributes(&list);
            if (const int32_t error = cmds->ProcessCommand(cmd))
                return error;
        }
    }
    return 0;
}

// The steps run in a fixed order: choose the replacement, take the table out of the list, point
// its users at the replacement, then delete the object. Deleting earlier would leave attributes
// naming an object that is gone.
template <TableKind kKind>
class CDeleteTableCmd final : public CTableCmd {
public:
    explicit CDeleteTableCmd(IZelUnknown* boss) : CTableCmd(boss) {}

protected:
    void Do() override
    {
        const TableKindInfo& kind = InfoOf(kKind);
        InterfacePtr<IUIDData> tableData(this, IUIDData::kDefaultIID);
        if (!TakeWorkspace() || !tableData || tableData->GetUID() == kInvalidUID)
            return;
        InterfacePtr<ICJKTableList> list = List(kind.listIID);
        const UID deleted = tableData->GetUID();
        // A UID that this list does not hold is ignored without an error, so the command cannot
        // delete an object of another kind or a table of another list.
        if (!list || list->IndexOf(deleted) < 0)
            return;
        // The replacement: the current table, unless that is the one going;
        // then the first other entry; else none.
        UID replacement = list->GetCurrent();
        // With the list A, B, C, deleting A while C is current gives C. Deleting A while A is
        // current gives B, the first other entry. If A is the only entry, the replacement is
        // kInvalidUID, and that value is what the attributes then receive.
        if (replacement == deleted) {
            replacement = kInvalidUID;
            for (int32_t i = 0; i < list->Count() && replacement == kInvalidUID; ++i)
                if (list->GetNth(i) != deleted)
                    replacement = list->GetNth(i);
        }
        // The replacement was chosen by walking the list, so removal comes after it. The current
        // entry is then set in every case, which keeps it from naming the removed table.
        list->Remove(deleted);
        list->SetCurrent(replacement);
        m_table = deleted;
        m_replacement = replacement;
        // On failure the object is not deleted, though the list has already changed by then; the
        // global error reports it.
        if (const int32_t error = ReplaceTableAttribute(m_db, m_workspace, kind.attribute, deleted, replacement))
            return ErrorUtils::ZelSetGlobalErrorCode(error);

        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> remove(cmds ? cmds->CreateCommand(kDeleteCmdBoss) : nullptr);
        if (!remove)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        // The host's delete command takes the table as its item and runs within this command's
        // step, after the last use of the table has been replaced.
        remove->SetItemList(UIDList(m_db, {deleted}));
        if (const int32_t error = cmds->ProcessCommand(remove))
            return ErrorUtils::ZelSetGlobalErrorCode(error);
    }
    void DoNotify() override
    {
        // The announcement goes out on the workspace, not the table, since the table no longer
        // exists by then. Observers get the delete class of the kind and its list's IID.
        if (m_table != kInvalidUID)
            Announce(m_db, m_workspace,
                     kKind == TableKind::kKinsoku    ? kKinsokuTableDeleteCmdBoss
                     : kKind == TableKind::kMojikumi ? kMojikumiTableDeleteCmdBoss
                                                     : kTsumeTableDeleteCmdBoss,
                     InfoOf(kKind).listIID, this);
    }
    ZelString* CreateName() override
    {
        static const char* const names[] = {"Delete Kinsoku table", "Delete Mojikumi table", "Delete Tsume table"};
        return new ZelString(names[int(kKind)]);
    }

private:
    UID m_replacement = kInvalidUID;
};

// The kind of a table object by the first table interface it has.
bool KindOf(const UIDRef& table, TableKind* kind, ZelIID* listIID)
{
    // The first interface found decides, so the order of these tests matters for an object that
    // has more than one of them.
    if (InterfacePtr<ITsumeTable>(table, ITsumeTable::kDefaultIID)) {
        *kind = TableKind::kTsume, *listIID = ITsumeTableList::kDefaultIID;
        return true;
    }
    if (InterfacePtr<IKinsokuTable>(table, IKinsokuTable::kDefaultIID)) {
        *kind = TableKind::kKinsoku, *listIID = IKinsokuTableList::kDefaultIID;
        return true;
    }
    // A class set has a list but no TableKind, so false comes back with the list's IID filled in
    // and the kind untouched. Callers must therefore look at the IID too: only an empty one means
    // that the object is not recognised.
    if (InterfacePtr<IMojikumiClassSet>(table, IMojikumiClassSet::kDefaultIID)) {
        *listIID = IMojikumiClassSetList::kDefaultIID;
        return false;
    }
    if (InterfacePtr<IMojikumiTable>(table, IMojikumiTable::kDefaultIID)) {
        *kind = TableKind::kMojikumi, *listIID = IMojikumiTableList::kDefaultIID;
        return true;
    }
    *listIID = ZelIID();
    return false;
}

// Takes its source from the UID data, the list's IID from the int data and the target database
// from the item list. It does not check whether the name is already in the list, so callers look
// that up first, as LoadTable does.
class CCopyTableCmd final : public Command {
public:
    explicit CCopyTableCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IUIDData> sourceData(this, IUIDData::kDefaultIID);
        InterfacePtr<IIntData> listData(this, IIntData::kDefaultIID);
        const UIDList* items = GetItemList();
        m_db = items ? items->GetDataBase() : nullptr;
        if (!sourceData || !listData || !m_db || !sourceData->GetItemDataBase())
            return;
        const UIDRef source = sourceData->GetRef();
        // The IID travels as a signed integer and is turned back through uint32_t; 0x4207, for
        // instance, arrives as 16903.
        m_list = ZelIID(uint32_t(listData->Get()));
        // The workspace is looked up from the database, so the UID in the item list is not used
        // here.
        InterfacePtr<ICJKTableList> list(static_cast<ICJKTableList*>(QueryWorkspaceOf(m_db, m_list)));
        if (!list || !InterfacePtr<IStringData>(source, IStringData::kDefaultIID))
            return;
        TableKind kind{};
        ZelIID sourceList;
        const bool table = KindOf(source, &kind, &sourceList);
        // For example, a tsume table sent with the kinsoku list's IID stops here, before anything
        // has been created. A class set passes when its own list was asked for.
        if (sourceList != m_list)
            return; // a table joins only the list of its kind
        UID copy = kInvalidUID;
        if (table && kind == TableKind::kMojikumi) {
            // Its tsume table and class set are found by name in the target
            // workspace, never copied beside it as objects no list holds.
            copy = m_db->NewUID(source.GetDataBase()->GetClass(source.GetUID()));
            // The new object has the class its source has in the source database. CopyContents
            // then fills it and finds the tsume table and class set by name.
            if (copy != kInvalidUID) {
                SetTableName(UIDRef(m_db, copy), NameOf(source));
                CopyContents(kind, source, UIDRef(m_db, copy));
            }
        } else {
            // Kinsoku tables, tsume tables and class sets are copied as whole objects. A failed
            // copy is reset to kInvalidUID, so that the check below serves both routes.
            Utils<IObjectCopyUtils> copier;
            if (!copier || !copier->CopyObject(&copy, source, m_db, 0))
                copy = kInvalidUID;
        }
        if (copy == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        list->Append(copy);
        m_copy = copy;
        // The copy becomes the command's item, which is where CreateFromSource picks it up for the
        // loaded items.
        SetItemList(UIDList(m_db, {copy}));
    }
    void DoNotify() override
    {
        // This command keeps no workspace member, so the workspace is asked of the database again.
        if (m_copy != kInvalidUID)
            Announce(m_db, GetWorkspaceUID(m_db), kCJKTableCopyCmdBoss, m_list, this);
    }
    ZelString* CreateName() override { return new ZelString("Copy Mojikumi Table"); }

private:
    IDataBase* m_db = nullptr;
    ZelIID m_list;
    UID m_copy = kInvalidUID;
};

// Carries the pair for one replace command. Both arguments of Set have the same type, so the
// compiler will not notice a swap: source comes first, target second.
class CTableReplaceCmdData final : public CZelImplementation<ITableReplaceCmdData> {
public:
    explicit CTableReplaceCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(const UIDRef& source, const UIDRef& target) override
    {
        m_source = source;
        m_target = target;
    }
    const UIDRef& GetSource() override { return m_source; }
    const UIDRef& GetTarget() override { return m_target; }

private:
    UIDRef m_source, m_target;
};

// Replaces the contents of an existing table, whose UID and place in the list stay the same, so
// whatever refers to it by UID needs no change. It does not test for built-in tables; LoadTable
// does that before it creates the command.
template <TableKind kKind>
class CReplaceTableCmd final : public Command {
public:
    explicit CReplaceTableCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void SetUpTarget() override
    {
        // The database to change comes from the target in the command's data, so the data must be
        // set before the command is processed. A target without a database leaves the base
        // command's choice alone.
        InterfacePtr<ITableReplaceCmdData> data(this, ITableReplaceCmdData::kDefaultIID);
        if (data && data->GetTarget().GetDataBase())
            SetTargetDataBase(data->GetTarget().GetDataBase());
    }
    void Do() override
    {
        InterfacePtr<ITableReplaceCmdData> data(this, ITableReplaceCmdData::kDefaultIID);
        // The data's source and target go on in the same order. Without the data interface nothing
        // is changed.
        if (data)
            CopyContents(kKind, data->GetSource(), data->GetTarget());
    }
    ZelString* CreateName() override
    {
        static const char* const names[] = {"Replace Kinsoku Table", "Replace Mojikumi Table", "Replace Tsume Table"};
        return new ZelString(names[int(kKind)]);
    }
};

} // namespace

// Fills a target that already exists; naming it and adding it to a list are left to the callers.
// If either side lacks the kind's interface, nothing is copied and no error is set.
void CopyContents(TableKind kind, const UIDRef& source, const UIDRef& target)
{
    switch (kind) {
    case TableKind::kKinsoku: {
        InterfacePtr<IKinsokuTable> from(source, IKinsokuTable::kDefaultIID);
        InterfacePtr<IKinsokuTable> into(target, IKinsokuTable::kDefaultIID);
        if (from && into)
            into->CopyFrom(from.get());
        return;
    }
    case TableKind::kMojikumi: {
        InterfacePtr<IMojikumiTable> from(source, IMojikumiTable::kDefaultIID);
        InterfacePtr<IMojikumiTable> into(target, IMojikumiTable::kDefaultIID);
        if (!from || !into)
            return;
        // The table's own contents come first. Its references to a tsume table and a class set are
        // set separately, because the UIDs they hold are valid only in the source's database.
        into->InitFrom(from.get());
        IDataBase* db = target.GetDataBase();
        // Within one database the references can be taken over as they are, an invalid one
        // included.
        if (source.GetDataBase() == db) {
            into->SetTsumeTable(from->GetTsumeTable());
            into->SetClassSet(from->GetClassSet());
            return;
        }
        // Across databases each reference is translated by name. If the source refers to X with
        // UID 50 and the target's X has UID 80, then 80 is set; without an X the target list's
        // default is used. A reference that is invalid in the source is not translated, and the
        // target keeps what InitFrom gave it.
        if (from->GetTsumeTable() != kInvalidUID)
            into->SetTsumeTable(SameNamedOrDefault(db, ITsumeTableList::kDefaultIID, source.GetDataBase(), from->GetTsumeTable()));
        if (from->GetClassSet() != kInvalidUID)
            into->SetClassSet(SameNamedOrDefault(db, IMojikumiClassSetList::kDefaultIID, source.GetDataBase(), from->GetClassSet()));
        return;
    }
    case TableKind::kTsume: {
        InterfacePtr<ITsumeTable> from(source, ITsumeTable::kDefaultIID);
        InterfacePtr<ITsumeTable> into(target, ITsumeTable::kDefaultIID);
        // Copying a table onto itself must stop here, since Clear would empty it before CopyTo
        // could read it.
        if (!from || !into || from.get() == into.get())
            return;
        // Clearing first makes sure that no entry of the old contents outlives the copy.
        into->Clear();
        from->CopyTo(into.get());
        return;
    }
    }
}

} // namespace orientyl

// Each kind is a separate instance of the template with its own implementation ID, so a further
// kind needs its own create, delete and replace lines here.
ZEL_REGISTER_IMPLEMENTATION(orientyl::CCreateTableCmd<orientyl::TableKind::kKinsoku>, kKinsokuTableCreateCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CCreateTableCmd<orientyl::TableKind::kMojikumi>, kMojikumiTableCreateCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CCreateTableCmd<orientyl::TableKind::kTsume>, kTsumeTableCreateCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CDeleteTableCmd<orientyl::TableKind::kKinsoku>, kKinsokuTableDeleteCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CDeleteTableCmd<orientyl::TableKind::kMojikumi>, kMojikumiTableDeleteCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CDeleteTableCmd<orientyl::TableKind::kTsume>, kTsumeTableDeleteCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CCopyTableCmd, kCJKTableCopyCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CTableReplaceCmdData, kTableReplaceCmdDataImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CReplaceTableCmd<orientyl::TableKind::kKinsoku>, kKinsokuTableReplaceCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CReplaceTableCmd<orientyl::TableKind::kMojikumi>, kMojikumiTableReplaceCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(orientyl::CReplaceTableCmd<orientyl::TableKind::kTsume>, kTsumeTableReplaceCmdImpl)
