#include "Required/Mosaicor/model/FontNames.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "PluginFrame/PlugIn.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace mosaicor {
namespace {

// Tried in this order when a name read from a file is resolved; the writer
// only ever adds the last.
constexpr std::string_view kCMapSuffixes[] = {"", "-83pv-RKSJ-H", "-90ms-RKSJ-H", "-90msp-RKSJ-H", "-90pv-RKSJ-H",
                                              "-UniJIS-UCS2-H"};

// Faces a collection file may hold that are looked at for one family.
constexpr int kMaxFacesPerFile = 64;

// The PostScript name of the family's face in the file: a collection holds
// several families, so the face is picked by its names; a file whose faces
// name the family otherwise (a single face) gives its first face's.
std::string PostScriptNameOfFile(const ZelString& file, const ZelString& family, const ZelString& style)
{
    if (file.IsEmpty())
        return {};
    std::string error, first, ofFamily;
    for (int index = 0; index < kMaxFacesPerFile; ++index) {
        const std::unique_ptr<fontrel::Face> face = fontrel::Face::Open(file.GetPlatformString(), index, &error);
        if (!face)
            break;
        if (index == 0)
            first = face->PostScriptName();
        if (face->FamilyName() != family.GetPlatformString())
            continue;
        if (face->StyleName() == style.GetPlatformString())
            return face->PostScriptName();
        if (ofFamily.empty())
            ofFamily = face->PostScriptName();
    }
    return !ofFamily.empty() ? ofFamily : first;
}

} // namespace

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
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!f || !fonts)
        return {};
    const ZelString name = f->GetFamilyName();
    return ZelString(PostScriptNameOfFile(fonts->GetFontFile(name, style), name, style));
}

int32_t FamilyScript(IDataBase* db, UID family)
{
    InterfacePtr<IFontFamily> f(db && family != kInvalidUID
                                    ? static_cast<IFontFamily*>(db->Instantiate(family, IFontFamily::kDefaultIID))
                                    : nullptr);
    return f ? f->GetScript() : -1;
}

IFontFamilyList* QueryFamilyList(IDataBase* db)
{
    if (!db)
        return nullptr;
    if (InterfacePtr<IDocument> doc{db, db->GetRootUID(), IDocument::kDefaultIID})
        return static_cast<IFontFamilyList*>(db->Instantiate(doc->GetDocWorkSpace(), IFontFamilyList::kDefaultIID));
    return static_cast<IFontFamilyList*>(db->Instantiate(db->GetRootUID(), IFontFamilyList::kDefaultIID));
}

bool FindFaceByPostScriptName(std::string_view name, InstalledFace* face)
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    if (!fonts || name.empty())
        return false;
    for (const ZelString& family : fonts->GetFamilyNames())
        for (const ZelString& style : fonts->GetStyleNames(family)) {
            const std::string p = PostScriptNameOfFile(fonts->GetFontFile(family, style), family, style);
            if (p.empty())
                continue;
            for (const std::string_view suffix : kCMapSuffixes)
                if (name.size() == p.size() + suffix.size() && name.starts_with(p) && name.ends_with(suffix)) {
                    if (face)
                        *face = {family, style};
                    return true;
                }
        }
    return false;
}

} // namespace mosaicor
