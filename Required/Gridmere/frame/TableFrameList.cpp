// The frames of a table and its row characters. A table stands in its story
// as one character per row from its anchor on (the anchor 0x16, then 0x17
// for each further row); each table frame is an owned item at the character
// of its first row. The list keeps, per row, the frame that starts there;
// it keeps the row characters in step with row inserts and deletes, makes
// the frame that continues a table when rows are left over, removes frames
// no longer needed, and turns row damage into damage of the story's text.
//
// Only the rows that start a frame are kept, sorted, beside the row count,
// in memory and stored. A table has few
// frames and many rows, so finding a row's frame is a binary search and a
// row edit shifts the frames after it (which it shifts anyway, through
// their layouts), never the rows.
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/draw/ITableFrameDrawer.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <array>
#include <vector>

namespace gridmere {

namespace {

constexpr char16_t kRowCharacter = 0x17;

class CTableFrameList final : public CZelImplementation<ITableFrameList> {
public:
    explicit CTableFrameList(IZelUnknown* boss) : CZelImplementation(boss), m_db(::GetDataBase(boss)) {}

    void DamageArea(const GridArea& area) override
    {
        InterfacePtr<ITableRowDamage> damage(RowDamage());
        if (damage && damage->HasDamage() && damage->FirstDamagedRow() < area.bottomRow) {
            // No transaction of its own: ending one writes back whatever the
            // running edit changed so far, and the damage is layout state of
            // that edit.
            DamageRows(area.topRow, area.bottomRow - area.topRow, kFalse);
            return;
        }
        // Only a redraw: each composed frame the area touches.
        const int32_t from = StartRow(area.topRow);
        if (from < 0)
            return;
        for (const UID frame : FramesIn(from, std::min(area.bottomRow, Rows()))) {
            InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
            if (!layout || !layout->IsComposed())
                continue;
            // The frame's kept fills and strokes may be what changed.
            if (InterfacePtr<ITableFrameDrawer> drawer{m_db, frame, ITableFrameDrawer::kDefaultIID})
                drawer->Invalidate();
            const GridArea shown = layout->GetGridArea();
            const GridArea cut{std::max(area.topRow, shown.topRow), std::max(area.leftCol, shown.leftCol),
                               std::min(area.bottomRow, shown.bottomRow), std::min(area.rightCol, shown.rightCol)};
            if (!cut.IsEmpty())
                layout->InvalidateArea(cut);
        }
    }
    void DamageRows(int32_t row, int32_t count, bool16 noPrevious) override { Damage(row, count, false, noPrevious); }
    void DamageRow(int32_t row) override { Damage(row, 1, true, kFalse); }
    UID GetFrameForRow(int32_t row) override
    {
        if (Rows() == 0)
            return kInvalidUID;
        const int32_t start = StartRow(row);
        return start >= 0 && start < Rows() ? At(start) : kInvalidUID;
    }
    ITableLayout* QueryLayoutForRow(int32_t row) override
    {
        const UID frame = GetFrameForRow(row);
        if (frame == kInvalidUID)
            return nullptr;
        return static_cast<ITableLayout*>(InstantiateOrNil(m_db, frame, ITableLayout::kDefaultIID));
    }
    void ClearFrames() override
    {
        m_starts.clear();
        ZelUnknownDirty();
    }
    // Told again through the story's text object at the row's character
    // once the host's text objects answer it; nothing to do before.
    void TouchRowCharacter(int32_t) override {}
    void InsertRows(int32_t row, int32_t count, bool16 noText) override
    {
        if (count <= 0 || row < 0 || row > Rows())
            return;
        const bool startsFrame = row < Rows() && At(row) != kInvalidUID;
        if (InterfacePtr<ITableRowDamage> damage{RowDamage()})
            damage->InsertRows(row, count);
        ShiftFrom(row, count);
        m_rows += count;
        if (Rows() == count) {
            InterfacePtr<ITableStoryLink> link(Link());
            Set(0, link ? link->GetOwnedItem() : kInvalidUID);
        } else {
            if (row == 0) {
                // The new entry 0 is empty: the first frame moves back to it.
                const UID first = At(count);
                Set(count, kInvalidUID);
                Set(0, first);
            }
            for (const UID frame : FramesIn(row + count, Rows()))
                if (InterfacePtr<ITableLayout> layout{m_db, frame, ITableLayout::kDefaultIID})
                    layout->OffsetRows(count);
        }
        if (!noText)
            InsertRowCharacters(row, count);
        if (!startsFrame) {
            if (InterfacePtr<ITableLayout> layout{QueryLayoutForRow(row)})
                layout->SetEmptyAt(layout->GetGridArea().topRow);
        } else if (At(row) == kInvalidUID) {
            CreateFrameAt(row);
        } else if (InterfacePtr<ITableLayout> layout{m_db, At(row), ITableLayout::kDefaultIID}) {
            layout->SetEmptyAt(row);
        }
        if (row > 0)
            DamageRows(StartRow(row), 1, kFalse);
        ZelUnknownDirty();
    }
    void DeleteRows(int32_t row, int32_t count, bool16 noText) override
    {
        if (count <= 0 || row < 0 || row >= Rows())
            return;
        count = std::min(count, Rows() - row);
        bool startsFrame = false;
        if (!noText) {
            startsFrame = At(row) != kInvalidUID;
            int32_t shiftFrom = row;
            if (row == 0 && count < Rows()) {
                const int32_t p = AnchorPosition();
                if (At(count) == kInvalidUID) {
                    // The first frame stays the table's anchor frame and
                    // moves down to the first row left.
                    Set(count, At(0));
                    if (InterfacePtr<ITableLayout> layout{m_db, At(0), ITableLayout::kDefaultIID})
                        layout->SetEmptyAt(0);
                    shiftFrom = count + 1;
                } else {
                    // The frame of the first row left becomes the anchor frame.
                    InterfacePtr<IOwnedItemStrand> strand(OwnedItems());
                    const UID first = At(0);
                    const UID next = At(count);
                    if (strand) {
                        strand->ReleaseItem(first);
                        strand->ReleaseItem(next);
                    }
                    if (first != kInvalidUID)
                        m_db->DeleteUID(first);
                    if (strand && p != -1)
                        strand->AnchorItem(p, next);
                    if (InterfacePtr<ITableStoryLink> link{Link()})
                        link->SetOwnedItem(next);
                }
                Set(0, kInvalidUID);
            }
            // When every row goes, the anchor frame stays, empty, as the
            // owned item at the anchor: the anchor commands own both, and
            // the row characters are found from it below.
            const bool everyRow = row == 0 && count == Rows();
            RemoveFrames(everyRow ? 1 : row, everyRow ? count - 1 : count);
            if (everyRow)
                if (InterfacePtr<ITableLayout> layout{m_db, At(0), ITableLayout::kDefaultIID})
                    layout->SetEmptyAt(0);
            for (const UID frame : FramesIn(std::max(shiftFrom, row + count), Rows()))
                if (InterfacePtr<ITableLayout> layout{m_db, frame, ITableLayout::kDefaultIID})
                    layout->OffsetRows(-count);
            DeleteRowCharacters(row, count);
        } else {
            // The rows' characters went with the story's text (their frames
            // with them, deleted by their own data): later frames still show
            // rows by number.
            for (const UID frame : FramesIn(row + count, Rows()))
                if (InterfacePtr<ITableLayout> layout{m_db, frame, ITableLayout::kDefaultIID})
                    layout->OffsetRows(-count);
        }
        // The entries of the deleted rows go (with noText, frames and all:
        // the snapshot taken before keeps them for the undo).
        m_starts.erase(LowerBound(row), LowerBound(row + count));
        ShiftFrom(row + count, -count);
        m_rows -= count;
        if (InterfacePtr<ITableRowDamage> damage{RowDamage()})
            damage->DeleteRows(row, count);
        if (!noText) {
            if (startsFrame) {
                if (row < Rows() && At(row) == kInvalidUID)
                    CreateFrameAt(row);
            } else if (row > 0) {
                const int32_t start = StartRow(row - 1);
                if (InterfacePtr<ITableLayout> layout{m_db, At(start), ITableLayout::kDefaultIID})
                    layout->SetEmptyAt(start);
            }
        } else if (row > 0 && row < Rows()) {
            // The rows left after the gap flow back into the frame before.
            const int32_t start = StartRow(row - 1);
            if (InterfacePtr<ITableLayout> layout{m_db, At(start), ITableLayout::kDefaultIID})
                layout->SetEmptyAt(start);
        }
        if (row < Rows()) {
            DamageRows(row, 1, kFalse);
            if (row >= 1 && At(row) != kInvalidUID)
                DamageRow(row - 1);
        }
        ZelUnknownDirty();
    }
    void FrameComposed(ITableLayout* layout) override
    {
        if (!layout)
            return;
        const GridArea a = layout->GetGridArea();
        if (a.topRow < 0 || a.topRow > Rows() || a.bottomRow < a.topRow || a.bottomRow > Rows())
            return;
        if (a.topRow == 0 && Rows() > 0 && At(0) == kInvalidUID) {
            Set(0, ::GetUID(layout));
            ZelUnknownDirty();
        }
        if (a.topRow == a.bottomRow) {
            if (InterfacePtr<ITableRowDamage> damage{RowDamage()})
                damage->MarkRowsNew(a.topRow, Rows() - a.topRow);
            RemoveFrames(a.topRow + 1, Rows() - a.topRow - 1);
            return;
        }
        RemoveFrames(a.topRow + 1, a.bottomRow - a.topRow - 1);
        if (a.bottomRow < Rows() && At(a.bottomRow) == kInvalidUID)
            CreateFrameAt(a.bottomRow);
    }
    std::unique_ptr<FrameSnapshot> Snapshot(int32_t row, int32_t count) override
    {
        auto out = std::make_unique<FrameSnapshot>();
        const int32_t from = std::max(row, 0);
        const int32_t to = int32_t(std::min<int64_t>(int64_t(row) + count, Rows()));
        if (from < to)
            out->assign(LowerBound(from), LowerBound(to));
        return out;
    }
    void Restore(const FrameSnapshot& snapshot) override
    {
        for (const auto& [row, frame] : snapshot)
            if (row >= 0 && row < Rows())
                Set(row, frame);
        ZelUnknownDirty();
    }

