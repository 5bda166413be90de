// List boxes and their rows in a started host: the hit test's parts across
// the rows, the scroll bar and the space below them; a click selecting and
// hiliting its row; rows drawn at their window positions, only the visible
// ones; static texts cut to their width; icons and the interface colours;
// the related-widget lookup across panels.
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/ScrollBars.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

using namespace vistrel;

class ListWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (std::filesystem::path(m_folder.Path()) / "workspace.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        // A panel at (10, 20) holding a list box at (5, 5), 100 by 54: three
        // rows of 18 fit.
        m_panel = InterfacePtr<IControlView>(CreateWidget(kPanelWidgetBoss, WidgetID(0x100), 200, 200));
        m_panel->MoveTo({10, 20});
        m_list = InterfacePtr<IControlView>(CreateWidget(kListBoxWidgetBoss, WidgetID(0x101), 100, 54));
        m_list->MoveTo({5, 5});
        InterfacePtr<IPanelControlData>(m_panel, IPanelControlData::kDefaultIID)->AddWidget(m_list);
    }
    void TearDown() override { m_host.ShutDown(); }

    // Rows of a text and an icon each.
    void AddRows(int count)
    {
        InterfacePtr<IPanelControlData> rows(m_list, IPanelControlData::kDefaultIID);
        for (int i = 0; i < count; ++i) {
            InterfacePtr<IControlView> row(CreateWidget(kPanelWidgetBoss, WidgetID(0x200 + i), 0, 0));
            InterfacePtr<IControlView> icon(CreateWidget(kIconSuiteWidgetBoss, WidgetID(0x300 + i), 16, 16));
            InterfacePtr<IIconSuiteData>(icon, IIconSuiteData::kDefaultIID)->SetIconID(3000 + i);
            InterfacePtr<IControlView> text(CreateWidget(kInfoStaticTextWidgetBoss, WidgetID(0x400 + i), 60, 16));
            text->MoveTo({20, 0});
            InterfacePtr<ITextControlData>(text, ITextControlData::kDefaultIID)->SetString(ZelString("row " + std::to_string(i)));
            InterfacePtr<IPanelControlData> cells(row, IPanelControlData::kDefaultIID);
            cells->AddWidget(icon);
            cells->AddWidget(text);
            rows->AddWidget(row);
        }
    }
    IListBoxController* Controller() { return m_controller ? m_controller.get() : (m_controller = InterfacePtr<IListBoxController>(m_list, IListBoxController::kDefaultIID)).get(); }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IControlView> m_panel, m_list;
    InterfacePtr<IListBoxController> m_controller;
};

TEST_F(ListWidgets, TheHitTestNamesThePartUnderEachPoint)
{
    AddRows(2);
    Controller()->Select(1);
    struct Case {
        WidgetPoint at;
        int32_t part, row;
    } cases[] = {
        {{-1, 0}, kListBoxOutside, -1}, {{100, 10}, kListBoxOutside, -1}, {{0, 54}, kListBoxOutside, -1},
        {{0, 0}, kListBoxRow, 0},       {{99, 17}, kListBoxRow, 0},       {{50, 18}, kListBoxSelectedRow, 1},
        {{50, 36}, kListBoxEmpty, -1},  {{99, 53}, kListBoxEmpty, -1},
    };
    for (const Case& c : cases) {
        int32_t row = 7;
        EXPECT_EQ(Controller()->HitTest(c.at, &row), c.part) << c.at.x << "," << c.at.y;
        EXPECT_EQ(row, c.row) << c.at.x << "," << c.at.y;
    }

    // Five rows do not fit: the scroll bar takes the right edge, and after a
    // scroll the rows under the points move on.
    AddRows(3);
    int32_t row = -1;
    EXPECT_EQ(Controller()->HitTest({90, 10}, &row), kListBoxScrollBar);
    EXPECT_EQ(Controller()->HitTest({83, 10}, &row), kListBoxRow);
    Controller()->ScrollTo(2);
    EXPECT_EQ(Controller()->HitTest({0, 40}, &row), kListBoxRow);
    EXPECT_EQ(row, 4);
    Controller()->ScrollTo(99);
    EXPECT_EQ(Controller()->GetFirstVisible(), 4) << "scrolling stops at the last row";
}

