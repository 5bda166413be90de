// The server lists' widgets of the loaded module in a started host: a
// browser row's double click announced to the list's observers, the rows'
// icons on the list and highlight colours with their text in the plain font,
// the column comparator, the tip of a cut text, and URL boxes decoding what is
// pasted into them.
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/LumerinInterfaces.h"
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/ISubject.h"
#include "Platform/Vistrel/ListWidgets.h"

namespace {

using namespace lumerin;
using namespace vistrel;

// The test environment (broker, folders) is the binary's, set up once in
// OperationEngineTest.cpp.


constexpr ClassID kListenerBoss{0xfe72};
// One number serves three roles in the fixture's registration: the listener's class, its interface
// and, through Get(), its implementation.
constexpr ZelIID kListenerIID{0xfe72};
// Kept outside the fixture because the host creates the listener from its class ID, which leaves
// the test no constructor through which to hand it a place to record. SetUp empties it, so entries
// never carry over from one test to the next.
std::vector<std::pair<uint32_t, uint32_t>> gHeard; // (change, protocol)

// Records each notification as plain numbers and drops the subject and the data pointer, so a test
// can compare count, order and protocol with one vector.
class CListener : public CObserver {
public:
    explicit CListener(IZelUnknown* boss) : CObserver(boss, kListenerIID) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override { gHeard.emplace_back(change.Get(), protocol.Get()); }
};

// Each test runs in a host of its own, started with the listener class already registered.
class ServerWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        lumtest::Host::Options options;
        options.part = [](host::HostRegistrar& r) {
            r.Implementation<CListener>(ImplementationID(kListenerIID.Get()));
            // Declares the listener's own IID as an IObserver type, so the test can create the
            // object and attach it under that IID.
            r.InterfaceType(kListenerIID, IObserver::kDefaultIID);
            return r.Class(kListenerBoss, kInvalidClass, {{kListenerIID.Get(), kListenerIID.Get()}});
        };
        m_host = std::make_unique<lumtest::Host>(options);
        // Cleared after the host has started, so nothing announced during startup counts as heard.
        gHeard.clear();
    }
    // Runs after the test body's interface pointers have gone out of scope, so they release their
    // widgets while the host still exists.
    void TearDown() override { m_host.reset(); }

    static ZelString Text(IZelUnknown* widget)
    {
        return InterfacePtr<ITextControlData>(widget, ITextControlData::kDefaultIID)->GetString();
    }
    // Returns a raw pointer that each caller puts straight into an InterfacePtr. The height and
    // widget ID are the same for every widget made here; only class, text and width vary.
    static IControlView* TextWidget(ClassID cls, const std::string& text, int32_t width)
    {
        IControlView* widget = CreateWidget(cls, WidgetID(0x700), width, 16);
        InterfacePtr<ITextControlData>(widget, ITextControlData::kDefaultIID)->SetString(ZelString(text));
        return widget;
    }

    std::unique_ptr<lumtest::Host> m_host;
};

TEST_F(ServerWidgets, ABrowserRowsDoubleClickIsAnnouncedAndItsRowDrawsOnItsOwnBackground)
{
    // The browser's list box, 120 by 72 at the window's top left, with two
    // rows of an icon and a column text.
    InterfacePtr<IControlView> list(CreateWidget(kBrowserListBoxBoss, WidgetID(0x600), 120, 72));
    ASSERT_TRUE(list);
    InterfacePtr<IPanelControlData> rows(list, IPanelControlData::kDefaultIID);
    for (int i = 0; i < 2; ++i) {
        InterfacePtr<IControlView> row(CreateWidget(kPanelWidgetBoss, WidgetID(0x610 + i), 0, 0));
        InterfacePtr<IControlView> icon(CreateWidget(kBrowserRowIconBoss, WidgetID(0x620 + i), 16, 16));
        ASSERT_TRUE(icon);
        InterfacePtr<IIconSuiteData>(icon, IIconSuiteData::kDefaultIID)->SetIconID(3009);
        InterfacePtr<IControlView> text(TextWidget(kBrowserRowTextBoss, "file" + std::to_string(i), 80));
        ASSERT_TRUE(text);
        // Starts the text at x = 20, clear of the 16 wide icon; the expected drawing below relies
        // on that offset.
        text->MoveTo({20, 0});
        InterfacePtr<IPanelControlData> cells(row, IPanelControlData::kDefaultIID);
        cells->AddWidget(icon);
        cells->AddWidget(text);
        rows->AddWidget(row);
    }
    InterfacePtr<IObserver> listener(CreateObjectTyped<IObserver>(kListenerBoss, kListenerIID));
    InterfacePtr<ISubject> subject(list, ISubject::kDefaultIID);
    subject->AttachObserver(listener, kListBoxProtocol, kListenerIID);

    InterfacePtr<IEventHandler> events(list, IEventHandler::kDefaultIID);
    // Rows are 18 apart, so y = 25 falls in the second row and y = 5 in the first. Selecting the
    // second row first makes the later double clicks cover both a selected and an unselected row.
    EXPECT_TRUE(events->LButtonDn(vistrel::WindowEvent({40, 25}))) << "a click selects as in any list";
    InterfacePtr<IListBoxController> controller(list, IListBoxController::kDefaultIID);
    EXPECT_EQ(controller->GetSelected(), 1);
    // The handler answers true here as well, so the return value alone cannot show whether a row
    // was hit; the empty record does.
    EXPECT_TRUE(events->ButtonDblClk(vistrel::WindowEvent({40, 60}))) << "below the rows";
    EXPECT_TRUE(gHeard.empty());
    EXPECT_TRUE(events->ButtonDblClk(vistrel::WindowEvent({40, 25})));
    EXPECT_TRUE(events->ButtonDblClk(vistrel::WindowEvent({40, 5})));
    // The announcement carries no row, so double clicks on different rows leave two identical
    // entries.
    EXPECT_EQ(gHeard, (std::vector<std::pair<uint32_t, uint32_t>>(2, {kBrowserRowOpenedChange.Get(), kListBoxProtocol.Get()})));
    subject->DetachObserver(listener, kListBoxProtocol, kListenerIID);

    WidgetColor listColour, highlight;
    InterfacePtr<IInterfaceColors> colours(m_host->Raw().HostObject(), IInterfaceColors::kDefaultIID);
    // The indices 3 and 16 repeat the private constants of CBrowserRowIconView and must change
    // together with them.
    colours->GetRealColor(3, &listColour);
    colours->GetRealColor(16, &highlight);
    auto hex = [](const WidgetColor& c) {
        char text[8];
        // Eight bytes hold the "#", six hex digits and the terminating null.
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
        return std::string(text);
    };
    GraphicsPort port;
    list->Draw(port);
    EXPECT_EQ(port.Depth(), 0);
    // Order matters: each fill must come before its icon, or the background would cover it. The
    // double clicks left the selection alone, so the second row is still the highlighted one, its
    // icon spanning 18 to 18 + 16 = 34.
    EXPECT_EQ(port.Operations(), (std::vector<std::string>{
                                     "fill 0 0 16 16 " + hex(listColour),
                                     "icon 3009 0 0 16 16",
                                     "text interface 20 0 \"file0\"",
                                     "fill 0 18 16 34 " + hex(highlight),
                                     "icon 3009 hilited 0 18 16 34",
                                     "text interface 20 18 \"file1\"",
                                 }))
        << "the selected row's text keeps the plain font";
}

