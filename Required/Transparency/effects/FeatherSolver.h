// The diffused feather: the alpha of each inside pixel solves a discrete
// Poisson equation with a constant source, held at 0 outside the shape and on
// the image border, by relaxation on a multigrid V-cycle whose coarser levels
// are 2 x 2 reductions. Far from the edge the field saturates at full
// opacity.
//
// The value image V holds one int32 per pixel (4 bytes, a 4-component image)
// from 0 to 0x1FFFFFFF, 255 x 0x202000 being full opacity; the constraint
// image C one byte: bit 0 fixed (not relaxed), bit 1 border (averages only
// the neighbours that exist).
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"
#include "Required/Transparency/effects/XPRowCache.h"

#include <cstdint>

namespace transparency {

constexpr int32_t kFeatherMaxValue = 0x1FFFFFFF;
constexpr int32_t kFeatherOpaque = 0x202000; // x 255: full opacity
constexpr uint8_t kFeatherFixed = 0x1;
constexpr uint8_t kFeatherBorder = 0x2;

struct XPFeatherParams {
    XPFeatherParams(double source, uint8_t flagValue, int32_t sweepsPerLevel, float factorValue, int32_t levelsAllowed)
        : sourceTerm(source), flag(flagValue), sweeps(sweepsPerLevel), factor(factorValue), levels(levelsAllowed)
    {
    }
    double sourceTerm;
    uint8_t flag;    // carried, not read
    int32_t sweeps;
    float factor;    // carried, not read
    int32_t levels;  // -1: no limit; 0 stops descending
};

class XPFeatherProgress {
public:
    XPFeatherProgress(int32_t done, int32_t total, uint8_t stop, uint8_t counting)
        : m_done(done), m_total(total), m_stop(stop), m_counting(counting)
    {
    }
    bool IsStopped() const { return m_stop != 0; }
    void SetStopped(bool stop) { m_stop = stop ? 1 : 0; }
    // Counting: n is added to the work done, which saturates at 0x7FFFFFFF;
    // otherwise n is added to the total work, which wraps. Answers n.
    int32_t AddWork(int32_t n);
    int32_t Done() const { return m_done; }
    int32_t Total() const { return m_total; }

private:
    int32_t m_done;
    int32_t m_total;
    uint8_t m_stop;
    uint8_t m_counting;
};

// The row caches of the level being worked on.
struct XPFeatherCaches {
    XPRowCache fineValue;
    XPRowCache fineConstraint;
    XPRowCache coarseValue;
    XPRowCache coarseConstraint;
};

// The source term for a feather width of w pixels.
double XPFeatherSourceTerm(double width);

// Solves in place. 1 when done, 0 when memory for the caches or a row ran out.
int32_t XPSolveFeather(XPBlurImage* v, XPBlurImage* c, XPFeatherParams& params, XPFeatherProgress& progress,
                       int32_t placement);
int32_t XPFeatherVCycle(XPBlurImage* v, XPBlurImage* c, XPFeatherParams& params, XPFeatherProgress& progress,
                        int32_t placement, XPFeatherCaches& caches);
// Over-relaxed Gauss-Seidel sweeps, alternating direction. The number of
// sweeps run, -1 when rows could not be had.
int32_t XPRelaxFeather(XPBlurImage* v, XPBlurImage* c, XPFeatherParams& params, XPFeatherProgress& progress,
                       XPFeatherCaches& caches);

// The steps of a V-cycle, exposed for their tests. Each answers false when
// rows could not be had.
// Coarse pixels from 2 x 2 fine blocks: fixed with the rounded average of the
// fixed fine values when any is fixed, else free with the average of all;
// coarse rows and columns beyond the fine image copy their neighbour. Sets
// *anyFree.
bool XPFeatherRestrict(XPBlurImage* fineV, XPBlurImage* fineC, XPBlurImage* coarseV, XPBlurImage* coarseC,
                       XPFeatherCaches& caches, bool* anyFree);
// Marks the coarse border and grows the fixed region once by the strip test.
bool XPFeatherGrow(XPBlurImage* fineV, XPBlurImage* fineC, XPBlurImage* coarseV, XPBlurImage* coarseC,
                   XPFeatherCaches& caches);
// Every free fine pixel of a block takes its coarse pixel's value.
bool XPFeatherProlongate(XPBlurImage* fineV, XPBlurImage* fineC, XPBlurImage* coarseV, XPFeatherCaches& caches);

// The strip test of a free coarse pixel towards a fixed neighbour, over the
// four fine pixels beyond their shared edge: P1, P2 the inner pair, P3, P4
// the outer pair. Passing gives the value the coarse pixel is fixed with.
struct XPFinePixel {
    bool fixed;
    int32_t value;
};
bool XPFeatherStrip(const XPFinePixel (&p)[4], int32_t* value);

enum class XPStripDirection { Up, Down, Left, Right };
// The fine coordinates of P1..P4 for coarse (x, y) towards the direction.
void XPFeatherStripPixels(int32_t x, int32_t y, XPStripDirection direction, int32_t (&fx)[4], int32_t (&fy)[4]);

// Shapes an 8-bit mask into a diffused feather of width w pixels: false when
// the value and constraint images cannot be made or the solve failed.
bool XPDiffuseFeather(XPBlurImage* mask, int32_t width);

} // namespace transparency
