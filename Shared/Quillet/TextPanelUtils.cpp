// The text panels' shared look-ups: list items, parent panels, the
// selection and the target database.
#include "Shared/Quillet/TextPanelUtils.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ListWidgets.h"

#include <cmath>
#include <string>

namespace quillet::TextPanelUtils {

namespace {

// Answers the questions text widgets ask about their surroundings. Parent look-ups climb from a
// widget to the nearest one above that carries a given interface, and the ruler, panel and sibling
// look-ups build on that climb. List look-ups compare item texts, numbers being turned into text
// first. The Query functions hand their caller a reference to release.
constexpr ZelIID kTextRulerIID{0x6806};

// The nearest widget above `widget` (not itself) that carries iid, one
// reference under iid; null at the top.
IZelUnknown* QueryParentWith(const IZelUnknown* widget, const ZelIID& iid)
{
    InterfacePtr<IControlView> view(widget, IControlView::kDefaultIID);
    for (IControlView* parent = view ? view->GetParentWidget() : nullptr; parent; parent = parent->GetParentWidget())
        if (IZelUnknown* found = parent->QueryInterface(iid))
            return found;
    return nullptr;
}

} // namespace

// For example, 12.7 looks for "12", and -1 wraps to "4294967295".
int32_t FindNumberItem(IZelUnknown* widget, double value)
{
    // Written as an unsigned decimal of the truncated value, as the list's
    // items were made; what no 32-bit value reads as matches nothing.
    if (!std::isfinite(value) || std::fabs(value) >= 4294967296.0)
        return -1;
    // The step through int64_t is needed for negative values, as converting those straight from
    // double to unsigned is undefined.
    const uint32_t number = uint32_t(int64_t(std::trunc(value)));
    return FindStringItem(widget, ZelString(std::to_string(number).c_str()));
}

// The first item with exactly this text wins; -1 also answers for a widget that has no drop-down
// list.
int32_t FindStringItem(IZelUnknown* widget, const ZelString& text)
{
    InterfacePtr<IDropDownListController> list(widget, IDropDownListController::kDefaultIID);
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (list->GetItem(i) == text)
            return i;
    return -1;
}

ISubject* QueryParentForSubject(const IZelUnknown* widget, const ZelIID& iid)
{
    InterfacePtr<IZelUnknown> parent(QueryParentWith(widget, iid));
    // Only the nearest match is asked: if it has no subject the answer is null, and the climb does
    // not go on.
    return parent ? static_cast<ISubject*>(parent->QueryInterface(ISubject::kDefaultIID)) : nullptr;
}

ISubject* QueryTextRulerSubject(const IZelUnknown* widget)
{
    return QueryParentForSubject(widget, kTextRulerIID);
}

ISubject* QueryPanelSubject(const IZelUnknown* widget)
{
    return QueryParentForSubject(widget, IPanelControlData::kDefaultIID);
}

IControlView* QueryParentPanelForWidget(const IZelUnknown* widget, WidgetID id)
{
    InterfacePtr<IZelUnknown> panel(QueryParentWith(widget, IPanelControlData::kDefaultIID));
    InterfacePtr<IControlView> top(panel.get(), IControlView::kDefaultIID);
    IControlView* found = vistrel::FindWidgetBelow(top.get(), id);
    // The search result carries no reference of its own, so one is added for the caller.
    if (found)
        found->AddRef();
    return found;
}

// The target's own database comes first, then the session workspace's; null when neither is there.
IDataBase* GetTargetDataBase(ITextTargetAttributes* target)
{
    if (IDataBase* db = target ? target->GetTargetDataBase() : nullptr)
        return db;
    Utils<IFrontDocUtils> utils;
    InterfacePtr<IZelUnknown> workspace(utils ? utils->QuerySessionWorkspace(IID_IZELUNKNOWN) : nullptr);
    return workspace ? ::GetDataBase(workspace.get()) : nullptr;
}

bool16 CanApplyTextAttributes()
{
    Utils<ISelectionUtils> utils;
    InterfacePtr<IZelUnknown> active(utils ? utils->QueryActiveSelection() : nullptr);
    InterfacePtr<IAbstractSelection> selection(active.get(), IAbstractSelection::kDefaultIID);
    if (!selection)
        return kFalse;
    bool16 can = kFalse;
    for (IZelUnknown* suite : selection->QueryConcreteSuites(ITextAttributeSuite::kDefaultIID)) {
        // The loop runs on after the first yes because each suite comes with a reference that must
        // be released; the remaining suites are just not asked.
        InterfacePtr<ITextAttributeSuite> held(static_cast<ITextAttributeSuite*>(suite)); // adopts the reference
        if (!can && held->CanApplyAttributes())
            can = kTrue;
    }
    return can;
}

} // namespace quillet::TextPanelUtils
