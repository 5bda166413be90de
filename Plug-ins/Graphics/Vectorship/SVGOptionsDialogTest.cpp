// The SVG export options dialog in a host with the transparency plug-in (the
// flattener styles) and the writer's options stand-in: stored options shown
// and stored back, the page checks, the observer's enabling, the toggle's
// layout and the descriptions under the pointer.
#include "Plug-ins/Graphics/Vectorship/ISVGExportOptions.h"
#include "Plug-ins/Graphics/Vectorship/VectorshipIDs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace vectorship {
namespace {

using vistrel::DialogAnswer;
using vistrel::DialogStep;

// The fixture's constructor hands these options to the host, and SetUp stops on Loaded() before a
// test body can ask for the dialog.
xptest::HostOptions WithVectorship()
{
    xptest::HostOptions options;
    options.modules = {VECTORSHIP_MODULE, SVG_WRITER_MODULE};
    return options;
}

// Gives the expected side of the description checks: the key goes through the same ZelString
// translation, so a reworded string table does not break them. Button and list texts are compared
// as literals instead and do change with the wording.
std::string Translated(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text.GetPlatformString();
}

// Each test gets its own host, document and style list, since gtest builds a new fixture per test.
// Within one test, Run can be called many times on that host: every call makes a new dialog, while
// the script's transcripts and alerts keep growing.
class SVGOptionsDialog : public ::testing::Test {
protected:
    SVGOptionsDialog() : m_host(WithVectorship()) {}
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use the
        // document and the styles without checking them again.
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_doc = m_host.NewDocument();
        ASSERT_NE(m_doc.GetDataBase(), nullptr);
        InterfacePtr<IPageList> pages(m_doc, IPageList::kDefaultIID);
        ASSERT_TRUE(pages);
        // The tests count on exactly three pages: "2-3" and "3,1" must exist, "9", "12" and "7-9"
        // must not, and exporting all pages must give indexes 0, 1, 2.
        while (pages->GetPageCount() < 3)
            m_host.NewSpread(m_doc.GetDataBase());
        InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
        // The styles come from the session's workspace, not from the document made above.
        m_styles = InterfacePtr<IGenericStyleListMgr>(
            static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(ZelIID(0x10814))));
        ASSERT_TRUE(m_styles);
        ASSERT_GE(m_styles->GetNumStyles(), 3);
    }

    // Asked from the host on each call. Answers are queued here before a dialog opens, and what it
    // showed and which alerts came up are read from here afterwards.
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host.Host()); }

    // Creates the dialog without opening it, so a caller can still set its options or drive its
    // interfaces by hand. Without a dialog manager the result is empty, which callers check.
    InterfacePtr<IDialog> NewDialog()
    {
        InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        if (!dialogs)
            return {};
        return InterfacePtr<IDialog>(dialogs->CreateNewDialog(
            RsrcSpec{0, kVectorshipPluginID, 501, kSVGOptionsDialogIndex}, IDialogMgr::kModal));
    }
    // Opens a dialog on the stored options (set by store) with the
    // selection mode, answered by the answer; the dialog stays for reading.
    InterfacePtr<IDialog> Run(const std::function<void(ISVGExportOptions*)>& store, DialogAnswer answer,
                              int32_t selectionMode = kSelectionNotExported)
    {
        InterfacePtr<IDialog> dialog = NewDialog();
        EXPECT_TRUE(dialog);
        // The options, the selection mode and the applied flag are all interfaces of the dialog
        // object itself. That is why they are set before Open and can still be read from the
        // returned dialog afterwards.
        InterfacePtr<ISVGExportOptions> options(dialog, ISVGExportOptions::kDefaultIID);
        InterfacePtr<IIntData> selection(dialog, IID_ISVGSELECTIONMODE);
        EXPECT_TRUE(options && selection);
        selection->Set(selectionMode);
        InterfacePtr<IBoolData> applied(dialog, IID_ISVGFIELDSAPPLIED);
        // Cleared first, so that a true value after Open can only come from this run.
        applied->Set(kFalse);
        // Must come before Open, because the tests expect the dialog to start with these values.
        store(options);
        // The answer is a by-value copy, so callers leave the title out and it is filled in here
        // for all of them. It has to be queued before Open, which runs the modal dialog against
        // it.
        answer.title = "SVG Options";
        Script().Expect(answer);
        (void)dialog->Open();
        // An answer still pending means that the dialog never took it, for instance because it did
        // not open.
        EXPECT_EQ(Script().Pending(), 0u);
        return dialog;
    }
    // Looks up the text recorded for a widget when the dialog started, before the answer changed
    // anything. A widget missing from the transcript gives "(none)", which a failure message can
    // tell apart from a widget showing an empty text.
    static std::string ShownAtStart(const vistrel::DialogTranscript& t, WidgetID id)
    {
        auto it = std::find_if(t.shown.begin(), t.shown.end(), [&](const auto& w) { return w.first == id; });
        return it == t.shown.end() ? "(none)" : it->second;
    }
    static IControlView* Widget(IDialog* dialog, WidgetID id) { return dialog->GetDialogPanel()->FindWidget(id); }
    // A widget that is not found counts as disabled, so the null pointer is not followed.
    static bool Enabled(IDialog* dialog, WidgetID id) { return Widget(dialog, id) && Widget(dialog, id)->IsEnabled(); }
    // Takes a zero-based index into the workspace's style list, the same index the dialog's style
    // list is expected to use.
    UID Style(int32_t n) { return m_styles->GetNthStyleRef(n).GetUID(); }

    // Declared first and therefore destroyed last: the style list pointer is released while the
    // host still exists.
    xptest::XPHost m_host;
    UIDRef m_doc;
    InterfacePtr<IGenericStyleListMgr> m_styles;
};

