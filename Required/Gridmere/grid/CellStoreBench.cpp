// The cell store over tables of 1,000 rows and 100 columns beside a naive
// grid that keeps one attribute list per cell: the bytes a cell costs once
// saved, and resolving every side and the fill of every cell. Three tables:
// uniform (the table's own look only), alternating row fills (a table
// pattern; the naive grid writes the colour into each cell) and a table
// whose every cell has a value of its own.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace gridmere {
namespace {

enum Look : int { kUniform = 0, kAlternating = 1, kDistinct = 2 };

int32_t Rows() { return std::getenv("VELTRANE_BENCH_SMOKE") ? 50 : 1000; }
constexpr int32_t kColumns = 100;

constexpr ClassID kSideWeights[4] = {kCellLeftStrokeWeightAttrBoss, kCellRightStrokeWeightAttrBoss,
                                     kCellTopStrokeWeightAttrBoss, kCellBottomStrokeWeightAttrBoss};
constexpr ClassID kOuterWeights[4] = {kOuterLeftStrokeWeightAttrBoss, kOuterRightStrokeWeightAttrBoss,
                                      kOuterTopStrokeWeightAttrBoss, kOuterBottomStrokeWeightAttrBoss};

AttributeBossList TableLook(Look look)
{
    AttributeBossList list;
    for (ClassID cls : kOuterWeights)
        ApplyNewTableAttr<ITableAttrReal>(list, cls, ZelReal(2.0));
    ApplyNewTableAttr<ITableAttrReal>(list, kColStrokeWeightAttrBoss, ZelReal(0.5));
    ApplyNewTableAttr<ITableAttrReal>(list, kRowStrokeWeightAttrBoss, ZelReal(0.25));
    if (look == kAlternating) {
        ApplyNewTableAttr<ITableAttrInt32>(list, kRowFillPatternFirstCountAttrBoss, 1);
        ApplyNewTableAttr<ITableAttrInt32>(list, kRowFillPatternSecondCountAttrBoss, 1);
        ApplyNewTableAttr<ITableAttrUID>(list, kRowFillPatternFirstColorAttrBoss, UID(11));
        ApplyNewTableAttr<ITableAttrUID>(list, kRowFillPatternSecondColorAttrBoss, UID(12));
    }
    return list;
}

// A cell's own value in the distinct table: a fill tint no other cell has
// and a left stroke weight.
AttributeBossList DistinctCell(int32_t row, int32_t column)
{
    AttributeBossList list;
    const int32_t n = row * kColumns + column;
    ApplyNewTableAttr<ITableAttrReal>(list, kCellFillTintAttrBoss, ZelReal(double(n % 100000) / 1000.0));
    ApplyNewTableAttr<ITableAttrReal>(list, kCellLeftStrokeWeightAttrBoss, ZelReal(double(n % 7) + 0.5));
    return list;
}

// The table in the cell store of a document, and the bytes a cell adds to
// the saved document.
class StoredTable {
public:
    explicit StoredTable(Look look)
    {
        m_db = m_host.NewDocument();
        const uint64_t before = SavedSize("empty.vdoc");
        m_table = m_host.NewTable(m_db, Rows(), kColumns);
        InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
        AttributeBossList table = TableLook(look);
        attributes->ApplyTableAttributes(&table);
        if (look == kDistinct)
            for (int32_t r = 0; r < Rows(); ++r)
                for (int32_t c = 0; c < kColumns; ++c) {
                    AttributeBossList cell = DistinctCell(r, c);
                    attributes->ApplyCellAttributes({r, c, r + 1, c + 1}, &cell, nullptr);
                }
        m_bytesPerCell = double(SavedSize("table.vdoc") - before) / double(Rows() * kColumns);
        m_store = InterfacePtr<ITableCellStore>(m_table, ITableCellStore::kDefaultIID);
    }
    bool Ready() const { return m_host.Ready() && m_store; }
    ITableCellStore& Store() { return *m_store; }
    double BytesPerCell() const { return m_bytesPerCell; }

private:
    uint64_t SavedSize(const char* name)
    {
        const std::string path = m_folder.Path() + "/" + name;
        m_db->SaveAs(SysFile(path));
        win32::FileStatus status;
        return win32::Stat(path.c_str(), &status) ? status.size : 0;
    }

