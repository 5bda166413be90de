// The frame drawer and the cell adornments on the recording port: the
// passes and their order, the table structure reported, the diagonal lines
// under and over the text, the overset mark in device units, clipped text,
// and the adornment list.
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/draw/DrawFixture.h"
#include "Required/Gridmere/draw/ICellAdornment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::DrawFixture;
using testing::Joined;
using testing::Recorder;

// Exercises the table frame drawer by drawing composed tables onto a recording port and comparing
// the recorded lines with the expected ones. A test builds a table, sets cell attributes, calls
// Compose so that the frames and cell bounds are current, and then draws a frame into a Recorder.
// Where order matters, the checks compare positions in the recorded lines, such as a clip before a
// text fill. The two log adornments write to the shared list below instead of the port, so it must
// be emptied before each test.
std::vector<std::string> g_adorned;

// Each cell is written as a space, its row, a comma and its column, so cells (0, 1) and (1, 2)
// give " 0,1 1,2". The leading space lets the result follow a pass number directly, and an empty
// list adds nothing.
std::string CellsText(const std::vector<GridAddress>& cells)
{
    std::string s;
    for (const GridAddress& c : cells)
        s += " " + std::to_string(c.row) + "," + std::to_string(c.col);
    return s;
}

// Adornments that log each Draw; their switches are two boolean cell
// attributes the plug-in has (clip content, the top-left diagonal).
class CLogUnder final : public CZelImplementation<ICellAdornment> {
public:
    explicit CLogUnder(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Logs the pass and the cells handed over, so "under 1 0,1 1,2" means one call in pass 1 with
    // both cells. One entry per call also shows whether the drawer gathers the cells or calls once
    // for each.
    void Draw(IGraphicsPort*, int32_t, DrawPass pass, ITableLayout*, const std::vector<GridAddress>& cells) override
    {
        g_adorned.push_back("under " + std::to_string(pass) + CellsText(cells));
    }
    // The passes are given in descending order on purpose: the expected log has pass 1 before pass
    // 3, which holds only if the drawer sorts what the adornments ask for.
    void GetDrawPasses(std::vector<DrawPass>& passes) override
    {
        passes.push_back(3);
        passes.push_back(1);
    }
};
// Shares pass 1 with CLogUnder, so the log shows in which order two adornments of the same pass
// are called.
class CLogOver final : public CZelImplementation<ICellAdornment> {
public:
    explicit CLogOver(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Draw(IGraphicsPort*, int32_t, DrawPass pass, ITableLayout*, const std::vector<GridAddress>& cells) override
    {
        g_adorned.push_back("over " + std::to_string(pass) + CellsText(cells));
    }
    void GetDrawPasses(std::vector<DrawPass>& passes) override { passes.push_back(1); }
};

// Adds each log implementation to an existing cell attribute class under the ICellAdornment
// interface. Setting that boolean attribute in a cell is then what puts the cell in the list that
// the log's Draw receives.
std::string RegisterLogAdornments(host::HostRegistrar& r)
{
    r.Implementation<CLogUnder>(ImplementationID(0xfe90));
    r.Implementation<CLogOver>(ImplementationID(0xfe91));
    r.AddIn(kCellClipContentAttrBoss, {{ICellAdornment::kDefaultIID.Get(), 0xfe90}});
    r.AddIn(kCellDiagonalLineTopLeftAttrBoss, {{ICellAdornment::kDefaultIID.Get(), 0xfe91}});
    return {};
}

// Adds to the drawing fixture the log adornments, a red swatch that the tests can find again in
// the recorded colours, and helpers for the adornment list and the diagonal line attributes.
class TableFrameDrawerTest : public DrawFixture {
protected:
    TableFrameDrawerTest() : DrawFixture({&RegisterLogAdornments}) {}
    void SetUp() override
    {
        // The base set-up goes first because the swatch below is created in m_db, which comes from
        // the base fixture.
        DrawFixture::SetUp();
        // The log is a global that outlives a fixture object, so entries of an earlier test would
        // otherwise show up in this one.
        g_adorned.clear();
        // The RGB values 1, 0, 0 reach the port as "SetColor 1 0 0", which is the line the tests
        // search for.
        m_red = m_lists->CreateColorSwatch(m_db, "Red", kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
    }
    static InterfacePtr<ITableAdornmentList> Adornments(const UIDRef& table)
    {
        return InterfacePtr<ITableAdornmentList>(table, ITableAdornmentList::kDefaultIID);
    }
    // Diagonal lines in a cell: both corners, the type and weight, red;
    // inBack is the value of the in-back switch.
    void Diagonals(const UIDRef& table, const GridArea& area, int32_t type, double weight, bool inBack)
    {
        // This is the general switch for diagonal lines; the two after it choose the corners. All
        // seven attributes are written for the whole area, so a test that wants another value must
        // set it after this call.
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineAttrBoss, kTrue);
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineTopLeftAttrBoss, kTrue);
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineTopRightAttrBoss, kTrue);
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineInBackAttrBoss, inBack ? kTrue : kFalse);
        Cells<ITableAttrStrokeType>(table, area, kCellDiagonalLineStrokeTypeAttrBoss, type);
        Cells<ITableAttrReal>(table, area, kCellDiagonalLineStrokeWeightAttrBoss, ZelReal(weight));
        Cells<ITableAttrUID>(table, area, kCellDiagonalLineStrokeColorAttrBoss, m_red);
    }

    Utils<ISwatchListUtils> m_lists;
    // Stays invalid until SetUp has created the swatch, and is then used as the colour of
    // diagonals, strokes and fills.
    UID m_red = kInvalidUID;
};

