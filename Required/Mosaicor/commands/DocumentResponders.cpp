// Composite fonts kept in step with documents: a composite font lives as a
// definition in a list (the session's, each document's) and as a file of
// the composite-font folder through which the font engine offers it.
//
// - An opened document gets the files its fonts lack (the after-open
//   signal) and its duplicate-name observer (DuplicateNames.cpp), or, with
//   no fonts of its own on a Japanese interface, the session's template;
//   its close-and-save observer is attached.
// - A new document (the new-workspace signal of its workspace) gets the
//   session's composite fonts and template, and its close-and-save
//   observer.
// - A document whose files the host walks (the document-files signal) gets
//   the files its fonts lack before they are looked for, and its observers.
// - The close-and-save observer (on the document, IID 0xcb05) deletes the
//   closing document's files that nothing else uses (an open chapter of an
//   open book keeps all of its own), and after a save that
//   finds the text using composite fonts its list lacks, loads them and
//   saves once more.
//
// Trap: file names handled here come from documents; only a plain name is
// joined to the folder (GetCompositeFontFilePath), so a stored name cannot
// reach outside it.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAlertMgr.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IDocumentFiles.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IStartup.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FontFolder.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace mosaicor {
namespace {

constexpr const char* kResaveName = "Save Document including Composite Fonts";
constexpr int32_t kFontListWaitTicks = 200;
constexpr int32_t kKnownNamesWaitTicks = 40;

bool IsJapanese() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

std::string Lower(const ZelString& s)
{
    std::string text = s.GetPlatformString();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The name a composite font goes by for the font engine and the user here:
// its display name on a Japanese interface, else its PostScript name.
ZelString EngineName(ICompositeFontData& font) { return IsJapanese() ? font.GetName() : font.GetPostScriptName(); }

void ShowError(const char* key, const ZelString& name)
{
    PlugInResourceAccess resources;
    ZelString text(key);
    text.SetTranslatable(kTrue);
    text.Translate();
    ReplaceStringParameters(&text, &name);
    if (Utils<IAlertMgr> alerts; alerts)
        (void)alerts->ShowAlert(IAlertMgr::kError, text);
}

IDataBase* SessionDataBase()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? session->GetWorkspaceDataBase() : nullptr;
}

InterfacePtr<ICompositeFontManager> SessionManager()
{
    IDataBase* db = SessionDataBase();
    return {db, db ? db->GetRootUID() : kInvalidUID, ICompositeFontManager::kDefaultIID};
}

// The fonts of a list other than its root, in list order.
std::vector<UID> FontsOf(ICompositeFontList& list)
{
    std::vector<UID> fonts;
    const UID root = list.GetRootStyleUID();
    for (int32_t i = 0; i < list.GetNumStyles(); ++i)
        if (const UID uid = list.GetNthStyle(i); uid != kInvalidUID && uid != root)
            fonts.push_back(uid);
    return fonts;
}

// Each open document other than `except`, with one reference.
std::vector<InterfacePtr<IDocument>> OtherDocuments(IDataBase* except)
{
    std::vector<InterfacePtr<IDocument>> docs;
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    for (int32_t d = 0; app && d < app->CountDocuments(); ++d)
        if (InterfacePtr<IDocument> doc{app->QueryNthDocument(d)}; doc && doc->GetDocDataBase() != except)
            docs.push_back(std::move(doc));
    return docs;
}

// Polls the font list until it differs from before (or the wait ends), then
// has the folders looked at again and the font menus rebuilt.
void WaitForFontList(int32_t before)
{
    if (InterfacePtr<IFontFolderService> folder{gPlugInHost, IFontFolderService::kDefaultIID}) {
        (void)folder->WaitForFontList(before, kFontListWaitTicks, 1);
        folder->UpdateFontFolder(1);
    }
    if (InterfacePtr<IFontMenuService> menus{gPlugInHost, IFontMenuService::kDefaultIID}) {
        menus->RefreshFontMenus();
        menus->UpdateFontMenus(0);
    }
}

int32_t FontListState()
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    return fonts ? fonts->GetFontListState(0) : 0;
}

