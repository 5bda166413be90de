// ITableLayout (IID 0xb62e) on the table frame (class 0xb651): which table
// and which rows a frame shows, where it is, the outer strokes along its
// edges and the matrices that place it; and the geometry questions the
// drawing, the row fitting and the host ask of it (cell rectangles in four
// modes, hit zones, the bounds of an area). Slot order is fixed: the host
// and other plug-ins call it by place.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelMatrix.h"

namespace gridmere {

class IGridmere;
class ITableRowDamage;

constexpr ClassID kTableFrameBoss{0xb651};

// Where a point falls on a frame: zone 0 inside a cell, 1 on a cell edge,
// 2 left of the frame, 3 right, 4 above, 5 below, 6 above left, 7 above
// right, 8 below left, 9 below right.
struct TableHit {
    int32_t zone = 0;
    int32_t row = -1;
    int32_t column = -1;
    bool operator==(const TableHit&) const = default;
};

// The modes of GetCellBounds.
enum CellBoundsMode : int32_t {
    kCellContentBounds = 0,  // the first parcel of the cell's text, else the grid rectangle
    kCellInsideStrokes = 1,  // each side moved in by half its stroke
    kCellGridLines = 2,      // the grid lines
    kCellOutsideStrokes = 3, // each side moved out by half its stroke, not cut at the frame
};

class ITableLayout : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb62e};
    virtual IGridmere* QueryGridmere() = 0;                                            // 3
    virtual UIDRef GetTableRef() = 0;                                                  // 4
    virtual void SetTable(IZelUnknown* table) = 0;                                     // 5
    virtual bool16 SetEmptyAt(int32_t row) = 0;                                        // 6
    // 7: parcelList is the story's parcel list the rows were fitted into
    // (null while the frame is in no text).
    virtual void SetFrame(IZelUnknown* parcelList, int32_t parcelIndex, const ZelRect& bounds, int32_t firstRow,
                          int32_t rowCount) = 0;
    virtual void OffsetRows(int32_t delta) = 0;                                        // 8
    virtual int32_t GetParcelIndex() = 0;                                              // 9
    virtual bool16 IsComposed() = 0;                                                   // 10
    virtual ZelRect GetBounds() = 0;                                                   // 11
    virtual ZelRect GetInnerBounds() = 0;                                              // 12
    virtual ZelRect GetDrawnBounds() = 0;                                              // 13
    virtual GridArea GetGridArea() = 0;                                                // 14
    virtual UIDRef GetParcelFrameRef() = 0;                                            // 15
    virtual IZelUnknown* QueryParcelFrame() = 0;                                       // 16
    virtual int32_t FindParcelIndex() = 0;                                             // 17
    virtual ZelMatrix GetInnerToParcel() = 0;                                          // 18
    virtual ZelMatrix GetInnerToPasteboard() = 0;                                      // 19
    virtual ZelReal GetRowHeight(int32_t row) = 0;                                     // 20
    virtual ZelReal GetColumnWidth(int32_t column) = 0;                                // 21
    virtual ZelRect GetCellBounds(const GridAddress& cell, int32_t mode) = 0;          // 22
    virtual ZelRect GetCellGridRect(const GridAddress& cell) = 0;                      // 23
    virtual TableHit HitTest(const ZelPoint& point) = 0;                               // 24
    virtual void InvalidateArea(const GridArea& area) = 0;                             // 25
    virtual bool16 IsAnchorFrame() = 0;                                                // 26
    virtual bool16 HasContentOutside() = 0;                                            // 27
    virtual void ClearSizeCache() = 0;                                                 // 28
    virtual void RefreshRowHeight(int32_t row) = 0;                                    // 29
    virtual ZelRect GetCellContentBounds(const GridAddress& cell) = 0;                 // 30
    virtual void SetCellContentBounds(const GridAddress& cell, const ZelRect& rect) = 0; // 31
    virtual ITableRowDamage* QueryRowDamage() = 0;                                     // 32

protected:
    ~ITableLayout() = default;
};

} // namespace gridmere
