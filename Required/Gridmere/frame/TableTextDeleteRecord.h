// What taking a table's text out of its story leaves to put it back, or a
// copy of it leaves to paste elsewhere: the table, the range its text held,
// and the story's own record of the delete or the story's copy of the range
// (characters, styles and overrides, and the cells' threads).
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
    // What the story's deletion took (the text with its styles and the
    // cells' threads), which its undelete puts back.
    void SetDelete(std::unique_ptr<UndeleteInfo> taken) { m_taken = std::move(taken); }
    UndeleteInfo* GetDelete() const { return m_taken.get(); }
    void FreeDelete() { m_taken.reset(); }
    bool HoldsDelete() const { return m_taken != nullptr; }
    // The story's copy of the range.
    void SetCopy(std::unique_ptr<CopiedText> copy) { m_copy = std::move(copy); }
    CopiedText* GetCopy() const { return m_copy.get(); }
    void FreeCopy() { m_copy.reset(); }

private:
    UIDRef m_table;
    int32_t m_start;
    int32_t m_length;
    std::unique_ptr<UndeleteInfo> m_taken;
    std::unique_ptr<CopiedText> m_copy;
};

} // namespace gridmere
