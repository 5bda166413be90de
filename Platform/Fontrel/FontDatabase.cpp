// The database behind the ordinals. Loaded fonts live in one handle table
// with their dictionaries; a name cache finds a loaded font again. The
// composite fonts' entries (and their holds) go at a rescan that finds the
// folders changed; installed fonts stay loaded.
#include "Platform/Fontrel/FontDatabase.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Fontrel/FontrelLimits.h"
#include "Platform/Win32/FileHolds.h"
#include "Platform/Win32/HandleTable.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <variant>

namespace fontrel {

namespace {

using Value = std::variant<int32_t, std::string, std::vector<uint32_t>>;

struct Dictionary {
    // The transparent comparison lets a string_view key be looked up without building a
    // std::string.
    std::map<std::string, Value, std::less<>> values;
};

// One component of a loaded composite font. It takes the glyph numbers from offset up to, but not
// including, offset + glyphs. A component whose face is not installed has a null face and takes
// none.
struct Component {
    std::unique_ptr<Face> face;
    // Points into the definition of the same LoadedFont, so that vector must not change while the
    // font lives.
    const CompositeComponent* definition = nullptr;
    uint32_t offset = 0, glyphs = 0;
};

// Serves both kinds of font: an installed one uses face, while a composite one uses definition,
// components and hold. The table shares ownership, so the hold is let go when the last user drops
// the font.
struct LoadedFont {
    std::string postScriptName;
    bool composite = false;
    std::unique_ptr<Face> face;          // an installed font's
    CompositeFontFile definition;        // a composite font's
    std::vector<Component> components;
    // FontDictionary relies on this order and takes the front one.
    std::vector<DictHandle> dictionaries; // the font's first, then its components'
    win32::FileHold hold = 0;
    ~LoadedFont() { win32::ReleaseFileHold(hold); }
};

struct Database {
    win32::HandleTable table;
    FontDatabaseHandle self = 0;
    // Handles by PostScript name. An entry may outlive its font, so FindFont checks the handle
    // before using it.
    std::map<std::string, FontHandle, std::less<>> loaded;
    std::vector<std::string> folders;
    std::vector<CompositeFontEntry> composites;
    // The hash of the last walk that was taken over. A later walk with the same hash leaves the
    // loaded fonts alone.
    uint32_t folderState = 0;
    bool walked = false;
};

// Has no content. It exists to give the database a handle from the same table as the fonts.
struct DatabaseTag {};

Database& Db()
{
    static Database* db = [] {
        auto* d = new Database; // lives to the end: holds are let go by the process's exit
        d->self = d->table.Add(std::make_shared<DatabaseTag>());
        return d;
    }();
    return *db;
}

// Needs a sorted list, as binary_search does. The order of the table decides between several
// matches: a family with both "ko" and "zh-cn" gives 3. Without a match the result is 0.
int32_t ScriptOfLanguages(const std::vector<std::string>& languages)
{
    constexpr std::pair<const char*, int32_t> kScripts[] = {{"ja", 1}, {"zh-tw", 2}, {"ko", 3}, {"zh-cn", 25}};
    for (auto [language, script] : kScripts)
        if (std::binary_search(languages.begin(), languages.end(), std::string(language)))
            return script;
    return 0;
}

// Also notes the handle in the font, from where UnloadComposites releases it. The order of calls
// is the order of the dictionaries.
DictHandle NewDictionary(Database& db, LoadedFont& font, std::shared_ptr<Dictionary> dictionary)
{
    const DictHandle handle = db.table.Add(std::move(dictionary));
    font.dictionaries.push_back(handle);
    return handle;
}

// The installed face's own values.
void FillFaceValues(Dictionary& d, const Face* face, const InstalledFace* installed)
{
    if (!face || !installed) {
        // These values mark a face that is not installed. It also gets no "fullpath", so a lookup
        // of that key finds nothing.
        d.values["technology"] = int32_t(-1);
        d.values["numglyphs"] = int32_t(0);
        d.values["writingscript"] = int32_t(0);
        return;
    }
    d.values["fullpath"] = installed->file;
    d.values["technology"] = face->Technology();
    d.values["numglyphs"] = face->GlyphCount();
    d.values["writingscript"] = ScriptOfLanguages(LanguagesOf(installed->family));
}

// Fills the caller's record as well as opening the face. Null covers both an unknown name and a
// file that will not open.
std::unique_ptr<Face> OpenInstalled(std::string_view postScriptName, InstalledFace& installed)
{
    if (!FindInstalledFace(postScriptName, installed))
        return nullptr;
    return Face::Open(installed.file, installed.index, nullptr);
}

void UnloadComposites(Database& db)
{
    for (auto it = db.loaded.begin(); it != db.loaded.end();) {
        auto font = db.table.Get<LoadedFont>(it->second);
        // Installed fonts keep their handles across a rescan. An entry whose font is already gone
        // falls through and is erased with the composites.
        if (font && !font->composite) {
            ++it;
            continue;
        }
        // Dictionaries have table entries of their own, so releasing the font alone would leave
        // them behind.
        if (font)
            for (DictHandle d : font->dictionaries)
                db.table.Release(d);
        db.table.Release(it->second); // the font's hold goes with it
        it = db.loaded.erase(it);
    }
}

FontHandle LoadComposite(Database& db, const CompositeFontEntry& entry)
{
    auto font = std::make_shared<LoadedFont>();
    font->composite = true;
    font->postScriptName = entry.font.postScriptName;
    // A copy, because a changed folder clears the database's entries, while the components point
    // into this definition.
    font->definition = entry.font;
    // Taken before anything goes into the table, so a file that has vanished leaves no
    // dictionaries behind.
    font->hold = win32::HoldNativeFile(entry.file.c_str());
    if (!font->hold)
        return 0; // gone since the walk
    auto top = std::make_shared<Dictionary>();
    // Registered while still empty so that it comes first. Its values are filled in through the
    // shared pointer after the loop.
    NewDictionary(db, *font, top);
    uint32_t offset = 0;
    std::vector<uint32_t> componentDicts;
    int32_t script = 0;
    for (const CompositeComponent& c : font->definition.components) {
        Component& component = font->components.emplace_back();
        component.definition = &c;
        component.offset = offset;
        InstalledFace installed;
        const std::string faceName(ComponentFaceName(c.fontName));
        // A missing face does not fail the font. The component stays, with no glyphs, and the
        // characters it covers map to the missing glyph.
        component.face = OpenInstalled(faceName, installed);
        component.glyphs = component.face ? uint32_t(component.face->GlyphCount()) : 0;
        // Components are numbered one after another: with 17000 and 6000 glyphs they start at 0
        // and 17000, and the total is 23000.
        offset += component.glyphs;
        auto d = std::make_shared<Dictionary>();
        d->values["fontname"] = faceName;
        FillFaceValues(*d, component.face.get(), component.face ? &installed : nullptr);
        // True for the first component, whose writing script stands for the whole font.
        if (font->components.size() == 1)
            script = std::get<int32_t>(d->values["writingscript"]);
        componentDicts.push_back(NewDictionary(db, *font, d));
    }
    top->values["FontName"] = font->definition.postScriptName;
    // The dictionary's family is the display name, not the definition's familyName.
    top->values["FamilyName"] = font->definition.displayName;
    top->values["StyleName"] = font->definition.styleName;
    top->values["fullpath"] = entry.file;
    top->values["technology"] = kTechnologyComposite;
    top->values["writingscript"] = script;
    top->values["numglyphs"] = int32_t(offset);
    top->values["NumQTCComponents"] = int32_t(componentDicts.size());
    top->values["QTCComponentDicts"] = componentDicts;
    return db.table.Add(font);
}

FontHandle LoadInstalled(Database& db, std::string_view postScriptName)
{
    InstalledFace installed;
    auto font = std::make_shared<LoadedFont>();
    font->postScriptName = std::string(postScriptName);
    font->face = OpenInstalled(postScriptName, installed);
    // Nothing has entered the table yet, so a failure needs no clean-up.
    if (!font->face)
        return 0;
    auto d = std::make_shared<Dictionary>();
    d->values["FontName"] = font->postScriptName;
    d->values["FamilyName"] = installed.family;
    d->values["StyleName"] = installed.style;
    FillFaceValues(*d, font->face.get(), &installed);
    NewDictionary(db, *font, d);
    return db.table.Add(font);
}

// The shared pointer keeps the font alive for the length of the caller's work.
std::shared_ptr<LoadedFont> Font(FontHandle handle) { return Db().table.Get<LoadedFont>(handle); }

// The walk: regular files of the folder trees, no links, no "." names.
struct Walk {
    std::vector<std::string> files;
    uint32_t hash = 2166136261u;
    size_t entries = 0;
    void Mix(std::string_view text)
    {
        for (unsigned char c : text)
            hash = (hash ^ c) * 16777619u;
        // Marks the end of a piece, so that "ab" followed by "c" hashes differently from "a"
        // followed by "bc".
        hash = (hash ^ 0xff) * 16777619u;
    }
    void Folder(const std::string& folder, int depth)
    {
        if (depth > kMaxFolderDepth)
            return;
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            return;
        std::vector<std::string> names;
        // The count runs over the whole walk, not per folder. Names past the limit are dropped,
        // and dot names do not count towards it.
        while (const dirent* e = readdir(dir))
            if (e->d_name[0] != '.' && ++entries <= kMaxFolderEntries)
                names.emplace_back(e->d_name);
        // Closed before going deeper, so nested folders do not pile up open directories.
        closedir(dir);
        // The system lists names in no fixed order. Sorting keeps the hash steady between walks,
        // and also settles which of two composites with the same name comes first.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            struct stat st;
            // lstat looks at the link itself, so links are recognised and skipped, and a link back
            // to a parent folder cannot make the walk go round.
            if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
                continue;
            if (S_ISDIR(st.st_mode)) {
                Folder(path, depth + 1);
            } else if (S_ISREG(st.st_mode)) {
                if (uint64_t(st.st_size) <= kMaxCompositeFileBytes) // larger ones are fontconfig's, if anyone's
                    files.push_back(path);
                std::ostringstream key;
                // Goes into the hash for oversized files too. A file replaced by one of equal size
                // still shows through its inode or its time.
                key << path << ' ' << st.st_size << ' ' << st.st_ino << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
                Mix(key.str());
            }
        }
    }
};

} // namespace

