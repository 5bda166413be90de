// ITableCellStore (IID 0xb612): where the rest of the table asks what its
// cells, rows and columns look like. Attribute queries inherit (a cell's or
// a line's own value, else the table's); the stroke on each side of a cell
// and a cell's fill are resolved from overrides, the table's outer and inner
// strokes and the alternating patterns. Answers come from small caches that
// the stores drop after their edits (InvalidateCaches).
//
// Sides: 0 left, 1 right, 2 top, 3 bottom. Every Query answers one
// reference; positions must lie inside the table.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/grid/ITableSubStore.h"

#include <utility>

namespace gridmere {

class ITableAttrList;

class CellBlockVisitor {
public:
    // The cells of `block` share `list` (null: no overrides); false stops the walk.
    virtual bool16 Visit(const GridArea& block, const AttributeBossList* list) = 0;

protected:
    ~CellBlockVisitor() = default;
};

class StrokeVisitor {
public:
    virtual bool16 Visit(const GridArea& block, const CellStrokeInfo& stroke) = 0;

protected:
    ~StrokeVisitor() = default;
};

enum CellSide : int32_t { kLeftSide = 0, kRightSide = 1, kTopSide = 2, kBottomSide = 3 };

class ITableCellStore : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb612};

    virtual IZelUnknown* QueryRowAttribute(int32_t row, ClassID cls, ZelIID iid) = 0;            // 3
    virtual IZelUnknown* QueryRowAttributeOverride(int32_t row, ClassID cls, ZelIID iid) = 0;    // 4
    virtual void GetRowAttributes(CellRecordRef& out, int32_t row, int32_t* run) = 0;            // 5
    virtual IZelUnknown* QueryColumnAttribute(int32_t column, ClassID cls, ZelIID iid) = 0;      // 6
    virtual IZelUnknown* QueryColumnAttributeOverride(int32_t column, ClassID cls, ZelIID iid) = 0; // 7
    virtual void GetColumnAttributes(CellRecordRef& out, int32_t column, int32_t* run) = 0;      // 8
    virtual IZelUnknown* QueryCellAttribute(const GridAddress& at, ClassID cls, ZelIID iid, GridArea* uniform) = 0; // 9
    virtual IZelUnknown* QueryCellAttributeOverride(const GridAddress& at, ClassID cls, ZelIID iid,
                                                    GridArea* uniform) = 0; // 10
    virtual void GetCellAttributes(CellRecordRef& out, const GridAddress& at, GridArea* uniform) = 0; // 11
    virtual void ForEachCellBlock(CellBlockVisitor& visitor) = 0;                                 // 12
    virtual void ForEachStrokeOverride(bool16 vertical, StrokeVisitor& visitor) = 0;              // 13
    virtual void GetDefaultsUID(UID& out) = 0;                                                    // 14
    virtual IZelUnknown* QueryTableAttribute(ClassID cls, ZelIID iid) = 0;                        // 15
    // 16: the table's resolved list (its defaults with its own values over
    // them); owned by the store, valid until its caches are dropped.
    virtual const AttributeBossList* GetTableAttributes() = 0;
    virtual ITableAttrList* QueryTableAttributeHolder() = 0;                                      // 17
    virtual void GetStrokeWeight(double& out, const GridAddress& at, int32_t side, bool16* fromCell,
                                 GridArea* uniform) = 0; // 18
    virtual int32_t GetStrokeType(const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) = 0; // 19
    virtual void GetStrokeColor(UID& out, const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) = 0; // 20
    virtual void GetStrokeTint(double& out, const GridAddress& at, int32_t side, bool16* fromCell,
                               GridArea* uniform) = 0; // 21
    virtual bool16 GetStrokeOverprint(const GridAddress& at, int32_t side, bool16* fromCell, GridArea* uniform) = 0; // 22
    virtual int32_t GetStrokeInt32(const GridAddress& at, int32_t side) = 0;                      // 23
    virtual void GetMaxSideWeight(double& out, const GridAddress& at, int32_t side) = 0;          // 24
    virtual void GetAreaEdgeWeights(ZelRect& out, const GridArea& area) = 0;                      // 25
    virtual void GetRowEdgeWeight(double& out, int32_t row, int32_t side) = 0;                    // 26
    virtual void GetColumnEdgeWeight(double& out, int32_t column, bool16 atEnd) = 0;              // 27
    virtual void GetFillColor(UID& out, const GridAddress& at) = 0;                               // 28
    virtual void GetFillTint(double& out, const GridAddress& at) = 0;                             // 29
    virtual bool16 GetFillOverprint(const GridAddress& at) = 0;                                   // 30
    virtual void GetCellType(ClassID& out, const GridAddress& at) = 0;                            // 31
    virtual void GetDefaultCellType(ClassID& out) = 0;                                            // 32
    virtual void InvalidateCaches() = 0;                                                          // 33
    virtual void ForgetColumnEdges(const std::pair<int32_t, int32_t>& columns) = 0;               // 34

protected:
    ~ITableCellStore() = default;
};

} // namespace gridmere