void DeletePlaceholderFile()
{
    std::string folder;
    if (!GetCompositeFontFolder(folder) || win32::IsSymbolicLinkA(folder.c_str()))
        return;
    if (const std::string dummy = folder + "\\" + std::string(kPlaceholderFileName); FileExists(dummy))
        (void)win32::DeleteFileA(dummy.c_str());
}

// Loads a font file into the document's list at once; the load's flag, 0
// on an error (cleared).
int16_t LoadCompositeFontFile(IDocument& doc, const std::string& path)
{
    Utils<ICmdUtils> cmds;
    if (path.empty() || !FileExists(path) || !cmds)
        return 0;
    InterfacePtr<ICommand> load(cmds->CreateCommand(kLoadCompositeFontFileCmdBoss));
    InterfacePtr<IStringData> file(load, IStringData::kDefaultIID);
    InterfacePtr<IIntData> caller(load, IIntData::kDefaultIID);
    InterfacePtr<IBoolData> started(load, IBoolData::kDefaultIID);
    if (!file || !caller || !started)
        return 0;
    IDataBase* db = doc.GetDocDataBase();
    load->SetItemList(UIDList(db, {db->GetRootUID()}));
    file->Set(ZelString(path));
    caller->Set(kUsedFontsResponderCaller);
    started->Set(kFalse);
    (void)cmds->ProcessCommand(load);
    if (ErrorUtils::ZelGetGlobalErrorCode() != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return 0;
    }
    return started->Get() ? 1 : 0;
}

} // namespace

// The composite fonts the document's text is set in but its list lacks,
// loaded from their files; 1 when one of them had a file. `refresh` false
// takes the used-font list as it stands (it was just gathered). A refresh
// is heard by the used-fonts responder, which takes the fonts in itself:
// what it took in counts as found here.
int16_t LoadMissingCompositeFonts(IDocument& doc, bool refresh)
{
    IDataBase* db = doc.GetDocDataBase();
    InterfacePtr<IUsedFontList> used(&doc, IUsedFontList::kDefaultIID);
    InterfacePtr<ICompositeFontList> list(db, doc.GetDocWorkSpace(), ICompositeFontList::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!used || !list || !fonts)
        return 0;
    if (list->GetNumStyles() <= 1)
        if (InterfacePtr<ICompositeFontData> root{db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID};
            !root || root->CountComponents() == 0)
            return 0; // nothing composite was ever set up here: the text uses none
    const int32_t listed = list->GetNumStyles();
    if (refresh)
        used->Refresh();
    InterfacePtr<ICompositeFontManager> manager = SessionManager();
    if (!manager)
        return 0;
    int16_t result = list->GetNumStyles() > listed ? 1 : 0;
    for (int32_t i = 0; i < used->CountFonts(); ++i) {
        InterfacePtr<IFontFamily> family(db, used->GetNthFontFamily(i), IFontFamily::kDefaultIID);
        if (!family)
            continue;
        InterfacePtr<IZelFont> font(fonts->QueryFontGroupFace(family->GetFamilyName(), 0));
        if (!font || font->GetFontTechnology() != IZelFont::kTechnologyComposite ||
            list->FindEntryByName(font->GetFamilyName()) != kInvalidUID)
            continue;
        const std::string path = manager->GetFontFilePath(font.get()).GetPlatformString();
        if (path.empty())
            continue;
        result = 1;
        (void)LoadCompositeFontFile(doc, path);
    }
    return result;
}

