// The font manager's fonts in a started host: installed faces and the
// composite fonts of the application's "Fonts" folder by PostScript name,
// their dictionaries ("fullpath", "QTCComponentDicts"), the font groups, the
// default font, a font made at test time in the folder, a composite font's
// file held while the font is used and let go by a folder update, and a
// document's used fonts.
#include "Platform/Host/Text/FontFaces.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/testing/CompositeFontFixture.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Md/Clock.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IDocumentFiles.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/testing/UnownedObserver.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fixture = fontrel::testing;

// Gives each test its own application folder with two composite fonts, "Min" with all its
// components and "Lack" with one missing, and a host started on it. A derived fixture adds its own
// classes through RegisterMore.
class HostFontFaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The environment, the folders and the font files all have to be in place before the host
        // is registered and started, since the host takes its folders from there.
        setenv("VELTRANE_WORKSPACE", (m_folder / "Session.vws").c_str(), 1);
        setenv("VELTRANE_APP_FOLDER", m_folder.Path().c_str(), 1);
        ASSERT_EQ(mkdir((m_folder / "Fonts").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((m_folder / "Fonts/CompositeFont").c_str(), 0700), 0);
        fixture::WriteFile(m_folder / "Fonts/CompositeFont/Min",
                           fixture::ContainerBytes(fixture::JapaneseWithRoman("QTC-4D696E", "Min")));
        fixture::FixtureFont lacking = fixture::JapaneseWithRoman("QTC-4C61636B", "Lack");
        // Replaces the second component, the roman one, by a face nobody has. The Japanese base at
        // index 0 stays, so the font keeps its script but isn't available.
        lacking.components[1].fontName = "NoSuchFace-UniJIS-UCS2-H";
        fixture::WriteFile(m_folder / "Fonts/CompositeFont/Lack", fixture::ContainerBytes(lacking));
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        // Placed between the registration of the host's own parts and StartUp, so that a derived
        // fixture's classes are known when the host starts.
        RegisterMore();
        ASSERT_EQ(m_host.StartUp(), "");
        m_fonts = InterfacePtr<IFontMgr>(m_host.HostObject(), IFontMgr::kDefaultIID);
        ASSERT_TRUE(m_fonts);
        // Brings the font list up to date with the files just written, before a test reads its
        // first state.
        m_fonts->GetFontListState(1);
    }
    void TearDown() override
    {
        // Let go before the shutdown, since the font manager belongs to the host that is about to
        // end.
        m_fonts = InterfacePtr<IFontMgr>();
        m_host.ShutDown();
        unsetenv("VELTRANE_APP_FOLDER");
        unsetenv("VELTRANE_WORKSPACE");
    }
    virtual void RegisterMore() {}
    InterfacePtr<IZelFont> Font(const char* postScriptName) { return InterfacePtr<IZelFont>(m_fonts->QueryFont(postScriptName)); }
    // Asks for the length first and then fills a buffer of just that size. An absent key and a
    // failed read both come back as an empty string, so a test for emptiness covers the two.
    static std::string Text(IZelFont* font, const char* key)
    {
        std::string value(size_t(font->GetDictValueLength(key)), '\0');
        return value.empty() || font->GetDictValue(key, value.data(), int32_t(value.size())) == 0 ? std::string() : value;
    }

    // Declared first and so destroyed last: the folder is still there while the host and the font
    // manager go.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IFontMgr> m_fonts;
};