void AddFontFolder(const std::string& nativeFolder)
{
    Database& db = Db();
    // Folders are compared as text, so two spellings of one folder count as two.
    if (nativeFolder.empty() || std::find(db.folders.begin(), db.folders.end(), nativeFolder) != db.folders.end())
        return;
    db.folders.push_back(nativeFolder);
    db.walked = false; // the next generation walks, with or without rescan
}

std::vector<std::string> FontFolders() { return Db().folders; }

std::vector<CompositeFontEntry> CompositeFonts()
{
    // Makes sure that one walk has taken place. Later calls do not look at the disk until a folder
    // is added.
    detail::WalkFontFolders(false, nullptr);
    return Db().composites;
}

// Walks when asked to rescan, or when no walk has covered the present folders. The signature is
// computed either way, and the result says whether a rescan found a difference.
bool detail::WalkFontFolders(bool rescan, uint32_t* signature)
{
    Database& db = Db();
    bool changed = false;
    if (rescan || !db.walked) {
        Walk walk;
        for (const std::string& folder : db.folders) {
            // The folder's own path counts, so adding an empty folder changes the hash as well.
            walk.Mix(folder);
            walk.Folder(folder, 0);
        }
        if (!db.walked || walk.hash != db.folderState) {
            // The first walk, and the first after a folder is added, has nothing valid to compare
            // with and is not reported as a change.
            changed = db.walked;
            UnloadComposites(db);
            db.composites.clear();
            for (const std::string& file : walk.files) {
                std::ifstream in(file, std::ios::binary);
                // Five bytes are enough to tell both kinds of file, so large ordinary fonts are
                // not read whole.
                std::string bytes(5, '\0');
                in.read(bytes.data(), 5);
                if (in.gcount() < 5 || (bytes.compare(0, 4, "typ1") != 0 && bytes != "%!PS-"))
                    continue; // no composite-font file: read no further
                bytes.resize(kMaxCompositeFileBytes + 1);
                in.read(bytes.data() + 5, std::streamsize(bytes.size() - 5));
                // gcount covers the second read alone. For a file of 1000 bytes it is 995, and the
                // five bytes read before bring it back to 1000.
                bytes.resize(size_t(5 + in.gcount()));
                CompositeFontEntry entry{file, {}};
                // A file that fails to parse is passed over without stopping the rest.
                if (ParseCompositeFontFile(bytes, entry.font, nullptr))
                    db.composites.push_back(std::move(entry));
            }
            db.folderState = walk.hash;
        }
        db.walked = true;
    }
    if (signature) {
        // Works on a copy, since folderState has to stay the plain walk hash for the next
        // comparison. The names of the composites are mixed in, each ended by a newline.
        uint32_t hash = db.folderState;
        for (const CompositeFontEntry& e : db.composites)
            for (unsigned char c : e.font.postScriptName + '\n')
                hash = (hash ^ c) * 16777619u;
        *signature = hash;
    }
    return changed;
}