// Each row is a round trip on a new dialog: store writes an option, the dialog shows it, answer
// may change a widget, and read fetches what OK wrote back. Rows with an empty answer show that
// merely confirming can change a value the dialog does not know.
TEST_F(SVGOptionsDialog, StoredOptionsAreShownAndOKStoresThemThroughTheMappings)
{
    struct Case {
        const char* name;
        std::function<void(ISVGExportOptions*)> store;
        std::function<void(DialogAnswer&)> answer;
        WidgetID widget; // what the dialog showed at start
        std::string shown;
        // Returns int32_t for every option so that one table can hold them all; the boolean
        // options are cast to 0 or 1.
        std::function<int32_t(ISVGExportOptions*)> read;
        // The value after OK, which may differ from the one put in: subsetting 9 is shown as None
        // and comes back as 0.
        int32_t stored;
    };
    // List positions and stored values are not the same numbers. For CSS, stored 3 is the first
    // entry and stored 0 the second, while picking position 3 stores 2. An unknown value falls
    // back to an entry and is replaced by that entry's value on OK: CSS 17 becomes 3, encoding 7
    // becomes 0. Typed decimal places are cut, not rounded, so "3.9" stores 3. A cluster is shown
    // as the hexadecimal ID of its chosen radio button.
    const Case cases[] = {
        {"subsetting 9 shows None", [](ISVGExportOptions* o) { o->SetFontSubsetting(9); }, [](DialogAnswer&) {},
         kSubsettingList, "None (Use System Fonts)", [](ISVGExportOptions* o) { return o->GetFontSubsetting(); }, 0},
        {"subsetting 5 kept", [](ISVGExportOptions* o) { o->SetFontSubsetting(5); }, [](DialogAnswer&) {},
         kSubsettingList, "Common Roman & Glyphs Used", [](ISVGExportOptions* o) { return o->GetFontSubsetting(); }, 5},
        {"CSS 3 first entry", [](ISVGExportOptions* o) { o->SetCSSProperties(3); }, [](DialogAnswer&) {}, kCSSList,
         "Presentation Attributes", [](ISVGExportOptions* o) { return o->GetCSSProperties(); }, 3},
        {"CSS Style Elements chosen", [](ISVGExportOptions* o) { o->SetCSSProperties(3); },
         [](DialogAnswer& a) { a.pick = {{kCSSList, 3}}; }, kCSSList, "Presentation Attributes",
         [](ISVGExportOptions* o) { return o->GetCSSProperties(); }, 2},
        {"CSS 0 second entry", [](ISVGExportOptions* o) { o->SetCSSProperties(0); }, [](DialogAnswer&) {}, kCSSList,
         "Style Attributes", [](ISVGExportOptions* o) { return o->GetCSSProperties(); }, 0},
        {"CSS 17 first entry", [](ISVGExportOptions* o) { o->SetCSSProperties(17); }, [](DialogAnswer&) {}, kCSSList,
         "Presentation Attributes", [](ISVGExportOptions* o) { return o->GetCSSProperties(); }, 3},
        {"encoding 2", [](ISVGExportOptions* o) { o->SetEncoding(2); }, [](DialogAnswer&) {}, kEncodingList,
         "Unicode (UTF-16)", [](ISVGExportOptions* o) { return o->GetEncoding(); }, 2},
        {"encoding 7 shows ISO", [](ISVGExportOptions* o) { o->SetEncoding(7); }, [](DialogAnswer&) {}, kEncodingList,
         "ISO 8859-1", [](ISVGExportOptions* o) { return o->GetEncoding(); }, 0},
        {"decimal places 3.9", [](ISVGExportOptions* o) { o->SetDecimalPlaces(5); },
         [](DialogAnswer& a) { a.type = {{kDecimalPlacesField, "3.9"}}; }, kDecimalPlacesField, "5",
         [](ISVGExportOptions* o) { return o->GetDecimalPlaces(); }, 3},
        {"fonts linked", [](ISVGExportOptions* o) { o->SetFontsEmbedded(kFalse); }, [](DialogAnswer&) {},
         kFontLocationCluster, "0x1281b", [](ISVGExportOptions* o) { return int32_t(o->GetFontsEmbedded()); }, 0},
        {"images linked chosen", [](ISVGExportOptions*) {},
         [](DialogAnswer& a) { a.choose = {{kImageLocationCluster, kImagesLinkRadio}}; }, kImageLocationCluster,
         "0x12821", [](ISVGExportOptions* o) { return int32_t(o->GetImagesEmbedded()); }, 0},
        {"a range the document lacks opens at All", [](ISVGExportOptions* o) {
             // The document has three pages, so page 9 does not exist. The dialog starts on the
             // All button, and OK then stores kSVGAllPages over the range mode set here.
             o->SetPages(kSVGPageRange);
             o->SetPageRange(ZelString("9"));
         },
         [](DialogAnswer&) {}, kPagesCluster, "0x1280c", [](ISVGExportOptions* o) { return o->GetPages(); },
         kSVGAllPages},
        {"a range it has", [](ISVGExportOptions* o) {
             // Pages 2 and 3 exist, so the range button stays chosen and the mode survives OK.
             o->SetPages(kSVGPageRange);
             o->SetPageRange(ZelString("2-3"));
         },
         [](DialogAnswer&) {}, kPagesCluster, "0x1280d", [](ISVGExportOptions* o) { return o->GetPages(); },
         kSVGPageRange},
        {"spreads", [](ISVGExportOptions* o) { o->SetSpreads(kTrue); }, [](DialogAnswer&) {}, kSpreadsBox,
         "[x] &Spreads", [](ISVGExportOptions* o) { return int32_t(o->GetSpreads()); }, 1},
        {"ignore overrides turned on", [](ISVGExportOptions*) {},
         [](DialogAnswer& a) { a.check = {{kIgnoreOverridesBox, 2}}; }, kIgnoreOverridesBox,
         "[ ] I&gnore Spread Overrides", [](ISVGExportOptions* o) { return int32_t(o->GetIgnoreSpreadOverrides()); },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswer answer;
        c.answer(answer);
        InterfacePtr<IDialog> dialog = Run(c.store, answer);
        // Guards the back() call below, which is undefined on an empty container.
        ASSERT_FALSE(Script().Transcripts().empty());
        EXPECT_EQ(ShownAtStart(Script().Transcripts().back(), c.widget), c.shown);
        InterfacePtr<ISVGExportOptions> options(dialog, ISVGExportOptions::kDefaultIID);
        EXPECT_EQ(c.read(options), c.stored);
        InterfacePtr<IBoolData> applied(dialog, IID_ISVGFIELDSAPPLIED);
        // Run cleared this flag, so it shows that the fields were really applied; without it, a
        // row whose value is meant to stay the same would also pass if OK did nothing.
        EXPECT_TRUE(applied->Get());
    }
    EXPECT_EQ(Script().Unexpected(), 0);
}

// First checks the enabling that follows from stored options alone, then drives the widgets of
// open dialogs through scripted steps. The states are read from the dialog after it has been
// answered, so they reflect the last step.
TEST_F(SVGOptionsDialog, EnablingFollowsTheStoredOptionsAndTheChoices)
{
    // Subsetting None: no font location; a range the document lacks: All,
    // the text shown but disabled; selection mode 1: the box cleared and
    // disabled, and OK stores 0 for it.
    InterfacePtr<IDialog> dialog = Run(
        [](ISVGExportOptions* o) {
            o->SetFontSubsetting(kSVGSubsetNone);
            o->SetPages(kSVGPageRange);
            o->SetPageRange(ZelString("7-9"));
        },
        DialogAnswer{}, kNoSelectionToExport);
    EXPECT_EQ(ShownAtStart(Script().Transcripts().back(), kRangeText), "7-9");
    EXPECT_FALSE(Enabled(dialog, kRangeText));
    for (WidgetID id : {kFontLocationLabel, kFontEmbedRadio, kFontLinkRadio})
        EXPECT_FALSE(Enabled(dialog, id));
    EXPECT_FALSE(Enabled(dialog, kExportSelectionBox));
    EXPECT_EQ(ShownAtStart(Script().Transcripts().back(), kExportSelectionBox), "[ ] E&xport Selection");
    InterfacePtr<IIntData> selection(dialog, IID_ISVGSELECTIONMODE);
    EXPECT_EQ(selection->Get(), kSelectionNotExported);

    // Choices in the open dialog: the range radio enables its text, a
    // subsetting enables the font location, the selection box disables the
    // page controls; stored selection 2 starts that way.
    struct Case {
        const char* name;
        int32_t selectionMode;
        // Carried out in the given order, which matters where one choice enables the widget used
        // next.
        std::vector<DialogStep> steps;
        // Only the widgets that the row is about; others are not checked.
        std::vector<std::pair<WidgetID, bool>> enabled;
        int32_t storedSelection;
    };
    // A row that ends on the range button also types "1-2", since an empty range would be refused
    // on OK. For a check box step, 2 turns the box on and 0 turns it off. In the last row the page
    // controls come back when the box is cleared, but the range text stays disabled because All is
    // still the chosen button.
    const Case cases[] = {
        {"range chosen", kSelectionNotExported,
         {{DialogStep::kChoose, kPagesCluster, {}, int32_t(kRangeRadio.Get())},
          {DialogStep::kType, kRangeText, {}, 0, "1-2"}},
         {{kRangeText, true}, {kSpreadsBox, true}},
         kSelectionNotExported},
        {"range then all", kSelectionNotExported,
         {{DialogStep::kChoose, kPagesCluster, {}, int32_t(kRangeRadio.Get())},
          {DialogStep::kChoose, kPagesCluster, {}, int32_t(kAllPagesRadio.Get())}},
         {{kRangeText, false}},
         kSelectionNotExported},
        {"a subsetting", kSelectionNotExported,
         {{DialogStep::kPick, kSubsettingList, {}, 2}},
         {{kFontLocationLabel, true}, {kFontEmbedRadio, true}, {kFontLinkRadio, true}},
         kSelectionNotExported},
        {"selection checked", kSelectionNotExported,
         {{DialogStep::kCheck, kExportSelectionBox, {}, 2}},
         {{kAllPagesRadio, false}, {kRangeRadio, false}, {kSpreadsBox, false}, {kRangeText, false}},
         kExportSelection},
        {"selection stored", kExportSelection,
         {},
         {{kExportSelectionBox, true}, {kAllPagesRadio, false}, {kSpreadsBox, false}},
         kExportSelection},
        {"selection stored, cleared", kExportSelection,
         {{DialogStep::kCheck, kExportSelectionBox, {}, 0}},
         {{kAllPagesRadio, true}, {kRangeRadio, true}, {kSpreadsBox, true}, {kRangeText, false}},
         kSelectionNotExported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswer answer;
        answer.steps = c.steps;
        // Stores nothing, so the row starts from a new dialog's own options, and only the
        // selection mode and the steps make a difference.
        InterfacePtr<IDialog> d = Run([](ISVGExportOptions*) {}, answer, c.selectionMode);
        for (const auto& [id, on] : c.enabled)
            EXPECT_EQ(Enabled(d, id), on) << std::hex << id.Get();
        InterfacePtr<IIntData> mode(d, IID_ISVGSELECTIONMODE);
        EXPECT_EQ(mode->Get(), c.storedSelection);
    }
    EXPECT_EQ(Script().Unexpected(), 0);
}

// Runs the checks made on OK. An accepted dialog sets the applied flag and leaves the page UIDs
// for its opener; a refused one leaves the flag clear, with or without an alert.
TEST_F(SVGOptionsDialog, PagesAreCheckedBeforeTheDialogCloses)
{
    struct Case {
        const char* name;
        std::string range; // typed with the range radio; "" with All: none
        bool rangeRadio;
        // The alerts expected from this row alone, in order.
        std::vector<std::string> alerts;
        bool accepted;
        std::vector<int32_t> pages; // page indexes handed to the opener
    };
    // The range is typed with page numbers from 1 but compared as indexes from 0, and the typed
    // order is kept: "3,1" gives 2, 0. An empty range is refused with an alert, whereas "12" is
    // refused with no alert recorded by the script. The last row uses the valid range "2", so the
    // decimal places are the only reason for its refusal.
    const Case cases[] = {
        {"all pages", "", false, {}, true, {0, 1, 2}},
        {"a range", "3,1", true, {}, true, {2, 0}},
        {"an empty range", "", true, {"The page range is empty."}, false, {}},
        {"a range of no page", "12", true, {}, false, {}},
        {"decimal places out of range", "2", true, {"Decimal places must be a whole number from 1 to 7."}, false, {1}},
    };
    InterfacePtr<IPageList> list(m_doc, IPageList::kDefaultIID);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script keeps the alerts of earlier rows, so the count is noted here and only the
        // later ones are compared.
        const size_t alertsBefore = Script().Alerts().size();
        DialogAnswer answer;
        if (c.rangeRadio) {
            answer.choose = {{kPagesCluster, kRangeRadio}};
            answer.type = {{kRangeText, c.range}};
        }
        // Tied to the row by its name: renaming the row would drop the "8" and the dialog would be
        // accepted. It is appended after the assignment above, which would otherwise overwrite it.
        if (std::string(c.name) == "decimal places out of range")
            answer.type.emplace_back(kDecimalPlacesField, "8");
        // "kept" is a marker: with All chosen, OK must leave the stored range text alone, while
        // with the range button the typed text replaces it.
        InterfacePtr<IDialog> dialog = Run([](ISVGExportOptions* o) { o->SetPageRange(ZelString("kept")); }, answer);
        InterfacePtr<ISVGExportOptions> options(dialog, ISVGExportOptions::kDefaultIID);
        InterfacePtr<IBoolData> applied(dialog, IID_ISVGFIELDSAPPLIED);
        EXPECT_EQ(applied->Get() != 0, c.accepted);
        const std::vector<std::string> alerts(Script().Alerts().begin() + long(alertsBefore), Script().Alerts().end());
        EXPECT_EQ(alerts, c.alerts);
        // The page list and the stored options are compared only for an accepted dialog.
        if (!c.accepted)
            continue;
        InterfacePtr<IUIDListData> pages(dialog, IID_ISVGPAGEUIDLIST);
        std::vector<int32_t> got;
        // Turns each page UID into its index in the document, because the UIDs themselves are not
        // known in advance.
        for (int32_t i = 0; i < pages->GetRef().Length(); ++i)
            got.push_back(list->GetPageIndex(pages->GetRef()[i]));
        EXPECT_EQ(got, c.pages);
        EXPECT_EQ(options->GetPages(), c.rangeRadio ? kSVGPageRange : kSVGAllPages);
        EXPECT_EQ(options->GetPageRange().GetPlatformString(), c.rangeRadio ? c.range : "kept");
    }
}

// Checks that the style list matches the workspace's styles by position and that OK stores the UID
// of the selected entry, even if the stored UID matched no style at the start.
TEST_F(SVGOptionsDialog, FlattenerStylesListTheWorkspacesStylesAndStoreTheChosenOne)
{
    // Gives the list an added style besides those the host came with. The count is taken
    // afterwards, so that count - 1 is a valid last index.
    ASSERT_EQ(m_styles->AddStyle(ZelString("Mine")), 0);
    const int32_t count = m_styles->GetNumStyles();
    struct Case {
        const char* name;
        UID stored;
        int32_t pick; // -1: none
        // Index of the entry selected at the start, before the pick; its name is what the
        // transcript should show.
        int32_t shownAt;
        UID result;
    };
    // UID 999999 stands for a style that is not in the list: the first entry is shown and OK
    // stores Style(0) in its place. In the last row the dialog starts on entry 0 and picking entry
    // 1 stores Style(1).
    const Case cases[] = {
        {"stored style selected", Style(count - 1), -1, count - 1, Style(count - 1)},
        {"unknown style: the first", UID(999999), -1, 0, Style(0)},
        {"another chosen", Style(0), 1, 0, Style(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswer answer;
        if (c.pick >= 0)
            answer.pick = {{kStyleList, c.pick}};
        InterfacePtr<IDialog> dialog = Run([&](ISVGExportOptions* o) { o->SetFlattenerStyle(c.stored); }, answer);
        EXPECT_EQ(ShownAtStart(Script().Transcripts().back(), kStyleList),
                  m_styles->GetNthStyleName(c.shownAt).GetPlatformString());
        InterfacePtr<IDropDownListController> list(Widget(dialog, kStyleList), IDropDownListController::kDefaultIID);
        // Equal counts mean that the list has no extra entry, such as a "none" line, which would
        // shift every index.
        EXPECT_EQ(list->Count(), count);
        InterfacePtr<ISVGExportOptions> options(dialog, ISVGExportOptions::kDefaultIID);
        // The getter reports the style both as its result and through the pointer. Starting from
        // an invalid UID shows that the call really filled it in.
        UID stored = kInvalidUID;
        EXPECT_EQ(options->GetFlattenerStyle(&stored), c.result);
        EXPECT_EQ(stored, c.result);
    }
}

// The dialog is never opened here. The test calls InitializeFields and ClosingDialog itself and
// feeds pointer positions to Idle, so it can look at the layout between steps, which a scripted
// run does not allow.
TEST_F(SVGOptionsDialog, TheToggleResizesTheDialogAndTheDescriptionsFollowThePointer)
{
    InterfacePtr<IDialog> dialog = NewDialog();
    ASSERT_TRUE(dialog);
    InterfacePtr<IDialogController> controller(dialog, IDialogController::kDefaultIID);
    InterfacePtr<IMoreOptionsToggle> toggle(dialog, IMoreOptionsToggle::kDefaultIID);
    InterfacePtr<IIdleMouseWatcher> watcher(dialog, IIdleMouseWatcher::kDefaultIID);
    InterfacePtr<IControlView> view(dialog, IControlView::kDefaultIID);
    ASSERT_TRUE(controller && toggle && watcher && view);
    EXPECT_EQ(watcher->Idle({20, 20}), 0) << "nothing is watched before the fields are filled";
    // Filling the fields also starts the mouse watching; before this call Idle returns 0.
    controller->InitializeFields();
    ASSERT_TRUE(watcher->IsWatching());

    auto description = [&] {
        InterfacePtr<ITextControlData> text(Widget(dialog, kDescriptionText), ITextControlData::kDefaultIID);
        return text->GetString().GetPlatformString();
    };
    auto button = [&] {
        InterfacePtr<ITextControlData> text(Widget(dialog, kMoreOptionsButton), ITextControlData::kDefaultIID);
        return text->GetString().GetPlatformString();
    };
    // Middle of a widget from its current position. The toggle moves widgets, so this has to be
    // worked out after the layout and not kept across a change.
    auto centre = [&](WidgetID id) {
        IControlView* w = Widget(dialog, id);
        return WidgetPoint{w->GetPosition().x + w->GetWidth() / 2, w->GetPosition().y + w->GetHeight() / 2};
    };
    // Collapsed: the description group sits 15 below the images group and
    // the dialog ends 15 below it.
    const int32_t imagesBottom = Widget(dialog, kImagesGroup)->GetPosition().y + Widget(dialog, kImagesGroup)->GetHeight();
    const int32_t firstHeight = view->GetHeight();
    EXPECT_FALSE(toggle->IsExpanded());
    EXPECT_EQ(button(), "More &Options");
    EXPECT_EQ(Widget(dialog, kDescriptionGroup)->GetPosition().y, imagesBottom + 15);
    EXPECT_EQ(firstHeight, imagesBottom + 15 + Widget(dialog, kDescriptionGroup)->GetHeight() + 15);
    EXPECT_EQ(description(), Translated("svgexui_DefaultDesc"));

    // Descriptions at points: the advanced section is not under the pointer
    // while it is hidden (the description group lies there).
    struct Point {
        const char* name;
        // A function rather than a point, so that the position is read just before it is used.
        std::function<WidgetPoint()> at;
        const char* key;
    };
    // Where a widget lies inside a group, its own description is expected, not that of the group.
    // A list is described by its selected entry, hence the key for None at the subsetting list. A
    // point outside every widget brings back the default text.
    const Point collapsed[] = {
        {"toggle", [&] { return centre(kMoreOptionsButton); }, "svgexui_MoreDesc"},
        {"all", [&] { return centre(kAllPagesRadio); }, "svgexui_AllPagesDesc"},
        {"range text", [&] { return centre(kRangeText); }, "svgexui_PageRangeDesc"},
        {"subsetting None", [&] { return centre(kSubsettingList); }, "svgexui_SubsetNoneDesc"},
        {"images label inside its group", [&] { return centre(kImageLocationLabel); }, "svgexui_ImageLocationDesc"},
        {"outside every widget", [] { return WidgetPoint{2, 2}; }, "svgexui_DefaultDesc"},
        {"link fonts", [&] { return centre(kFontLinkRadio); }, "svgexui_LinkFontsDesc"},
    };
    for (const Point& p : collapsed) {
        SCOPED_TRACE(p.name);
        // The same value is expected at every point, on a widget or not, as long as watching is
        // on.
        EXPECT_EQ(watcher->Idle(p.at()), 0x8e);
        EXPECT_EQ(description(), Translated(p.key));
    }
    // The same widget again shows what it showed, even when its choice changed meanwhile.
    InterfacePtr<IDropDownListController> subsetting(Widget(dialog, kSubsettingList), IDropDownListController::kDefaultIID);
    (void)watcher->Idle(centre(kSubsettingList));
    // Another entry would have another description, so a refresh would be visible. The pointer
    // then moves by one unit and stays within the list, and the text must not change.
    subsetting->Select(6, kFalse);
    (void)watcher->Idle({centre(kSubsettingList).x + 1, centre(kSubsettingList).y});
    EXPECT_EQ(description(), Translated("svgexui_SubsetNoneDesc"));

    toggle->SetExpanded(kTrue);
    const int32_t advancedTop = Widget(dialog, kAdvancedSection)->GetPosition().y;
    // The advanced section starts 12 below the images group, not 15 as the description group does
    // when collapsed. The description group then moves to 15 below the section.
    EXPECT_EQ(advancedTop, imagesBottom + 12);
    EXPECT_EQ(Widget(dialog, kDescriptionGroup)->GetPosition().y,
              advancedTop + Widget(dialog, kAdvancedSection)->GetHeight() + 15);
    EXPECT_GT(view->GetHeight(), firstHeight);
    EXPECT_EQ(button(), "Fewer &Options");
    EXPECT_TRUE(Widget(dialog, kCSSList)->GetPosition().y > advancedTop);
    // The toggle's own description changes with its state, from svgexui_MoreDesc to
    // svgexui_LessDesc. The description text is a widget too, but pointing at it gives the default
    // text.
    const Point expanded[] = {
        {"toggle", [&] { return centre(kMoreOptionsButton); }, "svgexui_LessDesc"},
        {"CSS Presentation", [&] { return centre(kCSSList); }, "svgexui_InlineDesc"},
        {"decimal places", [&] { return centre(kDecimalPlacesField); }, "svgexui_DecimalPlacesDesc"},
        {"encoding UTF-8", [&] { return centre(kEncodingList); }, "svgexui_UTF8EncodingDesc"},
        {"style", [&] { return centre(kStyleList); }, "svgexui_FlattenerStyleDesc"},
        {"description text", [&] { return centre(kDescriptionText); }, "svgexui_DefaultDesc"},
    };
    for (const Point& p : expanded) {
        SCOPED_TRACE(p.name);
        (void)watcher->Idle(p.at());
        EXPECT_EQ(description(), Translated(p.key));
    }

    // Collapsing must restore the exact first height; a layout that added and subtracted unequal
    // amounts would drift here.
    toggle->SetExpanded(kFalse);
    EXPECT_EQ(view->GetHeight(), firstHeight);
    EXPECT_EQ(button(), "More &Options");
    toggle->SetExpanded(kFalse);
    EXPECT_EQ(view->GetHeight(), firstHeight) << "no change, no layout";

    // Closing ends the watching, and Idle returns 0 again as it did before the fields were filled.
    controller->ClosingDialog();
    EXPECT_FALSE(watcher->IsWatching());
    EXPECT_EQ(watcher->Idle({20, 20}), 0);
}

// Presses the real button in an open dialog, where the test above calls the toggle's interface.
// Each row uses a new dialog that starts collapsed, so an odd number of presses ends expanded and
// an even number collapsed.
TEST_F(SVGOptionsDialog, PressingTheToggleTwiceReturnsToTheFirstHeight)
{
    struct Case {
        int presses;
        bool expanded;
    };
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.presses);
        DialogAnswer answer;
        for (int i = 0; i < c.presses; ++i)
            answer.steps.push_back({DialogStep::kClick, kMoreOptionsButton});
        // The clicks are steps and come first; Cancel then ends the dialog, so the applied flag
        // must still be as Run cleared it.
        answer.press = kCancelButtonWidgetID;
        InterfacePtr<IDialog> dialog = Run([](ISVGExportOptions*) {}, answer);
        InterfacePtr<IMoreOptionsToggle> toggle(dialog, IMoreOptionsToggle::kDefaultIID);
        InterfacePtr<IControlView> view(dialog, IControlView::kDefaultIID);
        EXPECT_EQ(toggle->IsExpanded() != 0, c.expanded);
        const int32_t images = Widget(dialog, kImagesGroup)->GetPosition().y + Widget(dialog, kImagesGroup)->GetHeight();
        // Worked out from this dialog's own widgets: 15 above the description group, its height
        // and 15 below it, as in the collapsed layout.
        const int32_t collapsedHeight = images + 15 + Widget(dialog, kDescriptionGroup)->GetHeight() + 15;
        // Checks both directions: a collapsed dialog must have exactly this height, and an
        // expanded one must not.
        EXPECT_EQ(view->GetHeight() == collapsedHeight, !c.expanded);
        InterfacePtr<IBoolData> applied(dialog, IID_ISVGFIELDSAPPLIED);
        EXPECT_FALSE(applied->Get()) << "Cancel applies nothing";
    }
}

} // namespace
} // namespace vectorship
