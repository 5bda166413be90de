// Table-of-contents styles: the style list on both workspace classes, the
// stored styles, "[Default]" given to every new workspace, and the new,
// save and delete commands. Everything is stored data changed inside a
// command, so each command is one undo step.
#include "Platform/Host/Structure/StructurePart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ITOCStyles.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <string>

namespace host {

namespace {

// Keeps named table-of-contents settings in a workspace as separate style objects, with an ordered
// list of their UIDs beside them. A command finds that list from its one item through ListOf,
// reads its input from data interfaces on its own boss, and reports failure through the global
// error code. New styles go through NewStyle, which stores the settings and then appends the UID.
// The first place in the list is special: the responder fills it in an empty workspace, and save,
// delete and load set it apart by position, not by name. RegisterTOCStylesPart ties the
// implementations to the bosses that carry them.
constexpr ImplementationID kTOCStyleListImpl{0x7f720};
constexpr ImplementationID kTOCStyleImpl{0x7f721};
constexpr ImplementationID kTOCStyleCmdDataImpl{0x11604};
constexpr ImplementationID kTOCStyleNameDataImpl{0x7f723};
constexpr ImplementationID kNewTOCStyleCmdImpl{0x7f724};
constexpr ImplementationID kSaveTOCStyleCmdImpl{0x7f725};
constexpr ImplementationID kDeleteTOCStyleCmdImpl{0x7f726};
constexpr ImplementationID kTOCWorkspaceResponderImpl{0x7f727};
constexpr ClassID kTOCWorkspaceResponderBoss{0x7f728};
constexpr ImplementationID kLoadTOCStylesCmdImpl{0x7f72c};
constexpr ImplementationID kSetCurrentTOCStyleCmdImpl{0x7f72d};

// Used only when the style is made. Later protection against renaming and deleting goes by index
// 0, so changing this text leaves the rules in the commands as they are.
constexpr const char* kDefaultTOCStyleName = "[Default]";

// The fewest bytes an entry takes in a stream (its strings' lengths aside):
// a count claiming more entries than that leaves room for fails the read.
constexpr int32_t kEntryMinimumBytes = 26;

// Checks a count read from a stream before anything is sized by it. The product is taken in 64
// bits because a large count times the entry size would overflow 32. Three entries at 26 bytes
// need 78 bytes still unread; a negative count fails at once.
bool CountFits(IZelStream* s, int32_t n, int32_t bytesEach)
{
    return n >= 0 && int64_t(n) * bytesEach <= s->Size() - s->Tell();
}

// One routine both reads and writes, so the order of the calls is the stored format, and moving
// one makes existing data unreadable. On a read the current values are overwritten in place.
void XferSettings(IZelStream* s, TOCStyleSettings& t)
{
    s->XferString(t.name);
    s->XferString(t.title);
    s->XferReference(t.titleStyle);
    s->XferBool16(t.includeHiddenLayers);
    s->XferBool16(t.includeBookDocuments);
    s->XferBool16(t.runIn);
    s->XferInt32(t.frameOrientation);
    // When writing, this is the real count; when reading, XferInt32 replaces it with the stored
    // one, which is why it is checked before the resize.
    int32_t n = int32_t(t.entries.size());
    s->XferInt32(n);
    if (s->IsReading()) {
        t.entries.clear();
        // The 26 is made up of three references at 4 bytes, two 32-bit numbers and three 16-bit
        // ones: 12 + 8 + 6. The fields of the second loop are left out of it, since older data
        // lacks them.
        if (!CountFits(s, n, kEntryMinimumBytes))
            return s->SetFailed();
        t.entries.resize(size_t(n));
    }
    for (TOCEntry& e : t.entries) {
        s->XferString(e.styleName);
        s->XferReference(e.style);
        s->XferInt16(e.level);
        s->XferInt16(e.sortAlphabetically);
        s->XferInt32(e.pageNumberPosition);
        s->XferReference(e.entryStyle);
        s->XferString(e.separator);
        s->XferReference(e.pageNumberStyle);
        s->XferInt32(e.reserved);
        s->XferString(e.runInSeparator);
        s->XferInt16(e.include);
        // Stops at the first entry the stream could not deliver, rather than running through the
        // rest of a large count on a bad stream.
        if (s->GetStreamState() != kStreamStateGood)
            return s->SetFailed();
    }
    // Each entry's separator style and run-in flag follow the entries; a
    // style stored before they existed ends here and keeps their defaults.
    if (s->IsReading() && s->Size() - s->Tell() <= 0)
        return;
    // A second pass, not part of the first loop, so that the older layout stays a prefix of this
    // one. Older data is recognised by the stream being used up, so these settings have to be the
    // last thing in it.
    for (TOCEntry& e : t.entries) {
        s->XferReference(e.separatorStyle);
        s->XferInt16(e.runIn);
    }
}

class CTOCStyle final : public CZelImplementation<ITOCStyle> {
public:
    explicit CTOCStyle(IZelUnknown* boss) : CZelImplementation(boss) {}
    const TOCStyleSettings& GetSettings() override { return m_settings; }
    // Replaces the whole value; to change one field, a caller copies the settings, edits the copy
    // and sets it back. Marking the object dirty is what gets the change stored, so it belongs
    // inside a command or transaction.
    void SetSettings(const TOCStyleSettings& settings) override
    {
        m_settings = settings;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { XferSettings(s, m_settings); }

private:
    TOCStyleSettings m_settings;
};

class CTOCStyleList final : public CZelImplementation<ITOCStyleList> {
public:
    explicit CTOCStyleList(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountStyles() override { return int32_t(m_styles.size()); }
    // The stored current UID can name a style since removed, or none at all, so it counts only
    // while it is in the list. Otherwise the first style stands in, and kInvalidUID is the answer
    // for an empty list. The stored value itself is not corrected here.
    UID GetCurrentStyle() override
    {
        return std::find(m_styles.begin(), m_styles.end(), m_current) != m_styles.end() ? m_current : GetNthStyle(0);
    }
    // An index out of range gives kInvalidUID, and FindStyle relies on this for the -1 of a name
    // not found.
    UID GetNthStyle(int32_t n) override { return n >= 0 && n < CountStyles() ? m_styles[size_t(n)] : kInvalidUID; }
    // Names live in the style objects, not in the list, so each call goes to the database. A style
    // that can't be reached yields an empty name.
    ZelString GetNthStyleName(int32_t n) override
    {
        InterfacePtr<ITOCStyle> style(::GetDataBase(this), GetNthStyle(n), ITOCStyle::kDefaultIID);
        return style ? style->GetSettings().name : ZelString();
    }
    // Linear search that opens one style after another and returns the first match. Names stay
    // unique because the commands check here before they add or rename, not because the list
    // enforces it.
    int32_t GetStyleIndex(const ZelString& name) override
    {
        for (int32_t i = 0; i < CountStyles(); ++i)
            if (GetNthStyleName(i) == name)
                return i;
        return -1;
    }
    UID FindStyle(const ZelString& name) override { return GetNthStyle(GetStyleIndex(name)); }
    // Returns the lowest free number: with "TOC Style 1" and "TOC Style 3" present it gives "TOC
    // Style 2". The loop ends because a finite list can't hold every number. The name is not
    // reserved, so the new command checks it again.
    ZelString ProposeStyleName() override
    {
        for (int32_t i = 1;; ++i) {
            ZelString name("TOC Style ");
            name.Append(std::to_string(i));
            if (GetStyleIndex(name) < 0)
                return name;
        }
    }

    // Inside a command.
    void Add(UID style)
    {
        m_styles.push_back(style);
        ZelUnknownDirty();
    }
    // Takes the UID unchecked; the set-current command makes sure it is in the list first.
    void SetCurrent(UID style)
    {
        m_current = style;
        ZelUnknownDirty();
    }
    // Takes the UID out of the list but does not delete the style object, and leaves the current
    // UID alone, even if it is the one removed; GetCurrentStyle copes with that.
    void Remove(UID style)
    {
        m_styles.erase(std::remove(m_styles.begin(), m_styles.end(), style), m_styles.end());
        ZelUnknownDirty();
    }

    // Stored as a count, that many references, then the current style. A count that doesn't fit
    // leaves the list empty and the stream failed, before the current style is read.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t n = int32_t(m_styles.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_styles.clear();
            if (!CountFits(s, n, 4))
                return s->SetFailed();
            m_styles.resize(size_t(n));
        }
        for (UID& uid : m_styles)
            s->XferReference(uid);
        s->XferReference(m_current);
    }

private:
    // Order matters: index 0 is the style that can't be renamed or deleted, and the position is
    // the number callers pass to GetNthStyle.
    std::vector<UID> m_styles;
    UID m_current = kInvalidUID;
};


// Input and results of a command, held in memory: it has no ReadWrite and the setters mark nothing
// dirty. The new and save commands take only the settings from it.
class CTOCStyleCmdData final : public CZelImplementation<ITOCStyleCmdData> {
public:
    explicit CTOCStyleCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetSettings(const TOCStyleSettings& settings) override { m_settings = settings; }
    const TOCStyleSettings& GetSettings() override { return m_settings; }
    void SetTarget(const UIDRef& document) override { m_target = document; }
    const UIDRef& GetTarget() override { return m_target; }
    void SetReplaceExisting(bool16 replace) override { m_replace = replace; }
    bool16 GetReplaceExisting() override { return m_replace; }
    void SetBookPath(const ZelString& path) override { m_bookPath = path; }
    const ZelString& GetBookPath() override { return m_bookPath; }
    void SetResult(UID replacedStory, const std::vector<TOCParagraph>& paragraphs) override
    {
        m_resultStory = replacedStory;
        m_result = paragraphs;
    }
    UID GetResultStory() override { return m_resultStory; }
    const std::vector<TOCParagraph>& GetResultList() override { return m_result; }
    void SetStyle(UID style) override { m_style = style; }
    UID GetStyle() override { return m_style; }

private:
    TOCStyleSettings m_settings;
    UIDRef m_target;
    bool16 m_replace = kFalse;
    ZelString m_bookPath;
    UID m_resultStory = kInvalidUID;
    std::vector<TOCParagraph> m_result;
    UID m_style = kInvalidUID;
};

// Carries one name, with a meaning that depends on the command: for delete, the style to remove;
// for save, the style being edited, or empty when there is none.
class CTOCStyleNameData final : public CZelImplementation<ITOCStyleNameData> {
public:
    explicit CTOCStyleNameData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetName(const ZelString& name) override { m_name = name; }
    const ZelString& GetName() override { return m_name; }

private:
    ZelString m_name;
};

// The workspace that is the command's one item, and its list.
CTOCStyleList* ListOf(ICommand* cmd, IDataBase*& db)
{
    const UIDList* items = cmd->GetItemList();
    // Exactly one item is accepted; with none or several, db becomes null and no list is found.
    // Callers test the list before they use db.
    db = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
    InterfacePtr<ITOCStyleList> list(db, db ? (*items)[0] : kInvalidUID, ITOCStyleList::kDefaultIID);
    // The downcast gives the commands Add, Remove and SetCurrent, which the public interface
    // lacks. It holds only while CTOCStyleList is what both workspace bosses register for
    // ITOCStyleList.
    return static_cast<CTOCStyleList*>(list.get()); // the database keeps the object while the command runs
}

// Settings go in before the UID joins the list, so the list gains no style that is still nameless.
// Callers check the name for duplicates themselves and must already be inside a command or
// transaction.
UID NewStyle(IDataBase* db, CTOCStyleList* list, const TOCStyleSettings& settings)
{
    const UID style = db->NewUID(kTOCStyleBoss);
    InterfacePtr<ITOCStyle> made(db, style, ITOCStyle::kDefaultIID);
    if (!made)
        return kInvalidUID;
    made->SetSettings(settings);
    list->Add(style);
    return style;
}

class CNewTOCStyleCmd final : public Command {
public:
    explicit CNewTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        // The order of the tests does the work: NewStyle comes last, so nothing is made unless the
        // list and data exist and the name is neither empty nor taken.
        if (!list || !data || data->GetSettings().name.IsEmpty() || list->GetStyleIndex(data->GetSettings().name) >= 0 ||
            NewStyle(db, list, data->GetSettings()) == kInvalidUID)
            return SetCommandFailed();
    }
    ZelString* CreateName() override { return new ZelString("New TOC Style"); }
};

class CSaveTOCStyleCmd final : public Command {
public:
    explicit CSaveTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        if (!list || !data || data->GetSettings().name.IsEmpty())
            return SetCommandFailed();
        // A name in the name data is the style that takes the settings (and
        // their name): a rename, refused onto another style's name.
        InterfacePtr<ITOCStyleNameData> loaded(this, ITOCStyleNameData::kDefaultIID);
        // The style to look up: the loaded name for an edit, else the name in the settings. This
        // is a reference into one of the command's data objects, so it stays good while those are
        // held.
        const ZelString& was = loaded && !loaded->GetName().IsEmpty() ? loaded->GetName() : data->GetSettings().name;
        const UID named = list->FindStyle(was);
        const UID clash = list->FindStyle(data->GetSettings().name);
        // Loaded "A" saved as "B" renames A when B is free, and fails when B is another style.
        // With no loaded name both lookups agree, so an existing style is simply overwritten. A
        // loaded name that no longer exists can't take over an existing style either, since named
        // is then invalid and clash is not.
        if (clash != kInvalidUID && clash != named)
            return SetCommandFailed();
        // Only a change of name is refused for the first style; its other settings can be saved.
        if (named != kInvalidUID && list->GetNthStyle(0) == named && was != data->GetSettings().name)
            return SetCommandFailed(); // "[Default]" keeps its name
        // No style to overwrite, and the clash test has shown the name to be free, so save acts as
        // new.
        if (named == kInvalidUID) {
            if (NewStyle(db, list, data->GetSettings()) == kInvalidUID)
                SetCommandFailed();
            return;
        }
        InterfacePtr<ITOCStyle> style(db, named, ITOCStyle::kDefaultIID);
        if (!style)
            return SetCommandFailed();
        // Written into the existing object, so its UID, its place in the list and its standing as
        // current style all survive a rename.
        style->SetSettings(data->GetSettings());
    }
    ZelString* CreateName() override { return new ZelString("Save TOC Style"); }
};

