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

class PieceSink {
public:
    // q: the piece's four control points; straight: emit it as a line.
    virtual void EmitPiece(const Vec q[4], bool reversed, bool straight) = 0;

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
void offsetSegment(CurveContext& context, double r, double tol, FitStart& fitStart, PieceSink& sink);

// The pieces of the fit, open for tests.
// The height of an arc of radius R over a chord c; its sign follows R.
double sag(double R, double c);
// Whether the candidate F (a piece of its own context) stays within tol of
// the offset by r of the source piece P.
bool checkCandidate(const CurvePiece& F, const CurvePiece& P, double r, double tol);

} // namespace skirtline::offset