    // Stored form: kStartsForm, the row count, the count of rows that start
    // a frame, then {row, frame} for each in ascending row order: what the
    // list holds in memory, so a step that changes it writes and reads
    // back as many entries as the table has frames, never one per row.
    // The form before it (still read, as a conversion to this one) was the
    // row count followed by one UID reference per row, kInvalidUID for a
    // row that starts no frame.
    //
    // A read takes only counts the stream holds, rows strictly ascending
    // inside the table, and, on the table's first read, the
    // row count of its grid; anything else fails the read and leaves the
    // list empty. The frames belong to the story that holds them: a copy of
    // the table leaves them out (weak references).
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        const bool first = !m_transferred;
        m_transferred = true;
        if (!s->IsReading()) {
            int32_t form = kStartsForm;
            int32_t rows = Rows();
            int32_t starts = int32_t(m_starts.size());
            s->XferInt32(form);
            s->XferInt32(rows);
            s->XferInt32(starts);
            for (const auto& [start, frame] : m_starts) {
                int32_t row = start;
                UID written = frame;
                s->XferInt32(row);
                s->XferWeakReference(written);
            }
            return;
        }
        m_starts.clear();
        m_rows = 0;
        int32_t count = 0;
        s->XferInt32(count);
        if (s->GetStreamState() != kStreamStateGood)
            return Fail(s);
        if (count == kStartsForm) {
            if (!ReadStarts(s, count))
                return Fail(s);
        } else {
            if (count < 0 || int64_t(count) * 4 > s->Size() - s->Tell())
                return Fail(s);
            if (!ReadEntries(s, count))
                return Fail(s);
        }
        m_rows = count;
        if (s->GetStreamState() != kStreamStateGood)
            return Fail(s);
        if (first)
            if (InterfacePtr<IGridmere> grid{Boss(), IGridmere::kDefaultIID}; grid && grid->GetRowCount() != count)
                return Fail(s);
    }

private:
    using Starts = std::vector<std::pair<int32_t, UID>>;
    static constexpr int32_t kStartsForm = -1;
    static constexpr int32_t kBlockEntries = 1024;

