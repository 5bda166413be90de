// Fill and stroke batches painted on a recording port: equal looks share one
// group and one path, tints that mean "the swatch as it is" add no tint,
// None paints nothing, strokes go by order with the gap band of multi-line
// types under their lines.
#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/draw/TableBatches.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// A newline after each line turns a whole call sequence into one string, so a single comparison
// checks content, order and count, and a failure shows both lists in full.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// The text the recording is expected to hold for a rectangle. Each coordinate is narrowed to float
// before it is printed, so a difference beyond float precision does not show in the line.
std::string RectLine(const ZelRect& r)
{
    char b[128];
    std::snprintf(b, sizeof b, "Rectangle %g %g %g %g", double(float(r.left)), double(float(r.top)),
                  double(float(r.right)), double(float(r.bottom)));
    return b;
}

// The host's port with a recording port under it, at a device resolution.
class Recorder {
public:
    explicit Recorder(double ppi = 72) : m_recording(BlitwellNewRecordingPort(200, 200)), m_port(m_recording, 200, 200)
    {
        m_port.SetResolution(ppi);
    }
    ~Recorder() { BlitwellObjectRelease(m_recording); }
    IGraphicsPort* Port() { return &m_port; }
    std::vector<std::string> Lines() const { return blitwell_testing::CallLines(m_recording); }
    // The recorded calls of one name, in the order they were made. A line counts when it is the
    // bare name or the name followed by a space, so Stroke finds the call without arguments but
    // neither SetStrokeAdjust 1 nor a longer name that starts the same way.
    std::vector<std::string> Named(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            if (l.compare(0, name.size() + 1, name + " ") == 0 || l == name)
                out.push_back(l);
        return out;
    }

private:
    // Declared before the port because members are built in this order and the port is constructed
    // from the recording.
    BlitwellObject m_recording;
    host::GraphicsPort m_port;
};

class TableBatchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // document and the swatches without checking them again.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        ASSERT_TRUE(m_db);
        m_red = m_lists->CreateColorSwatch(m_db, "Red", kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
        m_blue = m_lists->CreateColorSwatch(m_db, "Blue", kProcessColor, kColorSpaceKindRGB, {0, 0, 1});
        // None is taken from the document's own swatch list and not created like the two colours.
        // The list is held only for this statement; what stays is its UID.
        m_none = InterfacePtr<ISwatchList>(m_lists->QuerySwatchList(m_db))->GetNoneSwatchUID();
    }
    // The order comes before the weight in the arguments, and both are plain numbers, so swapping
    // them compiles silently. Overprint stays at its default of 0, which is why the expected calls
    // below say SetOverprint 0.
    PaintLook Stroke(UID color, int32_t order, double weight, int32_t type = kStrokeSolid, double tint = 100)
    {
        PaintLook look;
        look.color = color;
        look.tint = tint;
        look.order = order;
        look.weight = weight;
        look.type = type;
        return look;
    }
    static StrokeEnd End(double x, double y) { return {{x, y}, kStrokeEndPlain}; }

    // Declared first, so the host is built before the other members and destroyed after them.
    GridmereTestHost m_host;
    Utils<ISwatchListUtils> m_lists;
    IDataBase* m_db = nullptr;
    UID m_red = kInvalidUID, m_blue = kInvalidUID, m_none = kInvalidUID;
};

