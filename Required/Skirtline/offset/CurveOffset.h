// The offset of one cubic segment: the segment is cut where its offset
// changes character (inflections, cusps of the offset, turns of more than a
// quarter), the offset of each piece is fitted with one cubic (from the fit
// table or a simple estimate) or a line, checked against the offset's
// geometry within the tolerance and halved where the check fails. Accepted
// pieces go to a `PieceSink` with their reversed flag (the offset runs
// against the source where the distance exceeds the radius of curvature on
// the concave side).
//
// Numerical dead ends raise the sweep layer's assertion (code 0), as does a
// halving deeper than kMaxFitDepth levels: the double parameter cannot be
// halved further.
#pragma once

#include "Required/Skirtline/offset/CurveContext.h"

#include <cstdint>

namespace skirtline::offset {

inline constexpr int32_t kMaxFitDepth = 52;

// What a fitted piece stands for besides its own controls: where it lies
// on the source, and the offset there (its own ends, except for a line of
// an evolute, which stands in for the reversed offset between those ends).
struct PieceInfo {
    bool reversed = false; // the offset runs against the source
    bool straight = false; // write it as a line
    bool evolute = false;  // a line of the evolute of a reversed stretch
    Vec sourceStart, sourceEnd;
    Vec tangentStart, tangentEnd; // the source's, along its travel
    Vec offsetStart, offsetEnd;
};

class PieceSink {
public:
    virtual void EmitPiece(const Vec q[4], const PieceInfo& info) = 0;

protected:
    ~PieceSink() = default;
};

// Where the current run of fitted pieces started on the source (a piece too
// small to matter that ends close to it is skipped).
struct FitStart {
    bool set = false;
    Vec point;
};

// Offsets the context's segment over 0..1 by the signed radius r (offset
// point P + r N(T), N(T) = (T.y, -T.x)) within tol.
//
// With evolutes set (an offset that is resolved as a region), a reversed
// stretch is replaced by its evolute, the curve of its centres of curvature
// P - N / k, as lines within tol: the normals of the stretch then reach no
// further than its focal points, so every part of the band between the
// source and its offset winds the source's way, and a region resolved under
// the positive rule is exactly the offset region. (The reversed offset itself
// would wind the other way beyond the focal points and cut holes into it.)
void offsetSegment(CurveContext& context, double r, double tol, FitStart& fitStart, PieceSink& sink,
                   bool evolutes = false);

// The pieces of the fit, open for tests.
// The height of an arc of radius R over a chord c; its sign follows R.
double sag(double R, double c);
// Whether the candidate F (a piece of its own context) stays within tol of
// the offset by r of the source piece P.
bool checkCandidate(const CurvePiece& F, const CurvePiece& P, double r, double tol);

} // namespace skirtline::offset
