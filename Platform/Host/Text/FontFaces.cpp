// Font objects are plain reference-counted answers, not bosses: they carry
// what the listing knew, and load the font in the engine (which holds a
// composite font's file, Platform/Fontrel/FontDatabase.h) only when asked
// for its dictionary, its glyphs or its engine handle.
#include "Platform/Host/Text/FontFaces.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IDocumentFiles.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextReferences.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Md/Clock.h"
#include "Platform/Win32/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host {

namespace {

// A snapshot filled by InstalledFacts or CompositeFacts and then moved into a font object, or read
// for its file alone by the document's file walk. Both builders overwrite technology and state.
// The zeros of styleSuffix and script are real answers and stay whenever a builder finds nothing
// better.
struct FontFacts {
    std::string postScriptName, family, style, file;
    int32_t technology = IZelFont::kTechnologyType1;
    int32_t state = IZelFont::kStateUnavailable;
    int32_t styleSuffix = 0;
    int32_t script = 0;
};

// Starts with one reference, which belongs to whoever called Make. The destructor is private, so
// an object of this class cannot live on the stack and ends only through Release.
class CZelFont final : public IZelFont {
public:
    explicit CZelFont(FontFacts facts) : m_facts(std::move(facts)) {}
    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        // Both accepted IDs lead to the same object, and the reference added below is the caller's
        // to release. A refused ID returns null and leaves the count alone.
        if (iid != IZelFont::kDefaultIID && iid != IID_IZELUNKNOWN)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_references; }
    void Release() override
    {
        // The decrement and the test are one atomic step, so when two threads release the last two
        // references just one of them sees zero and deletes.
        if (--m_references == 0)
            delete this;
    }
    ZelString GetPostScriptName() override { return ZelString(m_facts.postScriptName); }
    ZelString GetFamilyName() override { return ZelString(m_facts.family); }
    ZelString GetStyleName() override { return ZelString(m_facts.style); }
    int32_t GetFontTechnology() override { return m_facts.technology; }
    int32_t GetDictValueLength(const char* key) override
    {
        // The null test comes first, so a null key answers 0 without loading the font. Any other
        // key goes through Handle(), which may load it.
        return key ? fontrel::DictValueLength(fontrel::FontDictionary(Handle()), key) : 0;
    }
    int32_t GetDictValue(const char* key, void* buffer, int32_t size) override
    {
        return key ? fontrel::DictValue(fontrel::FontDictionary(Handle()), key, buffer, size) : 0;
    }
    int32_t GetStyleSuffix() override { return m_facts.styleSuffix; }
    // The state found when the object was made. A file that comes or goes later does not change
    // it; a new query does.
    int32_t GetFontState() override { return m_facts.state; }
    int32_t GetWritingScript() override { return m_facts.script; }
    int32_t GetMissingGlyph() override { return 0; }
    uint32_t GetFontHandle() override { return Handle(); }
    int32_t GetGlyphForChar(uint32_t character) override { return int32_t(fontrel::GlyphForChar(Handle(), character)); }

private:
    ~CZelFont() = default;
    // Found again when a rescan unloaded it.
    fontrel::FontHandle Handle()
    {
        // Looks the font up on first use, and again when the engine no longer has a dictionary for
        // the kept handle. The PostScript name is the only link, so after a rescan the same object
        // can answer from another file than the one in m_facts. A lookup that yields 0 is tried
        // again at the next call.
        if (!m_handle || !fontrel::FontDictionary(m_handle))
            m_handle = fontrel::FindFont(fontrel::GetFontDatabase(), m_facts.postScriptName);
        return m_handle;
    }
    FontFacts m_facts;
    fontrel::FontHandle m_handle = 0;
    std::atomic<int32_t> m_references{1};
};

int32_t ScriptOf(const std::string& family)
{
    // The binary searches below need this list sorted in ascending order.
    const std::vector<std::string> languages = fontrel::LanguagesOf(family);
    // The order is the priority, as the first language found decides. A family listing both "ja"
    // and "ko" gives 1; one listing only "en" and "zh-cn" misses three entries and gives 25.
    constexpr std::pair<const char*, int32_t> kScripts[] = {{"ja", 1}, {"zh-tw", 2}, {"ko", 3}, {"zh-cn", 25}};
    for (auto [language, script] : kScripts)
        if (std::binary_search(languages.begin(), languages.end(), std::string(language)))
            return script;
    return 0;
}

