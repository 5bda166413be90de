// The offset-path service. The source is copied into a scratch geometry of
// our own class (the caller may hand the same geometry as source and as the
// result's target), checked, and read into memory before the run starts, so
// no host call happens inside the engine but the writer's; the run works in
// hundredths of a point on a budget of half the available memory, its blocks
// kept for the next run.
#include "Platform/Public/IImages.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Skirtline/kernel/sweep/ExactMath.h"
#include "Required/Skirtline/offset/OffsetRunDriver.h"
#include "Required/Skirtline/plugin/BlockCache.h"
#include "Required/Skirtline/plugin/GeometryReader.h"
#include "Required/Skirtline/plugin/OffsetSettings.h"
#include "Required/Skirtline/plugin/OutlineWriter.h"
#include "Required/Skirtline/plugin/ServiceLock.h"
#include "Required/Skirtline/plugin/SkirtlineInterfaces.h"

#include <vector>

namespace skirtline::plugin {
namespace {

using offset::OffsetParams;

constexpr double kCoordinateLimit = sweep::kMaxSweepCoordinate;

// The run's blocks come from the service's cache (the service lock is held
// throughout a run).
void* AllocateBlock(size_t size, void*)
{
    return BlockCache::Services().Allocate(size);
}

void ReleaseBlock(void* block, void*)
{
    BlockCache::Services().Release(block);
}

// The source as read, path by path, replayed into the run's input sink.
class SourceCopy final : public GeometryVisitor {
public:
    void BeginGeometryPath() override { m_ops.push_back({kBegin}); }
    void MoveTo(HostPoint p) override { m_ops.push_back({kMove, {p}}); }
    void LineTo(HostPoint p) override { m_ops.push_back({kLine, {p}}); }
    void CurveTo(HostPoint c1, HostPoint c2, HostPoint end) override { m_ops.push_back({kCurve, {c1, c2, end}}); }
    void EndGeometryPath(bool hadPoints, bool open) override
    {
        m_ops.push_back({hadPoints && !open ? kEndClosed : kEnd});
    }

    // compound: one bracket around everything, else one per path.
    void Feed(sweep::PathSink& sink, const sweep::PathRecord& tag, bool compound) const
    {
        if (compound) {
            sink.BeginPath(tag);
            sink.BeginArea(tag);
        }
        for (const Op& op : m_ops) {
            switch (op.kind) {
            case kBegin:
                if (!compound) {
                    sink.BeginPath(tag);
                    sink.BeginArea(tag);
                }
                break;
            case kMove:
                sink.MoveTo(At(op, 0), tag);
                break;
            case kLine:
                sink.LineTo(At(op, 0), tag);
                break;
            case kCurve:
                sink.CurveTo(At(op, 0), At(op, 1), At(op, 2), tag);
                break;
            case kEndClosed:
            case kEnd:
                if (op.kind == kEndClosed)
                    sink.ClosePath(tag);
                if (!compound) {
                    sink.EndArea(tag);
                    sink.EndPath(tag);
                }
                break;
            }
        }
        if (compound) {
            sink.EndArea(tag);
            sink.EndPath(tag);
        }
    }

private:
    enum Kind { kBegin, kMove, kLine, kCurve, kEnd, kEndClosed };
    struct Op {
        Kind kind;
        HostPoint p[3] = {};
    };
    static sweep::IntPoint At(const Op& op, int i) { return {op.p[i].x, op.p[i].y}; }
    std::vector<Op> m_ops;
};

int64_t Budget()
{
    uint64_t available = 0;
    if (Utils<ISystemInfo> info; info)
        available = info->GetAvailPhysicalMem();
    return OffsetBudget(available);
}

class CPathOffsetter : public CZelImplementation<IPathOffsetter> {
public:
    explicit CPathOffsetter(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t OffsetContour(IPathGeometry* source, PathOutlineInfo* result, const ZelReal& distance, int32_t mode,
                          int32_t joinKind, int32_t endKind, const ZelReal& miterLimit, int16_t compound) override
    {
        std::lock_guard lock(ServiceLock());
        try {
            return Offset(source, result, distance, mode, joinKind, endKind, miterLimit, compound);
        } catch (...) {
            // Only the reading can get here (the run is torn down before
            // anything else may throw): nothing was written.
            return 1;
        }
    }

private:
    int32_t Offset(IPathGeometry* source, PathOutlineInfo* result, double distance, int32_t mode, int32_t joinKind,
                   int32_t endKind, double miterLimit, int16_t compound)
    {
        OffsetParams params;
        if (!MakeOffsetParams(distance, mode, joinKind, endKind, miterLimit, &params))
            return 1;
        if (source == nullptr || result == nullptr)
            return 1;
        for (int32_t i = 0, n = source->GetNumPaths(); i < n; ++i) {
            if (source->IsPathOpen(i)) {
                params.anyOpen = 1;
                break;
            }
        }

        InterfacePtr<IPathGeometry> scratch(CreateObjectTyped<IPathGeometry>(kPathOffsetterScratchBoss));
        if (!scratch || !scratch->CopyPathGeometry(source) || !GeometryInRange(*scratch, kCoordinateLimit, sweep::kMaxSweepLineSpan))
            return 1;
        SourceCopy copy;
        ReadGeometry(*scratch, copy);

        OutlineWriter writer(*result, params.anyOpen != 0 && mode == offset::kOffsetOutline);
        offset::OffsetRunDriver* driver =
            offset::OffsetRunDriver::Create(&AllocateBlock, &ReleaseBlock, nullptr, Budget(), params, writer, 0);
        if (driver == nullptr)
            return 1 + params.status;
        const sweep::PathRecord* tag = nullptr;
        sweep::PathSink* sink = driver->Begin(&tag);
        try {
            result->BeginPath();
        } catch (...) {
            params.status = offset::kOffsetFailed;
        }
        if (sink != nullptr)
            driver->Feed([&] { copy.Feed(*sink, tag != nullptr ? *tag : sweep::PathRecord{}, compound != 0); });
        driver->Run();
        try {
            result->EndPath();
        } catch (...) {
            if (params.status == offset::kOffsetOk)
                params.status = offset::kOffsetFailed;
        }
        return params.status == offset::kOffsetOk ? 0 : 1 + params.status;
    }
};

} // namespace
} // namespace skirtline::plugin

ZEL_REGISTER_IMPLEMENTATION(skirtline::plugin::CPathOffsetter, kPathOffsetterImpl)