TEST_F(HostFontFaces, FontsByPostScriptNameWithTheirFactsAndDictionaries)
{
    struct Case {
        const char* name;
        const char* family;
        int32_t technology, state, styleSuffix, script;
        bool hasA;
    };
    // The rows differ in one respect each. Bold is not its family's first face, so its suffix is
    // 1. The CID face shows that the opened file's technology replaces the TrueType default.
    // "Lack" keeps script 1 from its base, although its state is unavailable.
    constexpr Case kCases[] = {
        {"DejaVuSans", "DejaVu Sans", IZelFont::kTechnologyTrueType, IZelFont::kStateAvailable, 0, 0, true},
        {"DejaVuSans-Bold", "DejaVu Sans", IZelFont::kTechnologyTrueType, IZelFont::kStateAvailable, 1, 0, true},
        {"NotoSansCJKjp-Regular", "Noto Sans CJK JP", IZelFont::kTechnologyCID, IZelFont::kStateAvailable, 0, 1, true},
        {"QTC-4D696E", "Min", IZelFont::kTechnologyComposite, IZelFont::kStateAvailable, 0, 1, true},
        {"QTC-4C61636B", "Lack", IZelFont::kTechnologyComposite, IZelFont::kStateUnavailable, 0, 1, false}, // its roman component missing
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IZelFont> font = Font(c.name);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetPostScriptName(), ZelString(c.name));
        EXPECT_EQ(font->GetFamilyName(), ZelString(c.family));
        EXPECT_EQ(font->GetFontTechnology(), c.technology);
        EXPECT_EQ(font->GetFontState(), c.state);
        EXPECT_EQ(font->GetStyleSuffix(), c.styleSuffix);
        EXPECT_EQ(font->GetWritingScript(), c.script);
        // Reading the dictionary loads the font. This holds for "Lack" too: its dictionary can be
        // read although its state says unavailable.
        EXPECT_FALSE(Text(font, "fullpath").empty());
        // Glyph 0 stands for a missing character. "Lack" has no 'A' because that letter would come
        // from its missing roman component.
        EXPECT_EQ(font->GetGlyphForChar('A') != font->GetMissingGlyph(), c.hasA);
        EXPECT_EQ(m_fonts->CountFontGroupFaces(ZelString(c.family)) > 0, true) << "its group";
    }
    EXPECT_FALSE(Font("NoSuchFont"));
    EXPECT_FALSE(Font(""));

    InterfacePtr<IZelFont> min = Font("QTC-4D696E");
    EXPECT_EQ(Text(min, "fullpath"), m_folder / "Fonts/CompositeFont/Min");
    int32_t count = 0;
    // The result is the number of bytes written, 4 for one int32.
    ASSERT_EQ(min->GetDictValue("NumQTCComponents", &count, 4), 4);
    ASSERT_EQ(count, 2);
    uint32_t components[2] = {};
    // Two components with a 4-byte dictionary handle each make the 8 bytes.
    ASSERT_EQ(min->GetDictValue("QTCComponentDicts", components, sizeof components), 8);
    EXPECT_EQ(fontrel::DictText(components[1], "fontname"), "DejaVuSans");
    // The letter comes from the roman component at index 1 and the kana below from the Japanese
    // base at index 0, so the two lines together show that the characters are split between the
    // components.
    EXPECT_EQ(fontrel::ComponentOfGlyph(min->GetFontHandle(), uint32_t(min->GetGlyphForChar('A'))), 1);
    EXPECT_EQ(fontrel::ComponentOfGlyph(min->GetFontHandle(), uint32_t(min->GetGlyphForChar(0x3042))), 0);

    // A composite font's group is found by its display name and by its
    // PostScript name, after the installed families.
    EXPECT_EQ(m_fonts->CountFontGroupFaces("QTC-4D696E"), 1);
    InterfacePtr<IZelFont> face(m_fonts->QueryFontGroupFace("Min", 0));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GetPostScriptName(), ZelString("QTC-4D696E"));
    // A composite group has one face, so index 1 is already out of range and gives null.
    EXPECT_FALSE(InterfacePtr<IZelFont>(m_fonts->QueryFontGroupFace("Min", 1)));
    const int32_t groups = m_fonts->CountFontGroups();
    EXPECT_EQ(m_fonts->GetFontGroupName(0), m_fonts->GetFamilyNames().front());
    bool listed = false;
    // Starts behind the installed families, so "Min" can only be found among the composite fonts
    // that follow them.
    for (int32_t i = int32_t(m_fonts->GetFamilyNames().size()); i < groups; ++i)
        listed = listed || m_fonts->GetFontGroupName(i) == ZelString("Min");
    EXPECT_TRUE(listed);
    // The group count itself is the first index out of range.
    EXPECT_TRUE(m_fonts->GetFontGroupName(groups).IsEmpty());

    InterfacePtr<IZelFont> fallback(m_fonts->QueryDefaultFont());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->GetFontState(), IZelFont::kStateAvailable);
    EXPECT_EQ(fallback->GetStyleSuffix(), 0) << "the family's regular face";
}

