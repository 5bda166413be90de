// The composite-font commands that act on files and whole documents: read
// a font file into a description and compare it with a font (0xcb17),
// replace the fonts of an opened document that were given new names
// (0xcb18), load a font file into a document's list (0xcb19), make the fonts
// of a document file available to the font engine (0xcb1a), and purge the
// folder's files of fonts nothing uses (0xcb1b). Results travel as the
// host's global error code.
//
// Traps: a font file is read whole into memory (at most its ceiling) and
// checked there; only files the font engine found inside the composite-font
// folder are purged, never one a font of its own names elsewhere.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFindChange.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FontFolder.h"
#include "Required/Mosaicor/model/FontFileLimits.h"

#include <fstream>
#include <memory>
#include <set>
#include <iterator>
#include <string>
#include <vector>

namespace mosaicor {
namespace {

bool IsJapanese() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

IDocument* QueryItemDocument(ICommand& cmd);

void NotifyDocument(ICommand& cmd, ClassID change)
{
    InterfacePtr<IDocument> doc(QueryItemDocument(cmd));
    if (InterfacePtr<ISubject> subject{doc, ISubject::kDefaultIID})
        subject->Change(change, ZelIID(kCompositeFontProtocol), &cmd);
}

// The document of the command's first item while it is open; null else. A
// scheduled command may run after its document closed, when the item's
// database is gone: it is matched against the open documents before use.
IDocument* QueryItemDocument(ICommand& cmd)
{
    const UIDList* items = cmd.GetItemList();
    if (!items || items->Length() < 1 || !items->GetDataBase())
        return nullptr;
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t d = 0; app && d < app->CountDocuments(); ++d)
        if (IDocument* doc = app->QueryNthDocument(d)) {
            if (doc->GetDocDataBase() == items->GetDataBase())
                return doc;
            doc->Release();
        }
    return nullptr;
}

// The file's bytes, whole; false when it cannot be read or is larger than
// any font file.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    if (path.empty())
        return false;
    std::ifstream in(win32::ToNativePath(path), std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFontFileBytes)
        return false;
    in.seekg(0);
    bytes.resize(size_t(size));
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool IsKanjiName(const ZelString& name)
{
    ZelString translated("Kanji");
    translated.SetTranslatable(kTrue);
    translated.Translate();
    return name.GetPlatformString() == "Kanji" || name.GetPlatformString() == translated.GetPlatformString();
}

// Files of an older form name their first class otherwise and keep
// Shift-JIS ranges: the first becomes "Kanji" over every code, the others'
// ranges are converted.
void FixOlderForm(ICompositeFontData& font)
{
    InterfacePtr<ICompositeFontComponent> first(font.QueryComponent(0));
    if (!first || IsKanjiName(first->GetName()))
        return;
    for (int32_t i = 0; i < font.CountComponents(); ++i) {
        InterfacePtr<ICompositeFontComponent> c(font.QueryComponent(i));
        IDataBase* db = c ? ::GetDataBase(c) : nullptr;
        if (!c)
            continue;
        if (db)
            db->BeginTransaction("Composite-font file of an older form");
        if (i == 0) {
            c->SetName(ZelString("Kanji"));
            c->ClearRanges();
            c->AddIdentityRange(0, 0xffff, 1);
        } else {
            c->ConvertLegacyRanges();
        }
        if (db)
            db->EndTransaction();
    }
}

// Reads the file into the font (its context set by the caller); 0, else 1
// with the font's components deleted.
int32_t ReadFontFile(ICompositeFontData& font, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return 1;
    InterfacePtr<IZelStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    if (!in || font.ReadWriteFontFile(in.get()) != 0) {
        font.DeleteAllComponents();
        return 1;
    }
    FixOlderForm(font);
    return 0;
}

// Reads the font file the text data names into the description and sets
// the flag data when it equals the composite font the UID data names.
class CReadCompositeFontFileCmd final : public Command {
public:
    explicit CReadCompositeFontFileCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        // Unset flag data answers true: it starts false.
        if (InterfacePtr<IBoolData> equal{this, IBoolData::kDefaultIID})
            equal->Set(kFalse);
        InterfacePtr<ICompositeFontData> description(this, ICompositeFontData::kDefaultIID);
        InterfacePtr<IStringData> path(this, IStringData::kDefaultIID);
        InterfacePtr<IUIDData> target(this, IUIDData::kDefaultIID);
        if (!description || !path || !target)
            return ErrorUtils::ZelSetGlobalErrorCode(1);
        InterfacePtr<ICompositeFontData> font(target->GetItemDataBase(), target->GetUID(), ICompositeFontData::kDefaultIID);
        // Families are bound in the target's database, so the comparison
        // compares like with like.
        description->SetContext(font ? (font->GetContext() ? font->GetContext() : font.get()) : nullptr);
        int32_t result = ReadFontFile(*description, path->GetString().GetPlatformString());
        description->SetContext(nullptr);
        if (result == 0 && font && description->IsEqual(font.get()) != 0)
            if (InterfacePtr<IBoolData> equal{this, IBoolData::kDefaultIID})
                equal->Set(kTrue);
        description->DeleteAllComponents();
        if (result != 0)
            ErrorUtils::ZelSetGlobalErrorCode(result);
    }
    void DoNotify() override
    {
        InterfacePtr<IUIDData> target(this, IUIDData::kDefaultIID);
        IDataBase* db = target ? target->GetItemDataBase() : nullptr;
        if (InterfacePtr<ISubject> subject{db, db ? db->GetRootUID() : kInvalidUID, ISubject::kDefaultIID})
            subject->Change(kReadCompositeFontFileCmdBoss, ZelIID(kCompositeFontProtocol), this);
    }
    ZelString* CreateName() override { return new ZelString("Read a composite font file"); }
};

