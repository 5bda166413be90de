// The table suite's command sequences. Every sequence opens one
// CmdUtils::SequenceContext under its translated key and makes its commands
// through the table's ITableCommands inside it; the context closes the
// step after the last command. A command that fails leaves the host's error
// code set, which refuses the rest and puts the whole step back: the table
// is then as it was, never half done.
#include "Required/Gridmere/selection/TableSuiteSequences.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITextCellContent.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/GridAreaAdjuster.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/selection/ITableSuite.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace gridmere {

namespace {

// Sizes, weights and tints come out of divisions and conversions, so they are compared with this
// much give; an exact test could take two equal shares for different ones and resize or hold a row
// for nothing.
constexpr double kTolerance = 1e-8;
// Lower bound for both distribute actions: the least column width, and the floor that row
// distribution starts from before the rows' text raises it.
constexpr double kLeastLineSize = 3.0;
constexpr double kGreatestColumnWidth = 8640.0;
constexpr double kNewLineSize = 10.0;

ZelString SequenceName(const char* key)
{
    // The unique_ptr takes over the string that TableCommandName hands out and frees it on return,
    // so the caller gets a copy of its own.
    std::unique_ptr<ZelString> name(TableCommandName(key));
    return *name;
}

InterfacePtr<IGridmere> ModelOf(const TableSelectionSnapshot& s)
{
    // Without a table the pointer is nil. The sequences test for that before they open their
    // context, so a selection with no table leaves no empty undo step.
    return s.HasTable() ? InterfacePtr<IGridmere>(s.table, IGridmere::kDefaultIID) : InterfacePtr<IGridmere>();
}
InterfacePtr<ITableCommands> CommandsOf(const TableSelectionSnapshot& s)
{
    return s.HasTable() ? InterfacePtr<ITableCommands>(s.table, ITableCommands::kDefaultIID)
                        : InterfacePtr<ITableCommands>();
}

// A row's (column's) own size or the table's default: the real of its
// height (width) attribute, or `fallback` when there is none.
double LineSize(ITableCellStore* store, bool rows, int32_t line, double fallback)
{
    // A missing store counts as a missing attribute: the caller gets its fallback, 0 where
    // proportions are measured and kNewLineSize where lines are added.
    if (!store)
        return fallback;
    InterfacePtr<ITableAttrReal> size(static_cast<ITableAttrReal*>(
        rows ? store->QueryRowAttribute(line, kRowHeightAttrBoss, ITableAttrReal::kDefaultIID)
             : store->QueryColumnAttribute(line, kColWidthAttrBoss, ITableAttrReal::kDefaultIID)));
    return size ? double(size->GetValue()) : fallback;
}

// The room the cells of a row leave below their text: the least, over the
// row's cells, of the first parcel's height less the text's; 0 as soon as a
// cell has no parcel (its text was never placed), -1 for a row of no
// columns.
double RowSlack(IGridmere* model, int32_t row)
{
    // The result tells DistributeRowsEvenly how far a row may shrink: with a first parcel 40 high
    // and text 28 high the slack is 12, so the row could lose 12 before that text no longer fits.
    // The tightest cell decides for the row.
    const int32_t columns = model->GetColumnCount();
    bool taken = false;
    double slack = -1;
    for (int32_t c = 0; c < columns;) {
        // Column c may be covered by a merged cell, which keeps its content at its anchor,
        // possibly in an earlier row or column, so the anchor's content is what gets measured.
        const GridAddress anchor = model->GetAnchor({row, c});
        InterfacePtr<ITableCellContent> content(model->QueryCellContent(anchor));
        InterfacePtr<IParcelList> parcels(content, IParcelList::kDefaultIID);
        // With 0 the row's need equals its present height, so a row whose text can't be measured
        // is not planned below what it has now.
        if (!parcels || parcels->GetParcelCount() <= 0)
            return 0;
        const ZelRect bounds = parcels->GetParcelBounds(0);
        // Stays 0 for content that is not text, which makes the whole parcel height slack. The
        // type test must come first, as the static_cast below it is not checked at run time.
        double text = 0;
        if (content->GetContentType() == kTextCellStoryThreadBoss)
            text = static_cast<ITextCellContent*>(content.get())->GetUnrotatedHeight(0);
        const double v = double(bounds.bottom) - double(bounds.top) - text;
        if (!taken || v < slack - kTolerance)
            slack = v;
        taken = true;
        // Steps past the whole merged cell so that it is measured once: an anchor in column 1
        // spanning 3 columns continues at column 4. The c + 1 guarantees progress whatever span is
        // reported.
        c = std::max(c + 1, anchor.col + model->GetCellSpan(anchor).cols);
    }
    return slack;
}

// The attribute classes of one edge's five values.
struct EdgeClasses {
    // The edge's bit in CellStrokeInfo::edges. The stroke functions loop over these records and
    // skip those whose bit is not set, so an edge's bit and its classes must belong together.
    uint32_t edge;
    ClassID weight, color, type, tint, overprint;
};
constexpr EdgeClasses kLeft{CellStrokeInfo::kLeftEdge,        kCellLeftStrokeWeightAttrBoss,
                            kCellLeftStrokeColorAttrBoss,     kCellLeftStrokeTypeAttrBoss,
                            kCellLeftStrokeTintAttrBoss,      kCellLeftStrokeOverprintAttrBoss};
constexpr EdgeClasses kRight{CellStrokeInfo::kRightEdge,      kCellRightStrokeWeightAttrBoss,
                             kCellRightStrokeColorAttrBoss,   kCellRightStrokeTypeAttrBoss,
                             kCellRightStrokeTintAttrBoss,    kCellRightStrokeOverprintAttrBoss};
constexpr EdgeClasses kTop{CellStrokeInfo::kTopEdge,          kCellTopStrokeWeightAttrBoss,
                           kCellTopStrokeColorAttrBoss,       kCellTopStrokeTypeAttrBoss,
                           kCellTopStrokeTintAttrBoss,        kCellTopStrokeOverprintAttrBoss};
constexpr EdgeClasses kBottom{CellStrokeInfo::kBottomEdge,    kCellBottomStrokeWeightAttrBoss,
                              kCellBottomStrokeColorAttrBoss, kCellBottomStrokeTypeAttrBoss,
                              kCellBottomStrokeTintAttrBoss,  kCellBottomStrokeOverprintAttrBoss};
constexpr EdgeClasses kInnerHorizontal{CellStrokeInfo::kInnerHorizontal,     kInnerHorizontalStrokeWeightAttrBoss,
                                       kInnerHorizontalStrokeColorAttrBoss,  kInnerHorizontalStrokeTypeAttrBoss,
                                       kInnerHorizontalStrokeTintAttrBoss,   kInnerHorizontalStrokeOverprintAttrBoss};
constexpr EdgeClasses kInnerVertical{CellStrokeInfo::kInnerVertical,     kInnerVerticalStrokeWeightAttrBoss,
                                     kInnerVerticalStrokeColorAttrBoss,  kInnerVerticalStrokeTypeAttrBoss,
                                     kInnerVerticalStrokeTintAttrBoss,   kInnerVerticalStrokeOverprintAttrBoss};

template <class I, class V>
bool ValueOf(ITableSuite* suite, ClassID cls, V* out)
{
    // Query calls return a counted reference, which the InterfacePtr releases. On failure *out is
    // left untouched, so a default the caller put there survives.
    InterfacePtr<IZelUnknown> any(suite->QueryCellAttribute(cls));
    InterfacePtr<I> value(any, I::kDefaultIID);
    if (!value)
        return false;
    *out = V(value->GetValue());
    return true;
}

} // namespace