TEST_F(HostFontFaces, AFontMadeInTheFontsFolderIsInstalledAtTheNextRescan)
{
    // Has to be absent at first, or finding it later would prove nothing about the rescan.
    EXPECT_FALSE(Font("Ryumin-Light"));
    const std::string make = std::string("/usr/bin/python3 ") + VELTRANE_TEXT_TESTDATA "/MakeSmallFont.py " +
                             (m_folder / "Fonts/Ryumin-Light.ttf");
    ASSERT_EQ(std::system(make.c_str()), 0);
    // Read without a rescan, so it is still the state from before the file was made.
    const int32_t before = m_fonts->GetFontListState(0);
    InterfacePtr<IFontFolderService> update(m_host.HostObject(), IFontFolderService::kDefaultIID);
    ASSERT_TRUE(update);
    update->UpdateFontFolder(1);
    // The count starts at 0 with each host, and SetUp makes no update through this service, so
    // this call is the first.
    EXPECT_EQ(update->CountUpdates(), 1);
    EXPECT_NE(m_fonts->GetFontListState(0), before);
    InterfacePtr<IZelFont> ryumin = Font("Ryumin-Light");
    ASSERT_TRUE(ryumin);
    EXPECT_EQ(ryumin->GetFamilyName(), ZelString("Ryumin"));
    EXPECT_EQ(ryumin->GetStyleName(), ZelString("Light"));
    EXPECT_TRUE(m_fonts->FamilyExists("Ryumin", -1));
    // Goes beyond the listing: a glyph other than 0 means that the engine could load the new file
    // and map the character.
    EXPECT_NE(ryumin->GetGlyphForChar(0x3042), 0);
}

TEST_F(HostFontFaces, AUsedCompositeFontsFileIsHeldUntilTheFolderIsUpdated)
{
    // The file calls below are the Win32 ones, which take a Windows path, while the fixture writes
    // with native paths.
    const std::string file = win32::ToWindowsPath(m_folder / "Fonts/CompositeFont/Min");
    {
        InterfacePtr<IZelFont> min = Font("QTC-4D696E");
        // Runs before any dictionary is read, so the file is not yet held. It also leaves a second
        // file with the same font in it, which takes over at the end of the test.
        EXPECT_TRUE(win32::CopyFileA(file.c_str(), (file + "Copy").c_str(), true)) << "listing holds nothing";
        ASSERT_FALSE(Text(min, "fullpath").empty()); // the font is loaded
    }
    // The inner block has released the font object by now, so the hold can only be the engine's.
    // The error code is read next, before another call can replace it.
    EXPECT_FALSE(win32::DeleteFileA(file.c_str())) << "held though the font object is gone";
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_SHARING_VIOLATION);
    // Adds a font, so that the update on the next line meets a changed folder.
    fixture::WriteFile(m_folder / "Fonts/CompositeFont/dummyFont",
                       fixture::BareBytes(fixture::JapaneseWithRoman("QTC-Dummy Font", "QTC-Dummy Font")));
    InterfacePtr<IFontFolderService>(m_host.HostObject(), IFontFolderService::kDefaultIID)->UpdateFontFolder(1);
    EXPECT_TRUE(win32::DeleteFileA(file.c_str()));
    // This second update takes the deleted file off the list, after which the PostScript name
    // leads to the copy.
    InterfacePtr<IFontFolderService>(m_host.HostObject(), IFontFolderService::kDefaultIID)->UpdateFontFolder(1);
    InterfacePtr<IZelFont> copy = Font("QTC-4D696E");
    ASSERT_TRUE(copy) << "the copy is the font now";
    EXPECT_EQ(Text(copy, "fullpath"), m_folder / "Fonts/CompositeFont/MinCopy");
}

