// The table selection's highlight in a layout view on cairo: what a change
// paints (whole areas, or only the cells by which two areas differ), the
// unit kept between pieces, the view's bytes given back, the highlight
// painted again when the view draws, and a golden of the highlight over a
// drawn table.
#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/IWindow.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/draw/DrawFixture.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/selection/ITableSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using blitwell_testing::RGBImage;

// A cell rectangle's sides as plain numbers.
struct Box {
    double left, top, right, bottom;
};
Box Of(const ZelRect& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// A rectangle as the recording port logs it.
std::string Rect(double l, double t, double r, double b)
{
    char s[96];
    std::snprintf(s, sizeof s, "Rectangle %g %g %g %g", l, t, r, b);
    return s;
}

class TableHighlightTest : public testing::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_spread = host::NewSpread(m_db, {0, 0, 400, 300}, 1);
        m_window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(m_db, m_spread, m_zoom, 400 * m_zoom, 300 * m_zoom));
        InterfacePtr<IWindow> window(m_window, IWindow::kDefaultIID);
        ASSERT_TRUE(window);
        m_view = InterfacePtr<ILayoutView>(window->QueryView());
        ASSERT_TRUE(m_view);
        Utils<ISelectionUtils> utils;
        m_selection = InterfacePtr<ITableSelection>(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
        ASSERT_TRUE(m_selection);
    }
    void TearDown() override
    {
        if (m_selection)
            m_selection->Deselect(kFalse);
        if (m_recording)
            BlitwellObjectRelease(m_recording);
        if (m_window)
            host::CloseLayoutWindow(m_window);
    }
    // The view's calls from now on go to a recording port.
    void Record()
    {
        m_recording = BlitwellNewRecordingPort(400, 300);
        InterfacePtr<IBlitwellPortAccess> access(m_view->GetPort(), IBlitwellPortAccess::kDefaultIID);
        access->SetBlitwellPort(m_recording);
    }
    std::vector<std::string> Logged(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const std::string& l : blitwell_testing::CallLines(m_recording))
            for (const std::string& name : names)
                if (l == name || l.compare(0, name.size() + 1, name + " ") == 0)
                    out.push_back(l);
        BlitwellRecordingPortClear(m_recording);
        return out;
    }
    std::vector<uint8_t> Bytes()
    {
        BlitwellObject image = m_view->GetImage();
        const auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
        return {base, base + size_t(BlitwellImageGetRowBytes(image)) * size_t(m_view->GetHeight())};
    }
    // Pixels whose bytes differ from `before`.
    int Changed(const std::vector<uint8_t>& before)
    {
        const std::vector<uint8_t> now = Bytes();
        int n = 0;
        for (size_t i = 0; i < now.size(); i += 4)
            n += std::equal(now.begin() + long(i), now.begin() + long(i) + 4, before.begin() + long(i)) ? 0 : 1;
        return n;
    }
    void Select(const GridArea& area, int32_t mode = 0)
    {
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        m_selection->Select(grid, area, mode, kFalse, kTrue);
    }

    double m_zoom = 1;
    UID m_spread = kInvalidUID;
    InterfacePtr<IZelUnknown> m_window;
    InterfacePtr<ILayoutView> m_view;
    InterfacePtr<ITableSelection> m_selection;
    BlitwellObject m_recording = nullptr;
    UIDRef m_table;
};

