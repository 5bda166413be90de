// The composite-font manager of a workspace: the folder's file services
// beside the commands, the names the session has seen used, the rename table
// of an opened document's clashing fonts, and the default fonts new
// composite fonts get.
//
// Only the manager text is stored. The default font names are chosen again
// on every call (the installed fonts change under a running session), so
// nothing is chosen while the workspace is made: the host's default font is
// the session workspace's own family list, which may not stand yet then.
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Win32/Files.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Mosaicor/MosaicorIDs.h"
#include "Required/Mosaicor/commands/FontFolder.h"
#include "Required/Mosaicor/model/FontNames.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mosaicor {
namespace {

// "*" stands for the first face of the manager's first font group.
constexpr const char* kRomanCandidates[] = {"Times-Roman", "TimesNewRomanPSMT", "ArialMT", "CourierMT", "*"};
// Order is preference. With no "*" at the end, the result is an empty name when none of these is
// available.
constexpr const char* kCJKCandidates[] = {"TarwinStd-Regular", "Tarwin-Regular", "Ryumin-Light", "HeiseiMincho-W3",
                                          "MS-Mincho"};

// Whether the font engine has a font of that name and it is available.
bool IsAvailable(IFontMgr& fonts, const char* name)
{
    // A font that is found but in another state is refused like a missing one, so the search moves
    // on to the next candidate.
    InterfacePtr<IZelFont> font(fonts.QueryFont(ZelString(name)));
    return font && font->GetFontState() == IZelFont::kStateAvailable;
}

// The first candidate that passes wins. An empty string means that there is no font manager or
// that no candidate passed, and ApplyFont takes it as "change nothing".
template <size_t N>
ZelString Choose(const char* const (&candidates)[N])
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!fonts)
        return {};
    for (const char* name : candidates) {
        // Compared as a string_view so that the characters decide, not the pointers.
        if (std::string_view(name) != "*") {
            if (IsAvailable(*fonts, name))
                return ZelString(name);
            continue;
        }
        // Without a group there is no name to ask for at index 0, so the candidate is passed over.
        if (fonts->CountFontGroups() < 1)
            continue;
        InterfacePtr<IZelFont> first(fonts->QueryFontGroupFace(fonts->GetFontGroupName(0), 0));
        if (first && !first->GetPostScriptName().IsEmpty())
            return first->GetPostScriptName();
    }
    return {};
}

// The used names and the rename table live only as long as this object. The two default names are
// members because their getters return references, which need something lasting to refer to.
class CCompositeFontManager final : public CZelImplementation<ICompositeFontManager> {
public:
    explicit CCompositeFontManager(IZelUnknown* boss) : CZelImplementation(boss) {}

