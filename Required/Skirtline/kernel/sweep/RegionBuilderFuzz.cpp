// Fuzzes the region builder with random path calls: paths under every fill
// rule, lines and curves, protocol errors, coordinates near and past the
// limits, then every result tested, written and walked, and the same calls
// through the open-path recorder. Nothing may crash or leak; failures must
// come back as codes.
#include "Required/Skirtline/kernel/sweep/OpenPathRecorder.h"
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace skirtline::sweep;

// One input byte stream: an opcode byte, then its arguments.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    // Past the end this yields 0 without advancing, so a call cut off by the end of the input
    // still gets all its arguments. A lone opcode byte 1 becomes a MoveTo to (0, 0).
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t coordinate()
    {
        const int16_t v = static_cast<int16_t>(byte() | (byte() << 8));
        // Mostly small coordinates (many coincidences), sometimes large ones.
        const uint8_t scale = byte();
        // The remainder keeps the sign of v, so these coordinates lie between -63 and 63.
        if (scale < 200)
            return v % 64;
        if (scale < 250)
            return v * 16;
        // Even the extreme, -32768 * 16384 = -536870912, still fits int32, so the multiplication
        // itself cannot overflow.
        return v * 16384; // beyond the sweep's range once in a while
    }
};

class Driver final : public RecorderDriver {
public:
    explicit Driver(CallbackChunkAllocator& root) : m_root(&root) {}
    // The recorder is declared after the driver and so is destroyed first; whatever nodes are
    // still live here were not given back by it.
    ~Driver()
    {
        if (m_heap.live() != 0)
            std::abort(); // node storage leaked
    }
    int16_t status() const override { return m_status; }
    void setStatus(int16_t s) override { m_status = s; }
    double distance() const override { return 300; }
    bool trimming() const override { return true; }
    KernelAllocator& nodeAllocator() override { return m_heap; }
    KernelAllocator& regionRoot() override { return *m_root; }

private:
    test::HeapAllocator m_heap;
    CallbackChunkAllocator* m_root;
    int16_t m_status = 0;
};

class CountingSink final : public PathSink {
public:
    void BeginArea(const PathRecord&) override { ++calls; }
    void EndArea(const PathRecord&) override { ++calls; }
    void MoveTo(IntPoint p, const PathRecord&) override { sum += p.x ^ p.y; }
    void LineTo(IntPoint p, const PathRecord&) override { sum += p.x ^ p.y; }
    void CurveTo(IntPoint a, IntPoint b, IntPoint c, const PathRecord&) override { sum += a.x + b.y + c.x; }
    void ClosePath(const PathRecord&) override { ++calls; }
    int64_t calls = 0;
    int64_t sum = 0;
};

// The user pointer must point to an int64_t, which gathers the tags and the count of first pieces.
int Walk(void* user, bool first, const BoundaryPosition& position)
{
    *static_cast<int64_t*>(user) += pieceTag(position) + (first ? 1 : 0);
    const SegmentParameters s = segmentParameters(position);
    return s.startParameter > 2 ? 1 : 0;
}

// Turns the bytes into sink calls without checking their order, so moves outside a path or ends
// without a begin reach the sink as they come. The builder's sink and the recorder both get their
// calls from here, which gives them the same sequence.
void Replay(const uint8_t* data, size_t size, PathSink& sink)
{
    Reader in{data, size};
    // The record outlives each step: value and fillRule stay as the last BeginArea left them,
    // while tag and flags are set anew for each opcode.
    PathRecord r;
    int32_t x = 0, y = 0;
    while (in.more()) {
        const uint8_t op = in.byte();
        // The low three bits pick the call and the upper five are the tag. Opcode 0x4A gives 0x4A
        // % 8 = 2, a line, with tag 9; bit 0x40 also marks it special, so a special record's tag
        // has its bit of value 8 set.
        r.tag = op >> 3;
        r.flags = (op & 0x40) ? uint32_t{kRecordSpecial} : 0u;
        switch (op % 8) {
        case 0:
            r.value = 1;
            r.fillRule = in.byte() % 5; // 4 is not a rule
            sink.BeginArea(r);
            break;
        case 1:
            x = in.coordinate();
            y = in.coordinate();
            sink.MoveTo({x, y}, r);
            break;
        case 2:
        case 3:
            x = in.coordinate();
            y = in.coordinate();
            sink.LineTo({x, y}, r);
            break;
        case 4: {
            // Braced initializers are evaluated left to right, so x is read before y.
            const IntPoint a{in.coordinate(), in.coordinate()};
            const IntPoint b{in.coordinate(), in.coordinate()};
            x = in.coordinate();
            y = in.coordinate();
            sink.CurveTo(a, b, {x, y}, r);
            break;
        }
        case 5:
            sink.ClosePath(r);
            break;
        case 6:
            sink.EndArea(r);
            break;
        default:
            sink.BeginPath(r);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    using namespace skirtline::sweep;
    test::TestRoot root(static_cast<int64_t>(kRootChunkSize) * 256);
    RegionBuilder* b = RegionBuilder::create(root.root(), 1.0, 0.25);
    if (b == nullptr)
        std::abort();
    b->setCallbacks(nullptr);
    // The input's length, not its content, sets the modes here and below. A size of 13 closes
    // subpaths on ClosePath, writes whole segments and skips mostly tagged ones, but leaves
    // allPieces off.
    Replay(data, size, b->pathSink(size % 2, 7));
    // The input may stop in the middle of a path; ending it here lets the results be read.
    if (b->state() != kBuilderFailed && b->state() != kBuilderReady)
        b->endPath();
    int32_t generation = 0;
    CountingSink out;
    int64_t walked = 0;
    for (ResultRegion* r = b->firstResult(&generation); r != nullptr; r = b->nextResult(r, generation)) {
        if (b->testRegion(r, generation) != 0) {
            b->writeBoundary(r, generation, (size & 4) != 0, out, (size & 8) != 0);
            b->walkBoundary(r, generation, &Walk, &walked, (size & 16) != 0);
        }
    }
    // The code must be read before destroy. The range check also lets through 304, 307 and 308,
    // which the enum does not name.
    const int32_t error = b->errorCode();
    if (error != 0 && error != kRegionOutOfMemory && error != kRegionKernelFailure && error != kRegionPathOrder &&
        (error < 301 || error > 309))
        std::abort();
    b->destroy();

    // The same calls through the recorder; order errors raise code 2.
    test::TestRoot recorderRoot(static_cast<int64_t>(kRootChunkSize) * 256);
    {
        // The inner scope ends the driver's life before the function returns, so its leak check
        // runs for each input that gets this far.
        Driver driver(recorderRoot.root());
        CountingSink recorded;
        OpenPathRecorder recorder(driver, recorded);
        HandlerFrame frame;
        // The builder catches kernel failures itself, but the recorder lets them out to its
        // caller, so this pass needs a frame of its own. Any code other than the path order one
        // aborts.
        if (!frame.Run([&] {
                Replay(data, size, recorder);
                recorder.finish();
            })) {
            if (frame.code() != kKernelPathOrder)
                std::abort();
        }
    }
    // The volatile store makes the sums observable, so the work that produced them cannot be
    // optimized away.
    volatile int64_t sink = out.sum + out.calls + walked;
    (void)sink;
    return 0;
}
