// IDs of the free-transform plug-in Warpwell (plug-in 0xb201).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kWarpwellPluginID{0xb201};

constexpr ClassID kWarpwellToolBoss{0xb201};
constexpr ClassID kWarpwellTrackerBoss{0xb202};
constexpr ClassID kWarpwellTrackerRegisterBoss{0xb204};
// The outline the tracker shows while it drags (a shape with its path).
constexpr ClassID kWarpwellSpriteBoss{0xb20a};

constexpr ImplementationID kWarpwellToolImpl{0xb201};
constexpr ImplementationID kWarpwellCursorProviderImpl{0xb202};
constexpr ImplementationID kWarpwellTrackerImpl{0xb203};
constexpr ImplementationID kWarpwellTrackerRegisterImpl{0xb205};
constexpr ImplementationID kWarpwellSpriteImpl{0xb20a};
constexpr int32_t kWarpwellToolType = 8;
