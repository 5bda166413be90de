// The commands that create, edit, delete and copy a workspace's composite fonts. Every
// change lands in the command's own step, and the host's snapshot puts it back byte for
// byte on undo and redo, so the commands keep nothing outside the databases.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IObjectCopy.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/model/FontNames.h"

namespace mosaicor {
namespace {

void Announce(IDataBase* db, UID workspace, ClassID change, void* by)
{
    InterfacePtr<ISubject> subject(db, workspace, ISubject::kDefaultIID);
    if (!subject && db)
        subject = InterfacePtr<ISubject>(db, db->GetRootUID(), ISubject::kDefaultIID);
    if (subject)
        subject->Change(change, ZelIID(kCompositeFontProtocol), by);
}

// What the commands share: the database and workspace a command changes and
// the font it made or changed, announced once done on the workspace's
// subject under the command's class (nothing when nothing changed).
class CompositeFontCmd : public Command {
public:
    CompositeFontCmd(IZelUnknown* boss, ClassID change) : Command(boss), m_change(change) {}

protected:
    void DoNotify() override
    {
        if (m_font != kInvalidUID)
            Announce(m_db, m_workspace, m_change, this);
    }

    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
    UID m_font = kInvalidUID;

private:
    ClassID m_change;
};

// Creates a composite font in the workspace of the item list from the
// command's description: its name and context, its components or those of
// the font it is based on (the list's default entry when none). A name the
// list has already changes nothing.
class CCreateCompositeFontCmd final : public CompositeFontCmd {
public:
    explicit CCreateCompositeFontCmd(IZelUnknown* boss) : CompositeFontCmd(boss, kCreateCompositeFontCmdBoss) {}

protected:
    void Do() override
    {
        const UIDList* items = GetItemList();
        InterfacePtr<ICompositeFontData> description(this, ICompositeFontData::kDefaultIID);
        if (!items || items->Length() < 1 || !items->GetDataBase() || !description)
            return;
        m_db = items->GetDataBase();
        m_workspace = (*items)[0];
        InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
        if (!list || list->FindEntryByName(description->GetName()) != kInvalidUID) {
            description->DeleteAllComponents();
            return;
        }
        m_font = m_db->NewUID(kCompositeFontBoss);
        InterfacePtr<ICompositeFontData> font(m_db, m_font, ICompositeFontData::kDefaultIID);
        if (!font) {
            m_font = kInvalidUID;
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        }
        font->SetName(description->GetName());
        font->SetContext(description->GetContext());
        const UID basedOn = description->GetBasedOnUID();
        if (basedOn == kInvalidUID) {
            const UID fallback = list->GetDefaultStyleUID();
            font->SetBasedOnUID(fallback);
            if (description->CountComponents() > 0) {
                font->CopyComponentsFrom(description.get());
            } else {
                InterfacePtr<ICompositeFontData> template_(m_db, fallback, ICompositeFontData::kDefaultIID);
                font->CopyComponentsFrom(template_.get());
                font->SetFlagA(0);
            }
        } else {
            font->SetBasedOnUID(basedOn);
            InterfacePtr<ICompositeFontData> from(m_db, basedOn, ICompositeFontData::kDefaultIID);
            font->CopyComponentsFrom(from.get());
            font->SetFlagA(0);
        }
        font->SetContext(nullptr);
        list->AddStyle(m_font);
        description->DeleteAllComponents();
        SetItemList(UIDList(m_db, {m_font}));
    }
    ZelString* CreateName() override { return new ZelString("Create a composite font"); }
};

// The command's workspace (the item list's first) and the font its UID data
// names; false when either is missing.
bool TakeTarget(ICommand& cmd, const UIDList* items, IDataBase*& db, UID& workspace, UID& target)
{
    InterfacePtr<IUIDData> data(&cmd, IUIDData::kDefaultIID);
    if (!items || items->Length() < 1 || !items->GetDataBase() || !data)
        return false;
    db = items->GetDataBase();
    workspace = (*items)[0];
    target = data->GetRef().GetUID();
    return target != kInvalidUID;
}

// Replaces a font's name, based-on font and components by the command's
// description; a font the list does not find by its name is left alone.
class CEditCompositeFontCmd final : public CompositeFontCmd {
public:
    explicit CEditCompositeFontCmd(IZelUnknown* boss) : CompositeFontCmd(boss, kEditCompositeFontCmdBoss) {}

protected:
    void Do() override
    {
        InterfacePtr<ICompositeFontData> description(this, ICompositeFontData::kDefaultIID);
        if (!description || !TakeTarget(*this, GetItemList(), m_db, m_workspace, m_font))
            return;
        InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<ICompositeFontData> font(m_db, m_font, ICompositeFontData::kDefaultIID);
        if (!list || !font || list->FindEntryByName(font->GetName()) == kInvalidUID) {
            m_font = kInvalidUID;
            description->DeleteAllComponents();
            return;
        }
        font->SetName(description->GetName());
        font->SetBasedOnUID(description->GetBasedOnUID());
        // Component n keeps its object and takes the description's n-th
        // values, so what holds a component (its script object) still
        // finds it after an edit of one of its properties; only what the
        // count changes is made or deleted.
        const int32_t have = font->CountComponents();
        const int32_t want = description->CountComponents();
        font->SetFlagA(description->GetFlagA());
        for (int32_t i = 0; i < have && i < want; ++i) {
            InterfacePtr<ICompositeFontComponent> to(font->QueryComponent(i));
            InterfacePtr<ICompositeFontComponent> from(description->QueryComponent(i));
            if (to && from)
                to->CopyFrom(from.get());
        }
        for (int32_t i = have - 1; i >= want; --i)
            font->RemoveComponent(i);
        for (int32_t i = have; i < want; ++i) {
            InterfacePtr<ICompositeFontComponent> to(font->AddNewComponent());
            InterfacePtr<ICompositeFontComponent> from(description->QueryComponent(i));
            if (to && from)
                to->CopyFrom(from.get());
        }
        description->DeleteAllComponents();
    }
    ZelString* CreateName() override { return new ZelString("Edit a composite font"); }
};

// Deletes a font with its components; fonts based on it are based on none
// from then on. The root entry is never deleted.
class CDeleteCompositeFontCmd final : public CompositeFontCmd {
public:
    explicit CDeleteCompositeFontCmd(IZelUnknown* boss) : CompositeFontCmd(boss, kDeleteCompositeFontCmdBoss) {}

protected:
    void Do() override
    {
        if (!TakeTarget(*this, GetItemList(), m_db, m_workspace, m_font))
            return;
        InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<ICompositeFontData> font(m_db, m_font, ICompositeFontData::kDefaultIID);
        if (!list || !font || m_font == list->GetRootStyleUID() || list->GetStyleIndex(m_font) < 0) {
            m_font = kInvalidUID;
            return;
        }
        for (int32_t i = 0; i < list->GetNumStyles(); ++i)
            if (InterfacePtr<ICompositeFontData> other{m_db, list->GetNthStyle(i), ICompositeFontData::kDefaultIID};
                other && other->GetBasedOnUID() == m_font)
                other->SetBasedOnUID(kInvalidUID);
        font->DeleteAllComponents();
        list->RemoveStyle(m_font);
        font = InterfacePtr<ICompositeFontData>();
        m_db->DeleteUID(m_font);
    }
    ZelString* CreateName() override { return new ZelString("Delete a composite font"); }
};

// The source font a command's UID data names (in its own database); null
// when there is none.
ICompositeFontData* QuerySource(ICommand& cmd, IDataBase*& sourceDB)
{
    InterfacePtr<IUIDData> data(&cmd, IUIDData::kDefaultIID);
    const UIDRef source = data ? data->GetRef() : UIDRef();
    sourceDB = source.GetDataBase();
    if (!sourceDB || source.GetUID() == kInvalidUID || !sourceDB->IsValidUID(source.GetUID()))
        return nullptr;
    return static_cast<ICompositeFontData*>(sourceDB->Instantiate(source.GetUID(), ICompositeFontData::kDefaultIID));
}

// The commands that copy a font of another database (the UID data's) into
// a workspace's list: the copy, made by the command's own way, is based on
// the list's default entry, each of its components on the workspace's own
// family of the same name, and becomes the item list. A name the list has
// already changes nothing.
class CopyIntoListCmd : public CompositeFontCmd {
public:
    using CompositeFontCmd::CompositeFontCmd;

protected:
    // The workspace the item list names; false when there is none.
    virtual bool TakeWorkspace(const UIDList& items) = 0;
    // The copy of source in m_db; kInvalidUID when it cannot be made.
    virtual UID MakeCopy(ICompositeFontData& source, IDataBase* sourceDB) = 0;

