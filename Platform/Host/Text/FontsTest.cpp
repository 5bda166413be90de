// Fonts in a started host: the font manager on the host object lists the
// installed families (the DejaVu fonts the build installs), a family's
// script by the languages it covers (Noto CJK for Japanese), a document's
// font list adds families by name, installed or not, keeps them through
// its file, and gives a default family that is installed; the font's own
// kerning method.
#include "Platform/Host/Text/FontsPart.h"

#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IKerningMethod.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The list checks run in a fixed order: each call that may add a family changes what later counts
// and lookups see, and the UIDs taken before the save are compared with those found after the
// revert.
TEST(HostFonts, TheManagerListsInstalledFamiliesAndDocumentsKeepTheirOwn)
{
    // Declared ahead of the host, so on scope exit the host is destroyed first and its folder is
    // still there.
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost host;
    ASSERT_EQ(host::RegisterHostParts(host), "");
    ASSERT_EQ(host.StartUp(), "");

    InterfacePtr<IFontMgr> fonts(host.HostObject(), IFontMgr::kDefaultIID);
    ASSERT_TRUE(fonts);
    const std::vector<ZelString> families = fonts->GetFamilyNames();
    EXPECT_NE(std::find(families.begin(), families.end(), ZelString("DejaVu Sans")), families.end());
    // The manager ignores the second argument, so -1 has no effect here.
    EXPECT_TRUE(fonts->FamilyExists("DejaVu Sans", -1));
    EXPECT_FALSE(fonts->FamilyExists("Nowhere Sans", -1));
    const std::vector<ZelString> styles = fonts->GetStyleNames("DejaVu Sans");
    ASSERT_FALSE(styles.empty());
    // The order matters: GetFontFile falls back to the first face, so the two file checks below
    // rest on Book being in front.
    EXPECT_EQ(styles.front(), ZelString("Book"));
    EXPECT_NE(fonts->GetFontFile("DejaVu Sans", "Bold"), fonts->GetFontFile("DejaVu Sans", ""));
    // A style that matches no face gets the file of the family's first face, here Book's, not an
    // empty string.
    EXPECT_EQ(fonts->GetFontFile("DejaVu Sans", "No Such Style"), fonts->GetFontFile("DejaVu Sans", "Book"));
    // The state is the font set's generation number. A rescan that finds nothing changed keeps
    // that number, and with it the manager's cached faces.
    EXPECT_EQ(fonts->GetFontListState(0), fonts->GetFontListState(1));

    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    const UID workspace = InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
    InterfacePtr<IFontFamilyList> list(db, workspace, IFontFamilyList::kDefaultIID);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetFontFamilyUID("DejaVu Sans", 0), kInvalidUID) << "not added without create";
    const UID sans = list->GetFontFamilyUID("DejaVu Sans", 1);
    // Adding looks at the list and the name, not at the installed fonts, so an absent family gets
    // a UID like any other.
    const UID missing = list->GetFontFamilyUID("Nowhere Sans", 1);
    ASSERT_NE(sans, kInvalidUID);
    ASSERT_NE(missing, kInvalidUID);
    EXPECT_EQ(list->GetFontFamilyUID("DejaVu Sans", 1), sans) << "added once";
    // An empty name is turned away before the search, so even create 1 adds nothing.
    EXPECT_EQ(list->GetFontFamilyUID("", 1), kInvalidUID);
    // Counted before the default family is asked for, since GetDefaultFamilyUID adds its choice
    // when the list lacks it. The lookup with create 0, the repeated name and the empty name added
    // nothing.
    EXPECT_EQ(list->CountFamilies(), 2);
    const UID fallback = list->GetDefaultFamilyUID();
    EXPECT_TRUE(InterfacePtr<IFontFamily>(db, fallback, IFontFamily::kDefaultIID)->IsInstalled());

    const SysFile file(folder.Path() + "/Fonts.vdoc");
    ASSERT_EQ(handler->SaveAs(document, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(handler->Revert(&document, IDocFileHandler::kSuppressUI), 0);
    // Revert is given the address of the reference, so the database is read from it again, and the
    // list is queried anew with the same workspace UID.
    db = document.GetDataBase();
    InterfacePtr<IFontFamilyList> reopened(db, workspace, IFontFamilyList::kDefaultIID);
    // With create 0 the name can't be added now, so a match shows that the list and the family's
    // name both came through the file.
    EXPECT_EQ(reopened->GetFontFamilyUID("Nowhere Sans", 0), missing);
    InterfacePtr<IFontFamily> family(db, missing, IFontFamily::kDefaultIID);
    EXPECT_EQ(family->GetFamilyName(), ZelString("Nowhere Sans"));
    // Being installed isn't stored with the family: the font engine is asked at each call.
    EXPECT_FALSE(family->IsInstalled());
    EXPECT_TRUE(InterfacePtr<IFontFamily>(db, sans, IFontFamily::kDefaultIID)->IsInstalled());

    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}

TEST(HostFonts, AFamilysScriptComesFromTheLanguagesItCovers)
{
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost host;
    ASSERT_EQ(host::RegisterHostParts(host), "");
    ASSERT_EQ(host.StartUp(), "");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    ASSERT_EQ(handler->New(&document), 0);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IFontFamilyList> list(db, InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace(),
                                       IFontFamilyList::kDefaultIID);
    struct Case {
        const char* family;
        int32_t script;
    };
    // The script table is tried in the order ja, zh-tw, ko, zh-cn, and the first language covered
    // wins. A family covering all four stops at ja and gives 1, never reaching 2, 3 or 25.
    constexpr Case kCases[] = {
        {"Noto Sans CJK JP", 1},   // covers every CJK language: Japanese first
        {"Noto Serif CJK JP", 1},
        {"DejaVu Sans", 0},
        {"Nowhere Sans", 0},       // not installed
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.family);
        // Create 1 makes a family object for the uninstalled name too, so the pointer is set in
        // every case.
        InterfacePtr<IFontFamily> family(db, list->GetFontFamilyUID(c.family, 1), IFontFamily::kDefaultIID);
        ASSERT_TRUE(family);
        EXPECT_EQ(family->GetScript(), c.script);
    }
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}

