// A content store of a table (IID 0xb631): one per content class, listed in
// the table's store registry. The table model asks each whether an area
// holds content, clears and scales it.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/ZelString.h"

namespace gridmere {

class IGridmere;

class ITableStoryThread : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb631};
    virtual void CellsAdded(const GridArea& area, int32_t direction, UndoerRequest& undo) = 0; // 3
    virtual void CellsRemoved(const GridArea& area, UndoerRequest& undo) = 0;                 // 4
    virtual void GetName(ZelString& out) = 0;                                                 // 5
    virtual ClassID GetContentType() = 0;                                                     // 6
    virtual ImplementationID GetImplementationID() = 0;                                       // 7
    virtual void SetTable(UID table) = 0;                                                     // 8
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual bool16 AreaHasText(const GridArea& area) = 0;                                     // 11
    virtual void ClearText(const GridArea& area, UndoerRequest& undo) = 0;                    // 12
    virtual void Reserved13() {}
    virtual IGridmere* QueryGridmere() = 0;                                                   // 14
    virtual void MergeCells(const GridArea& area, UndoerRequest& undo) = 0;                   // 15
    virtual int32_t ScaleText(const GridArea& area, const double& xFactor, const double& yFactor, int32_t flags) = 0; // 16

protected:
    ~ITableStoryThread() = default;
};

} // namespace gridmere
