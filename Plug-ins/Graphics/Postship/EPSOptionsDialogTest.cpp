// The "Export EPS" dialog in a host with the transparency plug-in (the
// flattener styles) and the stand-in of the host's EPS preferences: stored
// preferences shown and stored back by each panel's command, the bleed side
// labels, the fonts of the Japanese feature set, the Advanced panel's
// enabling and the page range's check.
#include "Plug-ins/Graphics/Postship/IEPSExportPrefs.h"
#include "Plug-ins/Graphics/Postship/PostshipIDs.h"
#include "Plug-ins/Graphics/Postship/testing/EPSHostStandIn.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace postship {
namespace {

using vistrel::DialogAnswer;
using vistrel::DialogStep;

using Store = std::function<void(IEPSExportPrefs*)>;
using Read = std::function<std::string(IEPSExportPrefs*)>;

// %g drops trailing zeros and keeps six significant digits, so 2.0 becomes "2" and 4.25 stays
// "4.25". The expected strings of the tables are written in that form.
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Each test gets a new host with a document, and runs the same round: Run writes preferences
// directly, queues the answer, opens the dialog and hands it back. The checks then draw on three
// places: the script's transcript for what was shown, the kept dialog for the widgets' state, and
// Prefs() for what was stored. Within one test the host stays, so preferences carry over from case
// to case.
class EPSOptionsDialog : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need it. A failing ASSERT leaves only this function,
    // not the test that called it.
    void StartHost(uint16_t featureSet = 0)
    {
        xptest::HostOptions options;
        options.featureSet = featureSet;
        options.modules = {EPS_HOST_MODULE, POSTSHIP_MODULE};
        // The reference into the old host's database is dropped before that host goes.
        m_doc = UIDRef();
        // Without this the new host would be built while the old one still lived, since the
        // assignment below destroys the old one only after make_unique has returned.
        m_host.reset(); // one host at a time
        m_host = std::make_unique<xptest::XPHost>(options);
        ASSERT_TRUE(m_host->Loaded()) << m_host->LoadError();
        m_doc = m_host->NewDocument();
        ASSERT_NE(m_doc.GetDataBase(), nullptr);
        // The page range cases lean on this count: "2-3" and "1,3" must name existing pages, while
        // "8" and "5-9" must lie outside the document.
        InterfacePtr<IPageList> pages(m_doc, IPageList::kDefaultIID);
        while (pages->GetPageCount() < 3)
            m_host->NewSpread(m_doc.GetDataBase());
    }
    void SetUp() override { StartHost(); }

