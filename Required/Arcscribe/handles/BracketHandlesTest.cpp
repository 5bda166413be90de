// The handles of text on a path: their shapes at two zooms, which handle a
// click picks (the start bracket giving way near the path's start), the
// port state that fills the box, and the drawing itself at 100 % and 200 %.
#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Arcscribe/handles/BracketDrawing.h"
#include "Required/Arcscribe/handles/BracketShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace arcscribe {
namespace {

ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

// A straight open path along x from (20, 40) to (220, 40), text from 30 to 150.
ArcscribePathGeometry Straight(double start, double end, bool flip = false)
{
    ArcscribePathGeometry g({Plain(20, 40), Plain(220, 40)}, true);
    g.SetFlip(flip ? kTrue : kFalse);
    g.SetStartEnd(&start, &end);
    return g;
}

// Baseline align, a 12-point line: the band runs from 2.4 below the path to
// 9.6 above it.
BracketContext Context(double zoom)
{
    BracketContext c;
    c.view = ZelMatrix::Scaling(zoom, zoom);
    AlignOffsets(kAlignBaseline, -9.6, 2.4, &c.first, &c.second);
    return c;
}

double Width(const ZelPoint& a, const ZelPoint& b, const ZelMatrix& m)
{
    const ZelPoint p = m.Transform(a), q = m.Transform(b);
    return std::hypot(double(q.x) - double(p.x), double(q.y) - double(p.y));
}

TEST(BracketShapesTest, TheBoxIsEightDevicePixelsAtEveryZoomAndSitsBesideItsLine)
{
    struct Case {
        double zoom;
        int32_t kind;
        double x;    // where the bracket lies on the path
        double side; // +1: the box lies after the line, -1 before it
    } const cases[] = {
        {1, kEndBracket, 170, 1}, {1, kStartBracket, 50, -1}, {2, kEndBracket, 170, 1}, {2, kStartBracket, 50, -1},
    };
    const ArcscribePathGeometry g = Straight(30, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " kind " << c.kind);
        const BracketContext context = Context(c.zoom);
        const BracketShapes s = BuildBracketShapes(g, c.kind, context);
        // The line spans the band in page units, whatever the zoom.
        EXPECT_NEAR(s.line[0].x, c.x, 1e-9);
        EXPECT_NEAR(s.line[0].y, 42.4, 1e-9);
        EXPECT_NEAR(s.line[1].y, 30.4, 1e-9);
        // The box: 8 x 8 device pixels, centred on the line's midpoint.
        EXPECT_NEAR(Width(s.box[0], s.box[1], context.view), 8, 1e-9);
        EXPECT_NEAR(Width(s.box[1], s.box[2], context.view), 8, 1e-9);
        EXPECT_NEAR(s.box[0].x, c.x, 1e-9);
        EXPECT_NEAR(s.box[1].x, c.x + c.side * 8 / c.zoom, 1e-9);
        const ZelPoint centre = BoxCenter(s);
        EXPECT_NEAR(centre.x, c.x + c.side * 4 / c.zoom, 1e-9);
        EXPECT_NEAR(centre.y, 36.4, 1e-9);
        // The arrow points away from the text, inside the box.
        const double tip = c.kind == kEndBracket ? 5 : -3, back = c.kind == kEndBracket ? 3 : -5;
        EXPECT_NEAR(s.arrow[2].x, c.x + tip / c.zoom, 1e-9);
        EXPECT_NEAR(s.arrow[0].x, c.x + back / c.zoom, 1e-9);
    }
    // The centre bracket: 20 pixels along the path at the middle, its tick up.
    const CenterShape centre = BuildCenterShape(g, Context(2));
    EXPECT_NEAR(centre.line[0].x, 110 - 5, 1e-9);
    EXPECT_NEAR(centre.line[1].x, 110 + 5, 1e-9);
    EXPECT_NEAR(centre.tick[1].y, 40 - 5, 1e-9);
}

TEST(BracketShapesTest, ShapesFollowTheDirectionButTheBoxStaysUpright)
{
    // Down the page: the direction is 90 degrees, the band lies across x.
    ArcscribePathGeometry g({Plain(100, 0), Plain(100, 200)}, true);
    double start = 20, end = 120;
    g.SetStartEnd(&start, &end);
    const BracketShapes s = BuildBracketShapes(g, kEndBracket, Context(1));
    EXPECT_NEAR(s.line[0].x, 100 - 2.4, 1e-9);
    EXPECT_NEAR(s.line[1].x, 100 + 9.6, 1e-9);
    EXPECT_NEAR(s.line[0].y, 120, 1e-9);
    EXPECT_NEAR(s.box[1].x - s.box[0].x, 8, 1e-9) << "the box keeps the screen's axes";
    EXPECT_NEAR(s.box[2].y - s.box[1].y, 8, 1e-9);
}