TEST_F(ListWidgets, AClickSelectsItsRowAndTheVisibleRowsAreDrawnWhereTheySit)
{
    AddRows(4);
    InterfacePtr<IEventHandler> events(m_list, IEventHandler::kDefaultIID);
    // Window point (10+5+30, 20+5+20) is the list's (30, 20): row 1.
    EXPECT_TRUE(events->LButtonDn(WindowEvent({45, 45})));
    EXPECT_EQ(Controller()->GetSelected(), 1);
    EXPECT_FALSE(events->LButtonDn(WindowEvent({0, 0}))) << "outside the list";
    EXPECT_EQ(Controller()->GetSelected(), 1);

    GraphicsPort port = GraphicsPort::ForWidget(m_panel);
    m_panel->Draw(port);
    EXPECT_EQ(port.Depth(), 0);
    // Rows 0 to 2 are visible; the scroll bar narrows them; row 1 is hilited.
    EXPECT_EQ(port.Operations(), (std::vector<std::string>{
                                     "icon 3000 15 25 31 41",
                                     "text interface 35 25 \"row 0\"",
                                     "icon 3001 hilited 15 43 31 59",
                                     "text interface-hilited 35 43 \"row 1\"",
                                     "icon 3002 15 61 31 77",
                                     "text interface 35 61 \"row 2\"",
                                 }));
    InterfacePtr<IPanelControlData> rows(m_list, IPanelControlData::kDefaultIID);
    EXPECT_EQ(rows->GetWidget(1)->GetWidth(), 100 - kScrollBarWidth);

    Controller()->Select(3);
    EXPECT_FALSE(rows->GetWidget(1)->IsHilited());
    EXPECT_TRUE(rows->GetWidget(3)->IsHilited());
    Controller()->Select(9);
    EXPECT_EQ(Controller()->GetSelected(), -1);
    EXPECT_FALSE(rows->GetWidget(3)->IsHilited());

    // The lookup finds widgets anywhere in the window, from any widget of it.
    EXPECT_EQ(FindRelatedWidget(rows->GetWidget(2), WidgetID(0x101)), m_list.get());
    EXPECT_EQ(FindRelatedWidget(m_list, WidgetID(0x402))->GetWidgetID(), WidgetID(0x402));
    EXPECT_EQ(FindRelatedWidget(m_list, WidgetID(0x999)), nullptr);
}

TEST(ScrollBarGeometry, PartsAndTheRowsEachMovesTo)
{
    // A bar 16 x 100 over 20 rows of which 5 fit, showing rows 5-9: arrows
    // 16 high, a track of 68, a thumb of 17 at 16 + 51 x 5 / 15 = 33.
    ScrollBarGeometry bar{{0, 0, 16, 100}, 20, 5, 5};
    EXPECT_EQ(bar.Thumb(), (WidgetRect{0, 33, 16, 50}));
    const struct {
        WidgetPoint at;
        ScrollBarPart part;
        int32_t first;
    } cases[] = {
        {{8, 0}, kScrollUpArrow, 4},    {{8, 15}, kScrollUpArrow, 4},    {{8, 16}, kScrollPageUp, 0},
        {{8, 33}, kScrollThumb, 5},     {{8, 49}, kScrollThumb, 5},      {{8, 50}, kScrollPageDown, 10},
        {{8, 84}, kScrollDownArrow, 6}, {{8, 99}, kScrollDownArrow, 6},  {{16, 50}, kScrollNone, 5},
        {{8, 100}, kScrollNone, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.y);
        EXPECT_EQ(bar.HitTest(c.at), c.part);
        EXPECT_EQ(bar.FirstAfter(bar.HitTest(c.at)), c.first);
    }
    // The ends hold: nothing above the first row or past the last box.
    EXPECT_EQ((ScrollBarGeometry{{0, 0, 16, 100}, 20, 5, 0}).FirstAfter(kScrollPageUp), 0);
    EXPECT_EQ((ScrollBarGeometry{{0, 0, 16, 100}, 20, 5, 14}).FirstAfter(kScrollPageDown), 15);
    EXPECT_EQ((ScrollBarGeometry{{0, 0, 16, 100}, 20, 5, 15}).FirstAfter(kScrollDownArrow), 15);
    // The thumb dragged over the whole room reaches the last box.
    EXPECT_EQ(bar.FirstForThumbMove(0, 51), 15);
    EXPECT_EQ(bar.FirstForThumbMove(5, -1000), 0);
    // Rows that fit show no bar.
    EXPECT_FALSE((ScrollBarGeometry{{0, 0, 16, 100}, 5, 5, 0}).Shown());
    EXPECT_EQ((ScrollBarGeometry{{0, 0, 16, 100}, 5, 5, 0}).HitTest({8, 50}), kScrollNone);
}

