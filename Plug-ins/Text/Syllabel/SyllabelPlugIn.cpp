// The hyphenation settings plug-in: its plug-in object (which loads the
// text-panel library first), the panel's field observers registered by
// kind, and the stand-alone dialog: the panel in a container that carries
// the text target server and a working set, so the dialog's edits reach
// the text as its preview and at OK, never before.
#include "Plug-ins/Text/Syllabel/HyphenationObservers.h"
#include "Plug-ins/Text/Syllabel/SyllabelIDs.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/QuilletPlugIn.h"
#include "Shared/Quillet/TextPanelAttach.h"
#include "Shared/Quillet/TextPanelDialogController.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>

namespace syllabel {

namespace {

// The kinds of mode box, by observer: "Hyphenate" (on at 3), never (on at
// 0), any (1 to 3), more (2 and 3), most (3), and an on/off box of 3.
constexpr HyphenationModeKind kModeKinds[] = {
    {3, 3, 3, 0}, {0, 0, 0, 0}, {1, 3, 1, 0}, {2, 3, 2, 1}, {3, 3, 3, 2}, {3, 3, 3, 0},
};

template <int Kind>
class ModeBox final : public HyphenationModeBox {
public:
    explicit ModeBox(IZelUnknown* boss) : HyphenationModeBox(boss, kModeKinds[Kind]) {}
};

template <uint32_t Attribute>
class CountField final : public HyphenationCountField {
public:
    explicit CountField(IZelUnknown* boss) : HyphenationCountField(boss, ClassID(Attribute)) {}
};

class CHyphenationTargetServer final : public quillet::CTextTargetServer {
public:
    explicit CHyphenationTargetServer(IZelUnknown* boss) : CTextTargetServer(boss, quillet::IID_ITEXTTARGETSERVER) {}
};

class CDialogResourceData final : public quillet::CPanelResourceData {
public:
    explicit CDialogResourceData(IZelUnknown* boss)
        : CPanelResourceData(boss, kDialogViewRsrcID, kSyllabelPluginID, 1, kDialogListRsrcID)
    {
    }
};

class CPanelResourceData final : public quillet::CPanelResourceData {
public:
    explicit CPanelResourceData(IZelUnknown* boss)
        : quillet::CPanelResourceData(boss, kPanelViewRsrcID, kSyllabelPluginID, 1, kPanelListRsrcID)
    {
    }
};

// The limits of the number fields, for the dialog's validation.
struct FieldLimit {
    WidgetID widget;
    double maximum;
};
constexpr FieldLimit kFieldLimits[] = {
    {kShortestWordWidgetID, 50}, {kAfterFirstWidgetID, 50},       {kBeforeLastWidgetID, 50},
    {kHyphenLimitWidgetID, 50},  {kHyphenationZoneWidgetID, 8640},
};

class CHyphenationDialogController final : public quillet::TextPanelDialogController {
public:
    explicit CHyphenationDialogController(IZelUnknown* boss) : TextPanelDialogController(boss) {}

    // Puts the panel into the container the first time.
    void InitializeFields() override
    {
        TextPanelDialogController::InitializeFields();
        InterfacePtr<IPanelControlData> container(Widget(kContainerWidgetID), IPanelControlData::kDefaultIID);
        if (!container || container->Length() > 0)
            return;
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IControlView> panel(
            dialogs ? dialogs->CreateWidgetFromView(RsrcSpec{0, kSyllabelPluginID, 501, uint32_t(kPanelViewRsrcID)}) : nullptr);
        if (panel)
            container->AddWidget(panel);
        if (InterfacePtr<IPreviewManager> preview{this, IPreviewManager::kDefaultIID})
            preview->SetStepName(ZelString("Hyphenation"));
    }
    // A number field holding text that is no number within its limits.
    WidgetID ValidateFields() override
    {
        InterfacePtr<IControlView> container(Widget(kContainerWidgetID), IControlView::kDefaultIID);
        for (const FieldLimit& field : kFieldLimits) {
            InterfacePtr<ITextControlData> text(vistrel::FindWidgetBelow(container.get(), field.widget),
                                                ITextControlData::kDefaultIID);
            if (!text || text->GetString().IsEmpty())
                continue;
            int32_t error = 0;
            const double value = text->GetString().GetAsDouble(&error);
            if (error || !std::isfinite(value) || value < 0 || value > field.maximum)
                return field.widget;
        }
        return TextPanelDialogController::ValidateFields();
    }
};

// The Preview box: switched on, the edits made so far show at once.
class CHyphenationDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CHyphenationDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (protocol == ITriStateControlData::kDefaultIID && WidgetIDOf(subject) == kPreviewCheckBoxWidgetID &&
            GetPreviewModeOn())
            PreviewFields();
    }
};

// The container's widget observer: attaches the server and the panel's
// fields as the dialog opens, detaches them as it closes.
class CContainerAttachObserver final : public CObserver {
public:
    explicit CContainerAttachObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        quillet::AttachTextPanel(view, kTrue);
    }
    void AutoDetach() override
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        quillet::AttachTextPanel(view, kFalse);
    }
    void Update(ClassID, ISubject*, ZelIID, void*) override {}
};

} // namespace

} // namespace syllabel

// The library's plug-in object is loaded first.
ZEL_PLUGIN_OBJECT(quillet::PlugInWithQuillet)

ZEL_REGISTER_IMPLEMENTATION(syllabel::ModeBox<0>, syllabel::kHyphenateBoxObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::ModeBox<1>, syllabel::kNeverHyphenateObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::ModeBox<2>, syllabel::kAnyHyphenationObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::ModeBox<3>, syllabel::kMoreHyphenationObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::ModeBox<4>, syllabel::kMostHyphenationObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::ModeBox<5>, syllabel::kHyphenateOnOffObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CountField<0x1b20>, syllabel::kAfterFirstObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CountField<0x1b21>, syllabel::kBeforeLastObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CountField<0x1b23>, syllabel::kShortestWordObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CountField<0x1b14>, syllabel::kHyphenLimitObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::HyphenationZoneField, syllabel::kHyphenationZoneObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::HyphenateCapitalsBox, syllabel::kCapitalsObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::HyphenationWeightSlider, syllabel::kHyphenationSliderObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CDialogResourceData, syllabel::kDialogResourceDataImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CPanelResourceData, syllabel::kPanelResourceDataImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CHyphenationDialogController, syllabel::kHyphenationDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CHyphenationDialogObserver, syllabel::kHyphenationDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CHyphenationTargetServer, syllabel::kHyphenationTargetServerImpl)
ZEL_REGISTER_IMPLEMENTATION(syllabel::CContainerAttachObserver, syllabel::kContainerAttachObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(quillet::CTextAttrBindingData, syllabel::kBindingDataImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, quillet::IID_ITEXTTARGETSERVER)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, quillet::IID_ITEXTTARGETOBSERVER)
ZEL_DECLARE_INTERFACE_TYPE(ITextAttributes, quillet::IID_IWORKINGATTRIBUTES)
ZEL_DECLARE_INTERFACE_TYPE(ITextAttributes, quillet::IID_IINITIALATTRIBUTES)