TEST_F(TableFrameDrawerTest, PassesGoInOrderAndEachReportsTheTablePiece)
{
    const UIDRef table = Table(2, 3);
    Text(table, {0, 0}, u"A");
    // The first log adornment switched on in (0, 1) and (1, 2), the second
    // in (1, 0); both ask for pass 1, so pass 1 is drawn once with both.
    Cells<ITableAttrBoolean>(table, {0, 1, 1, 2}, kCellClipContentAttrBoss, kTrue);
    // Areas are half-open, with the top row, left column, bottom row and right column in that
    // order: {1, 2, 2, 3} is the single cell (1, 2).
    Cells<ITableAttrBoolean>(table, {1, 2, 2, 3}, kCellClipContentAttrBoss, kTrue);
    Cells<ITableAttrBoolean>(table, {1, 0, 2, 1}, kCellDiagonalLineTopLeftAttrBoss, kTrue);
    // The order of these two calls matters: within pass 1 the expected log has "under" before
    // "over", the order in which they were added.
    Adornments(table)->AddAdornment(kCellClipContentAttrBoss);
    Adornments(table)->AddAdornment(kCellDiagonalLineTopLeftAttrBoss);
    Compose();
    const std::vector<UID> frames = Frames(table);
    ASSERT_EQ(frames.size(), 1u);

    Recorder r;
    DrawFrame(frames[0], &r.Port());
    // Pass 1 runs both adornments, and pass 3 only the first. Each gets just the cells where its
    // own attribute is on, in row order.
    EXPECT_EQ(Joined(g_adorned), Joined({"under 1 0,1 1,2", "over 1 1,0", "under 3 0,1 1,2"}));
    // Passes -1, 0, 1 and 3, each a table piece of two rows of three cells.
    std::vector<std::string> piece = {"BeginTablePiece"};
    // One piece is therefore a begin line, two rows of one row line and three spans each, and an
    // end line: 1 + 2 * 4 + 1 = 10 lines, or 40 for the four passes.
    for (int32_t row = 0; row < 2; ++row) {
        piece.push_back("BeginTableRow");
        for (int32_t c = 0; c < 3; ++c)
            piece.push_back("TableCellSpan 1 1");
    }
    piece.push_back("EndTablePiece");
    std::vector<std::string> want;
    for (int32_t pass = 0; pass < 4; ++pass)
        want.insert(want.end(), piece.begin(), piece.end());
    std::vector<std::string> names;
    // Only the span lines keep their numbers. The other lines are cut at the first space, because
    // their arguments are not part of this comparison; a line without a space stays whole.
    for (const std::string& l : r.Named({"BeginTablePiece", "BeginTableRow", "TableCellSpan", "EndTablePiece"}))
        names.push_back(l.rfind("TableCellSpan", 0) == 0 ? l : l.substr(0, l.find(' ')));
    EXPECT_EQ(Joined(names), Joined(want));
    const std::vector<std::string> begins = r.Named({"BeginTablePiece"});
    ASSERT_FALSE(begins.empty());
    // The two flags tell whether this piece begins and ends the table. With a single frame both
    // are 1.
    EXPECT_NE(begins[0].find(" 1 1"), std::string::npos) << begins[0] << ": begins and ends the table";

    // With a clip rectangle nothing is reported.
    Recorder clipped;
    // The rectangle is large on purpose: it is the presence of a clip that stops the reporting,
    // not how much of the table it covers.
    const ZelRect clip{0, 0, 1000, 1000};
    DrawFrame(frames[0], &clipped.Port(), 0, &clip);
    EXPECT_TRUE(clipped.Named({"BeginTablePiece", "EndTablePiece"}).empty());
}

