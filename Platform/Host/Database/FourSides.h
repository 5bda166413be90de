// Four lengths in left, top, right, bottom order, as a text frame's insets
// and a page's margins are kept (stored, or carried by the command that
// sets them). A side is a measure when it is finite and not negative.
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Platform/Public/ZelGeometry.h"

#include <algorithm>
#include <cmath>

namespace host {

inline bool IsMeasure(double v) { return std::isfinite(v) && v >= 0; }

struct FourSides {
    double v[4];

    explicit constexpr FourSides(double all = 0) : v{all, all, all, all} {}
    FourSides(ZelReal left, ZelReal top, ZelReal right, ZelReal bottom)
        : v{double(left), double(top), double(right), double(bottom)}
    {
    }
    void Get(ZelReal* left, ZelReal* top, ZelReal* right, ZelReal* bottom) const
    {
        *left = v[0];
        *top = v[1];
        *right = v[2];
        *bottom = v[3];
    }
    bool AllMeasures() const { return std::all_of(std::begin(v), std::end(v), IsMeasure); }
    bool AllEqual(double x) const
    {
        return std::all_of(std::begin(v), std::end(v), [x](double side) { return side == x; });
    }
    bool operator==(const FourSides& other) const { return std::equal(std::begin(v), std::end(v), std::begin(other.v)); }
    // Writes the four, or reads them: a side read from a damaged stream, or
    // one that is no measure, reads as the fallback.
    void ReadWrite(IZelStream* s, double fallback)
    {
        double read[4] = {v[0], v[1], v[2], v[3]};
        for (double& x : read)
            s->XferReal(x);
        if (s->IsReading())
            for (int i = 0; i < 4; ++i)
                v[i] = s->GetStreamState() == kStreamStateGood && IsMeasure(read[i]) ? read[i] : fallback;
    }
};

} // namespace host