    // The argument is ignored. A missing font manager or menu service skips only its own step, and
    // the placeholder file is still looked for.
    void ResetFonts(int32_t) override
    {
        if (InterfacePtr<IFontMgr> fonts{gPlugInHost, IFontMgr::kDefaultIID})
            (void)fonts->GetFontListState(1);
        if (InterfacePtr<IFontMenuService> menus{gPlugInHost, IFontMenuService::kDefaultIID}) {
            menus->RefreshFontMenus();
            menus->UpdateFontMenus(0);
        }
        std::string folder;
        // The file is deleted only when the folder is not itself a symbolic link, so the deletion
        // does not follow a link into another directory. A failed deletion is ignored.
        if (CompositeFontFolderPath(folder))
            if (const std::string dummy = folder + "\\" + std::string(kPlaceholderFileName);
                FileExists(dummy) && !win32::IsSymbolicLinkA(folder.c_str()))
                (void)win32::DeleteFileA(dummy.c_str());
    }
    void GetFontFolder(SysFile& folder) override
    {
        std::string path;
        // Without a folder path the caller's value is replaced by a default SysFile, not left as
        // it was.
        folder = CompositeFontFolderPath(path) ? SysFile(path) : SysFile();
    }
    ZelString GetFontFilePath(IZelFont* font) override
    {
        const int32_t length = font ? font->GetDictValueLength("fullpath") : 0;
        if (length <= 0)
            return {};
        std::string path(size_t(length), '\0');
        // Anything but the full announced length is treated as failure, so a partly filled path is
        // not returned.
        if (font->GetDictValue("fullpath", path.data(), length) != length)
            return {};
        // The length may include a terminating zero: 9 bytes holding "C:\a.otf" and a zero become
        // 8 characters. Without a zero, find gives npos and the whole value is kept.
        return ZelString(path.substr(0, path.find('\0')));
    }
    const ZelString& GetManagerText() override { return m_managerText; }
    void SetManagerText(const ZelString& text) override
    {
        // Setting the same text again opens no transaction and marks nothing as changed.
        if (text == m_managerText)
            return;
        // The transaction is opened before the change so that the dirty mark falls inside it. With
        // no database the text is still set, just without a transaction.
        IDataBase* db = ::GetDataBase(this);
        if (db)
            db->BeginTransaction("Composite-font manager text");
        m_managerText = text;
        ZelUnknownDirty(kCompositeFontManagerImpl);
        if (db)
            db->EndTransaction();
    }
    void AddUsedName(const ZelString& name) override
    {
        // Keeps each name in the list once, in order of first use, which is why RemoveUsedName can
        // stop at the first match.
        if (!name.IsEmpty() && !HasUsedName(name))
            m_usedNames.push_back(name);
    }
    int32_t CountUsedNames() override { return int32_t(m_usedNames.size()); }
    int16_t HasUsedName(const ZelString& name) override
    {
        return std::find(m_usedNames.begin(), m_usedNames.end(), name) != m_usedNames.end() ? 1 : 0;
    }
    ZelString GetUsedName(int32_t index) override
    {
        return index >= 0 && index < CountUsedNames() ? m_usedNames[size_t(index)] : ZelString();
    }
    void RemoveUsedName(const ZelString& name) override
    {
        // Later names move down by one: after index 1 of three goes, the old index 2 is 1. A loop
        // that removes by index should run from the end.
        if (auto at = std::find(m_usedNames.begin(), m_usedNames.end(), name); at != m_usedNames.end())
            m_usedNames.erase(at);
    }
    void ClearUsedNames() override { m_usedNames.clear(); }
    // Neither this list nor m_newNames checks for duplicates or ties its entries to the other. An
    // index means the same font in both only if the caller adds to both in the same order.
    void AddRenameCandidate(UID font, const ZelString& oldName) override { m_candidates.push_back({font, oldName}); }
    void AddNewName(UID font, const ZelString& newName) override { m_newNames.push_back({font, newName}); }
    UID GetRenameCandidate(int32_t index, ZelString& oldName) override { return Entry(m_candidates, index, oldName); }
    UID GetNewName(int32_t index, ZelString& newName) override { return Entry(m_newNames, index, newName); }
    int32_t CountRenameCandidates() override { return int32_t(m_candidates.size()); }
    int32_t CountNewNames() override { return int32_t(m_newNames.size()); }
    // Both lists go together, so entries of one document are not read beside those of the next.
    void ClearRenameTable() override
    {
        m_candidates.clear();
        m_newNames.clear();
    }
    const ZelString& GetDefaultRomanFontName() override
    {
        // The returned reference is to the member, which the next call overwrites; a caller that
        // needs the earlier name must copy it.
        m_defaultRomanFont = ChooseDefaultRomanFont();
        return m_defaultRomanFont;
    }
    const ZelString& GetDefaultCJKFontName() override
    {
        m_defaultCJKFont = ChooseDefaultCJKFont();
        return m_defaultCJKFont;
    }
    void ApplyDefaultFonts(IZelUnknown* owner, ICompositeFontData* font) override;
    // The stored form is this single string, so a further field here would change the layout that
    // existing workspaces hold.
    void ReadWrite(IZelStream* s, ImplementationID) override { s->XferString(m_managerText); }
    ZelString ChooseDefaultRomanFont() override { return Choose(kRomanCandidates); }
    ZelString ChooseDefaultCJKFont() override { return Choose(kCJKCandidates); }

private:
    struct Named {
        UID font;
        ZelString name;
    };
    // An index out of range clears the name as well as returning kInvalidUID, so the caller is not
    // left with the previous entry's name.
    static UID Entry(const std::vector<Named>& entries, int32_t index, ZelString& name)
    {
        if (index < 0 || size_t(index) >= entries.size()) {
            name = ZelString();
            return kInvalidUID;
        }
        name = entries[size_t(index)].name;
        return entries[size_t(index)].font;
    }

