// ITableLayoutInvalidation (IID 0xb658) on the table: damages rows and areas
// of the table's frames for layout and drawing, recording the same damage for
// undo and redo so that both lay out and draw what the edit did.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Undoer.h"

namespace gridmere {

struct InvalidationFlags {
    bool16 relayoutRows = kFalse; // the area's rows are laid out again
    bool16 redrawArea = kFalse;   // the area is drawn again
    bool operator==(const InvalidationFlags&) const = default;
};
constexpr InvalidationFlags kRelayoutRows{kTrue, kFalse};
constexpr InvalidationFlags kRelayoutAndRedraw{kTrue, kTrue};

class ITableLayoutInvalidation : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb658};
    // 3: both flags false changes and records nothing.
    virtual void Invalidate(const GridArea& area, const InvalidationFlags& flags, UndoerRequest& undo) = 0;
    // 4: the cell's row is composed again (when the table's text is in its
    // story); no undo.
    virtual void InvalidateRow(const GridAddress& cell) = 0;

protected:
    ~ITableLayoutInvalidation() = default;
};

} // namespace gridmere