class CDeleteTOCStyleCmd final : public Command {
public:
    explicit CDeleteTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ITOCStyleNameData> data(this, ITOCStyleNameData::kDefaultIID);
        const int32_t index = list && data ? list->GetStyleIndex(data->GetName()) : -1;
        // One test covers both refusals: -1 for a name not found or missing data, and 0 for the
        // first style.
        if (index <= 0) // "[Default]" stays
            return SetCommandFailed();
        // The UID is fetched before Remove, which shifts the later indexes. The list lets go of it
        // before the object is deleted, so no listed UID points at nothing.
        const UID style = list->GetNthStyle(index);
        list->Remove(style);
        db->DeleteUID(style);
    }
    ZelString* CreateName() override { return new ZelString("Delete TOC Style"); }
};

class CSetCurrentTOCStyleCmd final : public Command {
public:
    explicit CSetCurrentTOCStyleCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<IUIDData> data(this, IUIDData::kDefaultIID);
        const UID style = data ? data->GetUID() : kInvalidUID;
        // UIDs mean something only within their own database, and an equal number from another one
        // could match by chance. A data interface that names no database is taken to mean the
        // workspace's own.
        if (!list || style == kInvalidUID || (data->GetItemDataBase() && data->GetItemDataBase() != db))
            return SetCommandFailed();
        // Only a UID found in the list is accepted; falling out of the loop means it is not one of
        // these styles, and the command fails.
        for (int32_t i = 0; i < list->CountStyles(); ++i)
            if (list->GetNthStyle(i) == style)
                return list->SetCurrent(style);
        SetCommandFailed();
    }
    ZelString* CreateName() override { return new ZelString("Set Current TOC Style"); }
};

