// The two services of the text wrap offset path plug-in, by their IDs:
// IPathOffsetter on its own class (CreateObject (kPathOffsetterBoss,
// IID_IPATHOFFSETTER)) and IPathCombiner on the host's utilities boss
// (Utils<IPathCombiner>). Geometry comes and goes in points; inside, in
// hundredths of a point.
#pragma once

#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelGeometry.h"

constexpr PluginID kSkirtlinePlugIn{0x7a01};
constexpr ClassID kPathOffsetterBoss{0x7a01};
constexpr ClassID kPathOffsetterScratchBoss{0x7a02};
constexpr ZelIID IID_IPATHOFFSETTER{0x7a01};
constexpr ZelIID IID_IPATHCOMBINER{0x7a02};
constexpr ImplementationID kPathOffsetterImpl{0x7a01};
constexpr ImplementationID kPathCombinerImpl{0x7a02};

class IPathOffsetter : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IPATHOFFSETTER;
    // 3: writes the contour of source at distance (points; the sign picks
    // the side) into result, which the caller made and keeps. mode 0 offsets
    // the area the source encloses, mode 1 each contour as it is. joinKind:
    // 0 miter, 1 round, 2 bevel (others round). compound nonzero takes all
    // paths as one figure set, zero each path by itself (their areas
    // united). Answers 0 when it ran; 1 for a mode other than 0 and 1, a
    // non-finite value or a coordinate or distance beyond the engine's
    // range (nothing written then); 1 + the run's status after a failed run
    // (2 out of memory, 3 an engine failure), the result then holding what
    // was finished.
    virtual int32_t OffsetContour(IPathGeometry* source, PathOutlineInfo* result, const ZelReal& distance,
                                  int32_t mode, int32_t joinKind, int32_t endKind, const ZelReal& miterLimit,
                                  int16_t compound) = 0;

protected:
    ~IPathOffsetter() = default;
};

enum PathCombineOperation : int32_t {
    kCombineIntersection = 0,
    kCombineUnion = 1,
    kCombineDifference = 2,   // the first path less all others
    kCombineExclusion = 3,    // covered by some but not by all
};

enum PathFillRule : int32_t {
    kFillNonZeroWinding = 0,
    kFillEvenOddWinding = 1,
};

class IPathCombiner : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IPATHCOMBINER;
    // 3: adds a path set with its fill rule as the next input. Answers 0, or
    // 1 when a point is not finite or beyond the engine's range: the next
    // combination then refuses.
    virtual int32_t AddPath(IPathGeometry* geometry, int32_t fillRule) = 0;
    // 4: combines the inputs added since the last call and replaces result's
    // paths by the outcome, curves flattened for the computation within
    // flatness points (0.2 to 100; other values mean 3). Answers 0 when the
    // result was written, 1 otherwise (fewer than two inputs, an operation
    // outside 0..3, a refused input, a failed computation: result untouched).
    // Every call consumes the inputs.
    virtual int32_t CombinePaths(IPathGeometry* result, int32_t operation, int32_t fillRule, double flatness) = 0;

protected:
    ~IPathCombiner() = default;
};