// The caller decides `regular`, since one face alone doesn't tell its place in the family. Both
// callers pass true for the first face that FacesOf lists.
FontFacts InstalledFacts(const std::string& family, const fontrel::FontFace& face, bool regular)
{
    FontFacts f;
    f.postScriptName = face.postScriptName;
    f.family = family;
    f.style = face.style;
    f.file = face.file;
    // Stands only when the file can't be opened as a face; otherwise the opened face's own answer
    // replaces it, as for a CID font. Building these facts therefore opens the font file once,
    // although the engine's handle is not asked for yet.
    f.technology = IZelFont::kTechnologyTrueType;
    if (auto opened = fontrel::Face::Open(face.file, face.index, nullptr))
        f.technology = opened->Technology();
    f.state = access(face.file.c_str(), R_OK) == 0 ? IZelFont::kStateAvailable : IZelFont::kStateUnavailable;
    // The family's first face gets 0 and its other faces 1: DejaVuSans gives 0, DejaVuSans-Bold
    // gives 1.
    f.styleSuffix = regular ? 0 : 1;
    f.script = ScriptOf(family);
    return f;
}

// The display name serves as family, which is also how CompositeGroup finds the font again. The
// style suffix keeps its default 0, as a composite group has a single face.
FontFacts CompositeFacts(const fontrel::CompositeFontEntry& e)
{
    FontFacts f;
    f.postScriptName = e.font.postScriptName;
    f.family = e.font.displayName;
    f.style = e.font.styleName;
    f.file = e.file;
    f.technology = IZelFont::kTechnologyComposite;
    // Becomes false at the first component without an installed face and stays false. With no
    // components at all it stays true, and the state then rests on the file alone.
    bool components = true;
    for (const fontrel::CompositeComponent& c : e.font.components) {
        fontrel::InstalledFace face;
        // Once a component is missing the short circuit skips the remaining lookups, so `face` is
        // filled only while `components` is true.
        components = components && fontrel::FindInstalledFace(fontrel::ComponentFaceName(c.fontName), face);
        // Comparing addresses picks out the first component, whose face gives the script. If the
        // first is found and the second is missing, the script is still set while the state below
        // becomes unavailable.
        if (&c == &e.font.components.front() && components)
            f.script = ScriptOf(face.family);
    }
    f.state = components && access(e.file.c_str(), R_OK) == 0 ? IZelFont::kStateAvailable : IZelFont::kStateUnavailable;
    return f;
}

IZelFont* Make(FontFacts facts) { return new CZelFont(std::move(facts)); }

// The result points into `all`, so the caller must keep that vector alive for as long as it uses
// the entry. The first match wins, by display name or by PostScript name.
const fontrel::CompositeFontEntry* CompositeGroup(const std::vector<fontrel::CompositeFontEntry>& all, const std::string& name)
{
    for (const fontrel::CompositeFontEntry& e : all)
        if (e.font.displayName == name || e.font.postScriptName == name)
            return &e;
    return nullptr;
}

// What the listing knows of the font of that PostScript name: a composite
// font of the font folder, else an installed face.
std::optional<FontFacts> FactsByPostScriptName(const ZelString& postScriptName)
{
    const std::string name = postScriptName.GetPlatformString();
    // An empty name ends here, before it could match an entry that has no PostScript name.
    if (name.empty())
        return std::nullopt;
    for (const fontrel::CompositeFontEntry& e : fontrel::CompositeFonts())
        if (e.font.postScriptName == name)
            return CompositeFacts(e);
    fontrel::InstalledFace face;
    if (!fontrel::FindInstalledFace(name, face))
        return std::nullopt;
    const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(face.family);
    // Compares with the first face of the family to learn whether this is the regular one. For
    // DejaVuSans-Bold the first face is DejaVuSans, so the result is false and the style suffix
    // becomes 1.
    const bool regular = !faces.empty() && faces.front().postScriptName == name;
    return InstalledFacts(face.family, face, regular);
}