// The table pointer is borrowed, with no reference taken. The caller's own InterfacePtr has to
// outlive this object, since the destructor goes through the table again to leave the observer
// list; declaring the tracker after that pointer ensures it.
TrackedGridArea::TrackedGridArea(IGridmere* table, const GridArea& area) : m_table(table), m_area(area)
{
    if (InterfacePtr<ITableObservers> observers{m_table, ITableObservers::kDefaultIID})
        observers->AddObserver(this);
}
TrackedGridArea::~TrackedGridArea()
{
    if (InterfacePtr<ITableObservers> observers{m_table, ITableObservers::kDefaultIID})
        observers->RemoveObserver(this);
}
IGridmere* TrackedGridArea::QueryTable()
{
    // The reference is added for the caller, who must release it, as with other Query methods; the
    // tracker itself keeps none.
    if (m_table)
        m_table->AddRef();
    return m_table;
}
UIDRef TrackedGridArea::GetTableRef() { return m_table ? ::GetUIDRef(m_table) : UIDRef(); }
void TrackedGridArea::RowsInserted(const Range& rows)
{
    // Each of the four notifications starts a new adjuster from the current area, so successive
    // changes add up. The area is replaced only when the adjuster reports true; otherwise the old
    // one stands.
    GridAreaAdjuster adjuster(m_area, m_table);
    if (adjuster.InsertRows(rows))
        m_area = adjuster.GetArea();
}
void TrackedGridArea::ColumnsInserted(const Range& columns)
{
    GridAreaAdjuster adjuster(m_area, m_table);
    if (adjuster.InsertColumns(columns))
        m_area = adjuster.GetArea();
}
void TrackedGridArea::RowsDeleted(const Range& rows)
{
    GridAreaAdjuster adjuster(m_area, m_table);
    if (adjuster.DeleteRows(rows))
        m_area = adjuster.GetArea();
}
void TrackedGridArea::ColumnsDeleted(const Range& columns)
{
    GridAreaAdjuster adjuster(m_area, m_table);
    if (adjuster.DeleteColumns(columns))
        m_area = adjuster.GetArea();
}

