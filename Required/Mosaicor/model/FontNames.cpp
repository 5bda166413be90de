#include "Required/Mosaicor/model/FontNames.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "PluginFrame/PlugIn.h"

#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace mosaicor {
namespace {

// Tried in this order when a name read from a file is resolved; the writer
// only ever adds the last.
constexpr std::string_view kCMapSuffixes[] = {"", "-83pv-RKSJ-H", "-90ms-RKSJ-H", "-90msp-RKSJ-H", "-90pv-RKSJ-H",
                                              "-UniJIS-UCS2-H"};

// Faces a collection file may hold that are looked at.
constexpr int kMaxFacesPerFile = 64;

struct FileFace {
    std::string family, style, postScript;
};

// What has been read of the installed fonts stays read for as long as the
// font manager's list of them does not change: each file's faces (opened
// once) and, once asked for, the index of every installed face by its
// PostScript name. Host thread only, as everything of the plug-in.
struct FaceNameCache {
    int32_t generation = -1;
    std::map<std::string, std::vector<FileFace>> files;
    bool indexed = false;
    std::unordered_map<std::string, InstalledFace> byPostScriptName;
};

FaceNameCache& Cache(IFontMgr& fonts)
{
    static FaceNameCache cache;
    const int32_t generation = fonts.GetFontListState(0);
    if (cache.generation != generation)
        cache = FaceNameCache{generation, {}, false, {}};
    return cache;
}

const std::vector<FileFace>& FacesOfFile(FaceNameCache& cache, const std::string& file)
{
    auto [at, added] = cache.files.try_emplace(file);
    if (!added)
        return at->second;
    std::string error;
    for (int index = 0; index < kMaxFacesPerFile; ++index) {
        const std::unique_ptr<fontrel::Face> face = fontrel::Face::Open(file, index, &error);
        if (!face)
            break;
        at->second.push_back({face->FamilyName(), face->StyleName(), face->PostScriptName()});
    }
    return at->second;
}

// The PostScript name of the family's face in the file: a collection holds
// several families, so the face is picked by its names; a file whose faces
// name the family otherwise (a single face) gives its first face's.
std::string PostScriptNameOfFile(FaceNameCache& cache, const ZelString& file, const ZelString& family,
                                 const ZelString& style)
{
    if (file.IsEmpty())
        return {};
    const std::vector<FileFace>& faces = FacesOfFile(cache, file.GetPlatformString());
    const std::string* ofFamily = nullptr;
    for (const FileFace& f : faces) {
        if (f.family != family.GetPlatformString())
            continue;
        if (f.style == style.GetPlatformString())
            return f.postScript;
        if (!ofFamily)
            ofFamily = &f.postScript;
    }
    return ofFamily ? *ofFamily : faces.empty() ? std::string() : faces.front().postScript;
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
    return ZelString(PostScriptNameOfFile(Cache(*fonts), fonts->GetFontFile(name, style), name, style));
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
    FaceNameCache& cache = Cache(*fonts);
    if (!cache.indexed) {
        // Family by family in the manager's order: the first face of a name
        // wins.
        for (const ZelString& family : fonts->GetFamilyNames())
            for (const ZelString& style : fonts->GetStyleNames(family)) {
                const std::string p = PostScriptNameOfFile(cache, fonts->GetFontFile(family, style), family, style);
                if (!p.empty())
                    cache.byPostScriptName.try_emplace(p, InstalledFace{family, style});
            }
        cache.indexed = true;
    }
    for (const std::string_view suffix : kCMapSuffixes) {
        if (name.size() < suffix.size() || !name.ends_with(suffix))
            continue;
        const auto at = cache.byPostScriptName.find(std::string(name.substr(0, name.size() - suffix.size())));
        if (at != cache.byPostScriptName.end()) {
            if (face)
                *face = at->second;
            return true;
        }
    }
    return false;
}

} // namespace mosaicor