FontDatabaseHandle GetFontDatabase() { return Db().self; }

FontHandle FindFont(FontDatabaseHandle database, std::string_view postScriptName)
{
    Database& db = Db();
    if (database != db.self || postScriptName.empty())
        return 0;
    // Has to come before the cache lookup, because a walk may unload composites and erase their
    // entries.
    detail::WalkFontFolders(false, nullptr);
    if (auto it = db.loaded.find(postScriptName); it != db.loaded.end()) {
        if (db.table.Get<LoadedFont>(it->second))
            return it->second;
        db.loaded.erase(it);
    }
    FontHandle handle = 0;
    for (const CompositeFontEntry& e : db.composites)
        if (e.font.postScriptName == postScriptName && (handle = LoadComposite(db, e)) != 0)
            break; // one whose file went since the walk gives way to the next
    // Installed fonts come last, so a composite font hides an installed one of the same name.
    if (!handle)
        handle = LoadInstalled(db, postScriptName);
    // Failures are not remembered, so a font that appears later can still be found under the same
    // name.
    if (handle)
        db.loaded.emplace(std::string(postScriptName), handle);
    return handle;
}

DictHandle FontDictionary(FontHandle handle)
{
    auto font = Font(handle);
    return font && !font->dictionaries.empty() ? font->dictionaries.front() : 0;
}