void SplitSelectedCells(const TableSelectionSnapshot& s)
{
    InterfacePtr<IGridmere> model = ModelOf(s);
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    if (!model || !commands)
        return;
    // Opened before the trackers and therefore destroyed after them: the areas have left the
    // observer list by the time the step closes.
    CmdUtils::SequenceContext sequence(SequenceName("Split Cell"));
    // Both bounds are read again on every step: a split may insert a column,
    // which the tracked areas follow, so the walk passes both halves.
    TrackedGridArea selection(model, s.area);
    for (int32_t r = selection.Area().topRow; r < selection.Area().bottomRow; ++r) {
        for (int32_t c = selection.Area().leftCol; c < selection.Area().rightCol;) {
            const GridAddress at{r, c};
            // A position covered by a merged cell but not its anchor has nothing of its own to
            // split.
            if (!model->IsAnchor(at)) {
                ++c;
                continue;
            }
            // Tracking must begin before the split so that the cell's area grows with an inserted
            // column. If a one-column cell at column 0 becomes two columns wide, c moves on by 2
            // to the column that was 1, and the new half is not split again.
            TrackedGridArea cell(model, model->GetCellArea(at));
            commands->SplitCell(at, 0);
            // The minimum of 1 keeps the walk moving even if the tracked cell has come out with no
            // width.
            c += std::max(cell.Area().rightCol - cell.Area().leftCol, 1);
        }
    }
}

void ResizeByCell(const TableSelectionSnapshot& s, bool rows, double size)
{
    InterfacePtr<IGridmere> model = ModelOf(s);
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    InterfacePtr<ITableCellStore> store(s.table, ITableCellStore::kDefaultIID);
    if (!model || !commands || !store)
        return;
    CmdUtils::SequenceContext sequence(SequenceName(rows ? "Resize Rows" : "Resize Columns"));
    std::vector<double> sizes;
    for (auto it = model->BeginCells(s.area); it != model->EndCells(s.area); ++it) {
        // The cell's full area is used and not cut to the selection, so the lines a merged cell
        // covers outside the selection take part too.
        const GridArea a = model->GetCellArea(*it);
        const int32_t first = rows ? a.topRow : a.leftCol, end = rows ? a.bottomRow : a.rightCol;
        sizes.clear();
        double sum = 0;
        // The sizes are all read before the first resize, because the proportions must come from
        // the old sizes. Rows of 10 and 30 resized to 20 give 10 / 40 * 20 = 5 and 30 / 40 * 20 =
        // 15.
        for (int32_t line = first; line < end; ++line) {
            sizes.push_back(LineSize(store, rows, line, 0));
            sum += sizes.back();
        }
        // Lines of no size have no proportions to keep.
        if (sum <= kTolerance)
            continue;
        for (int32_t line = first; line < end; ++line) {
            const double share = sizes[size_t(line - first)] / sum * size;
            rows ? commands->ResizeRows({line, 1}, share) : commands->ResizeColumns({line, 1}, share);
        }
    }
}

void SetLineCount(const TableSelectionSnapshot& s, bool rows, int32_t newCount, int32_t currentCount)
{
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    if (!commands)
        return;
    // Ranges are {start, count}. Going from 3 lines to 5 inserts {3, 2}; going from 5 to 3 deletes
    // {3, 2}. An equal count makes no command.
    const int32_t d = newCount - currentCount;
    if (d > 0) {
        InterfacePtr<ITableCellStore> store(s.table, ITableCellStore::kDefaultIID);
        // The last line's index is currentCount - 1, so an empty table has no line to ask and
        // takes the default size directly.
        const double size = currentCount > 0 ? LineSize(store, rows, currentCount - 1, kNewLineSize) : kNewLineSize;
        rows ? commands->InsertRows({currentCount, d}, 0, size) : commands->InsertColumns({currentCount, d}, 0, size);
    } else if (d < 0) {
        rows ? commands->DeleteRows({newCount, -d}) : commands->DeleteColumns({newCount, -d});
    }
}