TEST_F(TableBatchesTest, EqualFillsShareOnePathAndNonePaintsNothing)
{
    // 2 x 2 cells: red on the diagonal, blue at 50 top right, bottom left
    // left at the table's fill (None).
    const UIDRef table = m_host.NewTable(m_db, 2, 2);
    InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
    // Two rows of 20 and two columns of 50 make a table of 100 by 40. The frame set below is 101
    // by 41, so it cuts no cell and the painted rectangles can be compared with the whole cell
    // bounds.
    attributes->SetRowHeight({0, 2}, 20.0, nullptr);
    attributes->SetColumnWidth({0, 2}, 50.0, nullptr);
    // An area gives its first row and column, then the row and column past its last: {0, 1, 1, 2}
    // is the one cell in row 0, column 1.
    auto fill = [&](const GridArea& area, UID color, double tint) {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrUID>(list, kCellFillColorAttrBoss, color);
        ApplyNewTableAttr<ITableAttrReal>(list, kCellFillTintAttrBoss, ZelReal(tint));
        attributes->ApplyCellAttributes(area, &list, nullptr);
    };
    fill({0, 0, 1, 1}, m_red, 100);
    fill({1, 1, 2, 2}, m_red, 100);
    fill({0, 1, 1, 2}, m_blue, 50);
    // None counts as a look like any other while the batch is built. It gets a group, and only
    // when the colour is resolved for painting does that group turn out to have nothing to paint.
    fill({1, 0, 2, 1}, m_none, 100);

    const UIDRef frame(m_db, m_db->NewUID(kTableFrameBoss));
    InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
    InterfacePtr<IZelUnknown> model(table, IGridmere::kDefaultIID);
    layout->SetTable(model);
    layout->SetFrame(nullptr, 0, {0, 0, 101, 41}, 0, 2);

    TableFillBatch fills;
    EXPECT_FALSE(fills.IsValid());
    fills.Build({0, 0, 2, 2}, layout);
    EXPECT_TRUE(fills.IsValid());
    EXPECT_EQ(fills.CountGroups(), 3) << "red, blue, None";

    Recorder r;
    fills.Draw(r.Port(), layout->GetBounds());
    // Groups are painted in the order their looks were first met: red from the first cell, then
    // blue. Both red cells lie in one path with one fill, though a blue cell comes between them.
    // Blue at a tint of 50 goes half way to white, so 0 0 1 becomes 0.5 0.5 1. The None group
    // leaves no call at all, not even SetOverprint.
    const std::vector<std::string> want = {
        "SetOverprint 0 0", "SetColor 1 0 0", "NewPath",
        RectLine(layout->GetCellBounds({0, 0}, kCellGridLines)),
        RectLine(layout->GetCellBounds({1, 1}, kCellGridLines)), "ClosePath", "Fill 0",
        "SetOverprint 0 0", "SetColor 0.5 0.5 1", "NewPath",
        RectLine(layout->GetCellBounds({0, 1}, kCellGridLines)), "ClosePath", "Fill 0",
    };
    EXPECT_EQ(Joined(r.Lines()), Joined(want));

    // The colours painted: each group whose colour resolves, None left out.
    struct Collected : IOutlineTarget {
        std::vector<UID> colors;
        void AddColor(const UIDRef& swatch) override { colors.push_back(swatch.GetUID()); }
    } collected;
    fills.AddOutline(&collected);
    // One entry per painted group and not per cell: red is listed once for its two cells.
    EXPECT_EQ(collected.colors, (std::vector<UID>{m_red, m_blue}));

    fills.Invalidate();
    EXPECT_FALSE(fills.IsValid());
    // Invalidating drops the groups as well as the flag, so a later build does not add to old
    // ones.
    EXPECT_EQ(fills.CountGroups(), 0);
}

TEST_F(TableBatchesTest, TintsOf100AndMinusOneAddNoTintObject)
{
    // 100 and -1 are met with a tolerance: 1e-9 away still counts as the swatch as it is, 0.01
    // away does not. A tint of 0 is a real tint and needs its object.
    const struct {
        double tint;
        int32_t objects;
    } cases[] = {{100, 0}, {-1, 0}, {100 + 1e-9, 0}, {-1 - 1e-9, 0}, {50, 1}, {0, 1}, {100.01, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tint);
        const AttributeBossList list = batch_detail::PaintList(nullptr, c.tint);
        // Fatal on a mismatch, because the lines below read the object at index 0.
        ASSERT_EQ(list.CountBosses(), c.objects);
        if (c.objects) {
            EXPECT_EQ(list.GetClassN(0), kStrokeDrawTintAttrBoss);
            InterfacePtr<IDrawTint> tint(static_cast<IDrawTint*>(list.QueryBossN(0, IDrawTint::kDefaultIID)));
            ASSERT_TRUE(tint);
            EXPECT_DOUBLE_EQ(tint->GetValue(), c.tint);
        }
    }
}

