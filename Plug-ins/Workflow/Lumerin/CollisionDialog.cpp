// The collision dialog (class 0x9e25, view 2800): a managed document was
// changed offline while its server copy changed too. The opener gives the
// document's name (string datum); the answer is the widget ID of the chosen
// button (integer datum), -1 unless OK was pressed.
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"

namespace lumerin {

namespace {

class CCollisionDialogController : public vistrel::CDialogController {
public:
    explicit CCollisionDialogController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        SetSelectedClusterWidget(kCollisionClusterWidgetID, kCollisionDiscardWidgetID);
        InterfacePtr<IIntData> answer(this, IIntData::kDefaultIID);
        if (answer)
            answer->Set(-1);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        ZelString message("0x9e_0053");
        message.Translate();
        const ZelString file = name ? name->GetString() : ZelString();
        ReplaceStringParameters(&message, &file);
        SetTextControlData(kCollisionMessageWidgetID, message);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IIntData> answer(this, IIntData::kDefaultIID);
        if (answer)
            answer->Set(int32_t(GetSelectedClusterWidget(kCollisionClusterWidgetID).Get()));
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CCollisionDialogController, kCollisionDialogControllerImpl)

} // namespace lumerin