namespace {

// Writes the file of one font of the document; true when it was written.
// A failure other than a component without a PostScript name is shown.
bool WriteFontFile(IDocument& doc, UID font)
{
    IDataBase* db = doc.GetDocDataBase();
    InterfacePtr<ICompositeFontData> data(db, font, ICompositeFontData::kDefaultIID);
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> write(cmds ? cmds->CreateCommand(kWriteCompositeFontFileCmdBoss) : nullptr);
    InterfacePtr<IUIDData> uid(write, IUIDData::kDefaultIID);
    InterfacePtr<ICompositeFontData> description(write, ICompositeFontData::kDefaultIID);
    if (!data || !uid || !description)
        return false;
    data->SetContext(&doc);
    write->SetItemList(UIDList(db, {doc.GetDocWorkSpace()}));
    uid->Set(UIDRef(db, font));
    description->SetName(data->GetName());
    (void)cmds->ProcessCommand(write);
    const int32_t error = ErrorUtils::ZelGetGlobalErrorCode();
    if (error != 0) {
        if (error != kCompositeFontNoComponentFontError)
            ShowError("CompFontCreateErr", EngineName(*data));
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    data->SetContext(nullptr);
    return error == 0;
}

// Every font the manager knows by name (font groups and their faces'
// PostScript names), after the folders settled; and the lower-case names of
// the composite fonts of the session and of every other open document.
struct KnownNames {
    std::vector<ZelString> fonts;
    std::vector<std::string> composites;
};

KnownNames CollectKnownNames(IDocument& doc)
{
    KnownNames known;
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!fonts)
        return known;
    const int32_t state = fonts->GetFontListState(1);
    if (InterfacePtr<IFontFolderService> folder{gPlugInHost, IFontFolderService::kDefaultIID})
        (void)folder->WaitForFontList(state, kKnownNamesWaitTicks, 0);
    if (InterfacePtr<IFontMenuService> menus{gPlugInHost, IFontMenuService::kDefaultIID}) {
        menus->RefreshFontMenus();
        menus->UpdateFontMenus(0);
    }
    const int32_t groups = fonts->CountFontGroups();
    known.fonts.reserve(size_t(std::max(groups, 0)) * 2);
    for (int32_t g = 0; g < groups; ++g) {
        const ZelString group = fonts->GetFontGroupName(g);
        known.fonts.push_back(group);
        for (int32_t f = 0; f < fonts->CountFontGroupFaces(group); ++f)
            if (InterfacePtr<IZelFont> face{fonts->QueryFontGroupFace(group, f)})
                known.fonts.push_back(face->GetPostScriptName());
    }
    const auto addList = [&](IDataBase* db, UID workspace) {
        InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
        for (const UID uid : list ? FontsOf(*list) : std::vector<UID>())
            if (InterfacePtr<ICompositeFontData> f{db, uid, ICompositeFontData::kDefaultIID}) {
                std::string lower = Lower(f->GetName());
                if (std::find(known.composites.begin(), known.composites.end(), lower) == known.composites.end())
                    known.composites.push_back(std::move(lower));
            }
    };
    if (IDataBase* session = SessionDataBase())
        addList(session, session->GetRootUID());
    for (const InterfacePtr<IDocument>& other : OtherDocuments(doc.GetDocDataBase()))
        addList(other->GetDocDataBase(), other->GetDocWorkSpace());
    return known;
}

// Writes the file of each font of the document the font engine cannot use
// by its name: unknown, or a composite font whose file is gone or not
// available. A name that an installed font has, or that another open
// document or the session has a composite font of, gets no file here.
bool WriteFilesByName(IDocument& doc)
{
    IDataBase* db = doc.GetDocDataBase();
    InterfacePtr<ICompositeFontList> list(db, doc.GetDocWorkSpace(), ICompositeFontList::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    InterfacePtr<ICompositeFontManager> manager = SessionManager();
    if (!list || !fonts || !manager)
        return false;
    const KnownNames known = CollectKnownNames(doc);
    bool written = false;
    for (const UID uid : FontsOf(*list)) {
        InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
        if (!font)
            continue;
        if (std::find(known.composites.begin(), known.composites.end(), Lower(font->GetName())) != known.composites.end())
            continue;
        const ZelString name = EngineName(*font);
        bool write = std::find(known.fonts.begin(), known.fonts.end(), name) == known.fonts.end();
        if (!write) {
            InterfacePtr<IZelFont> face(fonts->QueryFontGroupFace(name, 0));
            if (!face || face->GetFontTechnology() != IZelFont::kTechnologyComposite)
                continue;
            if (face->GetFontState() != IZelFont::kStateAvailable) {
                write = true;
            } else {
                const std::string path = manager->GetFontFilePath(face.get()).GetPlatformString();
                write = path.empty() || !FileExists(path);
            }
        }
        if (write && WriteFontFile(doc, uid))
            written = true;
    }
    return written;
}

// Writes the file of each font of the document that the font engine lists
// by its PostScript name but cannot use (its file stale, a face missing).
// Asks nothing else of the folder: no rescan, no other document.
bool WriteFilesByAvailability(IDocument& doc)
{
    IDataBase* db = doc.GetDocDataBase();
    InterfacePtr<ICompositeFontList> list(db, doc.GetDocWorkSpace(), ICompositeFontList::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!list || !fonts)
        return false;
    bool written = false;
    for (const UID uid : FontsOf(*list)) {
        InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
        InterfacePtr<IZelFont> known(font ? fonts->QueryFont(font->GetPostScriptName()) : nullptr);
        if (known && known->GetFontState() != IZelFont::kStateAvailable && WriteFontFile(doc, uid))
            written = true;
    }
    return written;
}

// Gives `to` (a font of the document) the components of `from` (a font of
// the session), each on the document's family of the same name: family
// references are never carried from one database into another.
void CopyDefinitionInto(ICompositeFontData& to, ICompositeFontData& from, IDataBase* fromDB, IDataBase* toDB, UID toWorkspace)
{
    InterfacePtr<IFontFamilyList> families(toDB, toWorkspace, IFontFamilyList::kDefaultIID);
    if (!families)
        return;
    toDB->BeginTransaction("Composite font of the session");
    to.CopyComponentsFrom(&from);
    BindFamiliesByName(to, from, fromDB, *families);
    toDB->EndTransaction();
}

// The session's template, with its current default fonts, becomes the
// document's.
void CopySessionTemplate(IDocument& doc, ICompositeFontList& list)
{
    IDataBase* db = doc.GetDocDataBase();
    InterfacePtr<ICompositeFontData> root(db, list.GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    IDataBase* sessionDB = SessionDataBase();
    InterfacePtr<ICompositeFontList> sessionList(sessionDB, sessionDB ? sessionDB->GetRootUID() : kInvalidUID,
                                                 ICompositeFontList::kDefaultIID);
    InterfacePtr<ICompositeFontManager> manager = SessionManager();
    if (!root || !sessionList || !manager)
        return;
    InterfacePtr<ICompositeFontData> sessionRoot(sessionDB, sessionList->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
    if (!sessionRoot)
        return;
    manager->ApplyDefaultFonts(sessionList.get(), sessionRoot.get());
    CopyDefinitionInto(*root, *sessionRoot, sessionDB, db, doc.GetDocWorkSpace());
}

IObserver* QueryCloseSaveObserver(IDocument& doc)
{
    return static_cast<IObserver*>(doc.QueryInterface(ZelIID(kCompositeFontCloseSaveObserverIID)));
}

void AttachCloseSaveObserver(IDocument& doc)
{
    if (InterfacePtr<IObserver> observer{QueryCloseSaveObserver(doc)})
        observer->AutoAttach();
}

// The duplicate-name observer: it resolves the document's names once its
// open command is done, and detaches itself then or when the document
// closes.
void AttachOpenObserver(IDocument& doc)
{
    if (InterfacePtr<IObserver> names{&doc, ZelIID(kCompositeFontOpenObserverIID)})
        names->AutoAttach();
}

void DetachOpenObserver(IDocument& doc)
{
    if (InterfacePtr<IObserver> names{&doc, ZelIID(kCompositeFontOpenObserverIID)})
        names->AutoDetach();
}

// The files of the document's fonts written where the engine lacks them
// (checked by name against every font and open document, or only those
// the engine lists but cannot use), then a wait for the font list.
void WriteFilesAndWait(IDocument& doc, bool byName)
{
    const int32_t state = FontListState();
    if (byName ? WriteFilesByName(doc) : WriteFilesByAvailability(doc))
        WaitForFontList(state);
}

// The document of a document signal; null when none.
IDocument* QueryDocument(ISignalMgr* mgr)
{
    InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
    const UIDRef ref = data ? data->GetDocument() : UIDRef();
    IDataBase* db = ref.GetDataBase();
    return db ? static_cast<IDocument*>(db->Instantiate(ref.GetUID(), IDocument::kDefaultIID)) : nullptr;
}

// An opened document: a template from the session's when it has no fonts
// (Japanese interface, an empty root), else the files its fonts lack. Only
// the open command's open (the user's document) gets the observers and the
// check by name against every font and open document; a file the host
// reads and closes again gets the files of fonts the engine lists but
// cannot use, and nothing stays attached to it.
class CCompositeFontOpenDocResponder final : public CResponder {
public:
    explicit CCompositeFontOpenDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        const bool byCommand = data && data->GetKind() == IDocumentSignalData::kOpenedByCommand;
        InterfacePtr<IDocument> doc(QueryDocument(mgr));
        IDataBase* db = doc ? doc->GetDocDataBase() : nullptr;
        InterfacePtr<ICompositeFontList> list(db, doc ? doc->GetDocWorkSpace() : kInvalidUID, ICompositeFontList::kDefaultIID);
        if (!list)
            return;
        if (FontsOf(*list).empty()) {
            if (IsJapanese())
                CopySessionTemplate(*doc, *list);
        } else {
            WriteFilesAndWait(*doc, byCommand);
            if (byCommand)
                AttachOpenObserver(*doc);
        }
        if (byCommand)
            AttachCloseSaveObserver(*doc);
    }

private:
    static void CopySessionTemplate(IDocument& doc, ICompositeFontList& list)
    {
        InterfacePtr<ICompositeFontData> root(doc.GetDocDataBase(), list.GetRootStyleUID(), ICompositeFontData::kDefaultIID);
        if (root && root->CountComponents() == 0)
            mosaicor::CopySessionTemplate(doc, list);
    }
};

// A document's used fonts gathered anew (the used-font list's signal): the
// composite fonts its text uses but its list lacks are taken in from their
// files. The list was just gathered, so it is not walked again.
class CCompositeFontUsedFontsResponder final : public CResponder {
public:
    explicit CCompositeFontUsedFontsResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        if (!mgr || mgr->GetSignal() != kUsedFontsDocSignalResponderService)
            return;
        if (InterfacePtr<IDocument> doc{QueryDocument(mgr)})
            (void)LoadMissingCompositeFonts(*doc, false);
    }
};

// A walk of the document's files (the host's document-files signal): the
// files its composite fonts lack are written first, checked by name as for
// the user's open, so the walk finds them usable; the document gets its
// close-and-save observer, and with fonts its duplicate-name observer.
class CCompositeFontDocFilesResponder final : public CResponder {
public:
    explicit CCompositeFontDocFilesResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        if (!mgr || mgr->GetSignal() != kDocumentFilesDocSignalResponderService)
            return;
        InterfacePtr<IDocument> doc(QueryDocument(mgr));
        IDataBase* db = doc ? doc->GetDocDataBase() : nullptr;
        InterfacePtr<ICompositeFontList> list(db, doc ? doc->GetDocWorkSpace() : kInvalidUID, ICompositeFontList::kDefaultIID);
        if (!list)
            return;
        if (!FontsOf(*list).empty()) {
            WriteFilesAndWait(*doc, true);
            AttachOpenObserver(*doc);
        }
        AttachCloseSaveObserver(*doc);
    }
};

// A new document's workspace (after the template's responder): the
// session's composite fonts and its template, then the close-and-save
// observer. What it adds is no change of the user's, and no undo step.
class CCompositeFontNewDocResponder final : public CResponder {
public:
    explicit CCompositeFontNewDocResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IWorkspaceSignalData> data(mgr, IWorkspaceSignalData::kDefaultIID);
        IDataBase* db = data ? data->GetWorkspace().GetDataBase() : nullptr;
        InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        if (!doc)
            return;
        Utils<ICmdUtils> cmds;
        const int32_t recording = cmds ? cmds->SetRecordingState(db, 0) : 0;
        const bool modified = db->IsModified() != kFalse;
        CopySessionFonts(*doc);
        if (!modified)
            db->SetModified(kFalse);
        if (cmds)
            (void)cmds->SetRecordingState(db, recording);
        AttachCloseSaveObserver(*doc);
    }

private:
    static void CopySessionFonts(IDocument& doc)
    {
        IDataBase* db = doc.GetDocDataBase();
        IDataBase* sessionDB = SessionDataBase();
        InterfacePtr<ICompositeFontList> list(db, doc.GetDocWorkSpace(), ICompositeFontList::kDefaultIID);
        InterfacePtr<ICompositeFontList> sessionList(sessionDB, sessionDB ? sessionDB->GetRootUID() : kInvalidUID,
                                                     ICompositeFontList::kDefaultIID);
        if (!list || !sessionList)
            return;
        Utils<ICmdUtils> cmds;
        for (const UID uid : FontsOf(*sessionList)) {
            InterfacePtr<ICompositeFontData> from(sessionDB, uid, ICompositeFontData::kDefaultIID);
            InterfacePtr<ICommand> add(cmds ? cmds->CreateCommand(kAddCompositeFontToDocumentCmdBoss) : nullptr);
            InterfacePtr<IUIDData> source(add, IUIDData::kDefaultIID);
            if (!from || !source || list->FindEntryByName(from->GetName()) != kInvalidUID)
                continue;
            source->Set(UIDRef(sessionDB, uid));
            add->SetItemList(UIDList(db, {db->GetRootUID()}));
            if (cmds->ProcessCommand(add) != 0) {
                ErrorUtils::ZelSetGlobalErrorCode(0);
                continue;
            }
            if (InterfacePtr<ICompositeFontData> to{db, list->FindEntryByName(from->GetName()), ICompositeFontData::kDefaultIID})
                to->SetFlagA(from->GetFlagA());
        }
        mosaicor::CopySessionTemplate(doc, *list);
    }
};

