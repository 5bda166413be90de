// The table side of the host's text selection: while the selected text
// begins in a table's cell, the selection targets that table and the
// cell's whole area (a merged cell whole), so the table suite on the text
// selection works on the cell that holds the text caret. Derived from the
// text each time it is asked; nothing is set from outside.
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"

namespace gridmere {

namespace {

constexpr ImplementationID kTextTableTargetImpl{0x1046a};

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
        InterfacePtr<ITextTarget> text(this, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> focus(text ? text->QueryTextFocus() : nullptr);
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
        m_table = table;
        m_area = area;
    }

    UIDRef m_table;
    GridArea m_area = kZeroGridArea;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTextTableTarget, kTextTableTargetImpl)

} // namespace gridmere