    // The rows that start a frame, after the row count: the count of them,
    // then {row, frame} each. False for anything but rows strictly ascending
    // inside the table.
    bool ReadStarts(IZelStream* s, int32_t& rows)
    {
        int32_t starts = 0;
        s->XferInt32(rows);
        s->XferInt32(starts);
        if (s->GetStreamState() != kStreamStateGood || rows < 0 || starts < 0 || starts > rows ||
            int64_t(starts) * 8 > s->Size() - s->Tell())
            return false;
        m_starts.reserve(size_t(starts));
        int32_t last = -1;
        for (int32_t i = 0; i < starts; ++i) {
            int32_t row = 0;
            UID frame = kInvalidUID;
            s->XferInt32(row);
            s->XferWeakReference(frame);
            if (s->GetStreamState() != kStreamStateGood || row < 0 || row >= rows || row <= last)
                return false;
            last = row;
            if (frame != kInvalidUID) // a copy of the table leaves its frames out
                m_starts.emplace_back(row, frame);
        }
        return true;
    }
    // The form before kStartsForm: one entry per row.
    // Reads the entries a block at a time; a block's non-zero entries are
    // read again as references, in place. False when the stream cannot go
    // back to them.
    bool ReadEntries(IZelStream* s, int32_t count)
    {
        std::array<uint8_t, kBlockEntries * 4> block{};
        for (int32_t row = 0; row < count; row += kBlockEntries) {
            const int32_t n = std::min(count - row, kBlockEntries);
            const int64_t at = s->Tell();
            s->XferBytes(block.data(), n * 4);
            if (s->GetStreamState() != kStreamStateGood || at < 0)
                return false;
            bool moved = false;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t* entry = block.data() + 4 * i;
                if ((entry[0] | entry[1] | entry[2] | entry[3]) == 0)
                    continue;
                if (s->Seek(at + 4 * i, kSeekFromStart) != at + 4 * i)
                    return false;
                UID frame = kInvalidUID;
                s->XferWeakReference(frame);
                if (frame != kInvalidUID)
                    m_starts.emplace_back(row + i, frame);
                moved = true;
            }
            if (moved && s->Seek(at + 4 * n, kSeekFromStart) != at + 4 * n)
                return false;
        }
        return true;
    }