// Cells 60 x 20 from the frame's inner top-left at (0, 0): a selection is
// painted whole as one rectangle in the highlight state; extending it by a
// column paints that column's cells alone, each pulled in by one unit on
// its left and (below the area's first row) its top; a move to a disjoint
// area repaints the old frames from the document and paints the new whole.
TEST_F(TableHighlightTest, WholeAndDifferenceRepaintsAsTheViewsPortHearsThem)
{
    m_table = Table(6, 4);
    Record();
    InterfacePtr<ITableLayout> layout(m_db, Frames(m_table)[0], ITableLayout::kDefaultIID);
    const Box c11 = Of(layout->GetCellBounds({1, 1}, 2)), c32 = Of(layout->GetCellBounds({3, 2}, 2));
    Select({1, 1, 4, 3});
    EXPECT_EQ(Logged({"Save", "Rectangle", "SetBlendMode", "SetColor", "Fill", "Restore"}),
              (std::vector<std::string>{"Save", Rect(c11.left, c11.top, c32.right, c32.bottom), "SetBlendMode 10",
                                        "SetColor 1 1 1", "Fill 0", "SetBlendMode 0", "Restore"}));

    Select({3, 3, 4, 4}, 1); // shift-extend to (3, 3): one column more
    std::vector<std::string> column;
    for (int32_t row = 1; row < 4; ++row) {
        const Box r = Of(layout->GetCellBounds({row, 3}, 2));
        column.push_back(Rect(r.left + 1, row == 1 ? r.top : r.top + 1, r.right, r.bottom));
    }
    EXPECT_EQ(Logged({"Rectangle"}), column) << "the new column's cells, none of the old area's";

    Select({3, 1, 4, 4}, 0); // one row of the old area, so the areas overlap: the difference again
    std::vector<std::string> rows;
    for (int32_t row = 1; row < 3; ++row)
        for (int32_t col = 1; col < 4; ++col) {
            const Box r = Of(layout->GetCellBounds({row, col}, 2));
            rows.push_back(Rect(col == 1 ? r.left : r.left + 1, row == 1 ? r.top : r.top + 1, r.right,
                                row == 2 ? r.bottom - 1 : r.bottom));
        }
    EXPECT_EQ(Logged({"Rectangle"}), rows) << "the two rows left, the seam above the kept row inset";

    Select({0, 0, 1, 1}); // disjoint: the old frames painted again, the new area whole
    const std::vector<std::string> moved = Logged({"Rectangle", "SetBlendMode", "Fill"});
    const Box c00 = Of(layout->GetCellBounds({0, 0}, 2));
    ASSERT_GE(moved.size(), 4u);
    EXPECT_EQ(moved.end()[-4], Rect(c00.left, c00.top, c00.right, c00.bottom));
    EXPECT_EQ(std::count(moved.begin(), moved.end(), "SetBlendMode 10"), 1) << "only the new area is highlighted";
    EXPECT_NE(std::find(moved.begin(), moved.end(), "Fill 0"), moved.end());
}

// The same area of another table is no difference: the old table's frames
// are painted again from the document and the new table's area whole.
TEST_F(TableHighlightTest, MovingToAnotherTableRepaintsBothWhole)
{
    m_table = Table(4, 3);
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"other"));
    host::NewTextFrame(m_db, story, {0, 150, 300, 290}, 1, 0.0);
    InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
        ->Set(m_db, story, 5, 4, 3, 20.0, 60.0, kTextCellStoryThreadBoss);
    ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
    const UIDRef other = cmd->GetItemList()->GetRef(0);
    InterfacePtr<IFrameList>(m_db, story, IFrameList::kDefaultIID)->Recompose();
    InterfacePtr<ITableLayout> layout(m_db, Frames(other)[0], ITableLayout::kDefaultIID);
    ASSERT_TRUE(layout);

    Select({1, 1, 2, 2});
    Record();
    m_selection->Select(InterfacePtr<IGridmere>(other, IGridmere::kDefaultIID), {1, 1, 3, 2}, 0, kFalse, kTrue);
    const std::vector<std::string> lines = Logged({"Clip", "SetBlendMode", "Rectangle"});
    const Box a = Of(layout->GetCellBounds({1, 1}, 2)), z = Of(layout->GetCellBounds({2, 1}, 2));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Clip 0"), lines.end()) << "the first table's frame painted again";
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{Rect(a.left, a.top, z.right, z.bottom), "SetBlendMode 10", "SetBlendMode 0"}));
}

// An area that is not one whole-cell area (a merged cell sticks out above
// it) is painted in pieces: a piece that starts right of the area's left
// column or below its first row keeps one unit of view space (half a point
// at zoom 2) from its neighbour; a piece on the frame's first row is not
// pulled in at its top.
class TableHighlightZoomTest : public TableHighlightTest {
protected:
    TableHighlightZoomTest() { m_zoom = 2; }
};

