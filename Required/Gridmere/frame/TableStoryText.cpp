// The table's text in its story: the run of its row characters as one unit
// that can be taken out and put back, and the way to its cells' text.
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/frame/TableTextDeleteRecord.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"
#include "Required/Gridmere/grid/ITableThreadOrder.h"

namespace gridmere {

namespace {

class CTableStoryText final : public CZelImplementation<ITableStoryText> {
public:
    explicit CTableStoryText(IZelUnknown* boss) : CZelImplementation(boss) {}

    UIDRef GetStoryRef() override
    {
        InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
        return link ? link->GetStoryRef() : UIDRef(::GetDataBase(this), kInvalidUID);
    }
    IZelUnknown* QueryStory() override
    {
        const UIDRef story = GetStoryRef();
        return story.GetUID() == kInvalidUID ? nullptr : story.InstantiateOrNil(ITextModel::kDefaultIID);
    }
    void ForAllCells(int32_t& start, int32_t* length) override
    {
        InterfacePtr<IGridmere> grid(this, IGridmere::kDefaultIID);
        GridArea area = grid ? grid->GetTotalArea() : GridArea();
        start = -1;
        const int32_t n = NextTextRun(area, start);
        if (n == 0)
            start = -1;
        if (length)
            *length = n;
    }
    int32_t NextTextRun(GridArea& area, int32_t& start) override
    {
        InterfacePtr<ITableStoreRegistry> registry(this, ITableStoreRegistry::kDefaultIID);
        InterfacePtr<ITableStoryThread> store(registry ? registry->QueryContentStoreByClass(kTextCellStoryThreadBoss)
                                                       : nullptr);
        InterfacePtr<ITableCellText> text(store, ITableCellText::kDefaultIID);
        return text ? text->NextTextRun(area, start) : 0;
    }
    bool16 IsTextPresent() override { return m_present; }
    void SetTextPresent(bool16 present) override
    {
        const bool16 value = present ? kTrue : kFalse;
        if (value == m_present)
            return;
        m_present = value;
        // Present is what no stored section gives: a table whose text comes
        // back has the bytes it had before it went.
        InterfacePtr<IBossIdentity> boss(this, IID_IBOSSIDENTITY);
        if (value && boss)
            boss->DirtyUnstored(this, kTableStoryTextImpl);
        else
            ZelUnknownDirty();
    }
    // The cells' text goes out of the story as one range, kept for an
    // undelete: the cells' threads leave with it (a plain deletion would
    // leave them in the story, empty, under this table's keys) and the
    // undelete brings them back as themselves where the table's text
    // begins then.
    TableTextDeleteRecord* DeleteText() override
    {
        InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        if (!model)
            return nullptr;
        int32_t start = -1, length = 0;
        ForAllCells(start, &length);
        if (start < 0 || length <= 0)
            return nullptr;
        SetTextPresent(kFalse);
        std::unique_ptr<UndeleteInfo> taken;
        model->Delete(start, length, &taken);
        if (!taken) {
            SetTextPresent(kTrue); // nothing went
            return nullptr;
        }
        auto record = new TableTextDeleteRecord(::GetUIDRef(this), start, length);
        record->SetDelete(std::move(taken));
        return record;
    }
    void UndeleteText(TableTextDeleteRecord* record) override
    {
        InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        UndeleteInfo* taken = record ? record->GetDelete() : nullptr;
        const RangeData at = model ? link->GetTextRange() : RangeData{-1, -1, 0};
        if (!taken || at.start < 0 || !model->Undelete(at.start, taken, taken->Length())) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        record->FreeDelete();
        SetTextPresent(kTrue);
    }
    // The cells' text copied as one range, which stays: its characters,
    // styles and overrides and the cells' threads (the story's copy keeps
    // the threads that lie wholly inside it, and every cell's does).
    TableTextDeleteRecord* CopyText() override
    {
        InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        if (!model)
            return nullptr;
        int32_t start = -1, length = 0;
        ForAllCells(start, &length);
        if (start < 0 || length <= 0)
            return nullptr;
        std::unique_ptr<CopiedText> copy = model->Copy(start, length);
        if (!copy)
            return nullptr;
        auto record = new TableTextDeleteRecord(::GetUIDRef(this), start, length);
        record->SetCopy(std::move(copy));
        return record;
    }
    // A copied table text goes in where this table's text begins, its
    // threads bound to this table: the story keys them by the table's walk
    // of its keys, which the stored cell address starts at the first cell,
    // so the copied cells' threads become this table's text cells' in
    // row-major order (a copy of the table has the same cells; the same
    // table after its text went has them again). The copy must hold one
    // thread per text cell and no cell's thread may be in the story; a
    // refusal changes nothing, keeps the copy, and fails with 1 so that the
    // command pasting it fails. `a` is the host paste's option, which this
    // host's paste has none of.
    void PasteText(TableTextDeleteRecord* record, int32_t) override
    {
        CopiedText* copy = record ? record->GetCopy() : nullptr;
        InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
        InterfacePtr<ICellAddressCmdData> stored(this, IID_ISTOREDCELLADDRESS);
        if (!copy || !model || !stored) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        stored->SetAddress({0, 0});
        std::unique_ptr<UndoInfo> pasted;
        const RangeData at = link->GetTextRange();
        if (at.start >= 0 && copy->CountThreads() == CountTextCells()) {
            copy->BindThreads(::GetUID(this));
            pasted = model->Paste(at.start, *copy);
            copy->BindThreads(kInvalidUID);
        }
        stored->SetAddress({-1, -1});
        // The paste's own record is not kept: inside the command that
        // pastes, its step puts the story back.
        if (!pasted) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            return;
        }
        if (InterfacePtr<ITableThreadOrder> order{this, ITableThreadOrder::kDefaultIID})
            order->SetFlag(kFalse);
        record->FreeCopy();
        SetTextPresent(kTrue);
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int16_t present = m_present ? 1 : 0;
        s->XferInt16(present);
        if (s->IsReading())
            m_present = present && s->GetStreamState() == kStreamStateGood ? kTrue : kFalse;
        if (s->IsReading() && s->GetStreamState() != kStreamStateGood)
            m_present = kTrue; // a stream too short leaves the flag as a new table's
    }

private:
    // The cells that keep a thread, as the story's paste walks them.
    int32_t CountTextCells()
    {
        InterfacePtr<ITextStoryThreadDict> dictionary(this, ITextStoryThreadDict::kDefaultIID);
        if (!dictionary)
            return 0;
        int32_t n = 0;
        for (int32_t key = dictionary->FirstKey(); key != kInvalidGridID; key = dictionary->NextKey())
            if (InterfacePtr<IZelUnknown> thread{dictionary->QueryThread(key)})
                ++n;
        return n;
    }

    bool16 m_present = kTrue;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableStoryText, kTableStoryTextImpl)

} // namespace gridmere
