// Drawing table frames at 300 dpi, 5 columns of mixed strokes (a ThickThin
// border, solid inner rules, a ThinThin column line with its paper gap) and
// alternating row fills.
//
// visible: a frame of 40 rows in the middle of a table of 10^4, 10^5 and
// 10^6 rows: what is drawn costs the frame's rows, whatever the table's
// size (the ratios stay near 1). These tables are not in a story, so their
// cells have no text content: the text pass and the adornments (which the
// drawer gives only cells with content) draw nothing.
// frame: a table of 100, 1,000 and 10,000 rows anchored in a story and
// composed into one tall text frame, so that its one table frame shows
// every row, with diagonal lines in every third row (solid ones under the
// text in column 3, ThinThin ones over it in column 4), drawn into a
// page-sized raster: cost grows with the rows drawn (ratios near 10),
// beside headless chromium drawing the same HTML table (collapsed borders
// of the same styles, alternating backgrounds, the diagonals as gradient
// backgrounds of single lines) to a PNG of the same device size, its empty
// page subtracted.
//
// Each is timed with the frame's batches kept (as a redraw draws), rebuilt
// for every draw, and by a naive renderer that strokes every cell side and
// diagonal alone; "paths" is the port paths one draw makes.
#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/draw/ITableFrameDrawer.h"
#include "Required/Gridmere/draw/StrokeGeometry.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace gridmere {
namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

constexpr int32_t kColumns = 5;
constexpr double kRowHeight = 18, kColumnWidth = 60;
// One point is 300/72, about 4.17, raster pixels, so a row of 18 points is 75 pixels high and a
// column of 60 points is 250 wide. The 40 visible rows take 3,000 of the page's 3,508 pixels and
// fit, while 100 rows need 7,500 and run off its bottom.
constexpr double kPpi = 300, kScale = kPpi / 72;
constexpr int32_t kVisibleRows = 40;
// The page-sized raster of the frame bench (A4 at 300 dpi).
constexpr int32_t kPageWidth = 2480, kPageHeight = 3508;

// Made on the first call and never deleted, so the documents held by the scenes in Draw stay valid
// to the end of the process, and no destructor of the host runs at exit.
testing::GridmereTestHost& Host()
{
    static auto* host = new testing::GridmereTestHost;
    return *host;
}

// A Scene with a null db means that the table could not be set up; MakeTable returns an empty one
// on failure and Draw tests db before using anything else. The frame UID belongs to that same
// database.
struct Scene {
    IDataBase* db = nullptr;
    UIDRef table;
    UID frame = kInvalidUID;
};

// Rows of the frame bench's tables with diagonal lines, and their columns.
bool UnderTextDiagonals(int32_t row) { return row % 3 == 0; }
// This picks rows 1, 4, 7 and so on, which never meet rows 0, 3, 6 of the other test, so no row
// has both kinds. Of 100 rows, 34 get lines under the text and 33 get lines over it. MakeTable and
// Html share both tests, which keeps the two pictures alike.
bool OverTextDiagonals(int32_t row) { return row % 3 == 1; }
constexpr int32_t kUnderColumn = 3, kOverColumn = 4;

// The frame bench's table: New Table in a story at index 6, its rows of a
// fixed height, in one text frame tall enough for all of them.
UIDRef NewTableInStory(IDataBase* db, int32_t rows)
{
    const UID story = host::NewStory(db);
    // The text is six characters long, and the table command below is given index 6, the place
    // just after them. A change to the text has to change that index too.
    InterfacePtr<ITextModel>(db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"Table:"));
    // The frame is 340 points wide, and for 100 rows 2,000 points tall: 1,800 for the rows and 200
    // to spare for the line of text and the strokes. The table must not spill over, because
    // MakeTable rejects a first table frame that lacks some rows.
    host::NewTextFrame(db, story, {0, 0, kColumns * kColumnWidth + 40, rows * kRowHeight + 200}, 1, 0.0);
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
        ->Set(db, story, 6, rows, kColumns, kRowHeight, kColumnWidth, kTextCellStoryThreadBoss);
    // The command has to succeed and also list the new table. Otherwise the empty reference
    // returned has no database, which is what MakeTable checks.
    if (cmds->ProcessCommand(cmd) != 0 || !cmd->GetItemList() || cmd->GetItemList()->Length() < 1)
        return {};
    const UIDRef table = cmd->GetItemList()->GetRef(0);
    AttributeBossList fixed;
    // With automatic growth off, the rows keep the height given to the command, and the height
    // reckoned for the text frame above depends on that.
    ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
    InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID)->ApplyRowAttributes({0, rows}, &fixed, nullptr);
    return table;
}

