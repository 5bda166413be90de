// The frames of a table and its row characters. A table stands in its story
// as one character per row from its anchor on (the anchor 0x16, then 0x17
// for each further row); each table frame is an owned item at the character
// of its first row. The list keeps, per row, the frame that starts there;
// it keeps the row characters in step with row inserts and deletes, makes
// the frame that continues a table when rows are left over, removes frames
// no longer needed, and turns row damage into damage of the story's text.
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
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
        for (int32_t row = StartRow(area.topRow); row >= 0 && row < area.bottomRow && row < Rows(); ++row) {
            if (m_frames[size_t(row)] == kInvalidUID)
                continue;
            InterfacePtr<ITableLayout> layout(m_db, m_frames[size_t(row)], ITableLayout::kDefaultIID);
            if (!layout || !layout->IsComposed())
                continue;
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
        if (m_frames.empty())
            return kInvalidUID;
        const int32_t start = StartRow(row);
        return start >= 0 && start < Rows() ? m_frames[size_t(start)] : kInvalidUID;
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
        std::fill(m_frames.begin(), m_frames.end(), kInvalidUID);
        ZelUnknownDirty();
    }
    // Told again through the story's text object at the row's character
    // once the host's text objects answer it; nothing to do before.
    void TouchRowCharacter(int32_t) override {}
    void InsertRows(int32_t row, int32_t count, bool16 noText) override
    {
        if (count <= 0 || row < 0 || row > Rows())
            return;
        const bool startsFrame = row < Rows() && m_frames[size_t(row)] != kInvalidUID;
        if (InterfacePtr<ITableRowDamage> damage{RowDamage()})
            damage->InsertRows(row, count);
        m_frames.insert(m_frames.begin() + row, size_t(count), kInvalidUID);
        if (Rows() == count) {
            InterfacePtr<ITableStoryLink> link(Link());
            m_frames[0] = link ? link->GetOwnedItem() : kInvalidUID;
        } else {
            if (row == 0)
                std::swap(m_frames[0], m_frames[size_t(count)]);
            for (int32_t r = row + count; r < Rows(); ++r)
                if (m_frames[size_t(r)] != kInvalidUID)
                    if (InterfacePtr<ITableLayout> layout{m_db, m_frames[size_t(r)], ITableLayout::kDefaultIID})
                        layout->OffsetRows(count);
        }
        if (!noText)
            InsertRowCharacters(row, count);
        if (!startsFrame) {
            if (InterfacePtr<ITableLayout> layout{QueryLayoutForRow(row)})
                layout->SetEmptyAt(layout->GetGridArea().topRow);
        } else if (m_frames[size_t(row)] == kInvalidUID) {
            CreateFrameAt(row);
        } else if (InterfacePtr<ITableLayout> layout{m_db, m_frames[size_t(row)], ITableLayout::kDefaultIID}) {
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
            startsFrame = m_frames[size_t(row)] != kInvalidUID;
            int32_t shiftFrom = row;
            if (row == 0 && count < Rows()) {
                const int32_t p = AnchorPosition();
                if (m_frames[size_t(count)] == kInvalidUID) {
                    // The first frame stays the table's anchor frame and
                    // moves down to the first row left.
                    m_frames[size_t(count)] = m_frames[0];
                    if (InterfacePtr<ITableLayout> layout{m_db, m_frames[0], ITableLayout::kDefaultIID})
                        layout->SetEmptyAt(0);
                    shiftFrom = count + 1;
                } else {
                    // The frame of the first row left becomes the anchor frame.
                    InterfacePtr<IOwnedItemStrand> strand(OwnedItems());
                    const UID first = m_frames[0];
                    const UID next = m_frames[size_t(count)];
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
                m_frames[0] = kInvalidUID;
            }
            // When every row goes, the anchor frame stays, empty, as the
            // owned item at the anchor: the anchor commands own both, and
            // the row characters are found from it below.
            const bool everyRow = row == 0 && count == Rows();
            RemoveFrames(everyRow ? 1 : row, everyRow ? count - 1 : count);
            if (everyRow)
                if (InterfacePtr<ITableLayout> layout{m_db, m_frames[0], ITableLayout::kDefaultIID})
                    layout->SetEmptyAt(0);
            for (int32_t r = std::max(shiftFrom, row + count); r < Rows(); ++r)
                if (m_frames[size_t(r)] != kInvalidUID)
                    if (InterfacePtr<ITableLayout> layout{m_db, m_frames[size_t(r)], ITableLayout::kDefaultIID})
                        layout->OffsetRows(-count);
            DeleteRowCharacters(row, count);
        } else {
            // The rows' characters went with the story's text (their frames
            // with them, deleted by their own data): later frames still show
            // rows by number.
            for (int32_t r = row + count; r < Rows(); ++r)
                if (m_frames[size_t(r)] != kInvalidUID)
                    if (InterfacePtr<ITableLayout> layout{m_db, m_frames[size_t(r)], ITableLayout::kDefaultIID})
                        layout->OffsetRows(-count);
        }
        m_frames.erase(m_frames.begin() + row, m_frames.begin() + row + count);
        if (InterfacePtr<ITableRowDamage> damage{RowDamage()})
            damage->DeleteRows(row, count);
        if (!noText) {
            if (startsFrame) {
                if (row < Rows() && m_frames[size_t(row)] == kInvalidUID)
                    CreateFrameAt(row);
            } else if (row > 0) {
                const int32_t start = StartRow(row - 1);
                if (InterfacePtr<ITableLayout> layout{m_db, m_frames[size_t(start)], ITableLayout::kDefaultIID})
                    layout->SetEmptyAt(start);
            }
        } else if (row > 0 && row < Rows()) {
            // The rows left after the gap flow back into the frame before.
            const int32_t start = StartRow(row - 1);
            if (InterfacePtr<ITableLayout> layout{m_db, m_frames[size_t(start)], ITableLayout::kDefaultIID})
                layout->SetEmptyAt(start);
        }
        if (row < Rows()) {
            DamageRows(row, 1, kFalse);
            if (row >= 1 && m_frames[size_t(row)] != kInvalidUID)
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
        if (a.topRow == 0 && Rows() > 0 && m_frames[0] == kInvalidUID) {
            m_frames[0] = ::GetUID(layout);
            ZelUnknownDirty();
        }
        if (a.topRow == a.bottomRow) {
            if (InterfacePtr<ITableRowDamage> damage{RowDamage()})
                damage->MarkRowsNew(a.topRow, Rows() - a.topRow);
            RemoveFrames(a.topRow + 1, Rows() - a.topRow - 1);
            return;
        }
        RemoveFrames(a.topRow + 1, a.bottomRow - a.topRow - 1);
        if (a.bottomRow < Rows() && m_frames[size_t(a.bottomRow)] == kInvalidUID)
            CreateFrameAt(a.bottomRow);
    }
    std::unique_ptr<FrameSnapshot> Snapshot(int32_t row, int32_t count) override
    {
        auto out = std::make_unique<FrameSnapshot>();
        for (int32_t r = std::max(row, 0); r < row + count && r < Rows(); ++r)
            if (m_frames[size_t(r)] != kInvalidUID)
                out->push_back({r, m_frames[size_t(r)]});
        return out;
    }
    void Restore(const FrameSnapshot& snapshot) override
    {
        for (const auto& [row, frame] : snapshot)
            if (row >= 0 && row < Rows())
                m_frames[size_t(row)] = frame;
        ZelUnknownDirty();
    }

    // Entry count, then the frames' UIDs as references. A read takes only a
    // count the stream holds and, on the table's first read, one entry per
    // row of its grid; anything else fails the read and leaves the list
    // empty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        const bool first = !m_transferred;
        m_transferred = true;
        int32_t count = Rows();
        s->XferInt32(count);
        if (s->IsReading()) {
            m_frames.clear();
            if (count < 0 || int64_t(count) * 4 > s->Size() - s->Tell())
                return Fail(s);
            m_frames.assign(size_t(count), kInvalidUID);
        }
        // The frames belong to the story that holds them: a copy of the table
        // leaves them out.
        for (UID& frame : m_frames)
            s->XferWeakReference(frame);
        if (!s->IsReading())
            return;
        if (s->GetStreamState() != kStreamStateGood)
            return Fail(s);
        if (first)
            if (InterfacePtr<IGridmere> grid{Boss(), IGridmere::kDefaultIID}; grid && grid->GetRowCount() != count)
                return Fail(s);
    }

private:
    int32_t Rows() const { return int32_t(m_frames.size()); }
    void Fail(IZelStream* s)
    {
        m_frames.clear();
        s->SetFailed();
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
    int32_t StartRow(int32_t row) const
    {
        if (row <= 0)
            return row;
        for (int32_t r = std::min(row, Rows() - 1); r > 0; --r)
            if (m_frames[size_t(r)] != kInvalidUID)
                return r;
        return 0;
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
        m_frames[size_t(row)] = frame;
        if (InterfacePtr<ITableLayout> layout{m_db, frame, ITableLayout::kDefaultIID}) {
            layout->SetTable(Boss());
            layout->SetEmptyAt(row);
        }
        ZelUnknownDirty();
    }
    void RemoveFrames(int32_t row, int32_t count)
    {
        InterfacePtr<IOwnedItemStrand> strand(OwnedItems());
        bool changed = false;
        for (int32_t r = std::max(row, 0); r < row + count && r < Rows(); ++r) {
            UID& frame = m_frames[size_t(r)];
            if (frame == kInvalidUID)
                continue;
            if (strand)
                strand->ReleaseItem(frame);
            m_db->DeleteUID(frame);
            frame = kInvalidUID;
            changed = true;
        }
        if (changed)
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
    std::vector<UID> m_frames; // per row: the frame that starts there
    bool m_transferred = false;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableFrameList, kTableFrameListImpl)

} // namespace gridmere
