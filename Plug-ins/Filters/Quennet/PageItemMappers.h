// The mappers of page items: DrawingObjectMapper, the base of every engine
// drawing object, the six path shapes and the group.
//
// Pass 2 makes the item (a host path item, class 0x6201, as the last child
// of the spread layer of the element's engine layer), gives it its path,
// records it (element ID to UID, and in its layer's item list) and maps the
// element's stroke, then its fill. Pass 3, once every item of the spread
// exists, applies rotation, skew, scale and flips to the path, and hands
// non-printing elements to the spread driver. A group's pass 2 gathers the
// items its members made into a host group at the place of the topmost
// member. Outside a spread driver the mappers do nothing.
//
// Coordinates are the engine's plus the current page origin (pasteboard
// points, y downwards). Angles are the source's: degrees counter-clockwise
// on the page; a positive skew slants the top to the right.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"
#include "Plug-ins/Filters/Quennet/SpreadDriverSet.h"

#include "Platform/Orvelle/Values.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ZelMatrix.h"

#include <cstdint>
#include <vector>

namespace quennet {

class DrawingObjectMapper : public ElementMapper {
public:
    DrawingObjectMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver);

    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;

    // The item made in pass 2; kInvalidUID before it or when none was made.
    UID GetItemUID() const { return m_item; }

protected:
    // The item, as the last child of parent (the element's spread layer
    // when parent is invalid); kInvalidUID when none is made.
    virtual UID CreatePageItem(UID parent);
    // The element's one path in pasteboard points; false for none.
    virtual bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) = 0;
    // Gives the item its path (a group has none).
    virtual void SetItemPath();
    // Pass 3's steps, in the shape's order.
    virtual void ApplyGraphicAttributes() = 0;

    // The element's values (the engine getter in brackets).
    virtual bool GetBounds(ZelPoint& topLeft, ZelPoint& bottomRight); // [GetBoundingBox] + page offset
    virtual UID GetSpreadLayerUID();                                  // [GetLayer]
    virtual double GetRotation();                                     // [GetRotation]
    virtual double GetSkew();                                         // [GetSkew]
    virtual double GetHorizontalScale();                              // [GetHorizontalScale], 1 without
    virtual double GetVerticalScale();                                // [GetVerticalScale], 1 without
    virtual bool IsFlippedHorizontally();                             // [GetHorizontalFlipping]
    virtual bool IsFlippedVertically();                               // [GetVerticalFlipping]
    virtual bool IsNonPrinting();                                     // [GetNonPrinting]
    virtual bool IsDeletedMasterPlaceholder();                        // [GetIsPlaceholderForDeletedMasterObject]
    virtual orvelle::Element* GetStrokeElement();                     // [GetStrokeId] through the element map
    virtual orvelle::Element* GetFillElement();                       // [GetFillId] through the element map
    virtual std::vector<int32_t> GetMaskedElementIds();               // [GetMaskedObjectsIdRefList]
    // [GetTransformationOrigin] + page offset, else the centre of the bounds.
    virtual ZelPoint GetReferencePoint();

    // The steps of pass 3.
    void ApplyRotation();
    void ApplySkew();
    void ApplyScale();
    void ApplyFlip();
    void ApplyTransformationMatrix(); // [GetTransformationMatrix], its translation as page offset
    void ApplyNonPrinting();          // to the spread driver
    // Locks the item when the element is locked ([GetLockPosition]), or
    // sets the state given.
    void ApplyLock();
    void SetItemLocked(UID item, bool locked);
    void ReportMaskedElements();      // to the spread driver

    // The value behind a getter of the element's class; null when unset or
    // when the class has no such getter. Borrowed from the element.
    const orvelle::Value* Peek(const char* getter) const;
    double ReadReal(const char* getter, double fallback) const;
    bool ReadBool(const char* getter) const;
    int32_t ReadInt(const char* getter, int32_t fallback) const;
    int32_t ReadID(const char* getter) const; // -1 when absent
    // The engine point plus the page offset.
    ZelPoint Place(const orvelle::OVPoint& p) const;
    ZelPoint PageOffset() const;

    // Transforms the items' paths (a group's: each path item below it,
    // the group's bounds following) on the pasteboard by the matrix.
    void TransformItems(const std::vector<UID>& items, const ZelMatrix& m);
    // The matrix that acts about the point.
    static ZelMatrix About(const ZelPoint& p, const ZelMatrix& m);

    SpreadDriverSet* Spread() const { return m_spread; }
    IDataBase* DataBase() const { return m_db; }
    const UIDRef& Document() const { return m_document; }
    void SetItemUIDValue(UID uid) { m_item = uid; }

private:
    SpreadDriverSet* m_spread;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_item = kInvalidUID;
};

// ORVBezier: the points of GetPathPointList, closed when GetIsClosed.
class BezierMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;

protected:
    bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) override;
    bool GetBounds(ZelPoint& topLeft, ZelPoint& bottomRight) override;
    void ApplyGraphicAttributes() override;
};

// ORVEllipse: the ellipse inscribed in the bounds.
class EllipseMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;

protected:
    bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) override;
    void ApplyGraphicAttributes() override;
};

// ORVIrregularPolygon: a corner per vertex of GetVertexList, closed when
// GetIsClosedPolygon.
class IrregularPolyMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;

protected:
    bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) override;
    bool GetBounds(ZelPoint& topLeft, ZelPoint& bottomRight) override;
    void ApplyGraphicAttributes() override;
};

// ORVLine: GetptStart to GetptEnd, the corners of the bounds when either is
// missing; never closed.
class LineMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;

protected:
    bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) override;
    void ApplyGraphicAttributes() override;
};

// ORVRectangle: the four corners of the bounds, closed.
class RectangleMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;

protected:
    bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) override;
    void ApplyGraphicAttributes() override;
};

// ORVRegularPolygon: GetNumberOfSides corners (6 without), a star when
// GetStarInset (a fraction, passed as a whole percent) is not 0, fitted to
// the bounds.
class RegularPolyMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;
    // The sides and inset percent the element gives.
    int32_t GetSides() const;
    int32_t GetInsetPercent() const;

protected:
    bool BuildPath(std::vector<ZelPathPoint>& points, bool& closed) override;
    void ApplyGraphicAttributes() override;
};

// ORVGroup: the items of GetIdRefList's members as one host group.
class GroupMapper : public DrawingObjectMapper {
public:
    using DrawingObjectMapper::DrawingObjectMapper;

protected:
    UID CreatePageItem(UID parent) override;
    bool BuildPath(std::vector<ZelPathPoint>&, bool&) override { return false; }
    void SetItemPath() override {}
    orvelle::Element* GetFillElement() override { return nullptr; }
    void ApplyGraphicAttributes() override;

private:
    // The members' items, in GetIdRefList order.
    std::vector<UID> MemberItems() const;
    // Logs the group's lock warning, whatever the lock state.
    bool IsLocked();
};

// The ellipse inscribed in the rectangle (four smooth points, top first,
// clockwise on the page) and the polygon of sides corners (2 * sides for a
// star whose inner corners lie inset percent of the way to the centre),
// first corner at the top, fitted to the rectangle.
std::vector<ZelPathPoint> EllipsePoints(const ZelRect& r);
std::vector<ZelPathPoint> PolygonPoints(const ZelRect& r, int32_t sides, int32_t insetPercent);


} // namespace quennet
