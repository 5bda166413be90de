// The transparency plug-in's IDs (plug-in 0x10801, IDs 0x10800-0x108ff) and
// the host's that it names. Classes, interfaces and implementations are
// separate kinds of ID: the same number may stand for one of each.
#pragma once

#include "Platform/Public/IDType.h"

namespace transparency {

constexpr PluginID kTransparencyPluginID{0x10801};
constexpr PluginID kOpaquelPluginID{0x10901};

// ---- classes ---------------------------------------------------------------------
constexpr ClassID kXPDrawEventHandlerBoss{0x10801};
constexpr ClassID kXPGroupAdornmentBoss{0x1080b};
constexpr ClassID kXPDropShadowAdornmentBoss{0x1080c};
constexpr ClassID kXPFeatherAdornmentBoss{0x1080d};
constexpr ClassID kSetDropShadowCmdBoss{0x1080e};
constexpr ClassID kSetVignetteCmdBoss{0x1080f};
constexpr ClassID kSetXPAttributesCmdBoss{0x10810};
constexpr ClassID kSetXPPrefsCmdBoss{0x10815};
constexpr ClassID kXPOpacityAttrBoss{0x10816};
constexpr ClassID kXPBlendModeAttrBoss{0x10817};
constexpr ClassID kXPKnockoutGroupAttrBoss{0x10818};
constexpr ClassID kXPIsolationGroupAttrBoss{0x10819};
constexpr ClassID kXPDropShadowModeAttrBoss{0x1081a};
constexpr ClassID kXPDropShadowXOffsetAttrBoss{0x1081b};
constexpr ClassID kXPDropShadowYOffsetAttrBoss{0x1081c};
constexpr ClassID kXPDropShadowOpacityAttrBoss{0x1081e};
constexpr ClassID kXPDropShadowBlendModeAttrBoss{0x1081f};
constexpr ClassID kXPDropShadowBlurRadiusAttrBoss{0x10820};
constexpr ClassID kXPVignetteModeAttrBoss{0x10821};
constexpr ClassID kXPVignetteWidthAttrBoss{0x10822};
constexpr ClassID kXPVignetteInnerOpacityAttrBoss{0x10823};
constexpr ClassID kXPVignetteOuterOpacityAttrBoss{0x10824};
constexpr ClassID kXPVignetteCornersAttrBoss{0x10825};
constexpr ClassID kXPStartupServiceBoss{0x10827};
constexpr ClassID kItemXPChangedCmdBoss{0x10828};
constexpr ClassID kXPItemScriptProviderBoss{0x1082a};
constexpr ClassID kXPPrefsScriptProviderBoss{0x1082b};
constexpr ClassID kXPPrefsScriptBoss{0x1082c};
constexpr ClassID kFlattenerStyleBoss{0x10830};
constexpr ClassID kFlatStSetNameCmdBoss{0x10831};
constexpr ClassID kFlatStAddCmdBoss{0x10832};
constexpr ClassID kFlatStEditCmdBoss{0x10833};
constexpr ClassID kFlatStDeleteCmdBoss{0x10834};
constexpr ClassID kFlattenerStyleListBoss{0x10836};
constexpr ClassID kXPDropShadowColorAttrBoss{0x10837};
constexpr ClassID kFlatSettingsSetCmdBoss{0x10838};
constexpr ClassID kXPItemXPPrePostCmdBoss{0x10839};
constexpr ClassID kFlattenerStylesResponderBoss{0x1083a};
constexpr ClassID kFlatSettingsScriptProviderBoss{0x10840};
constexpr ClassID kFlatStylesScriptProviderBoss{0x10841};
constexpr ClassID kFlatSettingsPropsProviderBoss{0x10842};
constexpr ClassID kFlatSettingsScriptBoss{0x10843};
constexpr ClassID kSpreadFlattenProviderBoss{0x10845};
constexpr ClassID kXPWarningCmdBoss{0x10846};
constexpr ClassID kXPFlatteningServiceBoss{0x10881};
constexpr ClassID kFlattenerStyleDialogBoss{0x1091c}; // Opaquel's

// ---- interfaces -------------------------------------------------------------------
constexpr ZelIID IID_IXPDROPSHADOWCMDDATA{0x10805};
constexpr ZelIID IID_IXPVIGNETTECMDDATA{0x10806};
constexpr ZelIID IID_IXPATTRCMDDATA{0x10807};
constexpr ZelIID IID_IXPITEMTRANSPARENCY{0x10808}; // an item's own answer (none here)
constexpr ZelIID IID_IXPEFFECTTEST{0x10809};
constexpr ZelIID IID_IXPDOCPREFS{0x1080a};
constexpr ZelIID IID_IXPPREFERENCES{0x1080c};
constexpr ZelIID IID_IXPPREFSCMDDATA{0x1080d};
constexpr ZelIID IID_IXPATTRIBUTESUITE{0x1080e};
constexpr ZelIID IID_IXPOVERPRINTPREVIEW{0x10810};
constexpr ZelIID IID_IXPDOCOBSERVER{0x10811};
constexpr ZelIID IID_IFLATTENERSETTINGS{0x10812};
constexpr ZelIID IID_IFLATTENERSTYLELISTMGR{0x10814};
constexpr ZelIID IID_IXPPREPOSTCMDDATA{0x10816};
constexpr ZelIID IID_IXPFLATTENINGUTILS{0x10817};
constexpr ZelIID IID_IXPATTRIBUTEUTILS{0x10818};
constexpr ZelIID IID_IXPITEMDELEGATE{0x1081a};   // a page item's delegate (none here)
constexpr ZelIID IID_IXPWINDOWDELEGATE{0x10881}; // a layout window's delegate (none here)

// ---- implementations ----------------------------------------------------------------
constexpr ImplementationID kXPDrawEventServiceProviderImpl{0x10801};
constexpr ImplementationID kXPDrawEventHandlerImpl{0x10802};
constexpr ImplementationID kXPGroupAdornmentImpl{0x1080c};
constexpr ImplementationID kXPDropShadowAdornmentImpl{0x10810};
constexpr ImplementationID kXPFeatherAdornmentImpl{0x10811};
constexpr ImplementationID kSetDropShadowCmdImpl{0x10812};
constexpr ImplementationID kXPDropShadowCmdDataImpl{0x10813};
constexpr ImplementationID kSetXPAttributesCmdImpl{0x10814};
constexpr ImplementationID kXPAttrCmdDataImpl{0x10815};
constexpr ImplementationID kSetVignetteCmdImpl{0x10816};
constexpr ImplementationID kXPVignetteCmdDataImpl{0x10817};
constexpr ImplementationID kXPEffectTestImpl{0x1081a};
constexpr ImplementationID kXPDocPrefsImpl{0x1081d};
constexpr ImplementationID kXPSessionPrefsImpl{0x1081e};
constexpr ImplementationID kXPDocumentPrefsImpl{0x1081f};
constexpr ImplementationID kSetXPPrefsCmdImpl{0x10820};
constexpr ImplementationID kXPPrefsCmdDataImpl{0x10821};
constexpr ImplementationID kXPAttributeSuiteForwarderImpl{0x10822};
constexpr ImplementationID kXPAttributeSuiteLayoutImpl{0x10823};
constexpr ImplementationID kXPAttributeSuiteDefaultsImpl{0x10824};
constexpr ImplementationID kXPOverprintPreviewImpl{0x10826};
constexpr ImplementationID kXPDocObserverImpl{0x10827};
constexpr ImplementationID kXPStartupServiceImpl{0x10828};
constexpr ImplementationID kXPStartupHandlerImpl{0x10829};
constexpr ImplementationID kItemXPChangedCmdImpl{0x1082a};
constexpr ImplementationID kXPPrefsScriptProviderImpl{0x1082c};
constexpr ImplementationID kXPPrefsAutomationImpl{0x1082f};
constexpr ImplementationID kXPItemScriptProviderImpl{0x10831};
constexpr ImplementationID kFlattenerSettingsImpl{0x10832};
constexpr ImplementationID kPersistFlattenerSettingsImpl{0x10833};
constexpr ImplementationID kFlattenerStyleLockInfoImpl{0x10834};
constexpr ImplementationID kFlattenerStyleListMgrImpl{0x10835};
constexpr ImplementationID kFlatStSetNameCmdImpl{0x10836};
constexpr ImplementationID kFlatStAddCmdImpl{0x10837};
constexpr ImplementationID kFlatStEditCmdImpl{0x10838};
constexpr ImplementationID kFlatStDeleteCmdImpl{0x10839};
constexpr ImplementationID kXPShadowColorTransferImpl{0x1083b};
constexpr ImplementationID kFlatSettingsSetCmdImpl{0x1083c};
constexpr ImplementationID kXPItemXPPrePostCmdImpl{0x1083d};
constexpr ImplementationID kXPPrePostCmdDataImpl{0x1083e};
constexpr ImplementationID kFlattenerStylesResponderImpl{0x10840};
constexpr ImplementationID kXPAttributeSuiteForwarderExtImpl{0x10844};
constexpr ImplementationID kXPAttributeSuiteLayoutExtImpl{0x10845};
constexpr ImplementationID kXPFlatteningUtilsImpl{0x10846};
constexpr ImplementationID kXPAttributeUtilsImpl{0x10847};
constexpr ImplementationID kXPAttributeSuiteDefaultsExtImpl{0x10849};
constexpr ImplementationID kFlatSettingsScriptProviderImpl{0x1084a};
constexpr ImplementationID kFlatSettingsPropsProviderImpl{0x1084b};
constexpr ImplementationID kFlatStyleScriptImpl{0x1084c};
constexpr ImplementationID kFlatStylesScriptProviderImpl{0x1084d};
constexpr ImplementationID kFlatSettingsAutomationImpl{0x1084e};
constexpr ImplementationID kFlatStyleAutomationImpl{0x1084f};
constexpr ImplementationID kSpreadFlattenProviderImpl{0x10851};
constexpr ImplementationID kXPWarningCmdImpl{0x10852};
constexpr ImplementationID kXPGroupInkReportImpl{0x10853};
constexpr ImplementationID kXPDropShadowInkReportImpl{0x10854};
constexpr ImplementationID kXPFlatteningServiceProviderImpl{0x10882};
constexpr ImplementationID kXPFlatteningServiceImpl{0x10883};

// ---- the host's, as these Parts name them -----------------------------------------
constexpr ZelIID IID_IGRAPHICATTR_REAL{0x6e12};
constexpr ZelIID IID_IGRAPHICATTR_INT32{0x6e11};
constexpr ZelIID IID_IGRAPHICATTR_BOOLEAN{0x6e0f};
constexpr ZelIID IID_IGRAPHICATTR_SWATCH{0x133};
constexpr int32_t kProtocolPageItemAttributes = 0x803;

} // namespace transparency