TEST_F(TableFrameDrawerTest, AMergedCellIsVisitedOnceAtItsAnchor)
{
    const UIDRef table = Table(3, 3);
    // The area {0, 0, 2, 2} joins rows 0 and 1 of columns 0 and 1, so the anchor is (0, 0) and the
    // other three cells are covered.
    ASSERT_EQ(InterfacePtr<ITableCommands>(table, ITableCommands::kDefaultIID)->MergeCells({0, 0, 2, 2}), 0);
    Compose();
    Recorder r;
    DrawFrame(Frames(table)[0], &r.Port());
    std::vector<std::string> spans = r.Named({"TableCellSpan", "BeginTableRow"});
    // Four lines reach from the start of row 0 to the start of row 1. The rest, including the
    // repeats of later passes, is dropped; the minimum keeps a shorter list from being padded with
    // empty strings.
    spans.resize(std::min<size_t>(spans.size(), 4));
    // Row 0 has the merged cell as "2 2" and then (0, 2) as "1 1"; nothing is reported for (0, 1).
    EXPECT_EQ(Joined(spans), Joined({"BeginTableRow", "TableCellSpan 2 2", "TableCellSpan 1 1", "BeginTableRow"}))
        << "(0, 1) is covered: one span in row 0, then row 1";
}

