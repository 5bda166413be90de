// Text styles: a style's data and attributes, the workspace's two style
// name tables with their root styles, the workspace's text defaults, and
// the commands that create a style from the data and attributes they carry,
// that give a workspace's text defaults attributes (0x1bc8) and that edit a
// style (0x25d).
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Public/CStyleNameTable.h"

#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <set>

namespace host {

namespace {

class CStyleInfo final : public CZelImplementation<IStyleInfo> {
public:
    explicit CStyleInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetName(const ZelString& name) override { ChangeStored(m_name, name); }
    const ZelString& GetName() override { return m_name; }
    void SetIsParagraphStyle(bool16 paragraph) override { ChangeStored(m_paragraph, paragraph ? kTrue : kFalse); }
    bool16 IsParagraphStyle() override { return m_paragraph; }
    void SetBasedOn(UID style) override { ChangeStored(m_basedOn, style); }
    UID GetBasedOn() override { return m_basedOn; }
    void SetNextStyle(UID style) override { ChangeStored(m_next, style); }
    UID GetNextStyle() override { return m_next; }
    void SetShortcut(int32_t key, int32_t modifiers) override
    {
        ChangeStored(m_key, key);
        ChangeStored(m_modifiers, modifiers);
    }
    void GetShortcut(int32_t* key, int32_t* modifiers) override
    {
        if (key)
            *key = m_key;
        if (modifiers)
            *modifiers = m_modifiers;
    }
    void SetLinkedStyle(UID style) override { ChangeStored(m_linked, style); }
    UID GetLinkedStyle() override { return m_linked; }
    void SetKind(int32_t kind) override { ChangeStored(m_kind, kind); }
    int32_t GetKind() override { return m_kind; }

    void CopyFrom(IStyleInfo& other)
    {
        SetName(other.GetName());
        SetIsParagraphStyle(other.IsParagraphStyle());
        SetBasedOn(other.GetBasedOn());
        SetNextStyle(other.GetNextStyle());
        int32_t key = 0, modifiers = 0;
        other.GetShortcut(&key, &modifiers);
        SetShortcut(key, modifiers);
        SetLinkedStyle(other.GetLinkedStyle());
        SetKind(other.GetKind());
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_name);
        s->XferBool16(m_paragraph);
        s->XferReference(m_basedOn);
        s->XferReference(m_next);
        s->XferInt32(m_key);
        s->XferInt32(m_modifiers);
        s->XferReference(m_linked);
        s->XferInt32(m_kind);
    }

private:
    ZelString m_name;
    bool16 m_paragraph = kFalse;
    UID m_basedOn = kInvalidUID;
    UID m_next = kInvalidUID;
    int32_t m_key = 0, m_modifiers = 0;
    UID m_linked = kInvalidUID;
    int32_t m_kind = 0;
};

class CTextAttributes final : public CZelImplementation<ITextAttributes> {
public:
    explicit CTextAttributes(IZelUnknown* boss) : CZelImplementation(boss) {}
    const AttributeBossList* GetList() override { return &m_list; }
    void SetList(const AttributeBossList& list) override
    {
        if (m_list.IsEqual(list))
            return;
        m_list = list;
        ZelUnknownDirty();
    }
    void ApplyAttributes(const AttributeBossList& list) override
    {
        if (list.CountBosses() == 0)
            return;
        m_list.ApplyAttributes(&list);
        ZelUnknownDirty();
    }
    IZelUnknown* QueryByClassID(ClassID cls, ZelIID iid) override { return m_list.QueryByClassID(cls, iid); }
    void ReadWrite(IZelStream* s, ImplementationID) { m_list.ReadWrite(s); }

private:
    AttributeBossList m_list;
};

// One each for the paragraph and the character styles, over the SDK's name
// table: the first style added is the root style, found by name like the
// others.
class CTextStyleNameTable final : public CStyleNameTable<IStyleNameTable> {
public:
    explicit CTextStyleNameTable(IZelUnknown* boss) : CStyleNameTable(boss) {}
    UID FindEntryByName(const ZelString& name) override
    {
        IDataBase* db = ::GetDataBase(this);
        for (UID uid : Entries().UIDs()) {
            InterfacePtr<IStyleInfo> info(db, uid, IStyleInfo::kDefaultIID);
            if (info && info->GetName() == name)
                return uid;
        }
        return kInvalidUID;
    }
    void AddStyle(UID style) override
    {
        const bool first = StoredRoot() == kInvalidUID && style != kInvalidUID && GetStyleIndex(style) < 0;
        CStyleNameTable::AddStyle(style);
        if (first)
            SetRootStyleUID(style);
    }

protected:
    UID BasedOnOf(UID style) override
    {
        InterfacePtr<IStyleInfo> info(::GetDataBase(this), style, IStyleInfo::kDefaultIID);
        return info ? info->GetBasedOn() : kInvalidUID;
    }
};

ZelIID TableIID(bool paragraph) { return paragraph ? IStyleNameTable::kDefaultIID : IID_ICHARSTYLENAMETABLE; }

// A style in the workspace's table of its kind, from the data and the
// attributes given. Fails without a name, or when the table has a style of
// that name already.
UID NewStyle(IDataBase* db, UID workspace, bool paragraph, IStyleInfo& data, const AttributeBossList* attributes)
{
    InterfacePtr<IStyleNameTable> table(db, workspace, TableIID(paragraph));
    if (!table || data.GetName().IsEmpty() || table->FindEntryByName(data.GetName()) != kInvalidUID)
        return kInvalidUID;
    const UID style = db->NewUID(kStyleBoss);
    InterfacePtr<IStyleInfo> info(db, style, IStyleInfo::kDefaultIID);
    InterfacePtr<ITextAttributes> attrs(db, style, ITextAttributes::kDefaultIID);
    if (!info || !attrs)
        return kInvalidUID;
    static_cast<CStyleInfo*>(info.get())->CopyFrom(data);
    info->SetIsParagraphStyle(paragraph ? kTrue : kFalse);
    if (attributes)
        attrs->SetList(*attributes);
    table->AddStyle(style);
    return style;
}

template <bool Paragraph>
class CCreateStyleCmd final : public Command {
public:
    explicit CCreateStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<IStyleInfo> data(this, IStyleInfo::kDefaultIID);
        InterfacePtr<ITextAttributes> attributes(this, ITextAttributes::kDefaultIID);
        IDataBase* db = items ? items->GetDataBase() : nullptr;
        const UID style = db && data && items->Length() == 1
                              ? NewStyle(db, (*items)[0], Paragraph, *data, attributes ? attributes->GetList() : nullptr)
                              : kInvalidUID;
        if (style == kInvalidUID)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
    }
    ZelString* CreateName() override
    {
        return new ZelString(Paragraph ? "New Paragraph Style" : "New Character Style");
    }
};

