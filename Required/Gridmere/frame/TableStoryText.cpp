// The table's text in its story: the run of its row characters as one unit
// that can be taken out and put back, and the way to its cells' text.
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/frame/TableTextDeleteRecord.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"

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
        ZelUnknownDirty();
    }
    // The cells' text goes out of the story as one range, their threads
    // with it (threads left empty would name a table that may go, and a
    // story holding them could not be read again); the story's undelete
    // brings them back.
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
        auto record = new TableTextDeleteRecord(::GetUIDRef(this), start, length);
        SetTextPresent(kFalse);
        std::unique_ptr<UndeleteInfo> taken;
        model->Delete(start, length, &taken);
        record->SetUndelete(std::move(taken));
        return record;
    }
    void UndeleteText(TableTextDeleteRecord* record) override
    {
        if (!record)
            return;
        if (std::unique_ptr<UndoInfo> undo = record->TakeDelete())
            undo->Undo();
        if (std::unique_ptr<UndeleteInfo> taken = record->TakeUndelete()) {
            InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
            InterfacePtr<ITextModel> model(link ? link->QueryStoryTextModel() : nullptr);
            if (model)
                model->Undelete(record->GetStart(), taken.get(), record->GetLength());
        }
        SetTextPresent(kTrue);
    }
    // Copies and pastes of a table's text go through the story's clipboard
    // of text with its threads, which tables do not take part in yet.
    TableTextDeleteRecord* CopyText() override { return nullptr; }
    void PasteText(TableTextDeleteRecord*, int32_t) override {}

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
    bool16 m_present = kTrue;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableStoryText, kTableStoryTextImpl)

} // namespace gridmere
