// The attribute report of a table selection: for every attribute class that
// applies to the selected cells, the distinct values found (one: common,
// more: mixed), gathered once and kept until an edit of the table or of the
// selection drops it.
//
// A gathering costs what the selection holds: the row and column runs and
// the cell blocks of the area, each selected cell's fill and strokes, and
// the rows and columns of the area for the sizes; never the rest of the
// table. Distinct values are found through a key of their value (two
// completely equal values have equal keys), so a selection of many
// different values does not compare each with all the others.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Win32/System.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/selection/SelectionMessages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gridmere {

namespace {

constexpr ImplementationID kCellAttributeSuiteImpl{0xb64c};
constexpr ZelIID IID_ITABLESUITE{0xb619};

// The key of a value: its bits under the value interface it answers, 0 for
// values of other kinds (those are compared with all of their class).
uint64_t ValueKey(IZelUnknown* value)
{
    if (InterfacePtr<ITableAttrReal> real{value, ITableAttrReal::kDefaultIID})
        return std::bit_cast<uint64_t>(double(real->GetValue())) | 1;
    if (InterfacePtr<ITableAttrInt32> number{value, ITableAttrInt32::kDefaultIID})
        return (uint64_t(uint32_t(number->GetValue())) << 8) | 2;
    if (InterfacePtr<ITableAttrBoolean> flag{value, ITableAttrBoolean::kDefaultIID})
        return (uint64_t(flag->GetValue() ? 1 : 0) << 8) | 3;
    if (InterfacePtr<ITableAttrUID> uid{value, ITableAttrUID::kDefaultIID})
        return (uint64_t(uid->GetValue().Get()) << 8) | 4;
    if (InterfacePtr<ITableAttrStrokeType> type{value, ITableAttrStrokeType::kDefaultIID})
        return (uint64_t(uint32_t(type->GetValue())) << 8) | 5;
    if (InterfacePtr<ITableAttrCellType> cellType{value, ITableAttrCellType::kDefaultIID})
        return (uint64_t(cellType->GetValue().Get()) << 8) | 6;
    return 0;
}

// Reals differ when they are 1e-8 or more apart; a measure counts as set
// from 1e-8 on.
bool Differ(double a, double b) { return std::fabs(a - b) >= kTableTolerance; }
bool IsSet(double v) { return std::fabs(v) >= kTableTolerance; }

// A measure that stays common while every value met equals the first.
struct Common {
    bool found = false;
    bool mixed = false;
    double value = 0.0;
    void Meet(double v)
    {
        if (!IsSet(v) || mixed)
            return;
        if (!found) {
            found = true;
            value = v;
        } else if (Differ(v, value)) {
            mixed = true;
        }
    }
    bool IsCommon() const { return found && !mixed; }
};

class CCellAttributeSuite final : public CZelImplementation<ICellAttributeSuite> {
public:
    explicit CCellAttributeSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountValues(ClassID cls) override
    {
        Gather();
        const Entry* e = Find(cls);
        return e ? int32_t(e->values.size()) : 0;
    }
    IZelUnknown* QueryValue(int32_t n, ClassID cls, ZelIID iid) override
    {
        Gather();
        const Entry* e = Find(cls);
        if (!e || n < 0 || n >= int32_t(e->values.size()))
            return nullptr;
        return e->values[size_t(n)]->QueryInterface(iid);
    }
    void RowsInserted(const Range&) override { NotifyAttributesChanged(); }
    void ColumnsInserted(const Range&) override { NotifyAttributesChanged(); }
    void RowsDeleted(const Range&) override { NotifyAttributesChanged(); }
    void ColumnsDeleted(const Range&) override { NotifyAttributesChanged(); }
    void CellsMerged(const GridArea& area) override { Merged(area); }
    void CellUnmerged(const GridArea& area) override { Merged(area); }
    void TableChanged() override
    {
        Invalidate();
        BroadcastSelectionChanged(this);
    }
    void AreaAttributesChanged() override
    {
        Invalidate();
        NotifyAttributesChanged();
    }
    void Invalidate() override
    {
        if (!m_valid)
            return;
        m_stamp = 0;
        m_valid = false;
        m_entries.clear();
        m_index.clear();
    }
    bool16 IsValid() override { return m_valid ? kTrue : kFalse; }
    uint32_t GetStamp() override
    {
        if (m_stamp == 0) {
            Invalidate();
            Gather();
        }
        return m_stamp;
    }
    void CopyToAttributeLists(AttributeBossList* common, AttributeBossList* mixed) override
    {
        if (!common)
            return;
        Gather();
        for (const Entry& e : m_entries) {
            if (e.values.size() == 1)
                common->ApplyAttribute(e.values.front().get());
            else if (e.values.size() > 1 && mixed)
                mixed->ApplyAttribute(e.values.front().get());
        }
    }

private:
    struct Entry {
        ClassID cls;
        std::vector<InterfacePtr<IZelUnknown>> values;
        std::unordered_multimap<uint64_t, size_t> byKey;
        // The key met last: runs of cells with one value skip the lookup.
        uint64_t lastKey = 0;
        bool lastSet = false;
    };

