// The IDs of the cells' text side of the table plug-in (kept apart from
// GridmereIDs.h, whose blocks they share).
#pragma once

#include "Platform/Public/IDType.h"

namespace gridmere {

// ---- classes ----
constexpr ClassID kTextCellContentBoss{0xb666}; // a text cell's content
constexpr ClassID kCellParcelBoss{0xb667};      // one parcel of a text cell, made per question

// ---- interfaces ----
constexpr ZelIID IID_ITEXTCELLLAYOUTDATA{0xb632};
constexpr ZelIID IID_ICELLPARCELBINDING{0xb633};

// ---- implementations ----
constexpr ImplementationID kTableStoryThreadImpl{0xb694};
constexpr ImplementationID kTableCellTextImpl{0xb6a6};
constexpr ImplementationID kTextCellContentImpl{0xb6af};
constexpr ImplementationID kTextCellLayoutDataImpl{0xb695};
constexpr ImplementationID kTextCellParcelListImpl{0xb697};
constexpr ImplementationID kTextCellStoryTextImpl{0xb6a3};
constexpr ImplementationID kTextCellComposerViewImpl{0xb69f};
constexpr ImplementationID kTextCellDamageForwarderImpl{0x1046f};
constexpr ImplementationID kCellParcelBindingImpl{0xb696};
constexpr ImplementationID kCellParcelImpl{0xb6a0};
constexpr ImplementationID kCellParcelInkImpl{0xb6a1};
constexpr ImplementationID kCellParcelInvalImpl{0xb698};
constexpr ImplementationID kCellContentRecordImpl{0xb6e2};
constexpr ImplementationID kCellContentOwnedImpl{0x104f1};

} // namespace gridmere
