// Fitting a table's rows into the story's parcels, one table frame at a
// time, and the frame's entry for the story's composer. The composer meets
// a frame at the character of its first row and asks it to compose at a
// place of the parcel model; the frame lays out its damaged rows, finds how
// many rows fit from that place on, breaks where keeps and merged cells
// allow, and leaves the rest to a continuation frame that the frame list
// makes at the first row left over.
//
// Restarts are bounded: the frame moves on to the next parcel when its
// first rows cannot stay where they are, and a place it already tried, or
// no parcel left, ends the frame with the rows it placed (the rest is
// overset); a row laid out again because it moved is laid out again once.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITextCellContent.h"
#include "Required/Gridmere/draw/ITableFrameDrawer.h"
#include "Required/Gridmere/frame/ITableFrameComposer.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace gridmere {

namespace {

// Fits table rows into parcels by working through the table's row damage, and reports the outcome
// to the story's composer. The inline frame's Compose marks what must be laid out, calls the frame
// composer found on the same boss, and stores the resulting rows and bounds in the layout and the
// frame list. Inside the frame composer, Begin fills a Run, Fit takes the first damaged row again
// and again, and Finish turns the Run into results. The damage object is both queue and output: a
// row is cleared when it is taken up, and rows left for a later frame are marked again. Row
// heights are read through caches, so each height change must refresh them before anything below
// the row is placed.
constexpr double kEpsilon = 1e-8;
// Far larger than kEpsilon, so a y moved by it no longer compares equal to a parcel's top.
// FitFirst takes it off again when it works out the frame's top.
constexpr double kNudge = 0.01;
// FindRoom may answer that it moved the place itself; it is asked again
// from there, a bounded number of times.
constexpr int kMaxRoomAsks = 8;
// A first row laid out again because its height moved the frame.
constexpr int kMaxRelayouts = 2;

// Row keeps 2-6 as the parcel model's start options.
int32_t StartOptionOf(int32_t keeps)
{
    // Value 1 has no start option: ChooseBreak reads it as holding a row together with the row
    // after it. It falls to the default along with 0 and anything above 6.
    switch (keeps) {
    case 2: return kStartNextColumn;
    case 3: return kStartNextPage;
    case 4: return kStartNextFrame;
    case 5: return kStartNextOddPage;
    case 6: return kStartNextEvenPage;
    default: return kStartAnywhere;
    }
}

// Has no fields of its own: what one call learns lives in its Run, so nothing read for one
// composition can be mistaken for current in the next.
class CTableFrameComposer final : public CZelImplementation<ITableFrameComposer> {
public:
    explicit CTableFrameComposer(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Returns the number of rows placed, not a row index. A frame that starts at row 3 and ends
    // with row 5 returns 3. When Begin refuses, the result is 0 and the out parameters are left as
    // the caller set them.
    int32_t Compose(int32_t textIndex, int32_t rowCharIndex, IParcelModel* parcels, int32_t position, ZelReal y,
                    int32_t* parcelIndexOut, ZelRect* frameBounds, bool16* placedFlag, bool16* oldRowsFlag) override
    {
        Run run;
        if (!Begin(run, textIndex, rowCharIndex, parcels, position, y))
            return 0;
        // A row index here; Finish takes it by reference and turns it into the count that is
        // returned.
        int32_t last = Fit(run);
        Finish(run, last, parcelIndexOut, frameBounds, placedFlag, oldRowsFlag);
        return last;
    }

private:
    // The state of one Compose call.
    struct Run {
        int32_t textIndex = 0, rowCharIndex = 0;
        IParcelModel* parcels = nullptr;
        // The parcel to ask from and the depth in it. The parcel model moves both while it looks
        // for room.
        int32_t position = 0;
        double y = 0;
        InterfacePtr<ITableLayout> layout;
        InterfacePtr<IGridmere> grid;
        InterfacePtr<ITableRowDamage> damage;
        InterfacePtr<ITableCellStore> cells;
        InterfacePtr<ITableAttributes> attributes;
        int32_t rows = 0, columns = 0;
        // The rows the frame showed before this call, lastRow included. lastRow has no meaning
        // while frameEmpty is true.
        int32_t firstRow = 0, lastRow = -1;
        bool frameEmpty = true;
        ZelRect oldBounds{};
        // The outer edge of the table's top stroke and of its left stroke. firstRowTop lies half a
        // top stroke below frameTop.
        double frameTop = 0, tableX = 0;
        // oldRowsIntact: no row shown before was marked new when the call began. placeChanged: the
        // frame moved, or it took rows past its old last one. followingChanged: the row after the
        // old last one has to be looked at, and its frame was not already due for layout.
        bool oldRowsIntact = false, oldRowsChanged = false, placeChanged = false, followingChanged = false;
        // How far the old rows grew (or shrank, when negative) in a frame that stayed in its
        // place. MustCheckNext uses it to decide whether the rows below are affected.
        double growth = 0;
        bool16 placed = kTrue;
        double firstRowTopStroke = 0, leftStroke = 0, rightStroke = 0, tableWidth = 0, firstRowTop = 0;
        int32_t alignment = 0;
        double leftIndent = 0, rightIndent = 0;
        bool keepsAllowed = false;
        // The parcel found for the first row; -1 means there is none, and then neither FitLater
        // nor NextPlace goes on.
        int32_t parcelIndexOut = -1;
        TableSizeCache sizes;
        // Indexed by the row's distance from firstRow, with -1 for a value not read yet; see Slot.
        // The same holds for keeps and autoGrow.
        std::vector<double> bottomStroke, minSize;
        ZelMatrix parcelMatrix;
        std::vector<int32_t> keeps, autoGrow;
        bool prepared = false;
        int relayouts = 0;
        std::set<std::pair<int32_t, double>> triedPlaces; // where the frame started
    };

    // Gathers the call's interfaces and the frame's previous state. False means there is nothing
    // to compose: a needed interface is missing, the first row lies past the table's end, or the
    // table has no columns. The cell store and the attributes may be null after a true result, so
    // their users test them.
    bool Begin(Run& run, int32_t textIndex, int32_t rowCharIndex, IParcelModel* parcels, int32_t position, ZelReal y)
    {
        run.textIndex = textIndex, run.rowCharIndex = rowCharIndex, run.parcels = parcels;
        run.position = position, run.y = y;
        run.layout = InterfacePtr<ITableLayout>(this, ITableLayout::kDefaultIID);
        if (!run.layout || !parcels)
            return false;
        run.grid = InterfacePtr<IGridmere>(run.layout->QueryGridmere());
        run.damage = InterfacePtr<ITableRowDamage>(run.layout->QueryRowDamage());
        const UIDRef table = run.layout->GetTableRef();
        run.cells = InterfacePtr<ITableCellStore>(table, ITableCellStore::kDefaultIID);
        run.attributes = InterfacePtr<ITableAttributes>(table, ITableAttributes::kDefaultIID);
        if (!run.grid || !run.damage)
            return false;
        run.rows = run.grid->GetRowCount();
        run.columns = run.grid->GetColumnCount();
        const GridArea area = run.layout->GetGridArea();
        // The stored area may reach past a table that has since lost rows. Clamped to the row
        // count, such a frame is refused by the return below.
        run.firstRow = std::clamp(area.topRow, 0, run.rows);
        run.frameEmpty = area.bottomRow <= area.topRow;
        run.lastRow = area.bottomRow - 1;
        run.oldBounds = run.layout->GetBounds();
        run.frameTop = run.oldBounds.top;
        run.tableX = run.oldBounds.left;
        run.parcelIndexOut = run.layout->FindParcelIndex();
        run.sizes.SetTable(table);
        return run.firstRow < run.rows && run.columns > 0;
    }

    // Reads what all rows share. LayOutRow calls it for each row, and the flag makes the later
    // calls do nothing; a second run would set firstRowTop and the caches back in the middle of
    // the layout.
    void Prepare(Run& run)
    {
        if (run.prepared)
            return;
        run.prepared = true;
        // Both size caches are emptied, as either may hold sizes from before the change that led
        // to this call.
        run.layout->ClearSizeCache();
        run.sizes.Clear();
        // The per-row caches grow with the rows this frame reaches, not
        // with the table.
        run.bottomStroke.clear();
        run.minSize.clear();
        run.keeps.clear();
        run.autoGrow.clear();
        if (run.cells) {
            run.cells->GetRowEdgeWeight(run.firstRowTopStroke, run.firstRow, kTopSide);
            run.cells->GetColumnEdgeWeight(run.leftStroke, 0, kFalse);
            run.cells->GetColumnEdgeWeight(run.rightStroke, run.columns - 1, kTrue);
        }
        // Strokes are centred on the grid lines, so half the top stroke lies above the first row.
        // With frameTop 100 and a stroke of 2 the row starts at 101.
        run.firstRowTop = run.frameTop + run.firstRowTopStroke / 2;
        // The outer width: columns of 300 in all with edge strokes of 2 and 4 give 300 + 1 + 2 =
        // 303.
        run.tableWidth = double(run.sizes.GetColumnsWidth(0, run.columns)) + run.leftStroke / 2 + run.rightStroke / 2;
        run.keepsAllowed = run.parcels->AllowsStartOptions() != kFalse;
        ReadParagraph(run);
        // A last row at or past the row count means rows were removed, so the old rows cannot
        // count as intact. Rows that are merely marked changed do not end it, only new ones do.
        run.oldRowsIntact = !run.frameEmpty && run.lastRow < run.rows;
        for (int32_t r = run.firstRow; run.oldRowsIntact && r <= run.lastRow; ++r)
            if (run.damage->IsRowNew(r))
                run.oldRowsIntact = false;
    }

    // The alignment of the paragraph that holds the frame's first row.
    void ReadParagraph(Run& run)
    {
        // Without text attributes, or with a negative character index, the alignment stays 0,
        // which FitFirst places at the left.
        InterfacePtr<ITextModel> story(run.parcels->QueryStory());
        InterfacePtr<ITextAttributeAccess> access(story, ITextAttributeAccess::kDefaultIID);
        if (!access || run.rowCharIndex < 0)
            return;
        InterfacePtr<ITextAttrInt32> alignment(static_cast<ITextAttrInt32*>(access->QueryAttributeAt(
            run.rowCharIndex, run.rowCharIndex + 1, kTextAttrAlignBodyBoss, kTextAttrAlignmentIID)));
        if (alignment)
            run.alignment = alignment->Get();
    }

    // ---- per-row values, read once per call ----
    double Height(Run& run, int32_t r) { return run.sizes.GetRowsHeight(r, 1); }
    // An empty range gives 0. Callers rely on it: the distance from the first row to itself is
    // asked for as (firstRow, firstRow - 1).
    double Heights(Run& run, int32_t first, int32_t last) // first .. last inclusive
    {
        return last < first ? 0.0 : double(run.sizes.GetRowsHeight(first, last - first + 1));
    }
    // Finds a row's cache entry and grows the vector up to it, filling with -1 for "not read".
    // Offset 5 in a cache of 3 makes it 6 long. The offset must not be negative, so callers stay
    // at or below the frame's first row. The reference is good until the same vector grows again.
    template <class T>
    static T& Slot(std::vector<T>& cache, int32_t offset)
    {
        if (size_t(offset) >= cache.size())
            cache.resize(size_t(offset) + 1, T(-1));
        return cache[size_t(offset)];
    }
    // The cache holds the full stroke weight, and half of it is returned: the part that hangs
    // below the row's lower edge. Without a cell store the weight is 0.
    double HalfBottom(Run& run, int32_t r)
    {
        double& w = Slot(run.bottomStroke, r - run.firstRow);
        if (w < 0) {
            w = 0;
            if (run.cells)
                run.cells->GetRowEdgeWeight(w, r, kBottomSide);
        }
        return w / 2;
    }
    // Reads an integer row attribute once per call. A missing attribute counts as 0, and a
    // negative value is raised to 0 because negative marks an entry not read yet.
    int32_t RowInt(Run& run, std::vector<int32_t>& cache, int32_t r, ClassID cls)
    {
        int32_t& v = Slot(cache, r - run.firstRow);
        if (v < 0) {
            v = 0;
            if (run.cells)
                if (InterfacePtr<ITableAttrInt32> a{static_cast<ITableAttrInt32*>(
                        run.cells->QueryRowAttribute(r, cls, ITableAttrInt32::kDefaultIID))})
                    v = std::max(0, a->GetValue());
        }
        return v;
    }
    int32_t Keeps(Run& run, int32_t r) { return RowInt(run, run.keeps, r, kRowKeepsAttrBoss); }
    bool AutoGrows(Run& run, int32_t r) { return RowInt(run, run.autoGrow, r, kRowAutoGrowAttrBoss) != 0; }
    // Same scheme as RowInt for a real value: absent or negative means a minimum of 0, that is, no
    // limit on shrinking beyond the text itself.
    double MinSize(Run& run, int32_t r)
    {
        double& v = Slot(run.minSize, r - run.firstRow);
        if (v < 0) {
            v = 0;
            if (run.cells)
                if (InterfacePtr<ITableAttrReal> a{static_cast<ITableAttrReal*>(
                        run.cells->QueryRowAttribute(r, kRowMinRowSizeAttrBoss, ITableAttrReal::kDefaultIID))})
                    v = std::max(0.0, double(a->GetValue()));
        }
        return v;
    }
    // No merged cell enters the row from above.
    bool RowStartsBlock(Run& run, int32_t r)
    {
        // A cell anchored in row 4 and spanning two rows makes this false for row 5 and leaves row
        // 4 unaffected.
        for (int32_t c = 0; c < run.columns; ++c)
            if (run.grid->GetAnchor({r, c}).row != r)
                return false;
        return true;
    }
    // The anchor row of the merged cells that enter r from above, walked up
    // while it moves, never above the frame's first row.
    int32_t BlockTop(Run& run, int32_t r)
    {
        // One pass is not enough, since a higher row can be entered by other merged cells. With
        // cells over rows 5-7 and 3-5, row 7 leads to 5 and then to 3. Anchors above the frame
        // count as its first row, which ends the walk there.
        int32_t top = r;
        for (bool moved = true; moved && top > run.firstRow;) {
            moved = false;
            for (int32_t c = 0; c < run.columns; ++c) {
                const int32_t anchor = std::max(run.grid->GetAnchor({top, c}).row, run.firstRow);
                if (anchor < top) {
                    top = anchor;
                    moved = true;
                }
            }
        }
        return top;
    }
    // The last row the merged cells of r reach, walked down while it grows.
    int32_t BlockBottom(Run& run, int32_t r)
    {
        // The bound grows inside the loop that it limits. If a cell of row 2 reaches row 4 and one
        // anchored in row 4 reaches row 6, the result is 6. The last clamp guards against a span
        // that runs past the table.
        int32_t bottom = r;
        for (int32_t at = r; at <= bottom && at < run.rows; ++at)
            for (int32_t c = 0; c < run.columns; ++c) {
                const GridAddress anchor = run.grid->GetAnchor({at, c});
                bottom = std::max(bottom, anchor.row + run.grid->GetCellSpan(anchor).rows - 1);
            }
        return std::min(bottom, run.rows - 1);
    }

    // ---- the parcel model ----
    bool Ask(Run& run, int32_t* position, double* y, double height, ParcelRoom* room)
    {
        // position and y come back as the parcel model left them, so a caller that must keep its
        // own place passes copies, as FitLater does.
        ZelReal at = *y;
        for (int i = 0; i < kMaxRoomAsks; ++i) {
            if (run.parcels->FindRoom(position, &at, height, room)) {
                *y = at;
                return true;
            }
        }
        *y = at;
        // When the asks run out, the last answer is still taken if it names a parcel.
        return room->parcelIndex != -1;
    }
    // Room for the first row: it fixes the frame's parcel, top and left.
    bool FitFirst(Run& run, double height, double halfBottom)
    {
        const int32_t keeps = Keeps(run, run.firstRow);
        // The start option stays set in the parcel model, which is why FitLater puts it back to 0
        // before it asks.
        run.parcels->SetStartOption(run.keepsAllowed && keeps >= 2 && keeps <= 6 ? StartOptionOf(keeps) : 0);
        // The first row needs room for the stroke halves outside it too: a height of 20 between
        // strokes of 2 asks for 1 + 20 + 1 = 22.
        const double asked = run.firstRowTopStroke / 2 + height + halfBottom;
        ParcelRoom room;
        Ask(run, &run.position, &run.y, asked, &room);
        const int32_t count = run.parcels->GetParcelCount();
        // Steps over parcels that cannot be used and asks again in each next one. The step count
        // is held against the parcel count, so a chain of parcels that leads back on itself ends
        // with no parcel instead of looping.
        for (int32_t steps = 0; room.parcelIndex != -1 && !run.parcels->IsParcelUsable(room.parcelIndex); ++steps) {
            ZelReal y = run.y;
            const int32_t next = steps > count ? -1 : run.parcels->NextParcel(room.parcelIndex, &run.position, &y);
            run.y = y;
            if (next == -1) {
                room.parcelIndex = -1;
                break;
            }
            Ask(run, &run.position, &run.y, asked, &room);
        }
        bool repeated = false;
        // The answer says to start over and its height is not the one asked for, so the question
        // is put once more from just below the top of the parcel it named.
        if (room.parcelIndex != -1 && room.flag && room.kind == ParcelRoom::kStartOver &&
            std::fabs(double(room.bottom) - double(room.top) - asked) >= kEpsilon) {
            run.position = room.parcelIndex;
            run.y = double(room.parcelBounds.top) + kNudge;
            Ask(run, &run.position, &run.y, asked, &room);
            repeated = true;
        }
        // Set even when no parcel was found: a parcel index of -1 then tells LayOutRow, FitLater
        // and NextPlace that the frame has no place.
        run.parcelIndexOut = room.parcelIndex;
        run.parcelMatrix = room.parcelMatrix;
        run.placed = room.flag;
        if (room.parcelIndex == -1)
            return false;
        // The top is counted up from the bottom of the room, and the nudge added for the second
        // question is taken off. A bottom of 122.01 with 22 asked gives 100 after a repeated
        // question.
        run.frameTop = double(room.bottom) - asked - (repeated ? kNudge : 0.0);
        run.firstRowTop = run.frameTop + run.firstRowTopStroke / 2;
        const ZelRect& parcel = room.parcelBounds;
        // Where the room is split into intervals, the outermost edges count and gaps between them
        // are ignored. Without intervals the parcel's own edges are used.
        const double roomLeft = room.intervals.empty() ? double(parcel.left) : double(room.intervals.front().left);
        const double roomRight = room.intervals.empty() ? double(parcel.right) : double(room.intervals.back().right);
        const double left = std::max(roomLeft, double(parcel.left) + run.leftIndent);
        const double right = std::min(roomRight, double(parcel.right) - run.rightIndent);
        // Alignment 1 centres, 2 sets right, anything else sets left. Between 50 and 450 a table
        // 300 wide starts at 100, 150 or 50. A table wider than the room may start left of it when
        // centred or set right.
        run.tableX = run.alignment == 1 ? (left + right) / 2 - run.tableWidth / 2
                     : run.alignment == 2 ? right - run.tableWidth
                                          : left;
        return true;
    }
    // A later row fits when the room for the rows after the first, down to
    // it, starts right below the first row in the frame's parcel.
    bool FitLater(Run& run, int32_t r, double height, double halfBottom)
    {
        if (run.parcelIndexOut == -1)
            return false;
        // Measured from the row's own top and not from frameTop, since the half stroke above was
        // already part of the first question.
        double start = run.firstRowTop + Height(run, run.firstRow);
        const ZelRect parcel = run.parcels->GetParcelBounds(run.parcelIndexOut);
        // Only a first row with no height and no stroke above it leaves the start at the parcel's
        // top.
        if (std::fabs(start - double(parcel.top)) < kEpsilon)
            start += kNudge;
        // The whole stretch below the first row is asked for in one piece. With rows 20 high, a
        // first row 0 and a half stroke of 1, row 3 asks for 40 + 20 + 1 = 61.
        const double asked = Heights(run, run.firstRow + 1, r - 1) + height + halfBottom;
        // Copies, because Ask moves what it is given and the frame's own place must survive a
        // failed try.
        int32_t position = run.parcelIndexOut;
        double y = start;
        run.parcels->SetStartOption(0);
        ParcelRoom room;
        Ask(run, &position, &y, asked, &room);
        // Room in another parcel, or lower in this one, does not help: the rows must follow the
        // first one without a gap.
        return room.parcelIndex == run.parcelIndexOut && std::fabs(double(room.top) - start) < kEpsilon;
    }
    // Moves the Run to the next parcel. position and y may have changed even when the answer is
    // false, so Fit saves them before the call and puts them back.
    bool NextPlace(Run& run)
    {
        if (run.parcelIndexOut == -1)
            return false;
        ZelReal y = run.y;
        const int32_t next = run.parcels->NextParcel(run.parcelIndexOut, &run.position, &y);
        run.y = y;
        // The insert fails for a place that is already in the set, which keeps the frame from
        // circling between the same places. Nothing is inserted when there is no next parcel.
        if (next == -1 || !run.triedPlaces.insert({run.position, run.y}).second)
            return false;
        return true;
    }

    // ---- rows ----
    void SetRowHeight(Run& run, int32_t r, double h)
    {
        if (!run.attributes)
            return;
        // The height goes through the table's row attributes for this one row. The computed flag
        // is set on the attribute before it joins the list, so that both are applied together.
        AttributeBossList list;
        InterfacePtr<IZelUnknown> height(NewTableAttr<ITableAttrReal>(kRowHeightAttrBoss, ZelReal(h)));
        if (!height)
            return;
        if (InterfacePtr<IBoolData> computed{height, IID_IROWHEIGHTCOMPUTED})
            computed->Set(kTrue);
        list.ApplyAttribute(height);
        run.attributes->ApplyRowAttributes({r, 1}, &list, nullptr);
        // Both caches still hold the old height. Without the refresh, Heights and the cell
        // rectangles composed next would use it.
        run.sizes.RefreshRowHeight(r);
        run.layout->RefreshRowHeight(r);
    }
    // The cells of row r to measure (those that end in it); cells that
    // continue below the row have their last row laid out again.
    std::vector<GridAddress> CellsEndingIn(Run& run, int32_t r)
    {
        std::vector<GridAddress> out;
        // Steps from cell to cell by span, so a merged cell is met once. A cell at column 2 that
        // is 3 wide continues at column 5; the step is at least 1, so the loop ends even for a
        // span of 0.
        for (int32_t c = 0; c < run.columns;) {
            const GridAddress anchor = run.grid->GetAnchor({r, c});
            const GridSpan span = run.grid->GetCellSpan(anchor);
            const int32_t last = anchor.row + span.rows - 1;
            // A side effect callers depend on: the last row of a cell that goes on below is marked
            // new, so the main loop reaches it and measures the cell there.
            if (last > r && last < run.rows && !run.damage->IsRowNew(last))
                run.damage->MarkRowsNew(last, 1);
            else if (last == r)
                out.push_back(anchor);
            c = anchor.col + std::max(1, span.cols);
        }
        return out;
    }
    double CellReal(Run& run, const GridAddress& at, ClassID cls)
    {
        InterfacePtr<ITableAttrReal> a(run.cells ? static_cast<ITableAttrReal*>(run.cells->QueryCellAttribute(
                                                       at, cls, ITableAttrReal::kDefaultIID, nullptr))
                                                 : nullptr);
        return a ? double(a->GetValue()) : 0.0;
    }
    // Composes a cell's text into its rectangle down to rowBottom; when
    // measuring, the height the text needs beyond the cell's rectangle
    // (negative when it needs less), up to the row's maximum size. Nothing
    // for a cell without text of its own.
    std::optional<double> ComposeCell(Run& run, const GridAddress& anchor, double rowBottom, bool measuring)
    {
        // No value means the cell has no say in the row's height, which differs from 0.0, where
        // its text fits exactly. LayOutRow takes a maximum over the values it gets, so a 0.0 from
        // a cell without text would stop a row from shrinking.
        InterfacePtr<ITableCellContent> content(run.grid->QueryCellContent(anchor));
        if (!content || content->GetContentType() != kTextCellStoryThreadBoss)
            return std::nullopt;
        // The text engine of the cell composes its text; without one there
        // is nothing to measure and the row keeps its height.
        if (!InterfacePtr<IParcelModel>(content, IParcelModel::kDefaultIID))
            return std::nullopt;
        auto* text = static_cast<ITextCellContent*>(content.get());
        const GridSpan span = run.grid->GetCellSpan(anchor);
        const int32_t last = anchor.row + span.rows - 1;
        const double left = run.tableX + run.leftStroke / 2 + double(run.sizes.GetColumnsWidth(0, anchor.col));
        const double right = left + double(run.sizes.GetColumnsWidth(anchor.col, span.cols));
        // A cell that began in an earlier frame has its anchor above the first row; here its
        // rectangle starts at the frame's top.
        const double top = anchor.row >= run.firstRow ? run.firstRowTop + Heights(run, run.firstRow, anchor.row - 1)
                                                      : run.frameTop;
        const ZelRect cell{left, top, right, rowBottom};
        // How much further the text may reach while it is measured: with a maximum size of 200 and
        // a current height of 20 it is 180. It stays 0 when not measuring or when the row is
        // already at its maximum.
        double deeper = 0;
        if (measuring)
            if (InterfacePtr<ITableGeometry> geometry{run.layout->GetTableRef(), ITableGeometry::kDefaultIID})
                deeper = std::max(0.0, double(geometry->GetRowsMaxSize(last, 1)) - Height(run, last));
        double half[4] = {0, 0, 0, 0}; // left, right, top, bottom
        if (run.cells)
            for (int32_t side : {kLeftSide, kRightSide, kTopSide, kBottomSide}) {
                run.cells->GetMaxSideWeight(half[side], anchor, side);
                half[side] *= 0.5;
            }
        const double inset[4] = {CellReal(run, anchor, kCellLeftInsetAttrBoss), CellReal(run, anchor, kCellRightInsetAttrBoss),
                                 CellReal(run, anchor, kCellTopInsetAttrBoss), CellReal(run, anchor, kCellBottomInsetAttrBoss)};
        // The larger of inset and half stroke counts, so text does not run under a stroke. An
        // inset of 4 beside a stroke of 2 gives 4; an inset of 0.5 gives 1.
        double in[4];
        for (int side = 0; side < 4; ++side)
            in[side] = inset[side] > half[side] + kEpsilon ? inset[side] : half[side];
        // Takes the insets off each axis only where they fit. A width of 6 with insets of 4 and 4
        // stays 6, since taking them off would turn the rectangle inside out.
        auto deflate = [&](ZelRect r) {
            if (in[kLeftSide] + in[kRightSide] <= r.Width() + kEpsilon)
                r = {double(r.left) + in[kLeftSide], r.top, double(r.right) - in[kRightSide], r.bottom};
            if (in[kTopSide] + in[kBottomSide] <= r.Height() + kEpsilon)
                r = {r.left, double(r.top) + in[kTopSide], r.right, double(r.bottom) - in[kBottomSide]};
            return r;
        };
        const ZelRect textRect = deflate(cell);
        const ZelRect depthRect = deflate({cell.left, cell.top, cell.right, double(cell.bottom) + deeper});
        // UpdateParcel below addresses parcel 0, so a cell that has no parcel yet gets one first.
        if (text->GetParcelCount() == 0)
            text->InsertParcel(0);
        InterfacePtr<IParcelList> parcels(run.parcels, IParcelList::kDefaultIID);
        const UID frame = parcels && run.parcelIndexOut != -1 ? parcels->GetFrameUID(run.parcelIndexOut) : kInvalidUID;
        // While its row composes it, the damage the cell reports of its own
        // text is this composing's: it does not damage the row again.
        content->SetWasContentDamaged(kTrue);
        text->UpdateParcel(0, frame, run.parcelMatrix, cell, textRect, measuring ? depthRect : textRect,
                           measuring ? ITextCellContent::kHorizontalRotations : 0);
        // Composed in its new rectangle, the cell's last parcel says whether
        // its text is overset.
        if (InterfacePtr<IParcelList> own{content, IParcelList::kDefaultIID})
            own->UpdateOverset(0);
        // Taken back only after UpdateOverset, so the mark covers that step as well. The exits
        // above come before it is set and need no cleanup.
        content->SetWasContentDamaged(kFalse);
        if (!measuring)
            return 0.0;
        // The text's height plus the space above and below it, again with the larger of inset and
        // half stroke on each side.
        const double needed = text->GetUnrotatedHeight(0) + std::max(inset[kTopSide], half[kTopSide]) +
                              std::max(inset[kBottomSide], half[kBottomSide]);
        const double available = cell.Height() + deeper;
        // The need is capped at the space available, then compared with the cell's height. For a
        // cell 20 high that may reach 200, a need of 35 gives 15, a need of 12 gives -8 and a need
        // of 250 gives 180.
        return (available < needed - kEpsilon ? available : needed) - cell.Height();
    }
    // Whether row r fits; on kFalse the frame ends before it.
    bool LayOutRow(Run& run, int32_t r)
    {
        Prepare(run);
        // Cleared before the work, so that marks made during it survive: those of cells that go on
        // below, and the row's own when it has to be laid out again. If the row fails, Fit marks
        // it anew.
        run.damage->ClearRow(r);
        const bool grows = AutoGrows(run, r);
        const double h0 = Height(run, r);
        if (r == run.firstRow) {
            // FitFirst is called in either case, since it also sets the frame's place. An
            // auto-growing row goes on after a failure, because its text may need less than the
            // present height.
            if (!FitFirst(run, h0, HalfBottom(run, r)) && !grows)
                return false;
        } else {
            const int32_t keeps = Keeps(run, r);
            // A row that asks to start elsewhere ends the frame before it, so that it becomes a
            // first row and FitFirst can honour the option. A row entered by a merged cell from
            // above cannot start a frame and is treated like any other.
            if (run.keepsAllowed && keeps >= 2 && keeps <= 6 && RowStartsBlock(run, r))
                return false;
            // For an auto-growing row the question waits until its final height is known, further
            // down.
            if (!grows && !FitLater(run, r, h0, HalfBottom(run, r)))
                return false;
        }
        // The row's cells measured; an auto-growing row follows its text,
        // no lower than its minimum size.
        const double rowTop = run.firstRowTop + Heights(run, run.firstRow, r - 1);
        const std::vector<GridAddress> measured = CellsEndingIn(run, r);
        std::optional<double> extra;
        for (const GridAddress& cell : measured)
            // A row of fixed height composes its cells in their own rectangles
            // (no depth below), so text they cannot hold is overset.
            if (const std::optional<double> e = ComposeCell(run, cell, rowTop + h0, grows); e && grows)
                extra = extra ? std::max(*extra, *e) : *e;
        double h = h0;
        if (extra) {
            double e = *extra;
            // Shrinking stops at the minimum size: a height of 20, a change of -8 and a minimum of
            // 15 give a change of -5. Growing needs no such check.
            if (e < -kEpsilon && h0 + e < MinSize(run, r) - kEpsilon)
                e = MinSize(run, r) - h0;
            // With the height unchanged the cells already stand in their final rectangles, so the
            // second pass is skipped.
            if (std::fabs(e) >= kEpsilon) {
                h = h0 + e;
                SetRowHeight(run, r, h);
                // The first pass used the old lower edge. This one composes the cells in the new
                // rectangle, without measuring, and must follow SetRowHeight.
                for (const GridAddress& cell : measured)
                    ComposeCell(run, cell, rowTop + h, false);
            }
        }
        const double change = h - h0;
        if (r == run.firstRow) {
            if (std::fabs(change) >= kEpsilon) {
                const int32_t parcel = run.parcelIndexOut;
                const double top = run.frameTop, x = run.tableX;
                // A different height can lead to a different place, so the room is asked for
                // again. If there is none, the old height goes back, as the row will be laid out
                // afresh elsewhere.
                if (!FitFirst(run, h, HalfBottom(run, r))) {
                    SetRowHeight(run, r, h0);
                    return false;
                }
                // The cells were composed for the old place, with its coordinates and parcel
                // matrix. When the place moved, the row is done over, until kMaxRelayouts is
                // reached.
                if ((parcel != run.parcelIndexOut || std::fabs(top - run.frameTop) >= kEpsilon ||
                     std::fabs(x - run.tableX) >= kEpsilon) &&
                    run.relayouts < kMaxRelayouts) {
                    ++run.relayouts;
                    run.damage->MarkRowsNew(r, 1);
                    return LayOutRow(run, r);
                }
            }
            // Catches an auto-growing row whose first question found no parcel and whose height
            // then did not change, so that the question was not repeated.
            if (run.parcelIndexOut == -1)
                return false;
            // In the same parcel at the same top and left, only the height change can affect the
            // rows below. Otherwise all of them have moved and must be checked.
            if (!run.frameEmpty && run.parcelIndexOut == run.layout->FindParcelIndex() &&
                std::fabs(run.frameTop - double(run.oldBounds.top)) < kEpsilon &&
                std::fabs(run.tableX - double(run.oldBounds.left)) < kEpsilon)
                run.growth = change;
            else
                run.placeChanged = true;
            return true;
        }
        // An auto-growing row is asked about here even when its height stayed the same, because
        // the earlier question was skipped for it.
        if (std::fabs(change) >= kEpsilon || grows) {
            if (!FitLater(run, r, h, HalfBottom(run, r))) {
                // A row that no longer fits after it grew keeps its old
                // height for the frame it goes to.
                if (std::fabs(change) >= kEpsilon)
                    SetRowHeight(run, r, h0);
                return false;
            }
            // A row past the old last one came from a later frame, so its whole height is new here
            // and not just the change. Rows the frame already had add to growth.
            if (!run.frameEmpty && r > run.lastRow)
                run.placeChanged = true;
            else
                run.growth += change;
        }
        return true;
    }
    bool RecomposeRowCells(Run& run, int32_t r)
    {
        // A row marked changed but not new keeps its height and place: its mark is cleared and it
        // counts as fitting. If it was the frame's last row and the next damaged row is a changed
        // one right after it, that row is marked new so that the loop lays it out fully.
        run.damage->ClearRow(r);
        if (run.oldRowsIntact && !run.frameEmpty && r == run.lastRow && r + 1 < run.rows &&
            run.damage->FirstDamagedRow() == r + 1 && run.damage->IsRowChanged(r + 1))
            run.damage->MarkRowsNew(r + 1, 1);
        return true;
    }
    // Decides whether row r + 1 must be laid out although nothing marked it. This is how one
    // changed height travels down the frame, a row at a time.
    bool MustCheckNext(Run& run, int32_t r)
    {
        if (r + 1 >= run.rows)
            return false;
        const bool atOldLast = !run.frameEmpty && r == run.lastRow;
        bool must = true;
        if (!run.placeChanged) {
            // With heights as before, rows inside the frame stay where they are. After the old
            // last row only a row marked changed is looked at.
            if (std::fabs(run.growth) < kEpsilon)
                must = atOldLast && run.damage->IsRowChanged(r + 1);
            else if (atOldLast && run.growth > kEpsilon)
                must = !(!run.damage->HasDamage() || run.damage->FirstDamagedRow() > r + 1 ||
                         run.damage->IsRowNew(r + 1) || run.damage->IsRowChanged(r + 1));
        }
        if (must && atOldLast) {
            run.followingChanged = true;
            InterfacePtr<ITableFrameList> frames(run.layout->GetTableRef(), ITableFrameList::kDefaultIID);
            InterfacePtr<ITableLayout> next(frames ? frames->QueryLayoutForRow(r + 1) : nullptr);
            // If the next frame shows no rows or holds a row marked new, it is due for layout
            // anyway, and Fit need not treat the rows after the break as staying there.
            if (run.damage->HasDamage() && next) {
                const GridArea shows = next->GetGridArea();
                bool fresh = shows.bottomRow <= shows.topRow;
                for (int32_t i = shows.topRow; !fresh && i < shows.bottomRow; ++i)
                    fresh = run.damage->IsRowNew(i);
                if (fresh)
                    run.followingChanged = false;
            }
        }
        return must;
    }
    // The break row and the rows it moves to the next frame.
    int32_t ChooseBreak(Run& run, int32_t breakRow, int32_t& count)
    {
        // Moves the break up so that it neither cuts a merged cell nor parts a row from one it is
        // kept with. Say row 8 fails, a merged cell joins it to row 7, and row 6 has keep 1: b is
        // 7, k becomes 6, and rows 6 to 8 move on.
        const int32_t b = BlockTop(run, breakRow);
        int32_t chosen = b;
        if (b != run.firstRow) {
            int32_t k = b;
            while (k > run.firstRow && Keeps(run, k - 1) == 1)
                --k;
            if (k != b) {
                const int32_t t = BlockTop(run, k);
                // The kept rows are tied by merged cells to the frame's first row. Breaking there
                // would empty the frame, so the break goes right after the first row's block, or
                // to b if that comes sooner.
                if (t == run.firstRow && t != k)
                    k = std::min(b, BlockBottom(run, run.firstRow) + 1);
            }
            if (k == run.firstRow) {
                const int32_t parcel = run.parcels->FindParcelOfTextIndex(run.textIndex);
                // The keeps reach the first row, so the whole frame would have to move. If it
                // already starts its parcel's text, moving gains nothing and the keeps give way to
                // b. Otherwise returning firstRow tells Fit to try the next place.
                chosen = parcel == -1 || run.parcels->GetParcelTextStart(parcel) == run.textIndex ? b : run.firstRow;
            } else {
                chosen = k;
            }
        }
        // count comes in as 1 for the failed row and grows by the rows pulled along: from row 8
        // back to 6 makes it 3.
        count += breakRow - chosen;
        return chosen;
    }

    // The main loop; the last row placed.
    int32_t Fit(Run& run)
    {
        Prepare(run);
        run.triedPlaces.insert({run.position, run.y});
        // One before the first row stands for "no row placed".
        int32_t last = run.firstRow - 1;
        for (;;) {
            bool broke = false;
            int32_t r = -1;
            while (run.damage->HasDamage()) {
                r = run.damage->FirstDamagedRow();
                // Damage above this frame or past the table's end is not for this frame; the loop
                // ends without a break.
                if (r < run.firstRow || r >= run.rows)
                    break;
                // The next damage lies beyond the row after the old last one, so the old rows in
                // between stand as they are. With old rows 0-4, row 2 just done and damage at row
                // 9, the frame ends with row 4.
                if (!run.frameEmpty && last >= run.firstRow && last <= run.lastRow && r > run.lastRow + 1) {
                    last = run.lastRow;
                    break;
                }
                const bool fits = run.damage->IsRowChanged(r) ? RecomposeRowCells(run, r) : LayOutRow(run, r);
                if (!fits) {
                    broke = true;
                    break;
                }
                last = r;
                if (MustCheckNext(run, r)) {
                    // Marking the next row is what keeps the inner loop going, as it only looks at
                    // damage.
                    run.damage->MarkRowsNew(r + 1, 1);
                    if (!run.frameEmpty && r == run.lastRow)
                        run.placeChanged = true;
                }
            }
            if (!broke)
                break;
            int32_t count = 1;
            int32_t breakRow = r;
            // When the first row itself fails there is nothing above it to move the break to, and
            // ChooseBreak is not asked.
            if (breakRow != run.firstRow)
                breakRow = ChooseBreak(run, breakRow, count);
            if (breakRow == run.firstRow && r != run.firstRow) {
                // The whole frame moves on. With no place left, or one it
                // tried before, the frame ends where it is with the rows
                // that fit there.
                const int32_t position = run.position;
                const double y = run.y;
                if (!NextPlace(run)) {
                    run.position = position, run.y = y;
                    // LayOutRow cleared the failed row's mark, so it is set again for whoever lays
                    // the row out next.
                    run.damage->MarkRowsNew(r, 1);
                    last = r - 1;
                    break;
                }
                // Starts over from the first row in the new place. The rows after it are marked
                // one by one as MustCheckNext sees that the place changed.
                run.damage->MarkRowsNew(run.firstRow, 1);
                run.followingChanged = false;
                last = run.firstRow - 1;
                continue;
            }
            if (breakRow == run.firstRow) {
                // Not even the first row fits: it stays marked, and last falls to one before it,
                // so no row is placed.
                run.damage->MarkRowsNew(breakRow, count);
            } else {
                if (breakRow == run.lastRow + 1 && run.followingChanged) {
                    // The rows after stay in their frames and are laid out
                    // again there.
                    run.damage->MarkRowsNew(breakRow, count);
                    count = 0;
                }
                if (count == 0 && !run.frameEmpty && run.layout->GetParcelIndex() != run.parcelIndexOut)
                    count = 1;
                if (count > 0)
                    run.damage->MarkRowsNew(breakRow, count);
            }
            last = breakRow - 1;
            break;
        }
        // Rows after the last one handled stay if nothing up to the old last row is damaged. With
        // old rows 0-4 and only row 1 laid out at the same height, last goes from 1 to 4; without
        // this the frame would drop rows 2-4. After a break inside the old rows the break row is
        // marked, so the shorter result stands.
        if (!run.frameEmpty && last < run.lastRow &&
            !(run.damage->HasDamage() && run.damage->FirstDamagedRow() <= run.lastRow))
            last = run.lastRow;
        return last;
    }

    void Finish(Run& run, int32_t& last, int32_t* parcelIndexOut, ZelRect* frameBounds, bool16* placedFlag,
                bool16* oldRowsFlag)
    {
        const int32_t placed = std::max(0, last - run.firstRow + 1);
        // The same rows as before and none of them new at the start: the previous bounds are
        // reported and placedFlag is left as the caller set it.
        if (!run.frameEmpty && last == run.lastRow && run.oldRowsIntact && !run.oldRowsChanged) {
            if (parcelIndexOut)
                *parcelIndexOut = run.layout->FindParcelIndex() != -1 ? run.layout->FindParcelIndex()
                                                                      : run.layout->GetParcelIndex();
            if (frameBounds)
                *frameBounds = run.oldBounds;
            if (oldRowsFlag)
                *oldRowsFlag = kFalse;
        } else {
            if (parcelIndexOut)
                *parcelIndexOut = run.parcelIndexOut;
            if (placedFlag)
                *placedFlag = run.placed;
            if (oldRowsFlag)
                *oldRowsFlag = !run.frameEmpty && run.oldRowsIntact ? kTrue : kFalse;
            // The outer bounds, strokes included. From a frameTop of 100 with strokes of 2, three
            // rows of 20 start at 101 and end at 101 + 60 + 1 = 162. HalfBottom needs a row of
            // this frame, hence the separate case for none placed.
            if (frameBounds) {
                if (placed == 0)
                    *frameBounds = {};
                else
                    *frameBounds = {run.tableX, run.frameTop, run.tableX + run.tableWidth,
                                    run.firstRowTop + Heights(run, run.firstRow, last) + HalfBottom(run, last)};
            }
        }
        // From here on the caller's variable holds a count instead of a row index.
        last = placed;
    }
};

// The frame's entry for the story's composer: compose at a place, move,
// report bounds and the rows it stands for. Three values of the stored
// form are kept for the file's sake and never read.
class CTableInlineFrame final : public CZelImplementation<IInlineFrame> {
public:
    explicit CTableInlineFrame(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Compose(int32_t textIndex, int32_t rowCharIndex, IParcelModel* parcels, int32_t position, ZelReal y,
                 bool16 keepFirstRow, int32_t* parcelIndexOut, ZelRect* frameBounds, int32_t* rowsOut,
                 bool16* placedFlag, bool16* composedOut, int32_t* nextDamagedOut, int32_t* lastRowOut,
                 bool16* oldRowsFlag) override
    {
        // These values are reported when an interface is missing: no parcel, no rows and empty
        // bounds.
        int32_t parcelIndex = -1, rows = 0, nextDamaged = -1, lastRow = rowCharIndex;
        ZelRect bounds{};
        bool16 placed = kFalse, oldRows = kFalse;
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(layout ? layout->QueryGridmere() : nullptr);
        InterfacePtr<ITableRowDamage> damage(layout ? layout->QueryRowDamage() : nullptr);
        InterfacePtr<ITableFrameList> frames(layout ? layout->GetTableRef() : UIDRef(), ITableFrameList::kDefaultIID);
        InterfacePtr<ITableFrameComposer> composer(this, ITableFrameComposer::kDefaultIID);
        if (layout && grid && damage && frames && composer && parcels) {
            // Lifted again at the end of this block. There is no return in between, and one added
            // later would leave the damage suspended.
            damage->SetSuspended(kTrue);
            const int32_t top = layout->GetGridArea().topRow;
            const int32_t rowCount = grid->GetRowCount();
            // Marking the first row makes the composer look for the frame's place again. If the
            // caller asks to keep the row, only the damage already present is worked on.
            if (!keepFirstRow && !(damage->HasDamage() && damage->IsRowNew(top)))
                damage->MarkRowsNew(top, 1);
            // A frame that follows one in the same parcel starts past it.
            if (damage->HasDamage() && top >= 1)
                if (InterfacePtr<ITableLayout> before{layout->GetTableRef().GetDataBase(), frames->GetFrameForRow(top - 1),
                                                      ITableLayout::kDefaultIID};
                    before && before->FindParcelIndex() == position)
                    parcels->NextParcel(position, &position, &y);
            rows = composer->Compose(textIndex, rowCharIndex, parcels, position, y, &parcelIndex, &bounds, &placed,
                                     &oldRows);
            int32_t shown = rows;
            // Without a parcel the frame stands for all rows from its first one on, yet shows
            // none: in a table of 10 rows from row 4, rows is 6 and shown is 0.
            if (parcelIndex == -1) {
                rows = rowCount - top;
                bounds = {};
                shown = 0;
            }
            // Each row takes one character of the story. With the first row, 4, at character 50,
            // the last of 10 rows is at 50 + 10 - 4 - 1 = 55.
            lastRow = rowCharIndex + rowCount - top - 1;
            InterfacePtr<IParcelList> list(parcels, IParcelList::kDefaultIID);
            layout->SetFrame(list, parcelIndex, bounds, top, shown);
            // Told after SetFrame, so that the layout handed over already has its new rows and
            // bounds.
            frames->FrameComposed(layout);
            ZelUnknownDirty();
            const int32_t next = top + shown;
            if (rowCount - top - 1 > 0 && parcelIndex != -1 && next < rowCount) {
                // This was the last parcel, so no further one can take the remaining rows; all of
                // them are marked new and wait for room.
                if (parcels->GetParcelCount() == parcelIndex + 1)
                    damage->MarkRowsNew(next, rowCount - next);
                // Reported as a character of the story, not a row: with row 4 at character 50, row
                // 7 gives 53.
                if (damage->HasDamage() && damage->FirstDamagedRow() == next)
                    nextDamaged = next + rowCharIndex - top;
            }
            damage->SetSuspended(kFalse);
        }
        if (parcelIndexOut)
            *parcelIndexOut = parcelIndex;
        if (frameBounds)
            *frameBounds = bounds;
        if (rowsOut)
            *rowsOut = rows;
        if (placedFlag)
            *placedFlag = placed;
        if (composedOut)
            *composedOut = kTrue;
        if (nextDamagedOut)
            *nextDamagedOut = nextDamaged;
        if (lastRowOut)
            *lastRowOut = lastRow;
        if (oldRowsFlag)
            *oldRowsFlag = oldRows;
    }
    // Shifts the frame by dy without composing: rows, width and height stay, and only the bounds
    // and the parcel are stored anew. Empty bounds are not shifted, as there is no place to move.
    void MoveFrame(int32_t, IParcelModel* parcels, int32_t parcelIndex, int32_t, int32_t, ZelReal dy) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<ITableRowDamage> damage(layout ? layout->QueryRowDamage() : nullptr);
        if (!layout)
            return;
        if (damage)
            damage->SetSuspended(kTrue);
        layout->ClearSizeCache();
        ZelRect r = layout->GetBounds();
        if (!RectIsEmpty(r))
            r = {r.left, double(r.top) + dy, r.right, double(r.bottom) + dy};
        const GridArea area = layout->GetGridArea();
        InterfacePtr<IParcelList> list(parcels, IParcelList::kDefaultIID);
        layout->SetFrame(list, parcelIndex, r, area.topRow, area.bottomRow - area.topRow);
        if (damage)
            damage->SetSuspended(kFalse);
    }
    void GetBounds(ZelRect* out) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        // With no table behind the layout the caller's rectangle is left untouched.
        if (out && layout && layout->GetTableRef().GetUID() != kInvalidUID)
            *out = layout->GetBounds();
    }
    // Returns the pointer it was given, null included. The space belongs after the table as a
    // whole, so a frame that does not reach the last row reports 0.
    double* GetSpaceAfter(double* out) override
    {
        if (!out)
            return out;
        *out = 0;
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(layout ? layout->QueryGridmere() : nullptr);
        if (!grid || layout->GetGridArea().bottomRow != grid->GetRowCount())
            return out;
        InterfacePtr<ITableCellStore> cells(layout->GetTableRef(), ITableCellStore::kDefaultIID);
        if (InterfacePtr<ITableAttrReal> space{cells ? static_cast<ITableAttrReal*>(cells->QueryTableAttribute(
                                                           kTableSpaceAfterAttrBoss, ITableAttrReal::kDefaultIID))
                                                     : nullptr})
            *out = space->GetValue();
        return out;
    }
    void GetDrawnBounds(ZelRect* out) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        if (out && layout && layout->GetTableRef().GetUID() != kInvalidUID)
            *out = layout->GetDrawnBounds();
    }
    void AddDrawPasses(std::vector<Text::DrawPassInfo>& passes) override
    {
        const Text::DrawPassInfo text{0, kInvalidClass};
        // Several frames may add to the same vector, so the pass is added only when it is not
        // there yet.
        if (std::find(passes.begin(), passes.end(), text) == passes.end())
            passes.push_back(text);
    }
    int32_t GetRowsShown() override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        // Until it has been composed a frame stands for one row, the one at its own character.
        // Once composed it may answer 0.
        if (!layout || !layout->IsComposed())
            return 1;
        const GridArea area = layout->GetGridArea();
        return std::max(0, area.bottomRow - area.topRow);
    }
    // Null for a frame that is not composed, shows no rows or has no parcel. Otherwise the parcel
    // comes from the story's list, looked up by the layout's present index.
    IParcel* QueryParcel() override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        if (!layout || !layout->IsComposed() || layout->GetGridArea().bottomRow <= layout->GetGridArea().topRow)
            return nullptr;
        const int32_t index = layout->FindParcelIndex();
        InterfacePtr<ITableStoryLink> link(layout->GetTableRef(), ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
        InterfacePtr<IParcelList> list(story, IParcelList::kDefaultIID);
        return index != -1 && list ? list->QueryParcel(index) : nullptr;
    }
    // Walking and drawing are the frame's drawer's. The host has no
    // consumer that wants the table marked in what it draws, so a frame
    // always draws plainly.
    int32_t Walk(void* argument, IZelUnknown* visitor, int32_t flags) override
    {
        InterfacePtr<ITableFrameDrawer> drawer(this, ITableFrameDrawer::kDefaultIID);
        return drawer ? drawer->Walk(argument, visitor, flags) : 0;
    }
    void Draw(GraphicsData* gd, int32_t drawFlags, int32_t skip, int32_t, int32_t, const ZelRect* clip) override
    {
        if (skip != 0)
            return;
        if (InterfacePtr<ITableFrameDrawer> drawer{this, ITableFrameDrawer::kDefaultIID})
            drawer->Draw(gd, drawFlags, clip);
    }

    // The order and widths, two of 32 bits and one of 16, are the stored form; changing them would
    // misread documents already saved.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_first);
        s->XferInt32(m_second);
        s->XferInt16(m_third);
    }

private:
    int32_t m_first = 0;
    int32_t m_second = 0;
    int16_t m_third = 0;
};

} // namespace

// Only the inline frame has a ReadWrite, so it alone is registered as persistent; the composer
// stores nothing.
ZEL_REGISTER_IMPLEMENTATION(CTableFrameComposer, kTableFrameComposerImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableInlineFrame, kTableInlineFrameImpl)

} // namespace gridmere
