/*
 * Answers name questions about fonts by asking the family objects of a database, the host's font
 * manager and the component dictionaries of a composite font. Lookups that start from a family UID
 * go through IFontFamily, where IsInstalled separates real faces from the groups that stand for
 * composite fonts. Lookups that start from a name need the manager reached through gPlugInHost and
 * find nothing without it. No result is kept between calls, and a missing object gives an empty
 * string, null, 0, -1 or false. The functions named Query hand a reference to their caller.
 */
#include "Required/Mosaicor/model/FontNames.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/GlyphSets.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace mosaicor {
namespace {

// Tried in this order when a name read from a file is resolved; the writer
// only ever adds the last.
constexpr std::string_view kCMapSuffixes[] = {"", "-83pv-RKSJ-H", "-90ms-RKSJ-H", "-90msp-RKSJ-H", "-90pv-RKSJ-H",
                                              "-UniJIS-UCS2-H"};

// The installed face of that PostScript name. The manager's query also
// answers composite fonts, which a component never binds to; one that takes
// an installed face's name hides the face from the query, so the families
// are walked for it then (rare: composite fonts are named "QTC-").
bool FindInstalledFace(IFontMgr& fonts, const ZelString& name, InstalledFace* face)
{
    InterfacePtr<IZelFont> font(fonts.QueryFont(name));
    if (!font)
        return false;
    // face may be null when the caller only asks whether such a face exists.
    if (font->GetFontTechnology() != IZelFont::kTechnologyComposite) {
        if (face)
            *face = {font->GetFamilyName(), font->GetStyleName()};
        return true;
    }
    // Reached only when a composite font answered to the name. The first family and style whose
    // PostScript name is equal ends the walk.
    for (const ZelString& family : fonts.GetFamilyNames())
        for (const ZelString& style : fonts.GetStyleNames(family)) {
            ZelString p;
            if (fonts.GetFaceIdentity(family, style, &p, nullptr, nullptr) && p == name) {
                if (face)
                    *face = {family, style};
                return true;
            }
        }
    return false;
}

} // namespace

// "A" gives "0041". A character beyond the basic plane gives eight digits, one group for each
// surrogate: U+20000 becomes "D840DC00".
std::string HexOfText(const ZelString& text)
{
    std::string hex;
    for (const char16_t unit : zeltext::UTF8ToUTF16(text.GetPlatformString())) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unsigned(unit));
        hex += digits;
    }
    return hex;
}

// Works in place and is not repeatable: "Ab" becomes "QTC-00410062", and a second call would
// encode that whole text again.
void MakeTechnologyName(ZelString& text)
{
    if (text.IsEmpty())
        return;
    text = ZelString(std::string(kTechnologyPrefix) + HexOfText(text));
}

bool IsPostScriptNameToken(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
        // test against 0x20; as it is, they are accepted.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || std::string_view("()<>[]{}/%").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

ZelString FacePostScriptName(IDataBase* db, UID family, const ZelString& style)
{
    InterfacePtr<IFontFamily> f(db && family != kInvalidUID
                                    ? static_cast<IFontFamily*>(db->Instantiate(family, IFontFamily::kDefaultIID))
                                    : nullptr);
    // A composite font's group answers its own "QTC-" name: no face of it
    // is a component's.
    if (!f || !f->IsInstalled())
        return {};
    return f->GetPostScriptName(style);
}

// Unlike FacePostScriptName this does not ask IsInstalled, so the group of a composite font has a
// script too. The -1 keeps an unknown family apart from Roman, which is 0.
int32_t FamilyScript(IDataBase* db, UID family)
{
    InterfacePtr<IFontFamily> f(db && family != kInvalidUID
                                    ? static_cast<IFontFamily*>(db->Instantiate(family, IFontFamily::kDefaultIID))
                                    : nullptr);
    return f ? f->GetScript() : -1;
}

// A document's root object leads to its workspace, which holds the list. In a database whose root
// is no document, the root itself is taken as the workspace.
IFontFamilyList* QueryFamilyList(IDataBase* db)
{
    if (!db)
        return nullptr;
    if (InterfacePtr<IDocument> doc{db, db->GetRootUID(), IDocument::kDefaultIID})
        return static_cast<IFontFamilyList*>(db->Instantiate(doc->GetDocWorkSpace(), IFontFamilyList::kDefaultIID));
    return static_cast<IFontFamilyList*>(db->Instantiate(db->GetRootUID(), IFontFamilyList::kDefaultIID));
}

void BindFamiliesByName(ICompositeFontData& to, ICompositeFontData& from, IDataBase* fromDB, IFontFamilyList& families)
{
    // Components are paired by position. With seven in one font and four in the other, the first
    // four are bound and the rest keep the family they have.
    const int32_t n = std::min(to.CountComponents(), from.CountComponents());
    for (int32_t k = 0; k < n; ++k) {
        InterfacePtr<ICompositeFontComponent> c(to.QueryComponent(k));
        InterfacePtr<ICompositeFontComponent> source(from.QueryComponent(k));
        if (!c || !source)
            continue;
        // The source's UID is opened in fromDB, where it belongs; only the name crosses over, and
        // the UID set on c comes from the target's own list.
        InterfacePtr<IFontFamily> family(fromDB, source->GetFontUID(), IFontFamily::kDefaultIID);
        const ZelString name = family ? family->GetFamilyName() : ZelString();
        c->SetFontUID(name.IsEmpty() ? kInvalidUID : families.GetFontFamilyUID(name, 1));
    }
}

IZelFont* QueryCompositeFamilyFont(IDataBase* db, UID family, const ZelString& style)
{
    InterfacePtr<IFontFamily> f(db && family != kInvalidUID
                                    ? static_cast<IFontFamily*>(db->Instantiate(family, IFontFamily::kDefaultIID))
                                    : nullptr);
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!f || !fonts || f->IsInstalled())
        return nullptr;
    const ZelString name = f->GetPostScriptName(style);
    InterfacePtr<IZelFont> font(name.IsEmpty() ? nullptr : fonts->QueryFont(name));
    // The manager could answer an installed face of the same name, so the technology is checked
    // again before the reference is passed on.
    if (!font || font->GetFontTechnology() != IZelFont::kTechnologyComposite)
        return nullptr;
    return font.forget();
}

