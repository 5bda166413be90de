/*
 * Turns the heights and widths held as row and column attributes into lengths and cell rectangles.
 * In CTableGeometry the lengths come from Sum, and the rectangles are built from those lengths,
 * measured from the table's corner or from another cell. TableSizeCache asks that geometry for
 * single lines and keeps one unbroken stretch of rows and one of columns. Its m_area says which
 * lines the size lists hold, so the two must change together. A size changed in the table stays
 * stale in the cache until Clear or, for a row, RefreshRowHeight.
 */
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

#include <algorithm>
#include <cstdlib>

namespace gridmere {

namespace {

// Holds no sizes, so its answers follow the attributes. The cell store, store registry and grid it
// needs are queried from its own boss.
class CTableGeometry : public CZelImplementation<ITableGeometry> {
public:
    explicit CTableGeometry(IZelUnknown* boss) : CZelImplementation(boss) {}

    ZelReal GetRowsHeight(int32_t first, int32_t count) override { return Sum(true, kRowHeightAttrBoss, first, count); }
    ZelReal GetRowsMaxSize(int32_t first, int32_t count) override { return Sum(true, kRowMaxRowSizeAttrBoss, first, count); }
    ZelReal GetColumnsWidth(int32_t first, int32_t count) override { return Sum(false, kColWidthAttrBoss, first, count); }

    // Takes in the cells merged with this one, while the grid cell variants measure a single row
    // and column whatever the merge.
    ZelRect GetCellBounds(const GridAddress& cell) override { return Bounds(cell, Span(cell)); }
    ZelRect GetGridCellBounds(const GridAddress& cell) override { return Bounds(cell, GridSpan(1, 1)); }
    ZelRect GetCellBoundsFrom(const GridAddress& cell, const GridAddress& origin) override
    {
        return BoundsFrom(cell, Span(cell), origin);
    }
    ZelRect GetGridCellBoundsFrom(const GridAddress& cell, const GridAddress& origin) override
    {
        return BoundsFrom(cell, GridSpan(1, 1), origin);
    }

private:
    ITableCellStore* Store()
    {
        // A failed query is not remembered, so the next call tries again.
        if (!m_store) {
            InterfacePtr<ITableCellStore> store(this, ITableCellStore::kDefaultIID);
            m_store = store; // the same boss: no reference kept
        }
        return m_store;
    }
    // Without a grid model a cell counts as unmerged.
    GridSpan Span(const GridAddress& cell)
    {
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        return grid ? grid->GetCellSpan(cell) : GridSpan(1, 1);
    }
    // From the first line the line store's running sums answer (the same
    // double as the loop below), so a cell's top or left edge costs the
    // lines changed since, not every line above it; other stretches add up
    // the lines asked for.
    double Sum(bool rows, ClassID cls, int32_t first, int32_t count)
    {
        double total = 0;
        ITableCellStore* store = Store();
        if (store && first == 0 && count > 0) {
            InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
            InterfacePtr<ITableSubStore> lines(registry ? registry->QueryBuiltInStore(rows ? 0 : 1) : nullptr);
            InterfacePtr<ITableAttrReal> table(static_cast<ITableAttrReal*>(store->QueryTableAttribute(cls, ITableAttrReal::kDefaultIID)));
            // The table's own value stands for lines that have none. If the table has no such
            // attribute, a null pointer is passed, which is different from a value of 0.
            const double fallback = table ? double(table->GetValue()) : 0.0;
            if (lines && lines->SumLineValues(total, rows ? kRows : kColumns, cls, count, table ? &fallback : nullptr))
                return total;
        }
        // Also reached when the line store declines to answer. A line without a value adds
        // nothing, and without a cell store the result is 0.
        for (int32_t i = first; store && i < first + count; ++i) {
            InterfacePtr<ITableAttrReal> value(static_cast<ITableAttrReal*>(
                rows ? store->QueryRowAttribute(i, cls, ITableAttrReal::kDefaultIID)
                     : store->QueryColumnAttribute(i, cls, ITableAttrReal::kDefaultIID)));
            if (value)
                total += double(value->GetValue());
        }
        return total;
    }
    ZelRect Bounds(const GridAddress& cell, const GridSpan& span)
    {
        // An edge is the sum of the lines before it. With rows of 12, 12 and 20, a cell in row 2
        // has its top at 24 and its bottom at 44.
        const double top = cell.row >= 1 ? double(GetRowsHeight(0, cell.row)) : 0.0;
        const double left = cell.col > 0 ? double(GetColumnsWidth(0, cell.col)) : 0.0;
        return {left, top, left + double(GetColumnsWidth(cell.col, span.cols)), top + double(GetRowsHeight(cell.row, span.rows))};
    }
    ZelRect BoundsFrom(const GridAddress& cell, const GridSpan& span, const GridAddress& origin)
    {
        const double height = GetRowsHeight(cell.row, span.rows);
        const double width = GetColumnsWidth(cell.col, span.cols);
        // The stretch is summed from the smaller index so the count is never negative, and the
        // sign is set afterwards. With rows of 10, a cell in row 1 seen from row 3 lies at -20 to
        // -10.
        double dy = GetRowsHeight(std::min(cell.row, origin.row), std::abs(cell.row - origin.row));
        double dx = GetColumnsWidth(std::min(cell.col, origin.col), std::abs(cell.col - origin.col));
        if (cell.row < origin.row)
            dy = -dy;
        if (cell.col < origin.col)
            dx = -dx;
        return {dx, dy, dx + width, dy + height};
    }