    int32_t Rows() const { return m_rows; }
    void Fail(IZelStream* s)
    {
        m_starts.clear();
        m_rows = 0;
        s->SetFailed();
    }
    // The first start at or after the row.
    Starts::iterator LowerBound(int32_t row)
    {
        return std::lower_bound(m_starts.begin(), m_starts.end(), row,
                                [](const Starts::value_type& e, int32_t r) { return e.first < r; });
    }
    // The entry of a row: the frame that starts there, or kInvalidUID.
    UID At(int32_t row)
    {
        const auto it = LowerBound(row);
        return it != m_starts.end() && it->first == row ? it->second : kInvalidUID;
    }
    void Set(int32_t row, UID frame)
    {
        const auto it = LowerBound(row);
        const bool present = it != m_starts.end() && it->first == row;
        if (frame == kInvalidUID) {
            if (present)
                m_starts.erase(it);
        } else if (present) {
            it->second = frame;
        } else {
            m_starts.insert(it, {row, frame});
        }
    }
    // Rows at and after `row` move by `by` (rows inserted or deleted before them).
    void ShiftFrom(int32_t row, int32_t by)
    {
        for (auto it = LowerBound(row); it != m_starts.end(); ++it)
            it->first += by;
    }
    // The frames that start in [from, to), copied: their layouts may call
    // back into the list while the caller walks them.
    std::vector<UID> FramesIn(int32_t from, int32_t to)
    {
        std::vector<UID> out;
        if (from >= to)
            return out;
        for (auto it = LowerBound(from); it != m_starts.end() && it->first < to; ++it)
            out.push_back(it->second);
        return out;
    }
    ITableRowDamage* RowDamage() { return static_cast<ITableRowDamage*>(QueryInterfaceOrNil(Boss(), ITableRowDamage::kDefaultIID)); }
    ITableStoryLink* Link() { return static_cast<ITableStoryLink*>(QueryInterfaceOrNil(Boss(), ITableStoryLink::kDefaultIID)); }
    int32_t AnchorPosition()
    {
        InterfacePtr<ITableStoryLink> link(Link());
        return link ? link->GetTextIndex() : -1;
    }
    ITextModel* TextModel()
    {
        InterfacePtr<ITableStoryLink> link(Link());
        return link ? link->QueryStoryTextModel() : nullptr;
    }
    IOwnedItemStrand* OwnedItems()
    {
        InterfacePtr<ITextModel> model(TextModel());
        return model ? static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID))
                     : nullptr;
    }
    // The row itself for row 0 and before; else the nearest row at or
    // before it that starts a frame (row 0 when none does).
    int32_t StartRow(int32_t row)
    {
        if (row <= 0 || Rows() == 0)
            return row <= 0 ? row : 0;
        const int32_t last = std::min(row, Rows() - 1);
        auto it = LowerBound(last + 1);
        if (it == m_starts.begin())
            return 0;
        --it;
        return it->first > 0 ? it->first : 0;
    }
    void Damage(int32_t row, int32_t count, bool changedOnly, bool16 noPrevious)
    {
        InterfacePtr<ITableRowDamage> damage(RowDamage());
        if (!damage || damage->IsSuspended())
            return;
        const int32_t start = StartRow(row);
        // The story's characters at the anchor + start are damaged through
        // the story's frame list, which brings the composer back there.
        if (const int32_t p = AnchorPosition(); p != -1) {
            InterfacePtr<ITextModel> model(TextModel());
            if (InterfacePtr<IFrameList> frames{model, IFrameList::kDefaultIID})
                frames->Damage(p + start, changedOnly ? 1 : count, kDamageChange);
        }
        if (changedOnly)
            damage->MarkRowsChanged(row, count);
        else
            damage->MarkRowsNew(row, count);
        if (row > 0 && start == row && !noPrevious)
            DamageRow(row - 1);
    }
    void CreateFrameAt(int32_t row)
    {
        InterfacePtr<IOwnedItemStrand> strand(OwnedItems());
        const int32_t p = AnchorPosition();
        if (!strand || p == -1)
            return;
        const UID frame = m_db->NewUID(kTableFrameBoss);
        if (frame == kInvalidUID)
            return;
        if (!strand->AnchorItem(p + row, frame)) {
            m_db->DeleteUID(frame);
            return;
        }
        Set(row, frame);
        if (InterfacePtr<ITableLayout> layout{m_db, frame, ITableLayout::kDefaultIID}) {
            layout->SetTable(Boss());
            layout->SetEmptyAt(row);
        }
        ZelUnknownDirty();
    }
    void RemoveFrames(int32_t row, int32_t count)
    {
        const int32_t from = std::max(row, 0);
        const int32_t to = int32_t(std::min<int64_t>(int64_t(row) + count, Rows()));
        if (from >= to || LowerBound(from) == LowerBound(to))
            return;
        InterfacePtr<IOwnedItemStrand> strand(OwnedItems());
        // Walked on a copy: releasing an item tells its story, which may
        // ask the list again.
        const Starts gone(LowerBound(from), LowerBound(to));
        for (const auto& [r, frame] : gone) {
            if (strand)
                strand->ReleaseItem(frame);
            m_db->DeleteUID(frame);
            Set(r, kInvalidUID);
        }
        ZelUnknownDirty();
    }
    // Row 0's character is the anchor, which the anchor commands insert
    // and delete: the row characters start at row 1.
    bool RowCharacters(int32_t& row, int32_t& count) const
    {
        if (row == 0) {
            row = 1;
            if (count == Rows())
                --count;
        }
        return count > 0;
    }
    void InsertRowCharacters(int32_t row, int32_t count)
    {
        const int32_t p = AnchorPosition();
        InterfacePtr<ITextModel> model(TextModel());
        if (p == -1 || !model || !RowCharacters(row, count))
            return;
        InterfacePtr<ITableRowDamage> damage(RowDamage());
        if (damage)
            damage->SetSuspended(kTrue);
        model->Insert(p + row, WideString(std::u16string(size_t(count), kRowCharacter)));
        if (damage)
            damage->SetSuspended(kFalse);
    }
    void DeleteRowCharacters(int32_t row, int32_t count)
    {
        const int32_t p = AnchorPosition();
        InterfacePtr<ITextModel> model(TextModel());
        if (p == -1 || !model || !RowCharacters(row, count))
            return;
        InterfacePtr<ITableRowDamage> damage(RowDamage());
        if (damage)
            damage->SetSuspended(kTrue);
        model->Delete(p + row, count);
        if (damage)
            damage->SetSuspended(kFalse);
    }

    IDataBase* m_db;
    int32_t m_rows = 0; // entries: one per row of the table
    Starts m_starts;    // (row, frame) of each row that starts a frame, by row
    bool m_transferred = false;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableFrameList, kTableFrameListImpl)

} // namespace gridmere