// The waits poll with a rescan and sleep between polls on the host clock:
// a test clock that moves on by its step per poll ends them without real
// time, after the ticks asked for (1/60 s each) or at the first change.
TEST_F(HostFontFaces, FontListWaitsPollOnTheHostClock)
{
    InterfacePtr<IFontFolderService> service(m_host.HostObject(), IFontFolderService::kDefaultIID);
    ASSERT_TRUE(service);
    // Kept for the last check of the test, by which time one of the cases has added a font.
    const int32_t before = m_fonts->GetFontListState(1);
    struct Case {
        const char* what;
        int32_t ticks, untilChange;
        bool change;
        uint32_t minMs, maxMs; // virtual time the wait took
    };
    // The lower bound is the ticks turned into whole milliseconds, 200 ticks being 3334 ms and 40
    // ticks 667 ms. The upper bound allows one clock step of 100 ms beyond it: in steps of 100 the
    // first wait ends at 3400 ms, the second at 700 ms.
    constexpr Case kCases[] = {
        {"nothing changes: 200 ticks", 200, 1, false, 3334, 3334 + 100},
        {"asked to poll on: 40 ticks", 40, 0, false, 667, 667 + 100},
        {"a change ends it at the first poll", 200, 1, true, 0, 0},
        {"no ticks: one poll", 0, 1, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        md::TestClock clock(1000, 100);
        // The clock is global while this one lives for a single turn of the loop, so it has to be
        // reset before the turn ends. That is done right after the wait, ahead of the checks.
        md::SetClock(&clock);
        const int32_t was = m_fonts->GetFontListState(0);
        // Written after `was` is read, so the first poll already sees the new state and no virtual
        // time passes.
        if (c.change)
            fixture::WriteFile(m_folder / "Fonts/CompositeFont/dummyFont",
                               fixture::BareBytes(fixture::JapaneseWithRoman("QTC-Dummy Font", "QTC-Dummy Font")));
        const int32_t state = service->WaitForFontList(was, c.ticks, c.untilChange);
        md::SetClock(nullptr);
        const uint32_t took = clock.GetTickCount() - 1000;
        EXPECT_GE(took, c.minMs);
        EXPECT_LE(took, c.maxMs);
        EXPECT_EQ(state != was, c.change);
        // Reads the state without a rescan, so it compares with what the wait's own last poll left
        // behind.
        EXPECT_EQ(state, m_fonts->GetFontListState(0)) << "the state the last poll saw";
    }
    EXPECT_NE(m_fonts->GetFontListState(0), before) << "the placeholder is listed";
}

// A composite font's group writes in its base component's script, the one
// its font reports; the families beside it keep theirs.
TEST_F(HostFontFaces, ACompositeFontsGroupHasItsBaseComponentsScript)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    // The family list sits on the document's workspace, so the UIDs it gives are valid in this
    // document's database.
    InterfacePtr<IFontFamilyList> families(db, InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace(),
                                           IFontFamilyList::kDefaultIID);
    struct Case {
        const char* family;
        int32_t script;
    };
    constexpr Case kCases[] = {
        {"Min", 1},          // on a Japanese face
        {"Lack", 1},         // a later component missing: the base still tells
        {"DejaVu Sans", 0},
        {"Nowhere Sans", 0}, // neither installed nor a composite font
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.family);
        // The list gives a family even for a name nobody has installed, which is why "Nowhere
        // Sans" can be asked for its script and answers 0.
        InterfacePtr<IFontFamily> family(db, families->GetFontFamilyUID(c.family, 1), IFontFamily::kDefaultIID);
        ASSERT_TRUE(family);
        EXPECT_EQ(family->GetScript(), c.script);
    }
    EXPECT_EQ(Font("QTC-4D696E")->GetWritingScript(), 1);
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// A document's story of three words, set in the composite font "Min", a
// family nobody has and an installed one.
UIDRef NewDocumentWithText(InterfacePtr<ITextModel>& model)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    // Not a fatal check, because gtest's ASSERT macros need a function that returns void and this
    // one returns the document.
    EXPECT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IFontFamilyList> families(db, InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace(),
                                           IFontFamilyList::kDefaultIID);
    const UID story = host::NewStory(db);
    model = InterfacePtr<ITextModel>(db, story, ITextModel::kDefaultIID);
    // The words start at 0, 4 and 8 and are 3 characters long. The spaces at 3 and 7 get no font
    // of their own below.
    model->Insert(0, WideString(u"abc def ghi"));
    // Makes a font attribute holding the family's UID and lays it as an override on the characters
    // from `start` to `start + length`.
    auto apply = [&](int32_t start, int32_t length, const char* family) {
        InterfacePtr<IZelUnknown> attribute(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
        InterfacePtr<ITextAttrUID>(attribute, ITextAttrUID::kDefaultIID)->Set(families->GetFontFamilyUID(family, 1));
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        chars->ApplyOverrides(start, length, list);
    };
    apply(0, 3, "Min");
    apply(4, 3, "Nowhere Sans");
    apply(8, 3, "DejaVu Sans");
    // The document stays open and `model` still refers to its story. The caller has to release the
    // model and then close the document.
    return document;
}

