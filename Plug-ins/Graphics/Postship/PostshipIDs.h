// IDs of the EPS export options plug-in Postship (plug-in 0x8e01, IDs
// 0x8e00-0x8eff) and the dialog creator its opener calls.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

namespace postship {

constexpr PluginID kPostshipPluginID{0x8e01};
constexpr ClassID kEPSOptionsDialogBoss{0x8e01};     // the dialog's creator
constexpr ClassID kEPSGeneralPanelBoss{0x8e03};
constexpr ClassID kEPSAdvancedPanelBoss{0x8e05};
// The name its panels belong to (the panel lists 505 of the panel creators).
constexpr uint32_t kEPSDialogName = 0x8e01;

constexpr ImplementationID kEPSOptionsDialogCreatorImpl{0x8e01};
constexpr ImplementationID kEPSGeneralPanelControllerImpl{0x8e03};
constexpr ImplementationID kEPSGeneralPanelCreatorImpl{0x8e04};
constexpr ImplementationID kEPSAdvancedPanelControllerImpl{0x8e07};
constexpr ImplementationID kEPSAdvancedPanelCreatorImpl{0x8e08};
constexpr ImplementationID kEPSAdvancedPanelObserverImpl{0x8e0a};
constexpr ImplementationID kEPSGeneralPanelObserverImpl{0x8e0c};

// Resources: the dialog's view through the locale index 2001, its ordered
// panels 2000.
constexpr uint32_t kEPSDialogIndex = 2001;
constexpr uint32_t kEPSPanelOrder = 2000;

// Widgets: the dialog's panel list, title and container.
constexpr WidgetID kPanelListWidget{0x607};
constexpr WidgetID kPanelTitleWidget{0x623};
constexpr WidgetID kPanelContainerWidget{0x608};
// The General panel.
constexpr WidgetID kGeneralPanelWidget{0x8e02};
constexpr WidgetID kPagesCluster{0x8e17};
constexpr WidgetID kAllPagesRadio{0x8e16};
constexpr WidgetID kRangesRadio{0x8e18};
constexpr WidgetID kRangeText{0x8e19};
constexpr WidgetID kSpreadsBox{0x8e51};
constexpr WidgetID kPostScriptList{0x8e05};
constexpr WidgetID kColorList{0x8e09};
constexpr WidgetID kPreviewList{0x8e48};
constexpr WidgetID kFontsList{0x8e06};
constexpr WidgetID kDataFormatList{0x8e60};
constexpr WidgetID kBleedTopField{0x8e57};
constexpr WidgetID kInsideLabel{0x8e58};
constexpr WidgetID kBleedInsideField{0x8e59};
constexpr WidgetID kBleedBottomField{0x8e5b};
constexpr WidgetID kOutsideLabel{0x8e5c};
constexpr WidgetID kBleedOutsideField{0x8e5d};
// The Advanced panel.
constexpr WidgetID kAdvancedPanelWidget{0x8e15};
constexpr WidgetID kSendDataLabel{0x8e63};
constexpr WidgetID kSendDataList{0x8e07};
constexpr WidgetID kOPIReplacementBox{0x8e08};
constexpr WidgetID kOmitEPSBox{0x8e40};
constexpr WidgetID kOmitPDFBox{0x8e42};
constexpr WidgetID kOmitBitmapsBox{0x8e44};
constexpr WidgetID kStyleList{0x8e4e};
constexpr WidgetID kIgnoreOverridesBox{0x8e4f};
constexpr WidgetID kSimulateOverprintBox{0x8e4a};
constexpr WidgetID kInkManagerButton{0x8e67};

// The creator of the "Export EPS" dialog (IID 0x62e on kEPSOptionsDialogBoss):
// a new dialog with its General and Advanced panels, General shown. The
// caller opens it; on OK each panel has written its fields into the
// session's EPS export preferences.
class IDialogCreator : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x62e};
    virtual IDialog* CreateDialog() = 0;             // 3: one reference, or null
    virtual int32_t GetOrderedPanelsRsrcID() = 0;    // 4

protected:
    ~IDialogCreator() = default;
};

} // namespace postship