    const Entry* Find(ClassID cls) const
    {
        auto it = m_index.find(cls.Get());
        return it == m_index.end() ? nullptr : &m_entries[it->second];
    }
    Entry& EntryOf(ClassID cls)
    {
        auto [it, added] = m_index.emplace(cls.Get(), m_entries.size());
        if (added)
            m_entries.push_back({cls, {}, {}});
        return m_entries[it->second];
    }
    void Drop(ClassID cls)
    {
        auto it = m_index.find(cls.Get());
        if (it == m_index.end())
            return;
        Entry& e = m_entries[it->second];
        e.values.clear();
        e.byKey.clear();
        e.lastSet = false;
    }

    // A value under its class: a duplicate of it unless an equal one is
    // listed already.
    void AddValue(ClassID cls, IZelUnknown* value)
    {
        if (!value)
            return;
        Entry& e = EntryOf(cls);
        const uint64_t key = ValueKey(value);
        auto [from, to] = e.byKey.equal_range(key);
        for (auto it = from; it != to; ++it)
            if (AttributeBossUtilities::AttrCompletelyEqual(e.values[it->second].get(), value))
                return;
        InterfacePtr<IZelUnknown> copy(AttributeBossUtilities::AttrDuplicate(value));
        if (!copy)
            return;
        e.byKey.emplace(key, e.values.size());
        e.values.push_back(std::move(copy));
    }
    // A value the suite computes. Its classes hold computed values only (the
    // fill and stroke classes are emptied before they are gathered, the
    // size classes come from nowhere else), and two computed values of one
    // class with the same key are the same value: the object is made only
    // for a value not listed yet.
    template <class I, class V>
    void AddComputed(ClassID cls, V value)
    {
        AddComputed<I>(EntryOf(cls), value);
    }
    template <class I, class V>
    void AddComputed(Entry& e, V value)
    {
        const uint64_t key = KeyOf<I>(value);
        if (e.lastSet && e.lastKey == key)
            return;
        e.lastKey = key;
        e.lastSet = true;
        if (e.byKey.count(key))
            return;
        InterfacePtr<IZelUnknown> made(NewTableAttr<I>(e.cls, value));
        if (!made)
            return;
        e.byKey.emplace(key, e.values.size());
        e.values.push_back(std::move(made));
    }
    // ValueKey of the value an attribute of I would hold.
    template <class I, class V>
    static uint64_t KeyOf(V value)
    {
        if constexpr (std::is_same_v<I, ITableAttrReal>)
            return std::bit_cast<uint64_t>(double(value)) | 1;
        else if constexpr (std::is_same_v<I, ITableAttrBoolean>)
            return (uint64_t(value ? 1 : 0) << 8) | 3;
        else if constexpr (std::is_same_v<I, ITableAttrUID>)
            return (uint64_t(value.Get()) << 8) | 4;
        else
            return (uint64_t(uint32_t(value)) << 8) | 5; // ITableAttrStrokeType
    }

