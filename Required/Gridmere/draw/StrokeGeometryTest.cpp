// Stroke geometry drawn through the host's graphics port over a recording
// port: where each line of a type lies, how segments are shifted, ends
// treated by their codes and closed by bars; and the stroke type list the
// loaded module answers on the session.
#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/draw/ITableStrokeTypeList.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gridmere {
namespace {

// A call as a test expects it: the name and its numbers, compared within
// 1e-4 (the recording port keeps floats).
struct Call {
    std::string name;
    std::vector<double> args;
};

// Puts each call on a line of its own for the failure message. %g keeps six significant digits, so
// numbers above 100 can print alike and still differ by more than the tolerance.
std::string Text(const std::vector<Call>& calls)
{
    std::string s;
    for (const Call& c : calls) {
        s += c.name;
        for (double v : c.args) {
            char b[32];
            std::snprintf(b, sizeof b, " %g", v);
            s += b;
        }
        s += "\n";
    }
    return s;
}

// The port under test: the host's port with a recording port under it.
class Recorder {
public:
    Recorder() : m_recording(BlitwellNewRecordingPort(200, 200)), m_port(m_recording, 200, 200) {}
    ~Recorder() { BlitwellObjectRelease(m_recording); }
    IGraphicsPort* Port() { return &m_port; }
    std::vector<Call> Calls() const
    {
        std::vector<Call> out;
        for (const BlitwellRecordedCall& c : blitwell_testing::Calls(m_recording))
            out.push_back({c.name, std::vector<double>(c.args, c.args + c.count)});
        return out;
    }

private:
    // Declared before m_port because members are built in this order and m_port's constructor is
    // given the recording.
    BlitwellObject m_recording;
    host::GraphicsPort m_port;
};

void ExpectCalls(const std::vector<Call>& got, const std::vector<Call>& want)
{
    // A differing count makes same false at once, and both loops test it first, so want is not
    // read past its end.
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i) {
        same = got[i].name == want[i].name && got[i].args.size() == want[i].args.size();
        // A NaN fails this comparison as well, so it cannot pass for a match.
        for (size_t k = 0; same && k < got[i].args.size(); ++k)
            same = std::fabs(got[i].args[k] - want[i].args[k]) < 1e-4;
    }
    EXPECT_TRUE(same) << "got:\n" << Text(got) << "wanted:\n" << Text(want);
}

// Checks the table of widths through the public quantities. The 1e-9 tolerance is tight enough to
// tell the decimals from true fractions: a sixth of 6 would give 1, where 0.167 gives 1.002.
TEST(StrokeGeometry, LinesOfEachType)
{
    // (type, W, line, thickness T, centre offset C): T = width · W, C = (2 ·
    // offset + width − 1) · W / 2, with the decimal widths.
    struct Case {
        int32_t type;
        double w;
        int32_t lines;
        int32_t i;
        double thickness, centre;
    };
    static const Case cases[] = {
        {kStrokeThinThin, 6, 2, 0, 1.002, -2.499},
        {kStrokeThinThin, 6, 2, 1, 1.002, 2.499},
        {kStrokeThickThinThick, 7, 3, 1, 1.001, 0},
        {kStrokeThickThinThick, 7, 3, 2, 2.002, 2.499},
        {kStrokeThinThickThin, 7, 3, 1, 2.002, 0},
        {kStrokeThickThick, 3, 2, 1, 0.999, 1.0005},
        {kStrokeThickThin, 6, 2, 0, 3, -1.5},
        {kStrokeThinThick, 6, 2, 1, 3, 1.5},
        {kStrokeSolid, 4, 1, 0, 4, 0},
        {kStrokeNone, 4, 1, 0, 4, 0},
        {8, 4, 1, 2, 4, 0},
        {-1, 4, 1, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " line " + std::to_string(c.i));
        const StrokeGeometry& g = GetStrokeGeometry(c.type);
        EXPECT_EQ(g.GetLineCount(), c.lines);
        EXPECT_NEAR(g.Thickness(c.i, c.w), c.thickness, 1e-9);
        EXPECT_NEAR(g.CentreOffset(c.i, c.w), c.centre, 1e-9);
    }
    EXPECT_EQ(&GetStrokeGeometry(0), &GetStrokeGeometry(1)) << "one shared single-line geometry";
    // A second lookup must return the same object, not a new one equal to it.
    EXPECT_EQ(&GetStrokeGeometry(3), &GetStrokeGeometry(3));
}

