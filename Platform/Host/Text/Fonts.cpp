// Fonts: the installed ones through the font engine, and the families a
// workspace names. A workspace keeps every family it was asked to add, so a
// document that names a font the system lacks keeps the name (and reads as
// not installed) until the font is there.
#include "Platform/Host/Text/FontsPart.h"

#include "Platform/Host/Text/FontFaces.h"

#include "Platform/Fontrel/Fonts.h"
#include "Platform/Host/Text/TextMeasure.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

namespace {

// The families a new workspace's default is chosen from, in order.
constexpr const char* kPreferredFamilies[] = {"serif", "sans-serif"};

// A family's script by the first of these languages it covers: Japanese 1,
// traditional Chinese 2, Korean 3, simplified Chinese 25.
constexpr std::pair<const char*, int32_t> kLanguageScripts[] = {{"ja", 1}, {"zh-tw", 2}, {"ko", 3}, {"zh-cn", 25}};

class CFontMgr : public CZelImplementation<IFontMgr> {
public:
    explicit CFontMgr(IZelUnknown* boss) : CZelImplementation(boss) { AddApplicationFontFolder(); }
    int32_t GetFontListState(int32_t rescan) override
    {
        const uint32_t generation = fontrel::FontSetGeneration(rescan != 0);
        if (generation != m_generation) {
            m_known.clear(); // a face read before may have gone
            m_faces.reset();
            m_generation = generation;
        }
        return int32_t(generation);
    }
    bool16 FamilyExists(const ZelString& family, int32_t) override
    {
        return fontrel::FacesOf(family.GetPlatformString()).empty() ? kFalse : kTrue;
    }
    std::vector<ZelString> GetFamilyNames() override
    {
        std::vector<ZelString> names;
        for (const std::string& n : fontrel::InstalledFamilies())
            names.emplace_back(n);
        return names;
    }
    std::vector<ZelString> GetStyleNames(const ZelString& family) override
    {
        std::vector<ZelString> styles;
        for (const fontrel::FontFace& f : fontrel::FacesOf(family.GetPlatformString()))
            styles.emplace_back(f.style);
        return styles;
    }
    ZelString GetFontFile(const ZelString& family, const ZelString& style) override
    {
        const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(family.GetPlatformString());
        for (const fontrel::FontFace& f : faces)
            if (f.style == style.GetPlatformString())
                return ZelString(f.file);
        return faces.empty() ? ZelString() : ZelString(faces.front().file);
    }
    bool16 ShowsMissingGlyph(const ZelString& family, const ZelString& style, uint32_t c) override
    {
        const fontrel::Face* face = FaceOf(family, style);
        return face && face->GlyphForChar(char32_t(c)) == 0 ? kTrue : kFalse;
    }
    int32_t CharToFontCode(const ZelString& family, const ZelString& style, uint32_t c, uint8_t bytes[2]) override
    {
        if (!FaceOf(family, style) || !bytes || c > 0xff)
            return 0;
        bytes[0] = uint8_t(c);
        return 1;
    }
    uint32_t FontCodeToChar(const ZelString& family, const ZelString& style, const uint8_t* bytes, int32_t count) override
    {
        return FaceOf(family, style) && bytes && count == 1 ? bytes[0] : 0;
    }
    bool16 GetFaceIdentity(const ZelString& family, const ZelString& style, ZelString* name, ZelString* collection,
                           int32_t* supplement) override
    {
        const fontrel::Face* face = FaceOf(family, style);
        if (name)
            *name = face ? ZelString(face->PostScriptName()) : ZelString();
        if (collection)
            *collection = ZelString();
        if (supplement)
            *supplement = 0;
        return face ? kTrue : kFalse;
    }

    IZelFont* QueryFont(const ZelString& postScriptName) override { return QueryFontByPostScriptName(postScriptName); }
    int32_t CountFontGroups() override { return host::CountFontGroups(); }
    ZelString GetFontGroupName(int32_t n) override { return host::GetFontGroupName(n); }
    int32_t CountFontGroupFaces(const ZelString& group) override { return host::CountFontGroupFaces(group); }
    IZelFont* QueryFontGroupFace(const ZelString& group, int32_t n) override { return host::QueryFontGroupFace(group, n); }
    IZelFont* QueryDefaultFont() override { return host::QueryDefaultFont(); }

private:
    // Faces as the composer opens them, each once; none for a family that
    // is not installed (the measurer would fall back to the system's). Kept
    // until the font list state is asked and has changed (asking the font
    // engine on every character costs a look at the font folders).
    const fontrel::Face* FaceOf(const ZelString& family, const ZelString& style)
    {
        const std::string name = family.GetPlatformString();
        const std::string key = name + '\n' + style.GetPlatformString();
        if (auto known = m_known.find(key); known != m_known.end())
            return known->second;
        const fontrel::Face* face = nullptr;
        if (!name.empty() && !fontrel::FacesOf(name).empty()) {
            if (!m_faces)
                m_faces = NewFaceMeasurer();
            face = m_faces->FindFace(name, style.GetPlatformString());
        }
        m_known.emplace(key, face);
        return face;
    }