    // Every attribute of the list under its class, and the classes that
    // every item of the scope overrides.
    void AddList(const AttributeBossList* list)
    {
        const int32_t n = list ? list->CountBosses() : 0;
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IZelUnknown> value(list->QueryBossN(i, IID_IZELUNKNOWN));
            AddValue(list->GetClassN(i), value);
        }
        if (m_first) {
            m_first = false;
            m_overridden.clear();
            for (int32_t i = 0; i < n; ++i)
                m_overridden.insert(list->GetClassN(i).Get());
        } else if (n == 0) {
            m_overridden.clear();
        } else if (!m_overridden.empty()) {
            for (auto it = m_overridden.begin(); it != m_overridden.end();)
                it = list->ContainsClass(ClassID(*it)) ? std::next(it) : m_overridden.erase(it);
        }
    }
    // The table's values of the scope's classes that some item does not override.
    void AddDefaults(ITableCellStore* store, int32_t scope)
    {
        const AttributeBossList* table = store->GetTableAttributes();
        for (int32_t i = 0, n = table ? table->CountBosses() : 0; i < n; ++i) {
            const ClassID cls = table->GetClassN(i);
            if (m_overridden.count(cls.Get()))
                continue;
            InterfacePtr<ITableAttrInfo> info(static_cast<ITableAttrInfo*>(table->QueryBossN(i, ITableAttrInfo::kDefaultIID)));
            if (!info || info->GetScope() != scope)
                continue;
            InterfacePtr<IZelUnknown> value(table->QueryBossN(i, IID_IZELUNKNOWN));
            AddValue(cls, value);
        }
    }
    void BeginScope()
    {
        m_first = true;
        m_overridden.clear();
    }

    void Gather()
    {
        if (m_valid)
            return;
        m_entries.clear();
        m_index.clear();
        m_gathered = kZeroGridArea;
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        InterfacePtr<IGridmere> table(target ? target->QueryTable() : nullptr);
        InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
        if (table && store) {
            m_gathered = target->GetArea() & table->GetTotalArea();
            if (!m_gathered.IsEmpty())
                GatherArea(table, store, m_gathered);
        }
        m_valid = true;
        // Sixtieths of a second; 0 means never gathered, so a gathering at
        // tick 0 still stamps 1.
        m_stamp = std::max<uint32_t>(1, uint32_t(double(win32::GetTickCount()) * 0.05999988000024));
    }

    void GatherArea(IGridmere* table, ITableCellStore* store, const GridArea& a)
    {
        BeginScope();
        for (int32_t row = a.topRow; row < a.bottomRow;) {
            CellRecordRef ref;
            int32_t run = 1;
            store->GetRowAttributes(ref, row, &run);
            AddList(ref.attributes);
            row += ref.attributes && ref.attributes->CountBosses() > 0 ? std::max(run, 1) : 1;
        }
        AddDefaults(store, kRowScope);

        BeginScope();
        for (int32_t column = a.leftCol; column < a.rightCol;) {
            CellRecordRef ref;
            int32_t run = 1;
            store->GetColumnAttributes(ref, column, &run);
            AddList(ref.attributes);
            column += ref.attributes && ref.attributes->CountBosses() > 0 ? std::max(run, 1) : 1;
        }
        AddDefaults(store, kColumnScope);

        // Cell blocks row by row; the next row is the least block height of
        // the row, so no row under a shorter block is passed over.
        BeginScope();
        for (int32_t row = a.topRow; row < a.bottomRow;) {
            int32_t down = a.bottomRow - row;
            for (int32_t column = a.leftCol; column < a.rightCol;) {
                CellRecordRef ref;
                GridArea block({row, column}, GridSpan(1, 1));
                store->GetCellAttributes(ref, {row, column}, &block);
                AddList(ref.attributes);
                column = std::max(block.rightCol, column + 1);
                down = std::min(down, std::max(1, block.bottomRow - row));
            }
            row += down;
        }
        GatherSizes(table, store, a);
        AddDefaults(store, kCellScope);

        GatherFillsAndStrokes(table, store, a);
    }