// Diagonal lines in the cells of a column, every row the test picks.
void Diagonals(ITableAttributes* attributes, int32_t rows, int32_t column, bool (*picked)(int32_t), int32_t type,
               double weight, UID color, bool overText)
{
    // One list serves every picked row, since the look is the same and only the area changes. Both
    // corners are switched on, so each picked cell gets a cross of two lines.
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrBoolean>(list, kCellDiagonalLineAttrBoss, kTrue);
    ApplyNewTableAttr<ITableAttrBoolean>(list, kCellDiagonalLineTopLeftAttrBoss, kTrue);
    ApplyNewTableAttr<ITableAttrBoolean>(list, kCellDiagonalLineTopRightAttrBoss, kTrue);
    // The in-back switch set true draws the lines over the text.
    ApplyNewTableAttr<ITableAttrBoolean>(list, kCellDiagonalLineInBackAttrBoss, overText ? kTrue : kFalse);
    ApplyNewTableAttr<ITableAttrStrokeType>(list, kCellDiagonalLineStrokeTypeAttrBoss, type);
    ApplyNewTableAttr<ITableAttrReal>(list, kCellDiagonalLineStrokeWeightAttrBoss, ZelReal(weight));
    ApplyNewTableAttr<ITableAttrUID>(list, kCellDiagonalLineStrokeColorAttrBoss, color);
    // Each picked row is a separate call on a single cell, so 10,000 rows make 3,334 calls for the
    // column under the text and 3,333 for the one over it. This is part of the setup and is not
    // timed.
    for (int32_t r = 0; r < rows; ++r)
        if (picked(r))
            attributes->ApplyCellAttributes({r, column, r + 1, column + 1}, &list, nullptr);
}

