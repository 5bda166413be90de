// The type-on-path data of path items and the workspaces' defaults, with
// the module loaded into a host: the two-way link and its life through a
// save, a damaged record, the options' and ranges' rules, and "Set ZYP
// Options" with undo.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/testing/GlyphDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace arcscribe {
namespace {

// Runs the type-on-path module inside a real host and checks what it stores on path items and in
// the workspaces. The fixture starts the host with a session file in a temporary folder, opens a
// new document and puts one spread in it; the tests then hang page items on that spread and fetch
// interfaces by UID. Expected options are compared as five numbers in a fixed order, through one
// helper. Path data are tested directly on their interface, while the defaults are also changed
// through a command, so that undo and redo take part. The spacing tests compare lengths along an
// offset path and a drawing with a golden image.
ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

class ArcscribeDataTest : public ::testing::Test {
protected:
    // Checks here are EXPECT, not ASSERT: a fatal GoogleTest assertion returns from its function,
    // which a constructor does not allow.
    ArcscribeDataTest()
    {
        // Set before the plug-ins load and the host starts, so the session works on a file in this
        // test's own folder.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ARCSCRIBE_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        const host::LoadResult offsets = m_host.LoadPlugIn(SKIRTLINE_MODULE);
        EXPECT_TRUE(offsets.ok) << offsets.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
    }
    ~ArcscribeDataTest() override
    {
        // A test may close and reopen the document itself, so it is closed here only while the
        // reference still names a database.
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        // Dropped by hand before the shutdown; as a member it would otherwise release its object
        // only after this body, when the host is already down.
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // A page item of class cls on the spread, holding one open path.
    UID NewItem(ClassID cls, std::vector<ZelPathPoint> points)
    {
        // The item joins the spread's hierarchy before it gets its path. The final kTrue makes the
        // path open; closed shapes in this file are built by hand with kFalse.
        const UID item = m_db->NewUID(cls);
        InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(item);
        InterfacePtr<IPathGeometry>(m_db, item, IPathGeometry::kDefaultIID)->AppendPath(points, kTrue);
        return item;
    }
    // Looks the item up in the current m_db at each call, so the same UID works again after a
    // reopen once m_db is refreshed.
    InterfacePtr<IArcscribeData> Data(UID item) { return InterfacePtr<IArcscribeData>(m_db, item, IArcscribeData::kDefaultIID); }
    InterfacePtr<IArcscribeItemLink> Link(UID item)
    {
        return InterfacePtr<IArcscribeItemLink>(m_db, item, IArcscribeItemLink::kDefaultIID);
    }
    static InterfacePtr<IZYPDefaultOptions> AppDefaults()
    {
        Utils<IFrontDocUtils> utils;
        return InterfacePtr<IZYPDefaultOptions>(
            static_cast<IZYPDefaultOptions*>(utils->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID)));
    }
    // Goes through the document to its workspace, because the defaults sit on the workspace and
    // not on the document's root object.
    InterfacePtr<IZYPDefaultOptions> DocDefaults()
    {
        InterfacePtr<IDocument> doc(m_document, IDocument::kDefaultIID);
        return InterfacePtr<IZYPDefaultOptions>(m_db, doc->GetDocWorkSpace(), IZYPDefaultOptions::kDefaultIID);
    }

