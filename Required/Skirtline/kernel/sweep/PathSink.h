// The receiver of integer paths: every path producer and consumer of the
// kernel passes paths through it. A record travels with every call; each sink
// reads the fields it needs. Sinks of the sweep layer may raise `KernelError`
// (the path recorder raises code 2 on calls out of order), so callers make
// these calls under a handler frame.
#pragma once

#include "Required/Skirtline/kernel/sweep/ExactMath.h"

#include <cstdint>

namespace skirtline::sweep {

enum PathRecordFlags : uint32_t {
    kRecordHidden = 0x01,        // the segment is not drawn
    kRecordHiddenClosing = 0x02, // not drawn when the sink runs in closing mode
    kRecordSpecial = 0x04,       // the segment may be trimmed
    kRecordBreak = 0x08,         // the piece does not continue the previous one
};

struct PathRecord {
    int32_t value = 0;    // BeginArea: the area's label value
    int32_t fillRule = 0; // BeginArea: its fill rule
    int32_t tag = 0;      // segments: the caller's tag
    uint32_t flags = 0;
};

class PathSink {
public:
    virtual void BeginPath(const PathRecord&) {}
    virtual void EndPath(const PathRecord&) {}
    virtual void BeginArea(const PathRecord& record) = 0;
    virtual void EndArea(const PathRecord& record) = 0;
    virtual void MoveTo(IntPoint point, const PathRecord& record) = 0;
    virtual void LineTo(IntPoint point, const PathRecord& record) = 0;
    virtual void CurveTo(IntPoint control1, IntPoint control2, IntPoint end, const PathRecord& record) = 0;
    virtual void ClosePath(const PathRecord& record) = 0;

protected:
    PathSink() = default;
    ~PathSink() = default;
};

} // namespace skirtline::sweep