TEST_F(TableBatchesTest, StrokeGroupsArePaintedByOrderStably)
{
    // Orders 2, 0, 1, 0 as they first come, told apart by their weights.
    TableStrokeBatch strokes;
    // The weight serves as each group's name in the recording, since the order itself is never
    // sent to the port.
    const struct {
        int32_t order;
        double weight;
    } groups[] = {{2, 1}, {0, 2}, {1, 3}, {0, 4}};
    for (const auto& g : groups)
        strokes.AddSegment(m_db, End(0, 10), End(20, 10), Stroke(m_red, g.order, g.weight), nullptr);
    // A segment of an equal look joins its group; a tint apart is a new look.
    strokes.AddSegment(m_db, End(0, 30), End(20, 30), Stroke(m_red, 0, 2 + 1e-9), nullptr);
    // Five segments, four groups: 2 + 1e-9 is less than 1e-8 from the weight 2 of the second
    // group, and order and colour agree.
    EXPECT_EQ(strokes.CountGroups(), 4);
    strokes.FinishBuild();
    EXPECT_TRUE(strokes.IsValid());

    Recorder r;
    strokes.Draw(r.Port(), {0, 0, 100, 100});
    // Sorted by order, the weights run 2 and 4 (both order 0), then 3 (order 1), then 1 (order 2).
    // That 2 stays before 4 shows the sort is stable; an unstable one could swap them.
    EXPECT_EQ(Joined(r.Named("SetLineWidth")),
              Joined({"SetLineWidth 2", "SetLineWidth 4", "SetLineWidth 3", "SetLineWidth 1"}));
    EXPECT_EQ(r.Named("MoveTo").size(), 5u) << "the joined segment is drawn in its group's path";
    EXPECT_EQ(r.Named("Stroke").size(), 4u);
}

