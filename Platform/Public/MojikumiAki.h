// One cell of a mojikumi spacing table (the CJK composer's type, kept by the
// CJK plug-in's tables): three spacing values, minimum, optimum and maximum,
// and two 16-bit fields (a priority key and a shrink-list selector). A cell
// of zeros is the empty value.
#pragma once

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
    bool operator==(const MojikumiAki&) const = default;
};
