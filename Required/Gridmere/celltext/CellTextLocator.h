// Where each cell's text lies in the story that holds its table. A table
// has no text of its own: every anchor cell with a text content owns one
// story thread under (the table's UID, the cell's GridID), ending with one
// paragraph return, and the threads lie in row-major order of their
// anchors. The locator is built for one operation (counts are taken once)
// and recomputes every range from the story: nothing is cached.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/TextUndo.h"
#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {

// Links consecutive insertions: the cell whose text went in last and where.
struct CellTextInsertCache {
    GridAddress at = kBadGridAddress;
    RangeData range{0, 1, 0};
    bool valid = false;
};

class CellTextLocator {
public:
    explicit CellTextLocator(IGridmere* table);

    bool IsValid() const { return m_table && m_story; }
    IGridmere* Table() const { return m_table.get(); }
    ITextModel* Story() const { return m_story.get(); }
    // One reference.
    ITextModel* QueryStory() const;
    UID TableUID() const { return m_tableUID; }
    IDataBase* DataBase() const { return m_db; }
    int32_t Rows() const { return m_rows; }
    int32_t Columns() const { return m_columns; }

    // The cell's thread (start, start + span); empty at 0 when it has none.
    RangeData GetTextRange(const GridAddress& at) const;
    int32_t GetTextStart(const GridAddress& at) const { return GetTextRange(at).start; }
    int32_t GetTextEnd(const GridAddress& at) const { return GetTextRange(at).end; }
    int32_t GetTextLength(const GridAddress& at) const { return GetTextRange(at).Length(); }
    bool HasThread(const GridAddress& at) const;
    bool HasThread(const GridAddress& at, RangeData* range) const;

    GridAddress NextCellWithText(const GridAddress& at) const;
    GridAddress PreviousCellWithText(const GridAddress& at, const CellTextInsertCache* cache) const;
    // Where a new cell's text goes: after its neighbour before it that has
    // text, else before the one after it, else at the table's text start.
    int32_t GetInsertionIndex(const GridAddress& at, const CellTextInsertCache* cache) const;
    int32_t GetTableTextStart() const;

private:
    InterfacePtr<IGridmere> m_table;
    InterfacePtr<ITextModel> m_story;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
    UID m_storyUID = kInvalidUID;
    UID m_tableUID = kInvalidUID;
    IDataBase* m_db = nullptr;
};

} // namespace gridmere