void DistributeColumnsEvenly(const TableSelectionSnapshot& s)
{
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    InterfacePtr<ITableGeometry> geometry(s.table, ITableGeometry::kDefaultIID);
    const int32_t n = s.area.rightCol - s.area.leftCol;
    if (!commands || !geometry || n <= 0)
        return;
    CmdUtils::SequenceContext sequence(SequenceName("Distribute Columns Evenly"));
    // The limits apply to the share and not to the total, so the overall width can change: three
    // columns 6 wide in all get 2 each, are raised to 3, and end up 9 wide.
    double w = double(geometry->GetColumnsWidth(s.area.leftCol, n)) / n;
    if (w + kTolerance < kLeastLineSize)
        w = kLeastLineSize;
    if (w - kTolerance > kGreatestColumnWidth)
        w = kGreatestColumnWidth;
    commands->ResizeColumns({s.area.leftCol, n}, w);
}

RowDistribution PlanRowDistribution(double total, int32_t count, double floor, const std::vector<double>& maxima)
{
    RowDistribution plan;
    if (count <= 0)
        return plan;
    // Applied to every share worked out here, so the floor wins over the total: 60 over 3 rows
    // with a floor of 28 gives 28 each, 84 in all.
    auto raised = [floor](double a) { return a < floor - kTolerance ? floor : a; };
    plan.share = raised(total / count);
    if (maxima.empty())
        return plan;
    std::vector<bool> held(maxima.size(), false);
    // Rows still sharing what remains of total. It starts at count while the scan runs over
    // maxima, so maxima must be empty or hold one entry per row.
    int32_t left = count;
    // With total 90, three rows, floor 3 and maxima 32, 20 and 100, the share starts at 30. Row 1
    // is held at 20, leaving 70 for two rows, a share of 35. That now exceeds row 0's maximum, so
    // the next pass holds it at 32 and row 2 gets 38. The held list is then 1, 0.
    for (bool again = true; again;) {
        again = false;
        for (size_t k = 0; k < maxima.size(); ++k) {
            // A maximum equal to the share, within the tolerance, does not hold the row. Holding a
            // row takes out less than a share, so the share does not drop and no held row has to
            // be let go again.
            if (held[k] || !(maxima[k] + kTolerance < plan.share))
                continue;
            held[k] = true;
            plan.held.push_back(int32_t(k));
            total -= maxima[k];
            // Must come before the division below, which would otherwise divide by zero.
            if (--left == 0)
                return plan; // every row held: nothing is left to share
            const double a = raised(total / left);
            // If the share is unchanged, for instance because the floor sets it both times, the
            // rows already passed were tested against the same value and the pass simply goes on.
            if (std::fabs(a - plan.share) >= kTolerance) {
                plan.share = a;
                again = true; // a new share may hold rows passed already
                break;
            }
        }
    }
    return plan;
}