TEST_F(ServerWidgets, ColumnsCompareByTextAndACutTextShowsItselfAsTip)
{
    // The order is that of the characters, not of numbers or the alphabet: "10 KB" precedes "9 KB"
    // because '1' is less than '9', and "B" precedes "a" because capitals have lower codes.
    struct Case {
        const char *a, *b;
        bool equal, less;
    } cases[] = {
        {"10 KB", "9 KB", false, true}, {"9 KB", "10 KB", false, false}, {"a.mrbd", "a.mrbd", true, false},
        {"", "a", false, true},         {"B", "a", false, true},
    };
    for (const Case& c : cases) {
        InterfacePtr<IControlView> a(TextWidget(kBrowserRowTextBoss, c.a, 80)), b(TextWidget(kBrowserRowTextBoss, c.b, 80));
        InterfacePtr<IListColumnComparator> compare(a, IListColumnComparator::kDefaultIID);
        ASSERT_TRUE(compare);
        EXPECT_EQ(bool(compare->IsEqual(b)), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(bool(compare->IsLess(b)), c.less) << c.a << " / " << c.b;
    }

    // The text has 32 characters and the width allows for ten, so it is cut; "fits" needs only
    // four.
    InterfacePtr<IControlView> tip(TextWidget(kTipStaticTextBoss, "http://srv/docs/a-long-name.mrbd", 10 * kCharWidth));
    InterfacePtr<ITip> tips(tip, ITip::kDefaultIID);
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->GetTipText({}, 0), ZelString("http://srv/docs/a-long-name.mrbd"));
    // The same widget is reused, which also shows that the tip follows the current text and is not
    // remembered from the first call.
    InterfacePtr<ITextControlData>(tip, ITextControlData::kDefaultIID)->SetString(ZelString("fits"));
    EXPECT_EQ(tips->GetTipText({}, 0), ZelString());
}

TEST_F(ServerWidgets, APasteIntoAURLBoxIsDecodedUnlessItCannotBe)
{
    // In the last case the "%20" must survive too: a failed decoding keeps the whole text, never a
    // partly decoded one.
    struct Case {
        const char *clipboard, *pasted;
    } cases[] = {
        {"http://srv/docs/a%20b.mrbd", "http://srv/docs/a b.mrbd"},
        {"http://srv/docs/plain.mrbd", "http://srv/docs/plain.mrbd"},
        {"http://srv/docs//a%20b.mrbd", "http://srv/docs//a%20b.mrbd"}, // does not decode: as it was
    };
    Utils<IHostClipboard> clipboard;
    for (ClassID box : {kURLEditBoxBoss, kURLEditBoxOtherBoss})
        for (const Case& c : cases) {
            // A new, empty box for each case, so its text afterwards is exactly what was pasted.
            InterfacePtr<IControlView> edit(TextWidget(box, "", 200));
            InterfacePtr<IScrapSuite> scrap(edit, IScrapSuite::kDefaultIID);
            ASSERT_TRUE(scrap);
            clipboard->SetText(ZelString(c.clipboard));
            // Zero is expected in every case, since a URL that does not decode is still pasted and
            // is no error.
            EXPECT_EQ(scrap->Paste(), 0);
            EXPECT_EQ(Text(edit), ZelString(c.pasted)) << box.Get() << ": " << c.clipboard;
        }
}

} // namespace
