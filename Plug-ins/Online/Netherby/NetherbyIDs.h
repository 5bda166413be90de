// The online services plug-in Netherby (plug-in 0x8d01, IDs 0x8d00-0x8dff):
// its classes, implementations, interface and actions.
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kNetherbyPlugIn{0x8d01};

constexpr ClassID kOnlineActionsBoss{0x8d02};
constexpr ClassID kOnlineServiceClassBoss{0x8d03};
constexpr ClassID kOnlineStartupBoss{0x8d04};
constexpr ClassID kOnlineActionRegisterBoss{0x8d06};
constexpr ClassID kOnlineMenuRegisterBoss{0x8d07};

constexpr ImplementationID kOnlineActionsImpl{0x8d02};
constexpr ImplementationID kOnlineClickEHImpl{0x8d04};
constexpr ImplementationID kOnlineServiceImpl{0x8d05};
constexpr ImplementationID kOnlineStartupServiceImpl{0x8d06};
constexpr ImplementationID kOnlineNothingImpl{0x8d08};

// Actions of the Help and Edit menus.
constexpr ActionID kServicesHomeAction{0x8d01};
constexpr ActionID kOnlineSettingsAction{0x8d02};
constexpr ActionID kTopIssuesAction{0x8d03};
constexpr ActionID kDownloadablesAction{0x8d04};
constexpr ActionID kCorporateNewsAction{0x8d06};
constexpr ActionID kHelpSeparator1Action{0x8d07};
constexpr ActionID kHelpSeparator2Action{0x8d08};
// The component's two links menus: 0x10000 + the action's offset.
constexpr uint32_t kFirstLinksMenuFirst = 0x8d0b, kFirstLinksMenuLast = 0x8d4f;
constexpr uint32_t kSecondLinksMenuFirst = 0x8d51, kSecondLinksMenuLast = 0x8d95;
constexpr int32_t kLinkIndexBase = 0x10000;