// Loads a font file into the document's list through the create command:
// at once for the used-font responder, scheduled for other callers.
class CLoadCompositeFontFileCmd final : public Command {
public:
    explicit CLoadCompositeFontFileCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override { ErrorUtils::ZelSetGlobalErrorCode(Load()); }
    void DoNotify() override { NotifyDocument(*this, kLoadCompositeFontFileCmdBoss); }
    ZelString* CreateName() override { return new ZelString("Load a composite font file"); }

private:
    int32_t Load()
    {
        if (InterfacePtr<IBoolData> started{this, IBoolData::kDefaultIID})
            started->Set(kFalse); // unset flag data answers true
        InterfacePtr<IStringData> path(this, IStringData::kDefaultIID);
        InterfacePtr<IDocument> doc(QueryItemDocument(*this));
        Utils<ICmdUtils> cmds;
        if (!path || !doc || !cmds || doc->GetDocWorkSpace() == kInvalidUID)
            return 1;
        InterfacePtr<ICommand> create(cmds->CreateCommand(kCreateCompositeFontCmdBoss));
        InterfacePtr<ICompositeFontData> font(create, ICompositeFontData::kDefaultIID);
        if (!font)
            return 1;
        font->SetContext(doc.get());
        const int32_t read = ReadFontFile(*font, path->GetString().GetPlatformString());
        if (read != 0) {
            font->SetContext(nullptr);
            return 1;
        }
        create->SetItemList(UIDList(doc->GetDocDataBase(), {doc->GetDocWorkSpace()}));
        InterfacePtr<IIntData> caller(this, IIntData::kDefaultIID);
        if (caller && caller->Get() == kUsedFontsResponderCaller)
            (void)cmds->ProcessCommand(create);
        else
            (void)cmds->ScheduleCommand(create);
        if (InterfacePtr<IBoolData> started{this, IBoolData::kDefaultIID})
            started->Set(kTrue);
        font->SetContext(nullptr);
        return 0;
    }
};

// The PostScript names of a list's entries other than its root.
void AddPostScriptNames(IDataBase* db, UID workspace, std::set<std::string>& names)
{
    InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
    if (!list)
        return;
    const UID root = list->GetRootStyleUID();
    for (int32_t i = 0; i < list->GetNumStyles(); ++i) {
        const UID uid = list->GetNthStyle(i);
        InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
        if (uid != root && font)
            names.insert(font->GetPostScriptName().GetPlatformString());
    }
}

// What uses composite fonts, gathered once: a used-font list's refresh
// walks every run of its document, so a check per font would cost the
// documents' text once per font.
struct CompositeFontUse {
    std::set<std::string> sessionNames;  // scope 0: PostScript names of the session's list
    std::set<std::string> documentNames; // scope 1: of the open documents' lists, and their text's fonts
};

