// Glyph side adjustments over the CJK plug-in's real tables and real
// faces (DejaVu Sans, Noto Sans CJK JP, as run fonts the module reads from
// host run styles): the cases of a glyph without
// width, a table spacing that would make a narrow glyph vanish, tracking
// halved onto both sides and margin hangs; the matrices that centre a glyph
// and a turned glyph; the vertical origin shift of vertical text; the CJK
// baseline shifts; and the marking of a range in a run list.
#include "Required/Linwright/glyphs/GlyphSides.h"
#include "Required/Linwright/testing/CjkDocumentTest.h"
#include "Required/Linwright/glyphs/RunMarks.h"
#include "Required/Linwright/measure/testing/StyleRunFont.h"
#include "Platform/Fontrel/Layout.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace linwright::test {
namespace {

constexpr double kSize = 10.0;

// A layout item whose values a case sets.
struct Item final : GlyphLayoutItem {
    bool tracking = false;
    double trackingAmount = 0;
    double marginFactor = 0;
    double glyphScale = 0;
    double baseline = 0;
    bool TrackingOn() const override { return tracking; }
    double TrackingAmount(const RunFont&) const override { return trackingAmount; }
    double MarginFactor() const override { return marginFactor; }
    double GlyphScale() const override { return glyphScale; }
    double BaselineValue() const override { return baseline; }
};

// Hangs a share of the extent it is given on each side.
struct ShareHangs final : MarginHangs {
    double leftShare = 0, rightShare = 0;
    mutable double lastExtent = -1;
    bool Hangs(char16_t, uint32_t, bool, double extent, double* left, double* right) const override
    {
        lastExtent = extent;
        *left = leftShare * extent;
        *right = rightShare * extent;
        return true;
    }
};

// A run font with what the host's run style does not carry set by the
// case: a slanted matrix, a composite font's technology and per-glyph
// vertical adjustment. Everything else is the font's it wraps.
class Overridden final : public RunFont {
public:
    explicit Overridden(const RunFont& base) : m_base(base) {}
    std::optional<ZelMatrix> matrix;
    int32_t technology = -1;
    int32_t verticalAdjustment = 0;

    uint32_t SpaceGlyph() const override { return m_base.SpaceGlyph(); }
    uint32_t MarkerGlyph() const override { return m_base.MarkerGlyph(); }
    double EmSize(bool vertical) const override { return m_base.EmSize(vertical); }
    int32_t FontSize() const override { return m_base.FontSize(); }
    ZelMatrix Matrix() const override { return matrix ? *matrix : m_base.Matrix(); }
    int32_t WritingScript() const override { return m_base.WritingScript(); }
    int32_t Technology() const override { return technology >= 0 ? technology : m_base.Technology(); }
    int32_t AlignmentKind() const override { return m_base.AlignmentKind(); }
    void EmBox(bool vertical, double* top, double* bottom) const override { m_base.EmBox(vertical, top, bottom); }
    double LowerAlignment() const override { return m_base.LowerAlignment(); }
    double UpperAlignment() const override { return m_base.UpperAlignment(); }
    int32_t GlyphVerticalAdjustment(uint32_t g) const override
    {
        return technology == 4 ? verticalAdjustment : m_base.GlyphVerticalAdjustment(g);
    }
    fontrel::FontHandle Font() const override { return m_base.Font(); }

private:
    const RunFont& m_base;
};

// Records for characters of the given widths (points), from x 0.
std::vector<GlyphRecord> Records(const std::vector<double>& widths, uint32_t glyph)
{
    std::vector<GlyphRecord> r(widths.size() + 1);
    int32_t x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        r[i].x = x;
        r[i].glyph = glyph;
        x += ToFixed(widths[i]);
    }
    r.back().x = x;
    return r;
}

