// IDs of the type-on-path plug-in Arcscribe (its block is 0xb300-0xb3ff).
#pragma once

#include "Platform/Public/IDType.h"

constexpr PluginID kArcscribePlugInID{0xb301};

// The type-on-path data of a path item (host class 0x6201), the link of the
// type-on-path item and the ghost spline's link.
constexpr ImplementationID kArcscribeDataImpl{0xb30a};
constexpr ImplementationID kArcscribeItemLinkImpl{0xb332};
constexpr ImplementationID kArcscribeSplineDataImpl{0xb31f};
constexpr ClassID kArcscribeItemBoss{0xb320};
constexpr ClassID kArcscribeGhostSplineBoss{0xb318};
// The ghost spline's glyph drawer (the host's IArcscribeGlyphDrawer 0xb308):
// each line composed into it laid onto the path.
constexpr ImplementationID kArcscribeGlyphDrawerImpl{0xb323};
// The glyph widths a converter keeps for the ghost spline's line.
constexpr ImplementationID kArcscribeGlyphWidthCacheImpl{0xb32f};

// The defaults on both workspaces and the command that changes them.
constexpr ImplementationID kZYPDefaultOptionsImpl{0xb315};
constexpr ImplementationID kZYPOptionsCmdDataImpl{0xb33f};
constexpr ImplementationID kZYPSetOptionsCmdDataImpl{0xb318};
constexpr ImplementationID kSetZYPOptionsCmdImpl{0xb317};
constexpr ClassID kSetZYPOptionsCmdBoss{0xb30f};

// A scratch path (the host's IPathGeometry 0x162b only): paths copied out
// of an item or handed to the offset service.
constexpr ClassID kArcscribeScratchPathBoss{0xb31d};

// The text of a path drawn as the path's adornment.
constexpr ClassID kArcscribeAdornmentBoss{0xb316};
constexpr ImplementationID kArcscribeAdornmentImpl{0xb31c};
