// What taking a table's text out of its story leaves to put it back: the
// table, the range its text held and the story's own record of the delete.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/TextUndo.h"

#include <memory>

namespace gridmere {

class TableTextDeleteRecord {
public:
    TableTextDeleteRecord(const UIDRef& table, int32_t start, int32_t length) : m_table(table), m_start(start), m_length(length) {}
    virtual ~TableTextDeleteRecord() = default;

    const UIDRef& GetTable() const { return m_table; }
    int32_t GetStart() const { return m_start; }
    int32_t GetLength() const { return m_length; }
    // The story's record of the delete, which puts the text back.
    void SetDelete(std::unique_ptr<UndoInfo> undo) { m_undo = std::move(undo); }
    std::unique_ptr<UndoInfo> TakeDelete() { return std::move(m_undo); }
    bool HoldsDelete() const { return m_undo != nullptr || m_undelete != nullptr; }
    // What the story's deletion took, its cells' threads with it, to be
    // given back by the story's undelete.
    void SetUndelete(std::unique_ptr<UndeleteInfo> taken) { m_undelete = std::move(taken); }
    std::unique_ptr<UndeleteInfo> TakeUndelete() { return std::move(m_undelete); }

private:
    UIDRef m_table;
    int32_t m_start;
    int32_t m_length;
    std::unique_ptr<UndoInfo> m_undo;
    std::unique_ptr<UndeleteInfo> m_undelete;
};

} // namespace gridmere
