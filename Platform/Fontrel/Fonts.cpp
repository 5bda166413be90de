/*
 * Answers questions about the installed faces by asking fontconfig for patterns and copying plain
 * strings and numbers out of them, so callers hold none of fontconfig's objects. The functions
 * that list faces go through AllFaces, which reads the one configuration Config keeps between
 * calls. SystemFamilyFor instead uses fontconfig's matching, which picks the nearest font.
 * FontSetGeneration is the place that asks for a rescan: it takes the folder walk's answer first,
 * renews the configuration if needed, then hashes what that lists.
 */
#include "Platform/Fontrel/Fonts.h"

#include "Platform/Fontrel/FontDatabase.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace fontrel {

namespace {

// Each kind of fontconfig object has its own destroy function, so each gets its own deleter. A
// unique_ptr does not call its deleter on null, so a failed create or list needs no check for the
// release.
struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct ConfigFree {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The layer's own configuration, not fontconfig's default one, so that
// what it loads goes when the process ends; a rescan loads it again when
// the font folders changed.
// The engine's font folders are the configuration's application folders,
// given again to each configuration loaded; force loads one whatever
// fontconfig thinks (the engine's own walk saw the folders change).
FcConfig* Config(bool rescan = false, bool force = false)
{
    static std::unique_ptr<FcConfig, ConfigFree> config;
    static std::vector<std::string> given;
    const std::vector<std::string> folders = FontFolders();
    if (!config || force || (rescan && !FcConfigUptoDate(config.get()))) {
        config.reset(FcInitLoadConfigAndFonts());
        // A newly loaded configuration has none of the application folders, so the record of those
        // given must be emptied with it, or the loop below would skip them all.
        given.clear();
    }
    // A folder that does not exist yet is given again at each call until it does.
    for (const std::string& folder : folders)
        if (config && std::find(given.begin(), given.end(), folder) == given.end() &&
            FcConfigAppFontAddDir(config.get(), reinterpret_cast<const FcChar8*>(folder.c_str())))
            given.push_back(folder);
    return config.get();
}

std::string StringOf(FcPattern* p, const char* object)
{
    // The string belongs to the pattern, so it is copied: the result must outlive the font set it
    // came from. A property the pattern lacks gives an empty string.
    FcChar8* value = nullptr;
    return FcPatternGetString(p, object, 0, &value) == FcResultMatch && value ? reinterpret_cast<const char*>(value)
                                                                            : std::string();
}

// Every installed face with its family, style and file.
std::unique_ptr<FcFontSet, FontSetFree> AllFaces(FcPattern* match)
{
    // The patterns listed carry only the properties named here, so code that reads another one
    // from them must add it to this list. The nullptr ends the variable arguments.
    std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_LANG, nullptr));
    return std::unique_ptr<FcFontSet, FontSetFree>(FcFontList(Config(), match, objects.get()));
}

// Regular upright faces come first.
int RegularRank(FcPattern* p)
{
    // These defaults stand when a pattern has no such value, which ranks it as regular and
    // upright. Regular weighs 80 and bold 200, so bold ranks 120, a regular oblique 1000 and a
    // bold oblique 1120: slant outweighs any difference in weight.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    return std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0);
}

} // namespace

std::vector<std::string> InstalledFamilies()
{
    // A pattern without properties matches every face.
    Pattern all(FcPatternCreate());
    auto faces = AllFaces(all.get());
    std::vector<std::string> names;
    for (int i = 0; faces && i < faces->nfont; ++i)
        if (std::string name = StringOf(faces->fonts[i], FC_FAMILY); !name.empty())
            names.push_back(std::move(name));
    // A family is listed once per face, and std::unique drops only equal neighbours, so the sort
    // has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<FontFace> FacesOf(const std::string& family)
{
    // StringOf also gives an empty string for a face without a family, so the comparison below
    // could not tell such a face from a match.
    if (family.empty())
        return {};
    Pattern match(FcPatternCreate());
    FcPatternAddString(match.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    auto faces = AllFaces(match.get());
    std::vector<std::pair<int, FontFace>> ranked;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcPattern* p = faces->fonts[i];
        if (StringOf(p, FC_FAMILY) != family) // fontconfig matches families without regard to case
            continue;
        int index = 0;
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        ranked.push_back({RegularRank(p), {StringOf(p, FC_STYLE), StringOf(p, FC_FILE), StringOf(p, FC_POSTSCRIPT_NAME), index}});
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.style < b.second.style;
    });
    std::vector<FontFace> out;
    for (auto& [rank, face] : ranked)
        out.push_back(std::move(face));
    return out;
}

