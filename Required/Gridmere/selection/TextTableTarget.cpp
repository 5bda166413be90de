// The table side of the host's text selection: while the selected text
// begins in a table's cell, the selection targets that table and the
// cell's whole area (a merged cell whole), so the table suite on the text
// selection works on the cell that holds the text caret. Derived from the
// text each time it is asked; nothing is set from outside.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <algorithm>

namespace gridmere {

namespace {

constexpr ImplementationID kTextTableTargetImpl{0x1046a};
constexpr ImplementationID kTableTextSelectionImpl{0xb6ea};

ITextFocus* QueryFocusOf(IZelUnknown* boss)
{
    InterfacePtr<ITextTarget> text(boss, ITextTarget::kDefaultIID);
    return text ? text->QueryTextFocus() : nullptr;
}

class CTextTableTarget final : public CZelImplementation<ITableTarget> {
public:
    explicit CTextTableTarget(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetTableRef(const UIDRef&) override {}
    void SetTable(IZelUnknown*) override {}
    IGridmere* QueryTable() override
    {
        const UIDRef table = GetTableRef();
        return static_cast<IGridmere*>(table.GetDataBase() ? table.InstantiateOrNil(IGridmere::kDefaultIID) : nullptr);
    }
    UIDRef GetTableRef() override
    {
        Refresh();
        return m_table;
    }
    void SetArea(const GridArea&) override {}
    const GridArea& GetArea() override
    {
        Refresh();
        return m_area;
    }

private:
    // A cell's text is a thread of the story kept under its table's UID
    // and the cell's GridID: the thread at the selection's start names both.
    void Refresh()
    {
        UIDRef table;
        GridArea area = kZeroGridArea;
        InterfacePtr<ITextFocus> focus(QueryFocusOf(this));
        InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
        if (model) {
            RangeData range = focus->GetRange();
            range.ClipTo(model, 1);
            InterfacePtr<ITextStoryThread> thread(
                static_cast<ITextStoryThread*>(model->QueryTextObject(range.start, nullptr, nullptr)));
            IDataBase* db = ::GetDataBase(model);
            const UID dictionary = thread ? thread->GetDictUID() : kInvalidUID;
            if (dictionary != kInvalidUID && db->GetClass(dictionary) == kTableModelBoss)
                if (InterfacePtr<IGridmere> grid{db, dictionary, IGridmere::kDefaultIID}) {
                    const GridAddress at = grid->GetGridAddress(thread->GetDictKey());
                    if (grid->IsValidAddress(at)) {
                        table = UIDRef(db, dictionary);
                        area = grid->GetCellArea(at);
                    }
                }
        }
        if (table == m_table && area == m_area)
            return;
        m_table = table;
        m_area = area;
        // Another cell: the attribute report of the one before is dropped.
        if (InterfacePtr<ICellAttributeSuite> cells{this, ICellAttributeSuite::kDefaultIID})
            cells->Invalidate();
    }

    UIDRef m_table;
    GridArea m_area = kZeroGridArea;
};

class CTableTextSelection final : public CZelImplementation<ITableTextSelection> {
public:
    explicit CTableTextSelection(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SelectCellText(IGridmere* table, const GridAddress& cell, int32_t placement, int32_t,
                        int32_t offset) override
    {
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
        RangeData text;
        if (!story || !table->IsValidAddress(cell) ||
            !story->GetThreadRange(::GetUID(table), table->GetGridID(cell), &text) || text.Length() <= 0)
            return;
        // e is the cell's end: a caret there sits after its last character.
        const int32_t s = text.start, e = text.end - 1;
        RangeData range{s, e, 0};
        switch (placement) {
        case 0: range = {s, s, 0}; break;
        case 1: range = {e, e, 0}; break;
        case 3:
            if (s + offset >= s && s + offset <= e)
                range = {s + offset, s + offset, 0};
            break;
        case 4:
            if (offset >= 0 && s + offset < e)
                range = {s, s + offset, 0};
            break;
        case 5: range = {std::max(s, s + offset), e, 0}; break;
        default: break;
        }
        Utils<ISelectionCmdUtils> select;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(select ? select->MakeSelectTextCmd(range, ::GetUIDRef(story)) : nullptr);
        if (cmd && cmds)
            cmds->ProcessCommand(cmd);
    }
    bool16 IsInTableCell() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        InterfacePtr<IGridmere> table(target ? target->QueryTable() : nullptr);
        return table && target->GetArea() != kZeroGridArea ? kTrue : kFalse;
    }
    UIDRef GetTableRef() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        InterfacePtr<IGridmere> table(target ? target->QueryTable() : nullptr);
        return table ? ::GetUIDRef(table) : UIDRef();
    }
    GridArea GetArea() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target ? target->GetArea() : kZeroGridArea;
    }
    int32_t GetSelectionStart() override
    {
        InterfacePtr<ITextFocus> focus(QueryFocusOf(this));
        return focus ? focus->GetStart(nullptr) : 0;
    }
    int32_t GetSelectionEnd() override
    {
        InterfacePtr<ITextFocus> focus(QueryFocusOf(this));
        return focus ? focus->GetEnd() : 0;
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTextTableTarget, kTextTableTargetImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableTextSelection, kTableTextSelectionImpl)

} // namespace gridmere