    // Asked of the current host at every call, so it follows a test that starts a second host.
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host->Host()); }
    InterfacePtr<IEPSExportPrefs> Prefs()
    {
        return InterfacePtr<IEPSExportPrefs>(
            static_cast<IEPSExportPrefs*>(QueryPreferences(IEPSExportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
    }
    static Utils<IEPSHostStandIn> StandIn() { return Utils<IEPSHostStandIn>(); }
    // Writes to the document, not the session, and stays in force until the next call, so a table
    // that mixes both layouts has to set it for every case.
    void SetFacingPages(bool facing)
    {
        // Document preferences are looked up through their document; the session lookups in this
        // fixture pass nullptr there.
        InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
        InterfacePtr<IPageSetupPrefs> setup(
            static_cast<IPageSetupPrefs*>(QueryPreferences(IPageSetupPrefs::kDefaultIID, kDocumentPreferences, doc)));
        ASSERT_TRUE(setup);
        setup->SetPagesPerSpread(facing ? IPageSetupPrefs::kFacingPages : IPageSetupPrefs::kSingleSided);
    }

    // Stores the preferences, opens the dialog answered by the answer (its
    // panels' widgets are all in the dialog) and keeps the dialog.
    InterfacePtr<IDialog> Run(const Store& store, DialogAnswer answer)
    {
        // Stored before the dialog is created, so that it opens on these values. This goes
        // straight to the setters and not through a command, which is why tests that cancel can
        // expect a command count of 0.
        store(Prefs());
        InterfacePtr<IDialogCreator> creator(CreateObjectTyped<IDialogCreator>(kEPSOptionsDialogBoss));
        // EXPECT with a return of its own, as ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(creator);
        if (!creator)
            return {};
        InterfacePtr<IDialog> dialog(creator->CreateDialog());
        EXPECT_TRUE(dialog);
        if (!dialog)
            return {};
        answer.title = "Export EPS";
        // The answer must be queued before Open, which uses it up. It is a copy of the caller's,
        // so setting the title here changes nothing outside.
        Script().Expect(answer);
        (void)dialog->Open();
        // An answer still pending would mean that the dialog never came up, and the checks after
        // it would read an older transcript.
        EXPECT_EQ(Script().Pending(), 0u);
        return dialog;
    }
    // Reads the widget's text as the dialog opened or, with final, as it stood after the steps. A
    // widget that was not recorded gives "(none)", so the comparison fails with readable text
    // instead of reading past the list's end.
    static std::string Shown(const vistrel::DialogTranscript& t, WidgetID id, bool final = false)
    {
        const auto& list = final ? t.final : t.shown;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.first == id; });
        return it == list.end() ? "(none)" : it->second;
    }
    // Searches the dialog's panels depth first and answers the first widget with the ID, or
    // nullptr. The result is a plain pointer that holds no reference, so callers keep the dialog
    // while they use it.
    static IControlView* Widget(IDialog* dialog, WidgetID id)
    {
        IControlView* found = nullptr;
        // A std::function because the lambda calls itself, which it could not do under an auto
        // name.
        std::function<void(IPanelControlData*)> walk = [&](IPanelControlData* panel) {
            // The null test ends the recursion at widgets that are no panels, and the test of
            // found stops every outer loop once a match is made.
            for (int32_t i = 0; panel && !found && i < panel->Length(); ++i) {
                IControlView* w = panel->GetWidget(i);
                if (w->GetWidgetID() == id)
                    found = w;
                // Also reached after a match, where it does no harm: the inner walk's loop ends at
                // once because found is set.
                InterfacePtr<IPanelControlData> inner(w, IPanelControlData::kDefaultIID);
                walk(inner);
            }
        };
        walk(dialog->GetDialogPanel());
        return found;
    }
    // False for a disabled widget and for one that is not in the dialog.
    static bool Enabled(IDialog* dialog, WidgetID id) { return Widget(dialog, id) && Widget(dialog, id)->IsEnabled(); }

    // One round through the dialog: store prepares the preferences, answer edits the scripted
    // reply, shown is the widget's text at opening, and stored is what read gives after the dialog
    // has closed. Shown and stored may differ: "all data chosen" opens as "Proxy" and stores 22.
    struct Case {
        const char* name;
        Store store;
        std::function<void(DialogAnswer&)> answer;
        WidgetID widget;
        std::string shown;
        Read read;
        std::string stored;
    };
    // Runs the table in order on one host. What a case leaves behind is the next one's starting
    // point: "a top bleed of 0.01" stores nothing itself and opens with the 0 that "no bleed"
    // left.
    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            DialogAnswer answer;
            c.answer(answer);
            InterfacePtr<IDialog> dialog = Run(c.store, answer);
            // Guards the call of back() below, which is undefined on an empty list.
            ASSERT_FALSE(Script().Transcripts().empty());
            EXPECT_EQ(Shown(Script().Transcripts().back(), c.widget), c.shown);
            EXPECT_EQ(c.read(Prefs()), c.stored);
        }
        // Checked once after the last case, so it covers the whole table.
        EXPECT_EQ(Script().Unexpected(), 0);
    }

    std::unique_ptr<xptest::XPHost> m_host;
    // Declared after the host and so destroyed before it.
    UIDRef m_doc;
};

// For cases that only confirm the dialog: an answer left as it is presses OK, so the preferences
// are written back even though no widget was touched.
void Nothing(DialogAnswer&) {}