    ITableCellStore* m_store = nullptr;
};

} // namespace

IGridmere* TableSizeCache::QueryGridmere() const
{
    return static_cast<IGridmere*>(m_table.InstantiateOrNil(IGridmere::kDefaultIID));
}

void TableSizeCache::Clear()
{
    m_rowHeights.Clear();
    m_columnWidths.Clear();
    // With a zero area no row counts as cached, so RefreshRowHeight does not index the emptied
    // list.
    m_area = kZeroGridArea;
}

void TableSizeCache::SizeRun::Clear()
{
    sizes.clear();
    sums.Clear();
}

// from and to are positions in sizes, not table lines, and to is excluded.
double TableSizeCache::SizeRun::Sum(size_t from, size_t to)
{
    // A few sizes are added directly, as they always were; longer stretches
    // come from the running sums.
    if (to - from <= 8) {
        double total = 0;
        for (size_t i = from; i < to; ++i)
            total += sizes[i];
        return total;
    }
    const auto read = [this](size_t i) { return sizes[i]; };
    // Positions 10 to 29, for instance, are the first 30 sizes less the first 10.
    const double upTo = sums.Prefix(to, read);
    return upTo - sums.Prefix(from, read);
}

namespace {

// Extends one run of cached sizes over first .. first + count - 1.
template <class Run, class Read>
double Extend(Run& run, int32_t& top, int32_t& bottom, int32_t first, int32_t count, Read read)
{
    auto& sizes = run.sizes;
    // Returning here keeps an empty request from setting where an empty cache starts.
    if (count <= 0)
        return 0;
    // An empty cache starts at the first line asked for: a frame deep in a
    // large table reads its own rows, not every row above it.
    if (sizes.empty())
        top = bottom = first;
    // Reads up to the old top, even if the request ends sooner, so that no gap is left. With rows
    // 10 to 14 cached, asking for row 7 alone reads 7, 8 and 9. The insertion shifts all
    // positions, so the running sums are void from 0.
    if (first < top) {
        std::vector<double> before;
        for (int32_t i = first; i < top; ++i)
            before.push_back(read(i));
        sizes.insert(sizes.begin(), before.begin(), before.end());
        top = first;
        run.Changed(0);
    }
    // Starts at the old bottom for the same reason: a request further down also reads the lines
    // between. Appending leaves earlier sums valid, so nothing is marked changed.
    for (int32_t i = bottom; i < first + count; ++i)
        sizes.push_back(read(i));
    bottom = std::max(bottom, first + count);
    return run.Sum(size_t(first - top), size_t(first + count - top));
}

} // namespace

void TableSizeCache::RefreshRowHeight(int32_t row)
{
    // A row that is not cached needs no refresh; it is read when first asked for.
    if (row < m_area.topRow || row >= m_area.bottomRow)
        return;
    InterfacePtr<ITableGeometry> geometry(m_table, ITableGeometry::kDefaultIID);
    if (geometry) {
        m_rowHeights.sizes[size_t(row - m_area.topRow)] = geometry->GetRowsHeight(row, 1);
        // Sums that include this row still hold the old height until they are told.
        m_rowHeights.Changed(size_t(row - m_area.topRow));
    }
}

ZelReal TableSizeCache::GetRowsHeight(int32_t first, int32_t count)
{
    InterfacePtr<ITableGeometry> geometry(m_table, ITableGeometry::kDefaultIID);
    // The geometry is asked only about rows not yet cached. If there is none, they are cached as
    // 0.
    return Extend(m_rowHeights, m_area.topRow, m_area.bottomRow, first, count,
                  [&](int32_t row) { return geometry ? double(geometry->GetRowsHeight(row, 1)) : 0.0; });
}

ZelReal TableSizeCache::GetColumnsWidth(int32_t first, int32_t count)
{
    InterfacePtr<ITableGeometry> geometry(m_table, ITableGeometry::kDefaultIID);
    // Columns have their own range in m_area, so they grow independently of the rows.
    return Extend(m_columnWidths, m_area.leftCol, m_area.rightCol, first, count,
                  [&](int32_t column) { return geometry ? double(geometry->GetColumnsWidth(column, 1)) : 0.0; });
}

ZEL_REGISTER_IMPLEMENTATION(CTableGeometry, kTableGeometryImpl)

} // namespace gridmere