// A style's references into its own document, found again by name in the
// document that loads it (kInvalidUID where that has none).
UID SameNamedStyle(IDataBase* from, UID style, IDataBase* to, ZelIID table)
{
    // No style set stays no style, with no lookup made. Otherwise the name is read from the source
    // database, which therefore must still be open.
    if (style == kInvalidUID)
        return kInvalidUID;
    InterfacePtr<IStyleInfo> info(from, style, IStyleInfo::kDefaultIID);
    InterfacePtr<IStyleNameTable> names(to, GetWorkspaceUID(to), table);
    return info && names ? names->FindEntryByName(info->GetName()) : kInvalidUID;
}

// Works on a copy, so the source document's style is untouched. A UID from one database is
// meaningless in another, hence every reference is looked up again, with the table chosen by kind:
// the default table for the title and entry styles, the character style table for page numbers and
// separators.
TOCStyleSettings Rebased(TOCStyleSettings s, IDataBase* from, IDataBase* to)
{
    s.titleStyle = SameNamedStyle(from, s.titleStyle, to, IStyleNameTable::kDefaultIID);
    for (TOCEntry& e : s.entries) {
        InterfacePtr<IStyleNameTable> names(to, GetWorkspaceUID(to), IStyleNameTable::kDefaultIID);
        // Uses the name stored in the entry rather than the old UID, so it works even if the
        // source document no longer has that style.
        e.style = names ? names->FindEntryByName(e.styleName) : kInvalidUID;
        // This fixed value is carried over as it is; looking it up by name would lose the choice.
        if (e.entryStyle != kTOCBodyTextStyleUID)
            e.entryStyle = SameNamedStyle(from, e.entryStyle, to, IStyleNameTable::kDefaultIID);
        e.pageNumberStyle = SameNamedStyle(from, e.pageNumberStyle, to, IID_ICHARSTYLENAMETABLE);
        e.separatorStyle = SameNamedStyle(from, e.separatorStyle, to, IID_ICHARSTYLENAMETABLE);
    }
    return s;
}