    // Declared first and therefore destroyed last: the folder outlives the host and the other
    // members that may use files in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    // Raw pointer into the open document. It has to be fetched again from m_document after a
    // reopen.
    IDataBase* m_db = nullptr;
    UID m_spread = kInvalidUID;
};

// Takes the fields in the order of the ArcscribeOptions constructor, so a set that is stored
// unchanged can be checked with the same five numbers. Loops add a SCOPED_TRACE, since a failure
// is reported from in here.
void ExpectOptions(const ArcscribeOptions& o, int32_t effect, int32_t align, int32_t toPath, int16_t spacing, int16_t flip)
{
    EXPECT_EQ(o.GetEffect(), effect);
    EXPECT_EQ(o.GetAlign(), align);
    EXPECT_EQ(o.GetToPath(), toPath);
    EXPECT_EQ(o.GetSpacing(), spacing);
    EXPECT_EQ(o.GetFlip(), flip);
}

TEST_F(ArcscribeDataTest, ThePathAndItsItemPointAtEachOtherThroughASave)
{
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0), Plain(100, 50)});
    const UID item = NewItem(kArcscribeItemBoss, {Plain(0, 0), Plain(1, 0)});
    InterfacePtr<IArcscribeData> data = Data(path);
    ASSERT_TRUE(data);
    // kInvalidUID stands for "no link", both before the first link and after unlinking.
    EXPECT_EQ(data->GetItemUID(), kInvalidUID);
    EXPECT_FALSE(InterfacePtr<IArcscribeItemLink>(data->QueryItemLink()));
    EXPECT_FALSE(InterfacePtr<IGeometry>(data->QueryPathItemGeometry())) << "no item linked yet";
    // Only the path's side is set; the check of the item's side below shows that the call writes
    // the back link too.
    data->SetItemUID(item);
    EXPECT_EQ(Link(item)->GetPathItemUID(), path);
    EXPECT_TRUE(InterfacePtr<IGeometry>(data->QueryPathItemGeometry()));

    ArcscribeRange range;
    range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
    // The path is 100 + 50 = 150 long, so 10 to 130 lies inside it and passes the corner at 100.
    range.SetStart(10);
    range.SetEnd(130);
    data->SetRange(range);
    data->SetOptions(ArcscribeOptions(3, 2, 1, 0, 0), kFalse);

    const SysFile file(m_folder.Path() + "/path.doc");
    ASSERT_EQ(m_handler->SaveAs(m_document, &file, 0, 0), 0);
    ASSERT_EQ(m_handler->Close(m_document, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_handler->Open(file, &m_document), 0);
    // The old database went away with the close. The pointer and the data interface are fetched
    // anew, while the UIDs of path and item stay valid through the save.
    m_db = m_document.GetDataBase();
    data = Data(path);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetItemUID(), item);
    EXPECT_EQ(Link(item)->GetPathItemUID(), path);
    ExpectOptions(*data->GetOptionsPtr(), 3, 2, 1, 0, 0);
    EXPECT_TRUE(*data->GetRangePtr() == range);
    // 130 - 10 = 120; the spacing is 0, so the text is measured at the path's own length.
    EXPECT_NEAR(data->GetTextLength(), 120, 1e-9);

    // Unlinking clears both ends.
    data->SetItemUID(kInvalidUID);
    EXPECT_EQ(data->GetItemUID(), kInvalidUID);
    EXPECT_EQ(Link(item)->GetPathItemUID(), kInvalidUID);
}

TEST_F(ArcscribeDataTest, ADamagedRecordLeavesThePathWithoutType)
{
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0)});
    const UID item = NewItem(kArcscribeItemBoss, {Plain(0, 0), Plain(1, 0)});
    InterfacePtr<IArcscribeData> data = Data(path);
    data->SetItemUID(item);
    ArcscribeRange range;
    range.geometry.SetFromPoints({Plain(0, 0), Plain(100, 0)}, true);
    range.SetEnd(60);
    data->SetRange(range);
    data->SetOptions(ArcscribeOptions(2, 1, 2, 0, 0), kFalse);
    std::vector<uint8_t> bytes;
    {
        // Over a vector's address the stream writes, over a span, as further down, it reads;
        // ReadWrite serves both directions.
        host::MemoryStream out(&bytes);
        data->ReadWrite(&out, kArcscribeDataImpl);
    }
    // The range's point count: after the UID and reference (8), the options
    // (10), the range's start, end, vertical and sizes (25), the
    // geometry's open, length, flip, orientation, start and end (27).
    const size_t pointCount = 8 + 10 + 25 + 27;
    const int32_t huge = 1 << 30;
    std::vector<uint8_t> counted = bytes;
    // Copied bytewise because offset 70 is no multiple of 4, so an int32_t store there could be
    // misaligned. The count becomes 1073741824, far more points than the record has bytes for.
    std::memcpy(counted.data() + pointCount, &huge, 4);
    // A record cut inside the range: the stream ends rather than fails.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 8 + 10 + 12);
    // The bytes are held by reference, so both vectors must live as long as the table.
    const struct {
        const char* name;
        const std::vector<uint8_t>& bytes;
    } cases[] = {{"a point count the stream cannot hold", counted}, {"cut short", cut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good state is put back in each round. The first failed read has reset the data, and
        // without this the second case would pass on those leftovers.
        data->SetItemUID(item);
        data->SetOptions(ArcscribeOptions(2, 1, 2, 0, 0), kFalse);
        data->SetRange(range);
        host::MemoryStream in{std::span<const uint8_t>(c.bytes)};
        data->ReadWrite(&in, kArcscribeDataImpl);
        // Compared with "good" only, as the two kinds of damage may leave the stream in different
        // states.
        EXPECT_NE(in.GetStreamState(), kStreamStateGood);
        EXPECT_EQ(data->GetItemUID(), kInvalidUID);
        // The whole record falls back, including the options 2, 1, 2 that came before the damaged
        // spot and could be read.
        ExpectOptions(*data->GetOptionsPtr(), 1, 4, 3, 0, 0);
        EXPECT_TRUE(data->GetRangePtr()->geometry.GetPoints().empty());
    }
}