// A table split over two text frames: each frame's piece has its own rows;
// only the first begins the table and only the last ends it, and each end
// names its own frame.
TEST_F(TableFrameDrawerTest, EachFrameOfASplitTableReportsItsOwnPiece)
{
    // Both frames are made before the table, so that the eight rows have a second frame to run on
    // into.
    host::NewTextFrame(m_db, m_story, {0, 0, 160, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {200, 0, 360, 300}, 1, 0.0);
    const UIDRef table = Table(8, 2, 20, 60);
    const std::vector<UID> frames = Frames(table);
    ASSERT_EQ(frames.size(), 2u);
    // Carries the bottom row of one frame over to the next turn of the loop, where it must equal
    // the top row.
    int32_t rowsSeen = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f == 0 ? "the first frame" : "the second frame");
        InterfacePtr<ITableLayout> layout(m_db, frames[f], ITableLayout::kDefaultIID);
        const GridArea area = layout->GetGridArea();
        // A frame without rows would make the row checks below pass without testing anything, so
        // each frame must hold at least one.
        ASSERT_GT(area.bottomRow, area.topRow);
        Recorder r;
        DrawFrame(frames[f], &r.Port());
        const std::vector<std::string> begins = r.Named({"BeginTablePiece"});
        const std::vector<std::string> ends = r.Named({"EndTablePiece"});
        ASSERT_FALSE(begins.empty());
        ASSERT_EQ(begins.size(), ends.size());
        // The first frame's piece begins the table but does not end it, the second the reverse.
        // The comparison is made at the end of the line because the flags are the last arguments.
        const std::string flags = f == 0 ? " 1 0" : " 0 1";
        EXPECT_EQ(begins[0].substr(begins[0].size() - flags.size()), flags) << begins[0];
        // The end line has the end flag first and then the frame's UID, so a piece closed with the
        // other frame's UID fails here.
        EXPECT_EQ(ends[0], "EndTablePiece " + std::string(f == 0 ? "0 " : "1 ") + std::to_string(frames[f].Get()));
        // Rows of one pass: up to the next piece's begin.
        const std::vector<std::string> lines = r.Named({"BeginTablePiece", "BeginTableRow"});
        int32_t rows = 0;
        for (size_t i = 1; i < lines.size() && lines[i] == "BeginTableRow"; ++i)
            ++rows;
        // The bottom row is exclusive, so the difference is the number of rows: an area from row 0
        // to row 5 has five.
        EXPECT_EQ(rows, area.bottomRow - area.topRow);
        EXPECT_EQ(area.topRow, rowsSeen) << "the second frame goes on where the first stops";
        rowsSeen = area.bottomRow;
    }
    // The frames together cover all eight rows, with none skipped or repeated.
    EXPECT_EQ(rowsSeen, 8);
}

TEST_F(TableFrameDrawerTest, AFrameWithoutRowsHasNoTextPass)
{
    const UIDRef table = Table(2, 2);
    const std::vector<UID> frames = Frames(table);
    ASSERT_EQ(frames.size(), 1u);
    InterfacePtr<ITableLayout> layout(m_db, frames[0], ITableLayout::kDefaultIID);
    // Leaves the frame with no rows, placed at row 2, which is just past the last row of this
    // two-row table. The frame itself stays and can still be drawn.
    ASSERT_TRUE(layout->SetEmptyAt(2));
    Recorder r;
    DrawFrame(frames[0], &r.Port());
    // The diagonal lines' passes -1 and 1, no 0; no rows, nothing to fill.
    EXPECT_EQ(r.Named({"BeginTablePiece"}).size(), 2u) << Joined(r.Lines());
    EXPECT_TRUE(r.Named({"BeginTableRow", "Fill", "Stroke"}).empty()) << Joined(r.Lines());
}