TEST_F(TableHighlightZoomTest, PiecesOfOneAreaKeepOneUnitOfTheViewBetweenThem)
{
    m_table = Table(6, 4);
    ASSERT_EQ(InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID)->MergeCells({0, 1, 2, 2}), 0);
    Compose();
    Record();
    InterfacePtr<ITableLayout> layout(m_db, Frames(m_table)[0], ITableLayout::kDefaultIID);
    Select({1, 0, 3, 3});
    ASSERT_EQ(m_selection->GetArea(), (GridArea{1, 0, 3, 3})) << "the merged cell above stays outside";
    const Box a = Of(layout->GetCellBounds({1, 0}, 2)), b = Of(layout->GetCellBounds({1, 2}, 2));
    const Box c = Of(layout->GetCellBounds({2, 0}, 2)), d = Of(layout->GetCellBounds({2, 2}, 2));
    EXPECT_EQ(Logged({"Rectangle"}),
              (std::vector<std::string>{Rect(a.left, a.top, a.right, a.bottom), Rect(b.left + 0.5, b.top, b.right, b.bottom),
                                        Rect(c.left, c.top + 0.5, d.right, d.bottom)}));

}

// An area over two frames: each frame's part is painted in that frame's
// coordinates, and the part on the second frame's first row is not pulled
// in at its top.
TEST_F(TableHighlightTest, APartOnAFramesFirstRowIsNotPulledIn)
{
    host::NewTextFrame(m_db, m_story, {0, 0, 170, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {180, 0, 350, 160}, 1, 0.0);
    m_table = Table(6, 2, 20, 60);
    const std::vector<UID> frames = Frames(m_table);
    ASSERT_EQ(frames.size(), 2u);
    InterfacePtr<ITableLayout> first(m_db, frames[0], ITableLayout::kDefaultIID);
    InterfacePtr<ITableLayout> second(m_db, frames[1], ITableLayout::kDefaultIID);
    const int32_t split = second->GetGridArea().topRow;
    Record();
    Select({0, 0, 6, 1});
    const Box a = Of(first->GetCellBounds({0, 0}, 2)), b = Of(first->GetCellBounds({split - 1, 0}, 2));
    const Box c = Of(second->GetCellBounds({split, 0}, 2)), d = Of(second->GetCellBounds({5, 0}, 2));
    EXPECT_EQ(Logged({"Rectangle"}), (std::vector<std::string>{Rect(a.left, a.top, b.right, b.bottom),
                                                              Rect(c.left, c.top, d.right, d.bottom)}));
}

// A frame turned by 45 degrees makes every change repaint whole: the old
// area's frames painted again from the document, the new area as one
// rectangle in the frame's turned coordinates, nothing pulled in.
TEST_F(TableHighlightTest, AFrameTurnedByFortyFiveDegreesRepaintsWhole)
{
    const UID frame = host::NewTextFrame(m_db, m_story, {0, 0, 280, 200}, 1, 0.0);
    const double s = std::sqrt(0.5);
    const ZelMatrix turn{s, s, -s, s, 150, 20};
    ASSERT_TRUE(host::SetTextFrameMatrix(m_db, frame, turn));
    m_table = Table(6, 4);
    InterfacePtr<ITableLayout> layout(m_db, Frames(m_table)[0], ITableLayout::kDefaultIID);
    ASSERT_EQ(layout->GetInnerToPasteboard(), turn);
    Select({1, 1, 3, 2});
    Record();
    Select({2, 2, 3, 3}, 1);
    ASSERT_EQ(m_selection->GetArea(), (GridArea{1, 1, 3, 3}));
    const std::vector<std::string> lines = Logged({"Clip", "SetBlendMode", "Rectangle"});
    const Box a = Of(layout->GetCellBounds({1, 1}, 2)), z = Of(layout->GetCellBounds({2, 2}, 2));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Clip 0"), lines.end()) << "the old area's frames painted again";
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{Rect(a.left, a.top, z.right, z.bottom), "SetBlendMode 10", "SetBlendMode 0"}));
}