TEST_F(HostFontFaces, ADocumentsUsedFonts)
{
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    InterfacePtr<ITextModel> model;
    const UIDRef document = NewDocumentWithText(model);
    IDataBase* db = document.GetDataBase();

    InterfacePtr<IUsedFontList> used(document, IUsedFontList::kDefaultIID);
    ASSERT_TRUE(used);
    // Making the object gathers nothing; the list stays empty until the first Refresh.
    EXPECT_EQ(used->CountFonts(), 0) << "gathered at a refresh";
    used->Refresh();
    auto has = [&](int32_t list, const char* name) {
        for (int32_t i = 0; i < used->CountNames(list); ++i)
            if (used->GetName(list, i) == ZelString(name))
                return true;
        return false;
    };
    EXPECT_TRUE(has(IUsedFontList::kUsedFonts, "QTC-4D696E")) << "a composite font by its PostScript name";
    EXPECT_TRUE(has(IUsedFontList::kUsedFonts, "DejaVuSans"));
    EXPECT_TRUE(has(IUsedFontList::kUsedFonts, "Nowhere Sans")) << "a missing family by its name";
    EXPECT_TRUE(has(IUsedFontList::kUsedFamilies, "Min"));
    EXPECT_TRUE(has(IUsedFontList::kMissingFonts, "Nowhere Sans"));
    EXPECT_FALSE(has(IUsedFontList::kMissingFonts, "Min")) << "the composite font is there";
    // List 3 is one past the last. Its count is 0, so the search loop doesn't run and nothing is
    // read out of range.
    EXPECT_FALSE(has(3, "Min"));
    bool found = false;
    // Goes through the entries by index to check that name and family belong together, which the
    // separate name lists can't show.
    for (int32_t i = 0; i < used->CountFonts(); ++i)
        if (used->GetNthFontName(i) == ZelString("QTC-4D696E")) {
            found = true;
            InterfacePtr<IFontFamily> family(db, used->GetNthFontFamily(i), IFontFamily::kDefaultIID);
            ASSERT_TRUE(family);
            EXPECT_EQ(family->GetFamilyName(), ZelString("Min"));
            EXPECT_EQ(family->GetPostScriptName(""), ZelString("QTC-4D696E"));
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(used->GetNthFontName(used->CountFonts()).IsEmpty());
    // Released before the close, so that no reference into the document is left in the test's
    // hands.
    model = InterfacePtr<ITextModel>();
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// What a used-fonts responder hears: the document, once per refresh, with
// the list already gathered; a refresh it makes itself is not told again.
struct UsedFontsHeard {
    std::vector<UIDRef> documents;
    std::vector<int32_t> fontsWhenTold;
};
// Global because the host makes the responder itself, which leaves a test no object to ask. The
// fixture empties it before each host starts.
UsedFontsHeard gUsedFontsHeard;

class CUsedFontsResponder : public CResponder {
public:
    explicit CUsedFontsResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        const UIDRef document = data->GetDocument();
        gUsedFontsHeard.documents.push_back(document);
        InterfacePtr<IUsedFontList> used(document, IUsedFontList::kDefaultIID);
        // Recorded before the responder refreshes the list itself, so the count shows what the
        // signal found already gathered.
        gUsedFontsHeard.fontsWhenTold.push_back(used->CountFonts());
        // Would call this method again without end if the list did not hold back the signal during
        // its own signalling.
        used->Refresh();
    }
};

class HostUsedFontsSignal : public HostFontFaces {
protected:
    void RegisterMore() override
    {
        // Clears what an earlier test in the same process left behind.
        gUsedFontsHeard = {};
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CUsedFontsResponder>(0xfe7b);
            // Makes the class whose second pair names the implementation registered on the line
            // above. The text returned is empty on success, which the assertion checks.
            return r.Class(0xfe7b, kInvalidClass, {{0x124, 0xe39}, {0x169, 0xfe7b}});
        }),
                  "");
    }
};

