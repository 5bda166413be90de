// IDs of the layers-palette plug-in Stratumly (plug-in 0x4801; its classes,
// implementations, widgets and actions lie in 0x4800-0x48ff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kStratumlyPluginID{0x4801};

// Classes.
constexpr ClassID kLayersPaletteBoss{0x4801};
constexpr ClassID kLayerListBoxBoss{0x4802};
constexpr ClassID kNewLayerButtonBoss{0x4803};
constexpr ClassID kDeleteLayerButtonBoss{0x4804};
constexpr ClassID kLayerActiveIconBoss{0x4805};
constexpr ClassID kLayerRowBoss{0x4806};
constexpr ClassID kLayerEyeButtonBoss{0x480b};
constexpr ClassID kLayerPencilButtonBoss{0x480c};
constexpr ClassID kLayerSwatchBoss{0x480d};
constexpr ClassID kLayerNameBoss{0x480e};
constexpr ClassID kLayerProxyBoss{0x480f};
constexpr ClassID kLayerOptionsDialogBoss{0x4811};
constexpr ClassID kLayersActionComponentBoss{0x4813};

// Implementations.
constexpr ImplementationID kLayerListObserverImpl{0x4803};
constexpr ImplementationID kLayerCellEventHandlerImpl{0x4804};
constexpr ImplementationID kNewLayerButtonObserverImpl{0x4805};
constexpr ImplementationID kDeleteLayerButtonObserverImpl{0x4806};
constexpr ImplementationID kLayersActionComponentImpl{0x4807};
constexpr ImplementationID kLayersSelectionObserverImpl{0x4816};
constexpr ImplementationID kLayerRowObserverImpl{0x480b};
constexpr ImplementationID kLayerSwatchViewImpl{0x4811};
constexpr ImplementationID kLayerProxyViewImpl{0x4812};
constexpr ImplementationID kLayerNameViewImpl{0x4813};
constexpr ImplementationID kLayerOptionsDialogControllerImpl{0x4815};
constexpr ImplementationID kLayerActiveIconViewImpl{0x4817};
constexpr ImplementationID kLayerProxyEventHandlerImpl{0x481a};
constexpr ImplementationID kLayerEyeEventHandlerImpl{0x4824};
constexpr ImplementationID kLayerPencilEventHandlerImpl{0x4828};
constexpr ImplementationID kLayersPaletteViewImpl{0x482b};
constexpr ImplementationID kLayerProxyTipImpl{0x482e};
constexpr ImplementationID kLayerActiveTipImpl{0x482f};
// The buttons' clicks (this host's buttons have no button state to observe).
constexpr ImplementationID kNewLayerButtonEventHandlerImpl{0x4830};
constexpr ImplementationID kDeleteLayerButtonEventHandlerImpl{0x4831};
// The list box's clicks, handed to the cell under them first.
constexpr ImplementationID kLayerListEventHandlerImpl{0x4832};
// The Layer Options dialog's kind (the action that opened it).
constexpr ImplementationID kLayerDialogKindImpl{0x4833};
// The fixed tips of the eye, pencil and swatch cells and the two buttons.
constexpr ImplementationID kLayerEyeTipImpl{0x4834};
constexpr ImplementationID kLayerPencilTipImpl{0x4835};
constexpr ImplementationID kLayerSwatchTipImpl{0x4836};
constexpr ImplementationID kNewLayerTipImpl{0x4837};
constexpr ImplementationID kDeleteLayerTipImpl{0x4838};

// Widgets.
constexpr WidgetID kLayersPaletteWidgetID{0x4820};
constexpr WidgetID kLayerListWidgetID{0x4801};
constexpr WidgetID kLayerSmallListWidgetID{0x4804};
constexpr WidgetID kLayerBottomBarWidgetID{0x480f};
constexpr WidgetID kLayerStatusTextWidgetID{0x4805};
constexpr WidgetID kNewLayerButtonWidgetID{0x4803};
constexpr WidgetID kDeleteLayerButtonWidgetID{0x4802};
constexpr WidgetID kLayerRowWidgetID{0x4821};
constexpr WidgetID kLayerEyeWidgetID{0x4806};
constexpr WidgetID kLayerPencilWidgetID{0x4807};
constexpr WidgetID kLayerNameWidgetID{0x4808};
constexpr WidgetID kLayerSwatchWidgetID{0x4809};
constexpr WidgetID kLayerActiveWidgetID{0x480b};
constexpr WidgetID kLayerProxyWidgetID{0x480a};
// The Layer Options dialog.
constexpr WidgetID kLayerOptionsDialogWidgetID{0x481e};
constexpr WidgetID kLayerNameEditWidgetID{0x4815};
constexpr WidgetID kLayerColorDropDownWidgetID{0x481c};
constexpr WidgetID kLayerShowCheckWidgetID{0x4816};
constexpr WidgetID kLayerLockCheckWidgetID{0x4817};
constexpr WidgetID kLayerShowGuidesCheckWidgetID{0x4818};
constexpr WidgetID kLayerLockGuidesCheckWidgetID{0x4819};

// Actions.
constexpr ActionID kLayersPaletteAction{0x4800}; // Window: "&Layers"
constexpr ActionID kNewLayerAction{0x4802};
constexpr ActionID kDeleteLayerAction{0x4803};
constexpr ActionID kLayerOptionsAction{0x4804};
constexpr ActionID kShowHideLayersAction{0x4805};
constexpr ActionID kLockUnlockLayersAction{0x4806};
constexpr ActionID kPasteRemembersLayersAction{0x4807};
constexpr ActionID kMergeLayersAction{0x4808};
constexpr ActionID kDeleteUnusedLayersAction{0x4809};
constexpr ActionID kSmallPaletteRowsAction{0x480a};
constexpr ActionID kDuplicateLayerAction{0x4816};

// The kinds of MakeVisibilityLockCommand.
enum VisibilityLockKind : int32_t {
    kShowAllKind = 0x4810,
    kHideOthersKind = 0x4811,
    kUnlockAllKind = 0x4812,
    kLockOthersKind = 0x4813,
    kHideAllKind = 0x4814,
    kLockAllKind = 0x4815,
};

// Icons: the host's eye (263 shown, 124 hidden); the plug-in's pencil
// (1512 locked, 1515 blank) and pen (1514, crossed 1516; 1517 and 1518 on
// small rows; 1515 on rows that are not the active layer's).
enum : int32_t {
    kEyeShownIcon = 263,
    kEyeHiddenIcon = 124,
    kPencilLockedIcon = 1512,
    kBlankIcon = 1515,
    kPenIcon = 1514,
    kCrossedPenIcon = 1516,
    kSmallPenIcon = 1517,
    kSmallCrossedPenIcon = 1518,
};