    std::unique_ptr<TextMeasurer> m_faces;
    std::map<std::string, const fontrel::Face*> m_known;
    uint32_t m_generation = 0;
};

class CFontFamily : public CZelImplementation<IFontFamily> {
public:
    explicit CFontFamily(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetFamilyName() override { return m_name; }
    void SetFamilyName(const ZelString& name) override
    {
        if (name == m_name)
            return;
        m_name = name;
        ZelUnknownDirty();
    }
    // From the languages fontconfig finds the faces to cover. A pan-CJK
    // family covers them all and reads as Japanese, the first asked for;
    // a family without any of them (or not installed) is Roman, 0. A
    // composite font's group (no installed face has its name) writes in the
    // script of its base component's face.
    int32_t GetScript() override
    {
        const std::string name = m_name.GetPlatformString();
        const std::vector<std::string> languages = fontrel::LanguagesOf(name);
        for (auto [language, script] : kLanguageScripts)
            if (std::binary_search(languages.begin(), languages.end(), std::string(language)))
                return script;
        if (languages.empty() && fontrel::FacesOf(name).empty())
            if (InterfacePtr<IZelFont> font{QueryFontGroupFace(m_name, 0)};
                font && font->GetFontTechnology() == IZelFont::kTechnologyComposite)
                return font->GetWritingScript();
        return 0;
    }
    ZelString GetNativeName() override { return m_name; }
    bool16 IsInstalled() override { return fontrel::FacesOf(m_name.GetPlatformString()).empty() ? kFalse : kTrue; }
    ZelString GetPostScriptName(const ZelString& style) override { return PostScriptNameOfFace(m_name, style); }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferString(m_name); }

private:
    ZelString m_name;
};

class CFontFamilyList : public CZelImplementation<IFontFamilyList> {
public:
    explicit CFontFamilyList(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetFontFamilyUID(const ZelString& name, int32_t create) override
    {
        if (name.IsEmpty())
            return kInvalidUID;
        IDataBase* db = ::GetDataBase(this);
        for (UID uid : m_families.UIDs())
            if (InterfacePtr<IFontFamily> family{db, uid, IFontFamily::kDefaultIID}; family && family->GetFamilyName() == name)
                return uid;
        if (create != 1)
            return kInvalidUID;
        const UID made = db->NewUID(kFontFamilyBoss);
        InterfacePtr<IFontFamily>(db, made, IFontFamily::kDefaultIID)->SetFamilyName(name);
        m_families.Append(made);
        ZelUnknownDirty();
        return made;
    }
    int32_t CountFamilies() override { return m_families.Length(); }
    UID GetNthFamily(int32_t n) override { return n >= 0 && n < m_families.Length() ? m_families[n] : kInvalidUID; }
    UID GetDefaultFamilyUID() override
    {
        for (const char* generic : kPreferredFamilies)
            if (std::string family = fontrel::SystemFamilyFor(generic); !family.empty())
                return GetFontFamilyUID(ZelString(family), 1);
        const std::vector<std::string> installed = fontrel::InstalledFamilies();
        return installed.empty() ? kInvalidUID : GetFontFamilyUID(ZelString(installed.front()), 1);
    }
    void ReadWrite(IZelStream* s, ImplementationID) { m_families.ReadWrite(s); }

private:
    PersistUIDList m_families;
};

// The menus are headless: a refresh is counted.
class CFontMenuService : public CZelImplementation<IFontMenuService> {
public:
    explicit CFontMenuService(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RefreshFontMenus() override { ++m_refreshes; }
    void UpdateFontMenus(int32_t) override {}
    int32_t CountRefreshes() override { return m_refreshes; }

private:
    int32_t m_refreshes = 0;
};

} // namespace

std::string RegisterFontsPart(HostRegistrar& r)
{
    r.Implementation<CFontMgr>(kFontMgrImpl);
    r.Implementation<CFontFamily>(kFontFamilyImpl);
    r.Implementation<CFontFamilyList>(kFontFamilyListImpl);
    r.Implementation<CFontMenuService>(kFontMenuServiceImpl);
    const uint32_t manager = IFontMgr::kDefaultIID.Get();
    r.AddIn(kApplicationBoss, {{manager, kFontMgrImpl.Get()}});
    r.AddIn(kSessionBoss, {{manager, kFontMgrImpl.Get()}, {IFontMenuService::kDefaultIID.Get(), kFontMenuServiceImpl.Get()}});
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{IFontFamilyList::kDefaultIID.Get(), kFontFamilyListImpl.Get()}});
    if (std::string e = RegisterFontFacesPart(r); !e.empty())
        return e;
    if (std::string e = RegisterKerningMethodPart(r); !e.empty())
        return e;
    return r.Class(kFontFamilyBoss, kInvalidClass, {{IFontFamily::kDefaultIID.Get(), kFontFamilyImpl.Get()}});
}

} // namespace host