TEST_F(HostUsedFontsSignal, EachRefreshTellsTheResponderOnceWithTheListGathered)
{
    InterfacePtr<ITextModel> model;
    const UIDRef document = NewDocumentWithText(model);
    InterfacePtr<IUsedFontList> used(document, IUsedFontList::kDefaultIID);
    EXPECT_TRUE(gUsedFontsHeard.documents.empty()) << "making the document gathers nothing";
    used->Refresh();
    used->Refresh();
    // Four refreshes ran in all, the test's two and one from the responder inside each, yet only
    // the test's own were told.
    ASSERT_EQ(gUsedFontsHeard.documents.size(), 2u) << "the responder's own refreshes are not told";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(gUsedFontsHeard.documents[i].GetDataBase(), document.GetDataBase());
        EXPECT_EQ(gUsedFontsHeard.documents[i].GetUID(), document.GetUID());
        // One for each word: the composite font, the missing family under its family name, and the
        // installed face.
        EXPECT_EQ(gUsedFontsHeard.fontsWhenTold[i], 3);
    }
    EXPECT_EQ(used->CountFonts(), 3);
    model = InterfacePtr<ITextModel>();
    InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
        ->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// What a document-files responder hears: the document, once per walk,
// before the files are gathered; a walk it starts itself is not told again.
std::vector<UIDRef> gFilesWalkHeard;

class CDocumentFilesResponder : public CResponder {
public:
    explicit CDocumentFilesResponder(IZelUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* mgr) override
    {
        InterfacePtr<IDocumentSignalData> data(mgr, IDocumentSignalData::kDefaultIID);
        gFilesWalkHeard.push_back(data->GetDocument());
        // Starts a walk within the walk being told. The file list's flag keeps it silent, so it
        // gathers the files and returns here without another signal.
        InterfacePtr<IDocumentFileList>(data->GetDocument(), IDocumentFileList::kDefaultIID)->Walk();
    }
};

class HostDocumentFilesSignal : public HostFontFaces {
protected:
    void RegisterMore() override
    {
        // Global for the same reason as the used-fonts record, and therefore emptied before each
        // test.
        gFilesWalkHeard.clear();
        ASSERT_EQ(m_host.RegisterHostPart([](host::HostRegistrar& r) {
            r.Implementation<CDocumentFilesResponder>(0xfe7c);
            return r.Class(0xfe7c, kInvalidClass, {{0x124, 0xe3d}, {0x169, 0xfe7c}});
        }),
                  "");
    }
};