TEST_F(TableBatchesTest, LooksWithGradientsJoinOnlyEqualGradients)
{
    // Two separate objects in the same state, so they can share a group only if gradients are
    // compared by value and not by pointer.
    InterfacePtr<ITableAttrGradient> a(CreateObjectTyped<ITableAttrGradient>(kCellGradientStrokeAttrBoss));
    InterfacePtr<ITableAttrGradient> same(CreateObjectTyped<ITableAttrGradient>(kCellGradientStrokeAttrBoss));
    InterfacePtr<ITableAttrGradient> turned(CreateObjectTyped<ITableAttrGradient>(kCellGradientStrokeAttrBoss));
    ASSERT_TRUE(a && same && turned);
    const ZelRect unit{0, 0, 1, 1};
    // The gradient's own length is passed back in, so the angle is the only thing meant to change.
    turned->SetAngleLength(turned->GetLength(unit), 45, unit);
    // Colour, tint, weight and order are the same within each pair, so only the gradient can split
    // it. A gradient against none is tried both ways round because either side of the comparison
    // may be the null one.
    const struct {
        const char* what;
        ITableAttrGradient* first;
        ITableAttrGradient* second;
        int32_t groups;
    } cases[] = {
        {"both without", nullptr, nullptr, 1},
        {"equal gradients", a, same, 1},
        {"another angle", a, turned, 2},
        {"a gradient, then none", a, nullptr, 2},
        {"none, then a gradient", nullptr, a, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableStrokeBatch strokes;
        strokes.AddSegment(m_db, End(0, 10), End(20, 10), Stroke(m_red, 0, 1), c.first);
        strokes.AddSegment(m_db, End(0, 20), End(20, 20), Stroke(m_red, 0, 1), c.second);
        EXPECT_EQ(strokes.CountGroups(), c.groups);
        TableFillBatch fills;
        PaintLook fill;
        fill.color = m_red;
        fills.AddRect(m_db, {0, 0, 10, 10}, fill, c.first);
        fills.AddRect(m_db, {10, 0, 20, 10}, fill, c.second);
        EXPECT_EQ(fills.CountGroups(), c.groups);
    }
}

// Looks within 1e-8 join the first group they equal, also across the
// steps the batches index them by: equality is not transitive, so a tint
// 1.5e-8 from the first starts a group of its own though it is near the
// second.
TEST_F(TableBatchesTest, NearLooksJoinTheFirstGroupTheyEqual)
{
    // A new look is compared with the look that started a group, not with later members. In the
    // chain, 50 + 0.6e-8 joins 50, but 50 + 1.2e-8 is too far from 50 and starts a second group,
    // though it is only 0.6e-8 from the member before it. In the third case 50 + 0.6e-8 equals
    // both groups and goes to the one made first. NaN equals nothing, itself included, so each NaN
    // gets its own group.
    const struct {
        const char* what;
        std::vector<double> values;
        std::vector<int32_t> groupSizes;
    } cases[] = {
        {"within 1e-8 either side", {50, 50 + 0.9e-8, 50 - 0.9e-8, 50 + 1.5e-8}, {3, 1}},
        {"a chain does not join", {50, 50 + 0.6e-8, 50 + 1.2e-8}, {2, 1}},
        {"the first group wins", {50 + 1.2e-8, 50, 50 + 0.6e-8}, {2, 1}},
        {"not finite: a group each", {std::nan(""), std::nan(""), 50}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableFillBatch fills;
        TableStrokeBatch strokes;
        for (double v : c.values) {
            PaintLook fill;
            fill.color = m_red;
            fill.tint = v;
            fills.AddRect(m_db, {0, 0, 10, 10}, fill, nullptr);
            // The same value is the tint of the fill and the weight of the stroke, so one table of
            // cases covers both fields that are compared with a tolerance.
            strokes.AddSegment(m_db, End(0, 10), End(20, 10), Stroke(m_red, 0, v), nullptr);
        }
        EXPECT_EQ(fills.CountGroups(), int32_t(c.groupSizes.size()));
        EXPECT_EQ(strokes.CountGroups(), int32_t(c.groupSizes.size()));
        strokes.FinishBuild();
        Recorder r;
        strokes.Draw(r.Port(), {0, 0, 100, 100});
        std::vector<int32_t> sizes;
        // Each NewPath opens a count and each MoveTo adds a segment to it. This gives group sizes
        // because a solid stroke is one path per group, without a gap band, and equal orders keep
        // the groups as they first came.
        for (const std::string& l : r.Lines()) {
            if (l == "NewPath")
                sizes.push_back(0);
            else if (l.rfind("MoveTo", 0) == 0 && !sizes.empty())
                ++sizes.back();
        }
        EXPECT_EQ(sizes, c.groupSizes) << "segments per stroked path";
    }
}

TEST_F(TableBatchesTest, ThinThinPaintsItsGapBandUnderItsTwoLines)
{
    // The gap band is painted in this swatch; its four zeros come back below as SetColor 0 0 0 0.
    const UID paper = m_lists->CreateColorSwatch(m_db, "Paper", kProcessColor, kColorSpaceKindCMYK, {0, 0, 0, 0});
    ASSERT_NE(paper, kInvalidUID);
    TableStrokeBatch strokes;
    strokes.AddSegment(m_db, End(0, 10), End(20, 10), Stroke(m_red, 0, 6, kStrokeThinThin), nullptr);
    strokes.AddSegment(m_db, End(0, 30), End(20, 30), Stroke(m_red, 0, 6, kStrokeThinThin), nullptr);
    strokes.AddSegment(m_db, End(0, 50), End(20, 50), Stroke(m_blue, 1, 2, kStrokeSolid, 50), nullptr);
    strokes.FinishBuild();
    Recorder r;
    strokes.Draw(r.Port(), {0, 0, 100, 100});
    const std::vector<std::string> want = {
        "Save", "SetStrokeAdjust 1",
        // The band of full weight in the gap colour along the centre lines.
        "SetOverprint 0 0", "SetColor 0 0 0 0", "NewPath", "SetLineWidth 6", "SetLineCap 0",
        "MoveTo 0 10", "LineTo 20 10", "MoveTo 0 30", "LineTo 20 30", "Stroke",
        // Its two thin lines, each one path of both segments.
        "SetOverprint 0 0", "SetColor 1 0 0", "NewPath", "SetLineWidth 1.002", "SetLineCap 0",
        "MoveTo 0 7.501", "LineTo 20 7.501", "MoveTo 0 27.501", "LineTo 20 27.501", "Stroke",
        "NewPath", "SetLineWidth 1.002", "SetLineCap 0",
        "MoveTo 0 12.499", "LineTo 20 12.499", "MoveTo 0 32.499", "LineTo 20 32.499", "Stroke",
        // A solid stroke has no band; its tint of 50 reaches the paint.
        "SetOverprint 0 0", "SetColor 0.5 0.5 1", "NewPath", "SetLineWidth 2", "SetLineCap 0",
        "MoveTo 0 50", "LineTo 20 50", "Stroke",
        "Restore",
    };
    EXPECT_EQ(Joined(r.Lines()), Joined(want));
}

TEST_F(TableBatchesTest, WithoutAGapSwatchTheLinesAreStillDrawn)
{
    // No Paper swatch is created here, so the band is left out: there is no line width of 6 and
    // only one colour set-up, the red one for both thin lines.
    TableStrokeBatch strokes;
    strokes.AddSegment(m_db, End(0, 10), End(20, 10), Stroke(m_red, 0, 6, kStrokeThinThin), nullptr);
    strokes.FinishBuild();
    Recorder r;
    strokes.Draw(r.Port(), {0, 0, 100, 100});
    EXPECT_EQ(Joined(r.Named("SetLineWidth")), Joined({"SetLineWidth 1.002", "SetLineWidth 1.002"}));
    EXPECT_EQ(Joined(r.Named("SetColor")), Joined({"SetColor 1 0 0"}));
}

TEST_F(TableBatchesTest, NoneStrokesPaintNothingAndStrokeAdjustFollowsTheResolution)
{
    // 144 is still within the limit and 150 is past it, so the cases lie on both sides of the
    // switch.
    const struct {
        double ppi;
        const char* adjust;
    } cases[] = {{72, "SetStrokeAdjust 1"}, {144, "SetStrokeAdjust 1"}, {150, "SetStrokeAdjust 0"},
                 {300, "SetStrokeAdjust 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        TableStrokeBatch strokes;
        // One stroke has the None swatch, the other no swatch at all. Both must end up without a
        // colour, and their different weights would keep them in separate groups even if their
        // colours matched.
        strokes.AddSegment(m_db, End(0, 10), End(20, 10), Stroke(m_none, 0, 1), nullptr);
        strokes.AddSegment(m_db, End(0, 20), End(20, 20), Stroke(kInvalidUID, 0, 2), nullptr);
        strokes.FinishBuild();
        Recorder r(c.ppi);
        strokes.Draw(r.Port(), {0, 0, 100, 100});
        // The state is saved, adjusted and restored even when no group paints; the groups
        // themselves add no overprint, colour or path.
        EXPECT_EQ(Joined(r.Lines()), Joined({"Save", c.adjust, "Restore"}));
        struct Collected : IOutlineTarget {
            int32_t count = 0;
            void AddColor(const UIDRef&) override { ++count; }
        } collected;
        strokes.AddOutline(&collected);
        EXPECT_EQ(collected.count, 0);
    }
}

} // namespace
} // namespace gridmere