TEST_F(ArcscribeDataTest, OptionsAndRangesChangeOnlyWhatDiffers)
{
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 0), Plain(100, 0)});
    InterfacePtr<IArcscribeData> data = Data(path);
    data->SetOptions(ArcscribeOptions(1, 4, 1, 0, 0), kTrue);
    // Clears the mark left by building the item and by the first SetOptions, so that only the
    // repeated call can set it again.
    m_db->SetModified(kFalse);
    data->SetOptions(ArcscribeOptions(1, 4, 1, 0, 0), kTrue);
    EXPECT_FALSE(m_db->IsModified()) << "equal options change nothing";
    // Each field is corrected by itself: effect 9 becomes 1, align 0 becomes 4, to-path 7 becomes
    // 3 and flip 3 becomes 0, while spacing 2000 is cut to the limit of 800.
    data->SetOptions(ArcscribeOptions(9, 0, 7, 2000, 3), kFalse);
    ExpectOptions(*data->GetOptionsPtr(), 1, 4, 3, 800, 0);
    EXPECT_TRUE(m_db->IsModified());

    // A range flipped the other way swaps Top and Bottom; Center stays.
    struct Case {
        int32_t before, after;
    };
    static const Case cases[] = {{kToPathTop, kToPathBottom}, {kToPathBottom, kToPathTop}, {kToPathCenter, kToPathCenter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        data->SetOptions(ArcscribeOptions(1, 4, int16_t(c.before), 0, 0), kFalse);
        // A copy is edited and handed back, so the new flip arrives through SetRange, the call
        // that has to adjust the options.
        ArcscribeRange range = *data->GetRangePtr();
        // Turned from whatever the stored range holds, so a round does not depend on the flip the
        // previous one left.
        range.geometry.SetFlip(range.geometry.GetFlip() ? kFalse : kTrue);
        data->SetRange(range);
        EXPECT_EQ(data->GetOptionsPtr()->GetToPath(), c.after);
        // The flip is kept in the options as well as in the range's geometry, and SetRange has to
        // keep the two in step.
        EXPECT_EQ(data->GetOptionsPtr()->GetFlip(), range.geometry.GetFlip() ? 1 : 0);
    }

    ArcscribeOptions out = *data->GetOptionsPtr();
    EXPECT_FALSE(data->GetOptions(out)) << "the same: nothing copied";
    // One differing field is enough for a copy: out holds 5, the data hold 1 from the loop, and
    // the call returns true with 1 in place.
    out.SetEffect(5);
    EXPECT_TRUE(data->GetOptions(out));
    EXPECT_EQ(out.GetEffect(), 1);
}