// The length is in bytes: text without a terminator, 4 for each handle in a list, 4 for a number.
// An empty text gives 0, just as a missing key does.
int32_t DictValueLength(DictHandle dictionary, std::string_view key)
{
    auto d = Db().table.Get<Dictionary>(dictionary);
    if (!d)
        return 0;
    auto it = d->values.find(key);
    if (it == d->values.end())
        return 0;
    if (auto* text = std::get_if<std::string>(&it->second))
        return int32_t(text->size());
    if (auto* list = std::get_if<std::vector<uint32_t>>(&it->second))
        return int32_t(list->size() * sizeof(uint32_t));
    return int32_t(sizeof(int32_t));
}

int32_t DictValue(DictHandle dictionary, std::string_view key, void* buffer, int32_t size)
{
    const int32_t length = DictValueLength(dictionary, key);
    // The value is copied whole or not at all; a buffer that is too small gives 0 and stays as it
    // was.
    if (length == 0 || !buffer || size < length)
        return 0;
    auto d = Db().table.Get<Dictionary>(dictionary);
    // A length above 0 has already shown that the key exists, so the result of find needs no
    // check.
    const Value& v = d->values.find(key)->second;
    if (auto* text = std::get_if<std::string>(&v))
        std::memcpy(buffer, text->data(), size_t(length));
    else if (auto* list = std::get_if<std::vector<uint32_t>>(&v))
        std::memcpy(buffer, list->data(), size_t(length));
    else
        std::memcpy(buffer, &std::get<int32_t>(v), sizeof(int32_t));
    return length;
}

