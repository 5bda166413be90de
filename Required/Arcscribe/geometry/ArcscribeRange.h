// Where the text lies on a path: its start and end (the geometry's own),
// whether it was set with the vertical tool, the two point sizes recorded
// when it was placed, and the copy of the path.
#pragma once

#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"

namespace arcscribe {

class ArcscribeRange {
public:
    // start and end are the geometry's: setting either sets both places.
    double GetStart() const { return geometry.GetStart(); }
    double GetEnd() const { return geometry.GetEnd(); }
    void SetStart(double s) { geometry.SetStartEnd(&s, nullptr); }
    void SetEnd(double e) { geometry.SetStartEnd(nullptr, &e); }

    // start, end (real), vertical (bool16), sizeA, sizeB (int32), geometry.
    void ReadWrite(IZelStream* s)
    {
        double start = GetStart(), end = GetEnd();
        s->XferReal(start);
        s->XferReal(end);
        s->XferBool16(vertical);
        s->XferInt32(sizeA);
        s->XferInt32(sizeB);
        geometry.ReadWrite(s);
        // The geometry's own start and end follow the range's.
        if (s->IsReading())
            geometry.SetStartEnd(&start, &end);
    }

    bool operator==(const ArcscribeRange& o) const
    {
        return vertical == o.vertical && sizeA == o.sizeA && sizeB == o.sizeB && geometry == o.geometry;
    }
    bool operator!=(const ArcscribeRange& o) const { return !(*this == o); }

    bool16 vertical = kFalse;
    int32_t sizeA = 18;
    int32_t sizeB = 18;
    ArcscribePathGeometry geometry;
};

} // namespace arcscribe
