// A sparse two-dimensional array of objects (bosses) by (row, column): a
// row is absent (no entries) or a vector whose missing or null columns hold
// nothing. The matrix holds one reference per element. Its stream form is
// the row count, then per row one attribute-boss stream of its elements in
// column order, a null element written as an entry of class 0xb614.
//
// Elements that answer IVOSOwnedObject are attached, not to the owner (the
// record holding the matrix) itself, but to their row's stand-in, which
// passes their changes on to the owner. Rows move between records as records
// split and join; each move then tells one stand-in per row its new owner
// instead of every element of the row (a row of a wide table holds many).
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
    // Each row's elements now belong to `owner`: one step per row.
    void AttachAll(VOS_Object* owner);
    // Around a write (null, then the owner): changes made while writing
    // mark nothing. One step per row.
    void AttachAllForWrite(VOS_Object* owner);
    void NotifyAll();
    std::unique_ptr<Row> TakeRow(int32_t row);
    void PutRow(int32_t row, int32_t column, std::unique_ptr<Row> elements, VOS_Object* owner);
    void MoveRowsFrom(int32_t destination, AttributeBossMatrix& source, int32_t sourceRow, int32_t count,
                      VOS_Object* owner);
    // Takes rows [sourceRow, sourceRow + count) out of `source` and inserts
    // them at `destination`, their elements attached to `owner`. Costs one
    // pointer move and one owner change per row moved (none per element), and
    // one shift of the rows behind either end.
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
    // What a row's elements are attached to: a record that is never in a
    // list, whose page is itself, so an element's change (Dirty) reaches the
    // owner it stands for (none: nothing is marked, as for an element that
    // no record holds).
    class RowOwner final : public VOS_Object, private VOS_DiskPage {
    public:
        RowOwner() { VOS_Object::SetDiskPage(this); }
        ~RowOwner() override = default;
        void SetOwner(VOS_Object* owner) { m_owner = owner; }
        int32_t GetLength() const override { return 1; }
        VOS_Object* Copy() const override { return nullptr; }
        bool16 TryMerge(VOS_Object*) override { return kFalse; }
        void ReadWrite(IZelStream*, ImplementationID) override {}
        void SetDiskPage(VOS_DiskPage*) override {}

    private:
        void ObjectChanged(VOS_Object*) override
        {
            if (m_owner)
                m_owner->Dirty();
        }
        void ObjectLengthChanged(VOS_Object*) override {}
        IZelUnknown* GetPageBoss() override
        {
            VOS_DiskPage* page = m_owner ? m_owner->GetDiskPage() : nullptr;
            return page ? page->GetPageBoss() : nullptr;
        }
        VOS_Object* m_owner = nullptr; // not owned: it holds the matrix
    };
    struct Line {
        Row elements;
        RowOwner owner;
    };
    static void AttachRow(Line& line, VOS_Object* owner);
    Line& LineOf(int32_t row); // made when absent

    // Rows are added and taken at both ends (records split and merged), so
    // a deque: either end costs the rows moved.
    std::deque<std::unique_ptr<Line>> m_rows;
    int32_t m_filled = 0; // rows that are not absent
};

} // namespace gridmere