CompositeFontUse GatherCompositeFontUse()
{
    CompositeFontUse use;
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    if (!session)
        return use;
    if (IDataBase* db = session->GetWorkspaceDataBase())
        AddPostScriptNames(db, db->GetRootUID(), use.sessionNames);
    InterfacePtr<IApplication> app(session->QueryApplication());
    for (int32_t d = 0; app && d < app->CountDocuments(); ++d) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(d));
        if (!doc)
            continue;
        AddPostScriptNames(doc->GetDocDataBase(), doc->GetDocWorkSpace(), use.documentNames);
        InterfacePtr<IUsedFontList> used(doc, IUsedFontList::kDefaultIID);
        if (!used)
            continue;
        used->Refresh();
        for (int32_t i = 0; i < used->CountFonts(); ++i)
            use.documentNames.insert(used->GetNthFontName(i).GetPlatformString());
    }
    return use;
}

// Scope 0: the session's list names the font; scope 1: an open document's
// list does, or its text is set in it.
bool IsCompositeFontInUse(const CompositeFontUse& use, const ZelString& postScriptName, const ZelString& family,
                          int32_t scope)
{
    if (scope == 0)
        return use.sessionNames.count(postScriptName.GetPlatformString()) > 0;
    return use.documentNames.count(postScriptName.GetPlatformString()) > 0 ||
           use.documentNames.count(family.GetPlatformString()) > 0;
}

// The file's native path when it lies inside the composite-font folder
// (not the folder itself); empty else.
std::string InFolder(const std::string& file)
{
    std::string folder;
    if (file.empty() || !CompositeFontFolderPath(folder))
        return {};
    const std::string prefix = win32::ToNativePath(folder) + "/";
    return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0 ? file : std::string();
}

// Deletes the font files of the folder that the font engine lists as
// available composite fonts and that neither the session's list nor an open
// document uses.
class CPurgeCompositeFontFilesCmd final : public Command {
public:
    explicit CPurgeCompositeFontFilesCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        IDataBase* sessionDB = session ? session->GetWorkspaceDataBase() : nullptr;
        InterfacePtr<ICompositeFontManager> manager(sessionDB, sessionDB ? sessionDB->GetRootUID() : kInvalidUID,
                                                    ICompositeFontManager::kDefaultIID);
        if (!fonts || !manager)
            return;
        m_purgeList.clear();
        const CompositeFontUse use = GatherCompositeFontUse();
        for (int32_t g = 0; g < fonts->CountFontGroups(); ++g) {
            const ZelString group = fonts->GetFontGroupName(g);
            InterfacePtr<IZelFont> face(fonts->QueryFontGroupFace(group, 0));
            if (!face || face->GetFontTechnology() != IZelFont::kTechnologyComposite ||
                face->GetFontState() != IZelFont::kStateAvailable)
                continue;
            const std::string path = InFolder(manager->GetFontFilePath(face.get()).GetPlatformString());
            if (path.empty())
                continue;
            const ZelString postScriptName = face->GetPostScriptName();
            if (!IsCompositeFontInUse(use, postScriptName, group, 0) && !IsCompositeFontInUse(use, postScriptName, group, 1))
                m_purgeList.push_back(path);
        }
        for (const std::string& path : m_purgeList) {
            (void)win32::DeleteFileA(path.c_str());
            if (FileExists(path)) {
                (void)ReleaseFontFile(win32::ToWindowsPath(path));
                (void)win32::DeleteFileA(path.c_str());
            }
        }
    }
    ZelString* CreateName() override { return new ZelString("Purge composite font files"); }

private:
    std::vector<std::string> m_purgeList;
};