// A bracket line spans the text band of the align option across the path at
// an offset; mirrored, the offset counts from the far end.
TEST_F(ArcscribeDataTest, BracketLinesSpanTheBandOfTheAlignOption)
{
    // A level path at y = 50 makes the expected numbers plain: x is the offset along the path, and
    // a larger y lies lower on the page.
    const UID path = NewItem(kSplineItemBoss, {Plain(0, 50), Plain(200, 50)});
    InterfacePtr<IArcscribeData> data = Data(path);
    ArcscribeRange range;
    range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
    range.SetStart(0);
    range.SetEnd(200);
    data->SetRange(range);
    struct Case {
        const char* what;
        int32_t align;
        double offset;
        bool16 mirrored;
        bool16 ok;
        double x, y0, y1;
    } const cases[] = {
        {"baseline: the descent below, the ascent above", kAlignBaseline, 30, kFalse, kTrue, 30, 52.4, 40.4},
        {"ascender: the band hangs below the path", kAlignAscender, 30, kFalse, kTrue, 30, 62, 50},
        {"descender: the band stands on the path", kAlignDescender, 30, kFalse, kTrue, 30, 50, 38},
        {"centre", kAlignCenter, 30, kFalse, kTrue, 30, 56, 44},
        {"mirrored: from the far end", kAlignBaseline, 30, kTrue, kTrue, 170, 52.4, 40.4},
        {"before the start", kAlignBaseline, -0.5, kFalse, kFalse, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->SetOptions(ArcscribeOptions(1, c.align, 3, 0, 0), kFalse);
        ZelPoint line[2];
        // Fatal on a mismatch, because line is not initialised and may be read only after a
        // successful call. For the refused offset the table's zeros are never compared.
        ASSERT_EQ(data->GetBracketLine(c.offset, c.mirrored, line), c.ok);
        if (!c.ok)
            continue;
        EXPECT_NEAR(line[0].x, c.x, 1e-9);
        EXPECT_NEAR(line[1].x, c.x, 1e-9);
        EXPECT_NEAR(line[0].y, c.y0, 1e-9);
        EXPECT_NEAR(line[1].y, c.y1, 1e-9);
    }
}

TEST_F(ArcscribeDataTest, WorkspacesStartWithValidDefaultsAndReadOnlyValidOnes)
{
    ExpectOptions(*AppDefaults()->GetPtr(), 1, 4, 3, 0, 0);
    ExpectOptions(*DocDefaults()->GetPtr(), 1, 4, 3, 0, 0);
    // Application defaults stored as effect 0 and spacing 2000 read as 1 and 800.
    const int16_t stored[5] = {0, 4, 3, 2000, 0};
    host::MemoryStream in{std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(stored), sizeof stored)};
    // Each AppDefaults call fetches the session workspace's defaults again, so what is read
    // through this pointer shows in the next one.
    AppDefaults()->ReadWrite(&in, kZYPDefaultOptionsImpl);
    ExpectOptions(*AppDefaults()->GetPtr(), 1, 4, 3, 800, 0);
}

// A closed circle of radius 100 around (300, 300), drawn clockwise on the
// page from its top.
std::vector<ZelPathPoint> Circle()
{
    // The handle length with which a cubic curve follows a quarter circle, 4/3 * (sqrt(2) - 1) of
    // the radius. It strays from the true circle by less than 0.03 percent.
    const double k = 0.5522847498 * 100;
    // In each point the first handle faces the previous point and the second the next one;
    // swapping them would tangle the curve. Top, right, bottom, left runs clockwise with y
    // pointing down.
    return {ZelPathPoint({300, 200}, {300 - k, 200}, {300 + k, 200}, kSmoothPoint),
            ZelPathPoint({400, 300}, {400, 300 - k}, {400, 300 + k}, kSmoothPoint),
            ZelPathPoint({300, 400}, {300 + k, 400}, {300 - k, 400}, kSmoothPoint),
            ZelPathPoint({200, 300}, {200, 300 + k}, {200, 300 - k}, kSmoothPoint)};
}