// ThinThin at 6: each diagonal is two lines 1.002 thick, drawn in one
// stroke per line index; the in-back switch false draws them under the text
// (pass -1), true over it (pass 1), the way stored tables mean it; the tint
// object made even at 100.
TEST_F(TableFrameDrawerTest, DiagonalLinesUnderOrOverTheText)
{
    // Each case pairs the stored switch with the expected result, and the two are opposites: false
    // puts the lines under the text.
    const struct {
        const char* what;
        bool inBackSwitch;
        bool underText;
    } cases[] = {{"the in-back switch false: under the text", false, true},
                 {"the in-back switch true: over the text", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_adorned.clear();
        // Each case gets a table of its own, so the attributes set in one do not carry over to the
        // other.
        const UIDRef table = Table(1, 1, 40, 40);
        Text(table, {0, 0}, u"X");
        Diagonals(table, {0, 0, 1, 1}, kStrokeThinThin, 6, c.inBackSwitch);
        Compose();
        InterfacePtr<ITableLayout> layout(m_db, Frames(table)[0], ITableLayout::kDefaultIID);
        // Taken after Compose, since this rectangle is compared with the recorded clip.
        const ZelRect inside = layout->GetCellBounds({0, 0}, kCellInsideStrokes);
        Recorder r;
        DrawFrame(Frames(table)[0], &r.Port());
        const std::vector<std::string> lines = r.Lines();
        // The diagonal strokes: after the clip to the cell's inside, two
        // paths of 1.002, each with both diagonals.
        int32_t clipAt = -1, textAt = -1, thin = 0;
        std::vector<int32_t> strokeAt;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Only the first clip is kept; the test against 0 stops later ones from replacing it.
            if (lines[i].rfind("Clip", 0) == 0 && clipAt < 0)
                clipAt = int32_t(i);
            // Text is recognised as a fill directly after black is set. The diagonals are red, so
            // they cannot be mistaken for it, and i > 0 guards the look at the line before.
            if (lines[i].rfind("Fill", 0) == 0 && textAt < 0 && i > 0 && lines[i - 1] == "SetColor 0 0 0")
                textAt = int32_t(i);
            // The width is set once for each of the two parallel lines, and 1.002 is 0.167 of the
            // weight 6. A drawer that stroked each diagonal separately would give four such lines
            // instead of two.
            if (lines[i] == "SetLineWidth 1.002") {
                ++thin;
                strokeAt.push_back(int32_t(i));
            }
        }
        ASSERT_GE(clipAt, 0) << Joined(lines);
        char rect[96];
        // The bounds go through float and %g so that they read like the port's recorded numbers;
        // compared as full doubles they could differ in the last digits.
        std::snprintf(rect, sizeof rect, "Rectangle %g %g %g %g", double(float(inside.left)), double(float(inside.top)),
                      double(float(inside.right)), double(float(inside.bottom)));
        EXPECT_EQ(lines[size_t(clipAt) - 1], rect) << "clipped to the cell's inside";
        EXPECT_EQ(thin, 2) << Joined(lines);
        ASSERT_GE(textAt, 0) << "the cell's text is drawn\n" << Joined(lines);
        // Under the text, even the last diagonal stroke must come before the first text fill; over
        // it, even the first must come after. Testing the outermost stroke covers both.
        if (c.underText)
            EXPECT_LT(strokeAt.back(), textAt) << Joined(lines);
        else
            EXPECT_GT(strokeAt.front(), textAt) << Joined(lines);
        // Both diagonals in each of the two paths.
        size_t moves = 0;
        // Two paths with two diagonals each make four moves. The count runs to the end of the
        // drawing and can take in other paths, so the check is for at least four.
        for (size_t i = size_t(strokeAt.front()); i < lines.size(); ++i)
            moves += lines[i].rfind("MoveTo", 0) == 0 ? 1 : 0;
        EXPECT_GE(moves, 4u);
    }
}