// Takes the styles of another document: the document open already, else
// opened for the command and closed again. A file that opens as no
// document fails the command with nothing changed.
class CLoadTOCStylesCmd final : public Command {
public:
    explicit CLoadTOCStylesCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        IDataBase* db = nullptr;
        CTOCStyleList* list = ListOf(this, db);
        InterfacePtr<ISysFileData> file(this, ISysFileData::kDefaultIID);
        if (!list || !file || file->GetSysFile().GetPath().empty())
            return SetCommandFailed();
        const SysFile& path = file->GetSysFile();
        // An open document is used as it stands, including changes not yet saved to its file.
        UIDRef source = FindOpenDocument(path.GetPath());
        bool opened = false;
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        if (!source.GetDataBase()) {
            if (!files || files->Open(path, &source) != 0 || !source.GetDataBase()) {
                // Drops whatever error the attempt to open left behind, so the command ends with
                // its own kFailure.
                ErrorUtils::ZelSetGlobalErrorCode(0);
                return SetCommandFailed();
            }
            opened = true;
        }
        IDataBase* from = source.GetDataBase();
        // Settings are copied out and rebased while both databases are open, because the source
        // may be closed before they are stored. The interface pointers into the source end with
        // this block, ahead of the close.
        std::vector<TOCStyleSettings> loaded;
        if (InterfacePtr<ITOCStyleList> theirs{from, GetWorkspaceUID(from), ITOCStyleList::kDefaultIID}) {
            for (int32_t i = 1; i < theirs->CountStyles(); ++i) // their "[Default]" stays theirs
                if (InterfacePtr<ITOCStyle> style{from, theirs->GetNthStyle(i), ITOCStyle::kDefaultIID})
                    loaded.push_back(Rebased(style->GetSettings(), from, db));
        }
        // Closes only what this command opened; a document the user has open stays open.
        if (opened)
            files->Close(source, IDocFileHandler::kSuppressUI, kFalse, kFalse);
        // Loading a document's styles into itself changes nothing and counts as success.
        if (from == db)
            return;
        // A name already present is overwritten in place and keeps its UID and position; a new
        // name is appended. Styles found only in the target are left alone.
        for (const TOCStyleSettings& settings : loaded) {
            const UID named = list->FindStyle(settings.name);
            if (named == kInvalidUID) {
                if (NewStyle(db, list, settings) == kInvalidUID)
                    return SetCommandFailed();
            } else if (InterfacePtr<ITOCStyle> style{db, named, ITOCStyle::kDefaultIID}) {
                style->SetSettings(settings);
            }
        }
    }
    ZelString* CreateName() override { return new ZelString("Load TOC Styles"); }
};

