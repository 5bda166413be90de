// The fill and stroke mappers. Outside a spread (the document's lists of
// fills and strokes) pass 1 enters the element into the element map by its
// ID. Made by a drawing object's mapper on its item's behalf (owner: the
// drawing object's element), pass 2 gives the item its fill (colour, tint,
// overprint, a gradient) or stroke (colour, tint, weight, overprint, miter limit,
// stroke type) as graphic attributes through one apply command. Such a
// mapper borrows its element from the map and leaves the map's entry as it
// is, so every item naming the same fill or stroke gets it.
#pragma once

#include "Plug-ins/Filters/Quennet/Mapper.h"
#include "Plug-ins/Filters/Quennet/SpreadDriverSet.h"

#include "Platform/Public/IGraphicAttributes.h"

#include <cstdint>

namespace quennet {

class FillStrokeMapperBase : public ElementMapper {
public:
    FillStrokeMapperBase(orvelle::Element* element, int32_t ownerID, DriverSet& driver);
    void Map(IDataBase* db, UIDRef* document, int32_t pass) override;

protected:
    // Adds the element's attributes for the item to the list. Each step
    // catches the conversion's exceptions itself.
    virtual void AddAttributes(IDataBase* db, ObjAttributeBossList& list) = 0;

    // The swatch of the element's GetColorRef: the one the colour mapper
    // recorded, else the document's "None"; false without a colour.
    bool ColourSwatch(UID& swatch) const;
    // GetTint as a percent; false without a tint.
    bool TintPercent(double& tint) const;

private:
    SpreadDriverSet* m_spread;
    bool m_recorded = false;
};

class FillMapper final : public FillStrokeMapperBase {
public:
    using FillStrokeMapperBase::FillStrokeMapperBase;

    // Where a gradient starts on an item's box and how long its vector is:
    // a linear one by its angle's quadrant (from the box's bottom-left at
    // 0 to 90 degrees, bottom-right, top-right, top-left; the origin for an
    // angle outside -360 to 360), a radial one from the centre over half
    // the box's larger side.
    static void GradientPlacement(const ZelRect& box, bool radial, double angle, ZelPoint& start, double& length);

protected:
    void AddAttributes(IDataBase* db, ObjAttributeBossList& list) override;

private:
    // The fill's gradient child as a new gradient swatch and its placement
    // on the item.
    void AddGradient(IDataBase* db, ObjAttributeBossList& list);
};

class StrokeMapper final : public FillStrokeMapperBase {
public:
    using FillStrokeMapperBase::FillStrokeMapperBase;

    // The host stroke class of an engine style (0 for a style with none).
    static int32_t StrokeClassOfStyle(int32_t style);

protected:
    void AddAttributes(IDataBase* db, ObjAttributeBossList& list) override;
};

// Host stroke-type classes.
enum : int32_t {
    kSolidStrokeClass = 0x5a29,
    kDashedStrokeClass = 0x5a2a,
    kDottedStrokeClass = 0x5a39,
    kThinThinStrokeClass = 0xb004,
    kThickThinStrokeClass = 0xb005,
    kThinThickStrokeClass = 0xb006,
    kThickThinThickStrokeClass = 0xb008,
    kThinThickThinStrokeClass = 0xb009,
};

} // namespace quennet