void DistributeRowsEvenly(const TableSelectionSnapshot& s, ITableSuite* suite)
{
    InterfacePtr<IGridmere> model = ModelOf(s);
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    InterfacePtr<ITableGeometry> geometry(s.table, ITableGeometry::kDefaultIID);
    const int32_t top = s.area.topRow, bottom = s.area.bottomRow, n = bottom - top;
    if (!model || !commands || !geometry || n <= 0)
        return;
    CmdUtils::SequenceContext sequence(SequenceName("Distribute Rows Evenly"));
    const double total = double(geometry->GetRowsHeight(top, n));
    // Growth is assumed unless the whole selection agrees on a zero value. With no suite, a mixed
    // selection or an unreadable value, the text needs and row maxima are still respected.
    bool grows = true;
    if (suite && suite->IsSelectionAttributeUniform(kRowAutoGrowAttrBoss)) {
        int32_t value = 1;
        if (ValueOf<ITableAttrInt32>(suite, kRowAutoGrowAttrBoss, &value))
            grows = value != 0;
    }
    double floor = kLeastLineSize;
    std::vector<double> maxima;
    if (grows) {
        // Everything is measured before any row is resized, so heights and slack describe the same
        // layout.
        for (int32_t i = top; i < bottom; ++i) {
            maxima.push_back(double(geometry->GetRowsMaxSize(i, 1)));
            // A row 40 high with a slack of 12 needs 28. The largest need becomes the floor for
            // all rows, because they share one size; a row whose maximum is below that floor is
            // still held at its maximum.
            const double need = double(geometry->GetRowsHeight(i, 1)) - RowSlack(model, i);
            if (need > floor + kTolerance)
                floor = need;
        }
    }
    const RowDistribution plan = PlanRowDistribution(total, n, floor, maxima);
    for (int32_t k : plan.held)
        commands->ResizeRows({top + k, 1}, maxima[size_t(k)]);
    // The plan lists rows in the order it found them, which a repeated pass can leave unsorted,
    // while the walk below needs them ascending to find the runs between them.
    std::vector<int32_t> held = plan.held;
    std::sort(held.begin(), held.end());
    int32_t start = top;
    // Each run of rows between held ones is resized with one command. With top 4, three rows and
    // offset 1 held, row 5 has its maximum already and rows 4 and 6 get the share. If all rows are
    // held, start reaches bottom and the share is never used.
    for (int32_t k : held) {
        if (top + k > start)
            commands->ResizeRows({start, top + k - start}, plan.share);
        start = top + k + 1;
    }
    if (start < bottom)
        commands->ResizeRows({start, bottom - start}, plan.share);
}

namespace {

// The whole-cell pieces of the selection, each given to `apply`.
template <class Apply>
void ForEachPiece(const TableSelectionSnapshot& s, Apply apply)
{
    InterfacePtr<IGridmere> model = ModelOf(s);
    Utils<ITableUtils> utils;
    if (!model || !utils)
        return;
    // The list belongs to this function and is made complete before the first apply, so the
    // commands do not affect which pieces are visited.
    std::unique_ptr<std::vector<GridArea>> pieces(utils->SplitIntoWholeCellAreas(s.area, model));
    if (!pieces)
        return;
    for (const GridArea& piece : *pieces)
        apply(piece);
}

} // namespace

void ApplyCellAttributesByPiece(const TableSelectionSnapshot& s, const AttributeBossList* list)
{
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    if (!commands)
        return;
    CmdUtils::SequenceContext sequence(SequenceName("Apply Cell Attributes"));
    ForEachPiece(s, [&](const GridArea& piece) { commands->ApplyCellAttributes(piece, list); });
}

uint32_t PieceStrokeEdges(const GridArea& piece, const GridArea& selection, uint32_t edges)
{
    using E = CellStrokeInfo;
    // Picks which requested bit governs one side of the piece, then answers with that side's own
    // bit. For a selection of rows 0 to 4 with the top edge and inner horizontals asked for, a
    // piece of rows 0 to 2 gets its top and bottom; a piece of rows 2 to 4 gets its top only.
    const auto side = [edges](bool onBorder, uint32_t border, uint32_t inside, uint32_t bit) {
        return (edges & (onBorder ? border : inside)) ? bit : 0u;
    };
    // The comparisons include pieces that reach past the selection, whose sides count as border.
    // The inner bits are passed on unchanged for the lines within the piece.
    return side(piece.topRow <= selection.topRow, E::kTopEdge, E::kInnerHorizontal, E::kTopEdge) |
           side(piece.bottomRow >= selection.bottomRow, E::kBottomEdge, E::kInnerHorizontal, E::kBottomEdge) |
           side(piece.leftCol <= selection.leftCol, E::kLeftEdge, E::kInnerVertical, E::kLeftEdge) |
           side(piece.rightCol >= selection.rightCol, E::kRightEdge, E::kInnerVertical, E::kRightEdge) |
           (edges & (E::kInnerHorizontal | E::kInnerVertical));
}

void ApplyCellStrokeByPiece(const TableSelectionSnapshot& s, const CellStrokeInfo& stroke)
{
    InterfacePtr<ITableCommands> commands = CommandsOf(s);
    if (!commands)
        return;
    CmdUtils::SequenceContext sequence(SequenceName("Apply Cell Stroke"));
    ForEachPiece(s, [&](const GridArea& piece) {
        // A fresh copy per piece: only the edges differ, while the values and their mask stay as
        // requested.
        CellStrokeInfo own = stroke;
        own.edges = PieceStrokeEdges(piece, s.area, stroke.edges);
        commands->ApplyCellStroke(piece, own);
    });
}

