// The table frame as an owned item of its story: the story's owned-item
// strand anchors it at the character of the frame's first row and moves it
// with that character. When text holding that character goes, the frame's
// delete data decides what the table loses with it: the whole table (its
// cells' text taken out as one unit, then Delete Table), the rows whose
// characters went (Delete Rows per piece, the text already gone), or
// nothing but the frame itself. The frame before removed text that its
// rows reach into is asked too, and keeps itself. Everything runs inside the host's edit
// command, whose step puts all of it back on undo.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/CellBlockHandles.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/frame/TableTextDeleteRecord.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace gridmere {

namespace {

constexpr ZelIID kTableHostIID{0x22a};

IOwnedItemStrand* QueryOwnedItems(ITextModel* model)
{
    return model ? static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID))
                 : nullptr;
}

// A new command of the class on the items, one reference; null when it
// cannot be made.
ICommand* NewCommand(ClassID cls, const UIDList& items)
{
    Utils<ICmdUtils> cmds;
    ICommand* cmd = cmds ? cmds->CreateCommand(cls) : nullptr;
    if (cmd)
        cmd->SetItemList(items);
    return cmd;
}

// The frame's own delete; with the table, Delete Table first (the table's
// rows go in the model's undo state: its text is gone already).
void AppendDeleteCommands(const UIDRef& frame, const UIDRef& table, bool withTable, std::vector<ICommand*>& out)
{
    if (withTable && table.GetUID() != kInvalidUID)
        if (ICommand* cmd = NewCommand(kDeleteTableCmdBoss, UIDList(table.GetDataBase(), {table.GetUID()}))) {
            if (InterfacePtr<IBoolData> unanchor{cmd, kUnanchorFlagIID})
                unanchor->Set(kFalse);
            out.push_back(cmd);
        }
    if (frame.GetUID() != kInvalidUID)
        if (ICommand* cmd = NewCommand(kDeleteCmdBoss, UIDList(frame.GetDataBase(), {frame.GetUID()})))
            out.push_back(cmd);
}