// A new workspace gets "[Default]" as its making, no step to undo.
class CTOCWorkspaceResponder final : public CResponder {
public:
    explicit CTOCWorkspaceResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        const UIDRef workspace = data ? data->GetWorkspace() : UIDRef();
        IDataBase* db = workspace.GetDataBase();
        InterfacePtr<ITOCStyleList> list(workspace, ITOCStyleList::kDefaultIID);
        // A list that already has styles is left as it is, so the signal can arrive again for the
        // same workspace without adding a second default.
        if (!db || !list || list->CountStyles() > 0)
            return;
        Utils<ICmdUtils> cmds;
        // Recording is switched off for the transaction, and the returned state is kept so that
        // the caller's setting, not a fixed value, is put back at the end.
        const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
        // Read before the transaction, which would itself mark the database modified.
        const bool modified = db->IsModified() != kFalse;
        db->BeginTransaction("Default TOC style");
        TOCStyleSettings settings;
        settings.name = ZelString(kDefaultTOCStyleName);
        settings.title = ZelString("Contents");
        (void)NewStyle(db, static_cast<CTOCStyleList*>(list.get()), settings);
        db->EndTransaction();
        // Cleared only if the database was unmodified before, so a new document doesn't appear
        // changed while real pending changes keep their mark.
        if (!modified)
            db->SetModified(kFalse);
        if (cmds)
            (void)cmds->SetRecordingState(db, recording);
    }
};

} // namespace

// Only records the error; it doesn't leave the caller, so callers return along with it or straight
// after.
void SetCommandFailed() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

