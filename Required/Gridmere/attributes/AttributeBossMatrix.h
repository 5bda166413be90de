// A sparse two-dimensional array of objects (bosses) by (row, column): a
// row is absent (no entries) or a vector whose missing or null columns hold
// nothing. The matrix holds one reference per element. Its stream form is
// the row count, then per row one attribute-boss stream of its elements in
// column order, a null element written as an entry of class 0xb614.
//
// Elements that answer IVOSOwnedObject are attached, not to the owner (the
// record holding the matrix) itself, but to their row's stand-in, which
// passes their changes on to the owner the matrix names. Rows move between
// records as records split and join; a row moved to another matrix has its
// one stand-in point at that matrix instead of every element of the row
// being told (a row of a wide table holds many), and two matrices swapped
// whole take their rows' stand-ins along, so naming the new owners costs
// nothing per row. An element's change marks the owner changed (Dirty), or
// goes to the owner's own mark with its row when it keeps its rows
// elsewhere (SetMark).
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
    // Every row's elements now belong to `owner`: one step, whatever the rows.
    void AttachAll(VOS_Object* owner) { m_owner->owner = owner; }
    // What an element's change does to the owner, in place of its Dirty
    // (null: Dirty), told the element's row (-1: not found). It goes with the
    // rows when two matrices are swapped.
    using Mark = void (*)(VOS_Object* owner, int32_t row);
    void SetMark(Mark mark) { m_owner->mark = mark; }
    // Around a write (null, then the owner): changes made while writing
    // mark nothing.
    void AttachAllForWrite(VOS_Object* owner) { AttachAll(owner); }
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
    // Exchanges the rows; each matrix's owner goes along with its rows, so
    // the caller names the owners again (AttachAll) after the swap.
    void Swap(AttributeBossMatrix& other)
    {
        m_rows.swap(other.m_rows);
        std::swap(m_filled, other.m_filled);
        m_owner.swap(other.m_owner);
        m_owner->rows = &m_rows;
        other.m_owner->rows = &other.m_rows;
    }
    // Whether any row has elements (then AttachAll has something to do).
    bool HasElements() const { return m_filled > 0; }
    void ReadWrite(IZelStream* stream, VOS_Object* owner);
    // Writes rows [first, first + count) as the stream form of a matrix of
    // those rows alone.
    void WriteRows(IZelStream* stream, int32_t first, int32_t count, VOS_Object* owner);

private:
    struct Line;
    // Whom the matrix's elements belong to; the rows' stand-ins name it,
    // and it moves with the rows when two matrices are swapped.
    struct Owner {
        VOS_Object* owner = nullptr; // not owned: it holds the matrix
        Mark mark = nullptr;
        const std::deque<std::unique_ptr<Line>>* rows = nullptr; // the rows it goes with
        int32_t RowOf(const VOS_Object* stand) const;
    };
    // What a row's elements are attached to: a record that is never in a
    // list, whose page is itself, so an element's change (Dirty) reaches the
    // owner its matrix names (none: nothing is marked, as for an element
    // that no record holds).
    class RowOwner final : public VOS_Object, private VOS_DiskPage {
    public:
        RowOwner() { VOS_Object::SetDiskPage(this); }
        ~RowOwner() override = default;
        void SetOwner(const Owner* owner) { m_owner = owner; }
        int32_t GetLength() const override { return 1; }
        VOS_Object* Copy() const override { return nullptr; }
        bool16 TryMerge(VOS_Object*) override { return kFalse; }
        void ReadWrite(IZelStream*, ImplementationID) override {}
        void SetDiskPage(VOS_DiskPage*) override {}

    private:
        VOS_Object* Current() const { return m_owner ? m_owner->owner : nullptr; }
        void ObjectChanged(VOS_Object*) override
        {
            VOS_Object* owner = Current();
            if (!owner)
                return;
            if (m_owner->mark)
                m_owner->mark(owner, m_owner->RowOf(this));
            else
                owner->Dirty();
        }
        void ObjectLengthChanged(VOS_Object*) override {}
        IZelUnknown* GetPageBoss() override
        {
            VOS_Object* owner = Current();
            VOS_DiskPage* page = owner ? owner->GetDiskPage() : nullptr;
            return page ? page->GetPageBoss() : nullptr;
        }
        const Owner* m_owner = nullptr; // the matrix's, which outlives its rows
    };
    struct Line {
        Row elements;
        RowOwner owner;
    };
    // The line's stand-in names this matrix's owner, now `owner`.
    void AttachRow(Line& line, VOS_Object* owner);
    Line& LineOf(int32_t row); // made when absent

    // Rows are added and taken at both ends (records split and merged), so
    // a deque: either end costs the rows moved.
    std::deque<std::unique_ptr<Line>> m_rows;
    int32_t m_filled = 0; // rows that are not absent
    // Held apart so the stand-ins' pointer to it stays good when it moves
    // with the rows (Swap).
    std::unique_ptr<Owner> m_owner = MakeOwner(m_rows);
    static std::unique_ptr<Owner> MakeOwner(const std::deque<std::unique_ptr<Line>>& rows)
    {
        auto owner = std::make_unique<Owner>();
        owner->rows = &rows;
        return owner;
    }
};

} // namespace gridmere