// On the document: its close deletes the font files nothing else uses; a
// save after which its text turns out to use composite fonts its list
// lacks loads them and saves once more.
class CCompositeFontCloseSaveObserver final : public CObserver {
public:
    explicit CCompositeFontCloseSaveObserver(IZelUnknown* boss)
        : CObserver(boss, ZelIID(kCompositeFontCloseSaveObserverIID))
    {
    }
    void AutoAttach() override
    {
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID};
            subject && !subject->IsAttached(this, IID_IDOCUMENTPROTOCOL, AttachedAs()))
            subject->AttachObserver(this, IID_IDOCUMENTPROTOCOL, AttachedAs());
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID};
            subject && subject->IsAttached(this, IID_IDOCUMENTPROTOCOL, AttachedAs()))
            subject->DetachObserver(this, IID_IDOCUMENTPROTOCOL, AttachedAs());
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol != IID_IDOCUMENTPROTOCOL)
            return;
        InterfacePtr<IDocument> doc(this, IDocument::kDefaultIID);
        if (!doc)
            return;
        if (change == kCloseDocCmdBoss) {
            DeleteUnusedFontFiles(*doc);
            DeletePlaceholderFile();
            DetachOpenObserver(*doc); // still waiting when attached after the open
            AutoDetach();
            return;
        }
        auto* cmd = static_cast<ICommand*>(changedBy);
        if ((change != kSaveDocCmdBoss && change != kSaveAsDocCmdBoss) || !cmd ||
            cmd->GetCommandState() != ICommand::kDone)
            return;
        ZelString name;
        cmd->GetName(&name);
        if (name.GetPlatformString() != kResaveName && LoadMissingCompositeFonts(*doc, true) == 1)
            ScheduleResave(*doc);
        DeletePlaceholderFile();
    }