TEST_F(ListWidgets, TheListsOwnScrollBarScrollsByTheSameGeometry)
{
    AddRows(10); // three of 18 fit in 54
    int32_t row = 0;
    EXPECT_EQ(Controller()->HitTest({84, 30}, &row), kListBoxScrollBar);
    EXPECT_EQ(Controller()->HitTest({83, 30}, &row), kListBoxRow);
    InterfacePtr<IEventHandler> handler(m_list, IEventHandler::kDefaultIID);
    // Window points: the list sits at (15, 25).
    const struct {
        int32_t y; // in the list
        int32_t first;
    } clicks[] = {{50, 1}, {50, 2}, {30, 5}, {36, 7}, {5, 6}, {20, 3}, {17, 0}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.y);
        EXPECT_TRUE(handler->LButtonDn(WindowEvent({15 + 90, 25 + c.y})));
        EXPECT_EQ(Controller()->GetFirstVisible(), c.first);
    }
    EXPECT_EQ(Controller()->GetSelected(), -1) << "the bar selects nothing";
}

TEST_F(ListWidgets, TheScrollBarWidgetMovesByArrowsTrackAndThumbAndAnnouncesIt)
{
    InterfacePtr<IControlView> bar(CreateWidget(kScrollBarWidgetBoss, WidgetID(0x500), 16, 100));
    ASSERT_TRUE(bar);
    bar->MoveTo({50, 0});
    InterfacePtr<IPanelControlData>(m_panel, IPanelControlData::kDefaultIID)->AddWidget(bar);
    InterfacePtr<IScrollBarData> data(bar, IScrollBarData::kDefaultIID);
    data->SetRows(20, 5);
    data->SetFirst(30, kFalse);
    EXPECT_EQ(data->GetFirst(), 15) << "held to the last box";
    data->SetFirst(5, kFalse);

    struct Heard final : public CObserver {
        explicit Heard(IZelUnknown* boss) : CObserver(boss, IID_IZELUNKNOWN) {}
        void Update(ClassID change, ISubject*, ZelIID, void*) override { firsts.push_back(int32_t(change.Get())); }
        std::vector<int32_t> firsts;
    };
    InterfacePtr<ISubject> subject(bar, ISubject::kDefaultIID);
    Heard heard(bar);
    subject->AttachObserver(&heard, IScrollBarData::kDefaultIID, IID_IZELUNKNOWN);
    InterfacePtr<IEventHandler> handler(bar, IEventHandler::kDefaultIID);
    // The bar's window origin is the panel's (10, 20) plus (50, 0).
    auto at = [](int32_t y) { return WindowEvent({60 + 8, 20 + y}); };
    EXPECT_TRUE(handler->LButtonDn(at(95))); // down arrow: 6, the thumb at 36-53
    EXPECT_TRUE(handler->LButtonDn(at(70))); // the track below it: a box down
    EXPECT_TRUE(handler->LButtonDn(at(5)));  // up arrow
    // The thumb dragged to the bottom.
    const WidgetRect thumb = WidgetScrollBar(bar).Thumb();
    EXPECT_TRUE(handler->LButtonDn(at(thumb.top + 2)));
    EXPECT_TRUE(handler->MouseMove(at(thumb.top + 2 + 200)));
    EXPECT_TRUE(handler->LButtonUp(at(thumb.top + 2 + 200)));
    EXPECT_FALSE(handler->MouseMove(at(10))) << "no drag after the release";
    EXPECT_FALSE(handler->LButtonDn(WindowEvent({200, 200}))) << "outside the bar";
    subject->DetachObserver(&heard, IScrollBarData::kDefaultIID, IID_IZELUNKNOWN);
    EXPECT_EQ(heard.firsts, (std::vector<int32_t>{6, 11, 10, 15}));
    EXPECT_EQ(data->GetFirst(), 15);
}