    void Do() override
    {
        const UIDList* items = GetItemList();
        IDataBase* sourceDB = nullptr;
        InterfacePtr<ICompositeFontData> source(QuerySource(*this, sourceDB));
        if (!items || !items->GetDataBase() || !source || !TakeWorkspace(*items))
            return;
        InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        if (!list || !families || list->FindEntryByName(source->GetName()) != kInvalidUID)
            return;
        const UID made = MakeCopy(*source, sourceDB);
        InterfacePtr<ICompositeFontData> font(m_db, made, ICompositeFontData::kDefaultIID);
        if (!font)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        font->SetBasedOnUID(list->GetDefaultStyleUID());
        BindFamiliesByName(*font, *source, sourceDB, *families);
        list->AddStyle(made);
        m_font = made;
        SetItemList(UIDList(m_db, {m_font}));
    }
};

// The copy command: the item list names the target workspace; the copy is
// a new font of the source's name, components and flag A.
class CCopyCompositeFontCmd final : public CopyIntoListCmd {
public:
    explicit CCopyCompositeFontCmd(IZelUnknown* boss) : CopyIntoListCmd(boss, kCopyCompositeFontCmdBoss) {}

protected:
    bool TakeWorkspace(const UIDList& items) override
    {
        if (items.Length() < 1)
            return false;
        m_db = items.GetDataBase();
        m_workspace = items[0];
        return true;
    }
    UID MakeCopy(ICompositeFontData& source, IDataBase*) override
    {
        const UID made = m_db->NewUID(kCompositeFontBoss);
        InterfacePtr<ICompositeFontData> font(m_db, made, ICompositeFontData::kDefaultIID);
        if (!font)
            return kInvalidUID;
        font->SetName(source.GetName());
        font->CopyComponentsFrom(&source);
        font->SetFlagA(source.GetFlagA());
        return made;
    }
};

// The add-to-document command: the item list names the document's
// database; the copy is the host's object copy of the source, which brings
// its components along but neither its families nor the font it is based
// on (weak references).
class CAddCompositeFontToDocumentCmd final : public CopyIntoListCmd {
public:
    explicit CAddCompositeFontToDocumentCmd(IZelUnknown* boss)
        : CopyIntoListCmd(boss, kAddCompositeFontToDocumentCmdBoss)
    {
    }

protected:
    bool TakeWorkspace(const UIDList& items) override
    {
        m_db = items.GetDataBase();
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        if (!doc)
            return false;
        m_workspace = doc->GetDocWorkSpace();
        return true;
    }
    UID MakeCopy(ICompositeFontData& source, IDataBase* sourceDB) override
    {
        Utils<IObjectCopyUtils> copier;
        UID made = kInvalidUID;
        if (sourceDB == m_db || !copier || !copier->CopyObject(&made, UIDRef(sourceDB, ::GetUID(&source)), m_db, 0))
            return kInvalidUID;
        return made;
    }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCreateCompositeFontCmd, kCreateCompositeFontCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CEditCompositeFontCmd, kEditCompositeFontCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CDeleteCompositeFontCmd, kDeleteCompositeFontCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCopyCompositeFontCmd, kCopyCompositeFontCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CAddCompositeFontToDocumentCmd, kAddCompositeFontToDocumentCmdImpl)