Scene MakeTable(int32_t rows, bool inStory)
{
    Scene s;
    s.db = Host().NewDocument();
    s.table = inStory ? NewTableInStory(s.db, rows) : Host().NewTable(s.db, rows, kColumns);
    if (!s.table.GetDataBase())
        return {};
    Utils<ISwatchListUtils> lists;
    // Html writes the same colours as bytes: 0.85 of 255 is 216.75, written 217, and 0.1 is 25.5,
    // written 26, so red is rgb(217,26,26). A colour changed here has to be changed there as well,
    // or the browser draws another picture.
    const UID red = lists->CreateColorSwatch(s.db, "Red", kProcessColor, kColorSpaceKindRGB, {0.85, 0.1, 0.1});
    const UID pale = lists->CreateColorSwatch(s.db, "Pale", kProcessColor, kColorSpaceKindRGB, {0.75, 0.85, 1.0});
    const UID blue = lists->CreateColorSwatch(s.db, "Blue", kProcessColor, kColorSpaceKindRGB, {0.1, 0.2, 0.8});
    lists->CreateColorSwatch(s.db, "Paper", kProcessColor, kColorSpaceKindCMYK, {0, 0, 0, 0});
    InterfacePtr<ITableAttributes> attributes(s.table, ITableAttributes::kDefaultIID);
    attributes->SetRowHeight({0, rows}, kRowHeight, nullptr);
    attributes->SetColumnWidth({0, kColumns}, kColumnWidth, nullptr);
    // The mask names the fields that are to be applied. Without a colour the kColor bit stays out,
    // so the cells keep the stroke colour they have and the invalid UID in the struct is not
    // applied.
    auto strokes = [&](const GridArea& area, uint32_t edges, double weight, int32_t type, UID color) {
        CellStrokeInfo stroke;
        stroke.edges = edges;
        stroke.valueMask = CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType | (color != kInvalidUID ? CellStrokeInfo::kColor : 0u);
        stroke.weight = weight;
        stroke.strokeType = type;
        stroke.color = color;
        attributes->ApplyCellStrokes(area, stroke, nullptr);
    };
    const GridArea all{0, 0, rows, kColumns};
    strokes(all, CellStrokeInfo::kInnerHorizontal | CellStrokeInfo::kInnerVertical, 0.5, kStrokeSolid, kInvalidUID);
    strokes(all, CellStrokeInfo::kLeftEdge | CellStrokeInfo::kRightEdge | CellStrokeInfo::kTopEdge | CellStrokeInfo::kBottomEdge,
            3, kStrokeThickThin, kInvalidUID);
    strokes({0, 1, rows, 2}, CellStrokeInfo::kRightEdge, 3, kStrokeThinThin, red);
    // Every other row filled by the table's alternating row fills: None,
    // then pale at full tint, one row each, from the first row to the last.
    AttributeBossList alternating;
    // With one row of each kind and nothing skipped at either end, row 0 has no fill, row 1 is
    // pale, row 2 has none. Html reaches the same rows with nth-child(even), which counts from 1,
    // so that row 1 is its second child.
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternFirstCountAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternSecondCountAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternStartValueAttrBoss, 0);
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternEndValueAttrBoss, 0);
    ApplyNewTableAttr<ITableAttrUID>(alternating, kRowFillPatternFirstColorAttrBoss,
                                     InterfacePtr<ISwatchList>(lists->QuerySwatchList(s.db))->GetNoneSwatchUID());
    ApplyNewTableAttr<ITableAttrUID>(alternating, kRowFillPatternSecondColorAttrBoss, pale);
    ApplyNewTableAttr<ITableAttrReal>(alternating, kRowFillPatternSecondTintAttrBoss, ZelReal(100));
    attributes->ApplyTableAttributes(&alternating);
    if (inStory) {
        Diagonals(attributes, rows, kUnderColumn, &UnderTextDiagonals, kStrokeSolid, 0.5, red, false);
        Diagonals(attributes, rows, kOverColumn, &OverTextDiagonals, kStrokeThinThin, 1.5, blue, true);
        InterfacePtr<ITableStoryLink> link(s.table, ITableStoryLink::kDefaultIID);
        InterfacePtr<IFrameList> story(link->GetStoryRef(), IFrameList::kDefaultIID);
        // Composing comes after all strokes, row heights and diagonals are set, so the table frame
        // looked up next is laid out with them.
        story->Recompose();
        s.frame = InterfacePtr<ITableFrameList>(s.table, ITableFrameList::kDefaultIID)->GetFrameForRow(0);
        InterfacePtr<ITableLayout> layout(s.db, s.frame, ITableLayout::kDefaultIID);
        // bottomRow is exclusive, so for 100 rows it must be 100. A table split over several
        // frames would have only its first piece timed, and the growth from size to size would
        // mean nothing; such a scene counts as failed.
        if (!layout || layout->GetGridArea().bottomRow != rows)
            return {};
        return s;
    }
    // Without a story there is no composer to make a frame, so one is created here and tied to the
    // table by hand. It has no rows yet: ShowRows must be called before it is drawn.
    s.frame = s.db->NewUID(kTableFrameBoss);
    InterfacePtr<ITableLayout> layout(s.db, s.frame, ITableLayout::kDefaultIID);
    layout->SetTable(InterfacePtr<IZelUnknown>(s.table, IGridmere::kDefaultIID));
    return s;
}

// Gives the frame its run of rows and its bounds, 303 by 723 points for 40 rows. The 3 points
// added are the weight of the outer stroke. Only the visible scenes use this.
void ShowRows(const Scene& s, int32_t first, int32_t count)
{
    InterfacePtr<ITableLayout> layout(s.db, s.frame, ITableLayout::kDefaultIID);
    layout->SetFrame(nullptr, 0, {0, 0, kColumns * kColumnWidth + 3, count * kRowHeight + 3}, first, count);
}

// The static_cast checks nothing; it holds because the interface asked for is T's own. Callers put
// the result straight into an InterfacePtr, which takes over the reference, and have to allow for
// null.
template <class T>
T* Value(ITableCellStore* cells, const GridAddress& cell, ClassID cls)
{
    return static_cast<T*>(cells->QueryCellAttribute(cell, cls, T::kDefaultIID, nullptr));
}