std::vector<std::string> LanguagesOf(const std::string& family)
{
    if (family.empty())
        return {};
    Pattern match(FcPatternCreate());
    FcPatternAddString(match.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    auto faces = AllFaces(match.get());
    std::vector<std::string> languages;
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcPattern* p = faces->fonts[i];
        FcLangSet* set = nullptr;
        if (StringOf(p, FC_FAMILY) != family || FcPatternGetLangSet(p, FC_LANG, 0, &set) != FcResultMatch || !set)
            continue;
        // The set of tags is ours to destroy, while the language set belongs to the pattern and is
        // left alone. The tags point into that set, so they are copied before it goes.
        FcStrSet* tags = FcLangSetGetLangs(set);
        FcStrList* list = tags ? FcStrListCreate(tags) : nullptr;
        while (FcChar8* tag = list ? FcStrListNext(list) : nullptr)
            languages.emplace_back(reinterpret_cast<const char*>(tag));
        if (list)
            FcStrListDone(list);
        if (tags)
            FcStrSetDestroy(tags);
    }
    std::sort(languages.begin(), languages.end());
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

std::string SystemFamilyFor(const std::string& generic)
{
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(generic.c_str())));
    if (!pattern)
        return {};
    // Matching expects both substitutions first: the configuration's rules turn the generic name
    // into real families, then the defaults fill in what is still unset.
    FcConfigSubstitute(Config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(Config(), pattern.get(), &result));
    return match ? StringOf(match.get(), FC_FAMILY) : std::string();
}

bool FindInstalledFace(std::string_view postScriptName, InstalledFace& out)
{
    if (postScriptName.empty())
        return false;
    // A string_view need not end in a terminator, which fontconfig's C strings require.
    const std::string name(postScriptName);
    Pattern match(FcPatternCreate());
    FcPatternAddString(match.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
    auto faces = AllFaces(match.get());
    for (int i = 0; faces && i < faces->nfont; ++i) {
        FcPattern* p = faces->fonts[i];
        if (StringOf(p, FC_POSTSCRIPT_NAME) != name) // fontconfig's match ignores case
            continue;
        out.style = StringOf(p, FC_STYLE);
        out.file = StringOf(p, FC_FILE);
        out.postScriptName = name;
        out.family = StringOf(p, FC_FAMILY);
        // Set first because the caller's struct may hold an older index, and the getter leaves it
        // untouched when the pattern has none. When no face matches, out is not written at all.
        out.index = 0;
        FcPatternGetInteger(p, FC_INDEX, 0, &out.index);
        return true;
    }
    return false;
}

uint32_t FontSetGeneration(bool rescan)
{
    uint32_t composites = 0;
    const bool changed = detail::WalkFontFolders(rescan, &composites);
    Config(rescan, changed);
    // FNV-1a over every face's file and style.
    Pattern all(FcPatternCreate());
    auto faces = AllFaces(all.get());
    std::vector<std::string> keys;
    for (int i = 0; faces && i < faces->nfont; ++i)
        keys.push_back(StringOf(faces->fonts[i], FC_FILE) + '\n' + StringOf(faces->fonts[i], FC_STYLE));
    // The hash depends on order and fontconfig promises none for its list, so the keys are sorted
    // to give the same set the same number.
    std::sort(keys.begin(), keys.end());
    uint32_t hash = 2166136261u ^ composites;
    // The terminator is hashed too, so that keys "ab", "c" and "a", "bc" do not run together into
    // the same bytes.
    for (const std::string& key : keys)
        for (unsigned char c : key + '\0')
            hash = (hash ^ c) * 16777619u;
    return hash;
}

} // namespace fontrel
