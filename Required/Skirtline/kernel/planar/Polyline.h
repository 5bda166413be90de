// Integer polylines of the planar map: points and boxes, exact positions on a
// polyline (a segment index and a rational parameter with 64-bit numerator
// and denominator), the exact intersection of two segments including
// collinear overlaps, the intersection of two polylines, and the sorted list
// that collects the results. Checks raise code 2; growing the list may raise
// code 3.
#pragma once

#include "Required/Skirtline/kernel/exact/Multiword.h"

#include <cstdint>

namespace skirtline::planar {

using exact::Word;

inline constexpr int32_t IPLPNTMAXCD = 536870911;
inline constexpr int32_t IPLMAX = 65535;
inline constexpr int IPLCINTS = 2;

struct iplpnt {
    int32_t x;
    int32_t y;
};

inline bool iplpnteq(const iplpnt& p, const iplpnt& q)
{
    return p.x == q.x && p.y == q.y;
}

// Closed box; a diagonal box holds u = x - y and v = x + y in the same order.
struct iplbox {
    int32_t xmin, ymin, xmax, ymax;
};

void iplboxpts(iplbox* box, const iplpnt& p, const iplpnt& q);
void iplboxdiag(iplbox* box, const iplpnt& p, const iplpnt& q);
void iplboxptsuni(iplbox* box, const iplpnt& p, const iplpnt& q, const iplbox& other);
void iplboxdiaguni(iplbox* box, const iplpnt& p, const iplpnt& q, const iplbox& other);
void iplboxuni(iplbox* box, const iplbox& other);
int iplboxovl(const iplbox& a, const iplbox& b);
int iplboxin(const iplbox& box, const iplpnt& p);
int iplsegsep(const iplpnt& a0, const iplpnt& a1, const iplpnt& b0, const iplpnt& b1);

// (q - p) x (s - r) into two words; answers its sign.
int iplcrs(Word* out, const iplpnt& p, const iplpnt& q, const iplpnt& r, const iplpnt& s);

// Whether every point of p (n points) lies within +-IPLPNTMAXCD: the bound
// under which differences and their products stay exact. Callers that take
// points from outside check them with this once.
bool iplpntinrange(const iplpnt* p, int32_t n);

int32_t iplmon(const iplpnt* p, int32_t an);
int32_t ipldup(const iplpnt* p, int32_t n, iplpnt* q, uint16_t* map);

// A position i + n/d on a polyline, 0 <= n <= d, d > 0 (n = d = 0 counts as
// the segment start). n and d are two words each, high word first.
struct iplpvl {
    int8_t dir;
    int8_t ovl;
    uint16_t i;
    Word n[IPLCINTS];
    Word d[IPLCINTS];
};

void iplpvlset(iplpvl* q, int32_t i, int32_t t);
int iplpvltyp(const iplpvl& q);
int32_t iplpvlflo(const iplpvl& q);
int32_t iplpvlcei(const iplpvl& q);
int iplpvlcmp(const iplpvl& a, const iplpvl& b);
void iplpvlpnt(const iplpvl& q, const iplpnt& p0, const iplpnt& p1, iplpnt* out);
void iplpvlpnt1(const iplpvl& q, const iplpnt& p0, const iplpnt& p1, int32_t c, iplpnt* out);

// One meeting of two polylines: the position on the first, then on the second.
struct IntersectionRecord {
    iplpvl a;
    iplpvl b;
};

int iplsegint(const iplpnt& a0, const iplpnt& a1, int32_t ia, const iplpnt& b0, const iplpnt& b1, int32_t ib,
              IntersectionRecord* out);

// Merges every meeting of the an segments of A from a (first index ia) with
// the bn segments of B into the sorted list (array, count, capacity owned by
// the caller; the array grows with realloc1). Answers the new count.
int32_t iplintpol(const iplpnt* a, int32_t an, int32_t ia, const iplpnt* b, int32_t bn, int32_t ib,
                  IntersectionRecord** list, int32_t count, int32_t* capacity);

namespace iplint {
int32_t iplintpvlmrg(IntersectionRecord** list, int32_t count, int32_t* capacity, const IntersectionRecord* records,
                     int32_t k);
int32_t iplintpvlins(IntersectionRecord** list, int32_t count, int32_t* capacity, const IntersectionRecord* records,
                     int32_t k, int32_t at);
int32_t iplintpvldel(IntersectionRecord* list, int32_t count, int32_t k, int32_t at);
int32_t iplintpvlpre1(const IntersectionRecord* list, int32_t count, const IntersectionRecord* record);
int32_t iplintpvlsuc(const IntersectionRecord* list, int32_t count, const IntersectionRecord* record, int32_t from);
} // namespace iplint

} // namespace skirtline::planar