// Values without an entry of their own are replaced on OK, not kept: level 10 opens as "Level 2"
// and comes back as 9, preview 18 comes back as 17, and colour 77 opens as "CMYK" and comes back
// as 14.
TEST_F(EPSOptionsDialog, GeneralShowsTheStoredPreferencesAndOKStoresThemThroughItsLists)
{
    // The readers below capture this by reference, which holds because RunCases finishes before
    // the test's scope ends.
    auto i = [](int32_t v) { return std::to_string(v); };
    RunCases({
        {"PostScript 10 opens as Level 2", [](IEPSExportPrefs* p) { p->SetPostScriptLevel(10); }, Nothing,
         kPostScriptList, "Level 2", [&](IEPSExportPrefs* p) { return i(p->GetPostScriptLevel()); }, "9"},
        {"PostScript 11", [](IEPSExportPrefs* p) { p->SetPostScriptLevel(11); }, Nothing, kPostScriptList, "Level 3",
         [&](IEPSExportPrefs* p) { return i(p->GetPostScriptLevel()); }, "11"},
        {"preview 18 shows TIFF", [](IEPSExportPrefs* p) { p->SetPreview(18); }, Nothing, kPreviewList, "TIFF",
         [&](IEPSExportPrefs* p) { return i(p->GetPreview()); }, "17"},
        {"preview None", [](IEPSExportPrefs* p) { p->SetPreview(16); }, Nothing, kPreviewList, "None",
         [&](IEPSExportPrefs* p) { return i(p->GetPreview()); }, "16"},
        {"colour RGB", [](IEPSExportPrefs* p) { p->SetColor(13); }, Nothing, kColorList, "RGB",
         [&](IEPSExportPrefs* p) { return i(p->GetColor()); }, "13"},
        {"colour device independent", [](IEPSExportPrefs* p) { p->SetColor(15); }, Nothing, kColorList,
         "Device independent", [&](IEPSExportPrefs* p) { return i(p->GetColor()); }, "15"},
        {"colour 77", [](IEPSExportPrefs* p) { p->SetColor(77); }, Nothing, kColorList, "CMYK",
         [&](IEPSExportPrefs* p) { return i(p->GetColor()); }, "14"},
        {"data format ASCII", [](IEPSExportPrefs* p) { p->SetDataFormat(20); }, Nothing, kDataFormatList, "ASCII",
         [&](IEPSExportPrefs* p) { return i(p->GetDataFormat()); }, "20"},
        {"fonts None, Subset chosen", [](IEPSExportPrefs* p) { p->SetEmbedFonts(29); },
         [](DialogAnswer& a) { a.pick = {{kFontsList, 2}}; }, kFontsList, "None",
         [&](IEPSExportPrefs* p) { return i(p->GetEmbedFonts()); }, "28"},
        {"Subset large outside the Japanese feature set", [](IEPSExportPrefs* p) { p->SetEmbedFonts(50); }, Nothing,
         kFontsList, "None", [&](IEPSExportPrefs* p) { return i(p->GetEmbedFonts()); }, "29"},
        {"no bleed", [](IEPSExportPrefs* p) { p->SetBleedTop(0); }, Nothing, kBleedTopField, "0",
         [&](IEPSExportPrefs* p) { return i(p->GetBleed()); }, "31"},
        {"a top bleed of 0.01", [](IEPSExportPrefs*) {},
         [](DialogAnswer& a) { a.type = {{kBleedTopField, "0.01"}}; }, kBleedTopField, "0",
         [&](IEPSExportPrefs* p) { return i(p->GetBleed()) + " " + Number(p->GetBleedTop()); }, "30 0.01"},
        {"bleeds kept", [](IEPSExportPrefs* p) {
             // Four different values, so that two sides swapped on the way in or out would change
             // "1.5 2 3 4.25".
             p->SetBleedTop(1.5);
             p->SetBleedBottom(2);
             p->SetBleedInside(3);
             p->SetBleedOutside(4.25);
         },
         Nothing, kBleedOutsideField, "4.25",
         [&](IEPSExportPrefs* p) {
             return Number(p->GetBleedTop()) + " " + Number(p->GetBleedBottom()) + " " + Number(p->GetBleedInside()) +
                    " " + Number(p->GetBleedOutside());
         },
         "1.5 2 3 4.25"},
        {"spreads", [](IEPSExportPrefs* p) { p->SetSpreads(6); }, Nothing, kSpreadsBox, "[x] &Spreads",
         [&](IEPSExportPrefs* p) { return i(p->GetSpreads()); }, "6"},
        {"ranges stored", [](IEPSExportPrefs* p) {
             // Both fields are needed for the dialog to open on Ranges. The cluster's text is the
             // ID of its chosen radio button in hexadecimal, 0x8e18 here and 0x8e16 in the cases
             // that open on all pages.
             p->SetPages(4);
             p->SetPageRange(ZelString("2-3"));
         },
         Nothing, kPagesCluster, "0x8e18",
         [&](IEPSExportPrefs* p) {
             ZelString range;
             p->GetPageRange(&range);
             return i(p->GetPages()) + " " + range.GetPlatformString();
         },
         "4 2-3"},
        {"a range the document lacks counts as all", [](IEPSExportPrefs* p) {
             // Page 8 does not exist, so the dialog opens on all pages, and OK replaces the stored
             // 4 with 3.
             p->SetPages(4);
             p->SetPageRange(ZelString("8"));
         },
         Nothing, kPagesCluster, "0x8e16", [&](IEPSExportPrefs* p) { return i(p->GetPages()); }, "3"},
        {"typing a range chooses Ranges", [](IEPSExportPrefs* p) { p->SetPages(3); },
         [](DialogAnswer& a) { a.steps = {{DialogStep::kType, kRangeText, {}, 0, "1,3"}}; }, kPagesCluster, "0x8e16",
         [&](IEPSExportPrefs* p) {
             // Pages went in as 3 and only text was typed, so the 4 read here comes from the
             // typing. The cluster's 0x8e16 is still the state at opening.
             ZelString range;
             p->GetPageRange(&range);
             return i(p->GetPages()) + " " + range.GetPlatformString();
         },
         "4 1,3"},
        {"the page marks", [](IEPSExportPrefs* p) { p->SetPostScriptLevel(9); }, Nothing, kPostScriptList, "Level 2",
         [&](IEPSExportPrefs* p) {
             // Joined without spaces, so 33, 35, 37, 39, 41 and 43 read as "333537394143". The
             // case sets none of them itself; OK writes these constants.
             return i(p->GetPageMark1()) + i(p->GetPageMark2()) + i(p->GetPageMark3()) + i(p->GetPageMark4()) +
                    i(p->GetPageMark5()) + i(p->GetPageMark6());
         },
         "333537394143"},
    });
    // One command a panel for every OK.
    EXPECT_GT(StandIn()->CountCommands(), 0);
}

