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
#include "Required/Gridmere/grid/CellRowRecord.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"

#include <array>
#include <cmath>
#include <optional>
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
        const AttributeBossList* list = OverridesAt(at, uniform);
        return list ? list->QueryByClassID(cls, iid) : nullptr;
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
        const SidePlace place = PlaceOf(at, side);
        const AttributeBossList* own = OwnerOverrides(place, uniform);
        const UID color = SideValue<ITableAttrUID>(kColorClasses, place, own, fromCell, kInvalidUID, m_tableUIDs);
        if (color != kInvalidUID && IsNoneColor(color)) {
            out = 0; // a stroke of the colour None has no width
            return;
        }
        out = SideValue<ITableAttrReal>(kWeightClasses, place, own, fromCell, 0.0, m_tableReals);
    }
    int32_t GetStrokeType(const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        InterfacePtr<IZelUnknown> attr(SideAttribute(kTypeClasses, at, side, fromCell, uniform));
        InterfacePtr<ITableAttrStrokeType> type(attr, ITableAttrStrokeType::kDefaultIID);
        return type ? type->GetValue() : 1;
    }
    void GetStrokeColor(UID& out, const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) override
    {
        const SidePlace place = PlaceOf(at, side);
        out = SideValue<ITableAttrUID>(kColorClasses, place, OwnerOverrides(place, uniform), fromCell, kInvalidUID,
                                       m_tableUIDs);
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
        out = SourceValue<ITableAttrUID>(FillSource(at, kCellFillColorAttrBoss, 0), kInvalidUID, m_tableUIDs);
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
        DropBands();
        if (m_tableValuesKept) {
            m_tableReals.fill(std::nullopt);
            m_tableUIDs.fill(std::nullopt);
            m_tableValuesKept = false;
        }
        m_noneColor = kInvalidUID;
        m_notNoneColor = kInvalidUID;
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

    // Whether a stroke colour is the swatch None; the last answers of each
    // kind are kept (nearly every side has the table's colour) until the
    // caches are dropped.
    bool IsNoneColor(UID color)
    {
        if (color == m_noneColor)
            return true;
        if (color == m_notNoneColor)
            return false;
        const bool none = m_db && m_db->GetClass(color) == kNoneSwatchBoss;
        (none ? m_noneColor : m_notNoneColor) = color;
        return none;
    }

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

    // The cell overrides of a cell and, in `uniform`, the cells right of it
    // and below it that share them (to the end of its run and its record).
    // The records of the cell list a cell was last looked up in are kept,
    // each with a reference (so it stays alive), its rows and nothing else:
    // a side looks at its cell and at the neighbours left of it and above
    // it, which lie in the same record or the one before, so a walk over
    // the table reads each record from the list once. The runs are asked
    // again on every lookup, never kept, and the list's edits drop the
    // records (InvalidateCaches).
    struct RecordBand {
        VOSObjectHolder holder;
        CellRowRecord* record = nullptr;
        int32_t top = 0, bottom = 0;
        int32_t run = 0, runStart = 0; // the run last asked for and its first column
    };
    const AttributeBossList* OverridesAt(const GridAddress& at, GridArea* uniform)
    {
        RecordBand* band = nullptr;
        for (RecordBand& b : m_bands)
            if (b.record && at.row >= b.top && at.row < b.bottom) {
                band = &b;
                break;
            }
        if (!band) {
            CellRecordRef ref;
            GridArea area(at, GridSpan(1, 1));
            if (InterfacePtr<ITableSubStore> cells = Cells())
                cells->GetCellAttributes(ref, at, &area);
            ++m_cellReads;
            auto* record = dynamic_cast<CellRowRecord*>(ref.record.get());
            if (!record) {
                // Not a record of the table's cell list: its answer, kept
                // alive until the next such lookup, not cached.
                if (uniform)
                    *uniform = ref.record ? area : GridArea(at, GridSpan(1, 1));
                m_other = std::move(ref);
                return m_other.attributes;
            }
            band = &m_bands[m_nextBand];
            m_nextBand = (m_nextBand + 1) % m_bands.size();
            // A band taken over from another record starts at its first
            // run: the run kept is the other record's.
            *band = RecordBand();
            band->record = record;
            band->holder = std::move(ref.record);
            band->bottom = area.bottomRow;
            band->top = area.bottomRow - band->record->Rows();
        }
        // The run of the column, found from the run last asked for in the
        // record: a walk along a row moves by one run at a time.
        const AttributeRunList& runs = band->record->Runs();
        const int32_t count = runs.CountRuns();
        if (band->run >= count || at.col < 0) {
            band->run = 0;
            band->runStart = 0;
        }
        while (band->run > 0 && at.col < band->runStart) {
            --band->run;
            band->runStart -= runs.GetRunLength(band->run);
        }
        while (band->run < count && at.col >= band->runStart + runs.GetRunLength(band->run)) {
            band->runStart += runs.GetRunLength(band->run);
            ++band->run;
        }
        const bool covered = at.col >= 0 && band->run < count;
        if (uniform) {
            const int32_t shared = covered ? band->runStart + runs.GetRunLength(band->run) - at.col
                                           : std::max(1, Grid()->GetColumnCount() - at.col);
            *uniform = {at.row, at.col, band->bottom, at.col + shared};
        }
        return covered ? runs.GetRunList(band->run) : nullptr;
    }
    void DropBands()
    {
        for (RecordBand& band : m_bands)
            band = RecordBand();
        m_other = CellRecordRef();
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

    // Where a side's value comes from: a cell's override (one reference), or
    // else the class of the table's list that gives it (kInvalidClass for a
    // property without table classes).
    struct Source {
        IZelUnknown* own = nullptr;
        ClassID table = kInvalidClass;
    };
    // The cell whose override gives a side (the cell itself, or its
    // neighbour across an interior line that owns the line) and which of its
    // sides; the table's outer edge or the interior line it falls back to.
    // The same for every property of the side.
    struct SidePlace {
        GridAddress cell;
        int index = -1; // the owner's side; -1: no side
        int outer = -1; // the outer edge; -1: an interior line
        bool horizontal = false;
        int32_t line = 0;
        int pattern = -1; // the interior line's pattern stroke (first 0, second 1); -1: the inner stroke
        ClassID TableClass(const StrokeClasses& t) const
        {
            if (outer >= 0)
                return t.outer[size_t(outer)];
            if (pattern >= 0)
                return (horizontal ? t.rowPattern : t.columnPattern)[size_t(pattern)];
            return horizontal ? t.row : t.column;
        }
    };
    SidePlace PlaceOf(const GridAddress& at, int32_t side)
    {
        SidePlace p = OwnerOf(at, side);
        if (p.index >= 0 && p.outer < 0) {
            RefreshStrokePatterns();
            const Pattern& pattern = p.horizontal ? m_rowStrokes : m_columnStrokes;
            const int32_t lines = p.horizontal ? Grid()->GetRowCount() : Grid()->GetColumnCount();
            // A line i lies between i and i + 1, so the pattern must cover both.
            if (pattern.Covers(p.line, lines) && p.line + 1 < lines - pattern.end)
                p.pattern = pattern.Which(p.line);
        }
        return p;
    }
    SidePlace OwnerOf(const GridAddress& at, int32_t side)
    {
        SidePlace p;
        p.cell = at;
        switch (side) {
        case kLeftSide:
            p.index = 0;
            if (at.col == 0) {
                p.outer = 0;
            } else {
                const GridAddress left{at.row, at.col - 1};
                if (Grid()->IsAnchor(left)) {
                    p.cell = left;
                    p.index = 1;
                }
                p.line = at.col - 1;
            }
            break;
        case kRightSide:
            p.index = 1;
            if (at.col + 1 == Grid()->GetColumnCount())
                p.outer = 1;
            p.line = at.col;
            break;
        case kTopSide:
            p.index = 2;
            p.horizontal = true;
            if (at.row == 0) {
                p.outer = 2;
            } else {
                const GridAddress above{at.row - 1, at.col};
                if (Grid()->IsAnchor(above)) {
                    p.cell = above;
                    p.index = 3;
                }
                p.line = at.row - 1;
            }
            break;
        case kBottomSide:
            p.index = 3;
            p.horizontal = true;
            if (at.row + 1 == Grid()->GetRowCount())
                p.outer = 3;
            p.line = at.row;
            break;
        default:
            break;
        }
        return p;
    }
    // The source of a side's property among the owner's overrides (`own`,
    // null when it has none).
    static Source SideSource(const StrokeClasses& t, const SidePlace& p, const AttributeBossList* own, bool16* fromCell)
    {
        Source source;
        if (p.index >= 0) {
            source.own = own && own->CountBosses() > 0 ? own->QueryByClassID(t.cell[size_t(p.index)], IID_IZELUNKNOWN)
                                                       : nullptr;
            if (!source.own)
                source.table = p.TableClass(t);
        }
        if (fromCell)
            *fromCell = source.own ? kTrue : kFalse;
        return source;
    }
    const AttributeBossList* OwnerOverrides(const SidePlace& p, GridArea* uniform)
    {
        return p.index >= 0 ? OverridesAt(p.cell, uniform) : nullptr;
    }
    Source SideSource(const StrokeClasses& t, const SidePlace& p, bool16* fromCell, GridArea* uniform)
    {
        return SideSource(t, p, OwnerOverrides(p, uniform), fromCell);
    }
    Source SideSource(const StrokeClasses& t, const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform)
    {
        return SideSource(t, PlaceOf(at, side), fromCell, uniform);
    }

    // The attribute that gives a side its value, one reference; null for a
    // property without table classes and no override.
    IZelUnknown* SideAttribute(const StrokeClasses& t, const GridAddress& at, int32_t side, bool16* fromCell,
                               GridArea* uniform)
    {
        const Source source = SideSource(t, at, side, fromCell, uniform);
        return source.own ? source.own : source.table != kInvalidClass ? TableAttribute(source.table) : nullptr;
    }

    // A value of the table's list by class, kept until the caches are
    // dropped: nearly every side and fill of a table takes one of a few.
    template <class I, class V>
    V TableValue(ClassID cls, V fallback, std::array<std::optional<V>, 256>& kept)
    {
        const uint32_t slot = cls.Get() - kTableAttrClassBase;
        if (slot < kept.size() && kept[slot])
            return *kept[slot];
        InterfacePtr<I> value(static_cast<I*>(QueryTableAttribute(cls, I::kDefaultIID)));
        const V v = value ? V(value->GetValue()) : fallback;
        if (slot < kept.size() && value) {
            kept[slot] = v;
            m_tableValuesKept = true;
        }
        return v;
    }
    // A side's value of one property: the owner's override (`own` its
    // overrides), else the table's.
    template <class I, class V>
    V SideValue(const StrokeClasses& t, const SidePlace& p, const AttributeBossList* own, bool16* fromCell, V fallback,
                std::array<std::optional<V>, 256>& kept)
    {
        if (fromCell)
            *fromCell = kFalse;
        if (p.index < 0)
            return fallback;
        if (own && own->CountBosses() > 0)
            if (InterfacePtr<I> value{static_cast<I*>(own->QueryByClassID(t.cell[size_t(p.index)], I::kDefaultIID))}) {
                if (fromCell)
                    *fromCell = kTrue;
                return V(value->GetValue());
            }
        return TableValue<I>(p.TableClass(t), fallback, kept);
    }
    template <class I, class V>
    V SourceValue(const Source& source, V fallback, std::array<std::optional<V>, 256>& kept)
    {
        if (source.own) {
            InterfacePtr<IZelUnknown> own(source.own);
            InterfacePtr<I> value(own, I::kDefaultIID);
            return value ? V(value->GetValue()) : fallback;
        }
        return source.table != kInvalidClass ? TableValue<I>(source.table, fallback, kept) : fallback;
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

    // Where a cell's fill colour (0), tint (1) or overprint (2) comes from.
    Source FillSource(const GridAddress& at, ClassID cls, int property)
    {
        Source source;
        source.own = QueryCellAttributeOverride(at, cls, IID_IZELUNKNOWN, nullptr);
        if (source.own)
            return source;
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
                source.table = kRowFill[property][m_rowFills.Which(at.row)];
        } else if (m_columnFills.Covers(at.col, Grid()->GetColumnCount())) {
            source.table = kColumnFill[property][m_columnFills.Which(at.col)];
        }
        if (source.table == kInvalidClass)
            source.table = cls;
        return source;
    }
    // The attribute giving a cell's fill colour (0), tint (1) or overprint (2).
    InterfacePtr<IZelUnknown> Fill(const GridAddress& at, ClassID cls, int property)
    {
        const Source source = FillSource(at, cls, property);
        return InterfacePtr<IZelUnknown>(source.own ? source.own : TableAttribute(source.table));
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
    std::array<std::optional<double>, 256> m_tableReals;
    std::array<std::optional<UID>, 256> m_tableUIDs;
    bool m_tableValuesKept = false;
    std::array<RecordBand, 3> m_bands;
    size_t m_nextBand = 0;
    CellRecordRef m_other;
    // The last stroke colours found to be of the class None and not of it.
    UID m_noneColor = kInvalidUID, m_notNoneColor = kInvalidUID;
    int32_t m_cellReads = 0;
    ColumnEdgeCache m_columnEdges;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableCellStore, kTableCellStoreImpl)

} // namespace gridmere