    void GatherSizes(IGridmere* table, ITableCellStore* store, const GridArea& a)
    {
        InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
        if (!geometry)
            return;
        std::vector<double> columnWidths(size_t(a.Cols()));
        for (int32_t c = a.leftCol; c < a.rightCol; ++c)
            columnWidths[size_t(c - a.leftCol)] = geometry->GetColumnsWidth(c, 1);
        Common width, height, minHeight;
        for (int32_t row = a.topRow; row < a.bottomRow; ++row) {
            double running = 0.0;
            for (int32_t c = a.leftCol; c < a.rightCol; ++c) {
                if (table->GetAnchor({row, c}).col == c) {
                    width.Meet(running);
                    running = 0.0;
                }
                running += columnWidths[size_t(c - a.leftCol)];
            }
            width.Meet(running);
        }
        std::vector<double> runningHeight(size_t(a.Cols()), -1.0), runningMin(size_t(a.Cols()), -1.0);
        for (int32_t row = a.topRow; row < a.bottomRow; ++row) {
            const double rowHeight = geometry->GetRowsHeight(row, 1);
            InterfacePtr<ITableAttrReal> min(
                static_cast<ITableAttrReal*>(store->QueryRowAttribute(row, kRowMinRowSizeAttrBoss, ITableAttrReal::kDefaultIID)));
            const double rowMin = min ? double(min->GetValue()) : 0.0;
            for (int32_t c = a.leftCol; c < a.rightCol; ++c) {
                double& h = runningHeight[size_t(c - a.leftCol)];
                double& m = runningMin[size_t(c - a.leftCol)];
                if (table->GetAnchor({row, c}).row == row) {
                    if (h >= 0.0)
                        height.Meet(h);
                    if (m >= 0.0)
                        minHeight.Meet(m);
                    h = m = 0.0;
                }
                if (h >= 0.0) {
                    h += rowHeight;
                    m += rowMin;
                    if (height.found && h - height.value > kTableTolerance)
                        height.mixed = true;
                    if (minHeight.found && m - minHeight.value > kTableTolerance)
                        minHeight.mixed = true;
                }
            }
        }
        for (size_t i = 0; i < runningHeight.size(); ++i) {
            if (runningHeight[i] >= 0.0)
                height.Meet(runningHeight[i]);
            if (runningMin[i] >= 0.0)
                minHeight.Meet(runningMin[i]);
        }
        if (width.IsCommon())
            AddComputed<ITableAttrReal>(kSelectionCellWidthAttrBoss, ZelReal(width.value));
        if (height.IsCommon())
            AddComputed<ITableAttrReal>(kSelectionCellHeightAttrBoss, ZelReal(height.value));
        if (minHeight.IsCommon())
            AddComputed<ITableAttrReal>(kSelectionCellMinHeightAttrBoss, ZelReal(minHeight.value));
    }

    struct StrokeClasses {
        ClassID color, weight, type, tint, overprint;
    };
    struct StrokeEntries {
        Entry *color, *weight, *type, *tint, *overprint;
    };
    StrokeEntries EntriesOf(const StrokeClasses& c)
    {
        return {&EntryOf(c.color), &EntryOf(c.weight), &EntryOf(c.type), &EntryOf(c.tint), &EntryOf(c.overprint)};
    }

    void AddStroke(ITableCellStore* store, const GridAddress& at, int32_t side, const StrokeEntries& c)
    {
        UID color = kInvalidUID;
        double weight = 0.0, tint = 0.0;
        store->GetStrokeColor(color, at, side, nullptr, nullptr);
        store->GetStrokeWeight(weight, at, side, nullptr, nullptr);
        const int32_t type = store->GetStrokeType(at, side, nullptr, nullptr);
        store->GetStrokeTint(tint, at, side, nullptr, nullptr);
        const bool16 overprint = store->GetStrokeOverprint(at, side, nullptr, nullptr);
        AddComputed<ITableAttrUID>(*c.color, color);
        AddComputed<ITableAttrReal>(*c.weight, ZelReal(weight));
        AddComputed<ITableAttrStrokeType>(*c.type, type);
        AddComputed<ITableAttrReal>(*c.tint, ZelReal(tint));
        AddComputed<ITableAttrBoolean>(*c.overprint, overprint);
    }