    ZelString m_managerText;
    std::vector<ZelString> m_usedNames;
    std::vector<Named> m_candidates;
    std::vector<Named> m_newNames;
    ZelString m_defaultRomanFont;
    ZelString m_defaultCJKFont;
};

// Components first..last of the font get the family and style of the
// installed font of that PostScript name, compared with component `first`.
void ApplyFont(IDataBase* db, IFontFamilyList& families, ICompositeFontData& font, const ZelString& name,
               int32_t first, int32_t last)
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    InterfacePtr<IZelFont> face(fonts && !name.IsEmpty() ? fonts->QueryFont(name) : nullptr);
    // A composite face is refused, so this function does not set a composite font as a component
    // of another.
    if (!face || face->GetFontTechnology() == IZelFont::kTechnologyComposite)
        return;
    const ZelString style = face->GetStyleName();
    const ZelString familyName = face->GetFamilyName();
    if (familyName.IsEmpty())
        return;
    const UID family = families.GetFontFamilyUID(familyName, 1);
    InterfacePtr<ICompositeFontComponent> lead(font.QueryComponent(first));
    if (family == kInvalidUID || !lead)
        return;
    // Family and style are judged separately. If the lead has the right family but "Regular" where
    // the face has "Bold", only the styles are written, and the family of every component in the
    // range stays.
    const bool newFamily = family != lead->GetFontUID();
    const bool newStyle = style != lead->GetStyleName();
    if (!newFamily && !newStyle)
        return;
    db->BeginTransaction("Default composite-font fonts");
    // Both bounds are included, and a component that cannot be queried is passed over without
    // stopping the rest.
    for (int32_t i = first; i <= last; ++i)
        if (InterfacePtr<ICompositeFontComponent> c{font.QueryComponent(i)}) {
            if (newFamily)
                c->SetFontUID(family);
            if (newStyle)
                c->SetStyleName(style);
        }
    db->EndTransaction();
}

void CCompositeFontManager::ApplyDefaultFonts(IZelUnknown* owner, ICompositeFontData* font)
{
    // The database comes from owner, not from this manager, and the family UIDs and transactions
    // below belong to it.
    IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
    if (!db || !font)
        return;
    // Components 0 and 4 lead the two ranges set below. Both must exist before anything changes,
    // so a font without a component 4 is left alone entirely.
    InterfacePtr<ICompositeFontComponent> cjk(font->QueryComponent(0));
    InterfacePtr<ICompositeFontComponent> roman(font->QueryComponent(4));
    if (!cjk || !roman)
        return;
    // Looked up only to confirm that both current font UIDs lead to families in this database;
    // otherwise the font is not touched.
    InterfacePtr<IFontFamily> cjkFamily(db, cjk->GetFontUID(), IFontFamily::kDefaultIID);
    InterfacePtr<IFontFamily> romanFamily(db, roman->GetFontUID(), IFontFamily::kDefaultIID);
    InterfacePtr<IFontFamilyList> families(QueryFamilyList(db));
    if (!cjkFamily || !romanFamily || !families)
        return;
    // Each range has its own transaction and may be skipped by itself: if no CJK candidate is
    // installed, components 0-3 stay while 4-5 can still change.
    ApplyFont(db, *families, *font, GetDefaultCJKFontName(), 0, 3);
    ApplyFont(db, *families, *font, GetDefaultRomanFontName(), 4, 5);
}

} // namespace
} // namespace mosaicor

// The ID must match the one SetManagerText passes to ZelUnknownDirty, since both name this
// implementation's stored data.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(mosaicor::CCompositeFontManager, kCompositeFontManagerImpl)