class GlyphSides : public linwright::fixtures::CjkDocumentTest {
protected:
    void SetUp() override
    {
        CjkDocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        IDataBase* db = m_db;
        InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IMojikumiTableList> list(db, doc->GetDocWorkSpace(), IMojikumiTableList::kDefaultIID);
        ASSERT_TRUE(list);
        m_table = InterfacePtr<IMojikumiTable>(db, list->GetDefault(), IMojikumiTable::kDefaultIID);
        ASSERT_TRUE(m_table);
        m_cjk.Make(m_db, "Noto Sans CJK JP", kSize);
        m_latin.Make(m_db, "DejaVu Sans", kSize);
        ASSERT_TRUE(m_cjk.Ok() && m_latin.Ok()) << "the build installs DejaVu Sans and Noto Sans CJK JP";
        ASSERT_EQ(m_cjk->WritingScript(), 1) << "a Japanese face";
        ASSERT_EQ(m_latin->WritingScript(), 0);
    }
    void TearDown() override
    {
        m_cjk.Reset();
        m_latin.Reset();
        m_table = {};
        CjkDocumentTest::TearDown();
    }
    GlyphSideCursor Cursor(const std::vector<GlyphRecord>& records, const char16_t* text, const RunFont& font)
    {
        GlyphSideCursor c;
        c.glyphs = records.data();
        c.chars = text;
        c.count = int32_t(records.size()) - 1;
        c.lastWidth = records.back().x - records[records.size() - 2].x;
        c.font = &font;
        c.item = &m_item;
        c.classTable = m_table.get();
        return c;
    }

    InterfacePtr<IMojikumiTable> m_table;
    StyleRunFont m_cjk;
    StyleRunFont m_latin;
    Item m_item;
};

