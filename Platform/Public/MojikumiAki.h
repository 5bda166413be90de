// One cell of a mojikumi spacing table (the CJK composer's type, kept by the
// CJK plug-in's tables): three spacing values in em, minimum, optimum and
// maximum, and two 16-bit fields: the justification priority class the
// composer takes the cell's shrink and stretch ratio from, and a flag
// (the shrink-list selector; 1 on the cells the preset builder's modes 5
// and 6 make). A cell of zeros is the empty value. Two cells are equal when
// each spacing differs by less than 1e-8 and both 16-bit fields are equal.
#pragma once

#include <cmath>
#include <cstdint>

struct MojikumiAki {
    double minimum = 0;
    double optimum = 0;
    double maximum = 0;
    int16_t priority = 0;
    int16_t shrinkList = 0;

    void Set(double min, double opt, double max, int16_t key, int16_t selector)
    {
        minimum = min;
        optimum = opt;
        maximum = max;
        priority = key;
        shrinkList = selector;
    }
    void Clear() { *this = MojikumiAki(); }
    // Adds x to the three spacings; the 16-bit fields stay.
    void Add(double x)
    {
        minimum += x;
        optimum += x;
        maximum += x;
    }
    // Multiplies the three spacings by x; the 16-bit fields stay.
    void Scale(double x)
    {
        minimum *= x;
        optimum *= x;
        maximum *= x;
    }
    bool operator==(const MojikumiAki& o) const
    {
        return std::fabs(minimum - o.minimum) < 1e-8 && std::fabs(optimum - o.optimum) < 1e-8 &&
               std::fabs(maximum - o.maximum) < 1e-8 && priority == o.priority && shrinkList == o.shrinkList;
    }
};
