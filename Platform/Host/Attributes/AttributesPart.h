// The attributes layer's part of the host: the work on single attribute
// objects behind the SDK's AttributeBossList, the attribute base class
// 0x1bed, the attribute flag 0x1e8, and the swatches of workspaces (the
// swatch list 0x1f02 on both workspace classes, colour swatches 0x1f05, the
// None swatch 0x6e0b, the swatch utilities 0x16107 and 0x16108).
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ISwatches.h"

namespace host {

constexpr ClassID kAttributeBaseBoss{0x1bed};
// A boolean on an attribute object (IBoolData's slots), false when unset;
// its IIDs are the plug-ins' own.
constexpr ImplementationID kAttributeFlagImpl{0x1e8};
constexpr ImplementationID kAttributeBossUtilsImpl{0xfe65};
constexpr ImplementationID kSwatchColorImpl{0xfe66};
constexpr ImplementationID kSwatchReferenceImpl{0xfe67};
constexpr ImplementationID kSwatchListImpl{0xfe68};
constexpr ImplementationID kSwatchUtilsImpl{0xfe69};
constexpr ImplementationID kSwatchListUtilsImpl{0xfe6a};

// Empty text on success.
std::string RegisterAttributesPart(HostRegistrar& registrar);

// Gives the workspace object (the root of a session workspace, or a
// document's workspace) its reserved swatches "Black" and "None" in its
// database, inside the running change, if any. Does nothing when the
// workspace has them already.
void AddStandardSwatches(IDataBase* db, UID workspace);

} // namespace host