// The default table's tsume (the punctuation rule: half an em off the
// open side of a full-width bracket) unless it would make the glyph vanish;
// a glyph without width and an ignorable character get nothing; tracking
// goes half before and half after.
TEST_F(GlyphSides, TableSpacingTrackingAndTheGlyphsThatTakeNone)
{
    double b = 0, a = 0;
    ASSERT_TRUE(TableSpacing(0xff08, 0, m_cjk, m_table.get(), false, &b, &a));
    ASSERT_DOUBLE_EQ(b, -0.5 * kSize) << "the open side of the bracket";
    ASSERT_DOUBLE_EQ(a, 0);
    EXPECT_FALSE(TableSpacing(0xff08, 0, m_cjk, m_table.get(), true, &b, &a)) << "not in vertical text";
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(TableSpacing(0xff08, 0, m_cjk, nullptr, false, &b, &a)) << "no table";

    struct Case {
        const char* what;
        char16_t c;
        double width;          // points
        double tracking;       // the item's amount, tracking on when positive
        double before, after;  // expected
    };
    const Case cases[] = {
        {"a full-width bracket loses half its em before it", 0xff08, 10, 0, -5, 0},
        {"a narrow bracket would vanish: unadjusted", 0xff08, 4, 0, 0, 0},
        {"exactly consumed counts as vanishing", 0xff08, 5, 0, 0, 0},
        {"just wide enough keeps the spacing", 0xff08, 5.5, 0, -5, 0},
        {"a glyph of zero width gets nothing, tracking neither", 0xff08, 0, 10, 0, 0},
        {"an ignorable character gets nothing", 0x200b, 10, 10, 0, 0},
        {"tracking of 10 goes 5 before and 5 after", u'a', 6, 10, 5, 5},
        {"tracking on an adjusted bracket adds to it", 0xff08, 10, 2, -4, 1},
        {"no tracking amount, nothing", u'a', 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char16_t text[] = {c.c, u'x'};
        const std::vector<GlyphRecord> records = Records({c.width, 6}, 5);
        m_item.tracking = c.tracking > 0;
        m_item.trackingAmount = c.tracking;
        const SideAdjustment s = SideAdjustments(Cursor(records, text, m_cjk), false, 0);
        EXPECT_NEAR(s.before, c.before, 1e-9);
        EXPECT_NEAR(s.after, c.after, 1e-9);
        EXPECT_FALSE(s.placed);
    }
    // Tracking switched off ignores the amount.
    m_item.tracking = false;
    m_item.trackingAmount = 10;
    const char16_t text[] = {u'a'};
    const std::vector<GlyphRecord> records = Records({6}, 5);
    const SideAdjustment s = SideAdjustments(Cursor(records, text, m_cjk), false, 0);
    EXPECT_EQ(s.before, 0);
    EXPECT_EQ(s.after, 0);
}

// The last glyph's width is the cursor's stored one; vertical text reads
// the distance along y.
TEST_F(GlyphSides, WidthsComeFromTheNextRecordOrTheStoredLastWidth)
{
    const char16_t text[] = {0xff08, 0xff08};
    std::vector<GlyphRecord> records = Records({10, 10}, 5);
    GlyphSideCursor c = Cursor(records, text, m_cjk);
    c.lastWidth = ToFixed(3);
    EXPECT_DOUBLE_EQ(SideAdjustments(c, false, 0).before, -5);
    EXPECT_DOUBLE_EQ(SideAdjustments(c, false, 1).before, 0) << "the stored 3 points: it would vanish";
    c.lastWidth = 0;
    EXPECT_DOUBLE_EQ(SideAdjustments(c, false, 1).before, 0) << "no width";

    // Down a column: positions along y (x all 0), and no tsume in vertical text.
    for (GlyphRecord& r : records) {
        r.y = r.x;
        r.x = 0;
    }
    m_item.tracking = true;
    m_item.trackingAmount = 4;
    const SideAdjustment v = SideAdjustments(c, true, 0);
    EXPECT_DOUBLE_EQ(v.before, 2);
    EXPECT_DOUBLE_EQ(v.after, 2);
}

// Margin hangs: the factor's share of each hang, less the table spacing,
// measured on the glyph's width; on a slanted or tracked glyph on its box
// as the matrix turns it; never on the font's marker glyph.
TEST_F(GlyphSides, MarginHangsTakeTheFactorOfTheHangLessTheTableSpacing)
{
    ShareHangs hangs;
    hangs.leftShare = 0.5;
    hangs.rightShare = 0.25;
    const uint32_t glyphA = m_latin.Glyph(U'A');
    const char16_t text[] = {u'A', u'x'};
    std::vector<GlyphRecord> records = Records({8, 6}, glyphA);
    GlyphSideCursor c = Cursor(records, text, m_latin);
    c.margin = &hangs;
    m_item.marginFactor = 0.5;
    SideAdjustment s = SideAdjustments(c, false, 0);
    EXPECT_DOUBLE_EQ(hangs.lastExtent, 8) << "the glyph's width";
    EXPECT_DOUBLE_EQ(s.before, 0.5 * 4);
    EXPECT_DOUBLE_EQ(s.after, 0.5 * 2);

    // The table spacing comes off the hangs: a bracket at full width.
    const char16_t bracket[] = {0xff08, u'x'};
    records = Records({10, 6}, glyphA);
    c = Cursor(records, bracket, m_cjk);
    c.margin = &hangs;
    m_item.marginFactor = 1;
    s = SideAdjustments(c, false, 0);
    EXPECT_DOUBLE_EQ(s.before, -5 + (5 - -5)) << "table -5, hang 5 less the table's -5";
    EXPECT_DOUBLE_EQ(s.after, 2.5);

    // Slanted: the hang is a share of the turned box's horizontal spread,
    // which the slant widens by the glyph's height times its tangent.
    Overridden slanted(m_latin);
    ZelMatrix m = ZelMatrix::Scaling(kSize, kSize);
    m.Skew(-12, 0);
    slanted.matrix = m;
    records = Records({8, 6}, glyphA);
    c = Cursor(records, text, slanted);
    c.margin = &hangs;
    m_item.marginFactor = 1;
    SideAdjustments(c, false, 0);
    fontrel::GlyphBox box;
    ASSERT_TRUE(m_latin.Face().Box(glyphA, &box));
    const double upm = m_latin.Face().Metrics().unitsPerEm;
    const double spread =
        (box.right - box.left) / upm * kSize + (box.top - box.bottom) / upm * kSize * std::tan(12 * 3.14159265358979 / 180);
    EXPECT_NEAR(hangs.lastExtent, spread, 1e-3);

    // The marker glyph (the font's missing glyph) never hangs.
    records = Records({8, 6}, m_latin->MarkerGlyph());
    c = Cursor(records, text, slanted);
    c.margin = &hangs;
    hangs.lastExtent = -1;
    s = SideAdjustments(c, false, 0);
    EXPECT_EQ(hangs.lastExtent, -1);
    EXPECT_EQ(s.before, 0);
}

// A scaled glyph is centred in its advance: half the glyph's own advance
// (measured at the matrix) against the box's centre.
TEST_F(GlyphSides, APlacementCentresTheGlyphInItsBox)
{
    const uint32_t i = m_latin.Glyph(U'i');
    const double advance = m_latin.Face().Advance(i) / m_latin.Face().Metrics().unitsPerEm * kSize;
    ZelMatrix narrow = ZelMatrix::Scaling(kSize * 0.5, kSize);
    const GlyphPlacementResult p = GlyphPlacement(m_latin, false, i, narrow, ZelRect{0, -8, 10, 2});
    EXPECT_NEAR(double(p.offset.x), 5 - advance * 0.5 / 2, 1e-4);
    EXPECT_DOUBLE_EQ(double(p.offset.y), 0);
    EXPECT_EQ(p.matrix, narrow);

    // Through SideAdjustments when the item scales glyphs.
    const char16_t text[] = {u'i'};
    const std::vector<GlyphRecord> records = Records({10}, i);
    m_item.glyphScale = 0.5;
    const SideAdjustment s = SideAdjustments(Cursor(records, text, m_latin), false, 0);
    EXPECT_TRUE(s.placed);
    EXPECT_NEAR(double(s.placement.offset.x), 5 - advance / 2, 1e-4);
}

// A Roman glyph turned in vertical text: its advance cell's centre goes to
// the em box's centre; a glyph wider than the em reaches past the box.
TEST_F(GlyphSides, ATurnedGlyphIsCentredAndReportsWhatPassesTheEmBox)
{
    const fontrel::Face& face = m_latin.Face();
    const double upm = face.Metrics().unitsPerEm;
    const uint32_t glyph = m_latin.Glyph(U'i');
    fontrel::GlyphBox box;
    ASSERT_TRUE(face.Box(glyph, &box));
    const ZelRect em{-5, 0, 5, 10}; // a column cell: x across, y down
    double before = 0, after = 0;
    const GlyphPlacementResult p =
        RotatedGlyphPlacement(m_latin, glyph, ZelMatrix::Scaling(kSize, kSize), em, &before, &after);
    // Turned by -90 degrees: x goes to -y, y to x. The cell's centre is
    // (advance / 2, vertical origin + vertical advance / 2) before the turn.
    const double cx = box.advance / upm * kSize / 2;
    // Vertical metrics are the layout engine's (the shaper's), which gives
    // a face without vertical tables an advance of one em.
    int32_t originX = 0, originY = 0;
    face.Layout()->VerticalOrigin(glyph, &originX, &originY);
    const double cy = -originY / upm * kSize + face.Layout()->Advance(glyph, true) / upm * kSize / 2;
    EXPECT_NEAR(double(p.offset.x), 0 - cy, 1e-3);
    EXPECT_NEAR(double(p.offset.y), 5 + cx, 1e-3);
    EXPECT_NEAR(p.matrix.a, 0, 1e-12);
    EXPECT_NEAR(p.matrix.b, -kSize, 1e-12);
    EXPECT_EQ(before, 0) << "a narrow glyph stays inside";
    EXPECT_EQ(after, 0);

    // Three times as wide: the turned glyph passes the box on both ends by
    // the same amount.
    const uint32_t w = m_latin.Glyph(U'W');
    before = after = 0;
    RotatedGlyphPlacement(m_latin, w, ZelMatrix::Scaling(3 * kSize, kSize), em, &before, &after);
    EXPECT_GT(before, 5);
    EXPECT_NEAR(before, after, 0.2);
    double untouched = 0;
    RotatedGlyphPlacement(m_latin, w, ZelMatrix::Scaling(3 * kSize, kSize), em, nullptr, &untouched);
    EXPECT_NEAR(untouched, after, 1e-12);
}

// The shift from a glyph's horizontal origin to its vertical one, read from
// the face's vertical metrics: an ideograph of Noto Sans CJK JP hangs from
// a vertical origin 0.88 em above its baseline.
TEST_F(GlyphSides, VerticalAdvancesAddTheShiftBetweenTheOrigins)
{
    const uint32_t kan = m_cjk.Glyph(U'\u6f22');
    ASSERT_NE(kan, 0u);
    fontrel::GlyphBox box;
    ASSERT_TRUE(m_cjk.Face().Box(kan, &box));
    int32_t originX = 0, originY = 0;
    m_cjk.Face().Layout()->VerticalOrigin(kan, &originX, &originY);
    ASSERT_EQ(originY, 880) << "the face's vertical origin";
    ASSERT_EQ(box.verticalAdvance, 1000);
    std::vector<GlyphRecord> records = Records({10, 10}, kan);
    records[1].glyph = m_cjk.Glyph(U'\u3002');
    std::vector<int32_t> advances = {100, 200};
    Item item;
    item.baseline = 3.75;
    VerticalAdvances(records.data(), 2, advances.data(), m_cjk, m_cjk->Matrix(), item);
    EXPECT_NEAR(advances[0], 100 + ToFixed(8.8) + 3, 2);
    EXPECT_NEAR(advances[1], 200 + ToFixed(8.8) + 3, 2) << "every glyph of the face shares the origin";

    // A composite font adds its glyph's own adjustment.
    Overridden composite(m_cjk);
    composite.technology = 4;
    composite.verticalAdjustment = -1000;
    std::vector<int32_t> more = {0};
    VerticalAdvances(records.data(), 1, more.data(), composite, composite.Matrix(), item);
    EXPECT_NEAR(more[0], ToFixed(8.8) + 3 - 1000, 2);
}

// The baseline shift of each CJK alignment kind, the kind set on the run
// style as the character alignment attribute sets it, with the face's em
// box and ideographic face values, reference ascent c = -8 (h = 8),
// descent 2, line value 1.
TEST_F(GlyphSides, TheBaselineShiftOfEachAlignmentKind)
{
    double t = 0, b = 0;
    m_cjk->EmBox(false, &t, &b);
    ASSERT_NEAR(b - t, kSize, 1e-9);
    // The face's ideographic face lies inside its em box on both ends.
    const double lower = m_cjk->LowerAlignment(), upper = m_cjk->UpperAlignment();
    EXPECT_GT(lower, 0.1);
    EXPECT_LT(lower, 0.15 * kSize);
    EXPECT_GT(upper, 0.1);
    EXPECT_LT(upper, 0.15 * kSize);
    struct Case {
        int32_t kind;
        bool vertical;
        double c;
        double expected;
    };
    const double d = 2, e = 1;
    const Case cases[] = {
        {0, false, -8, -d},
        {1, false, -8, (8 - t - b) / 2},
        {1, false, -t, 0},      // h equals t: nothing
        {2, false, -8, -b},
        {3, false, -8, 8 - t},
        {4, false, -8, -(d - e) - lower},
        {5, false, -8, (d - e) + 8 - upper},
        {0, true, -8, -b},      // vertical text: kind 2 whatever the font says
        {5, true, -8, -b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.vertical ? " vertical" : ""));
        const StyleRunFont font(m_db, "Noto Sans CJK JP", kSize, c.kind);
        ASSERT_TRUE(font.Ok());
        EXPECT_EQ(font->AlignmentKind(), c.kind);
        EXPECT_DOUBLE_EQ(BaselineShift(font.Get(), c.vertical, c.c, d, e, true), c.expected);
    }
    const StyleRunFont top(m_db, "Noto Sans CJK JP", kSize, 3);
    EXPECT_EQ(BaselineShift(top.Get(), false, -8, d, e, false), 0) << "the Roman composers";
    EXPECT_EQ(BaselineShift(nullptr, false, -8, d, e, true), 0) << "no font";
    const StyleRunFont refused(m_db, "Noto Sans CJK JP", kSize, 6);
    EXPECT_EQ(refused->AlignmentKind(), 0) << "no such kind: the Roman baseline";
}

