// The cell store of a table: what the cells, rows and columns of a table
// look like, with the inheritance of the table's formatting model, the
// stroke resolution of each cell side and the alternating fill and stroke
// patterns. Everything here is a cache of the table's stores and of its
// resolved table-level list; the stores drop it after their edits.
//
// An interior line between two cells belongs to the cell left of it (a
// vertical line) or above it (a horizontal one) unless that cell is covered
// by a merged cell; when the owner has no override the line takes the
// table's inner stroke or its pattern stroke.
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace gridmere {

namespace {

// The classes of one stroke property: cell sides, outer edges (both left,
// right, top, bottom), inner row and column lines, the row and column
// pattern's first and second.
struct StrokeClasses {
    std::array<ClassID, 4> cell;
    std::array<ClassID, 4> outer;
    ClassID row, column;
    std::array<ClassID, 2> rowPattern, columnPattern;
};

constexpr StrokeClasses kWeightClasses{{kCellLeftStrokeWeightAttrBoss, kCellRightStrokeWeightAttrBoss, kCellTopStrokeWeightAttrBoss, kCellBottomStrokeWeightAttrBoss},
                                       {kOuterLeftStrokeWeightAttrBoss, kOuterRightStrokeWeightAttrBoss, kOuterTopStrokeWeightAttrBoss, kOuterBottomStrokeWeightAttrBoss},
                                       kRowStrokeWeightAttrBoss, kColStrokeWeightAttrBoss,
                                       {kRowStrokePatternFirstWeightAttrBoss, kRowStrokePatternSecondWeightAttrBoss},
                                       {kColStrokePatternFirstWeightAttrBoss, kColStrokePatternSecondWeightAttrBoss}};
constexpr StrokeClasses kTypeClasses{{kCellLeftStrokeTypeAttrBoss, kCellRightStrokeTypeAttrBoss, kCellTopStrokeTypeAttrBoss, kCellBottomStrokeTypeAttrBoss},
                                     {kOuterLeftStrokeTypeAttrBoss, kOuterRightStrokeTypeAttrBoss, kOuterTopStrokeTypeAttrBoss, kOuterBottomStrokeTypeAttrBoss},
                                     kRowStrokeTypeAttrBoss, kColStrokeTypeAttrBoss,
                                     {kRowStrokePatternFirstTypeAttrBoss, kRowStrokePatternSecondTypeAttrBoss},
                                     {kColStrokePatternFirstTypeAttrBoss, kColStrokePatternSecondTypeAttrBoss}};
constexpr StrokeClasses kColorClasses{{kCellLeftStrokeColorAttrBoss, kCellRightStrokeColorAttrBoss, kCellTopStrokeColorAttrBoss, kCellBottomStrokeColorAttrBoss},
                                      {kOuterLeftStrokeColorAttrBoss, kOuterRightStrokeColorAttrBoss, kOuterTopStrokeColorAttrBoss, kOuterBottomStrokeColorAttrBoss},
                                      kRowStrokeColorAttrBoss, kColStrokeColorAttrBoss,
                                      {kRowStrokePatternFirstColorAttrBoss, kRowStrokePatternSecondColorAttrBoss},
                                      {kColStrokePatternFirstColorAttrBoss, kColStrokePatternSecondColorAttrBoss}};
constexpr StrokeClasses kTintClasses{{kCellLeftStrokeTintAttrBoss, kCellRightStrokeTintAttrBoss, kCellTopStrokeTintAttrBoss, kCellBottomStrokeTintAttrBoss},
                                     {kOuterLeftStrokeTintAttrBoss, kOuterRightStrokeTintAttrBoss, kOuterTopStrokeTintAttrBoss, kOuterBottomStrokeTintAttrBoss},
                                     kRowStrokeTintAttrBoss, kColStrokeTintAttrBoss,
                                     {kRowStrokePatternFirstTintAttrBoss, kRowStrokePatternSecondTintAttrBoss},
                                     {kColStrokePatternFirstTintAttrBoss, kColStrokePatternSecondTintAttrBoss}};
constexpr StrokeClasses kOverprintClasses{{kCellLeftStrokeOverprintAttrBoss, kCellRightStrokeOverprintAttrBoss, kCellTopStrokeOverprintAttrBoss, kCellBottomStrokeOverprintAttrBoss},
                                          {kOuterLeftStrokeOverprintAttrBoss, kOuterRightStrokeOverprintAttrBoss, kOuterTopStrokeOverprintAttrBoss, kOuterBottomStrokeOverprintAttrBoss},
                                          kRowStrokeOverprintAttrBoss, kColStrokeOverprintAttrBoss,
                                          {kRowStrokePatternFirstOverprintAttrBoss, kRowStrokePatternSecondOverprintAttrBoss},
                                          {kColStrokePatternFirstOverprintAttrBoss, kColStrokePatternSecondOverprintAttrBoss}};
constexpr StrokeClasses kInt32Classes{{kCellLeftStrokeInt32AttrBoss, kCellRightStrokeInt32AttrBoss, kCellTopStrokeInt32AttrBoss, kCellBottomStrokeInt32AttrBoss},
                                      {},
                                      kInvalidClass, kInvalidClass,
                                      {},
                                      {}};

// An alternating pattern of lines or cells: first count, second count, and
// the lines left out at the start and at the end.
struct Pattern {
    int32_t first = 0, second = 0, start = 0, end = 0;
    // Whether it covers index i of n; which of its two it takes.
    bool Covers(int32_t i, int32_t n) const { return first + second > 0 && i >= start && start < n - end && i < n - end; }
    int32_t Which(int32_t i) const { return (i - start) % (first + second) < first ? 0 : 1; }
};

// The widest stroke at each column's start edge and at the last column's
// end, as far as asked for; the store's own memory, never the document's.
struct ColumnEdgeCache {
    std::unordered_map<int32_t, double> starts;
    double lastEnd = -1; // not known yet
};

// The block of IDs holding the table's attribute classes.
constexpr uint32_t kTableAttrClassBase = 0xb600;

class CTableCellStore : public CZelImplementation<ITableCellStore> {
public:
    explicit CTableCellStore(IZelUnknown* boss) : CZelImplementation(boss), m_db(::GetDataBase(boss)) {}

    IZelUnknown* QueryRowAttribute(int32_t row, ClassID cls, ZelIID iid) override
    {
        if (IZelUnknown* own = QueryRowAttributeOverride(row, cls, iid))
            return own;
        return QueryTableAttribute(cls, iid);
    }
    IZelUnknown* QueryRowAttributeOverride(int32_t row, ClassID cls, ZelIID iid) override
    {
        CellRecordRef ref;
        GetRowAttributes(ref, row, nullptr);
        return ref.attributes ? ref.attributes->QueryByClassID(cls, iid) : nullptr;
    }
    void GetRowAttributes(CellRecordRef& out, int32_t row, int32_t* run) override { Line(0, out, row, run); }
    IZelUnknown* QueryColumnAttribute(int32_t column, ClassID cls, ZelIID iid) override
    {
        if (IZelUnknown* own = QueryColumnAttributeOverride(column, cls, iid))
            return own;
        return QueryTableAttribute(cls, iid);
    }
    IZelUnknown* QueryColumnAttributeOverride(int32_t column, ClassID cls, ZelIID iid) override
    {
        CellRecordRef ref;
        GetColumnAttributes(ref, column, nullptr);
        return ref.attributes ? ref.attributes->QueryByClassID(cls, iid) : nullptr;
    }
    void GetColumnAttributes(CellRecordRef& out, int32_t column, int32_t* run) override { Line(1, out, column, run); }

    IZelUnknown* QueryCellAttribute(const GridAddress& at, ClassID cls, ZelIID iid, GridArea* uniform) override
    {
        if (uniform)
            *uniform = GridArea(at, GridSpan(1, 1));
        if (IZelUnknown* own = QueryCellAttributeOverride(at, cls, iid, uniform))
            return own;
        return QueryTableAttribute(cls, iid);
    }
    IZelUnknown* QueryCellAttributeOverride(const GridAddress& at, ClassID cls, ZelIID iid, GridArea* uniform) override
    {
        if (cls == kInvalidClass)
            return nullptr;
        CellBlock& block = CellBlockAt(at);
        if (uniform)
            *uniform = {at.row, at.col, block.area.bottomRow, block.area.rightCol};
        return block.list.QueryByClassID(cls, iid);
    }
    void GetCellAttributes(CellRecordRef& out, const GridAddress& at, GridArea* uniform) override
    {
        out = CellRecordRef();
        if (InterfacePtr<ITableSubStore> cells = Cells())
            cells->GetCellAttributes(out, at, uniform);
    }

    void ForEachCellBlock(CellBlockVisitor& visitor) override
    {
        InterfacePtr<ITableSubStore> cells = Cells();
        const int32_t rows = Grid()->GetRowCount(), columns = Grid()->GetColumnCount();
        if (!cells || columns <= 0)
            return;
        for (GridAddress at(0, 0); at.row < rows;) {
            CellRecordRef ref;
            GridArea block(at, GridSpan(1, 1));
            cells->GetCellAttributes(ref, at, &block);
            if (!visitor.Visit(block, ref.attributes))
                return;
            at.col = std::max(block.rightCol, at.col + 1);
            if (at.col >= columns) {
                at.col = 0;
                at.row += std::max(1, block.Rows());
            }
        }
    }

    void ForEachStrokeOverride(bool16 vertical, StrokeVisitor& visitor) override
    {
        const int32_t side = vertical ? kRightSide : kBottomSide;
        const int32_t rows = Grid()->GetRowCount(), columns = Grid()->GetColumnCount();
        for (GridAddress at(0, 0); at.row < rows && columns > 0;) {
            CellStrokeInfo stroke;
            int32_t width = columns, height = rows;
            GridArea block;
            bool16 fromCell = kFalse;
            auto met = [&](uint32_t bit) {
                width = std::min(width, std::max(1, block.rightCol - at.col));
                height = std::min(height, std::max(1, block.bottomRow - at.row));
                if (fromCell)
                    stroke.valueMask |= bit;
            };
            double weight = 0;
            GetStrokeWeight(weight, at, side, &fromCell, &block);
            stroke.weight = weight;
            met(CellStrokeInfo::kWeight);
            stroke.strokeType = GetStrokeType(at, side, &fromCell, &block);
            met(CellStrokeInfo::kStrokeType);
            stroke.overprint = GetStrokeOverprint(at, side, &fromCell, &block);
            met(CellStrokeInfo::kOverprint);
            double tint = 100.0;
            GetStrokeTint(tint, at, side, &fromCell, &block);
            stroke.tint = tint;
            met(CellStrokeInfo::kTint);
            GetStrokeColor(stroke.color, at, side, &fromCell, &block);
            met(CellStrokeInfo::kColor);
            if (stroke.valueMask && !visitor.Visit({at.row, at.col, at.row + height, at.col + width}, stroke))
                return;
            at.col += width;
            if (at.col >= columns) {
                at.col = 0;
                at.row += height;
            }
        }
    }

    void GetDefaultsUID(UID& out) override
    {
        InterfacePtr<ITableAttributes> attributes(this, ITableAttributes::kDefaultIID);
        out = attributes ? attributes->GetDefaultsUID() : kInvalidUID;
    }

    IZelUnknown* QueryTableAttribute(ClassID cls, ZelIID iid) override
    {
        if (cls == kInvalidClass)
            return nullptr;
        const AttributeBossList* list = GetTableAttributes();
        const uint32_t slot = cls.Get() - kTableAttrClassBase;
        if (slot < m_tableByClass.size() && m_tableByClass[slot])
            return m_tableByClass[slot]->QueryInterface(iid);
        if (IZelUnknown* found = list->QueryByClassID(cls, iid))
            return found;
        // A class the lists lack answers its initial value.
        InterfacePtr<IZelUnknown> initial(CreateObject(cls, iid));
        if (!initial)
            return nullptr;
        m_tableList.ApplyAttribute(initial);
        IndexTableList();
        return initial->QueryInterface(iid);
    }

    const AttributeBossList* GetTableAttributes() override
    {
        if (!m_tableDirty)
            return &m_tableList;
        m_tableList.ClearAllOverrides();
        UID defaults = kInvalidUID;
        GetDefaultsUID(defaults);
        if (defaults == kInvalidUID)
            if (Utils<ITableUtils> utils; utils)
                defaults = utils->GetDefaultsUID(m_db);
        if (InterfacePtr<ITableAttrList> holder{m_db, defaults, ITableAttrList::kDefaultIID})
            m_tableList.ApplyAttributes(holder->GetList());
        if (InterfacePtr<ITableAttrList> own{QueryTableAttributeHolder()})
            m_tableList.ApplyAttributes(own->GetList());
        IndexTableList();
        m_tableDirty = false;
        return &m_tableList;
    }

    ITableAttrList* QueryTableAttributeHolder() override
    {
        return static_cast<ITableAttrList*>(QueryInterface(ITableAttrList::kDefaultIID));
    }

    void GetStrokeWeight(double& out, const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        UID color = kInvalidUID;
        GetStrokeColor(color, at, side, fromCell, uniform);
        if (color != kInvalidUID && m_db && m_db->GetClass(color) == kNoneSwatchBoss) {
            out = 0; // a stroke of the colour None has no width
            return;
        }
        InterfacePtr<IZelUnknown> attr(SideAttribute(kWeightClasses, at, side, fromCell, uniform));
        InterfacePtr<ITableAttrReal> weight(attr, ITableAttrReal::kDefaultIID);
        out = weight ? double(weight->GetValue()) : 0.0;
    }
    int32_t GetStrokeType(const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        InterfacePtr<IZelUnknown> attr(SideAttribute(kTypeClasses, at, side, fromCell, uniform));
        InterfacePtr<ITableAttrStrokeType> type(attr, ITableAttrStrokeType::kDefaultIID);
        return type ? type->GetValue() : 1;
    }
    void GetStrokeColor(UID& out, const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        InterfacePtr<IZelUnknown> attr(SideAttribute(kColorClasses, at, side, fromCell, uniform));
        InterfacePtr<ITableAttrUID> color(attr, ITableAttrUID::kDefaultIID);
        out = color ? color->GetValue() : kInvalidUID;
    }
    void GetStrokeTint(double& out, const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        InterfacePtr<IZelUnknown> attr(SideAttribute(kTintClasses, at, side, fromCell, uniform));
        InterfacePtr<ITableAttrReal> tint(attr, ITableAttrReal::kDefaultIID);
        out = tint ? double(tint->GetValue()) : 100.0;
    }
    bool16 GetStrokeOverprint(const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        InterfacePtr<IZelUnknown> attr(SideAttribute(kOverprintClasses, at, side, fromCell, uniform));
        InterfacePtr<ITableAttrBoolean> overprint(attr, ITableAttrBoolean::kDefaultIID);
        return overprint ? overprint->GetValue() : kFalse;
    }
    int32_t GetStrokeInt32(const GridAddress& at, int32_t side) override
    {
        InterfacePtr<IZelUnknown> attr(SideAttribute(kInt32Classes, at, side, nullptr, nullptr));
        InterfacePtr<ITableAttrInt32> value(attr, ITableAttrInt32::kDefaultIID);
        return value ? value->GetValue() : 0;
    }

    void GetMaxSideWeight(double& out, const GridAddress& at, int32_t side) override
    {
        const GridArea area = Grid()->GetCellArea(at);
        const int32_t rows = Grid()->GetRowCount(), columns = Grid()->GetColumnCount();
        auto weight = [&](GridAddress cell, int32_t s) {
            double w = 0;
            GetStrokeWeight(w, cell, s, nullptr, nullptr);
            return w;
        };
        double best = 0;
        auto raise = [&](double w) {
            if (w > best + kTableTolerance)
                best = w;
        };
        switch (side) {
        case kTopSide:
            best = weight(at, kTopSide);
            for (int32_t c = area.leftCol + 1; area.topRow > 0 && c < area.rightCol;) {
                const GridAddress anchor = Grid()->GetAnchor({area.topRow - 1, c});
                if (anchor.col == c)
                    raise(weight({area.topRow - 1, c}, kBottomSide));
                c = std::max(c + 1, Grid()->GetCellArea(anchor).rightCol);
            }
            break;
        case kLeftSide:
            best = weight(at, kLeftSide);
            for (int32_t r = area.topRow + 1; area.leftCol > 0 && r < area.bottomRow;) {
                const GridAddress anchor = Grid()->GetAnchor({r, area.leftCol - 1});
                if (anchor.row == r)
                    raise(weight({r, area.leftCol - 1}, kRightSide));
                r = std::max(r + 1, Grid()->GetCellArea(anchor).bottomRow);
            }
            break;
        case kBottomSide:
            best = weight({area.bottomRow - 1, area.leftCol}, kBottomSide);
            for (int32_t c = area.leftCol + 1; area.bottomRow < rows && c < area.rightCol; ++c)
                if (Grid()->IsAnchor({area.bottomRow, c}))
                    raise(weight({area.bottomRow, c}, kTopSide));
            break;
        case kRightSide:
            best = weight({area.topRow, area.rightCol - 1}, kRightSide);
            for (int32_t r = area.topRow + 1; area.rightCol < columns && r < area.bottomRow; ++r)
                if (Grid()->IsAnchor({r, area.rightCol}))
                    raise(weight({r, area.rightCol}, kLeftSide));
            break;
        default:
            best = 0;
        }
        out = best;
    }

    void GetAreaEdgeWeights(ZelRect& out, const GridArea& area) override
    {
        double left = 0, top = 0, right = 0, bottom = 0;
        GetColumnEdgeWeight(left, area.leftCol, kFalse);
        GetRowEdgeWeight(top, area.topRow, kTopSide);
        GetColumnEdgeWeight(right, area.rightCol - 1, kTrue);
        GetRowEdgeWeight(bottom, area.bottomRow - 1, kBottomSide);
        out = {left, top, right, bottom};
    }

    void GetRowEdgeWeight(double& out, int32_t row, int32_t side) override
    {
        out = 0;
        const int32_t columns = Grid()->GetColumnCount();
        for (int32_t c = 0; c < columns;) {
            const GridAddress anchor = Grid()->GetAnchor({row, c});
            const GridArea area = Grid()->GetCellArea(anchor);
            if ((side == kTopSide && area.topRow == row) || (side == kBottomSide && area.bottomRow == row + 1)) {
                double w = 0;
                GetMaxSideWeight(w, anchor, side);
                if (w > out + kTableTolerance)
                    out = w;
            }
            c = std::max(c + 1, area.rightCol);
        }
    }

    // The widest left stroke of a column's cells (its start), and of the last
    // column also the widest right stroke (its end): computed on first use
    // and kept here until forgotten; nothing is written to the table.
    void GetColumnEdgeWeight(double& out, int32_t column, bool16 atEnd) override
    {
        const int32_t columns = Grid()->GetColumnCount();
        if (!atEnd)
            out = ColumnStart(column);
        else if (column + 1 < columns)
            out = ColumnStart(column + 1);
        else
            out = LastColumnEnd();
    }

    void GetFillColor(UID& out, const GridAddress& at) override
    {
        out = ValueIn<ITableAttrUID>(Fill(at, kCellFillColorAttrBoss, 0).get(), kInvalidUID);
    }
    void GetFillTint(double& out, const GridAddress& at) override
    {
        out = ValueIn<ITableAttrReal>(Fill(at, kCellFillTintAttrBoss, 1).get(), 100.0);
    }
    bool16 GetFillOverprint(const GridAddress& at) override
    {
        return ValueIn<ITableAttrBoolean>(Fill(at, kCellFillOverprintAttrBoss, 2).get(), kFalse);
    }

    void GetCellType(ClassID& out, const GridAddress& at) override
    {
        InterfacePtr<ICellContentStore> contents(this, ICellContentStore::kDefaultIID);
        InterfacePtr<ITableCellContent> content(contents ? contents->QueryCellContent(at) : nullptr);
        out = content ? content->GetContentType() : kInvalidClass;
    }
    void GetDefaultCellType(ClassID& out) override
    {
        InterfacePtr<ITableAttrCellType> type(
            static_cast<ITableAttrCellType*>(QueryTableAttribute(kCellDefaultCellTypeAttrBoss, ITableAttrCellType::kDefaultIID)));
        out = type ? type->GetValue() : kInvalidClass;
    }

    void InvalidateCaches() override
    {
        m_tableByClass.fill(nullptr);
        m_tableList.ClearAllOverrides();
        m_tableDirty = true;
        m_fillDirty = true;
        m_strokeDirty = true;
        for (CellBlock& block : m_cellBlocks)
            block.valid = false;
        m_columnEdges = ColumnEdgeCache();
    }

    void ForgetColumnEdges(const std::pair<int32_t, int32_t>& columns) override
    {
        for (int32_t c = columns.first; c < columns.first + columns.second; ++c)
            m_columnEdges.starts.erase(c);
        if (columns.first + columns.second >= Grid()->GetColumnCount())
            m_columnEdges.lastEnd = -1;
    }

    // How often the cell list was read (the cache's misses), for tests.
    int32_t CellListReads() const { return m_cellReads; }

private:
    IGridmere* Grid()
    {
        if (!m_grid) {
            InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
            m_grid = grid; // the same boss: no reference kept
        }
        return m_grid;
    }
    InterfacePtr<ITableSubStore> Cells()
    {
        if (!m_cells) {
            InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
            m_cells = InterfacePtr<ITableSubStore>(registry ? registry->QueryBuiltInStore(2) : nullptr);
        }
        return m_cells;
    }
    void Line(int32_t index, CellRecordRef& out, int32_t line, int32_t* run)
    {
        out = CellRecordRef();
        InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<ITableSubStore> store(registry ? registry->QueryBuiltInStore(index) : nullptr);
        if (store)
            store->GetLineAttributes(out, line, run);
    }

    IZelUnknown* TableAttribute(ClassID cls) { return QueryTableAttribute(cls, IID_IZELUNKNOWN); }

    // The table list's members by class, for the classes of the table's own
    // block of IDs: the list holds them.
    void IndexTableList()
    {
        m_tableByClass.fill(nullptr);
        for (int32_t n = 0; n < m_tableList.CountBosses(); ++n) {
            const uint32_t slot = m_tableList.GetClassN(n).Get() - kTableAttrClassBase;
            if (slot < m_tableByClass.size()) {
                InterfacePtr<IZelUnknown> member(m_tableList.QueryBossN(n, IID_IZELUNKNOWN));
                m_tableByClass[slot] = member.get();
            }
        }
    }

    // The cached block holding a cell, read from the cell list on a miss.
    // A side looks at its cell and at the neighbour across the line, so a
    // few blocks are kept; each holds a copy of its list, which the cell
    // list's later edits cannot change under it.
    struct CellBlock {
        GridArea area;
        AttributeBossList list;
        bool valid = false;
    };
    CellBlock& CellBlockAt(const GridAddress& at)
    {
        for (CellBlock& block : m_cellBlocks)
            if (block.valid && block.area.Contains(at))
                return block;
        CellBlock& block = m_cellBlocks[m_nextBlock];
        m_nextBlock = (m_nextBlock + 1) % m_cellBlocks.size();
        CellRecordRef ref;
        GridArea area;
        if (InterfacePtr<ITableSubStore> cells = Cells())
            cells->GetCellAttributes(ref, at, &area);
        else
            area = GridArea(at, GridSpan(1, 1));
        block.list.ClearAllOverrides();
        if (ref.attributes)
            block.list.ApplyAttributes(ref.attributes);
        block.area = area;
        block.valid = true;
        ++m_cellReads;
        return block;
    }

    void RefreshStrokePatterns()
    {
        if (!m_strokeDirty)
            return;
        auto read = [&](ClassID cls) {
            InterfacePtr<ITableAttrInt32> v(static_cast<ITableAttrInt32*>(QueryTableAttribute(cls, ITableAttrInt32::kDefaultIID)));
            return v ? v->GetValue() : 0;
        };
        m_rowStrokes = {read(kRowStrokePatternFirstCountAttrBoss), read(kRowStrokePatternSecondCountAttrBoss),
                        read(kRowStrokePatternStartValueAttrBoss), read(kRowStrokePatternEndValueAttrBoss)};
        m_columnStrokes = {read(kColStrokePatternFirstCountAttrBoss), read(kColStrokePatternSecondCountAttrBoss),
                           read(kColStrokePatternStartValueAttrBoss), read(kColStrokePatternEndValueAttrBoss)};
        m_strokeDirty = false;
    }

    // The default of an interior line: the pattern's stroke where the pattern
    // covers the line, else the inner row or column stroke.
    IZelUnknown* Interior(const StrokeClasses& t, bool horizontal, int32_t line)
    {
        RefreshStrokePatterns();
        const Pattern& p = horizontal ? m_rowStrokes : m_columnStrokes;
        const int32_t lines = horizontal ? Grid()->GetRowCount() : Grid()->GetColumnCount();
        // A line i lies between i and i + 1, so the pattern must cover both.
        if (p.Covers(line, lines) && line + 1 < lines - p.end)
            return TableAttribute((horizontal ? t.rowPattern : t.columnPattern)[size_t(p.Which(line))]);
        return TableAttribute(horizontal ? t.row : t.column);
    }

    // The attribute that gives a side its value, one reference; null for a
    // property without table classes and no override.
    IZelUnknown* SideAttribute(const StrokeClasses& t, const GridAddress& at, int32_t side, bool16* fromCell,
                               GridArea* uniform)
    {
        const int32_t rows = Grid()->GetRowCount(), columns = Grid()->GetColumnCount();
        auto own = [&](const GridAddress& cell, ClassID cls) {
            return QueryCellAttributeOverride(cell, cls, IID_IZELUNKNOWN, uniform);
        };
        IZelUnknown* found = nullptr;
        IZelUnknown* fallback = nullptr;
        switch (side) {
        case kLeftSide:
            if (at.col == 0) {
                found = own(at, t.cell[0]);
                if (!found)
                    fallback = TableAttribute(t.outer[0]);
            } else {
                const GridAddress left{at.row, at.col - 1};
                found = Grid()->IsAnchor(left) ? own(left, t.cell[1]) : own(at, t.cell[0]);
                if (!found)
                    fallback = Interior(t, false, at.col - 1);
            }
            break;
        case kRightSide:
            found = own(at, t.cell[1]);
            if (!found)
                fallback = at.col + 1 == columns ? TableAttribute(t.outer[1]) : Interior(t, false, at.col);
            break;
        case kTopSide:
            if (at.row == 0) {
                found = own(at, t.cell[2]);
                if (!found)
                    fallback = TableAttribute(t.outer[2]);
            } else {
                const GridAddress above{at.row - 1, at.col};
                found = Grid()->IsAnchor(above) ? own(above, t.cell[3]) : own(at, t.cell[2]);
                if (!found)
                    fallback = Interior(t, true, at.row - 1);
            }
            break;
        case kBottomSide:
            found = own(at, t.cell[3]);
            if (!found)
                fallback = at.row + 1 == rows ? TableAttribute(t.outer[3]) : Interior(t, true, at.row);
            break;
        default:
            break;
        }
        if (fromCell)
            *fromCell = found ? kTrue : kFalse;
        return found ? found : fallback;
    }

    void RefreshFillPatterns()
    {
        if (!m_fillDirty)
            return;
        auto read = [&](ClassID cls) {
            InterfacePtr<ITableAttrInt32> v(static_cast<ITableAttrInt32*>(QueryTableAttribute(cls, ITableAttrInt32::kDefaultIID)));
            return v ? v->GetValue() : 0;
        };
        m_rowFills = {read(kRowFillPatternFirstCountAttrBoss), read(kRowFillPatternSecondCountAttrBoss),
                      read(kRowFillPatternStartValueAttrBoss), read(kRowFillPatternEndValueAttrBoss)};
        m_columnFills = {read(kColFillPatternFirstCountAttrBoss), read(kColFillPatternSecondCountAttrBoss),
                         read(kColFillPatternStartValueAttrBoss), read(kColFillPatternEndValueAttrBoss)};
        m_rowFillsApply = read(kTableFillPatternPriorityAttrBoss) == 0;
        m_fillDirty = false;
    }

    // The attribute giving a cell's fill colour (0), tint (1) or overprint (2).
    InterfacePtr<IZelUnknown> Fill(const GridAddress& at, ClassID cls, int property)
    {
        if (IZelUnknown* own = QueryCellAttributeOverride(at, cls, IID_IZELUNKNOWN, nullptr))
            return InterfacePtr<IZelUnknown>(own);
        RefreshFillPatterns();
        static constexpr ClassID kRowFill[3][2] = {
            {kRowFillPatternFirstColorAttrBoss, kRowFillPatternSecondColorAttrBoss},
            {kRowFillPatternFirstTintAttrBoss, kRowFillPatternSecondTintAttrBoss},
            {kRowFillPatternFirstOverprintAttrBoss, kRowFillPatternSecondOverprintAttrBoss}};
        static constexpr ClassID kColumnFill[3][2] = {
            {kColFillPatternFirstColorAttrBoss, kColFillPatternSecondColorAttrBoss},
            {kColFillPatternFirstTintAttrBoss, kColFillPatternSecondTintAttrBoss},
            {kColFillPatternFirstOverprintAttrBoss, kColFillPatternSecondOverprintAttrBoss}};
        // Only one direction counts: the rows' when they have priority.
        if (m_rowFillsApply) {
            if (m_rowFills.Covers(at.row, Grid()->GetRowCount()))
                return InterfacePtr<IZelUnknown>(TableAttribute(kRowFill[property][m_rowFills.Which(at.row)]));
        } else if (m_columnFills.Covers(at.col, Grid()->GetColumnCount())) {
            return InterfacePtr<IZelUnknown>(TableAttribute(kColumnFill[property][m_columnFills.Which(at.col)]));
        }
        return InterfacePtr<IZelUnknown>(TableAttribute(cls));
    }

    template <class I, class V>
    static V ValueIn(IZelUnknown* attr, V fallback)
    {
        InterfacePtr<I> value(attr, I::kDefaultIID);
        return value ? V(value->GetValue()) : fallback;
    }

    double Widest(int32_t column, int32_t side)
    {
        double best = 0;
        for (int32_t r = 0; r < Grid()->GetRowCount(); ++r) {
            double w = 0;
            GetStrokeWeight(w, {r, column}, side, nullptr, nullptr);
            if (w > best + kTableTolerance)
                best = w;
        }
        return best;
    }
    double ColumnStart(int32_t column)
    {
        auto it = m_columnEdges.starts.find(column);
        if (it == m_columnEdges.starts.end())
            it = m_columnEdges.starts.emplace(column, Widest(column, kLeftSide)).first;
        return it->second;
    }
    double LastColumnEnd()
    {
        if (m_columnEdges.lastEnd < 0)
            m_columnEdges.lastEnd = Widest(Grid()->GetColumnCount() - 1, kRightSide);
        return m_columnEdges.lastEnd;
    }

    IDataBase* m_db;
    IGridmere* m_grid = nullptr;
    InterfacePtr<ITableSubStore> m_cells;
    AttributeBossList m_tableList;
    bool m_tableDirty = true;
    bool m_fillDirty = true;
    bool m_rowFillsApply = true;
    Pattern m_rowFills, m_columnFills;
    bool m_strokeDirty = true;
    Pattern m_rowStrokes, m_columnStrokes;
    std::array<IZelUnknown*, 256> m_tableByClass{};
    std::array<CellBlock, 3> m_cellBlocks;
    size_t m_nextBlock = 0;
    int32_t m_cellReads = 0;
    ColumnEdgeCache m_columnEdges;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableCellStore, kTableCellStoreImpl)

} // namespace gridmere