// With the entry gone, a stored 15 has nothing to select: the list opens on "CMYK", holds three
// entries, and OK stores 14 over the 15.
TEST_F(EPSOptionsDialog, DeviceIndependentColourIsLeftOutWhenTheHostCannotWriteIt)
{
    // Set before Run, since the dialog's colour list depends on it.
    StandIn()->SetDeviceIndependentUnavailable(kTrue);
    InterfacePtr<IDialog> dialog = Run([](IEPSExportPrefs* p) { p->SetColor(15); }, DialogAnswer{});
    EXPECT_EQ(Shown(Script().Transcripts().back(), kColorList), "CMYK");
    InterfacePtr<IDropDownListController> colours(Widget(dialog, kColorList), IDropDownListController::kDefaultIID);
    EXPECT_EQ(colours->Count(), 3);
    EXPECT_EQ(Prefs()->GetColor(), kEPSColorCMYK);
}

// "Inside" and "Outside" need both conditions, facing pages and spreads off; any other mix gives
// "Left" and "Right". The first case opens with spreads on as "&Left:" and turns to "&Inside:"
// when the box is cleared. Single pages keep "&Left:" whichever way the box stands.
TEST_F(EPSOptionsDialog, BleedSidesAreInsideAndOutsideForFacingPagesWithoutSpreads)
{
    // Hides the fixture's Case inside this test, as these cases need texts from before and after
    // the steps.
    struct Case {
        const char* name;
        bool facing;
        int32_t spreads;
        // In a check step 0 clears the box and 2 sets it.
        std::vector<DialogStep> steps;
        std::string inside, outside; // at start, then after the steps
        std::string insideAfter, outsideAfter;
    };
    const Case cases[] = {
        {"facing, spreads on, turned off", true, kEPSSpreadsOn, {{DialogStep::kCheck, kSpreadsBox, {}, 0}}, "&Left:",
         "R&ight:", "&Inside:", "&Outside:"},
        {"facing, spreads off, turned on", true, kEPSSpreadsOff, {{DialogStep::kCheck, kSpreadsBox, {}, 2}},
         "&Inside:", "&Outside:", "&Left:", "R&ight:"},
        {"single pages", false, kEPSSpreadsOff, {{DialogStep::kCheck, kSpreadsBox, {}, 2}}, "&Left:", "R&ight:",
         "&Left:", "R&ight:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFacingPages(c.facing);
        DialogAnswer answer;
        answer.steps = c.steps;
        // The labels must follow the box at once, without OK, and the stored spreads value must
        // survive.
        answer.press = kCancelButtonWidgetID;
        InterfacePtr<IDialog> dialog = Run([&](IEPSExportPrefs* p) { p->SetSpreads(c.spreads); }, answer);
        const auto& t = Script().Transcripts().back();
        EXPECT_EQ(Shown(t, kInsideLabel), c.inside);
        EXPECT_EQ(Shown(t, kOutsideLabel), c.outside);
        EXPECT_EQ(Shown(t, kInsideLabel, true), c.insideAfter);
        EXPECT_EQ(Shown(t, kOutsideLabel, true), c.outsideAfter);
        EXPECT_EQ(Prefs()->GetSpreads(), c.spreads) << "Cancel writes nothing";
    }
    EXPECT_EQ(StandIn()->CountCommands(), 0);
}

TEST_F(EPSOptionsDialog, TheJapaneseFeatureSetOffersLargeFontSubsetsAndMayRefuseCompleteEmbedding)
{
    // The feature set is fixed when a host starts, so the host made by SetUp is replaced, along
    // with its document and preferences.
    StartHost(kJapaneseFeatureSet);
    struct Case {
        const char* name;
        uint8_t completeAllowed;
        int32_t stored;
        std::string shown;
        // The list has four entries with "Complete" and three when it is not allowed.
        int32_t items;
        // The value after OK. A stored 27 that is not allowed becomes 50 here, whereas outside
        // this feature set a stored 50 itself falls back to 29.
        int32_t result;
    };
    const Case cases[] = {
        {"complete disallowed opens as large subsets", 0, kEPSFontsComplete, "Subset Large", 3, kEPSFontsSubsetLarge},
        {"complete allowed", 1, kEPSFontsComplete, "Complete", 4, kEPSFontsComplete},
        {"large subsets", 1, kEPSFontsSubsetLarge, "Subset Large", 4, kEPSFontsSubsetLarge},
        {"subset, complete disallowed", 0, kEPSFontsSubset, "Subset", 3, kEPSFontsSubset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IFontEmbeddingPrefs> fonts(static_cast<IFontEmbeddingPrefs*>(
            QueryPreferences(IFontEmbeddingPrefs::kDefaultIID, kSessionPreferences, nullptr)));
        ASSERT_TRUE(fonts);
        // Set for every case and before Run, because the preference outlives a case and decides
        // which entries the list offers.
        fonts->SetCompleteEmbeddingAllowed(c.completeAllowed);
        InterfacePtr<IDialog> dialog = Run([&](IEPSExportPrefs* p) { p->SetEmbedFonts(c.stored); }, DialogAnswer{});
        EXPECT_EQ(Shown(Script().Transcripts().back(), kFontsList), c.shown);
        InterfacePtr<IDropDownListController> list(Widget(dialog, kFontsList), IDropDownListController::kDefaultIID);
        EXPECT_EQ(list->Count(), c.items);
        EXPECT_EQ(Prefs()->GetEmbedFonts(), c.result);
    }
}

TEST_F(EPSOptionsDialog, AdvancedShowsAndStoresItsFieldsAndFollowsTheOmitBoxes)
{
    InterfacePtr<IGenericStyleListMgr> styles(
        static_cast<IGenericStyleListMgr*>(QueryPreferences(ZelIID(0x10814), kSessionPreferences, nullptr)));
    ASSERT_TRUE(styles);
    // Two styles are needed to tell a stored style that was found from the fallback to the first
    // one.
    ASSERT_GE(styles->GetNumStyles(), 2);
    // The index counts from 0, so 1 is the second style. The preference holds the style's UID,
    // while the list shows its name.
    const UID second = styles->GetNthStyleRef(1).GetUID();
    auto i = [](int32_t v) { return std::to_string(v); };
    RunCases({
        {"proxy data", [](IEPSExportPrefs* p) { p->SetSendImageData(23); }, Nothing, kSendDataList, "Proxy",
         [&](IEPSExportPrefs* p) { return i(p->GetSendImageData()); }, "23"},
        {"all data chosen", [](IEPSExportPrefs* p) { p->SetSendImageData(23); },
         [](DialogAnswer& a) { a.pick = {{kSendDataList, 0}}; }, kSendDataList, "Proxy",
         [&](IEPSExportPrefs* p) { return i(p->GetSendImageData()); }, "22"},
        {"omit boxes", [](IEPSExportPrefs* p) {
             // EPS and bitmaps on, PDF off: the mixture shows whether each box reaches its own
             // field. These values stay stored for the cases that follow.
             p->SetOmitEPS(46);
             p->SetOmitPDF(45);
             p->SetOmitBitmapImages(48);
         },
         Nothing, kOmitEPSBox, "[x] &EPS",
         [&](IEPSExportPrefs* p) {
             return i(p->GetOmitEPS()) + " " + i(p->GetOmitPDF()) + " " + i(p->GetOmitBitmapImages());
         },
         "46 45 48"},
        {"OPI replacement", [](IEPSExportPrefs* p) { p->SetOPIReplacement(25); }, Nothing, kOPIReplacementBox,
         "[x] &OPI Image Replacement", [&](IEPSExportPrefs* p) { return i(p->GetOPIReplacement()); }, "25"},
        {"overprint and overrides", [](IEPSExportPrefs* p) {
             // The two pairs run in opposite directions: overprint is on at the higher number (52
             // over 51), ignoring overrides at the lower (54 under 55). Setting the second box
             // therefore turns 55 into 54.
             p->SetSimulateOverprint(52);
             p->SetIgnoreSpreadOverrides(55);
         },
         [](DialogAnswer& a) { a.check = {{kIgnoreOverridesBox, 2}}; }, kSimulateOverprintBox, "[x] Si&mulate Overprint",
         [&](IEPSExportPrefs* p) { return i(p->GetSimulateOverprint()) + " " + i(p->GetIgnoreSpreadOverrides()); },
         "52 54"},
        {"overprint mixed counts as on", [](IEPSExportPrefs* p) { p->SetSimulateOverprint(51); },
         [](DialogAnswer& a) { a.check = {{kSimulateOverprintBox, 1}}; }, kSimulateOverprintBox,
         "[ ] Si&mulate Overprint", [&](IEPSExportPrefs* p) { return i(p->GetSimulateOverprint()); }, "52"},
        {"the stored style", [&](IEPSExportPrefs* p) { p->SetFlattenerStyle(second); }, Nothing, kStyleList,
         styles->GetNthStyleName(1).GetPlatformString(),
         [&](IEPSExportPrefs* p) { return i(int32_t(p->GetFlattenerStyle(nullptr).Get() == second.Get())); }, "1"},
        {"an unknown style: the first", [](IEPSExportPrefs* p) { p->SetFlattenerStyle(UID(424242)); }, Nothing,
         kStyleList, styles->GetNthStyleName(0).GetPlatformString(),
         [&](IEPSExportPrefs* p) {
             // UID 424242 matches no style, so OK must have replaced it with the first style's
             // UID. The comparison is turned into "1" or "0" because the table compares text.
             return i(int32_t(p->GetFlattenerStyle(nullptr).Get() == styles->GetNthStyleRef(0).GetUID().Get()));
         },
         "1"},
    });

    // The omit boxes' enabling, at start and as they are turned.
    struct Enabling {
        const char* name;
        int32_t omitBitmaps, omitEPS;
        std::vector<DialogStep> steps;
        // Whether the controls end up enabled: sendData stands for the image data label and its
        // list, opi for the OPI box. Omitting bitmaps disables only the former, omitting EPS only
        // the latter.
        bool sendData, opi;
    };
    const Enabling enabling[] = {
        {"bitmaps omitted at start", 48, 47, {}, false, true},
        {"bitmaps turned on", 49, 47, {{DialogStep::kCheck, kOmitBitmapsBox, {}, 2}}, false, true},
        {"bitmaps turned off", 48, 47, {{DialogStep::kCheck, kOmitBitmapsBox, {}, 0}}, true, true},
        {"EPS turned on", 49, 47, {{DialogStep::kCheck, kOmitEPSBox, {}, 2}}, true, false},
        {"EPS turned on and off", 49, 47,
         {{DialogStep::kCheck, kOmitEPSBox, {}, 2}, {DialogStep::kCheck, kOmitEPSBox, {}, 0}}, true, true},
    };
    for (const Enabling& e : enabling) {
        SCOPED_TRACE(e.name);
        DialogAnswer answer;
        answer.steps = e.steps;
        answer.press = kCancelButtonWidgetID;
        InterfacePtr<IDialog> dialog = Run(
            [&](IEPSExportPrefs* p) {
                // Both are set each time because the table above left EPS at 46 and bitmaps at 48,
                // which would disable both groups from the start.
                p->SetOmitBitmapImages(e.omitBitmaps);
                p->SetOmitEPS(e.omitEPS);
            },
            answer);
        // Read after Cancel has closed the dialog; the pointer from Run keeps its widgets
        // available.
        EXPECT_EQ(Enabled(dialog, kSendDataLabel), e.sendData);
        EXPECT_EQ(Enabled(dialog, kSendDataList), e.sendData);
        EXPECT_EQ(Enabled(dialog, kOPIReplacementBox), e.opi);
    }
}

TEST_F(EPSOptionsDialog, AnEmptyRangeOrABadBleedKeepsTheDialogAndWritesNothing)
{
    struct Case {
        const char* name;
        // Never empty, as the first entry decides which pages radio button is chosen below.
        std::vector<std::pair<WidgetID, std::string>> type;
        std::string alert;
    };
    const Case cases[] = {
        {"an empty range", {{kRangeText, ""}}, "The page range is empty."},
        {"a range of no page", {{kRangeText, "5-9"}}, "The page range is empty."},
        {"a bleed that is no number", {{kBleedTopField, "wide"}}, "Bleed values must be numbers of 0 or more."},
        {"a negative bleed", {{kBleedInsideField, "-1"}}, "Bleed values must be numbers of 0 or more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of alerts grows over all cases, so each case compares with the count from
        // before its own run.
        const size_t alerts = Script().Alerts().size();
        DialogAnswer answer;
        answer.type = c.type;
        // A range case must choose Ranges for its text to be checked. The bleed cases choose all
        // pages, so that the page range cannot raise its alert in place of the bleed's.
        answer.steps = {{DialogStep::kChoose, kPagesCluster, {},
                         int32_t((c.type[0].first == kRangeText ? kRangesRadio : kAllPagesRadio).Get())}};
        InterfacePtr<IDialog> dialog = Run([](IEPSExportPrefs* p) { p->SetPostScriptLevel(11); }, answer);
        // Exactly one new alert, which also makes the call of back() below valid.
        ASSERT_EQ(Script().Alerts().size(), alerts + 1);
        EXPECT_EQ(Script().Alerts().back(), c.alert);
        EXPECT_EQ(Prefs()->GetPostScriptLevel(), 11);
    }
    // Taken over all four cases; a single panel's command from a refused OK would raise it above
    // 0.
    EXPECT_EQ(StandIn()->CountCommands(), 0);
}

} // namespace
} // namespace postship