// Tells the responders of a document signal about the document whose boss
// `onDocument` is on; nothing while none listens.
void SignalDocument(IZelUnknown* onDocument, ServiceID signal)
{
    // Any object of the host would do here; the utilities boss only serves to reach the host and,
    // through it, the service registry.
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(ICmdUtils::kDefaultIID));
    PlugInHost* host = HostOf(utils);
    InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
    IDataBase* db = ::GetDataBase(onDocument);
    // Counting the providers first spares making a signal manager when nobody would hear it. Both
    // refresh and walk come through here each time, so this is the usual early way out.
    if (!db || !registry || registry->GetServiceProviderCount(signal) == 0)
        return;
    InterfacePtr<IDocument> doc(onDocument, IDocument::kDefaultIID);
    InterfacePtr<ISignalMgr> mgr(CreateObjectTyped<ISignalMgr>(kSignalMgrBoss));
    InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
    if (!doc || !data)
        return;
    // Must be set before the responders run, because they read the document from this interface on
    // the manager they are handed. The document is named by the root UID of its database.
    data->Set(doc->GetSysFile(), UIDRef(db, db->GetRootUID()));
    (void)SignalResponders(registry, signal, mgr);
}

class CFontFolderService : public CZelImplementation<IFontFolderService> {
public:
    explicit CFontFolderService(IZelUnknown* boss) : CZelImplementation(boss) {}
    void UpdateFontFolder(int32_t rescan) override
    {
        // Comes before the generation is asked for, so that a rescan already covers the
        // application's folder.
        AddApplicationFontFolder();
        fontrel::FontSetGeneration(rescan != 0);
        // Counts calls, whether or not a rescan was asked for or found anything new.
        ++m_updates;
    }
    int32_t CountUpdates() override { return m_updates; }
    int32_t WaitForFontList(int32_t before, int32_t ticks, int32_t untilChange) override
    {
        // Ticks of 1/60 s per millisecond. 200 ticks need 3334 ms: 3333 ms make 199.98 ticks,
        // which truncates to 199.
        constexpr double kTicksPerMs = 0.05999988000024;
        md::Clock& clock = md::GetClock();
        const uint32_t start = clock.GetTickCount();
        for (;;) {
            // The poll precedes the time test, so there is at least one rescan even when `ticks`
            // is 0 or negative.
            const int32_t state = int32_t(fontrel::FontSetGeneration(true));
            // Only the value 1 ends the wait early. With any other value the loop polls on until
            // the time is up and returns the last state seen.
            if (untilChange == 1 && state != before)
                return state;
            // With a start of 0xFFFFFFF0 and a count now of 0x10 the difference is still 32 ms.
            const uint32_t elapsed = clock.GetTickCount() - start; // unsigned: the tick count wraps
            if (int64_t(double(elapsed) * kTicksPerMs) >= ticks)
                return state;
            // Rounded up so that the wait doesn't end just short of the tick. For 40 ticks after
            // 600 ms, 35.9999 ticks have passed and 67 ms remain, 667 in all. The test above
            // leaves a positive rest, so this is at least 1.
            const uint32_t remaining = uint32_t(std::ceil((ticks - double(elapsed) * kTicksPerMs) / kTicksPerMs));
            std::this_thread::sleep_for(clock.Slice(remaining));
            // Reached only when another poll follows; a wait that ends at its first poll leaves
            // the clock untouched.
            clock.AfterAttempt();
        }
    }

private:
    int32_t m_updates = 0;
};

// One story's text as the SDK's text references gather it.
class StoryReferences : public CTextReferences {
public:
    // Keeps the model as a plain pointer without a reference, so the model must outlive this
    // object. Refresh holds it in an InterfacePtr declared just before.
    explicit StoryReferences(ITextModel* model) : CTextReferences(model), m_model(model) {}
    ITextModel* QueryTextModel() override
    {
        // The caller receives a counted pointer and releases it, so the reference has to be added
        // here.
        m_model->AddRef();
        return m_model;
    }
    int32_t FirstTextRun(int32_t& start) override
    {
        // Offers the whole story as one run from 0 to its total length; the 0 from
        // FollowingTextRun then says that no further run comes.
        start = 0;
        return m_model->TotalLength();
    }
    int32_t FollowingTextRun(int32_t&) override { return 0; }

private:
    ITextModel* m_model;
};