// Select, extend by difference, deselect: the view's bytes as they were;
// a draw of the view while a table is selected paints the highlight again,
// the same pixels the message painted.
TEST_F(TableHighlightTest, SelectExtendDeselectGivesTheViewsBytesBack)
{
    m_table = Table(6, 4);
    m_view->Draw();
    const std::vector<uint8_t> plain = Bytes();
    Select({1, 1, 3, 2});
    InterfacePtr<ITableLayout> layout(m_db, Frames(m_table)[0], ITableLayout::kDefaultIID);
    const Box a = Of(layout->GetCellBounds({1, 1}, 2)), b = Of(layout->GetCellBounds({2, 1}, 2));
    const double covered = (std::ceil(b.right) - std::floor(a.left)) * (std::ceil(b.bottom) - std::floor(a.top));
    EXPECT_EQ(Changed(plain), int(covered)) << "the pixels the two cells touch, and no other";
    const std::vector<uint8_t> selected = Bytes();
    m_view->Draw();
    EXPECT_EQ(Bytes(), selected) << "the hooked view paints the selection after it draws";

    Select({2, 3, 3, 4}, 1);
    EXPECT_GT(Changed(selected), 0);
    m_selection->Deselect(kTrue);
    EXPECT_EQ(Changed(plain), 0) << "deselecting gives every byte back";
    m_view->Draw();
    EXPECT_EQ(Changed(plain), 0) << "the hook went with the selection";
}

// Bringing a cell into the front view: a shown cell moves nothing; one
// below or above the view moves it up or down only, until the centre of
// the cell's first parcel is shown; an extension shows the cell it reaches.
// The view draws again, and the highlight with it.
TEST_F(TableHighlightTest, ACellOutsideTheViewIsScrolledIntoIt)
{
    m_table = Table(120, 4); // more rows than the frame shows
    InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
    InterfacePtr<ILayoutViewScroll> scroll(m_view, ILayoutViewScroll::kDefaultIID);
    ASSERT_TRUE(scroll);
    m_view->Draw();
    InterfacePtr<ITableLayout> layout(m_db, Frames(m_table)[0], ITableLayout::kDefaultIID);
    const auto cell = [&](const GridAddress& at) { return layout->GetInnerToPasteboard().TransformRect(layout->GetCellBounds(at, 2)); };
    const ZelPoint start = scroll->GetCentre();
    ASSERT_LT(layout->GetGridArea().bottomRow, 110);
    struct Case {
        const char* what;
        GridArea area;
        int32_t mode;
        GridAddress shown; // the cell whose centre the view shows after
        bool moves;
    };
    for (const Case& c : {Case{"a shown cell", {2, 1, 3, 2}, 0, {2, 1}, false},
                          Case{"a cell below the view", {40, 1, 41, 2}, 0, {40, 1}, true},
                          Case{"an extension up to the first row shows the cell it reaches", {0, 0, 1, 1}, 1, {0, 0}, true},
                          Case{"a cell below the view again", {45, 2, 46, 3}, 0, {45, 2}, true},
                          Case{"a cell above the view", {1, 2, 2, 3}, 0, {1, 2}, true},
                          Case{"back down", {50, 3, 51, 4}, 0, {50, 3}, true}}) {
        const ZelPoint before = scroll->GetCentre();
        const int32_t draws = m_view->CountDraws();
        m_selection->Select(grid, c.area, c.mode, kTrue, kTrue);
        const ZelPoint after = scroll->GetCentre();
        EXPECT_EQ(double(after.x), double(start.x)) << c.what << ": only up or down";
        EXPECT_EQ(double(after.y) != double(before.y), c.moves) << c.what;
        EXPECT_EQ(m_view->CountDraws(), draws + (c.moves ? 1 : 0)) << c.what;
        const ZelRect r = cell(c.shown);
        const ZelPoint centre{(double(r.left) + double(r.right)) / 2, (double(r.top) + double(r.bottom)) / 2};
        const ZelPoint d = scroll->GetDistanceToShow(centre);
        EXPECT_EQ(double(d.x), 0.0) << c.what;
        EXPECT_EQ(double(d.y), 0.0) << c.what;
        if (c.moves) {
            EXPECT_GE(double(after.y), double(r.top)) << c.what << ": the view's centre is in the cell's row";
            EXPECT_LE(double(after.y), double(r.bottom)) << c.what;
        }
    }
    // A row past the frames' rows (overset) has no parcel to show: nothing moves.
    const ZelPoint shown = scroll->GetCentre();
    const int32_t draws = m_view->CountDraws();
    m_selection->Select(grid, {110, 1, 111, 2}, 0, kTrue, kTrue);
    EXPECT_EQ(double(scroll->GetCentre().y), double(shown.y));
    EXPECT_EQ(m_view->CountDraws(), draws);
    // The selected cell (50, 3) is painted over the fresh picture, black on white.
    m_selection->Select(grid, {50, 3, 51, 4}, 0, kTrue, kTrue);
    const ZelPoint px = m_view->GetPasteboardToDevice().Transform({(double(cell({50, 3}).left) + double(cell({50, 3}).right)) / 2,
                                                                   double(scroll->GetCentre().y)});
    BlitwellObject image = m_view->GetImage();
    const auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
    const uint8_t* at = base + size_t(BlitwellImageGetRowBytes(image)) * size_t(double(px.y)) + size_t(double(px.x)) * 4;
    EXPECT_EQ(at[0] + at[1] + at[2], 0) << "the highlight over the scrolled view";
}

