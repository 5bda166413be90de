// The text attributes of the selected cells, as the character and
// paragraph controls read and change them: the host's focus suite over
// the cells' text ranges (one range per row of a partial selection, one
// for rows across every column), and the suite extension through which the
// table selection's messages reach it.
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionTextRanges.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <memory>

namespace gridmere {

namespace {

constexpr ImplementationID kTableTextAttributeSuiteImpl{0xb665};
constexpr ImplementationID kTableTextAttributeSuiteExtensionImpl{0x10454};

class CTableTextAttributeSuite final : public CTextAttributeFocusSuite {
public:
    explicit CTableTextAttributeSuite(IZelUnknown* boss) : CTextAttributeFocusSuite(boss) {}

    // Holding Command and Alt together tells the plug-ins that watch an
    // apply not to keep their own values in the cells' text.
    int32_t ApplyAttributes(const AttributeBossList* apply, const AttributeBossList* remove, int32_t x) override
    {
        Utils<IKeyboardState> keys;
        const bool overriding = keys && keys->IsCommandPressed() && keys->IsOptionAltPressed();
        const std::unique_ptr<Marrowby::TextRangeList> ranges(QueryTextRanges());
        return ApplyToRanges(*ranges, apply, remove, x, overriding ? 0 : 1);
    }

    IDataBase* GetTableDataBase() override
    {
        InterfacePtr<ITableTargetObserver> observer(this, ITableTargetObserver::kDefaultIID);
        return observer ? observer->GetTableRef().GetDataBase() : nullptr;
    }
    Marrowby::TextRangeList* QueryTextRanges() override
    {
        InterfacePtr<ISelectionTextRanges> ranges(this, ISelectionTextRanges::kDefaultIID);
        return ranges ? ranges->QueryCellRanges() : new Marrowby::TextRangeList;
    }

    // The selection's text focus follows the selected cells first: from
    // the first range's start to the last one's end in the first range's
    // story, none without ranges.
    void SelectionChanged(IZelUnknown* reserved, SelectionMessageList* outgoing) override
    {
        RefreshFocus();
        CTextAttributeFocusSuite::SelectionChanged(reserved, outgoing);
    }
    // The held focus given back to the story's focus manager.
    void ReleaseTextFocus() override
    {
        InterfacePtr<ITextFocusHolder> holder(this, ITextFocusHolder::kDefaultIID);
        InterfacePtr<ITextFocus> focus(holder ? holder->QueryFocus() : nullptr);
        InterfacePtr<ITextModel> story(focus ? focus->QueryTextModel() : nullptr);
        if (InterfacePtr<ITextFocusManager> owner{story, ITextFocusManager::kDefaultIID})
            owner->ReleaseHolder(holder);
    }

private:
    void RefreshFocus()
    {
        const std::unique_ptr<Marrowby::TextRangeList> ranges(QueryTextRanges());
        ITextModel* story = nullptr;
        RangeData focus;
        if (!ranges->empty()) {
            story = ranges->front().model.get();
            focus.start = ranges->front().start;
            focus.end = ranges->back().end;
        }
        focus.lean = 0;
        focus.ClipTo(story);
        if (InterfacePtr<ITextFocusReset> reset{this, ITextFocusReset::kDefaultIID})
            reset->Reset();
        if (InterfacePtr<ITextFocusHolder> holder{this, ITextFocusHolder::kDefaultIID})
            holder->SetFocus(story, focus);
    }
};

// Each message of the selection passed to the suite of the own boss.
class CTableTextAttributeSuiteExtension final : public CZelImplementation<ISelectionExtension> {
public:
    explicit CTableTextAttributeSuiteExtension(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SelectionStarted() override {}
    void SelectionEnded() override
    {
        if (InterfacePtr<ITextAttributeSuite> suite{this, ITextAttributeSuite::kDefaultIID})
            suite->ReleaseTextFocus();
    }
    void SelectionChanged(const SelectionMessage&, SelectionMessageList* outgoing) override
    {
        if (InterfacePtr<ITextAttributeSuite> suite{this, ITextAttributeSuite::kDefaultIID})
            suite->SelectionChanged(nullptr, outgoing);
    }
    void SelectionAttributeChanged(ZelIID, const SelectionMessage&, SelectionMessageList* outgoing) override
    {
        if (InterfacePtr<ITextAttributeSuite> suite{this, ITextAttributeSuite::kDefaultIID})
            suite->SelectionAttributesChanged(outgoing, nullptr);
    }
    void ConcreteSelectionMessage(const SelectionMessage&) override {}
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableTextAttributeSuite, kTableTextAttributeSuiteImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableTextAttributeSuiteExtension, kTableTextAttributeSuiteExtensionImpl)

} // namespace gridmere
