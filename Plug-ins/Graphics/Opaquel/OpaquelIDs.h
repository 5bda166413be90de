// The IDs of Opaquel, the transparency user interface (plug-in 0x10901, IDs
// 0x10900-0x109ff): its classes, implementations, widgets and resources.
#pragma once

#include "Platform/Public/IDType.h"

namespace opaquel {

constexpr PluginID kOpaquelPluginID{0x10901};

// Classes.
constexpr ClassID kTransparencyPanelBoss{0x10903};
constexpr ClassID kDropShadowDialogBoss{0x10911};
constexpr ClassID kFeatherDialogBoss{0x10912};
constexpr ClassID kTickMarkSliderWidgetBoss{0x10915};
constexpr ClassID kResolutionComboBoxWidgetBoss{0x10919};
constexpr ClassID kFlattenerSettingsDialogBoss{0x1091c};

// The actions opening the dialogs (component class 0x1090f).
constexpr ActionID kDropShadowAction{0x10902};
constexpr ActionID kFeatherAction{0x10903};
// View menu.
constexpr ActionID kOverprintPreviewAction{0x10908};
// The Pages panel's spread flattening submenu (component class 0x1091b).
constexpr ActionID kSpreadFlattenDefaultAction{0x1090b};
constexpr ActionID kSpreadFlattenNoneAction{0x1090d};
constexpr ActionID kSpreadFlattenCustomAction{0x1091a};
// Edit menu: the flattener styles and the blend space.
constexpr ActionID kFlattenerStylesAction{0x10914};
constexpr ActionID kBlendSpaceRGBAction{0x10915};
constexpr ActionID kBlendSpaceCMYKAction{0x10916};

// Interfaces of the panel.
constexpr ZelIID IID_ITRANSPARENCYSELECTIONOBSERVER{0x10901};
constexpr ZelIID IID_ITRANSPARENCYPANELOBSERVER{0x10902};
// The drop shadow dialog's preview manager (the host's implementation).
constexpr ZelIID IID_IDROPSHADOWPREVIEWMANAGER{0x10904};

// Implementations.
constexpr ImplementationID kTransparencyPanelViewImpl{0x10901};
constexpr ImplementationID kTransparencySelectionObserverImpl{0x10902};
constexpr ImplementationID kTransparencyPanelObserverImpl{0x10903};
constexpr ImplementationID kDropShadowDialogControllerImpl{0x10917};
constexpr ImplementationID kDropShadowDialogObserverImpl{0x10918};
constexpr ImplementationID kFeatherDialogControllerImpl{0x10919};
constexpr ImplementationID kFeatherDialogObserverImpl{0x1091a};
constexpr ImplementationID kTickMarkSliderViewImpl{0x1091d};
constexpr ImplementationID kTickMarkSliderTrackerImpl{0x10921};
constexpr ImplementationID kDialogActionsImpl{0x10913};
constexpr ImplementationID kOverprintPreviewActionsImpl{0x10924};
constexpr ImplementationID kSpreadFlattenActionsImpl{0x10925};
constexpr ImplementationID kFlattenerSettingsDialogControllerImpl{0x10926};
constexpr ImplementationID kFlattenerStylesActionsImpl{0x10927};
constexpr ImplementationID kBlendSpaceActionsImpl{0x1092c};
// A resolution combo box's observer: a chosen row goes into its field.
constexpr ImplementationID kResolutionComboBoxObserverImpl{0x10930};
// What a palette calls when it shows and hides the panel.
constexpr ImplementationID kTransparencyPanelAttachImpl{0x1092e};

// View resources (type 501).
constexpr uint32_t kTransparencyPanelView = 1100;
constexpr uint32_t kDropShadowDialogView = 1200;
constexpr uint32_t kFeatherDialogView = 1300;
constexpr uint32_t kFlattenerSettingsDialogView = 1500;
constexpr uint32_t kFlattenerStyleDialogView = 1600;

// Widgets of the panel.
constexpr WidgetID kTransparencyPanelWidget{0x10901};
constexpr WidgetID kBlendModeWidget{0x10902};
constexpr WidgetID kOpacityLabelWidget{0x10903};
constexpr WidgetID kOpacityWidget{0x10904};
constexpr WidgetID kKnockoutGroupWidget{0x10905};
constexpr WidgetID kIsolationGroupWidget{0x10906};

// Widgets of the drop shadow dialog.
constexpr WidgetID kDSPreviewWidget{0x10956};
constexpr WidgetID kDSGroupWidget{0x1090d};
constexpr WidgetID kDSCheckBoxWidget{0x1090b};
constexpr WidgetID kDSBlendModeLabelWidget{0x1090e};
constexpr WidgetID kDSBlendModeWidget{0x1090f};
constexpr WidgetID kDSOpacityLabelWidget{0x10916};
constexpr WidgetID kDSOpacityWidget{0x10917};
constexpr WidgetID kDSPercentLabelWidget{0x10959};
constexpr WidgetID kDSXOffsetLabelWidget{0x10910};
constexpr WidgetID kDSXOffsetWidget{0x10911};
constexpr WidgetID kDSYOffsetLabelWidget{0x10912};
constexpr WidgetID kDSYOffsetWidget{0x10913};
constexpr WidgetID kDSBlurLabelWidget{0x10914};
constexpr WidgetID kDSBlurWidget{0x10915};
constexpr WidgetID kDSColorLabelWidget{0x10954};
constexpr WidgetID kDSColorListWidget{0x10953};

// Widgets of the feather dialog.
constexpr WidgetID kFeatherCheckBoxWidget{0x10921};
constexpr WidgetID kFeatherWidthLabelWidget{0x10923};
constexpr WidgetID kFeatherWidthWidget{0x10924};
constexpr WidgetID kFeatherCornersLabelWidget{0x10929};
constexpr WidgetID kFeatherCornersWidget{0x1092a};

// Widgets of the flattener settings and flattener style dialogs.
constexpr WidgetID kFlatNameLabelWidget{0x1093d};
constexpr WidgetID kFlatNameWidget{0x1093e};
constexpr WidgetID kFlatGradientLabelWidget{0x10942};
constexpr WidgetID kFlatGradientWidget{0x10943};
constexpr WidgetID kFlatGradientUnitWidget{0x10944};
constexpr WidgetID kFlatOptionsGroupWidget{0x10945};
constexpr WidgetID kFlatOptionsTitleWidget{0x10946};
constexpr WidgetID kFlatLevelLabelWidget{0x10947};
constexpr WidgetID kFlatLevelWidget{0x10948};
constexpr WidgetID kFlatLevelLowWidget{0x10949};
constexpr WidgetID kFlatLevelHighWidget{0x1094a};
constexpr WidgetID kFlatResolutionLabelWidget{0x1094b};
constexpr WidgetID kFlatResolutionWidget{0x1094c};
constexpr WidgetID kFlatResolutionUnitWidget{0x1094d};
constexpr WidgetID kFlatTextToOutlinesWidget{0x1094e};
constexpr WidgetID kFlatStrokesToFillsWidget{0x1094f};
constexpr WidgetID kFlatClipComplexWidget{0x10950};

// Action states beyond the host's enabled and checked bits: the mixed mark
// (5: enabled with it).
constexpr int16_t kMixedAction = 4;

} // namespace opaquel