// Compares the path as an exact string, so another spelling of the same file is not found. The
// result is the database with its root UID, or an empty UIDRef when nothing matches.
UIDRef FindOpenDocument(const std::string& path)
{
    PlugInHost* host = HostOf(Utils<ICmdUtils>());
    InterfacePtr<ISession> session(host ? static_cast<ISession*>(QueryInterfaceOrNil(host->HostObject(), ISession::kDefaultIID))
                                        : nullptr);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    // An empty path matches nothing, which keeps it from finding a document that has no file path
    // yet. A missing session or application ends the loop before it starts.
    for (int32_t i = 0; app && !path.empty() && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        if (doc && doc->GetSysFile().GetPath() == path)
            return UIDRef(doc->GetDocDataBase(), doc->GetDocDataBase()->GetRootUID());
    }
    return UIDRef();
}

// Registers the implementations first, then the bosses that refer to them by id. The text returned
// joins what the Class calls report, in order.
std::string RegisterTOCStylesPart(HostRegistrar& r)
{
    r.Implementation<CTOCStyleList>(kTOCStyleListImpl);
    r.Implementation<CTOCStyle>(kTOCStyleImpl);
    r.Implementation<CTOCStyleCmdData>(kTOCStyleCmdDataImpl);
    r.Implementation<CTOCStyleNameData>(kTOCStyleNameDataImpl);
    r.Implementation<CNewTOCStyleCmd>(kNewTOCStyleCmdImpl);
    r.Implementation<CSaveTOCStyleCmd>(kSaveTOCStyleCmdImpl);
    r.Implementation<CDeleteTOCStyleCmd>(kDeleteTOCStyleCmdImpl);
    r.Implementation<CTOCWorkspaceResponder>(kTOCWorkspaceResponderImpl);
    r.Implementation<CLoadTOCStylesCmd>(kLoadTOCStylesCmdImpl);
    r.Implementation<CSetCurrentTOCStyleCmd>(kSetCurrentTOCStyleCmdImpl);
    // Both workspace kinds get the same list class, which the casts in ListOf and in the responder
    // depend on.
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{ITOCStyleList::kDefaultIID.Get(), kTOCStyleListImpl.Get()}});
    const uint32_t command = ICommand::kDefaultIID.Get();
    const uint32_t settings = ITOCStyleCmdData::kDefaultIID.Get();
    std::string e = r.Class(kTOCStyleBoss, kInvalidClass, {{ITOCStyle::kDefaultIID.Get(), kTOCStyleImpl.Get()}});
    e += r.Class(kNewTOCStyleCmdBoss, kInvalidClass, {{command, kNewTOCStyleCmdImpl.Get()}, {settings, kTOCStyleCmdDataImpl.Get()}});
    // Save carries both data interfaces, because a rename needs the old name beside the new
    // settings.
    e += r.Class(kSaveTOCStyleCmdBoss, kInvalidClass,
                 {{command, kSaveTOCStyleCmdImpl.Get()}, {settings, kTOCStyleCmdDataImpl.Get()},
                  {ITOCStyleNameData::kDefaultIID.Get(), kTOCStyleNameDataImpl.Get()}});
    e += r.Class(kDeleteTOCStyleCmdBoss, kInvalidClass,
                 {{command, kDeleteTOCStyleCmdImpl.Get()}, {ITOCStyleNameData::kDefaultIID.Get(), kTOCStyleNameDataImpl.Get()}});
    e += r.Class(kLoadTOCStylesCmdBoss, kInvalidClass,
                 {{command, kLoadTOCStylesCmdImpl.Get()}, {ISysFileData::kDefaultIID.Get(), 0x1012},
                  {IIntData::kDefaultIID.Get(), 0x1007}, {IBoolData::kDefaultIID.Get(), 0x1004}});
    e += r.Class(kSetCurrentTOCStyleCmdBoss, kInvalidClass,
                 {{command, kSetCurrentTOCStyleCmdImpl.Get()}, {IUIDData::kDefaultIID.Get(), 0x100d}});
    // The service provider entry ties the responder to the new-workspace signal; without it
    // Respond would not be called for one.
    e += r.Class(kTOCWorkspaceResponderBoss, kInvalidClass,
                 {{IK2ServiceProvider::kDefaultIID.Get(), kNewWorkspaceSignalServiceImpl.Get()},
                  {IResponder::kDefaultIID.Get(), kTOCWorkspaceResponderImpl.Get()}});
    return e;
}

} // namespace host