// A walk gathers the files of the fonts the text uses, each once: the
// composite font's from the font folder, the installed face's; a family
// the manager lacks has none.
TEST_F(HostDocumentFilesSignal, EachWalkTellsTheResponderOnceThenGathersTheFilesOfTheUsedFonts)
{
    InterfacePtr<ITextModel> model;
    const UIDRef document = NewDocumentWithText(model);
    InterfacePtr<IDocumentFileList> files(document, IDocumentFileList::kDefaultIID);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->CountFiles(), 0) << "gathered at a walk";
    files->Walk();
    files->Walk();
    // Each of the two walks held a second one made by the responder, and those added nothing here.
    ASSERT_EQ(gFilesWalkHeard.size(), 2u) << "the responder's own walks are not told";
    for (const UIDRef& heard : gFilesWalkHeard) {
        EXPECT_EQ(heard.GetDataBase(), document.GetDataBase());
        EXPECT_EQ(heard.GetUID(), document.GetUID());
    }
    InterfacePtr<IZelFont> dejaVu(m_fonts->QueryFont(ZelString("DejaVuSans")));
    ASSERT_TRUE(dejaVu);
    // Three fonts give two files, as "Nowhere Sans" has none. The nested walk had already gathered
    // the same two, so the count also shows that they were not added twice.
    ASSERT_EQ(files->CountFiles(), 2);
    // The files follow the order of the used-font list, where "Min" comes first.
    EXPECT_EQ(files->GetNthFile(0).GetPlatformString(), m_folder / "Fonts/CompositeFont/Min");
    EXPECT_EQ(files->GetNthFile(1).GetPlatformString(), Text(dejaVu.get(), "fullpath"));
    EXPECT_TRUE(files->GetNthFile(2).IsEmpty());
    EXPECT_TRUE(files->GetNthFile(-1).IsEmpty());
    // The model and the file list both belong to the document, so both are released before it
    // closes.
    model = InterfacePtr<ITextModel>();
    files = InterfacePtr<IDocumentFileList>();
    InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
        ->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

// The document's font data tells only the watchers of its fonts, once per
// refresh, with no changer.
TEST_F(HostFontFaces, ARefreshOfADocumentsFontDataTellsTheWatchersOfItsFonts)
{
    // Notes protocol and change as a pair, in the order the expected value uses. Two observers of
    // this kind are made: one for the font protocol, and one that should hear nothing.
    struct Heard final : testing_observer::UnownedObserver {
        void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
        {
            heard.emplace_back(protocol.Get(), change.Get());
            EXPECT_EQ(changedBy, nullptr);
        }
        std::vector<std::pair<uint32_t, uint32_t>> heard;
    } fonts, other;
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    InterfacePtr<ISubject> subject(document, ISubject::kDefaultIID);
    subject->AttachObserver(&fonts, IID_IDOCUMENTFONTPROTOCOL, IID_IDOCUMENTFONTPROTOCOL);
    // The control: it watches the same subject under another protocol, so an empty record shows
    // that the change went to the font protocol alone.
    subject->AttachObserver(&other, IID_IDOCUMENTPROTOCOL, IID_IDOCUMENTPROTOCOL);
    InterfacePtr<IDocumentFontData> data(document, IDocumentFontData::kDefaultIID);
    ASSERT_TRUE(data);
    data->Refresh();
    // Comparing the whole vector checks the count as well: one refresh, one message.
    EXPECT_EQ(fonts.heard, (std::vector<std::pair<uint32_t, uint32_t>>{{0x3e02, 0x3ec9}}));
    EXPECT_TRUE(other.heard.empty());
    // The observers live on this function's stack, so the subject must forget them before they go,
    // and before the document closes.
    subject->DetachObserver(&fonts, IID_IDOCUMENTFONTPROTOCOL, IID_IDOCUMENTFONTPROTOCOL);
    subject->DetachObserver(&other, IID_IDOCUMENTPROTOCOL, IID_IDOCUMENTPROTOCOL);
    subject = InterfacePtr<ISubject>();
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
}

} // namespace