// An attribute that is not found reads as false, so a cell without diagonal settings is simply
// passed over.
bool Bool(ITableCellStore* cells, const GridAddress& cell, ClassID cls)
{
    InterfacePtr<ITableAttrBoolean> value(Value<ITableAttrBoolean>(cells, cell, cls));
    return value && value->GetValue();
}

// Every cell side and diagonal stroked on its own, its look read from the
// cell store.
void DrawNaively(const Scene& s, IGraphicsPort* port)
{
    InterfacePtr<ITableLayout> layout(s.db, s.frame, ITableLayout::kDefaultIID);
    InterfacePtr<IGridmere> grid(layout->QueryGridmere());
    InterfacePtr<ITableCellStore> cells(grid, ITableCellStore::kDefaultIID);
    const GridArea area = layout->GetGridArea();
    for (auto it = grid->BeginCells(area), end = grid->EndCells(area); it != end; ++it) {
        const GridAddress cell = *it;
        const ZelRect r = layout->GetCellBounds(cell, kCellGridLines);
        UID fill = kInvalidUID;
        cells->GetFillColor(fill, cell);
        // Both an invalid UID and the None swatch leave this pointer null, so the unfilled rows of
        // the alternating pattern make no fill path.
        InterfacePtr<ISwatchColor> fillColor(fill != kInvalidUID && s.db->GetClass(fill) != kNoneSwatchBoss
                                                 ? InterfacePtr<ISwatchColor>(s.db, fill, ISwatchColor::kDefaultIID)
                                                 : InterfacePtr<ISwatchColor>());
        if (ISwatchColor* color = fillColor.get()) {
            color->SetPortPaint(port, r);
            port->NewPath();
            port->Rectangle(r);
            port->Fill();
        }
        // The index of an end pair is also the side number passed to the cell store below: 0 left,
        // 1 right, 2 top, 3 bottom. Reordering the array would draw one side with the look of
        // another.
        const ZelPoint ends[4][2] = {{{r.left, r.top}, {r.left, r.bottom}},
                                     {{r.right, r.top}, {r.right, r.bottom}},
                                     {{r.left, r.top}, {r.right, r.top}},
                                     {{r.left, r.bottom}, {r.right, r.bottom}}};
        for (int32_t side = 0; side < 4; ++side) {
            double w = 0;
            cells->GetStrokeWeight(w, cell, side, nullptr, nullptr);
            const int32_t type = cells->GetStrokeType(cell, side, nullptr, nullptr);
            UID c = kInvalidUID;
            cells->GetStrokeColor(c, cell, side, nullptr, nullptr);
            InterfacePtr<ISwatchColor> color(s.db, c, ISwatchColor::kDefaultIID);
            if (w < 1e-8 || type == kStrokeNone || !color)
                continue;
            color->SetPortPaint(port, r);
            port->SetLineWidth(w);
            port->NewPath();
            port->MoveTo(ends[side][0].x, ends[side][0].y);
            port->LineTo(ends[side][1].x, ends[side][1].y);
            port->Stroke();
        }
        if (!Bool(cells, cell, kCellDiagonalLineAttrBoss))
            continue;
        InterfacePtr<ITableAttrReal> weight(Value<ITableAttrReal>(cells, cell, kCellDiagonalLineStrokeWeightAttrBoss));
        InterfacePtr<ITableAttrUID> colorUID(Value<ITableAttrUID>(cells, cell, kCellDiagonalLineStrokeColorAttrBoss));
        InterfacePtr<ISwatchColor> color(s.db, colorUID ? colorUID->GetValue() : kInvalidUID, ISwatchColor::kDefaultIID);
        if (!weight || !color)
            continue;
        // Diagonals run between the corners of the box inside the strokes, not of the grid lines
        // used for the sides, so they end where the border begins. The entries of diagonals and
        // corners go together by index: 0 starts top left, 1 starts top right.
        const ZelRect inside = layout->GetCellBounds(cell, kCellInsideStrokes);
        const ZelPoint diagonals[2][2] = {{{inside.left, inside.top}, {inside.right, inside.bottom}},
                                          {{inside.right, inside.top}, {inside.left, inside.bottom}}};
        const ClassID corners[2] = {kCellDiagonalLineTopLeftAttrBoss, kCellDiagonalLineTopRightAttrBoss};
        for (int32_t d = 0; d < 2; ++d) {
            if (!Bool(cells, cell, corners[d]))
                continue;
            color->SetPortPaint(port, inside);
            port->SetLineWidth(double(weight->GetValue()));
            port->NewPath();
            port->MoveTo(diagonals[d][0].x, diagonals[d][0].y);
            port->LineTo(diagonals[d][1].x, diagonals[d][1].y);
            port->Stroke();
        }
    }
}