std::string DictText(DictHandle dictionary, std::string_view key)
{
    std::string text(size_t(DictValueLength(dictionary, key)), '\0');
    if (text.empty() || DictValue(dictionary, key, text.data(), int32_t(text.size())) == 0)
        return {};
    return text;
}

int32_t DictInt(DictHandle dictionary, std::string_view key, int32_t missing)
{
    int32_t value = 0;
    // The missing value is returned for an absent key, and for a value that is not four bytes
    // long.
    return DictValueLength(dictionary, key) == 4 && DictValue(dictionary, key, &value, 4) == 4 ? value : missing;
}

uint32_t GlyphForChar(FontHandle handle, char32_t c)
{
    auto font = Font(handle);
    if (!font)
        return 0;
    if (!font->composite)
        return font->face->GlyphForChar(c);
    // Goes from the last component to the first, because the base font claims codes 0000-FFFF and
    // would otherwise hide the ranges the others take over.
    for (size_t i = font->components.size(); i-- > 0;) {
        const Component& component = font->components[i];
        for (const CompositeRange& r : component.definition->ranges) {
            if (c < r.first || c > r.last)
                continue;
            // The code keeps its distance from the start of the range. With first 0x61 and target
            // 0x41, the code 0x63 asks the face for 0x43.
            const uint32_t glyph = component.face ? component.face->GlyphForChar(char32_t(r.target + (c - r.first))) : 0;
            // The first range that holds the code decides, even if its face lacks the character;
            // the base font is not tried instead. A 0 stays 0, since adding the offset would turn
            // it into another component's glyph.
            return glyph ? component.offset + glyph : 0;
        }
    }
    return 0;
}

// Turns a font glyph back into a face and that face's own number. *faceGlyph is written when a
// face is found. The face stays owned by the loaded font, so the pointer lasts no longer than that
// font.
const Face* FaceOfGlyph(FontHandle handle, uint32_t glyph, uint32_t* faceGlyph)
{
    auto font = Font(handle);
    if (!font)
        return nullptr;
    if (!font->composite) {
        *faceGlyph = glyph;
        return font->face.get();
    }
    // The lower bound is tested first, so the unsigned subtraction cannot wrap. A component
    // without a face has no glyphs and cannot match.
    for (const Component& component : font->components)
        if (glyph >= component.offset && glyph - component.offset < component.glyphs) {
            *faceGlyph = glyph - component.offset;
            return component.face.get();
        }
    return nullptr;
}

// With components starting at 0 and 17000, glyph 17005 belongs to component 1. An installed font
// gives -1, as does a glyph past the last component.
int32_t ComponentOfGlyph(FontHandle handle, uint32_t glyph)
{
    auto font = Font(handle);
    if (!font || !font->composite)
        return -1;
    for (size_t i = 0; i < font->components.size(); ++i)
        if (glyph >= font->components[i].offset && glyph - font->components[i].offset < font->components[i].glyphs)
            return int32_t(i);
    return -1;
}

// The way back from a component's own number: glyph 5 of a component starting at 17000 is 17005.
// Anything out of range gives 0, the missing glyph.
uint32_t FontGlyphOfComponentGlyph(FontHandle handle, int32_t component, uint32_t componentGlyph)
{
    auto font = Font(handle);
    if (!font || !font->composite || component < 0 || size_t(component) >= font->components.size())
        return 0;
    const Component& c = font->components[size_t(component)];
    return componentGlyph < c.glyphs ? c.offset + componentGlyph : 0;
}

} // namespace fontrel