TEST(BracketShapesTest, PortFlagsFromTheFrameThatHoldsThePathsText)
{
    struct Case {
        const char* what;
        int32_t start, span, length;
        bool last;
        int32_t overset, flags;
    } const cases[] = {
        {"all the text fits", 0, 10, 10, true, -1, 0},
        {"the text does not fit", 0, 6, 10, true, 6, kPortOverset},
        {"the text goes on in the next frame", 0, 6, 10, false, -1, kPortTextAfter},
        {"the text comes from an earlier frame", 6, 4, 10, true, -1, kPortTextBefore},
        {"a frame that holds nothing yet", -1, 0, 10, true, 0, kPortOverset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortFlags(c.start, c.span, c.length, c.last, c.overset), c.flags);
    }
}

TEST(BracketHitTest, HitCodesInTheirOrder)
{
    const ArcscribePathGeometry g = Straight(30, 150);
    struct Case {
        const char* what;
        double zoom;
        ZelPoint at; // pasteboard
        int32_t code;
    } const cases[] = {
        {"the centre bracket's line", 1, {112, 40}, kHitCenterBracket},
        {"the centre bracket's tick", 1, {110, 33}, kHitCenterBracket},
        {"the start bracket's line", 1, {50, 41}, kHitStartBracket},
        {"the end bracket's line, below its box", 1, {170.5, 42}, kHitEndBracket},
        {"the start box", 1, {46, 36}, kHitStartBox},
        {"the end box", 1, {174, 36}, kHitEndBox},
        {"the end box at 200 %", 2, {172, 36.4}, kHitEndBox},
        {"beside the end box at 200 % (inside it at 100 %)", 2, {176, 36.4}, -1},
        {"nothing", 1, {100, 70}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<int32_t> hit = HitTestHandles(g, Context(c.zoom), c.at);
        EXPECT_EQ(hit.value_or(-1), c.code);
    }
}

// Two brackets a few points apart: a click on both lines picks the start
// bracket unless the range starts within the first 5 points of the path,
// where the start could move no further and the end bracket is meant.
TEST(BracketHitTest, TheStartGivesWayWithinTheFirstFivePoints)
{
    struct Case {
        const char* what;
        double start, end;
        bool flip;
        int32_t code;
    } const cases[] = {
        {"start at 4 (path starts at 20)", 4, 5, false, kHitEndBracket},
        {"start at 4.99999", 4.99999, 5.9, false, kHitEndBracket},
        {"start at 5", 5, 6, false, kHitStartBracket},
        {"start at 40", 40, 41, false, kHitStartBracket},
        {"flipped, start 4 from the far end", 196, 195, true, kHitEndBracket},
        {"flipped, start 6 from the far end", 194, 193, true, kHitStartBracket},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ArcscribePathGeometry g = Straight(c.start, c.end, c.flip);
        double s = 0;
        g.GetStartEnd(&s, nullptr);
        // Between the two lines, on the band's edge away from the boxes and
        // the centre bracket's tick (both turn over with the direction).
        const double x = 20 + (c.start + c.end) / 2;
        const std::optional<int32_t> hit = HitTestHandles(g, Context(1), ZelPoint{x, c.flip ? 38.0 : 42.0});
        EXPECT_EQ(hit.value_or(-1), c.code) << "start " << s;
    }
}

// Drawing into an offscreen of the host: three states of the end bracket
// (no ghost spline, overset, threaded on) and a start bracket threaded
// from, with the centre bracket, at 100 % and 200 %.
class BracketDrawingTest : public ::testing::Test {
protected:
    BracketDrawingTest() { EXPECT_EQ(host::RegisterHostParts(m_host), ""); }
    ~BracketDrawingTest() override { m_host.ShutDown(); }

    blitwell_testing::RGBImage Draw(double zoom, const HandleState& end, const HandleState& start)
    {
        blitwell_testing::RGBImage image;
        image.width = int32_t(240 * zoom);
        image.height = int32_t(60 * zoom);
        image.rgb.assign(size_t(image.width) * size_t(image.height) * 3, 255);
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        if (!offscreen || !offscreen->Create(image.rgb.data(), image.width, image.height, image.width * 3, 3))
            return {};
        IGraphicsPort* port = offscreen->GetPort();
        port->SetTransform(zoom, 0, 0);
        const BracketContext context = Context(zoom);
        const ArcscribePathGeometry g = Straight(30, 150);
        DrawBracket(port, context, g, kStartBracket, start);
        DrawBracket(port, context, g, kEndBracket, end);
        DrawCenterBracket(port, context, g);
        offscreen->Finish();
        return image;
    }

    host::PlugInHost m_host;
};

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The pixels' extent that pass the test, within the columns from x0.
template <typename Test>
Box Extent(const blitwell_testing::RGBImage& image, int x0, Test test)
{
    Box b;
    for (int y = 0; y < image.height; ++y)
        for (int x = x0; x < image.width; ++x)
            if (test(image.At(x, y, 0), image.At(x, y, 1), image.At(x, y, 2))) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST_F(BracketDrawingTest, BracketsAtOneHundredAndTwoHundredPercent)
{
    const HandleState none{};
    const HandleState overset{true, kPortOverset};
    const HandleState after{true, kPortTextAfter};
    const HandleState before{true, kPortTextBefore};
    struct Case {
        const char* golden;
        double zoom;
        HandleState end, start;
    } const cases[] = {
        {"plain-100.png", 1, none, none},       {"plain-200.png", 2, none, none},
        {"overset-100.png", 1, overset, none},  {"overset-200.png", 2, overset, none},
        {"threaded-100.png", 1, after, before}, {"threaded-200.png", 2, after, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const blitwell_testing::RGBImage image = Draw(c.zoom, c.end, c.start);
        ASSERT_GT(image.width, 0);
        EXPECT_TRUE(blitwell_testing::MatchesGolden(image, std::string(ARCSCRIBE_HANDLES_TESTDATA) + "/" + c.golden,
                                                    "veltrane-arcscribe-renders", 48, 30));
        const int endColumn = int(160 * c.zoom);
        const auto red = [](int r, int g, int b) { return r > 160 && g < 110 && b < 110; };
        const Box redBox = Extent(image, endColumn, red);
        if (c.end.flags & kPortOverset) {
            // The red outline of the end box and its plus: 8 pixels (and the
            // outline's own pixel) at either zoom.
            EXPECT_NEAR(redBox.right - redBox.left, 8, 1);
            EXPECT_NEAR(redBox.bottom - redBox.top, 8, 1);
        } else {
            EXPECT_LT(redBox.right, 0) << "red only for overset text";
        }
    }
}

// The text's adornment on a path with the module loaded: added by the
// host's command, drawn after the path, and for a path without a ghost
// spline neither drawing nor widening anything.
class TextAdornmentTest : public ::testing::Test {
protected:
    TextAdornmentTest()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ARCSCRIBE_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_files->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 240, 120}, 1);
    }
    ~TextAdornmentTest() override
    {
        m_files->Close(m_doc, 0, kFalse, kTrue);
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    blitwell_testing::RGBImage DrawSpread()
    {
        blitwell_testing::RGBImage image;
        image.width = 240;
        image.height = 120;
        image.rgb.assign(size_t(image.width) * size_t(image.height) * 3, 255);
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        if (!offscreen || !offscreen->Create(image.rgb.data(), image.width, image.height, image.width * 3, 3))
            return {};
        offscreen->SetDrawingSettings(m_db, 72, nullptr);
        offscreen->DrawItem(UIDRef(m_db, m_spread), ZelMatrix(), ZelRect{0, 0, 240, 120}, 0);
        offscreen->Finish();
        return image;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread = kInvalidUID;
};

TEST_F(TextAdornmentTest, APathWithoutAGhostSplineDrawsAndWidensNothing)
{
    const UID path = m_db->NewUID(kSplineItemBoss);
    InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(path);
    InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID)->AppendPath({Plain(20, 60), Plain(220, 60)}, kTrue);
    const blitwell_testing::RGBImage before = DrawSpread();

    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddAdornmentCmdBoss));
    InterfacePtr<IClassIDData>(add, IClassIDData::kDefaultIID)->Set(kArcscribeAdornmentBoss);
    add->SetItemList(UIDList(m_db, {path}));
    ASSERT_EQ(CmdUtils::ProcessCommand(add), 0);
    EXPECT_TRUE(InterfacePtr<IAdornmentList>(m_db, path, IAdornmentList::kDefaultIID)->HasAdornment(kArcscribeAdornmentBoss));

    InterfacePtr<IAdornmentShape> shape(CreateObjectTyped<IAdornmentShape>(kArcscribeAdornmentBoss));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetDrawOrder(), IAdornmentShape::kAfterShape);
    InterfacePtr<IZelUnknown> item(m_db, path, IID_IZELUNKNOWN);
    ZelRect painted{};
    shape->GetPaintedBBox(item, &painted, ZelRect{20, 60, 220, 60}, ZelMatrix::Scaling(2, 2));
    EXPECT_EQ(painted, (ZelRect{40, 120, 440, 120}));

    const blitwell_testing::RGBImage after = DrawSpread();
    ASSERT_GT(after.width, 0);
    EXPECT_EQ(after.rgb, before.rgb);
}

} // namespace
} // namespace arcscribe