// The values are indexes into the arrays of Figures and into kModes in Report, so a new mode needs
// a place in all of them, in the same order.
enum Mode { kKept, kRebuilt, kNaive };

// Kept and rebuilt take the same path through the drawer, except that Invalidate drops the batches
// first, so the gap between their times is the cost of building them. The clip is null, so no
// cell's text is left out for lying outside the raster.
void DrawOnce(const Scene& s, IGraphicsPort* port, Mode mode)
{
    if (mode == kNaive)
        return DrawNaively(s, port);
    InterfacePtr<ITableFrameDrawer> drawer(s.db, s.frame, ITableFrameDrawer::kDefaultIID);
    if (mode == kRebuilt)
        drawer->Invalidate();
    GraphicsData gd(port, port->GetMatrix());
    drawer->Draw(&gd, 0, nullptr);
}

// Draws once more into a recording port with the same scale as the timed one and counts the
// NewPath calls in its log. This happens outside the timed loop, so recording does not weigh on
// the figures.
int32_t PathsOfOneDraw(const Scene& s, Mode mode)
{
    BlitwellObject recording = BlitwellNewRecordingPort(kPageWidth, kPageHeight);
    int32_t paths = 0;
    {
        host::GraphicsPort port(recording, kPageWidth, kPageHeight);
        port.SetResolution(kPpi);
        port.SetTransform(kScale, 0, 0);
        DrawOnce(s, &port, mode);
        for (const std::string& l : blitwell_testing::CallLines(recording))
            paths += l == "NewPath" ? 1 : 0;
    }
    BlitwellObjectRelease(recording);
    return paths;
}

struct Figures {
    std::vector<double> seconds[3];
    int32_t paths[3] = {0, 0, 0};
    std::vector<double> browser;
};
// Draw fills this and Report reads it after all runs. The inner map is sorted by row count, which
// is why Report can take the entry before as the next smaller size.
std::map<std::string, std::map<int64_t, Figures>> g_figures;

// The vector is a copy, so sorting leaves the samples in their order. For an even count the upper
// of the two middle values is taken: 20 samples give the eleventh smallest, 5 give the third.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds headless chromium takes to render the HTML to a PNG of the page
// raster's size; -1 when it cannot be run.
double Screenshot(const std::string& html)
{
    // The shell is asked only once per process; later calls reuse the answer.
    static const bool present = std::system("command -v chromium-headless-shell >/dev/null 2>&1") == 0;
    if (!present)
        return -1;
    const std::string dir = "/tmp/gridmere-draw-bench-" + std::to_string(getpid());
    std::system(("mkdir -p " + dir).c_str());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the browser opens it.
    std::ofstream(dir + "/t.html") << html;
    // CSS pixels are 1/96 inch: 300 dpi is a device scale of 300/96.
    char size[64];
    // The casts drop the fraction: 793.6 by 1122.56 becomes 793 by 1122 CSS pixels. The factor
    // 3.125 in the command is 300/96 written out, so it has to follow any change of kPpi.
    std::snprintf(size, sizeof size, "%d,%d", int(kPageWidth * 96 / kPpi), int(kPageHeight * 96 / kPpi));
    const std::string cmd = "chromium-headless-shell --no-sandbox --disable-gpu --hide-scrollbars "
                            "--force-device-scale-factor=3.125 --window-size=" +
                            std::string(size) + " --screenshot=" + dir + "/t.png " + dir + "/t.html >/dev/null 2>&1";
    // The time covers the whole process, from start to the written PNG, which is why Draw
    // subtracts the time of an empty page.
    const auto t0 = Clock::now();
    const int rc = std::system(cmd.c_str());
    const auto t1 = Clock::now();
    return rc == 0 ? Seconds(t0, t1) : -1;
}

