// IDs of the type-on-path commands and their data.
#pragma once

#include "Required/Arcscribe/ArcscribeIDs.h"

// Command classes.
constexpr ClassID kZYPChangeSizeAndPositionCmdBoss{0xb30c};
constexpr ClassID kZYPConnectCmdBoss{0xb31a};
constexpr ClassID kZYPDisconnectCmdBoss{0xb31b};
constexpr ClassID kZYPMarkChangeDamageCmdBoss{0xb31c};
// Observers of path items refuse this one while type on a path is in the
// way; it does nothing itself.
constexpr ClassID kZYPNamelessCmdBoss{0xb31e};
constexpr ClassID kZYPPickUpAttributesCmdBoss{0xb329};
constexpr ClassID kZYPApplyAttributesCmdBoss{0xb32a};
constexpr ClassID kZYPUpdateDrawingPathsCmdBoss{0xb31f};

// Their ICommand implementations.
constexpr ImplementationID kZYPChangeSizeAndPositionCmdImpl{0xb311};
constexpr ImplementationID kZYPConnectCmdImpl{0xb326};
constexpr ImplementationID kZYPDisconnectCmdImpl{0xb327};
constexpr ImplementationID kZYPMarkChangeDamageCmdImpl{0xb32a};
constexpr ImplementationID kZYPNamelessCmdImpl{0xb32c};
constexpr ImplementationID kZYPPickUpAttributesCmdImpl{0xb33d};
constexpr ImplementationID kZYPApplyAttributesCmdImpl{0xb33e};
constexpr ImplementationID kZYPUpdateDrawingPathsCmdImpl{0xb32d};

// Command data.
constexpr ImplementationID kZYPPathTypeCmdDataImpl{0xb30c};
constexpr ImplementationID kZYPRangeCmdDataImpl{0xb312};
constexpr ImplementationID kZYPDrawingPathCmdDataImpl{0xb32e};
constexpr ImplementationID kZYPItemRefCmdDataImpl{0xb33a};

// The observer of a type-on-path item (class 0xb320), told of each change
// of its path's type-on-path data by the document's observer.
constexpr ZelIID kArcscribeItemObserverIID{0xb3f2};

// The protocol on which path items hear that they lose their text.
constexpr ZelIID kArcscribeLinkProtocol{0x2c20};

// Putting text on paths and taking it off again.
constexpr ClassID kZYPAddTextOnPathCmdBoss{0xb328};
constexpr ClassID kZYPSetArcscribeCmdBoss{0xb308};
constexpr ClassID kZYPRemoveTextFromPathCmdBoss{0xb309};
constexpr ClassID kZYPRemoveBeforeSpreadCmdBoss{0xb321};
constexpr ClassID kZYPRemoveBeforeLayerCmdBoss{0xb322};
constexpr ImplementationID kZYPAddTextOnPathCmdImpl{0xb33c};
constexpr ImplementationID kZYPSetArcscribeCmdImpl{0xb30b};
constexpr ImplementationID kZYPRemoveTextFromPathCmdImpl{0xb30e};
constexpr ImplementationID kZYPRemoveBeforeSpreadCmdImpl{0xb330};
constexpr ImplementationID kZYPRemoveBeforeLayerCmdImpl{0xb331};
constexpr ImplementationID kZYPPointListDataImpl{0xb340};