std::string ComponentFaceNameOfChar(IZelFont& composite, uint32_t c)
{
    // The font's component dictionaries, as many as it says it has and
    // its array holds.
    int32_t count = 0;
    if (composite.GetDictValueLength("NumQTCComponents") != 4 ||
        composite.GetDictValue("NumQTCComponents", &count, 4) != 4 || count <= 0)
        return {};
    const int32_t bytes = composite.GetDictValueLength("QTCComponentDicts");
    // The array holds four-byte handles: 28 bytes are seven of them, enough for a count of seven
    // or less, while a count of eight is refused.
    if (bytes <= 0 || bytes % 4 != 0 || bytes / 4 < count)
        return {};
    std::vector<fontrel::DictHandle> dictionaries(size_t(bytes / 4));
    if (composite.GetDictValue("QTCComponentDicts", dictionaries.data(), bytes) != bytes)
        return {};
    const int32_t glyph = composite.GetGlyphForChar(c);
    // Glyph 0 and below stand for no glyph and go to component 0, the base. The index is checked
    // against count next, before it reaches the dictionaries.
    const int32_t component = glyph > 0 ? fontrel::ComponentOfGlyph(composite.GetFontHandle(), uint32_t(glyph)) : 0;
    if (component < 0 || component >= count)
        return {};
    return fontrel::DictText(dictionaries[size_t(component)], "fontname");
}

uint32_t ComponentCharOfChar(IZelFont& composite, uint32_t c)
{
    const int32_t glyph = composite.GetGlyphForChar(c);
    char16_t units[2] = {};
    int32_t count = 0;
    if (glyph <= 0 || fontrel::GlyphToChars(composite.GetFontHandle(), uint32_t(glyph), units, 2, &count) != 0 ||
        count < 1)
        return 0;
    // A surrogate pair is joined into one code: D840 DC0B gives 0x10000 + (0x40 << 10) + 0x0B =
    // 0x2000B. For two units that are no pair, only the first is returned.
    if (count == 2 && units[0] >= 0xd800 && units[0] < 0xdc00)
        return 0x10000 + ((uint32_t(units[0]) - 0xd800) << 10) + (uint32_t(units[1]) - 0xdc00);
    return units[0];
}

bool FindFaceByPostScriptName(std::string_view name, InstalledFace* face)
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!fonts || name.empty())
        return false;
    for (const std::string_view suffix : kCMapSuffixes) {
        // For "Ryumin-Light-90ms-RKSJ-H" the whole name is tried first, then "Ryumin-Light". A
        // name that is nothing but a suffix is skipped, so that no empty name is looked up.
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        if (FindInstalledFace(*fonts, ZelString(std::string(name.substr(0, name.size() - suffix.size()))), face))
            return true;
    }
    return false;
}

} // namespace mosaicor
