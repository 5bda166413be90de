// The region service on the host's utilities boss. Each added path set is
// read at once into a path element list in hundredths of a point (so the
// caller may change or drop its geometry afterwards); a combination runs the
// region computation over all of them and writes the outcome back in points.
// Every combination, whatever its outcome, consumes the inputs.
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Skirtline/kernel/planar/PlanarMap.h"
#include "Required/Skirtline/plugin/BlockCache.h"
#include "Required/Skirtline/plugin/GeometryReader.h"
#include "Required/Skirtline/plugin/OffsetSettings.h"
#include "Required/Skirtline/plugin/ServiceLock.h"
#include "Required/Skirtline/plugin/SkirtlineInterfaces.h"
#include "Required/Skirtline/region/RegionCombine.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace skirtline::plugin {
namespace {

using region::PathElementList;

constexpr double kCoordinateLimit = planar::IPMPNTMAXCD;

// A path set as elements: a move to each path's start, its segments, and a
// close after every path that delivered a point, open or not.
class ElementCopy final : public GeometryVisitor {
public:
    explicit ElementCopy(PathElementList& list) : m_list(list) {}
    void BeginGeometryPath() override {}
    void MoveTo(HostPoint p) override { Append(region::kMoveElement, {p}); }
    void LineTo(HostPoint p) override { Append(region::kLineElement, {p}); }
    void CurveTo(HostPoint c1, HostPoint c2, HostPoint end) override
    {
        Append(region::kCurveElement, {c1, c2, end});
    }
    void EndGeometryPath(bool hadPoints, bool) override
    {
        if (hadPoints)
            m_list.append(region::kCloseElement);
    }

private:
    void Append(int32_t kind, std::initializer_list<HostPoint> points)
    {
        int32_t words[6];
        int32_t* w = words;
        for (const HostPoint& p : points) {
            *w++ = p.x;
            *w++ = p.y;
        }
        m_list.append(kind, words);
    }
    PathElementList& m_list;
};

// The list into result through outline calls: a move closes the open
// figure, lines and curves count only inside a figure, a close ends it, and
// the last open figure is closed at the end.
void WriteResult(const PathElementList& list, IPathGeometry* result)
{
    PathOutlineInfo out(result);
    out.BeginPath();
    bool open = false;
    auto at = [](int32_t v) { return ZelReal(v / kHostScale); };
    for (const int32_t* it = list.begin(); it != list.end(); it = list.next(it)) {
        switch (*it) {
        case region::kMoveElement:
            if (open)
                out.closepath();
            out.moveto(at(it[1]), at(it[2]));
            open = true;
            break;
        case region::kLineElement:
            if (open)
                out.lineto(at(it[1]), at(it[2]));
            break;
        case region::kCurveElement:
            if (open)
                out.curveto(at(it[1]), at(it[2]), at(it[3]), at(it[4]), at(it[5]), at(it[6]));
            break;
        case region::kCloseElement:
            if (open)
                out.closepath();
            open = false;
            break;
        default:
            break;
        }
    }
    if (open)
        out.closepath();
    out.EndPath();
}

// The planar layer's slabs and large blocks come from the services' cache.
// The layer's allocator is per thread and stays installed: a block that
// outlived a computation goes back to the allocator that gave it.
void* TakeBlock(size_t size)
{
    return BlockCache::Services().Allocate(size);
}

void GiveBlock(void* block)
{
    BlockCache::Services().Release(block);
}

const planar::GlobalAllocator kCachedBlocks{&TakeBlock, &GiveBlock};

class CPathCombiner : public CZelImplementation<IPathCombiner> {
public:
    explicit CPathCombiner(IZelUnknown* boss) : CZelImplementation(boss) {}

    ~CPathCombiner() override { Consume(); }

    int32_t AddPath(IPathGeometry* geometry, int32_t fillRule) override
    {
        std::lock_guard lock(ServiceLock());
        try {
            if (geometry == nullptr) {
                m_refused = true;
                return 1;
            }
            // Read and checked in one pass; a refused geometry's part goes.
            auto list = std::make_unique<PathElementList>(fillRule);
            ElementCopy copy(*list);
            if (!ReadGeometryInRange(*geometry, kCoordinateLimit, copy)) {
                m_refused = true;
                return 1;
            }
            m_inputs.push_back(std::move(list));
            return 0;
        } catch (...) {
            m_refused = true;
            return 1;
        }
    }

    int32_t CombinePaths(IPathGeometry* result, int32_t operation, int32_t fillRule, double flatness) override
    {
        std::lock_guard lock(ServiceLock());
        int32_t answer = 1;
        try {
            if (m_inputs.size() >= 2 && !m_refused && result != nullptr && operation >= region::kIntersection &&
                operation <= region::kSomeButNotAll) {
                std::vector<const PathElementList*> inputs;
                inputs.reserve(m_inputs.size());
                for (const auto& input : m_inputs)
                    inputs.push_back(input.get());
                PathElementList combined;
                planar::alloc1global(&kCachedBlocks);
                region::combinePaths(inputs, operation, fillRule, CombineFlatness(flatness), combined);
                WriteResult(combined, result);
                answer = 0;
            }
        } catch (...) {
            answer = 1;
        }
        Consume();
        return answer;
    }

private:
    void Consume()
    {
        while (!m_inputs.empty())
            m_inputs.pop_back();
        m_refused = false;
    }

    std::vector<std::unique_ptr<PathElementList>> m_inputs;
    bool m_refused = false; // an input was refused since the last combination
};

} // namespace
} // namespace skirtline::plugin

ZEL_REGISTER_IMPLEMENTATION(skirtline::plugin::CPathCombiner, kPathCombinerImpl)
