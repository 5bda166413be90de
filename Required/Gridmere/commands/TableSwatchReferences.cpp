// The swatches a table uses: its own attribute list and every cell's,
// reported to the host and changed through the table's commands, so that a
// swatch deleted, replaced or carried into another document is an undoable
// attribute change like any other.
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/TableColorAttrTable.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace gridmere {

namespace {

// For each colour class of the list with a valid swatch: the class, the
// swatch and the list's tint for it (100 without one).
template <class F>
void ForEachColor(const AttributeBossList& list, F&& f)
{
    for (int32_t n = 0; n < TableColorAttrTable::GetTripletCount(); ++n) {
        const ClassID cls = TableColorAttrTable::GetNthColorClass(n);
        InterfacePtr<ITableAttrUID> color(static_cast<ITableAttrUID*>(list.QueryByClassID(cls, ITableAttrUID::kDefaultIID)));
        if (!color || color->GetValue() == kInvalidUID)
            continue;
        InterfacePtr<ITableAttrReal> tint(static_cast<ITableAttrReal*>(
            list.QueryByClassID(TableColorAttrTable::GetTintClass(cls), ITableAttrReal::kDefaultIID)));
        f(cls, color->GetValue(), tint ? double(tint->GetValue()) : 100.0);
    }
}

bool Holds(const std::vector<UID>& sorted, UID uid) { return std::binary_search(sorted.begin(), sorted.end(), uid); }

void InsertSorted(std::vector<UID>& sorted, UID uid)
{
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), uid);
    if (at == sorted.end() || *at != uid)
        sorted.insert(at, uid);
}

// Builds a list's replacement: the colour classes the rule gives a new
// swatch for (kInvalidUID: the class stays).
using Rule = std::function<UID(ClassID cls, UID swatch, double tint)>;

AttributeBossList Replacement(const AttributeBossList* list, const Rule& rule)
{
    AttributeBossList out;
    if (!list)
        return out;
    ForEachColor(*list, [&](ClassID cls, UID swatch, double tint) {
        const UID to = rule(cls, swatch, tint);
        if (to != kInvalidUID)
            ApplyNewTableAttr<ITableAttrUID>(out, cls, to);
    });
    return out;
}

class CTableSwatchReferences : public CZelImplementation<ISwatchReferenceData> {
public:
    explicit CTableSwatchReferences(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ReplaceDeletedSwatches(const std::vector<UID>& deleted) override
    {
        IDataBase* db = ::GetDataBase(this);
        Change([&](ClassID, UID swatch, double tint) {
            if (!Holds(deleted, swatch))
                return kInvalidUID;
            InterfacePtr<ISwatchColor> color(db, swatch, ISwatchColor::kDefaultIID);
            return color ? color->GetEquivalentColorUID(tint) : kInvalidUID;
        });
    }
    void ReplaceSwatches(const std::vector<UID>& swatches, UID replacement) override
    {
        Change([&](ClassID, UID swatch, double) { return Holds(swatches, swatch) ? replacement : kInvalidUID; });
    }
    void CollectUsedSwatches(std::vector<UID>& used, bool16 skip) override
    {
        if (skip)
            return;
        ForEachList([&](const GridArea*, const AttributeBossList* list) {
            if (list)
                ForEachColor(*list, [&](ClassID, UID swatch, double) { InsertSorted(used, swatch); });
        });
    }
    void ResolveSwatches(UIDList& from, UIDList& to) override
    {
        IDataBase* db = ::GetDataBase(this);
        Utils<ISwatchListUtils> swatches;
        if (!swatches)
            return;
        Change([&](ClassID, UID swatch, double) {
            UID resolved = swatch;
            if (!swatches->ResolveSwatch(db, swatch, resolved))
                return kInvalidUID;
            if (to.Location(resolved) < 0)
                to.Append(resolved);
            if (resolved == swatch)
                return kInvalidUID;
            from.Append(swatch);
            return resolved;
        });
    }

private:
    // The table's own list (area null), then each block of cells that
    // shares a list.
    template <class F>
    void ForEachList(F&& f)
    {
        InterfacePtr<ITableCellStore> store(this, ITableCellStore::kDefaultIID);
        if (!store)
            return;
        if (InterfacePtr<ITableAttrList> own{store->QueryTableAttributeHolder()})
            f(nullptr, own->GetList());
        struct Blocks : CellBlockVisitor {
            std::vector<std::pair<GridArea, AttributeBossList>> found;
            bool16 Visit(const GridArea& block, const AttributeBossList* list) override
            {
                if (list && list->CountBosses() > 0)
                    found.emplace_back(block, *list);
                return kTrue;
            }
        } blocks;
        store->ForEachCellBlock(blocks);
        for (const auto& [area, list] : blocks.found)
            f(&area, &list);
    }

    // Every list's replacement, applied once the walk is over: the table's
    // through Apply Table Attributes, a block's through Apply Cell
    // Attributes over its area.
    void Change(const Rule& rule)
    {
        std::vector<std::pair<GridArea, AttributeBossList>> cells;
        AttributeBossList table;
        ForEachList([&](const GridArea* area, const AttributeBossList* list) {
            AttributeBossList replacement = Replacement(list, rule);
            if (replacement.CountBosses() == 0)
                return;
            if (area)
                cells.emplace_back(*area, std::move(replacement));
            else
                table = std::move(replacement);
        });
        InterfacePtr<ITableCommands> commands(this, ITableCommands::kDefaultIID);
        if (!commands)
            return;
        if (table.CountBosses() > 0)
            commands->ApplyTableAttributes(&table);
        for (const auto& [area, list] : cells)
            commands->ApplyCellAttributes(area, &list);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableSwatchReferences, kTableSwatchReferencesImpl)

} // namespace gridmere
