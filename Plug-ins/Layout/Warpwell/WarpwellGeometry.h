// The free-transform tool's arithmetic, apart from any view: the handles of
// a selection's bounds and what a press on them does, the move, rotation,
// scale and skew that a drag gives, the matrices the transform command
// takes and the cursors. All points are pasteboard points (y downwards);
// angles are degrees; reals count as equal within 1e-8.
#pragma once

#include "Platform/Public/ZelMatrix.h"

#include <functional>

namespace warpwell {

constexpr double kTolerance = 1e-8;

// Handles of a bounding box: 0 and 2 the middles of the top and bottom
// edges, 1 and 3 of the left and right edges, 4 to 7 the corners (top-left,
// top-right, bottom-right, bottom-left: 4 and 6 on one diagonal, 5 and 7 on
// the other), 8 the centre.
constexpr int32_t kCentreHandle = 8;
ZelPoint HandlePoint(const ZelRect& bounds, int32_t handle);
// The handle across the box from h (the centre for 8).
ZelPoint OppositePoint(const ZelRect& bounds, int32_t handle);
inline bool IsSideHandle(int32_t h) { return h >= 0 && h <= 3; }
inline bool IsTopOrBottomHandle(int32_t h) { return h == 0 || h == 2; }
inline bool IsLeftOrRightHandle(int32_t h) { return h == 1 || h == 3; }

// What a press at a point of the box does.
enum class PressZone { kNone, kHandle, kInside, kRotate };
struct PressTarget {
    PressZone zone = PressZone::kNone;
    int32_t handle = -1; // for kHandle: 0..8
};
// handleSize: how near (pasteboard units) a handle catches the press;
// rotateZone: how far outside the box still rotates.
PressTarget HitTest(const ZelRect& bounds, const ZelPoint& p, double handleSize, double rotateZone);

// ---- moving --------------------------------------------------------------------

// The allowed area widened so that at least 5 units of bounds stay over it.
ZelRect WidenedArea(const ZelRect& area, const ZelRect& bounds);
// The move point after Shift (horizontal, vertical or 45 degrees about the
// press) and after keeping the moved bounds inside the allowed area.
ZelPoint ConstrainMovePoint(const ZelPoint& press, const ZelPoint& point, bool shift, const ZelRect& bounds,
                            const ZelRect& allowed);

// ---- rotating ------------------------------------------------------------------

// The angle of the point about the centre, counter-clockwise on the page,
// in (-180, 180].
double PointAngle(const ZelPoint& point, const ZelPoint& centre);
// The angle plus the whole turns that bring it nearest to `near`, so that
// a drag round the centre turns on past a half turn instead of jumping back.
double UnwrapAngle(double angle, double near);
// The angle a drag to `angle` asks for: with Shift the change since start
// snaps to 45 degrees (30 to 45, 20 to 0, -30 to 0, -50 to -45).
double SnapRotation(double start, double angle, bool shift);
// The angle accepted: `wanted` unless refused; then the bisection between it
// and the last accepted angle down to an interval of a degree, whose middle
// is taken, or its accepted end when the middle is refused: always within a
// degree of the limit, and the last accepted angle when nothing nearer fits.
double FitRotation(double wanted, double lastAccepted, const std::function<bool(double)>& refused);
// The rotation by r degrees (counter-clockwise on the page) about centre.
ZelMatrix RotationAbout(const ZelPoint& centre, double r);

// ---- scaling and skewing -------------------------------------------------------

// The rotation and x-skew of an item's inner-to-pasteboard matrix (degrees,
// in the host matrix's convention: clockwise on the page).
double ItemRotation(const ZelMatrix& m);
double ItemXSkew(const ZelMatrix& m);

// The ratio of c's offset from origin to extent, kept 3.5 percent from 0
// (c moved with it); an extent under 1e-8 (a press on the reference line)
// leaves the axis unscaled: ratio 1, c as it is.
double ClampScaleRatio(double& c, double origin, double extent);

// One handle drag: the handle, the reference point, the press and the
// item's matrix in single-item mode (identity and false for several items).
struct HandleDrag {
    int32_t handle = 0;
    ZelPoint reference;
    ZelPoint press;
    bool singleItem = false;
    ZelMatrix item;
    bool skewMode = false; // Command held on a side handle
};
struct HandleResult {
    double xScale = 1, yScale = 1;
    double skewAxis = 0, skewAngle = 0;
};
// p in the item's own axes about the reference (unchanged for several items).
ZelPoint ToItemSpace(const HandleDrag& d, const ZelPoint& p);
HandleResult ComputeTransform(const HandleDrag& d, const ZelPoint& point, bool shift);
ZelMatrix ScaleMatrix(const HandleDrag& d, double sx, double sy);
ZelMatrix SkewMatrix(const HandleDrag& d, double axis, double angle);
// The matrix of the result: the scale, then the skew, each only when it
// changes something.
ZelMatrix HandleMatrix(const HandleDrag& d, const HandleResult& r);
// The name of the step a handle drag makes.
inline const char* HandleStepName(const HandleResult& r) { return r.skewAngle != 0 ? "Skew" : "Scale"; }

// ---- cursors ---------------------------------------------------------------------

// Plug-in cursors 128..135 rotate, 136..139 skew; the host's 271 (nothing),
// 276 (move), 277 (top and bottom), 278 (left and right), 279 (corners 5
// and 7), 280 (corners 4 and 6).
constexpr int32_t kNothingCursor = 271, kMoveCursor = 276;
int32_t RotateCursorForAngle(const ZelPoint& point, const ZelPoint& centre);
int32_t HandleCursor(int32_t handle);
// The side-handle cursor when Command goes down (skew) or up; plug-in says
// whether the answer is one of the plug-in's own cursors; other cursors stay.
int32_t SkewCursorSwap(int32_t cursor, bool skewMode, bool* plugin);

} // namespace warpwell