class CUsedFontList : public CZelImplementation<IUsedFontList> {
public:
    explicit CUsedFontList(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Refresh() override
    {
        // Emptied before the database is looked up, so an object without a document ends with
        // empty lists and not with those of an earlier refresh.
        m_fonts.clear();
        for (auto& list : m_names)
            list.clear();
        IDataBase* db = ::GetDataBase(this);
        if (!db)
            return;
        for (UID story : db->UIDsOfClass(kTextStoryBoss)) {
            InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
            if (!model)
                continue;
            StoryReferences refs(model);
            for (int32_t f = 0; f < refs.CountUsedFontFamilies(); ++f) {
                const UID familyUID = refs.GetUsedFontFamily(f);
                InterfacePtr<IFontFamily> family(db, familyUID, IFontFamily::kDefaultIID);
                if (!family)
                    continue;
                const ZelString familyName = family->GetFamilyName();
                AddOnce(m_names[kUsedFamilies], familyName);
                // A family is missing only when both tests fail. A composite font such as "Min"
                // counts one face in its group, so it stays out of the list whatever IsInstalled
                // says.
                if (!family->IsInstalled() && CountFontGroupFaces(familyName) == 0)
                    AddOnce(m_names[kMissingFonts], familyName);
                const int32_t variants = refs.CountUsedFontVariants(f);
                // A family used without any named variant still gets one turn, with an empty
                // style, for which PostScriptNameOfFace gives the regular face.
                for (int32_t v = 0; v < std::max(variants, int32_t(1)); ++v) {
                    const ZelString style = v < variants ? refs.GetUsedFontVariant(f, v) : ZelString();
                    // The pair of family and style is listed once over all stories, as this list
                    // outlives the story loop.
                    if (std::any_of(m_fonts.begin(), m_fonts.end(),
                                    [&](const Used& u) { return u.family == familyUID && u.style == style; }))
                        continue;
                    ZelString name = PostScriptNameOfFace(familyName, style);
                    // A family with neither faces nor a composite font has no PostScript name, so
                    // its family name stands in and the font still appears in the list.
                    if (name.IsEmpty())
                        name = familyName;
                    m_fonts.push_back({familyUID, style, name});
                    // Can end shorter than m_fonts: two unknown styles of one family are two
                    // entries there, but both resolve to the regular face's name, which is added
                    // once.
                    AddOnce(m_names[kUsedFonts], name);
                }
            }
        }
        // Comes last, so that responders who ask for the list find it complete.
        SignalUsedFonts();
    }
    int32_t CountFonts() override { return int32_t(m_fonts.size()); }
    ZelString GetNthFontName(int32_t n) override { return In(n) ? m_fonts[size_t(n)].name : ZelString(); }
    UID GetNthFontFamily(int32_t n) override { return In(n) ? m_fonts[size_t(n)].family : kInvalidUID; }
    ZelString GetNthFontStyle(int32_t n) override { return In(n) ? m_fonts[size_t(n)].style : ZelString(); }
    int32_t CountNames(int32_t list) override { return list >= 0 && list < 3 ? int32_t(m_names[size_t(list)].size()) : 0; }
    ZelString GetName(int32_t list, int32_t n) override
    {
        // A list number outside 0 to 2 needs no test of its own: CountNames gives 0 for it, so no
        // `n` passes and the array is not touched.
        return n >= 0 && n < CountNames(list) ? m_names[size_t(list)][size_t(n)] : ZelString();
    }

private:
    struct Used {
        UID family;
        ZelString style, name;
    };
    // Tells the used-fonts responders that the list is new (nothing to do
    // while none listens). They may refresh it again: that refresh is not
    // told, so a responder's own question ends there.
    void SignalUsedFonts()
    {
        // A nested refresh has rebuilt the lists by now and merely skips the signal. Without the
        // flag, a responder that refreshes would set off the next signal without end.
        if (m_signalling)
            return;
        m_signalling = true;
        SignalDocument(this, kUsedFontsDocSignalResponderService);
        m_signalling = false;
    }
    static void AddOnce(std::vector<ZelString>& v, const ZelString& s)
    {
        if (std::find(v.begin(), v.end(), s) == v.end())
            v.push_back(s);
    }
    bool In(int32_t n) const { return n >= 0 && n < int32_t(m_fonts.size()); }
    std::vector<Used> m_fonts;
    // Indexed by kUsedFonts, kUsedFamilies and kMissingFonts, each in the order of first use.
    std::vector<ZelString> m_names[3];
    bool m_signalling = false;
};

// The files a document needs beside its own, gathered at each walk: the
// responders of the document-files signal first (they may write files the
// document lacks), then the files of the fonts its text uses. A walk a
// responder starts is not told again.
class CDocumentFileList : public CZelImplementation<IDocumentFileList> {
public:
    explicit CDocumentFileList(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Walk() override
    {
        m_files.clear();
        if (!m_signalling) {
            m_signalling = true;
            SignalDocument(this, kDocumentFilesDocSignalResponderService);
            m_signalling = false;
        }
        // Found on the same document boss, where RegisterFontFacesPart adds both interfaces.
        InterfacePtr<IUsedFontList> used(this, IUsedFontList::kDefaultIID);
        if (!used)
            return;
        // Refreshed at each walk, so that text changed by the responders above is counted too.
        // This sends the used-fonts signal as well, which has its own flag.
        used->Refresh();
        for (int32_t i = 0; i < used->CountFonts(); ++i) {
            // For a missing family the list holds the family name. No font goes by it, so there
            // are no facts and no file.
            const std::optional<FontFacts> facts = FactsByPostScriptName(used->GetNthFontName(i));
            // Faces that share a file give one entry. The search also covers files left by a walk
            // that a responder made during the signal above, so those are not listed twice.
            if (facts && !facts->file.empty() &&
                std::find(m_files.begin(), m_files.end(), facts->file) == m_files.end())
                m_files.push_back(facts->file);
        }
    }
    int32_t CountFiles() override { return int32_t(m_files.size()); }
    ZelString GetNthFile(int32_t n) override
    {
        return n >= 0 && n < CountFiles() ? ZelString(m_files[size_t(n)]) : ZelString();
    }

private:
    std::vector<std::string> m_files;
    bool m_signalling = false;
};

// Tells the document's watchers of its fonts that they changed from
// outside it.
class CDocumentFontData : public CZelImplementation<IDocumentFontData> {
public:
    explicit CDocumentFontData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Refresh() override
    {
        // The change goes out under the font protocol only, so observers attached for other
        // protocols of the document don't hear it. The null says that there is no changer to name.
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->Change(kDocumentFontsChangedMessage, IID_IDOCUMENTFONTPROTOCOL, nullptr);
    }
};

} // namespace

std::string ApplicationFontFolder()
{
    ZelString folder;
    FileUtils::GetAppFolder(&folder);
    // The empty result must stay empty, without the "/Fonts" ending, because
    // AddApplicationFontFolder takes it to mean that there is nothing to add.
    if (folder.IsEmpty())
        return {};
    return win32::ToNativePath(folder.GetPlatformString()) + "/Fonts";
}

void AddApplicationFontFolder()
{
    if (std::string folder = ApplicationFontFolder(); !folder.empty())
        fontrel::AddFontFolder(folder);
}

// Null for an empty or unknown name. Otherwise the caller owns the one reference the new object
// starts with; two calls for one name give two separate objects.
IZelFont* QueryFontByPostScriptName(const ZelString& postScriptName)
{
    std::optional<FontFacts> facts = FactsByPostScriptName(postScriptName);
    return facts ? Make(std::move(*facts)) : nullptr;
}

int32_t CountFontGroups() { return int32_t(fontrel::InstalledFamilies().size() + fontrel::CompositeFonts().size()); }

ZelString GetFontGroupName(int32_t n)
{
    const std::vector<std::string> installed = fontrel::InstalledFamilies();
    if (n >= 0 && size_t(n) < installed.size())
        return ZelString(installed[size_t(n)]);
    const std::vector<fontrel::CompositeFontEntry> composites = fontrel::CompositeFonts();
    // Here `n` is either negative, which the first test stops, or at least the installed count, so
    // the subtraction can't wrap. With 10 families and 2 composite fonts, 11 gives the second
    // composite font and 12 an empty name.
    if (n >= 0 && size_t(n) - installed.size() < composites.size())
        return ZelString(composites[size_t(n) - installed.size()].font.displayName);
    return ZelString();
}

int32_t CountFontGroupFaces(const ZelString& group)
{
    const std::string name = group.GetPlatformString();
    if (const size_t faces = fontrel::FacesOf(name).size())
        return int32_t(faces);
    // The list is a temporary that lives to the end of this statement. That is enough, since the
    // pointer is only tested and not kept.
    return CompositeGroup(fontrel::CompositeFonts(), name) ? 1 : 0;
}

IZelFont* QueryFontGroupFace(const ZelString& group, int32_t n)
{
    const std::string name = group.GetPlatformString();
    const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(name);
    // Once the family has installed faces, an index out of range gives null and does not fall
    // through to a composite font of the same name.
    if (!faces.empty())
        return n >= 0 && size_t(n) < faces.size() ? Make(InstalledFacts(name, faces[size_t(n)], n == 0)) : nullptr;
    // Held in a variable because `e` points into it until the facts are copied.
    const std::vector<fontrel::CompositeFontEntry> composites = fontrel::CompositeFonts();
    const fontrel::CompositeFontEntry* e = CompositeGroup(composites, name);
    return e && n == 0 ? Make(CompositeFacts(*e)) : nullptr;
}

IZelFont* QueryDefaultFont()
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IFontFamilyList> families(
        front ? static_cast<IFontFamilyList*>(front->QuerySessionWorkspace(IFontFamilyList::kDefaultIID)) : nullptr);
    if (!families)
        return nullptr;
    const UID uid = families->GetDefaultFamilyUID();
    InterfacePtr<IFontFamily> family(::GetDataBase(families), uid, IFontFamily::kDefaultIID);
    // Face 0 is the family's regular face. The result is null when the default family has neither
    // faces nor a composite font.
    return family ? QueryFontGroupFace(family->GetFamilyName(), 0) : nullptr;
}