TEST_F(GlyphSides, TheNextSpacingClassIsTheFollowingCharactersOrALineEnd)
{
    const char16_t text[] = {0x6f22, 0x300c, u'a'};
    const std::vector<GlyphRecord> records = Records({10, 10, 6}, 5);
    GlyphSideCursor c = Cursor(records, text, m_cjk);
    c.tables.classTable = m_table.get();
    EXPECT_EQ(NextSpacingClass(c, 0), 1) << "an opening bracket";
    EXPECT_EQ(NextSpacingClass(c, 2), 22) << "past the end";
    c.tables.classTable = nullptr;
    EXPECT_EQ(NextSpacingClass(c, 0), 1) << "by the host's character type";
}

// Marking ranges in a run list splits at both ends and flags the runs
// inside; entries keep whatever else they hold.
TEST(RunMarks, MarkingARangeSplitsAtItsEndsAndFlagsTheRunsInside)
{
    struct Run {
        int32_t start, length, flags;
        char name;
        bool operator==(const Run&) const = default;
    };
    using List = std::vector<Run>;
    const List base = {{0, 4, 0, 'A'}, {4, 6, 0x48, 'B'}};
    struct Case {
        const char* what;
        size_t run;
        int32_t offset, length;
        List expected;
        size_t nextRun;
        int32_t nextOffset, marked;
    };
    const Case cases[] = {
        {"inside one run", 1, 1, 2, {{0, 4, 0, 'A'}, {4, 1, 0x48, 'B'}, {5, 2, 0x4a, 'B'}, {7, 3, 0x48, 'B'}}, 3, 0, 1},
        {"across the boundary", 0, 2, 4, {{0, 2, 0, 'A'}, {2, 2, 2, 'A'}, {4, 2, 0x4a, 'B'}, {6, 4, 0x48, 'B'}}, 3, 0, 2},
        {"whole runs: no split", 0, 0, 10, {{0, 4, 2, 'A'}, {4, 6, 0x4a, 'B'}}, 2, 0, 2},
        {"an offset past its run starts in the next", 0, 5, 1,
         {{0, 4, 0, 'A'}, {4, 1, 0x48, 'B'}, {5, 1, 0x4a, 'B'}, {6, 4, 0x48, 'B'}}, 3, 0, 1},
        {"past the list's end: cut there", 1, 4, 9, {{0, 4, 0, 'A'}, {4, 4, 0x48, 'B'}, {8, 2, 0x4a, 'B'}}, 3, 0, 1},
        {"empty: nothing", 0, 1, 0, base, 0, 1, 0},
        {"starting past the list: nothing", 1, 6, 2, base, 1, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        List list = base;
        size_t run = c.run;
        int32_t offset = c.offset, marked = -1;
        MarkRange(list, c.length, &run, &offset, &marked);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(run, c.nextRun);
        EXPECT_EQ(offset, c.nextOffset);
        EXPECT_EQ(marked, c.marked);
    }
    List list = base;
    EXPECT_FALSE(SplitRun(list, 0, 0));
    EXPECT_FALSE(SplitRun(list, 0, 4));
    EXPECT_FALSE(SplitRun(list, 2, 1));
    EXPECT_EQ(list, base);
}

} // namespace
} // namespace linwright::test