std::string Html(int64_t rows)
{
    // The sizes are written out and have to follow kColumnWidth, kRowHeight and the strokes in
    // MakeTable. nth-child(2) is column 1. A diagonal is a gradient coloured only around its
    // middle: 0.25 points each way make the 0.5 point line, 0.75 each way the 1.5 point one.
    std::string html = "<!DOCTYPE html><html><head><style>body{margin:0}table{border-collapse:collapse;"
                       "border:3pt double black}td{border:0.5pt solid black;width:60pt;height:18pt;padding:0}"
                       "td:nth-child(2){border-right:3pt double rgb(217,26,26)}"
                       "tr:nth-child(even){background-color:rgb(191,217,255)}"
                       ".u{background-image:linear-gradient(to top right,transparent calc(50% - 0.25pt),"
                       "rgb(217,26,26) calc(50% - 0.25pt),rgb(217,26,26) calc(50% + 0.25pt),transparent calc(50% + 0.25pt)),"
                       "linear-gradient(to top left,transparent calc(50% - 0.25pt),"
                       "rgb(217,26,26) calc(50% - 0.25pt),rgb(217,26,26) calc(50% + 0.25pt),transparent calc(50% + 0.25pt))}"
                       ".o{background-image:linear-gradient(to top right,transparent calc(50% - 0.75pt),"
                       "rgb(26,51,204) calc(50% - 0.75pt),rgb(26,51,204) calc(50% + 0.75pt),transparent calc(50% + 0.75pt)),"
                       "linear-gradient(to top left,transparent calc(50% - 0.75pt),"
                       "rgb(26,51,204) calc(50% - 0.75pt),rgb(26,51,204) calc(50% + 0.75pt),transparent calc(50% + 0.75pt))}"
                       "</style></head><body><table>";
    for (int64_t r = 0; r < rows; ++r) {
        html += "<tr>";
        for (int32_t c = 0; c < kColumns; ++c) {
            const bool under = c == kUnderColumn && UnderTextDiagonals(int32_t(r));
            const bool over = c == kOverColumn && OverTextDiagonals(int32_t(r));
            html += under ? "<td class=u></td>" : over ? "<td class=o></td>" : "<td></td>";
        }
        html += "</tr>";
    }
    return html + "</table></body></html>";
}

void Draw(benchmark::State& state, const char* what, Mode mode)
{
    const int64_t n = state.range(0);
    if (!Host().Ready()) {
        state.SkipWithError(Host().Error().c_str());
        return;
    }
    const bool visible = std::string(what) == "visible";
    // Tables live on between runs, so the three modes of one size draw the same table and the
    // large ones are built once. A failed scene is kept too, and makes the later modes of that
    // size skip with the same error.
    static std::map<std::pair<bool, int64_t>, Scene> scenes;
    const int32_t rows = int32_t(n);
    auto found = scenes.find({visible, n});
    if (found == scenes.end())
        found = scenes.emplace(std::make_pair(visible, n), MakeTable(rows, !visible)).first;
    const Scene& s = found->second;
    if (!s.db) {
        state.SkipWithError("the table was not made or its frame does not show every row");
        return;
    }
    // The frame bench's frame is placed by the story's composer.
    if (visible)
        ShowRows(s, rows / 2, kVisibleRows);
    // White RGB, about 26 MB. The offscreen draws into this memory, so the vector is declared
    // first and is destroyed after it. It is not cleared between draws.
    std::vector<uint8_t> pixels(size_t(kPageWidth) * size_t(kPageHeight) * 3, 255);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    if (!offscreen || !offscreen->Create(pixels.data(), kPageWidth, kPageHeight, kPageWidth * 3, 3)) {
        state.SkipWithError("no offscreen");
        return;
    }
    offscreen->SetDrawingSettings(s.db, kPpi, nullptr);
    IGraphicsPort* port = offscreen->GetPort();
    port->SetTransform(kScale, 0, 0);
    DrawOnce(s, port, mode); // the kept batches are built here
    Figures& f = g_figures[what][n];
    for (auto _ : state) {
        // Only the draw lies between the two clock readings. The runs are registered with manual
        // time, so the benchmark library reports the same value that goes into the medians.
        const auto t0 = Clock::now();
        DrawOnce(s, port, mode);
        const auto t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        f.seconds[mode].push_back(Seconds(t0, t1));
    }
    offscreen->Finish();
    f.paths[mode] = PathsOfOneDraw(s, mode);
    // The HTML depends on the row count and not on the mode, so the browser is timed in the kept
    // run alone, once per size. A negative result means it could not run and adds no sample; a
    // difference below zero counts as 0.
    if (!visible && mode == kKept && !benchsupport::Smoke()) {
        const double empty = Screenshot("<!DOCTYPE html><html><body></body></html>");
        const double full = Screenshot(Html(n));
        if (empty >= 0 && full >= 0)
            f.browser.push_back(std::max(0.0, full - empty));
    }
}

void VisibleSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : benchsupport::Sizes())
        b->Arg(n);
    b->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The smoke run leaves out 10,000 rows, the costliest table to set up and draw. Five iterations
// are enough for Median to have a true middle value.
void FrameSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : benchsupport::Smoke() ? std::vector<int64_t>{100, 1000} : std::vector<int64_t>{100, 1000, 10000})
        b->Arg(n);
    b->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The quoted word does two jobs: Draw compares it with "visible" to choose the kind of table, and
// it is the heading under which Report prints the figures.
BENCHMARK_CAPTURE(Draw, visible_kept, "visible", kKept)->Apply(VisibleSizes);
BENCHMARK_CAPTURE(Draw, visible_rebuilt, "visible", kRebuilt)->Apply(VisibleSizes);
BENCHMARK_CAPTURE(Draw, visible_naive, "visible", kNaive)->Apply(VisibleSizes);
BENCHMARK_CAPTURE(Draw, frame_kept, "frame", kKept)->Apply(FrameSizes);
BENCHMARK_CAPTURE(Draw, frame_rebuilt, "frame", kRebuilt)->Apply(FrameSizes);
BENCHMARK_CAPTURE(Draw, frame_naive, "frame", kNaive)->Apply(FrameSizes);

void Report()
{
    static const char* kModes[] = {"kept", "rebuilt", "naive"};
    for (const auto& [what, sizes] : g_figures) {
        std::printf("\n%s (medians; ms and port paths per draw)\n%9s", what.c_str(), "rows");
        for (const char* m : kModes)
            std::printf(" %10s ms %7s paths", m, m);
        std::printf(" %12s\n", "browser ms");
        for (const auto& [n, f] : sizes) {
            std::printf("%9lld", (long long)n);
            // A mode that did not run, for instance because of a benchmark filter, has no samples
            // and prints as 0 with 0 paths.
            for (int m = 0; m < 3; ++m)
                std::printf(" %13.3f %13d", 1e3 * Median(f.seconds[m]), f.paths[m]);
            std::printf(" %12s\n", f.browser.empty() ? "-" : std::to_string(int(1e3 * Median(f.browser))).c_str());
        }
        std::printf("ratios to the next smaller size:\n");
        const Figures* previous = nullptr;
        int64_t previousRows = 0;
        for (const auto& [n, f] : sizes) {
            if (previous) {
                std::printf("%9lld/%-9lld", (long long)n, (long long)previousRows);
                for (int m = 0; m < 3; ++m) {
                    // If the smaller size has no time, the ratio prints as 0.00 instead of
                    // dividing by zero. Medians of 2 ms at 100 rows and 20 ms at 1,000 give 10.00.
                    const double a = Median(previous->seconds[m]);
                    std::printf(" %s %.2f", kModes[m], a > 0 ? Median(f.seconds[m]) / a : 0.0);
                }
                if (!f.browser.empty() && !previous->browser.empty() && Median(previous->browser) > 0)
                    std::printf(" browser %.2f", Median(f.browser) / Median(previous->browser));
                std::printf("\n");
            }
            previous = &f;
            previousRows = n;
        }
    }
}

} // namespace
} // namespace gridmere

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The report reads what the runs gathered, so it has to come after them.
    gridmere::Report();
    benchmark::Shutdown();
    return 0;
}