// Makes the composite fonts of the document file the text data names
// available: the document opened for it when it is not open (and closed
// again), each font whose file the font engine lists but cannot use written
// again; the flag data set when one of them is available already.
class CRegisterDocumentCompositeFontsCmd final : public Command {
public:
    explicit CRegisterDocumentCompositeFontsCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        if (InterfacePtr<IBoolData> available{this, IBoolData::kDefaultIID})
            available->Set(kFalse); // unset flag data answers true
        InterfacePtr<IStringData> path(this, IStringData::kDefaultIID);
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        Utils<ICmdUtils> cmds;
        if (!path || path->GetString().IsEmpty() || !app || !cmds)
            return;
        const std::string file = path->GetString().GetPlatformString();
        InterfacePtr<IDocument> doc;
        for (int32_t d = 0; !doc && d < app->CountDocuments(); ++d)
            if (InterfacePtr<IDocument> open{app->QueryNthDocument(d)}; open && open->GetSysFile().GetPath() == file)
                doc = open;
        const bool openedHere = !doc;
        if (openedHere) {
            InterfacePtr<ICommand> opening(cmds->CreateCommand(kOpenFileCmdBoss));
            InterfacePtr<IOpenFileCmdData> data(opening, IOpenFileCmdData::kDefaultIID);
            if (!data)
                return;
            data->Set(SysFile(file), 0, 1, 0);
            (void)cmds->ProcessCommand(opening);
            const UIDList* opened = opening->GetItemList();
            if (ErrorUtils::ZelGetGlobalErrorCode() != 0 || !opened || opened->Length() < 1 || !opened->GetDataBase()) {
                ErrorUtils::ZelSetGlobalErrorCode(0);
                return;
            }
            doc = InterfacePtr<IDocument>(opened->GetDataBase(), (*opened)[0], IDocument::kDefaultIID);
            if (!doc)
                return;
        }
        WriteUnavailableFonts(*doc);
        if (openedHere) {
            const UIDRef ref(doc->GetDocDataBase(), doc->GetDocDataBase()->GetRootUID());
            doc = InterfacePtr<IDocument>();
            InterfacePtr<IDocFileHandlerRegistry> handlers(gPlugInHost, IDocFileHandlerRegistry::kDefaultIID);
            if (InterfacePtr<IDocFileHandler> handler{handlers ? handlers->QueryHandler(ref) : nullptr})
                (void)handler->Close(ref, IDocFileHandler::kSuppressUI, kFalse, kFalse);
        }
    }
    ZelString* CreateName() override { return new ZelString("Register the composite fonts of a document"); }

private:
    void WriteUnavailableFonts(IDocument& doc)
    {
        IDataBase* db = doc.GetDocDataBase();
        const UID workspace = doc.GetDocWorkSpace();
        InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
        Utils<ICmdUtils> cmds;
        if (!list || !fonts || !cmds)
            return;
        const UID root = list->GetRootStyleUID();
        for (int32_t i = 0; i < list->GetNumStyles(); ++i) {
            const UID uid = list->GetNthStyle(i);
            InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
            if (uid == root || !font)
                continue;
            InterfacePtr<IZelFont> known(fonts->QueryFont(font->GetPostScriptName()));
            if (!known)
                continue;
            if (known->GetFontState() == IZelFont::kStateAvailable) {
                if (InterfacePtr<IBoolData> available{this, IBoolData::kDefaultIID})
                    available->Set(kTrue);
                continue;
            }
            InterfacePtr<ICommand> write(cmds->CreateCommand(kWriteCompositeFontFileCmdBoss));
            InterfacePtr<ICompositeFontData> description(write, ICompositeFontData::kDefaultIID);
            if (!description)
                continue;
            description->SetName(font->GetName());
            write->SetItemList(UIDList(db, {workspace}));
            (void)cmds->ProcessCommand(write);
            ErrorUtils::ZelSetGlobalErrorCode(0);
        }
    }
};

// Replaces, in the document's text, every composite font the duplicate-name
// observer gave a new name by its renamed copy, deletes the old definitions
// and shows the warning. The session's find-and-change settings are put
// back afterwards.
class CReplaceCompositeFontCmd final : public Command {
public:
    explicit CReplaceCompositeFontCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IFindChangeSettings> settings(
            session ? static_cast<IFindChangeSettings*>(session->QueryWorkspace(IFindChangeSettings::kDefaultIID)) : nullptr);
        struct Saved {
            IDataBase* db;
            AttributeBossList find, change;
            UID findStyle, changeStyle;
            FindChangeOptions options;
        };
        std::unique_ptr<Saved> saved;
        if (settings)
            saved.reset(new Saved{settings->GetDataBase(), settings->GetFindAttributes(), settings->GetChangeAttributes(),
                                  settings->GetFindStyle(), settings->GetChangeStyle(), settings->GetOptions()});
        ReplaceRenamedFonts();
        if (saved)
            RestoreSettings(*saved);
    }
    void DoNotify() override { NotifyDocument(*this, kReplaceCompositeFontCmdBoss); }
    ZelString* CreateName() override { return new ZelString("Replace a composite font"); }