// What font locking asks of a face: whether it shows a character only as
// its missing glyph, its one-byte code and back, and its identity.
TEST(HostFonts, AFaceAnswersMissingGlyphsCodesAndItsIdentity)
{
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost host;
    ASSERT_EQ(host::RegisterHostParts(host), "");
    ASSERT_EQ(host.StartUp(), "");
    InterfacePtr<IFontMgr> fonts(host.HostObject(), IFontMgr::kDefaultIID);
    ASSERT_TRUE(fonts);
    // A code exists for characters up to 0xff: U+00E9 is 233 and fits one byte, while U+6F22 gives
    // 0 bytes even in a font that has its glyph. An uninstalled family has no face, so it reports
    // neither a missing glyph nor a code.
    const struct {
        const char* family;
        char32_t c;
        bool missing;
        int32_t bytes; // of its code
    } cases[] = {
        {"DejaVu Sans", U'a', false, 1},         {"DejaVu Sans", U'\u00e9', false, 1},
        {"DejaVu Sans", U'\u6f22', true, 0},     {"Noto Sans CJK JP", U'\u6f22', false, 0},
        {"Noto Sans CJK JP", U'\u3042', false, 0}, {"Nowhere Sans", U'a', false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(uint32_t(c.c)));
        EXPECT_EQ(fonts->ShowsMissingGlyph(c.family, "", uint32_t(c.c)) != kFalse, c.missing);
        uint8_t bytes[2] = {0, 0};
        const int32_t n = fonts->CharToFontCode(c.family, "", uint32_t(c.c), bytes);
        EXPECT_EQ(n, c.bytes);
        // FontCodeToChar answers 0 for a count other than 1, so the way back is tried just for
        // characters that got a code.
        if (n == 1) {
            EXPECT_EQ(fonts->FontCodeToChar(c.family, "", bytes, n), uint32_t(c.c)) << "round trip";
        }
    }
    ZelString name, collection;
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int32_t supplement = -1;
    ASSERT_TRUE(fonts->GetFaceIdentity("DejaVu Sans", "Bold", &name, &collection, &supplement));
    EXPECT_EQ(name, ZelString("DejaVuSans-Bold"));
    EXPECT_TRUE(collection.IsEmpty());
    EXPECT_EQ(supplement, 0);
    // The outputs are written on failure as well: the name still holds the bold face's from the
    // call above and must come back empty.
    EXPECT_FALSE(fonts->GetFaceIdentity("Nowhere Sans", "", &name, &collection, &supplement));
    EXPECT_TRUE(name.IsEmpty());
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}

} // namespace

namespace {

TEST(HostFonts, TheFontsOwnKerningMethodKernsAsTheFontsKernFeature)
{
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost host;
    ASSERT_EQ(host::RegisterHostParts(host), "");
    ASSERT_EQ(host.StartUp(), "");
    InterfacePtr<IKerningMethod> method(
        static_cast<IKerningMethod*>(CreateObject(kFontKerningMethodBoss, IKerningMethod::kDefaultIID)));
    ASSERT_TRUE(method);
    const fontrel::FontHandle font = fontrel::FindFont(fontrel::GetFontDatabase(), "DejaVuSans");
    ASSERT_NE(font, 0u);
    // DejaVu Sans kerns A against V by -131 of 2048 units (hb-shape's "kern"
    // alone: A advances 1270 instead of 1401); at 10 points in 16.16.
    const fontrel::Fixed kern = fontrel::ToFixed(-131 * 10.0 / 2048);
    // -131 * 10 / 2048 is about -0.64 points, which is -41920 in 16.16.
    EXPECT_EQ(method->KernBetween(font, 10, kFalse, u'A', u'V'), kern);
    EXPECT_EQ(method->KernBetween(font, 10, kFalse, u'o', u'o'), 0);
    const std::u16string text = u"AVA";
    // One record more than the three characters: the last holds the position where the text ends.
    std::vector<fontrel::GlyphRecord> records(4);
    for (int i = 0; i < 4; ++i)
        records[size_t(i)].x = i * 1000;
    // Shifts add up along the line: the first V moves by one kern, the second A by two, and the
    // end by the same two, from 3000 to -80840.
    method->KernGlyphs(font, 10, kFalse, text.data(), 3, records.data(), 3);
    EXPECT_EQ(records[0].x, 0);
    EXPECT_EQ(records[1].x, 1000 + kern);
    EXPECT_EQ(records[2].x, 2000 + 2 * kern) << "V against A kerns the same";
    EXPECT_EQ(records[3].x, 3000 + 2 * kern) << "the end moves with them";
    method->KernGlyphs(font, 10, kFalse, text.data(), 3, records.data(), 2); // not the text's glyphs
    // The first call's shift is still in place. Kerning applied again would have left 1000 + 2 *
    // kern.
    EXPECT_EQ(records[1].x, 1000 + kern) << "records that are not the text's are left";
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}

} // namespace
