// Faces and boundary edges, the result of a sweep. A boundary edge follows one
// sweep edge between two event points; each of its two sides is a half-edge
// (a tagged reference: the edge's address with the side in its lowest bit).
// Side 0 runs from start to end with the region left of the chain on its left,
// side 1 runs back with the region right of the chain on its left, so walking
// the links from any half-edge goes round one face with the face on the left:
// outer boundaries anticlockwise (y up), holes clockwise.
//
// A face is a region of one label. Faces that prove to be one region are
// merged; the earlier face stands for both (`representative`), and its first
// half-edge lies on its outer boundary, since a face's lowest point does.
#pragma once

#include "Required/Skirtline/kernel/sweep/ExactMath.h"

#include <cstdint>

namespace skirtline::sweep {

struct BoundaryEdge;
struct Face;
struct Label;
struct ResultRegion;
struct SweepEdge;

class HalfRef {
public:
    HalfRef() = default;
    HalfRef(BoundaryEdge* edge, int side) : m_bits(reinterpret_cast<uintptr_t>(edge) | static_cast<uintptr_t>(side & 1)) {}
    BoundaryEdge* edge() const { return reinterpret_cast<BoundaryEdge*>(m_bits & ~uintptr_t{1}); }
    int side() const { return static_cast<int>(m_bits & 1); }
    bool isNull() const { return m_bits == 0; }
    HalfRef twin() const { return HalfRef(edge(), side() ^ 1); }
    friend bool operator==(HalfRef a, HalfRef b) { return a.m_bits == b.m_bits; }

private:
    uintptr_t m_bits = 0;
};

struct BoundaryEdge {
    HalfRef next[2]; // the half-edge that follows side s round its face
    HalfRef prev[2];
    SweepEdge* source = nullptr;
    float startParameter = 0; // on the source piece, ring order
    float endParameter = 0;
    IntPoint startPoint;
    IntPoint endPoint;
    Face* face[2] = {nullptr, nullptr}; // left of the chain, right of the chain
    BoundaryEdge* allNext = nullptr;    // every boundary edge of the sweep
    BoundaryEdge* scratch = nullptr;    // the edges met at one event point
    uint8_t startedHere = 0;
    uint8_t visited[2] = {0, 0};

    // Answers whether the edge has zero length once its end is set.
    bool endAt(float parameter, IntPoint point)
    {
        endParameter = parameter;
        endPoint = point;
        return startPoint == endPoint;
    }
};

// One boundary cycle of a face.
struct CycleRecord {
    HalfRef start;
    CycleRecord* next = nullptr;
};

enum FaceFlags : uint16_t {
    kFaceMerged = 1,
    kFaceFinished = 2,
    kFaceOuter = 4,
    kFaceQueued = 8, // listed for a check at the current event point
};

struct Face {
    int32_t order = 0; // creation order: lower faces first
    uint16_t flags = 0;
    Face* merged = nullptr; // the face this one was merged into
    const Label* label = nullptr;
    int32_t gaps = 0;  // intervals of the sweep line this face occupies
    HalfRef first;     // on the outer boundary; null for the outer face
    CycleRecord* cycles = nullptr; // outer boundary first
    CycleRecord* lastCycle = nullptr;
    ResultRegion* result = nullptr;
    Face* scratch = nullptr; // faces to check at one event point
};

// The live face that face has been merged into, shortening the path.
Face* representative(Face* face);

} // namespace skirtline::sweep