// Damaged rows above the area are not laid out yet: nothing is painted.
TEST_F(TableHighlightTest, RowsDamagedAboveTheAreaSuppressPainting)
{
    m_table = Table(6, 4);
    InterfacePtr<ITableRowDamage>(m_table, ITableRowDamage::kDefaultIID)->MarkRowsChanged(0, 1);
    Record();
    Select({2, 0, 3, 2});
    EXPECT_TRUE(Logged({"Rectangle", "Fill"}).empty());
}

// The highlight over a drawn table, as a golden: a merged cell inside the
// selection, strokes and fills under it.
TEST_F(TableHighlightTest, TheHighlightOverADrawnTable)
{
    m_table = Table(5, 4, 20, 50);
    Strokes(m_table, {0, 0, 5, 4}, CellStrokeInfo::kAllEdges, 1.0, kStrokeSolid);
    ASSERT_EQ(InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID)->MergeCells({2, 1, 4, 3}), 0);
    for (int32_t c = 0; c < 4; ++c)
        Text(m_table, {0, c}, u"Head");
    Compose();
    Select({1, 1, 4, 4});
    RGBImage image;
    image.width = 240;
    image.height = 140;
    image.rgb.assign(size_t(image.width) * size_t(image.height) * 3, 255);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    ASSERT_TRUE(offscreen && offscreen->Create(image.rgb.data(), image.width, image.height, image.width * 3, 3));
    offscreen->SetDrawingSettings(m_db, 72, nullptr);
    IGraphicsPort* port = offscreen->GetPort();
    port->SetTransform(1, 0, 0);
    InterfacePtr<IParcelModel> story(m_db, m_story, IParcelModel::kDefaultIID);
    InterfacePtr<IParcelList> parcels(m_db, m_story, IParcelList::kDefaultIID);
    for (int32_t i = 0; i < parcels->GetParcelCount(); ++i)
        story->DrawParcel(i, port);
    GraphicsData gd(port, port->GetMatrix());
    InterfacePtr<ISelectionHighlighter>(m_selection, ISelectionHighlighter::kDefaultIID)->DrawSelection(&gd, 0);
    offscreen->Finish();
    EXPECT_TRUE(blitwell_testing::MatchesGolden(image, std::string(GRIDMERE_SELECTION_TESTDATA) + "/highlight-72.png",
                                                "veltrane-table-renders", 48, 30));
}

} // namespace
} // namespace gridmere