TEST_F(ListWidgets, TextsCutToTheirWidthAndTheColoursByIndex)
{
    InterfacePtr<IControlView> text(CreateWidget(kInfoStaticTextWidgetBoss, WidgetID(0x500), 5 * kCharWidth, 16));
    InterfacePtr<ITextControlData> data(text, ITextControlData::kDefaultIID);
    InterfacePtr<ITextTruncation> cut(text, ITextTruncation::kDefaultIID);
    data->SetString(ZelString("fits."));
    EXPECT_FALSE(cut->IsTruncated());
    data->SetString(ZelString("too long"));
    EXPECT_TRUE(cut->IsTruncated());
    GraphicsPort port;
    text->Draw(port);
    EXPECT_EQ(port.Operations().back(), "text interface 0 0 \"too l\"");
    cut->SetTruncates(kFalse);
    EXPECT_FALSE(cut->IsTruncated());

    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IInterfaceColors> colours(session, IInterfaceColors::kDefaultIID);
    ASSERT_TRUE(colours);
    WidgetColor list, highlight, none{1, 2, 3};
    EXPECT_TRUE(colours->GetRealColor(3, &list));
    EXPECT_TRUE(colours->GetRealColor(16, &highlight));
    EXPECT_NE(list, highlight);
    EXPECT_FALSE(colours->GetRealColor(colours->CountColors(), &none));
    EXPECT_EQ(none, WidgetColor{});
}

// A palette panel whose rule answers what the test sets: at least 100 wide,
// or a value that is not a number.
double gAllowedHeight = 0;
class CTestPaletteView : public PalettePanelView {
public:
    explicit CTestPaletteView(IZelUnknown* boss) : PalettePanelView(boss) {}
    ZelPoint ConstrainDimensions(const ZelPoint& wanted) override
    {
        return ZelPoint{std::max(double(wanted.x), 100.0), gAllowedHeight};
    }
};
constexpr ClassID kTestPaletteBoss{0xfe60};
constexpr ImplementationID kTestPaletteViewImpl{0xfe60};

TEST(PalettePanels, APaletteGivesItsPanelOnlyTheSizeItAllows)
{
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (std::filesystem::path(folder.Path()) / "workspace.vws").c_str(), 1);
    host::PlugInHost host;
    ASSERT_EQ(host::RegisterHostParts(host), "");
    ASSERT_EQ(host.RegisterHostPart([](host::HostRegistrar& r) {
        r.Implementation<CTestPaletteView>(kTestPaletteViewImpl);
        return r.Class(kTestPaletteBoss, kPanelWidgetBoss,
                       {{IControlView::kDefaultIID.Get(), kTestPaletteViewImpl.Get()}, {0x617, 0x609}});
    }), "");
    ASSERT_EQ(host.StartUp(), "");

    // A plain panel takes any size; a palette panel what its rule allows,
    // rounded to whole points.
    InterfacePtr<IControlView> plain(CreateWidget(kPanelWidgetBoss, WidgetID(0x100), 10, 10));
    EXPECT_TRUE(ZelPointsNearlyEqual(plain->ConstrainDimensions({10.5, -3}), ZelPoint{10.5, -3}));
    EXPECT_EQ(plain->GetWidth(), 10);
    gAllowedHeight = 40.6;
    InterfacePtr<IControlView> palette(CreateWidget(kTestPaletteBoss, WidgetID(0x101), 10, 10));
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->GetWidth(), 100);
    EXPECT_EQ(palette->GetHeight(), 41);
    palette->Resize(250, 500);
    EXPECT_EQ(palette->GetWidth(), 250);
    EXPECT_EQ(palette->GetHeight(), 41);
    gAllowedHeight = std::numeric_limits<double>::quiet_NaN();
    palette->Resize(300, 500);
    EXPECT_EQ(palette->GetWidth(), 300);
    EXPECT_EQ(palette->GetHeight(), 41) << "a height that is no number leaves the height as it was";

    // The name of its palette menu, kept as given.
    InterfacePtr<IPanelMenuData> menu(palette, IPanelMenuData::kDefaultIID);
    ASSERT_TRUE(menu);
    menu->SetMenuName(ZelString("TestPopup"));
    EXPECT_EQ(menu->GetMenuName().GetPlatformString(), "TestPopup");
}

} // namespace