// The workspace that is the item gets the command's attributes in its text
// defaults (each replaces the one of its class).
class CTextDefaultsCmd final : public Command {
public:
    explicit CTextDefaultsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<ITextAttributes> attributes(this, ITextAttributes::kDefaultIID);
        IDataBase* db = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
        InterfacePtr<ITextAttributes> defaults(db, db ? (*items)[0] : kInvalidUID, ITextAttributes::kDefaultIID);
        if (!defaults || !attributes || !InterfacePtr<IStyleNameTable>(db, (*items)[0], IStyleNameTable::kDefaultIID))
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); // not a workspace
        defaults->ApplyAttributes(*attributes->GetList());
        m_db = db;
        DamageAllText(db);
    }
    // Any text may take its looks from the defaults: all of it composes
    // again, after the undo and the redo too.
    void Undo() override { DamageAllText(m_db); }
    void Redo() override { DamageAllText(m_db); }
    ZelString* CreateName() override { return new ZelString("Text Defaults"); }

private:
    static void DamageAllText(IDataBase* db)
    {
        for (UID story : db ? db->UIDsOfClass(kTextStoryBoss) : std::vector<UID>{})
            if (InterfacePtr<ITextModel> model{db, story, ITextModel::kDefaultIID})
                model->Damage(0, model->TotalLength());
    }
    IDataBase* m_db = nullptr;
};

// The text set in the style, or in a style based on it, looks different
// once the style changed: every story of the database composes those runs
// of its strand of the style's kind again (a table cell's text through its
// cell). Runs of one style next to each other are one damage.
void DamageTextSetIn(IDataBase* db, UID style)
{
    InterfacePtr<IStyleInfo> info(db, style, IStyleInfo::kDefaultIID);
    if (!db || !info)
        return;
    const bool paragraph = info->IsParagraphStyle();
    std::set<UID> touched{style};
    if (InterfacePtr<IStyleNameTable> table{db, GetWorkspaceUID(db), TableIID(paragraph)})
        for (int32_t n = 0; n < table->GetNumStyles(); ++n)
            if (const UID other = table->GetNthStyle(n); table->IsBasedOn(other, style))
                touched.insert(other);
    for (UID story : db->UIDsOfClass(kTextStoryBoss)) {
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        InterfacePtr<IAttributeStrand> strand(
            model ? static_cast<IAttributeStrand*>(model->QueryStrand(
                        paragraph ? kParagraphStrandBoss : kCharacterStrandBoss, IAttributeStrand::kDefaultIID))
                  : nullptr);
        if (!strand)
            continue;
        const int32_t total = model->TotalLength();
        int32_t from = -1, to = -1;
        for (int32_t at = 0; at < total;) {
            int32_t start = at, length = 0;
            const UID run = strand->GetStyleUID(at, &start, &length);
            if (length <= 0 || start + length <= at)
                break;
            if (touched.count(run)) {
                if (from < 0)
                    from = start;
                to = start + length;
            } else if (from >= 0) {
                model->Damage(from, to - from);
                from = -1;
            }
            at = start + length;
        }
        if (from >= 0)
            model->Damage(from, to - from);
    }
}