TEST_F(TableFrameDrawerTest, DiagonalLinesNeedATypeAWeightAndAColour)
{
    // Each case takes away one of type, weight and colour and leaves the other two usable, so any
    // one of them is enough to suppress the lines.
    const struct {
        const char* what;
        int32_t type;
        double weight;
        bool none;
    } cases[] = {{"type None", kStrokeNone, 2, false}, {"weight 0", kStrokeSolid, 0, false},
                 {"the None swatch", kStrokeSolid, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef table = Table(1, 1, 40, 40);
        Diagonals(table, {0, 0, 1, 1}, c.type, c.weight, true);
        // Must follow Diagonals, which writes red to the same attribute and would overwrite the
        // None swatch.
        if (c.none)
            Cells<ITableAttrUID>(table, {0, 0, 1, 1}, kCellDiagonalLineStrokeColorAttrBoss,
                                 InterfacePtr<ISwatchList>(m_lists->QuerySwatchList(m_db))->GetNoneSwatchUID());
        Compose();
        Recorder r;
        DrawFrame(Frames(table)[0], &r.Port());
        // Not even the clip is recorded, so the cell is passed over before any drawing is set up
        // for it.
        EXPECT_TRUE(r.Named({"Clip"}).empty()) << Joined(r.Lines());
        EXPECT_TRUE(r.Named({"SetLineWidth 1.002", "SetColor 1 0 0"}).empty()) << Joined(r.Lines());
    }
}

// The mark's centre lies on whole device pixels and it is 4 pixels across
// at every zoom; printing and masks leave it out.
TEST_F(TableFrameDrawerTest, TheOversetMarkIsDrawnInDeviceUnits)
{
    const UIDRef table = Table(1, 2, 20, 50);
    Cells<ITableAttrBoolean>(table, {0, 1, 1, 2}, kCellOversetMarkAttrBoss, kTrue);
    // A new table's list holds only the diagonal line class, so the overset mark has to be added
    // as well as switched on in the cell.
    Adornments(table)->AddAdornment(kCellOversetMarkAttrBoss);
    Compose();
    const UID frame = Frames(table)[0];
    InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
    const ZelRect grid = layout->GetCellBounds({0, 1}, kCellGridLines);
    for (double zoom : {1.0, 3.3}) {
        SCOPED_TRACE(zoom);
        Recorder r;
        // Scales by the zoom and shifts by a quarter pixel horizontally, so the centre does not
        // fall on a whole pixel unless the drawer rounds it.
        r.Port().SetTransform(zoom, 0.25, 0);
        DrawFrame(frame, &r.Port());
        const std::vector<std::string> moves = r.Named({"MoveTo", "CurveTo"});
        ASSERT_GE(moves.size(), 3u) << Joined(r.Lines());
        // The mark is the last path drawn: one move and two curves.
        const std::vector<std::string> tail(moves.end() - 3, moves.end());
        // The centre lies 4 table units in from the right and bottom grid lines, and adding 0.5
        // before floor rounds to the nearest pixel. With a right edge at 100 and zoom 3.3, 96 *
        // 3.3 + 0.25 + 0.5 = 317.55 gives 317. The vertical line has no 0.25 because the shift is
        // horizontal only.
        const double px = std::floor((double(grid.right) - 4) * zoom + 0.25 + 0.5);
        const double py = std::floor((double(grid.bottom) - 4) * zoom + 0.5);
        char b[3][96];
        std::snprintf(b[0], sizeof b[0], "MoveTo %g %g", px - 2, py);
        // The offsets of 2 are pixels and are not multiplied by the zoom. For a centre at 317 the
        // mark runs from 315 to 319 at either zoom.
        std::snprintf(b[1], sizeof b[1], "CurveTo %g %g %g %g %g %g", px - 2, py - 2, px + 2, py - 2, px + 2, py);
        std::snprintf(b[2], sizeof b[2], "CurveTo %g %g %g %g %g %g", px + 2, py + 2, px - 2, py + 2, px - 2, py);
        EXPECT_EQ(Joined(tail), Joined({b[0], b[1], b[2]}));
        const std::vector<std::string> lines = r.Lines();
        const std::vector<std::string> last(lines.end() - 12, lines.end());
        // Position 0 means that white is the first of these three settings to be recorded, ahead
        // of the red and the width of 2.
        EXPECT_EQ(Joined(r.Named({"SetLineWidth 2", "SetColor 1 1 1", "SetColor 1 0 0"})).find("SetColor 1 1 1"), 0u)
            << Joined(last);
    }
    // The cells hold no text, so an empty list of curves shows that the mark was left out.
    for (int32_t flags : {0x200, 0x1000}) {
        SCOPED_TRACE(flags);
        Recorder r;
        DrawFrame(frame, &r.Port(), flags);
        EXPECT_TRUE(r.Named({"CurveTo"}).empty());
    }
}

TEST_F(TableFrameDrawerTest, ClippedTextIsCutAtTheCellsInside)
{
    const UIDRef table = Table(1, 1, 20, 30);
    // Ten wide letters are meant to be more than the narrow cell can hold.
    Text(table, {0, 0}, u"WWWWWWWWWW");
    Cells<ITableAttrBoolean>(table, {0, 0, 1, 1}, kCellClipContentAttrBoss, kTrue);
    Compose();
    const UID frame = Frames(table)[0];
    InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
    Recorder r;
    DrawFrame(frame, &r.Port());
    const std::vector<std::string> lines = r.Lines();
    int32_t clip = -1, text = -1;
    // Records the first clip but the last black fill, as the second test has no guard against
    // being set again.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Clip", 0) == 0 && clip < 0)
            clip = int32_t(i);
        if (lines[i].rfind("Fill", 0) == 0 && i > 0 && lines[i - 1] == "SetColor 0 0 0")
            text = int32_t(i);
    }
    ASSERT_GE(clip, 0) << Joined(lines);
    EXPECT_GT(text, clip) << Joined(lines);
}