    win32::TempFolder m_folder;
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableCellStore> m_store;
    double m_bytesPerCell = 0;
};

// One list per cell holding everything the cell shows that the table does
// not; a side is the cell's own value, else its neighbour's across the
// line, else the table's.
class NaiveGrid {
public:
    explicit NaiveGrid(Look look) : m_rows(Rows()), m_cells(size_t(m_rows) * kColumns), m_table(TableLook(kUniform))
    {
        for (int32_t r = 0; r < m_rows; ++r)
            for (int32_t c = 0; c < kColumns; ++c) {
                AttributeBossList& cell = Cell(r, c);
                if (look == kAlternating && r > 0 && r < m_rows - 1)
                    ApplyNewTableAttr<ITableAttrUID>(cell, kCellFillColorAttrBoss, UID(r % 2 ? 11 : 12));
                else if (look == kDistinct)
                    cell = DistinctCell(r, c);
            }
        std::vector<uint8_t> bytes;
        host::MemoryStream out(&bytes);
        for (AttributeBossList& cell : m_cells)
            cell.ReadWrite(&out);
        m_bytesPerCell = double(bytes.size()) / double(m_cells.size());
    }
    double Weight(int32_t r, int32_t c, int32_t side)
    {
        double w = 0;
        if (Real(Cell(r, c), kSideWeights[side], w))
            return w;
        const int32_t nr = side == kTopSide ? r - 1 : side == kBottomSide ? r + 1 : r;
        const int32_t nc = side == kLeftSide ? c - 1 : side == kRightSide ? c + 1 : c;
        const bool outer = nr < 0 || nr >= m_rows || nc < 0 || nc >= kColumns;
        if (!outer && Real(Cell(nr, nc), kSideWeights[side ^ 1], w))
            return w;
        const ClassID tableClass =
            outer ? kOuterWeights[side] : side < kTopSide ? kColStrokeWeightAttrBoss : kRowStrokeWeightAttrBoss;
        Real(m_table, tableClass, w);
        return w;
    }
    UID FillColor(int32_t r, int32_t c)
    {
        InterfacePtr<ITableAttrUID> own(static_cast<ITableAttrUID*>(
            Cell(r, c).QueryByClassID(kCellFillColorAttrBoss, ITableAttrUID::kDefaultIID)));
        return own ? own->GetValue() : kInvalidUID;
    }
    double BytesPerCell() const { return m_bytesPerCell; }

private:
    AttributeBossList& Cell(int32_t r, int32_t c) { return m_cells[size_t(r) * kColumns + size_t(c)]; }
    static bool Real(const AttributeBossList& list, ClassID cls, double& out)
    {
        InterfacePtr<ITableAttrReal> value(
            static_cast<ITableAttrReal*>(list.QueryByClassID(cls, ITableAttrReal::kDefaultIID)));
        if (value)
            out = double(value->GetValue());
        return bool(value);
    }

    int32_t m_rows;
    std::vector<AttributeBossList> m_cells;
    AttributeBossList m_table;
    double m_bytesPerCell = 0;
};

void BM_CellStoreResolveEverySide(benchmark::State& state)
{
    StoredTable table(Look(state.range(0)));
    if (!table.Ready()) {
        state.SkipWithError("the table plug-in did not load");
        return;
    }
    ITableCellStore& store = table.Store();
    for (auto _ : state) {
        double sum = 0;
        for (int32_t r = 0; r < Rows(); ++r)
            for (int32_t c = 0; c < kColumns; ++c) {
                for (int32_t side = 0; side < 4; ++side) {
                    double w = 0;
                    store.GetStrokeWeight(w, {r, c}, side, nullptr, nullptr);
                    sum += w;
                }
                UID fill;
                store.GetFillColor(fill, {r, c});
                sum += double(fill.Get());
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows() * kColumns);
    state.counters["bytes_per_cell"] = table.BytesPerCell();
}
BENCHMARK(BM_CellStoreResolveEverySide)->Arg(kUniform)->Arg(kAlternating)->Arg(kDistinct)->Unit(benchmark::kMillisecond);

void BM_NaiveGridResolveEverySide(benchmark::State& state)
{
    // The naive grid needs the attribute classes of a loaded plug-in too.
    testing::GridmereTestHost host;
    if (!host.Ready()) {
        state.SkipWithError("the table plug-in did not load");
        return;
    }
    auto grid = std::make_unique<NaiveGrid>(Look(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        for (int32_t r = 0; r < Rows(); ++r)
            for (int32_t c = 0; c < kColumns; ++c) {
                for (int32_t side = 0; side < 4; ++side)
                    sum += grid->Weight(r, c, side);
                sum += double(grid->FillColor(r, c).Get());
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows() * kColumns);
    state.counters["bytes_per_cell"] = grid->BytesPerCell();
    grid.reset(); // its attributes before the host that made them
}
BENCHMARK(BM_NaiveGridResolveEverySide)->Arg(kUniform)->Arg(kAlternating)->Arg(kDistinct)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gridmere
