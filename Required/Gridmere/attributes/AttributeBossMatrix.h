// A sparse two-dimensional array of objects (bosses) by (row, column): a
// row is absent (no entries) or a vector whose missing or null columns hold
// nothing. The matrix holds one reference per element and attaches each to
// its owner (IVOSOwnedObject, when the element answers it). Its stream form
// is the row count, then per row one attribute-boss stream of its elements
// in column order, a null element written as an entry of class 0xb614.
#pragma once

#include "Platform/Public/VOS.h"

#include <deque>
#include <memory>
#include <vector>

namespace gridmere {

class AttributeBossMatrix {
public:
    using Row = std::vector<IZelUnknown*>;
    // Rows read from a stream at most; a stream promising more fails.
    static constexpr int32_t kMaxStoredRows = 1 << 24;

    AttributeBossMatrix() = default;
    AttributeBossMatrix(const AttributeBossMatrix&) = delete;
    AttributeBossMatrix& operator=(const AttributeBossMatrix&) = delete;
    ~AttributeBossMatrix() { Clear(); }

    int32_t RowCount() const { return int32_t(m_rows.size()); }
    // Adopts the caller's reference; the previous element is released. The
    // row must exist (InsertRows first).
    void SetElement(int32_t row, int32_t column, IZelUnknown* boss, VOS_Object* owner);
    void RemoveElement(int32_t row, int32_t column);
    // One reference for the caller; null outside a row.
    IZelUnknown* GetElement(int32_t row, int32_t column) const;
    void EnsureRowLength(int32_t row, int32_t n);
    void InsertRows(int32_t index, int32_t n);
    void DeleteRows(int32_t index, int32_t n);
    void InsertColumns(int32_t column, int32_t n);
    void DeleteColumns(int32_t column, int32_t n);
    void Clear();
    void AttachAll(VOS_Object* owner);
    void AttachAllForWrite(VOS_Object* owner);
    void NotifyAll();
    std::unique_ptr<Row> TakeRow(int32_t row);
    void PutRow(int32_t row, int32_t column, std::unique_ptr<Row> elements, VOS_Object* owner);
    void MoveRowsFrom(int32_t destination, AttributeBossMatrix& source, int32_t sourceRow, int32_t count,
                      VOS_Object* owner);
    // Takes rows [sourceRow, sourceRow + count) out of `source` and inserts
    // them at `destination`, their elements attached to `owner`. Costs one
    // pointer move per row moved plus its elements, and one shift of the rows
    // behind either end.
    void SpliceRowsFrom(int32_t destination, AttributeBossMatrix& source, int32_t sourceRow, int32_t count,
                        VOS_Object* owner);
    void Swap(AttributeBossMatrix& other)
    {
        m_rows.swap(other.m_rows);
        std::swap(m_filled, other.m_filled);
    }
    // Whether any row has elements (then AttachAll has something to do).
    bool HasElements() const { return m_filled > 0; }
    void ReadWrite(IZelStream* stream, VOS_Object* owner);

private:
    // Rows are added and taken at both ends (records split and merged), so
    // a deque: either end costs the rows moved.
    std::deque<std::unique_ptr<Row>> m_rows;
    int32_t m_filled = 0; // rows that are not absent
};

} // namespace gridmere
