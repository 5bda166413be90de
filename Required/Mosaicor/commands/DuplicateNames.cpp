// The duplicate-name observer of an opened document (IID 0xcb07 on the
// document): once the open is done, each composite font of the document
// whose name another definition already has (the session's or another open
// document's, with another definition or in another letter case), or an
// installed font has, gets a renamed copy with its own file; the
// replacement of the text is scheduled (it deletes the old definitions), and
// the document's manager keeps the rename table for the warning.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IDocumentFiles.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/Paths.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FontFolder.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string>
#include <vector>

namespace mosaicor {
namespace {

// Both limits count bytes of the platform string. A name of 28 bytes or more is cut to its first
// 26, so the first try, which adds "-1", comes out at 28 again.
constexpr size_t kLongName = 28;
constexpr size_t kCutName = 26;
constexpr int32_t kMaxNameTries = 100000;
constexpr int32_t kFontChangeWaitTicks = 200;

bool IsJapanese() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

// Folds byte by byte with the C library, so what happens to bytes outside ASCII depends on the
// current locale. The lambda takes unsigned char because std::tolower is undefined for negative
// values.
std::string Lower(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Characters taken off the previous try's end before "-n" is appended.
size_t RemovedBefore(int32_t n, bool truncated)
{
    // The count is the length of the suffix the previous try left behind. For a short name, try 10
    // takes the two characters of "-9" off "Kana-9" and makes "Kana-10"; try 11 takes three off
    // and makes "Kana-11". Try 1 finds no earlier suffix and removes nothing.
    size_t count = 0;
    if (n >= 2 && n <= 10)
        count = 2;
    else if (n >= 11 && n <= 100)
        count = 3;
    else if (n >= 101 && n <= 1000)
        count = 4;
    else if (n >= 1001 && n <= 10000)
        count = 5;
    return truncated && count > 2 ? count + 1 : count;
}

// Sizes, scales and baselines are doubles, so they count as equal when they differ by less than
// this instead of bit for bit.
constexpr double kTolerance = 1e-8;

// Faces that count as one for a duplicate name: equal PostScript names, or
// two that both hold one of these (a face named with a character-map suffix
// beside the bare one).
bool SameFace(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    // Both names must hold the same entry: "Ryumin-Light-H" matches "Ryumin-Light", but a name
    // with Ryumin-Light never matches one that holds only GothicBBB-Medium.
    for (const char* face : {"Ryumin-Light", "GothicBBB-Medium"})
        if (a.find(face) != std::string::npos && b.find(face) != std::string::npos)
            return true;
    return false;
}

// Folded fills this by position, so the order size, horizontal, vertical has to stay as it is.
struct Scaling {
    double size, horizontal, vertical;
};
// The size with equal scales folded in, then both scales.
Scaling Folded(ICompositeFontComponent& c)
{
    const double h = c.GetHorizontalScale(), v = c.GetVerticalScale();
    // The common scale goes into the size as a difference from 100, not as a factor. Size 100 with
    // both scales at 90 becomes 90, 100, 100 and so equals a plain size of 90. Unequal scales stay
    // apart, since no single size can express them.
    if (std::fabs(h - v) < kTolerance)
        return {c.GetSize() + h - 100, 100, 100};
    return {c.GetSize(), h, v};
}

// Whether a (of the document, families in db) and b (families in otherDB)
// are one definition: the comparison of IsEqual, except that the faces are
// always compared by name (each in its own database) under SameFace.
bool FontsIdentical(ICompositeFontData& a, IDataBase* db, ICompositeFontData& b, IDataBase* otherDB)
{
    if (a.CountComponents() != b.CountComponents())
        return false;
    // Components are paired by index, so the same components in another order make two different
    // definitions. A component that cannot be had on either side also counts as a difference.
    for (int32_t i = 0; i < a.CountComponents(); ++i) {
        InterfacePtr<ICompositeFontComponent> x(a.QueryComponent(i)), y(b.QueryComponent(i));
        if (!x || !y)
            return false;
        // Translate works on these copies. The names match if either the stored or the translated
        // forms are equal, so a stored key and its translated text need not be spelled alike.
        ZelString nx = x->GetName(), ny = y->GetName();
        nx.Translate();
        ny.Translate();
        if (!(x->GetName() == y->GetName()) && !(nx == ny))
            return false;
        // A font UID has meaning only in its own database, so each side is resolved to a
        // PostScript name through its own database before the two are compared.
        if (!SameFace(FacePostScriptName(db, x->GetFontUID(), x->GetStyleName()).GetPlatformString(),
                      FacePostScriptName(otherDB, y->GetFontUID(), y->GetStyleName()).GetPlatformString()))
            return false;
        if (std::fabs(x->GetBaseline() - y->GetBaseline()) >= kTolerance)
            return false;
        const Scaling p = Folded(*x), q = Folded(*y);
        if (std::fabs(p.size - q.size) >= kTolerance || std::fabs(p.horizontal - q.horizontal) >= kTolerance ||
            std::fabs(p.vertical - q.vertical) >= kTolerance)
            return false;
        if (x->GetSwitches() != y->GetSwitches())
            return false;
        // Ranges are compared only from the seventh component on (index 6). A difference in the
        // ranges of the first six does not make the definitions differ.
        if (i > 5 && x->GetRanges() != y->GetRanges())
            return false;
    }
    return true;
}

template <class T>
bool Has(const std::vector<T>& v, const T& x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Does the work of one opened document and is meant for a single Run. It holds references to the
// document and the application, and Run lends it raw interface pointers, so it must not outlive
// the call that creates it.
class Resolution {
public:
    Resolution(IDocument& doc, IApplication& app, IDataBase* sessionDB) : m_doc(doc), m_app(app), m_sessionDB(sessionDB)
    {
        m_db = doc.GetDocDataBase();
        m_workspace = doc.GetDocWorkSpace();
    }

    // Works in two passes: the loop only records candidates in the manager's rename table, and
    // GiveNewNames makes the copies afterwards. The copies add entries to the same list and names
    // to the same vectors, so renaming inside the loop would change what later fonts are compared
    // with.
    void Run()
    {
        InterfacePtr<ICompositeFontList> sessionList(m_sessionDB, m_sessionDB->GetRootUID(), ICompositeFontList::kDefaultIID);
        InterfacePtr<ICompositeFontList> list(m_db, m_workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
        InterfacePtr<ICompositeFontManager> sessionManager(m_sessionDB, m_sessionDB->GetRootUID(),
                                                           ICompositeFontManager::kDefaultIID);
        InterfacePtr<ICompositeFontManager> manager(m_db, m_workspace, ICompositeFontManager::kDefaultIID);
        if (!sessionList || !list || !fonts || !sessionManager || !manager || FontsOf(*list).empty())
            return;
        // These borrow from the local interface pointers above and are good only while Run is on
        // the stack. CollectFontNames needs m_fonts; MakeUniqueName and GiveNewName need both.
        m_list = list.get();
        m_fonts = fonts.get();
        // Drops what an earlier pass may have left, so the count tested at the end covers this
        // pass alone.
        manager->ClearRenameTable();
        CollectFontNames();
        const bool japanese = IsJapanese();
        for (const UID uid : FontsOf(*list)) {
            InterfacePtr<ICompositeFontData> font(m_db, uid, ICompositeFontData::kDefaultIID);
            if (!font)
                continue;
            const ZelString name = font->GetName();
            const std::string lower = Lower(name.GetPlatformString());
            // At this point the vector holds only names from the session and the other open
            // documents, so a miss means no composite font there has this name. What remains to be
            // checked are the fonts the font manager knows.
            if (!Has(m_compositeLowerNames, lower)) {
                const ZelString key = japanese ? name : font->GetPostScriptName();
                const auto at = std::find(m_fontNames.begin(), m_fontNames.end(), key);
                if (at == m_fontNames.end())
                    continue;
                // The two name vectors run in parallel: the index found in m_fontNames picks the
                // PostScript name by which the font can be queried. For a group name shared by
                // several faces, std::find gives the first face collected.
                InterfacePtr<IZelFont> known(fonts->QueryFont(m_fontNamesOther[size_t(at - m_fontNames.begin())]));
                if (!known)
                    continue;
                // A composite font under this name may be the document font itself, so its file is
                // looked at before it counts as a clash. An ordinary font clashes at once, but
                // only in the available state.
                if (known->GetFontTechnology() == IZelFont::kTechnologyComposite) {
                    if (const ZelString path = sessionManager->GetFontFilePath(known.get()); !path.IsEmpty())
                        ReloadMovedFontFile(*manager, *font, uid, path.GetPlatformString());
                } else if (known->GetFontState() == IZelFont::kStateAvailable) {
                    manager->AddRenameCandidate(uid, name);
                }
                continue;
            }
            // The session is asked first and has the last word if it has the name: a clash makes a
            // candidate, an identical definition ends the search, and the other documents are
            // asked only when the session has no such name.
            if (ClashesIn(m_sessionDB, *sessionList, *font))
                manager->AddRenameCandidate(uid, name);
            else if (!Decided(m_sessionDB, *sessionList, *font))
                for (const InterfacePtr<IDocument>& other : OtherDocuments()) {
                    InterfacePtr<ICompositeFontList> otherList(other->GetDocDataBase(), other->GetDocWorkSpace(),
                                                               ICompositeFontList::kDefaultIID);
                    if (!otherList || !Decided(other->GetDocDataBase(), *otherList, *font))
                        continue;
                    if (ClashesIn(other->GetDocDataBase(), *otherList, *font))
                        manager->AddRenameCandidate(uid, name);
                    // The first other document that has the name decides, whether it clashes or
                    // not; later documents are not asked. This also keeps a font from being added
                    // once for each document that clashes.
                    break;
                }
        }
        if (manager->CountRenameCandidates() > 0)
            GiveNewNames(*manager);
    }

private:
    // Returns a copy of the UIDs without the root entry and invalid ones, so callers can go on
    // walking it while commands change the list.
    std::vector<UID> FontsOf(ICompositeFontList& list)
    {
        std::vector<UID> out;
        const UID root = list.GetRootStyleUID();
        for (int32_t i = 0; i < list.GetNumStyles(); ++i)
            if (const UID uid = list.GetNthStyle(i); uid != kInvalidUID && uid != root)
                out.push_back(uid);
        return out;
    }
    std::vector<InterfacePtr<IDocument>> OtherDocuments()
    {
        std::vector<InterfacePtr<IDocument>> docs;
        // Documents are told apart by their database, which keeps the one being resolved from
        // clashing with itself.
        for (int32_t d = 0; d < m_app.CountDocuments(); ++d)
            if (InterfacePtr<IDocument> doc{m_app.QueryNthDocument(d)}; doc && doc->GetDocDataBase() != m_db)
                docs.push_back(std::move(doc));
        return docs;
    }

    // The fonts the manager knows, by their group's name and by their
    // PostScript name (both answer the font of that PostScript name), and
    // the lower-case names of the session's and the other open documents'
    // composite fonts.
    void CollectFontNames()
    {
        const int32_t groups = m_fonts->CountFontGroups();
        // A negative group count would turn into a huge size_t, hence the max. Two per group is
        // only a first guess, as each face adds two entries.
        m_fontNames.reserve(size_t(std::max(groups, 0)) * 2);
        for (int32_t g = 0; g < groups; ++g) {
            const ZelString group = m_fonts->GetFontGroupName(g);
            for (int32_t f = 0; f < m_fonts->CountFontGroupFaces(group); ++f)
                if (InterfacePtr<IZelFont> face{m_fonts->QueryFontGroupFace(group, f)}) {
                    const ZelString postScriptName = face->GetPostScriptName();
                    // A group Alpha with the face Alpha-Bold adds the pairs Alpha, Alpha-Bold and
                    // Alpha-Bold, Alpha-Bold. Both vectors must grow together, since Run uses an
                    // index from one in the other.
                    for (const ZelString& first : {group, postScriptName}) {
                        m_fontNames.push_back(first);
                        m_fontNamesOther.push_back(postScriptName);
                    }
                }
        }
        const auto addList = [&](IDataBase* db, UID workspace) {
            InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
            for (const UID uid : list ? FontsOf(*list) : std::vector<UID>())
                if (InterfacePtr<ICompositeFontData> f{db, uid, ICompositeFontData::kDefaultIID})
                    if (std::string lower = Lower(f->GetName().GetPlatformString()); !Has(m_compositeLowerNames, lower))
                        m_compositeLowerNames.push_back(std::move(lower));
        };
        addList(m_sessionDB, m_sessionDB->GetRootUID());
        for (const InterfacePtr<IDocument>& other : OtherDocuments())
            addList(other->GetDocDataBase(), other->GetDocWorkSpace());
    }

    // Whether the list has a font of this name in any letter case.
    bool Decided(IDataBase* db, ICompositeFontList& list, ICompositeFontData& font)
    {
        const std::string lower = Lower(font.GetName().GetPlatformString());
        for (const UID uid : FontsOf(list))
            if (InterfacePtr<ICompositeFontData> f{db, uid, ICompositeFontData::kDefaultIID};
                f && Lower(f->GetName().GetPlatformString()) == lower)
                return true;
        return false;
    }
    // Whether the list's font of this name is another definition, or has
    // the name only in another letter case.
    bool ClashesIn(IDataBase* db, ICompositeFontList& list, ICompositeFontData& font)
    {
        const ZelString name = font.GetName();
        const std::string lower = Lower(name.GetPlatformString());
        for (const UID uid : FontsOf(list)) {
            InterfacePtr<ICompositeFontData> f(db, uid, ICompositeFontData::kDefaultIID);
            if (!f)
                continue;
            // The first entry that matches in any letter case ends the walk. With the same
            // spelling the definitions are compared; "KANA" against "Kana" is a clash without a
            // look at the components.
            if (f->GetName() == name)
                return !FontsIdentical(font, m_db, *f, db);
            if (Lower(f->GetName().GetPlatformString()) == lower)
                return true;
        }
        return false;
    }

    // A composite font of the engine under this name whose file is not the
    // document font's own: read and compared, another definition a
    // candidate.
    void ReloadMovedFontFile(ICompositeFontManager& manager, ICompositeFontData& font, UID uid, const std::string& path)
    {
        // Chosen the same way as the key in Run, so the path worked out here belongs to the name
        // under which the engine's font was found.
        const ZelString name = IsJapanese() ? font.GetName() : font.GetPostScriptName();
        std::string own;
        if (path.empty() || !FileExists(path) || !GetCompositeFontFilePath(own, name.GetPlatformString()))
            return;
        // Compared in native form, so two spellings of one path are not taken for two files. If
        // the engine's font comes from the document font's own file there is nothing to resolve.
        if (win32::ToNativePath(own) == win32::ToNativePath(path))
            return;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> read(cmds ? cmds->CreateCommand(kReadCompositeFontFileCmdBoss) : nullptr);
        InterfacePtr<IUIDData> target(read, IUIDData::kDefaultIID);
        InterfacePtr<IStringData> file(read, IStringData::kDefaultIID);
        InterfacePtr<IBoolData> equal(read, IBoolData::kDefaultIID);
        if (!target || !file || !equal)
            return;
        // The document is the font's context only while the command runs. It is taken off again at
        // the end, on success and on failure alike, so no return may be added between the two
        // calls.
        font.SetContext(&m_doc);
        read->SetItemList(UIDList(m_db, {m_workspace}));
        target->Set(UIDRef(m_db, uid));
        file->Set(ZelString(path));
        // Preset to false, so a command that ends without an error and without reporting equality
        // counts as another definition.
        equal->Set(kFalse);
        (void)cmds->ProcessCommand(read);
        // A file that could not be read or compared makes no candidate. The global error is
        // cleared so that it does not reach whatever runs after this observer.
        if (ErrorUtils::ZelGetGlobalErrorCode() != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
        else if (!equal->Get())
            manager.AddRenameCandidate(uid, font.GetName());
        font.SetContext(nullptr);
    }

    // The first "-n" form of the font's name that no font, composite font
    // or entry of the document has; empty when every try is taken.
    std::string MakeUniqueName(ICompositeFontData& font)
    {
        std::string work = font.GetName().GetPlatformString();
        const bool truncated = work.size() >= kLongName;
        if (truncated)
            work.resize(kCutName);
        const bool japanese = IsJapanese();
        for (int32_t n = 1; n <= kMaxNameTries; ++n) {
            // Tries are built on one another: "Kana" gives "Kana-1", then loses "-1" and becomes
            // "Kana-2". The min keeps the new length from wrapping below zero when the text is
            // shorter than what is to be removed.
            work.resize(work.size() - std::min(work.size(), RemovedBefore(n, truncated)));
            work += "-" + std::to_string(n);
            ZelString engineName(work);
            if (!japanese)
                MakeTechnologyName(engineName);
            // A try has to be free in three places: among the font manager's names in engine form,
            // among the composite font names without regard to case, and in the document's own
            // list, which the collected names do not cover.
            if (Has(m_fontNames, engineName) || Has(m_compositeLowerNames, Lower(work)) ||
                m_list->FindEntryByName(ZelString(work)) != kInvalidUID)
                continue;
            // Reserves the name at once, so the next candidate of this pass cannot be given it
            // too. The two font name vectors are extended together to stay parallel.
            m_compositeLowerNames.push_back(Lower(work));
            m_fontNames.push_back(engineName);
            m_fontNamesOther.push_back(engineName);
            return work;
        }
        return {};
    }

    // A renamed copy of the font with its own file; the new name, empty when
    // none could be given (the copy then goes again).
    ZelString GiveNewName(ICompositeFontData& font, UID uid, const std::string& work)
    {
        Utils<ICmdUtils> cmds;
        if (!cmds || work.empty())
            return {};
        // Taken before anything is created, so that the wait further down has a state from before
        // the new file to compare with.
        const int32_t before = m_fonts->GetFontListState(0);
        InterfacePtr<ICommand> create(cmds->CreateCommand(kCreateCompositeFontCmdBoss));
        InterfacePtr<ICompositeFontData> description(create, ICompositeFontData::kDefaultIID);
        if (!description)
            return {};
        description->SetName(ZelString(work));
        // The create command copies the components of the font it is based on, so the description
        // needs no more than the name and this UID.
        description->SetBasedOnUID(uid);
        create->SetItemList(UIDList(m_db, {m_workspace}));
        (void)cmds->ProcessCommand(create);
        // Success is judged by the list, not by the error code. MakeUniqueName made sure the name
        // was free there, so an entry found under it now is the one just created.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        const UID made = m_list->FindEntryByName(ZelString(work));
        InterfacePtr<ICompositeFontData> copy(m_db, made, ICompositeFontData::kDefaultIID);
        bool written = false;
        if (copy) {
            copy->SetContext(&m_doc);
            InterfacePtr<ICommand> write(cmds->CreateCommand(kWriteCompositeFontFileCmdBoss));
            InterfacePtr<ICompositeFontData> named(write, ICompositeFontData::kDefaultIID);
            InterfacePtr<IUIDData> target(write, IUIDData::kDefaultIID);
            if (named && target) {
                named->SetName(ZelString(work));
                target->Set(UIDRef(m_db, made));
                write->SetItemList(UIDList(m_db, {m_workspace}));
                (void)cmds->ProcessCommand(write);
                // The error code must be read before it is reset on the next line; it alone tells
                // whether the file was written.
                written = ErrorUtils::ZelGetGlobalErrorCode() == 0;
                ErrorUtils::ZelSetGlobalErrorCode(0);
            }
            copy->SetContext(nullptr);
        }
        (void)font;
        if (written) {
            // The order matters: the engine gets time to notice the new file, then the menus are
            // rebuilt, and then the document's font data is refreshed, so that each step can see
            // the new font.
            if (InterfacePtr<IFontFolderService> folder{gPlugInHost, IFontFolderService::kDefaultIID})
                (void)folder->WaitForFontList(before, kFontChangeWaitTicks, 1);
            if (InterfacePtr<IFontMenuService> menus{gPlugInHost, IFontMenuService::kDefaultIID}) {
                menus->RefreshFontMenus();
                menus->UpdateFontMenus(0);
            }
            if (InterfacePtr<IDocumentFontData> fonts{&m_doc, IDocumentFontData::kDefaultIID})
                fonts->Refresh(); // the document's text may now be set in the new font
            return ZelString(work);
        }
        if (copy) {
            // Lets go of the copy before the delete command destroys its object; otherwise this
            // pointer would still hold a deleted UID.
            copy = InterfacePtr<ICompositeFontData>();
            InterfacePtr<ICommand> del(cmds->CreateCommand(kDeleteCompositeFontCmdBoss));
            if (InterfacePtr<IUIDData> target{del, IUIDData::kDefaultIID}) {
                target->Set(UIDRef(m_db, made));
                del->SetItemList(UIDList(m_db, {m_workspace}));
                (void)cmds->ProcessCommand(del);
                ErrorUtils::ZelSetGlobalErrorCode(0);
            }
        }
        return {};
    }

    // Each candidate gets an entry in the table, with an empty name when its font is gone or no
    // copy could be made, so the table also shows which fonts kept their old name.
    void GiveNewNames(ICompositeFontManager& manager)
    {
        for (int32_t i = 0; i < manager.CountRenameCandidates(); ++i) {
            ZelString oldName;
            const UID uid = manager.GetRenameCandidate(i, oldName);
            InterfacePtr<ICompositeFontData> font(m_db, uid, ICompositeFontData::kDefaultIID);
            const std::string work = font ? MakeUniqueName(*font) : std::string();
            manager.AddNewName(uid, font ? GiveNewName(*font, uid, work) : ZelString());
        }
        Utils<ICmdUtils> cmds;
        if (InterfacePtr<IFontFamilyList> families{m_db, m_workspace, IFontFamilyList::kDefaultIID}; families && cmds)
            if (InterfacePtr<ICommand> replace{cmds->CreateCommand(kReplaceCompositeFontCmdBoss)}) {
                // The replacement is scheduled, not processed here, so it runs after this loop has
                // filled the rename table and after the old fonts have served as the source of
                // their copies.
                replace->SetItemList(UIDList(m_db, {m_db->GetRootUID()}));
                (void)cmds->ScheduleCommand(replace);
            }
    }

    IDocument& m_doc;
    IApplication& m_app;
    IDataBase* m_sessionDB;
    IDataBase* m_db = nullptr;
    UID m_workspace = kInvalidUID;
    ICompositeFontList* m_list = nullptr;
    IFontMgr* m_fonts = nullptr;
    std::vector<ZelString> m_fontNames, m_fontNamesOther;
    std::vector<std::string> m_compositeLowerNames;
};

InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

// Sits on the document but listens to the application's subject, where the opening of documents is
// announced. It resolves its own document once and then stops listening.
class CCompositeFontOpenObserver final : public CObserver {
public:
    explicit CCompositeFontOpenObserver(IZelUnknown* boss) : CObserver(boss, ZelIID(kCompositeFontOpenObserverIID)) {}
    void AutoAttach() override
    {
        InterfacePtr<ISubject> subject(Application(), ISubject::kDefaultIID);
        // The check makes a repeated attach harmless, and the matching one in AutoDetach does the
        // same for a second detach, which happens when Update has already detached.
        if (subject && !subject->IsAttached(this, IID_IDOCUMENTLISTPROTOCOL, AttachedAs()))
            subject->AttachObserver(this, IID_IDOCUMENTLISTPROTOCOL, AttachedAs());
    }
    void AutoDetach() override
    {
        InterfacePtr<ISubject> subject(Application(), ISubject::kDefaultIID);
        if (subject && subject->IsAttached(this, IID_IDOCUMENTLISTPROTOCOL, AttachedAs()))
            subject->DetachObserver(this, IID_IDOCUMENTLISTPROTOCOL, AttachedAs());
    }
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // The cast proves nothing about the pointer. The command is used only after protocol and
        // class have matched, so the order of the tests below must stay.
        auto* cmd = static_cast<ICommand*>(changedBy);
        if (protocol != IID_IDOCUMENTLISTPROTOCOL || change != kOpenDocCmdBoss || !cmd ||
            cmd->GetCommandState() != ICommand::kDone)
            return;
        const UIDList* items = cmd->GetItemList();
        InterfacePtr<IDocument> doc(this, IDocument::kDefaultIID);
        // The announcement reaches the observer of each listening document, so the command's
        // database is compared with this document's own.
        if (!doc || !items || items->GetDataBase() != doc->GetDocDataBase())
            return; // another document's open
        InterfacePtr<IApplication> app = Application();
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        IDataBase* sessionDB = session ? session->GetWorkspaceDataBase() : nullptr;
        // Detaches before the work starts: Run processes commands of its own, and no later open
        // should bring this document through Run again. It happens even when the application or
        // session database is missing, so there is no second try.
        AutoDetach();
        if (app && sessionDB)
            Resolution(*doc, *app, sessionDB).Run();
    }
};

} // namespace
} // namespace mosaicor

ZEL_REGISTER_IMPLEMENTATION(mosaicor::CCompositeFontOpenObserver, kCompositeFontOpenObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, ZelIID(kCompositeFontOpenObserverIID))