// Within a clip, a cell's text is drawn when its content bounds (grown by
// 1) meet the clip; the adornments still see every cell.
TEST_F(TableFrameDrawerTest, AClipDrawsTheTextOfTheCellsItMeets)
{
    const UIDRef table = Table(3, 1, 20, 60);
    Text(table, {0, 0}, u"top");
    Text(table, {2, 0}, u"low");
    Compose();
    const UID frame = Frames(table)[0];
    InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
    const ZelRect top = layout->GetCellContentBounds({0, 0});
    const ZelRect low = layout->GetCellContentBounds({2, 0});
    // The middle row is empty and separates the two texts, so a clip on the lower one does not
    // touch the upper.
    ASSERT_LT(double(top.bottom), double(low.top)) << "each cell's ink is known";
    // Draws the frame with the given clip and counts the fills that directly follow black. The
    // count stands for the text drawn; its exact value does not matter, only how two clips
    // compare.
    auto textFills = [&](const ZelRect& clip) {
        Recorder r;
        DrawFrame(frame, &r.Port(), 0, &clip);
        int32_t fills = 0;
        const std::vector<std::string> lines = r.Lines();
        for (size_t i = 1; i < lines.size(); ++i)
            fills += lines[i].rfind("Fill", 0) == 0 && lines[i - 1] == "SetColor 0 0 0" ? 1 : 0;
        return fills;
    };
    // The frame's whole bounds as the clip give the count for both texts, which the narrower clip
    // is measured against.
    const int32_t all = textFills(layout->GetBounds());
    EXPECT_GT(all, 0);
    const ZelRect onLow{double(low.left), double(low.top), double(low.right), double(low.bottom)};
    const int32_t lowOnly = textFills(onLow);
    EXPECT_GT(lowOnly, 0);
    EXPECT_LT(lowOnly, all) << "the top cell's text is outside the clip";
}

TEST_F(TableFrameDrawerTest, TheAdornmentList)
{
    const UIDRef table = Table(1, 1);
    InterfacePtr<ITableAdornmentList> list = Adornments(table);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 1);
    // A new table starts with the diagonal line class already listed, which is why diagonals are
    // drawn without a call to AddAdornment.
    EXPECT_EQ(list->GetNthAdornment(0), kCellDiagonalLineAttrBoss);
    list->RemoveAdornment(kCellOversetMarkAttrBoss);
    EXPECT_EQ(list->GetCount(), 1) << "an unlisted class leaves the list as it is";
    // Adding does not look for an existing entry, so a caller that wants a class listed once must
    // check first.
    list->AddAdornment(kCellDiagonalLineAttrBoss);
    EXPECT_EQ(list->GetCount(), 2) << "listed twice";
    EXPECT_TRUE(list->HasAdornment(kCellDiagonalLineAttrBoss));
    // Removes one entry, not every entry of the class: the count goes from 2 to 1.
    list->RemoveAdornment(kCellDiagonalLineAttrBoss);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_FALSE(list->HasAdornment(kCellOversetMarkAttrBoss));
}