bool16 SelectionHasStrokeAttributes(ITableSuite* suite, const CellStrokeInfo& stroke)
{
    InterfacePtr<ICellAttributeSuite> report(suite, ICellAttributeSuite::kDefaultIID);
    for (const EdgeClasses& e : {kLeft, kRight, kTop, kBottom, kInnerHorizontal, kInnerVertical}) {
        if (!(stroke.edges & e.edge))
            continue;
        const std::pair<uint32_t, ClassID> values[] = {{CellStrokeInfo::kColor, e.color},
                                                       {CellStrokeInfo::kTint, e.tint},
                                                       {CellStrokeInfo::kWeight, e.weight},
                                                       {CellStrokeInfo::kStrokeType, e.type},
                                                       {CellStrokeInfo::kOverprint, e.overprint}};
        for (const auto& [bit, cls] : values) {
            // A missing report fails only here, once a chosen edge and value really need it; a
            // stroke naming no edge or no value is answered with true.
            if ((stroke.valueMask & bit) && (!report || report->CountValues(cls) == 0))
                return kFalse;
        }
    }
    return kTrue;
}

void ReadSelectionStroke(ITableSuite* suite, const UIDRef& table, CellStrokeInfo& stroke)
{
    if (!suite || stroke.valueMask == 0)
        return;
    using E = CellStrokeInfo;
    bool first = true;
    // Clears the bit, or keeps it with the value when it is the first edge's
    // or agrees with what the earlier edges gave.
    auto merge = [&](uint32_t bit, ClassID cls, auto read, auto& slot, auto same) {
        if (!(stroke.valueMask & bit) || !suite->IsCellAttributeUniform(cls)) {
            stroke.valueMask &= ~bit;
            return;
        }
        std::remove_reference_t<decltype(slot)> v{};
        if (!read(cls, &v)) {
            stroke.valueMask &= ~bit;
            return;
        }
        if (first || same(v, slot))
            slot = v;
        else
            stroke.valueMask &= ~bit;
    };
    auto near = [](ZelReal a, ZelReal b) { return std::fabs(double(a) - double(b)) < kTolerance; };
    auto equal = [](auto a, auto b) { return a == b; };
    for (const EdgeClasses& e : {kLeft, kRight, kTop, kBottom, kInnerVertical, kInnerHorizontal}) {
        if (!(stroke.edges & e.edge))
            continue;
        merge(E::kColor, e.color,
              [&](ClassID cls, UID* v) { return ValueOf<ITableAttrUID>(suite, cls, v); }, stroke.color, equal);
        merge(E::kStrokeType, e.type,
              [&](ClassID cls, int32_t* v) { return ValueOf<ITableAttrStrokeType>(suite, cls, v); },
              stroke.strokeType, equal);
        merge(E::kOverprint, e.overprint,
              [&](ClassID cls, bool16* v) { return ValueOf<ITableAttrBoolean>(suite, cls, v); }, stroke.overprint,
              equal);
        merge(E::kTint, e.tint,
              [&](ClassID cls, ZelReal* v) {
                  double tint = 0;
                  if (!ValueOf<ITableAttrReal>(suite, cls, &tint))
                      return false;
                  // -1 stands for the colour swatch's own tint.
                  if (std::fabs(tint + 1) < kTolerance) {
                      UID color = kInvalidUID;
                      Utils<ISwatchUtils> swatches;
                      if (swatches && suite->IsCellAttributeUniform(e.color) &&
                          ValueOf<ITableAttrUID>(suite, e.color, &color))
                          tint = swatches->GetSwatchTint(UIDRef(table.GetDataBase(), color));
                      // Still -1 when the colour is mixed or unreadable, or when the swatch has no
                      // tint of its own; full tint is used then.
                      if (std::fabs(tint + 1) < kTolerance)
                          tint = 100.0;
                  }
                  *v = tint;
                  return true;
              },
              stroke.tint, near);
        merge(E::kWeight, e.weight,
              [&](ClassID cls, ZelReal* v) {
                  double weight = 0;
                  if (!ValueOf<ITableAttrReal>(suite, cls, &weight))
                      return false;
                  *v = weight;
                  return true;
              },
              stroke.weight, near);
        // Set after the first chosen edge, not the first in the list, so that edge's values become
        // the ones the others are compared with.
        first = false;
    }
}

} // namespace gridmere
