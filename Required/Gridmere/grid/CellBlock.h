// A block of cells copied out of a table: its size, its merged cells (anchors
// relative to the block's top-left, spans clipped to it), the table it came
// from, and each store's data under the store's implementation ID (the
// table-level attributes under the model's). The block owns its data.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

#include <memory>
#include <utility>
#include <vector>

namespace gridmere {

class IGridmere;

// A content store's data in a block: puts its content into an area of a
// table (the store's Visit hands it the table).
class CellContentBlock : public AreaSnapshot {
public:
    virtual void PutInto(IGridmere* table, const GridArea& area) = 0;
};

class CellBlock {
public:
    CellBlock(const GridSpan& size, const UIDRef& source) : m_size(size), m_source(source) {}

    const GridSpan& Size() const { return m_size; }
    const UIDRef& Source() const { return m_source; }
    const std::vector<std::pair<GridAddress, GridSpan>>& Spans() const { return m_spans; }
    void AddSpan(const GridAddress& relative, const GridSpan& span) { m_spans.emplace_back(relative, span); }

    // Nothing is added for null data.
    void Add(int32_t key, std::unique_ptr<AreaSnapshot> data)
    {
        if (data)
            m_entries.emplace_back(key, std::move(data));
    }
    AreaSnapshot* Find(int32_t key) const
    {
        for (const auto& [k, data] : m_entries)
            if (k == key)
                return data.get();
        return nullptr;
    }
    void Remove(int32_t key)
    {
        std::erase_if(m_entries, [key](const auto& entry) { return entry.first == key; });
    }
    // Tells every entry that the block goes from `source` to `target`.
    void MoveToTable(const UIDRef& source, const UIDRef& target)
    {
        for (const auto& entry : m_entries)
            entry.second->MoveToTable(source, target);
    }

private:
    GridSpan m_size;
    UIDRef m_source;
    std::vector<std::pair<GridAddress, GridSpan>> m_spans;
    std::vector<std::pair<int32_t, std::unique_ptr<AreaSnapshot>>> m_entries;
};

// Paste kinds: a whole block (table attributes and every store) or the
// cells' attributes only.
enum CellBlockKind : int32_t { kPasteCellAttributes = 56, kPasteWholeBlock = 63 };

} // namespace gridmere