TEST_F(TableFrameDrawerTest, TheFramesOutlineTellsTheColoursItPaints)
{
    const UIDRef table = Table(1, 2);
    // Strokes and fill use the same swatch, so any other colour that reaches the target is one the
    // frame does not paint with here.
    Strokes(table, {0, 0, 1, 2}, CellStrokeInfo::kAllEdges, 1.0, kStrokeSolid, m_red);
    Cells<ITableAttrUID>(table, {0, 0, 1, 1}, kCellFillColorAttrBoss, m_red);
    Compose();
    // Stands in for the host's receiver and keeps each reported colour, repeats included.
    struct Collected : IOutlineTarget {
        std::vector<UID> colors;
        void AddColor(const UIDRef& c) override { colors.push_back(c.GetUID()); }
    } collected;
    InterfacePtr<IOutline> outline(m_db, Frames(table)[0], IOutline::kDefaultIID);
    ASSERT_TRUE(outline);
    outline->AddOutline(&collected);
    // Without this check an outline that reported nothing would pass the loop below.
    ASSERT_FALSE(collected.colors.empty());
    for (UID c : collected.colors)
        EXPECT_EQ(c, m_red);
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// A frame drawn once keeps its batches; a later change of a cell's fill or
// stroke through the table's commands, or its undo, is what the next draw
// shows.
TEST_F(TableFrameDrawerTest, ARedrawShowsTheFillsAndStrokesOfTheTableAsItIsNow)
{
    const UID blue = m_lists->CreateColorSwatch(m_db, "Blue", kProcessColor, kColorSpaceKindRGB, {0, 0, 1});
    const UIDRef table = Table(2, 2);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    AttributeBossList redFill;
    ApplyNewTableAttr<ITableAttrUID>(redFill, kCellFillColorAttrBoss, m_red);
    ASSERT_EQ(commands->ApplyCellAttributes({0, 0, 1, 1}, &redFill), 0);
    Compose();
    const UID frame = Frames(table)[0];
    // Each call makes a new recording of the same frame. Red and blue become words in drawing
    // order and other colours are dropped, so "blue red " means that blue was set before red.
    auto colours = [&] {
        Recorder r;
        DrawFrame(frame, &r.Port());
        std::string s;
        for (const std::string& l : r.Named({"SetColor"}))
            s += l == "SetColor 1 0 0" ? "red " : l == "SetColor 0 0 1" ? "blue " : "";
        return s;
    };
    EXPECT_EQ(colours(), "red ");

    // The steps build on each other and cannot be reordered: the two undos take back the stroke
    // first and then the fill, the reverse of how they were made.
    const struct {
        const char* what;
        std::function<int32_t()> edit;
        const char* want;
    } steps[] = {
        {"the fill made blue",
         [&] {
             AttributeBossList list;
             ApplyNewTableAttr<ITableAttrUID>(list, kCellFillColorAttrBoss, blue);
             return commands->ApplyCellAttributes({0, 0, 1, 1}, &list);
         },
         "blue "},
        {"a stroke made red",
         [&] {
             CellStrokeInfo stroke;
             stroke.edges = CellStrokeInfo::kBottomEdge;
             stroke.valueMask = CellStrokeInfo::kColor;
             stroke.color = m_red;
             return commands->ApplyCellStroke({1, 1, 2, 2}, stroke);
         },
         "blue red "},
        {"the stroke undone", [&] { return m_cmds->Undo(); }, "blue "},
        {"the fill undone", [&] { return m_cmds->Undo(); }, "red "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.edit(), 0);
        // Compose runs before each draw, after edits and undos alike. What is tested is that the
        // fills and strokes kept from the previous draw are not shown again.
        Compose();
        EXPECT_EQ(colours(), step.want);
    }
}

} // namespace
} // namespace gridmere