// Spacing measures the text along the path moved across by it (outside a
// clockwise circle for a positive spacing, inside for a negative one), and
// the glyphs still sit on the path itself.
TEST_F(ArcscribeDataTest, SpacingMeasuresAlongTheOffsetPath)
{
    // Built without NewItem, which makes open paths; the circle has to be closed.
    const UID path = m_db->NewUID(kSplineItemBoss);
    InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(path);
    InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID)->AppendPath(Circle(), kFalse);
    InterfacePtr<IArcscribeData> data = Data(path);
    ArcscribeRange range;
    range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
    // Which side a positive spacing moves to depends on the direction of the path, so the radii
    // below hold only for this orientation.
    ASSERT_TRUE(range.geometry.GetOrientation());
    // About 157.1, a quarter of 2 * pi * 100.
    const double quarter = range.geometry.GetTotalLength() / 4;
    range.SetStart(0);
    range.SetEnd(quarter);
    data->SetRange(range);
    const double kPi = 3.14159265358979323846;
    struct Case {
        int16_t spacing;
        double radius; // of the path the text is measured along
    };
    // The radius is 100 plus the spacing, since the offset circle keeps the same centre.
    static const Case cases[] = {{12, 112}, {-12, 88}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        data->SetOptions(ArcscribeOptions(1, 4, 3, c.spacing, 0), kTrue);
        const ArcscribePathGeometry& offset = *data->GetOffsetGeometryPtr();
        EXPECT_NEAR(offset.GetTotalLength(), 2 * kPi * c.radius, 0.02 * c.radius);
        // The range keeps its place on the path, yet the text gets the matching part of the offset
        // circle: about 175.9 for spacing 12, 138.2 for -12 and 157.1 for 0.
        EXPECT_NEAR(data->GetTextLength(), kPi * c.radius / 2, 0.01 * c.radius) << "a quarter of the offset circle";
        // Even the last glyph, from 120 to 128, fits the shortest text length of 138.2.
        for (double x : {10.0, 60.0, 120.0}) {
            GlyphPlacements out;
            const double widths[] = {8};
            data->ComputeGlyphPlacements(ZelMatrix::Translation(x, 0), widths, 0, 0, out);
            const GlyphOriginAt at = PathPlacement(*data->GetOptionsPtr(), data->GetRangePtr()->geometry, &offset, {}).GlyphOrigin(x, 8, 0);
            // Measured from the centre, the anchor must be 100 away and not 112 or 88. The
            // tolerance of 0.05 leaves room for the curve's own error of up to about 0.03.
            EXPECT_NEAR(std::hypot(double(at.anchor.x) - 300, double(at.anchor.y) - 300), 100, 0.05) << "on the path at " << x;
        }
    }
}

// Rainbow text on a circle of radius 70 with spacing -12, 0 and 12: the
// letters sit on the circle, closer together or further apart as they are
// measured along the circle moved inside or outside (drawn pale). The golden
// is data/testdata/spacing.png.
TEST_F(ArcscribeDataTest, SpacingDrawnOnACircle)
{
    std::string error;
    const std::unique_ptr<fontrel::Face> face = fontrel::Face::Open(testing::kDejaVuSans, 0, &error);
    ASSERT_TRUE(face) << error;
    const testing::Text text = testing::Compose(*face, U"Arcscribe", 22);
    const double k = 0.5522847498 * 70, cx = 140, cy = 115;
    const std::vector<ZelPathPoint> circle = {ZelPathPoint({cx, cy - 70}, {cx - k, cy - 70}, {cx + k, cy - 70}, kSmoothPoint),
                                              ZelPathPoint({cx + 70, cy}, {cx + 70, cy - k}, {cx + 70, cy + k}, kSmoothPoint),
                                              ZelPathPoint({cx, cy + 70}, {cx + k, cy + 70}, {cx - k, cy + 70}, kSmoothPoint),
                                              ZelPathPoint({cx - 70, cy}, {cx - 70, cy + k}, {cx - 70, cy - k}, kSmoothPoint)};
    const int16_t spacings[] = {-12, 0, 12};
    const auto image = testing::Render(
        [&](cairo_t* cr, int column, int) {
            // Each column gets a path item of its own, so no options or range carry over from the
            // column before.
            const UID path = m_db->NewUID(kSplineItemBoss);
            InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(path);
            InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID)->AppendPath(circle, kFalse);
            InterfacePtr<IArcscribeData> data = Data(path);
            ArcscribeRange range;
            range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
            double start = 0, end = 0;
            // Asks for a range a quarter longer than the text, around the top of the circle.
            range.geometry.CenterRange(text.length * 1.25, ZelPoint{cx, cy - 70}, &start, &end);
            range.SetStart(start);
            range.SetEnd(end);
            data->SetRange(range);
            data->SetOptions(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathCenter, spacings[column], 0), kTrue);
            // Drawn first, so that the path and the letters are painted over the pale circle.
            testing::StrokePath(cr, *data->GetOffsetGeometryPtr(), 0.85, 0.85, 0.85);
            testing::StrokePath(cr, range.geometry);
            // The glyphs are placed by the data interface itself, so the picture covers its
            // placing together with the options and the range set above.
            testing::FillText(cr, *face, text, 0, [&](const ZelMatrix& t, std::span<const double> w, double s, GlyphPlacements& out) {
                data->ComputeGlyphPlacements(t, w, 0, s, out);
            });
        },
        3, 1);
    EXPECT_TRUE(testing::MatchesGolden(image, ARCSCRIBE_DATA_TESTDATA, "spacing.png"));
}

