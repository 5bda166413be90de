// The offset run driver. The region builders catch kernel failures in every
// call and keep an error code, so after each stage the driver reads their
// codes into the status as well as catching what reaches its own frames.
// The teardown runs each release under a frame of its own, so one failure
// (the live-block check among them) cannot keep the rest from going back.
#include "Required/Skirtline/offset/OffsetRunDriver.h"

#include <cmath>
#include <new>

namespace skirtline::offset {

using sweep::HandlerFrame;
using sweep::kernelAssert;
using sweep::kernelRaise;
using sweep::PathRecord;

namespace {

// Separately bracketed source paths are united: a face is inside when it is
// inside any of them, and neighbouring faces that are both inside are one.
int32_t UniteValues(void*, int32_t value, int32_t other)
{
    return value | other;
}

int32_t SameUnion(void*, int32_t common, int32_t a, int32_t b)
{
    return (a | common) == (b | common);
}

// Writes every face it is given into one path of a region builder, so that
// neighbouring faces lose the edge between them.
class OnePath final : public sweep::PathSink {
public:
    explicit OnePath(sweep::RegionBuilder& region) : m_region(&region) {}
    void BeginArea(const PathRecord&) override {}
    void EndArea(const PathRecord&) override {}
    void MoveTo(sweep::IntPoint p, const PathRecord&) override { m_region->moveto(p.x, p.y); }
    void LineTo(sweep::IntPoint p, const PathRecord&) override { m_region->lineto(p.x, p.y, 0); }
    void CurveTo(sweep::IntPoint a, sweep::IntPoint b, sweep::IntPoint c, const PathRecord&) override
    {
        m_region->curveto(a.x, a.y, b.x, b.y, c.x, c.y, 0);
    }
    void ClosePath(const PathRecord&) override {}

private:
    sweep::RegionBuilder* m_region;
};

// Between a region's boundary and the offsetter: a region writes one
// ClosePath per face, after its last cycle; every cycle ends where it began,
// and the offsetter's closing join needs each of them closed.
class CycleCloser final : public sweep::PathSink {
public:
    explicit CycleCloser(sweep::PathSink& next) : m_next(&next) {}
    void BeginArea(const PathRecord& r) override { m_next->BeginArea(r); }
    void EndArea(const PathRecord& r) override
    {
        Close(r);
        m_next->EndArea(r);
    }
    void MoveTo(sweep::IntPoint p, const PathRecord& r) override
    {
        Close(r);
        m_open = true;
        m_next->MoveTo(p, r);
    }
    void LineTo(sweep::IntPoint p, const PathRecord& r) override { m_next->LineTo(p, r); }
    void CurveTo(sweep::IntPoint a, sweep::IntPoint b, sweep::IntPoint c, const PathRecord& r) override
    {
        m_next->CurveTo(a, b, c, r);
    }
    void ClosePath(const PathRecord& r) override { Close(r); }

private:
    void Close(const PathRecord& r)
    {
        if (m_open)
            m_next->ClosePath(r);
        m_open = false;
    }
    sweep::PathSink* m_next;
    bool m_open = false;
};

// Between the output region and the writer: each boundary cycle is passed
// on whole and closed, unless more than half its length comes from reversed
// offset pieces (edge kinds with bit 4). Such a cycle, outer or hole, lies
// off the true offset: the offset of a concave stretch tighter than the
// distance, which turns the wrong way round (an inward hole of a dilated
// region, say, where the hole is narrower than the distance).
class CycleFilter final : public sweep::PathSink {
public:
    CycleFilter(sweep::PathSink& next, sweep::KernelAllocator& heap) : m_next(&next), m_calls(heap, sizeof(Call)) {}
    ~CycleFilter() { m_calls.destroy(); }
    void BeginArea(const PathRecord& r) override { m_next->BeginArea(r); }
    void EndArea(const PathRecord& r) override
    {
        Flush();
        m_next->EndArea(r);
    }
    void MoveTo(sweep::IntPoint p, const PathRecord& r) override
    {
        Flush();
        Add({kMove, {p, {}, {}}, r});
    }
    void LineTo(sweep::IntPoint p, const PathRecord& r) override { Add({kLine, {p, {}, {}}, r}); }
    void CurveTo(sweep::IntPoint a, sweep::IntPoint b, sweep::IntPoint c, const PathRecord& r) override
    {
        Add({kCurve, {a, b, c}, r});
    }
    void ClosePath(const PathRecord&) override { Flush(); }

private:
    enum Kind { kMove, kLine, kCurve };
    struct Call {
        Kind kind;
        sweep::IntPoint p[3];
        PathRecord record;
    };
    void Add(const Call& c)
    {
        const int32_t n = m_calls.length();
        m_calls.setLength(n + 1);
        m_calls.as<Call>()[n] = c;
    }
    static double Distance(sweep::IntPoint a, sweep::IntPoint b)
    {
        const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    void Flush()
    {
        const Call* calls = m_calls.as<Call>();
        const int32_t n = m_calls.length();
        if (n > 1 && calls[0].kind == kMove) {
            double total = 0, reversed = 0;
            sweep::IntPoint at = calls[0].p[0];
            for (int32_t i = 1; i < n; ++i) {
                const Call& c = calls[i];
                const sweep::IntPoint end = c.kind == kCurve ? c.p[2] : c.p[0];
                const double l = c.kind == kCurve ? Distance(at, c.p[0]) + Distance(c.p[0], c.p[1]) + Distance(c.p[1], end)
                                                  : Distance(at, end);
                total += l;
                if (c.record.tag & 4)
                    reversed += l;
                at = end;
            }
            if (reversed * 2 <= total) {
                for (int32_t i = 0; i < n; ++i) {
                    const Call& c = calls[i];
                    if (c.kind == kMove)
                        m_next->MoveTo(c.p[0], c.record);
                    else if (c.kind == kLine)
                        m_next->LineTo(c.p[0], c.record);
                    else
                        m_next->CurveTo(c.p[0], c.p[1], c.p[2], c.record);
                }
                m_next->ClosePath(calls[n - 1].record);
            }
        }
        m_calls.setLength(0);
    }

    sweep::PathSink* m_next;
    sweep::KernelVector m_calls;
};

// The kind of an output region's input: areas wind positive.
constexpr int32_t kOutputAreaKind = sweep::kFillPositive;
constexpr int32_t kOutputCloseTag = 2;

} // namespace

// CallbackAllocator

CallbackAllocator::CallbackAllocator(AllocateFn allocateFn, ReleaseFn releaseFn, void* user)
    : KernelAllocator(nullptr), m_allocate(allocateFn), m_release(releaseFn), m_user(user)
{
}

void* CallbackAllocator::allocate(size_t size)
{
    void* block = m_allocate(size, m_user);
    if (block == nullptr)
        kernelRaise(sweep::kKernelOutOfMemory);
    kernelAssert((reinterpret_cast<uintptr_t>(block) & 1) == 0, "odd block address");
    ++m_liveBlocks;
    return block;
}

int CallbackAllocator::free(void* pointer)
{
    if (pointer == nullptr)
        return 1;
    m_release(pointer, m_user);
    --m_liveBlocks;
    return 1;
}

// EdgeLabeler

EdgeLabeler::EdgeLabeler(sweep::PathSink& next, int32_t areaKind) : m_next(&next)
{
    m_own.value = 1;
    m_own.fillRule = areaKind;
    m_own.tag = -1;
}

void EdgeLabeler::BeginPath(const PathRecord&)
{
    m_next->BeginArea(m_own);
}

void EdgeLabeler::EndPath(const PathRecord&)
{
    m_next->EndArea(m_own);
}

void EdgeLabeler::Label(const PathRecord& source, bool closing)
{
    m_source = source;
    const bool turn = (source.flags & (closing ? kTagClosing : kTagJoin)) != 0;
    m_own.tag = (turn ? 2 : 1) + ((source.flags & kTagReversed) ? 4 : 0);
}

void EdgeLabeler::MoveTo(sweep::IntPoint point, const PathRecord& record)
{
    m_source = record;
    m_next->MoveTo(point, m_own);
}

void EdgeLabeler::LineTo(sweep::IntPoint point, const PathRecord& record)
{
    Label(record, false);
    m_next->LineTo(point, m_own);
}

void EdgeLabeler::CurveTo(sweep::IntPoint c1, sweep::IntPoint c2, sweep::IntPoint end, const PathRecord& record)
{
    Label(record, false);
    m_next->CurveTo(c1, c2, end, m_own);
}

void EdgeLabeler::ClosePath(const PathRecord& record)
{
    Label(record, true);
    m_next->ClosePath(m_own);
}

// OffsetRunDriver

OffsetRunDriver::OffsetRunDriver(CallbackAllocator& root, sweep::CallbackChunkAllocator& chunks,
                                 OffsetParams& params, sweep::PathSink& writer, int32_t flags)
    : m_writer(&writer), m_root(&root), m_params(&params), m_flags(flags), m_chunks(&chunks),
      m_pool(root, kPoolBlock)
{
    m_areaTag.value = 1;
    m_areaTag.fillRule = params.inverted == 0 ? sweep::kFillNonZero : sweep::kFillEvenOdd;
    m_areaTag.tag = 0;
    m_unite.mergeValues = &UniteValues;
    m_unite.sameFirst = &SameUnion;
    m_unite.sameSecond = &SameUnion;
}

OffsetRunDriver* OffsetRunDriver::Create(AllocateFn allocateFn, ReleaseFn releaseFn, void* user, int64_t budget,
                                         OffsetParams& params, sweep::PathSink& writer, int32_t flags)
{
    void* rootStorage = allocateFn(sizeof(CallbackAllocator), user);
    if (rootStorage == nullptr) {
        params.status = kOffsetOutOfMemory;
        return nullptr;
    }
    auto* root = new (rootStorage) CallbackAllocator(allocateFn, releaseFn, user);
    sweep::CallbackChunkAllocator* chunks = nullptr;
    OffsetRunDriver* driver = nullptr;
    HandlerFrame frame;
    const bool ok = frame.Run([&] {
        chunks = sweep::makeIn<sweep::CallbackChunkAllocator>(*root, allocateFn, releaseFn, user, kChunkSize, budget,
                                                               sweep::kRootAlignment);
        driver = sweep::makeIn<OffsetRunDriver>(*root, *root, *chunks, params, writer, flags);
    });
    if (ok) {
        params.status = kOffsetOk;
        return driver;
    }
    params.status = frame.code() == sweep::kKernelOutOfMemory ? kOffsetOutOfMemory : kOffsetFailed;
    HandlerFrame cleanup;
    cleanup.Run([&] {
        if (chunks != nullptr)
            chunks->release(*root);
    });
    releaseFn(rootStorage, user);
    return nullptr;
}

Offsetter* OffsetRunDriver::NewOffsetter()
{
    const OffsetParams& p = *m_params;
    return sweep::makeIn<Offsetter>(m_pool, nullptr, p.distance, p.tolerance, p.mode == kOffsetRegion, p.joinKind,
                                    p.miterLimit, p.miterCutoff, p.roundRadius, 1.0);
}

sweep::RegionBuilder* OffsetRunDriver::NewRegion(bool unite)
{
    sweep::RegionBuilder* region = sweep::RegionBuilder::create(*m_chunks, 1.0, 0.25);
    if (region == nullptr)
        kernelRaise(sweep::kKernelOutOfMemory);
    region->setCallbacks(unite ? &m_unite : nullptr);
    return region;
}

void OffsetRunDriver::NoteRegionError(const sweep::RegionBuilder* region)
{
    if (region == nullptr || region->errorCode() == sweep::kRegionNoError || m_params->status != kOffsetOk)
        return;
    m_params->status = region->errorCode() == sweep::kRegionOutOfMemory ? kOffsetOutOfMemory : kOffsetFailed;
}

sweep::PathSink* OffsetRunDriver::Begin(const PathRecord** tag)
{
    *tag = nullptr;
    if (m_params->status != kOffsetOk)
        return nullptr;
    sweep::PathSink* sink = nullptr;
    switch (m_params->mode) {
    case kOffsetRegion:
        Guard([&] {
            m_inputRegion = NewRegion(true);
            sink = &m_inputRegion->pathSink(0, 0);
        });
        NoteRegionError(m_inputRegion);
        *tag = &m_areaTag;
        break;
    case kOffsetOutline:
        Guard([&] {
            m_offsetter = NewOffsetter();
            m_outputRecorder = sweep::makeIn<sweep::OpenPathRecorder>(m_pool, *this, *m_writer);
            m_offsetter->setNext(m_outputRecorder);
            sink = m_offsetter;
        });
        break;
    default:
        m_params->status = kOffsetModeNotSupported;
        break;
    }
    return m_params->status == kOffsetOk ? sink : nullptr;
}

void OffsetRunDriver::RunRegionOffset()
{
    // Separately bracketed paths: the faces inside any of them are written
    // into one path of a second region, whose faces are their union without
    // the edges between neighbours (which an inward offset must not see).
    sweep::RegionBuilder* source = m_inputRegion;
    int32_t generation = 0;
    if (const uint32_t levels = m_inputRegion->mergeLevels(); levels != 0 && levels != 1) {
        m_unionRegion = NewRegion(false);
        OnePath into(*m_unionRegion);
        m_unionRegion->beginPath(1, sweep::kFillNonZero, 0);
        for (sweep::ResultRegion* r = m_inputRegion->firstResult(&generation); r != nullptr;
             r = m_inputRegion->nextResult(r, generation)) {
            if (m_inputRegion->testRegion(r, generation) != 0)
                m_inputRegion->writeBoundary(r, generation, true, into, false);
        }
        m_unionRegion->endPath();
        NoteRegionError(m_inputRegion);
        NoteRegionError(m_unionRegion);
        if (m_params->status != kOffsetOk)
            return;
        source = m_unionRegion;
    }
    m_offsetter = NewOffsetter();
    m_outputRegion = NewRegion(false);
    EdgeLabeler labeler(m_outputRegion->pathSink(1, kOutputCloseTag), m_flags == 0 ? kOutputAreaKind : 0);
    labeler.BeginPath(PathRecord{});
    m_offsetter->setNext(&labeler);
    CycleCloser closer(*m_offsetter);
    for (sweep::ResultRegion* r = source->firstResult(&generation); r != nullptr;
         r = source->nextResult(r, generation)) {
        if (source->testRegion(r, generation) != 0)
            source->writeBoundary(r, generation, false, closer, false);
    }
    labeler.EndPath(PathRecord{});
    m_offsetter->setNext(nullptr);
    NoteRegionError(source);
    NoteRegionError(m_outputRegion);
    if (m_params->status != kOffsetOk)
        return;
    CycleFilter filter(*m_writer, *m_root);
    for (sweep::ResultRegion* r = m_outputRegion->firstResult(&generation); r != nullptr;
         r = m_outputRegion->nextResult(r, generation)) {
        if (m_outputRegion->testRegion(r, generation) != 0)
            m_outputRegion->writeBoundary(r, generation, true, filter, true);
    }
    NoteRegionError(m_outputRegion);
}

int64_t OffsetRunDriver::Run()
{
    if (m_params->status == kOffsetOk) {
        switch (m_params->mode) {
        case kOffsetRegion:
            Guard([&] { RunRegionOffset(); });
            break;
        case kOffsetOutline:
            Guard([&] { m_outputRecorder->finish(); });
            break;
        default:
            m_params->status = kOffsetModeNotSupported;
            break;
        }
    }
    const int64_t inUse = m_chunks->bytesInUse();
    Destroy(this);
    return inUse;
}

void OffsetRunDriver::Destroy(OffsetRunDriver* driver)
{
    OffsetParams& params = *driver->m_params;
    CallbackAllocator* root = driver->m_root;
    sweep::CallbackChunkAllocator* chunks = driver->m_chunks;
    auto step = [&](auto&& body) {
        HandlerFrame frame;
        if (!frame.Run(body) && params.status == kOffsetOk)
            params.status = kOffsetFailed;
    };
    step([&] {
        if (driver->m_outputRecorder != nullptr)
            driver->m_outputRecorder->~OpenPathRecorder();
    });
    step([&] {
        if (driver->m_inputRegion != nullptr)
            driver->m_inputRegion->destroy();
    });
    step([&] {
        if (driver->m_unionRegion != nullptr)
            driver->m_unionRegion->destroy();
    });
    step([&] {
        if (driver->m_outputRegion != nullptr)
            driver->m_outputRegion->destroy();
    });
    step([&] { driver->m_pool.releaseAll(); });
    step([&] { chunks->releaseAll(); });
    step([&] { chunks->release(*root); });
    step([&] {
        driver->~OffsetRunDriver();
        root->free(driver);
    });
    step([&] { kernelAssert(root->liveBlocks() == 0, "offset run: blocks not given back"); });
    // The root's own storage: the first block taken, the last given back.
    const ReleaseFn release = root->releaseFn();
    void* user = root->user();
    root->~CallbackAllocator();
    release(root, user);
}

} // namespace skirtline::offset