// What a deleted table frame leaves so that the table follows its text.
class CTableFrameDeleteData final : public CZelImplementation<IOwnedItemDeleteData> {
public:
    explicit CTableFrameDeleteData(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Fill(IZelUnknown* frame, int32_t frameTextIndex, int32_t span)
    {
        m_frameRef = ::GetUIDRef(frame);
        m_frameTextIndex = frameTextIndex;
        m_frameSpan = span;
        InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
        const UIDRef table = layout ? layout->GetTableRef() : UIDRef();
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        if (!grid || !link)
            return;
        m_tableRef = table;
        m_tableTextIndex = link->GetTextIndex();
        m_tableArea = grid->GetTotalArea();
        m_tableRowCount = m_tableArea.bottomRow - m_tableArea.topRow;
    }

    UID GetFrameUID() override { return m_frameRef.GetUID(); }
    void PrepareDelete(UndeleteInfo* info) override { Prepare(info); }
    void PrepareReplace(UnreplaceInfo* info) override { Prepare(info); }
    void CollectUndoCommands(std::vector<ICommand*>& commands) override
    {
        if (m_armed && !m_textRecord) {
            InterfacePtr<ITableRowDamage> damage(m_tableRef, ITableRowDamage::kDefaultIID);
            if (!damage || !damage->IsSuspended())
                for (const GridArea& rows : m_rowRanges) {
                    ICommand* cmd = NewCommand(kDeleteRowsCmdBoss, UIDList(m_tableRef.GetDataBase(), {m_tableRef.GetUID()}));
                    if (!cmd)
                        continue;
                    if (InterfacePtr<ITableRangeCmdData> range{cmd, ITableRangeCmdData::kDefaultIID})
                        range->Set(rows.topRow, rows.bottomRow - rows.topRow);
                    // The rows' characters went with the text: the rows go
                    // without touching the story.
                    if (InterfacePtr<IBoolData> normal{cmd, IBoolData::kDefaultIID})
                        normal->Set(kFalse);
                    commands.push_back(cmd);
                }
        }
        // A table-text record's commit adds nothing here: the story keeps
        // nothing beside the edit's own step. A frame whose character stays
        // (its rows lost some text) stays too.
        AppendDeleteCommands(m_charGoes ? m_frameRef : UIDRef(), m_tableRef, m_armed && m_withAnchorFrame, commands);
    }
    void RestoreTableText() override
    {
        if (!m_textRecord)
            return;
        if (InterfacePtr<ITableStoryLink> link{m_tableRef, ITableStoryLink::kDefaultIID})
            link->Attach(m_storyRef.GetUID());
        if (InterfacePtr<ITableStoryText> text{m_tableRef, ITableStoryText::kDefaultIID})
            text->UndeleteText(m_textRecord.get());
        m_textRecord.reset();
    }

    // A copy of text holding the frame's character, or rows it stands
    // for: the data that speaks for the rows copies the table's text (the
    // whole table) or the cells of the copied rows, the source unchanged.
    void PrepareTransfer(const TextCopyInfo& info) override
    {
        m_storyRef = info.GetStoryRef();
        m_transferPending = true;
        InterfacePtr<IGridmere> grid(m_tableRef, IGridmere::kDefaultIID);
        if (!grid || m_tableTextIndex < 0)
            return;
        const std::vector<RangeData> kept = KeptRanges(info);
        if (kept.empty() || !SpeaksForRows(kept.front().start))
            return;
        SaveRowRanges(kept, grid->GetTotalArea());
        if (m_wholeTable) {
            if (InterfacePtr<ITableStoryText> text{m_tableRef, ITableStoryText::kDefaultIID})
                m_textRecord.reset(text->CopyText());
            if (!m_textRecord)
                m_armed = false;
            return;
        }
        for (const GridArea& rows : m_rowRanges)
            m_cellBlocks.push_back(grid->CopyCellBlock(rows));
    }
    // The copied characters are in the target story: a new table frame
    // there, and the table it shows (a copy of the whole table, or a new
    // one for the copied rows, which get their cells when it is anchored).
    void TransferTo(OwnedItemTransferContext& context) override
    {
        IDataBase* db = context.GetTargetDataBase();
        const UIDRef story = context.GetTargetStory();
        if (m_transferPending && m_armed && db) {
            m_transferPending = false;
            const UID frame = MakeFrame(db);
            const UID table = frame != kInvalidUID ? MakeTable(db, story.GetUID(), frame) : kInvalidUID;
            if (table == kInvalidUID) {
                if (ErrorUtils::ZelGetGlobalErrorCode() == 0)
                    ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
                return;
            }
            context.Record(m_tableRef.GetUID(), table);
            context.Record(m_frameRef.GetUID(), frame);
            m_frameRef = UIDRef(db, frame);
            m_tableRef = UIDRef(db, table);
        }
        m_transferPending = false;
        m_storyRef = story;
    }
    // The new frame stands at its character: the whole table's text pasted
    // into the copy, or the copied rows' cells given to the new table.
    void FinishTransfer(int32_t a) override
    {
        if (!m_armed || m_tableRef.GetUID() == kInvalidUID || m_tableRef.GetDataBase() != m_storyRef.GetDataBase())
            return;
        if (m_wholeTable) {
            if (!m_textRecord)
                return;
            if (InterfacePtr<ITableStoryLink> link{m_tableRef, ITableStoryLink::kDefaultIID})
                link->Attach(m_storyRef.GetUID());
            if (InterfacePtr<ITableStoryText> text{m_tableRef, ITableStoryText::kDefaultIID})
                text->PasteText(m_textRecord.get(), a);
            m_textRecord.reset();
            return;
        }
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> restore(
            NewCommand(kRestoreTableCellsCmdBoss, UIDList(m_tableRef.GetDataBase(), {m_tableRef.GetUID(), m_storyRef.GetUID()})));
        InterfacePtr<IIntData> handle(restore, IIntData::kDefaultIID);
        if (!restore || !handle || !cmds)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        handle->Set(int32_t(HoldCellBlocks(std::move(m_cellBlocks))));
        m_cellBlocks.clear();
        cmds->ProcessCommand(restore);
    }

    bool IsArmed() const { return m_armed; }
    bool IsWholeTable() const { return m_wholeTable; }
    bool IsWithAnchorFrame() const { return m_withAnchorFrame; }

private:
    void Prepare(UndeleteInfo* info)
    {
        if (!info)
            return;
        m_storyRef = info->GetStoryRef();
        for (int32_t i = 0; i < info->GetSubrangeCount(); ++i) {
            const int32_t start = info->GetSubrangeDataStart(i);
            if (m_frameTextIndex >= start && m_frameTextIndex < start + info->GetSubrangeDataLength(i))
                m_charGoes = true;
        }
        InterfacePtr<IGridmere> grid(m_tableRef, IGridmere::kDefaultIID);
        if (!grid || m_tableTextIndex < 0)
            return;
        const std::vector<RangeData> kept = KeptRanges(*info);
        if (kept.empty() || !SpeaksForRows(kept.front().start))
            return;
        SaveRowRanges(kept, grid->GetTotalArea());
        InterfacePtr<ITableLayout> layout(m_frameRef, ITableLayout::kDefaultIID);
        m_withAnchorFrame = m_armed && layout && layout->IsAnchorFrame() && m_wholeTable;
        // The anchor's character stands for the table in its story: rows
        // left without it would have no anchor and no frame. Refused, as
        // the edit changes nothing then.
        if (m_armed && !m_wholeTable && kept.front().start == m_tableTextIndex) {
            m_armed = false;
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        TakeOutText(grid);
    }
    // The stretches of the info clipped to the table's row characters.
    template <class Info>
    std::vector<RangeData> KeptRanges(const Info& info) const
    {
        std::vector<RangeData> kept;
        const int32_t tableEnd = m_tableTextIndex + m_tableRowCount;
        for (int32_t i = 0; i < info.GetSubrangeCount(); ++i) {
            const int32_t start = info.GetSubrangeDataStart(i);
            const int32_t end = start + info.GetSubrangeDataLength(i);
            const int32_t a = std::max(start, m_tableTextIndex), b = std::min(end, tableEnd);
            if (a < b)
                kept.push_back({a, b, 0});
        }
        return kept;
    }
    // This frame's data speaks for the table's rows when the first piece of
    // the removed text that touches them begins at its character or inside
    // the rows it stands for (its character stays then): one frame, the one
    // whose rows hold the piece's start.
    bool SpeaksForRows(int32_t pieceStart) const
    {
        return pieceStart >= m_frameTextIndex && (pieceStart == m_frameTextIndex || pieceStart < m_frameTextIndex + m_frameSpan);
    }
    void SaveRowRanges(const std::vector<RangeData>& kept, const GridArea& now)
    {
        m_armed = true;
        for (const RangeData& r : kept) {
            m_rowRanges.push_back({r.start - m_tableTextIndex, now.leftCol, r.end - m_tableTextIndex, now.rightCol});
            m_savedRowCount += r.end - r.start;
        }
        m_wholeTable = m_rowRanges.size() == 1 && m_rowRanges.front() == m_tableArea;
    }
    static UID MakeFrame(IDataBase* db)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> make(cmds ? cmds->CreateCommand(kNewUIDCmdBoss) : nullptr);
        InterfacePtr<INewUIDCmdData> data(make, INewUIDCmdData::kDefaultIID);
        if (!make || !data)
            return kInvalidUID;
        data->Set(db, kTableFrameBoss);
        if (cmds->ProcessCommand(make) != 0 || !make->GetItemList() || make->GetItemList()->Length() < 1)
            return kInvalidUID;
        return (*make->GetItemList())[0];
    }
    UID MakeTable(IDataBase* db, UID story, UID frame)
    {
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> make(m_wholeTable ? NewCommand(kCopyTableForFrameCmdBoss, UIDList(db, {story, frame}))
                                                 : NewCommand(kNewTableForFrameCmdBoss, UIDList(db, {frame})));
        if (m_wholeTable) {
            if (InterfacePtr<IUIDData> source{make, IUIDData::kDefaultIID})
                source->Set(m_tableRef);
        } else {
            if (InterfacePtr<INewTableCmdData> data{make, INewTableCmdData::kDefaultIID})
                data->Set(db, story, -1, m_savedRowCount, 0, 0.0, 0.0, kTextCellStoryThreadBoss);
        }
        if (!make || !cmds || cmds->ProcessCommand(make) != 0 || !make->GetItemList() || make->GetItemList()->Length() < 1)
            return kInvalidUID;
        return (*make->GetItemList())[0];
    }
    void TakeOutText(IGridmere* grid)
    {
        if (!m_armed)
            return;
        if (grid->GetDeleteRowsState() == 1) {
            // The table's own row deletion is taking the text out.
            m_armed = false;
            m_withAnchorFrame = false;
            return;
        }
        if (!m_wholeTable || !m_withAnchorFrame)
            return;
        if (InterfacePtr<ITableStoryText> text{m_tableRef, ITableStoryText::kDefaultIID})
            m_textRecord.reset(text->DeleteText());
        if (InterfacePtr<ITableStoryLink> link{m_tableRef, ITableStoryLink::kDefaultIID})
            link->Detach();
    }

    UIDRef m_frameRef;
    int32_t m_frameTextIndex = -1;
    int32_t m_frameSpan = 0; // the text positions the frame stands for
    bool m_charGoes = false; // the frame's own character is in the removed text
    int32_t m_tableTextIndex = -1;
    int32_t m_tableRowCount = 0;
    UIDRef m_tableRef;
    GridArea m_tableArea{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
    UIDRef m_storyRef;
    bool m_armed = false;
    bool m_wholeTable = false;
    bool m_withAnchorFrame = false;
    std::vector<GridArea> m_rowRanges;
    int32_t m_savedRowCount = 0;
    std::unique_ptr<TableTextDeleteRecord> m_textRecord;
    bool m_transferPending = false;
    CellBlockList m_cellBlocks; // the copied rows' cells, one block per row range
};

class CTableOwnedItem final : public COwnedItem {
public:
    explicit CTableOwnedItem(IZelUnknown* boss) : COwnedItem(boss) {}
    void ReadWrite(IZelStream* s, ImplementationID impl) { COwnedItem::ReadWrite(s, impl); }

    ICommand* CreateDeleteCommand() override
    {
        std::vector<ICommand*> commands;
        AppendDeleteCommands(::GetUIDRef(this), UIDRef(), false, commands);
        return commands.empty() ? nullptr : commands.front();
    }
    IOwnedItemDeleteData* CreateDeleteData() override
    {
        auto* data = CreateObjectTyped<IOwnedItemDeleteData>(kTableFrameDeleteDataBoss);
        if (data)
            static_cast<CTableFrameDeleteData*>(data)->Fill(this, GetTextIndex(), GetTextSpan());
        return data;
    }
    int32_t GetTextSpan() override
    {
        int32_t first = 0, count = 0, rows = 0, anchor = -1;
        if (!RowRange(first, count, rows, anchor))
            return 0;
        return count > 0 ? count : rows + anchor - GetTextIndex();
    }
    void NotifyStoryRanges(UID thread, int32_t key) override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(layout ? layout->GetTableRef() : UIDRef(), ITableStoryLink::kDefaultIID);
        if (!link || link->GetOwnedItem() != ::GetUID(this))
            return;
        InterfacePtr<ITextModel> model(link->QueryStoryTextModel());
        if (InterfacePtr<ITableTextRanges> ranges{model, ITableTextRanges::kDefaultIID})
            ranges->ReplaceTable(layout->GetTableRef().GetUID(), thread, key);
    }
    IZelUnknown* QueryTableHostInterface() override
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        return layout ? layout->GetTableRef().InstantiateOrNil(kTableHostIID) : nullptr;
    }

private:
    // The rows the item stands for: from its own row to the row of the next
    // frame of the table (or the table's end). False without a table or a
    // place in the story.
    bool RowRange(int32_t& first, int32_t& count, int32_t& rows, int32_t& anchor)
    {
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        InterfacePtr<IGridmere> grid(layout ? layout->QueryGridmere() : nullptr);
        InterfacePtr<ITableStoryLink> link(layout ? layout->GetTableRef() : UIDRef(), ITableStoryLink::kDefaultIID);
        const int32_t t = GetTextIndex();
        if (!grid || !link || t < 0 || (anchor = link->GetTextIndex()) < 0)
            return false;
        rows = grid->GetTotalArea().bottomRow - grid->GetTotalArea().topRow;
        int32_t c = rows + anchor - t;
        if (c > 1) {
            InterfacePtr<ITextModel> model(QueryTextModel());
            InterfacePtr<IOwnedItemStrand> strand(QueryOwnedItems(model));
            UIDList next(::GetDataBase(this));
            if (strand && strand->CollectItemsOfClass(t + 1, c - 1, kTableFrameBoss, &next) > 0)
                c = strand->GetItemIndex(next[0]) - t;
        }
        first = t - anchor;
        count = std::max(c, 0);
        return true;
    }
};