// The style that is the item takes the command's style data (unless its
// name is empty: then the style keeps its own) and the command's
// attributes (each replaces the one of its class). A name another style of
// its kind has is refused, the style unchanged.
class CEditTextStyleCmd final : public Command {
public:
    explicit CEditTextStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<IStyleInfo> data(this, IStyleInfo::kDefaultIID);
        InterfacePtr<ITextAttributes> attributes(this, ITextAttributes::kDefaultIID);
        IDataBase* db = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
        const UID uid = db ? (*items)[0] : kInvalidUID;
        InterfacePtr<IStyleInfo> info(db, uid, IStyleInfo::kDefaultIID);
        InterfacePtr<ITextAttributes> held(db, uid, ITextAttributes::kDefaultIID);
        if (!info || !held || !data || !attributes)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        if (!data->GetName().IsEmpty()) {
            if (data->GetName() != info->GetName()) {
                InterfacePtr<IStyleNameTable> table(db, GetWorkspaceUID(db), TableIID(info->IsParagraphStyle()));
                const UID named = table ? table->FindEntryByName(data->GetName()) : kInvalidUID;
                if (named != kInvalidUID && named != uid)
                    return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            }
            info->SetName(data->GetName());
            info->SetBasedOn(data->GetBasedOn());
            info->SetNextStyle(data->GetNextStyle());
            int32_t key = 0, modifiers = 0;
            data->GetShortcut(&key, &modifiers);
            info->SetShortcut(key, modifiers);
            info->SetLinkedStyle(data->GetLinkedStyle());
            info->SetKind(data->GetKind()); // its kind (paragraph or character) stays
        }
        held->ApplyAttributes(*attributes->GetList());
        m_style = UIDRef(db, uid);
        DamageTextSetIn(db, uid);
    }
    // The style's data is back as it was (or as the edit left it) before
    // these run: the text set in it composes again either way.
    void Undo() override { DamageTextSetIn(m_style.GetDataBase(), m_style.GetUID()); }
    void Redo() override { Undo(); }
    ZelString* CreateName() override { return new ZelString("Edit Text Style"); }

private:
    UIDRef m_style;
};

} // namespace

void AddStandardStyles(IDataBase* db, UID workspace)
{
    for (bool paragraph : {true, false}) {
        InterfacePtr<IStyleNameTable> table(db, workspace, TableIID(paragraph));
        if (!table || table->GetRootStyleUID() != kInvalidUID)
            continue;
        InterfacePtr<IStyleInfo> data(static_cast<IStyleInfo*>(CreateObject(kStyleBoss, IStyleInfo::kDefaultIID)));
        if (!data)
            continue;
        data->SetName(paragraph ? "[No paragraph style]" : "[No character style]");
        const UID root = NewStyle(db, workspace, paragraph, *data, nullptr);
        if (InterfacePtr<IStyleInfo> info{db, root, IStyleInfo::kDefaultIID})
            info->SetNextStyle(root);
    }
}

std::string RegisterTextStyles(HostRegistrar& r)
{
    r.Implementation<CStyleInfo>(kStyleInfoImpl);
    r.Implementation<CTextAttributes>(kTextAttributesImpl);
    r.Implementation<CTextStyleNameTable>(kStyleNameTableImpl);
    r.Implementation<CTextStyleNameTable>(kCharStyleNameTableImpl);
    r.Implementation<CCreateStyleCmd<true>>(kCreateParaStyleCmdImpl);
    r.Implementation<CCreateStyleCmd<false>>(kCreateCharStyleCmdImpl);
    r.Implementation<CTextDefaultsCmd>(kTextDefaultsCmdImpl);
    r.Implementation<CEditTextStyleCmd>(kEditTextStyleCmdImpl);
    r.InterfaceType(IID_ICHARSTYLENAMETABLE, IStyleNameTable::kDefaultIID);
    const uint32_t info = IStyleInfo::kDefaultIID.Get(), attributes = ITextAttributes::kDefaultIID.Get();
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{IStyleNameTable::kDefaultIID.Get(), kStyleNameTableImpl.Get()},
                            {IID_ICHARSTYLENAMETABLE.Get(), kCharStyleNameTableImpl.Get()},
                            {attributes, kTextAttributesImpl.Get()}});
    std::string e = r.Class(kStyleBoss, kInvalidClass, {{info, kStyleInfoImpl.Get()}, {attributes, kTextAttributesImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get();
    e += r.Class(kCreateParaStyleCmdBoss, kInvalidClass,
                 {{command, kCreateParaStyleCmdImpl.Get()}, {info, kStyleInfoImpl.Get()}, {attributes, kTextAttributesImpl.Get()}});
    e += r.Class(kCreateCharStyleCmdBoss, kInvalidClass,
                 {{command, kCreateCharStyleCmdImpl.Get()}, {info, kStyleInfoImpl.Get()}, {attributes, kTextAttributesImpl.Get()}});
    e += r.Class(kTextDefaultsCmdBoss, kInvalidClass, {{command, kTextDefaultsCmdImpl.Get()}, {attributes, kTextAttributesImpl.Get()}});
    e += r.Class(kEditTextStyleCmdBoss, kInvalidClass,
                 {{command, kEditTextStyleCmdImpl.Get()}, {info, kStyleInfoImpl.Get()}, {attributes, kTextAttributesImpl.Get()}});
    return e;
}

} // namespace host
