// The gradient service (0x550c on the active selection, which the selection
// utilities 0x16103 answer): sets the direction and extent of the fill
// gradient of what is selected.
#pragma once

#include "Platform/Public/ZelMatrix.h"
#include "Platform/Public/ZelImplementation.h"

class IGradientFillSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x550c};
    // 3: the selected items that keep graphic attributes take the vector
    // from start to end (pasteboard points) as their fill gradient's angle
    // and length, in one undo step. 0 on success; 1 when nothing selected
    // takes attributes (no step), else the apply command's error.
    virtual int32_t SetGradientVector(const ZelPoint& start, const ZelPoint& end) = 0;

protected:
    ~IGradientFillSuite() = default;
};

// The angle (degrees, counter-clockwise on the page, whose y grows
// downwards, in (-180, 180]) and the length of the vector from start to end.
inline double GradientVectorAngle(const ZelPoint& start, const ZelPoint& end)
{
    const double dx = double(end.x) - double(start.x), dy = double(end.y) - double(start.y);
    if (dx == 0 && dy == 0)
        return 0;
    const double a = -std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    return a <= -180.0 ? a + 360.0 : a;
}
inline double GradientVectorLength(const ZelPoint& start, const ZelPoint& end)
{
    return std::hypot(double(end.x) - double(start.x), double(end.y) - double(start.y));
}
