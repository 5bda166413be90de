// The text panels' shared look-ups of the selection and the target database.
#include "Shared/Quillet/TextPanelUtils.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace quillet::TextPanelUtils {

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
        InterfacePtr<ITextAttributeSuite> held(static_cast<ITextAttributeSuite*>(suite)); // adopts the reference
        if (!can && held->CanApplyAttributes())
            can = kTrue;
    }
    return can;
}

} // namespace quillet::TextPanelUtils