// One case for each branch of MoveAlongLine: vertical, flat, too small a distance, and sloped.
TEST(StrokeGeometry, MoveAlongLine)
{
    const ZelPoint p{10, 20};
    struct Case {
        const char* what;
        DirectionLine line;
        double d;
        ZelPoint want;
    };
    // Slope 1, so its perpendicular has slope -1 and the factor sqrt(1 + 1): a move of 2 takes x
    // from 10 to about 12.828.
    const DirectionLine diagonal = DirectionLine::Through({0, 0}, {10, 10});
    const Case cases[] = {
        {"vertical: y", DirectionLine::Through(p, {10, 40}), 3, {10, 23}},
        {"flat: x", DirectionLine::Through(p, {30, 20}), -3, {7, 20}},
        {"under the tolerance: unchanged", DirectionLine::Through(p, {30, 20}), 1e-9, {10, 20}},
        {"45°: x by d·√2, y kept", diagonal.PerpendicularAt({10, 10}), 2, {10 + 2 * std::sqrt(2.0), 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sloped case starts at (10, 10), the point its line passes through; the others start
        // at p, where theirs do.
        const ZelPoint from = c.line.vertical || std::fabs(c.line.slope) < 1e-8 ? p : ZelPoint{10, 10};
        const ZelPoint got = MoveAlongLine(c.line, from, c.d);
        // Tight enough to notice the move of 1e-9 that the tolerance case must not make.
        EXPECT_NEAR(got.x, c.want.x, 1e-12);
        EXPECT_NEAR(got.y, c.want.y, 1e-12);
    }
}

// Horizontal segments from (0, 10) to (20, 10) unless a case says otherwise.
struct SegmentCase {
    const char* what;
    int32_t type;
    double w;
    // Counted from the near edge, so 0 is the line at the smaller coordinate.
    int32_t line;
    StrokeSegment segment;
    std::vector<Call> want; // after BeginLine's three calls
};

StrokeSegment Horizontal(int32_t startCode, int32_t endCode)
{
    return {{{0, 10}, startCode}, {{20, 10}, endCode}};
}

// Draws one line of one segment per case and compares the whole list of calls, so a missing or
// extra bar fails as surely as a misplaced point.
TEST(StrokeGeometry, SegmentLines)
{
    // On a 45° line MoveAlongLine stretches a shift by sqrt(1 + 1), so the diagonals expect 2.499
    // * r2, about 3.534, in x.
    const double r2 = std::sqrt(2.0);
    // The numbers trace through AddSegmentLine. A ThinThin line at 6 is shifted by C = ±2.499, so
    // y 10 becomes 7.501 or 12.499. End 64 on the far line then moves by 1.002 - 6 = -4.998, from
    // 20 to 15.002, while its bar sits at 20 + 2.499 - 3 = 19.499 and runs from y 13 to 7, the
    // full band about the unshifted centre line.
    const SegmentCase cases[] = {
        {"a solid line is its segment", kStrokeSolid, 4, 0, Horizontal(kStrokeEndPlain, kStrokeEndPlain),
         {{"MoveTo", {0, 10}}, {"LineTo", {20, 10}}}},
        {"a solid line's barred start adds a bar W/2 in", kStrokeSolid, 4, 0, Horizontal(128, kStrokeEndPlain),
         {{"MoveTo", {0, 10}}, {"LineTo", {20, 10}}, {"MoveTo", {2, 12}}, {"LineTo", {2, 8}}}},
        {"ThinThin's near line at 6: up by 2.499, 2048 never moved", kStrokeThinThin, 6, 0,
         Horizontal(kStrokeEndPlain, kStrokeEndPlain), {{"MoveTo", {0, 7.501}}, {"LineTo", {20, 7.501}}}},
        {"ThinThin's far line at 6: down by 2.499", kStrokeThinThin, 6, 1,
         Horizontal(kStrokeEndPlain, kStrokeEndPlain), {{"MoveTo", {0, 12.499}}, {"LineTo", {20, 12.499}}}},
        {"1024 is not moved either", kStrokeThinThin, 6, 0, Horizontal(kStrokeEndStraight, kStrokeEndStraight),
         {{"MoveTo", {0, 7.501}}, {"LineTo", {20, 7.501}}}},
        {"a 45° diagonal's line shifts by C·√2 in x only", kStrokeThinThin, 6, 0,
         {{{0, 0}, kStrokeEndPlain}, {{10, 10}, kStrokeEndPlain}},
         {{"MoveTo", {-2.499 * r2, 0}}, {"LineTo", {10 - 2.499 * r2, 10}}}},
        {"the other diagonal's far line", kStrokeThinThin, 6, 1,
         {{{10, 0}, kStrokeEndPlain}, {{0, 10}, kStrokeEndPlain}},
         {{"MoveTo", {10 + 2.499 * r2, 0}}, {"LineTo", {2.499 * r2, 10}}}},
        {"a vertical segment shifts in x", kStrokeThinThin, 6, 0,
         {{{10, 0}, kStrokeEndPlain}, {{10, 20}, kStrokeEndPlain}},
         {{"MoveTo", {7.501, 0}}, {"LineTo", {7.501, 20}}}},
        // Offset ends: code 2 takes the line's own far edge less W (out by
        // 4.998 for the thin near line, 0 for the far one), code 8 the other
        // line's near edge (in by 4.998 for the near line).
        {"offset start 2, near line", kStrokeThinThin, 6, 0, Horizontal(2, kStrokeEndPlain),
         {{"MoveTo", {-4.998, 7.501}}, {"LineTo", {20, 7.501}}}},
        {"offset start 2, far line", kStrokeThinThin, 6, 1, Horizontal(2, kStrokeEndPlain),
         {{"MoveTo", {0, 12.499}}, {"LineTo", {20, 12.499}}}},
        {"offset end 8, near line", kStrokeThinThin, 6, 0, Horizontal(kStrokeEndPlain, 8),
         {{"MoveTo", {0, 7.501}}, {"LineTo", {24.998, 7.501}}}},
        {"offset start 1 (mask 0x0A), near line", kStrokeThinThin, 6, 0, Horizontal(1, kStrokeEndPlain),
         {{"MoveTo", {0, 7.501}}, {"LineTo", {20, 7.501}}}},
        {"offset start 17 (0x12 and mask 0x0A), near line", kStrokeThinThin, 6, 0, Horizontal(17, kStrokeEndPlain),
         {{"MoveTo", {-4.998, 7.501}}, {"LineTo", {20, 7.501}}}},
        // Barred ends: 64 and 256 bar the far half of the lines, the others
        // the near half (and a middle line).
        {"barred end 64 on the far line: shortened, bar W/2 − C in", kStrokeThinThin, 6, 1, Horizontal(kStrokeEndPlain, 64),
         {{"MoveTo", {0, 12.499}}, {"LineTo", {15.002, 12.499}}, {"MoveTo", {19.499, 13}}, {"LineTo", {19.499, 7}}}},
        {"barred end 64 on the near line: no bar", kStrokeThinThin, 6, 0, Horizontal(kStrokeEndPlain, 64),
         {{"MoveTo", {0, 7.501}}, {"LineTo", {15.002, 7.501}}}},
        {"barred start 128 on the near line", kStrokeThinThin, 6, 0, Horizontal(128, kStrokeEndPlain),
         {{"MoveTo", {4.998, 7.501}}, {"LineTo", {20, 7.501}}, {"MoveTo", {0.501, 13}}, {"LineTo", {0.501, 7}}}},
        {"barred start 128 on a three-line middle", kStrokeThickThinThick, 7, 1, Horizontal(128, kStrokeEndPlain),
         {{"MoveTo", {4.0005, 10}}, {"LineTo", {20, 10}}, {"MoveTo", {3.5, 13.5}}, {"LineTo", {3.5, 6.5}}}},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh port for each case, so no calls carry over from the one before.
        Recorder r;
        const StrokeGeometry& g = GetStrokeGeometry(c.type);
        // BeginLine comes first because the expected list starts with its calls; AddSegmentLine
        // only adds to the path already begun.
        g.BeginLine(r.Port(), c.w, c.line);
        g.AddSegmentLine(r.Port(), c.segment, c.w, c.line);
        std::vector<Call> want{{"NewPath", {}},
                               {"SetLineWidth", {g.GetLineCount() > 1 ? g.Thickness(c.line, c.w) : c.w}},
                               {"SetLineCap", {0}}};
        want.insert(want.end(), c.want.begin(), c.want.end());
        ExpectCalls(r.Calls(), want);
    }
}

// ThinThin has two thin lines, yet the band takes the full weight of 6 and its segment stays on y
// = 10 without a shift.
TEST(StrokeGeometry, BandAndCentreLines)
{
    Recorder r;
    const StrokeGeometry& g = GetStrokeGeometry(kStrokeThinThin);
    g.BeginBand(r.Port(), 6);
    StrokeGeometry::AddCentreLine(r.Port(), {0, 10}, {20, 10});
    ExpectCalls(r.Calls(), {{"NewPath", {}}, {"SetLineWidth", {6}}, {"SetLineCap", {0}}, {"MoveTo", {0, 10}},
                            {"LineTo", {20, 10}}});
}

// Asks the host object for the list rather than constructing one, so this also checks that the
// session carries it.
TEST(TableStrokeTypeList, ListsTheEightTypesOnTheSession)
{
    testing::GridmereTestHost host;
    ASSERT_TRUE(host.Ready()) << host.Error();
    InterfacePtr<ITableStrokeTypeList> list(host.Host().HostObject(), ITableStrokeTypeList::kDefaultIID);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 8);
    static const char* const names[] = {"None",      "Solid",     "ThickThick",     "ThinThin",
                                        "ThickThin", "ThinThick", "ThickThinThick", "ThinThickThin"};
    for (int32_t n = 0; n < 8; ++n) {
        // A value no stroke type has, so a call that leaves type unset shows up.
        int32_t type = -5;
        ZelString name;
        list->GetNthType(n, type, &name);
        EXPECT_EQ(type, n);
        EXPECT_EQ(name, ZelString(names[n]));
    }
    int32_t type = 0;
    // Index 9 lies past the eight types: the number is still handed back as the type, while the
    // name must keep what it held.
    ZelString kept("kept");
    list->GetNthType(9, type, &kept);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(kept, ZelString("kept")) << "a name outside the list is left as it was";
    // A null name is allowed here and means that only the type is wanted.
    list->GetNthType(3, type, nullptr);
    EXPECT_EQ(type, 3);
}

// A swatch sets the port's paint: plainly (slot 3), and for a fill or a
// stroke at the tint of the list's draw tint (slot 4), the table plug-in's
// stroke-drawing tint being one.
TEST(SwatchPaint, ColoursAtTheListsTintAndGradientsAsServers)
{
    testing::GridmereTestHost host;
    ASSERT_TRUE(host.Ready()) << host.Error();
    IDataBase* db = host.NewDocument();
    ASSERT_TRUE(db);
    Utils<ISwatchListUtils> lists;
    const UID red = lists->CreateColorSwatch(db, "Red", kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
    const UID cyan = lists->CreateColorSwatch(db, "Cyan", kProcessColor, kColorSpaceKindCMYK, {1, 0, 0, 0});
    const UID gradient = lists->CreateGradientSwatch(db, "Fade", kGradientLinear, {red, cyan}, {0, 100}, {50, 50});
    InterfacePtr<IDrawTint> half(static_cast<IDrawTint*>(CreateObject(ClassID(0xb6d0), IDrawTint::kDefaultIID)));
    ASSERT_TRUE(half) << "the table plug-in's stroke-drawing tint";
    half->SetValue(50);
    AttributeBossList tinted;
    tinted.ApplyAttribute(half);
    InterfacePtr<IDrawTint> unset(static_cast<IDrawTint*>(CreateObject(ClassID(0xb6d0), IDrawTint::kDefaultIID)));
    // Set to -1 explicitly, to tell a list that carries this value from the empty list below; both
    // must paint the colour unchanged.
    unset->SetValue(-1);
    AttributeBossList unsetTint;
    unsetTint.ApplyAttribute(unset);
    const AttributeBossList empty;

    struct Case {
        const char* what;
        UID swatch;
        const AttributeBossList* list; // null: slot 3
        std::vector<Call> want;
    };
    // At 50 an RGB channel goes halfway to 1, so {1, 0, 0} becomes {1, 0.5, 0.5}, whereas CMYK
    // amounts are halved, 1 to 0.5. None must leave no call at all, even with a tint in the list.
    const Case cases[] = {
        {"RGB plainly", red, nullptr, {{"SetColor", {1, 0, 0}}}},
        {"RGB at 50: toward white", red, &tinted, {{"SetColor", {1, 0.5, 0.5}}}},
        {"CMYK at 50: half the ink", cyan, &tinted, {{"SetColor", {0.5, 0, 0, 0}}}},
        {"a tint of -1 is no tint", red, &unsetTint, {{"SetColor", {1, 0, 0}}}},
        {"an empty list is no tint", red, &empty, {{"SetColor", {1, 0, 0}}}},
        {"None paints nothing", InterfacePtr<ISwatchList>(lists->QuerySwatchList(db))->GetNoneSwatchUID(), &tinted, {}},
        {"a gradient across the bounds", gradient, nullptr, {{"SetPaintServer", {1, 1, 0, 0, 1, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ISwatchColor> swatch(db, c.swatch, ISwatchColor::kDefaultIID);
        ASSERT_TRUE(swatch);
        Recorder r;
        // A null list chooses the plain call, which takes no list and no paint kind; the other
        // cases go through the call for strokes.
        if (c.list)
            swatch->SetPortPaintFor(r.Port(), c.list, {0, 0, 40, 20}, kPaintStroke);
        else
            swatch->SetPortPaint(r.Port(), {0, 0, 40, 20});
        ExpectCalls(r.Calls(), c.want);
    }
    InterfacePtr<ISwatchColor> fade(db, gradient, ISwatchColor::kDefaultIID);
    Recorder r;
    // Width and height are both 0 here; the port must see no call, not a degenerate paint server.
    fade->SetPortPaint(r.Port(), {0, 0, 0, 0});
    EXPECT_TRUE(r.Calls().empty()) << "no gradient over an empty rectangle";

    // The colours a swatch paints, told to an outline target.
    struct Collected : IOutlineTarget {
        // Keeps order and repeats, both of which the check below relies on.
        std::vector<UID> colors;
        void AddColor(const UIDRef& swatch) override { colors.push_back(swatch.GetUID()); }
    };
    Collected collected;
    InterfacePtr<IOutline>(db, red, IOutline::kDefaultIID)->AddOutline(&collected);
    InterfacePtr<IOutline>(db, gradient, IOutline::kDefaultIID)->AddOutline(&collected);
    // The first entry comes from red itself; the gradient then tells its own swatch and after it
    // the swatches it was made from, so red appears twice.
    EXPECT_EQ(collected.colors, (std::vector<UID>{red, gradient, red, cyan}));

    // The gap swatch: the list's "Paper", none without one.
    EXPECT_EQ(lists->GetGapSwatch(db), kInvalidUID);
    // Created only now, since the check above needs a document without this swatch.
    const UID paper = lists->CreateColorSwatch(db, "Paper", kProcessColor, kColorSpaceKindCMYK, {0, 0, 0, 0});
    EXPECT_EQ(lists->GetGapSwatch(db), paper);
}

} // namespace
} // namespace gridmere