private:
    template <class S>
    static void RestoreSettings(const S& s)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> attrs(cmds ? cmds->CreateCommand(kFindChangeAttributesCmdBoss) : nullptr);
        InterfacePtr<IFindChangeAttributesData> data(attrs, IFindChangeAttributesData::kDefaultIID);
        InterfacePtr<ICommand> options(cmds ? cmds->CreateCommand(kFindChangeOptionsCmdBoss) : nullptr);
        InterfacePtr<IFindChangeOptionsData> optionsData(options, IFindChangeOptionsData::kDefaultIID);
        if (!data || !optionsData)
            return;
        data->ResetFindAttributes(), data->ResetChangeAttributes(), data->ResetFindStyle(), data->ResetChangeStyle();
        data->PrepareFind();
        data->SetDataBase(s.db);
        data->SetFindAttributes(s.find);
        data->PrepareChange();
        data->SetChangeAttributes(s.change);
        data->SetFindStyle(s.findStyle);
        data->SetChangeStyle(s.changeStyle);
        (void)cmds->ProcessCommand(attrs);
        optionsData->Set(s.options);
        (void)cmds->ProcessCommand(options);
    }

    InterfacePtr<IZelUnknown> FamilyAttribute(UID family)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
        if (InterfacePtr<ITextAttrUID> uid{a, ITextAttrUID::kDefaultIID})
            uid->Set(family);
        return a;
    }
    static InterfacePtr<IZelUnknown> StyleAttribute(const ZelString& style)
    {
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontStyleBoss, IID_IZELUNKNOWN)));
        if (InterfacePtr<ITextAttrFont> font{a, ITextAttrFont::kDefaultIID})
            font->Set(style, {});
        return a;
    }

    void ReplaceRenamedFonts()
    {
        InterfacePtr<IDocument> doc(QueryItemDocument(*this));
        if (!doc)
            return;
        m_db = doc->GetDocDataBase();
        m_workspace = doc->GetDocWorkSpace();
        InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<IFontFamilyList> families(m_db, m_workspace, IFontFamilyList::kDefaultIID);
        InterfacePtr<ICompositeFontManager> manager(m_db, m_workspace, ICompositeFontManager::kDefaultIID);
        if (!list || !families || !manager)
            return;
        m_families = families.get();
        const bool japanese = IsJapanese();
        // The text's fonts, gathered once (a refresh walks every run); a
        // replacement changes only the runs of its own old font.
        const std::set<std::string> usedNames = UsedNames(*doc);
        const int32_t candidates = manager->CountRenameCandidates();
        for (int32_t v = 0; v < candidates; ++v) {
            ZelString oldName, newName;
            const UID oldUID = manager->GetRenameCandidate(v, oldName);
            (void)manager->GetNewName(v, newName);
            if (newName.IsEmpty())
                continue;
            InterfacePtr<ICompositeFontData> newFont(m_db, list->FindEntryByName(newName), ICompositeFontData::kDefaultIID);
            if (!newFont)
                continue;
            InterfacePtr<ICompositeFontData> oldFont(m_db, oldUID, ICompositeFontData::kDefaultIID);
            const ZelString style = newFont->GetStyleName();
            // The text names a composite font by its family: the display
            // name on a Japanese interface, else the PostScript name.
            ZelString otherForm = oldFont ? oldFont->GetPostScriptName() : ZelString();
            if (!japanese) {
                otherForm = oldName;
                if (oldFont)
                    oldName = oldFont->GetPostScriptName();
                newName = newFont->GetPostScriptName();
            }
            if (!usedNames.count(oldName.GetPlatformString()) &&
                (otherForm.IsEmpty() || !usedNames.count(otherForm.GetPlatformString()))) {
                DeleteOldFont(oldUID);
                continue;
            }
            AttributeBossList change;
            change.ApplyAttribute(FamilyAttribute(families->GetFontFamilyUID(newName, 1)));
            change.ApplyAttribute(StyleAttribute(style));
            int32_t count = 0;
            const int32_t status = ChangeAll(oldName, oldFont ? oldFont->GetStyleName() : ZelString(), change, true, &count);
            if (status == IFindChangeEngine::kNothingFound || status == IFindChangeEngine::kNotSearched || count == 0)
                (void)ChangeAll(oldName, ZelString(), change, false, nullptr);
            if (status != IFindChangeEngine::kNotSearched)
                DeleteOldFont(oldUID);
        }
        m_families = nullptr;
        if (candidates > 0)
            ShowRenameWarning(*doc, *manager);
    }

    // The runs set in the old font's family (and style) get the change.
    int32_t ChangeAll(const ZelString& oldName, const ZelString& oldStyle, const AttributeBossList& change,
                      bool includeStyle, int32_t* count)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> attrs(cmds ? cmds->CreateCommand(kFindChangeAttributesCmdBoss) : nullptr);
        InterfacePtr<IFindChangeAttributesData> data(attrs, IFindChangeAttributesData::kDefaultIID);
        InterfacePtr<ICommand> options(cmds ? cmds->CreateCommand(kFindChangeOptionsCmdBoss) : nullptr);
        InterfacePtr<IFindChangeOptionsData> optionsData(options, IFindChangeOptionsData::kDefaultIID);
        if (!data || !optionsData)
            return IFindChangeEngine::kNotSearched;
        data->ResetFindAttributes(), data->ResetChangeAttributes(), data->ResetFindStyle(), data->ResetChangeStyle();
        AttributeBossList find;
        find.ApplyAttribute(FamilyAttribute(m_families->GetFontFamilyUID(oldName, 1)));
        if (includeStyle)
            find.ApplyAttribute(StyleAttribute(oldStyle));
        data->PrepareFind();
        data->SetDataBase(m_db);
        data->SetFindAttributes(find);
        data->PrepareChange();
        data->SetChangeAttributes(change);
        (void)cmds->ProcessCommand(attrs);
        optionsData->Set(FindChangeOptions{});
        (void)cmds->ProcessCommand(options);
        InterfacePtr<IFindChangeEngine> engine(CreateObjectTyped<IFindChangeEngine>(kFindChangeEngineBoss));
        int32_t changed = 0;
        const int32_t status = engine ? engine->ChangeAll(&changed) : IFindChangeEngine::kNotSearched;
        if (count)
            *count = changed;
        return status;
    }

    // The names of the document's three used-font lists.
    static std::set<std::string> UsedNames(IDocument& doc)
    {
        std::set<std::string> names;
        InterfacePtr<IUsedFontList> used(&doc, IUsedFontList::kDefaultIID);
        if (!used)
            return names;
        used->Refresh();
        for (int32_t list = IUsedFontList::kUsedFonts; list <= IUsedFontList::kMissingFonts; ++list)
            for (int32_t i = 0; i < used->CountNames(list); ++i)
                names.insert(used->GetName(list, i).GetPlatformString());
        return names;
    }

    void DeleteOldFont(UID oldUID)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> del(cmds ? cmds->CreateCommand(kDeleteCompositeFontCmdBoss) : nullptr);
        InterfacePtr<IUIDData> uid(del, IUIDData::kDefaultIID);
        if (!uid)
            return;
        del->SetItemList(UIDList(m_db, {m_workspace}));
        uid->Set(UIDRef(m_db, oldUID));
        (void)cmds->ProcessCommand(del);
    }

    // The warning once, for the first font that got a new name.
    static void ShowRenameWarning(IDocument& doc, ICompositeFontManager& manager)
    {
        Utils<ICmdUtils> cmds;
        for (int32_t i = 0; cmds && i < manager.CountNewNames(); ++i) {
            ZelString name;
            (void)manager.GetNewName(i, name);
            if (name.IsEmpty())
                continue;
            InterfacePtr<ICommand> warn(cmds->CreateCommand(kCompositeFontWarningCmdBoss));
            InterfacePtr<IStringData> text(warn, IStringData::kDefaultIID);
            if (!text)
                return;
            ZelString docName;
            doc.GetName(&docName);
            text->Set(docName);
            warn->SetItemList(UIDList(doc.GetDocDataBase(), {doc.GetDocDataBase()->GetRootUID()}));
            (void)cmds->ProcessCommand(warn);
            return;
        }
    }

    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
    IFontFamilyList* m_families = nullptr;
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CReadCompositeFontFileCmd, kReadCompositeFontFileCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CReplaceCompositeFontCmd, kReplaceCompositeFontCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CLoadCompositeFontFileCmd, kLoadCompositeFontFileCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CRegisterDocumentCompositeFontsCmd, kRegisterDocumentCompositeFontsCmdImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CPurgeCompositeFontFilesCmd, kPurgeCompositeFontFilesCmdImpl)