// Sends the options through the command, as undo needs. An invalid reference means the
// application's defaults.
int32_t SetZYPOptions(const ArcscribeOptions& o, const UIDRef& document)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetZYPOptionsCmdBoss));
    EXPECT_TRUE(cmd);
    // The function returns a value, so it cannot use ASSERT; the nonzero result makes the caller's
    // own assertion fail instead.
    if (!cmd)
        return 1;
    InterfacePtr<IZYPSetOptionsCmdData>(cmd, IZYPSetOptionsCmdData::kDefaultIID)
        ->Set(o.GetEffect(), o.GetAlign(), o.GetToPath(), o.GetSpacing(), o.GetFlip(), document);
    return CmdUtils::ProcessCommand(cmd);
}

TEST_F(ArcscribeDataTest, SetZYPOptionsChangesOneSetOfDefaultsWithUndo)
{
    // The application's: a mixed field keeps its value, an invalid one is
    // made valid, documents keep theirs.
    ArcscribeOptions wanted = ArcscribeOptions::Mixed();
    // Only effect and spacing are named; align 4, to-path 3 and flip 0 must come through from the
    // current defaults.
    wanted.SetEffect(2);
    wanted.SetSpacing(-35);
    ASSERT_EQ(SetZYPOptions(wanted, UIDRef()), 0);
    ExpectOptions(*AppDefaults()->GetPtr(), 2, 4, 3, -35, 0);
    ExpectOptions(*DocDefaults()->GetPtr(), 1, 4, 3, 0, 0);
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set ZYP Options");

    // Starting from 2, 4, 3, -35, 0: effect 7 is invalid and becomes 1, align 1 and flip 1 are
    // taken, to-path ends at 3, and 9999 leaves the spacing at -35 where 2000 would have been cut
    // to 800.
    ASSERT_EQ(SetZYPOptions(ArcscribeOptions(7, 1, 0, 9999, 1), UIDRef()), 0);
    ExpectOptions(*AppDefaults()->GetPtr(), 1, 1, 3, -35, 1);
    // The two commands come off one at a time, the later one first; the redo then brings back the
    // first command's result, not the second's.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ExpectOptions(*AppDefaults()->GetPtr(), 2, 4, 3, -35, 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ExpectOptions(*AppDefaults()->GetPtr(), 1, 4, 3, 0, 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    ExpectOptions(*AppDefaults()->GetPtr(), 2, 4, 3, -35, 0);

    // A document's.
    ASSERT_EQ(SetZYPOptions(ArcscribeOptions(5, 8, 2, 12, 1), m_document), 0);
    ExpectOptions(*DocDefaults()->GetPtr(), 5, 8, 2, 12, 1);
    ExpectOptions(*AppDefaults()->GetPtr(), 2, 4, 3, -35, 0);
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    ExpectOptions(*DocDefaults()->GetPtr(), 1, 4, 3, 0, 0);
}

} // namespace
} // namespace arcscribe