// The owned items in the text of the cells a frame shows, rebuilt on
// demand; items in a cell's overset text are left out.
class CTableFrameOwnedItems final : public CZelImplementation<IFrameOwnedItems> {
public:
    explicit CTableFrameOwnedItems(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t Rebuild() override
    {
        m_items.clear();
        InterfacePtr<ITableLayout> layout(this, ITableLayout::kDefaultIID);
        if (!layout || !layout->IsComposed())
            return 0;
        GridArea rows = layout->GetGridArea();
        if (rows.IsEmpty())
            return 0;
        InterfacePtr<ITableStoryText> text(layout->GetTableRef(), ITableStoryText::kDefaultIID);
        InterfacePtr<ITableStoryLink> link(layout->GetTableRef(), ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        Utils<ITextNormalizer> utils;
        if (!text || !model || !utils)
            return 0;
        int32_t start = -1;
        for (int32_t n = text->NextTextRun(rows, start); n > 0; n = text->NextTextRun(rows, start))
            utils->CollectOwnedItems(model, start, n, &m_items);
        for (size_t i = m_items.size(); i-- > 0;) {
            // The cell's content holds the item's text and composes it.
            InterfacePtr<IZelUnknown> object(model->QueryObjectAt(m_items[i].textIndex));
            InterfacePtr<IParcelModel> cell(object, IParcelModel::kDefaultIID);
            const int32_t overset = cell ? cell->GetFirstUncomposed(nullptr) : -1;
            if (overset != -1 && overset <= m_items[i].textIndex)
                m_items.erase(m_items.begin() + std::ptrdiff_t(i));
        }
        return int32_t(m_items.size());
    }
    OwnedItemData GetItem(int32_t n) override
    {
        return n >= 0 && n < int32_t(m_items.size()) ? m_items[size_t(n)] : OwnedItemData();
    }

private:
    std::vector<OwnedItemData> m_items;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableOwnedItem, kTableOwnedItemImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameOwnedItems, kTableFrameOwnedItemsImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableFrameDeleteData, kTableFrameDeleteDataImpl)

} // namespace gridmere