private:
    static void ScheduleResave(IDocument& doc)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> save(cmds ? cmds->CreateCommand(kSaveDocCmdBoss) : nullptr);
        if (!save)
            return;
        IDataBase* db = doc.GetDocDataBase();
        save->SetItemList(UIDList(db, {db->GetRootUID()}));
        save->SetName(ZelString(kResaveName));
        (void)cmds->ScheduleCommand(save);
    }

    // What the session, the other open documents' lists and their text use,
    // gathered once per close: a used-font list's refresh walks every run
    // of its document. The text names a composite font by its family (the
    // display name, or the PostScript name outside a Japanese interface) and
    // the used-font list by its face's PostScript name.
    struct Use {
        std::set<std::string> listed; // display names
        std::set<std::string> used;   // names the text's fonts go by
        bool openInBook = false;      // an open chapter of an open book: all its fonts stay
    };
    static bool IsOpenInABook(IDataBase* db)
    {
        InterfacePtr<IBookShelf> shelf(gPlugInHost, IBookShelf::kDefaultIID);
        Utils<IBookUtils> books;
        for (int32_t b = 0; shelf && books && b < shelf->GetBookCount(); ++b) {
            int32_t entry = -1;
            if (IBookModel* book = shelf->GetNthBook(b);
                book && books->IsOpenInBook(UIDRef(db, db->GetRootUID()), book, &entry) != kFalse)
                return true;
        }
        return false;
    }
    static Use GatherUse(IDataBase* db)
    {
        Use use;
        use.openInBook = IsOpenInABook(db);
        const auto addList = [&](IDataBase* listDB, UID workspace) {
            InterfacePtr<ICompositeFontList> list(listDB, workspace, ICompositeFontList::kDefaultIID);
            for (const UID uid : list ? FontsOf(*list) : std::vector<UID>())
                if (InterfacePtr<ICompositeFontData> f{listDB, uid, ICompositeFontData::kDefaultIID})
                    use.listed.insert(f->GetName().GetPlatformString());
        };
        if (IDataBase* session = SessionDataBase())
            addList(session, session->GetRootUID());
        for (const InterfacePtr<IDocument>& other : OtherDocuments(db)) {
            addList(other->GetDocDataBase(), other->GetDocWorkSpace());
            InterfacePtr<IUsedFontList> used(other, IUsedFontList::kDefaultIID);
            if (!used)
                continue;
            used->Refresh();
            for (const int32_t list : {int32_t(IUsedFontList::kUsedFonts), int32_t(IUsedFontList::kUsedFamilies)})
                for (int32_t i = 0; i < used->CountNames(list); ++i)
                    use.used.insert(used->GetName(list, i).GetPlatformString());
        }
        return use;
    }
    static bool InUse(const Use& use, ICompositeFontData& font)
    {
        return use.openInBook || use.listed.count(font.GetName().GetPlatformString()) > 0 ||
               use.used.count(EngineName(font).GetPlatformString()) > 0 ||
               use.used.count(font.GetPostScriptName().GetPlatformString()) > 0;
    }

    void DeleteUnusedFontFiles(IDocument& doc)
    {
        IDataBase* db = doc.GetDocDataBase();
        InterfacePtr<ICompositeFontList> list(db, doc.GetDocWorkSpace(), ICompositeFontList::kDefaultIID);
        InterfacePtr<ICompositeFontManager> manager = SessionManager();
        InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
        if (!list || !manager || !fonts)
            return;
        bool deleted = false;
        const Use use = GatherUse(db);
        for (const UID uid : FontsOf(*list)) {
            InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
            if (!font)
                continue;
            const ZelString alertName = EngineName(*font);
            // The file the engine has the font from, else the one its
            // stored name gives; either by a plain name in the folder only.
            std::string fileName;
            if (InterfacePtr<IZelFont> known{fonts->QueryFont(font->GetPostScriptName())}) {
                const std::string path = manager->GetFontFilePath(known.get()).GetPlatformString();
                fileName = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
            }
            if (fileName.empty())
                fileName = (font->GetFileName().IsEmpty() ? alertName : font->GetFileName()).GetPlatformString();
            std::string file;
            if (!GetCompositeFontFilePath(file, fileName) || !FileExists(file) || InUse(use, *font))
                continue;
            (void)win32::DeleteFileA(file.c_str());
            if (FileExists(file)) {
                (void)ReleaseFontFile(file);
                (void)win32::DeleteFileA(file.c_str());
            }
            if (!FileExists(file))
                deleted = true;
            else if (FileSize(file) > 0)
                ShowError("CompFontOpenedDeleteErr", alertName);
        }
        m_fontListState = fonts->GetFontListState(0);
        if (deleted)
            if (InterfacePtr<IFontFolderService> folder{gPlugInHost, IFontFolderService::kDefaultIID})
                folder->UpdateFontFolder(1);
    }

    int32_t m_fontListState = 0;
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontOpenDocResponder, kCompositeFontOpenDocResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontNewDocResponder, kCompositeFontNewDocResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontUsedFontsResponder, kCompositeFontUsedFontsResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontDocFilesResponder, kCompositeFontDocFilesResponderImpl)
ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontCloseSaveObserver, kCompositeFontCloseSaveObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, ZelIID(kCompositeFontCloseSaveObserverIID))