ZelString PostScriptNameOfFace(const ZelString& family, const ZelString& style)
{
    const std::string name = family.GetPlatformString();
    const std::vector<fontrel::FontFace> faces = fontrel::FacesOf(name);
    for (const fontrel::FontFace& f : faces)
        if (f.style == style.GetPlatformString())
            return ZelString(f.postScriptName);
    // No style matched exactly, so the first face stands in. A composite font, below, has one face
    // and ignores the style altogether.
    if (!faces.empty())
        return ZelString(faces.front().postScriptName);
    const std::vector<fontrel::CompositeFontEntry> composites = fontrel::CompositeFonts();
    const fontrel::CompositeFontEntry* e = CompositeGroup(composites, name);
    return e ? ZelString(e->font.postScriptName) : ZelString();
}

std::string RegisterFontFacesPart(HostRegistrar& r)
{
    r.Implementation<CFontFolderService>(kFontFolderServiceImpl);
    r.Implementation<CUsedFontList>(kUsedFontListImpl);
    r.Implementation<CDocumentFileList>(kDocumentFileListImpl);
    r.Implementation<CDocumentFontData>(kDocumentFontDataImpl);
    r.AddIn(kSessionBoss, {{IFontFolderService::kDefaultIID.Get(), kFontFolderServiceImpl.Get()}});
    // All three sit on the document boss, so each can query its neighbours there: the file walk
    // asks for the used-font list, and the signal for IDocument.
    r.AddIn(kDocBoss, {{IUsedFontList::kDefaultIID.Get(), kUsedFontListImpl.Get()},
                       {IDocumentFileList::kDefaultIID.Get(), kDocumentFileListImpl.Get()},
                       {IDocumentFontData::kDefaultIID.Get(), kDocumentFontDataImpl.Get()}});
    // Joining the two texts keeps the rule of the header: the result is empty only when both parts
    // succeeded, and otherwise carries either message or both.
    return RegisterFindChangePart(r) + RegisterTextFramePrefsPart(r);
}

} // namespace host