    void GatherFillsAndStrokes(IGridmere* table, ITableCellStore* store, const GridArea& a)
    {
        for (ClassID cls : {kCellFillColorAttrBoss, kCellFillTintAttrBoss, kCellFillOverprintAttrBoss})
            Drop(cls);
        const CellSideClasses sides;
        std::array<StrokeClasses, 4> outer;
        for (int side = 0; side < 4; ++side) {
            outer[size_t(side)] = {sides.color[size_t(side)], sides.weight[size_t(side)], sides.type[size_t(side)],
                                   sides.tint[size_t(side)], sides.overprint[size_t(side)]};
            for (ClassID cls : {outer[size_t(side)].color, outer[size_t(side)].weight, outer[size_t(side)].type,
                                outer[size_t(side)].tint, outer[size_t(side)].overprint})
                Drop(cls);
        }
        const StrokeClasses betweenColumns{kInnerVerticalStrokeColorAttrBoss, kInnerVerticalStrokeWeightAttrBoss,
                                           kInnerVerticalStrokeTypeAttrBoss, kInnerVerticalStrokeTintAttrBoss,
                                           kInnerVerticalStrokeOverprintAttrBoss};
        const StrokeClasses betweenRows{kInnerHorizontalStrokeColorAttrBoss, kInnerHorizontalStrokeWeightAttrBoss,
                                        kInnerHorizontalStrokeTypeAttrBoss, kInnerHorizontalStrokeTintAttrBoss,
                                        kInnerHorizontalStrokeOverprintAttrBoss};
        for (const StrokeClasses& c : {betweenColumns, betweenRows})
            for (ClassID cls : {c.color, c.weight, c.type, c.tint, c.overprint})
                Drop(cls);

        // The entries stay where they are while values are added (a deque).
        Entry& fillColor = EntryOf(kCellFillColorAttrBoss);
        Entry& fillTint = EntryOf(kCellFillTintAttrBoss);
        Entry& fillOverprint = EntryOf(kCellFillOverprintAttrBoss);
        std::array<StrokeEntries, 4> outerEntries;
        for (size_t side = 0; side < 4; ++side)
            outerEntries[side] = EntriesOf(outer[side]);
        const StrokeEntries columnEntries = EntriesOf(betweenColumns), rowEntries = EntriesOf(betweenRows);
        for (auto it = table->BeginCells(a), end = table->EndCells(a); it != end; ++it) {
            const GridAddress at = *it;
            UID color = kInvalidUID;
            double tint = 0.0;
            store->GetFillColor(color, at);
            store->GetFillTint(tint, at);
            AddComputed<ITableAttrUID>(fillColor, color);
            AddComputed<ITableAttrReal>(fillTint, ZelReal(tint));
            AddComputed<ITableAttrBoolean>(fillOverprint, store->GetFillOverprint(at));

            const GridArea c = table->GetCellArea(at);
            // Each side: on the area's border, or inside it between this
            // cell and a region beside it whose first cell is as tall (as
            // wide) as this one.
            const GridArea regions[4] = {{a.topRow, a.leftCol, a.bottomRow, c.leftCol},
                                         {a.topRow, c.rightCol, a.bottomRow, a.rightCol},
                                         {a.topRow, a.leftCol, c.topRow, a.rightCol},
                                         {c.bottomRow, a.leftCol, a.bottomRow, a.rightCol}};
            const bool onEdge[4] = {c.leftCol == a.leftCol, c.rightCol == a.rightCol, c.topRow == a.topRow,
                                    c.bottomRow == a.bottomRow};
            for (int side = 0; side < 4; ++side) {
                const GridArea& region = regions[side];
                const GridAddress first = region.IsEmpty() ? kBadGridAddress : FirstOf(table, region);
                if (onEdge[side] || first == kBadGridAddress) {
                    AddStroke(store, c.TopLeft(), side, outerEntries[size_t(side)]);
                    continue;
                }
                const GridArea m = table->GetCellArea(first);
                const bool vertical = side < 2;
                if (m.IsEmpty() || (vertical ? c.Rows() > m.Rows() : c.Cols() > m.Cols()))
                    continue;
                AddStroke(store, c.TopLeft(), side, vertical ? columnEntries : rowEntries);
            }
        }
    }

    static GridAddress FirstOf(IGridmere* table, const GridArea& area)
    {
        auto it = table->BeginCells(area);
        return it != table->EndCells(area) ? *it : kBadGridAddress;
    }

    void Merged(const GridArea& area)
    {
        const GridArea& g = m_gathered;
        if (g.leftCol < area.rightCol && area.leftCol < g.rightCol && g.topRow < area.bottomRow &&
            area.topRow < g.bottomRow) {
            Invalidate();
            BroadcastSelectionChanged(this);
        }
    }
    // The table suite's answers (what its actions can do) changed with the
    // cells' attributes.
    void NotifyAttributesChanged() { BroadcastSuiteChanged(this, IID_ITABLESUITE); }

    uint32_t m_stamp = 0; // sixtieths of a second; 0: never gathered
    bool m_valid = false;
    GridArea m_gathered = kZeroGridArea;
    std::deque<Entry> m_entries; // in the order the classes were first met
    std::unordered_map<uint32_t, size_t> m_index;
    // While gathering one scope: the classes every item of it overrides.
    bool m_first = true;
    std::unordered_set<uint32_t> m_overridden;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCellAttributeSuite, kCellAttributeSuiteImpl)

} // namespace gridmere
