// A content store of a table (IID 0xb631): one per content class, listed in
// the table's store registry. The table model asks each whether an area
// holds content, clears, scales, copies and cuts it.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/ZelString.h"
#include "Required/Gridmere/grid/CellBlock.h"

#include <memory>

namespace gridmere {

class ITableStoryThread : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb631};
    virtual void CellsAdded(const GridArea& area, int32_t direction, UndoerRequest& undo) = 0; // 3
    virtual void CellsRemoved(const GridArea& area, UndoerRequest& undo) = 0;                 // 4
    virtual void GetName(ZelString& out) = 0;                                                 // 5
    virtual ClassID GetContentType() = 0;                                                     // 6
    virtual ImplementationID GetImplementationID() = 0;                                       // 7
    virtual void SetTable(UID table) = 0;                                                     // 8
    virtual std::unique_ptr<CellContentBlock> CreateCopyBlock(const GridArea& area) = 0;           // 9
    // 10: the area's content taken out; kept in the block when `keep` is set.
    virtual std::unique_ptr<CellContentBlock> CreateCutBlock(const GridArea& area, bool16 keep) = 0;

    virtual bool16 AreaHasText(const GridArea& area) = 0;                                     // 11
    virtual void ClearText(const GridArea& area, UndoerRequest& undo) = 0;                    // 12
    // 13: hands `data` this store's table and the area to put its content in.
    virtual void Visit(const GridArea& area, CellContentBlock& data) = 0;
    virtual IGridmere* QueryGridmere() = 0;                                                   // 14
    virtual void MergeCells(const GridArea& area, UndoerRequest& undo) = 0;                   // 15
    virtual int32_t ScaleText(const GridArea& area, const double& xFactor, const double& yFactor, int32_t flags) = 0; // 16

protected:
    ~ITableStoryThread() = default;
};

} // namespace gridmere
