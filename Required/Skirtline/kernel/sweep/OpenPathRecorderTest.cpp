// The open-path recorder behind a fake driver: call order, replay tags,
// closed subpaths, trimming of a loop, and failures that become the status.
#include "Required/Skirtline/kernel/sweep/OpenPathRecorder.h"
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace skirtline::sweep::test {
namespace {

class FakeDriver final : public RecorderDriver {
public:
    explicit FakeDriver(bool trim = true, int64_t budget = 0) : m_root(budget), m_trim(trim) {}
    ~FakeDriver() { EXPECT_EQ(m_heap.live(), 0); }
    int16_t status() const override { return m_status; }
    void setStatus(int16_t s) override { m_status = s; }
    double distance() const override { return 1000; }
    bool trimming() const override { return m_trim; }
    KernelAllocator& nodeAllocator() override { return m_heap; }
    KernelAllocator& regionRoot() override { return m_root.root(); }

private:
    HeapAllocator m_heap;
    TestRoot m_root;
    bool m_trim;
    int16_t m_status = 0;
};

PathRecord Tagged(uint32_t flags = 0)
{
    PathRecord r;
    r.flags = flags;
    return r;
}

std::string Tags(const RecordingSink& sink)
{
    std::string s;
    for (const SinkCall& c : sink.calls) {
        if (c.kind == SinkCall::kCurveTo)
            s += std::to_string(c.record.tag) + " ";
    }
    return s;
}

TEST(OpenPathRecorder, SegmentsBeforeAMoveAreRefused)
{
    FakeDriver driver;
    RecordingSink out;
    OpenPathRecorder recorder(driver, out);
    struct Case {
        void (*call)(OpenPathRecorder&);
        const char* message;
    } cases[] = {
        {[](OpenPathRecorder& r) { r.LineTo({1, 1}, PathRecord{}); }, "Lineto without preceeding moveto."},
        {[](OpenPathRecorder& r) { r.CurveTo({1, 1}, {2, 2}, {3, 3}, PathRecord{}); }, "Curveto without preceeding moveto."},
    };
    for (const Case& c : cases) {
        HandlerFrame frame;
        EXPECT_FALSE(frame.Run([&] { c.call(recorder); }));
        EXPECT_EQ(frame.code(), kKernelPathOrder);
        EXPECT_STREQ(frame.message(), c.message);
    }
    EXPECT_TRUE(out.calls.empty());
}

TEST(OpenPathRecorder, OpenSubpathReplaysUnchanged)
{
    FakeDriver driver;
    RecordingSink out;
    OpenPathRecorder recorder(driver, out);
    recorder.MoveTo({0, 0}, Tagged());
    recorder.LineTo({100, 0}, Tagged());
    recorder.CurveTo({150, 0}, {200, 50}, {200, 100}, Tagged());
    recorder.LineTo({200, 300}, Tagged());
    recorder.EndArea(Tagged());
    EXPECT_EQ(driver.status(), 0);
    EXPECT_EQ(out.Shape(), "AMCCCa");
    EXPECT_EQ(Tags(out), "1 3 5 ");
    EXPECT_EQ(out.calls[1].record.tag, -1);
    // The curve's controls come through.
    EXPECT_EQ(out.calls[3].p[0], (IntPoint{150, 0}));
    EXPECT_EQ(out.calls[3].p[1], (IntPoint{200, 50}));
}

TEST(OpenPathRecorder, ClosedSubpathMergesItsEndNode)
{
    FakeDriver driver;
    RecordingSink out;
    OpenPathRecorder recorder(driver, out);
    recorder.MoveTo({0, 0}, Tagged());
    recorder.LineTo({100, 0}, Tagged());
    recorder.LineTo({100, 100}, Tagged());
    recorder.LineTo({0, 0}, Tagged());
    recorder.ClosePath(Tagged());
    recorder.finish();
    // Three nodes, three segments, the last back to node 0, then the close.
    EXPECT_EQ(out.Shape(), "AMCCCZa");
    EXPECT_EQ(out.calls.back().kind, SinkCall::kEndArea);
    EXPECT_EQ(out.calls[4].p[2], (IntPoint{0, 0}));
}

TEST(OpenPathRecorder, HiddenSegmentsBreakTheRuns)
{
    FakeDriver driver;
    RecordingSink out;
    OpenPathRecorder recorder(driver, out);
    recorder.MoveTo({0, 0}, Tagged());
    recorder.LineTo({10, 0}, Tagged());
    recorder.LineTo({20, 0}, Tagged(kRecordHidden));
    recorder.LineTo({30, 0}, Tagged());
    recorder.finish();
    EXPECT_EQ(out.Shape(), "AMCaAMCa");
    EXPECT_EQ(Tags(out), "1 5 ");

    // Without trimming the hidden segment is written, tagged undrawn.
    FakeDriver plain(false);
    RecordingSink all;
    OpenPathRecorder keep(plain, all);
    keep.MoveTo({0, 0}, Tagged());
    keep.LineTo({10, 0}, Tagged());
    keep.LineTo({20, 0}, Tagged(kRecordHidden));
    keep.finish();
    EXPECT_EQ(Tags(all), "1 2 ");
}

// An anticlockwise square whose corner at (100, 100) overshoots into a small
// clockwise loop, its join flagged as given.
void SquareWithLoop(OpenPathRecorder& r, uint32_t joinFlags)
{
    r.MoveTo({0, 0}, Tagged());
    r.LineTo({100, 0}, Tagged());
    r.LineTo({100, 120}, Tagged());
    r.LineTo({120, 100}, Tagged(joinFlags));
    r.LineTo({0, 100}, Tagged());
    r.LineTo({0, 0}, Tagged());
    r.ClosePath(Tagged());
    r.finish();
}

TEST(OpenPathRecorder, TrimsALoopThatTurnsTheOtherWay)
{
    // The loop is off the boundary of the enclosed region and is cut from
    // (100, 100) to (100, 100) again, through the special join.
    FakeDriver driver;
    RecordingSink out;
    OpenPathRecorder recorder(driver, out);
    SquareWithLoop(recorder, kRecordSpecial);
    EXPECT_EQ(driver.status(), 0);
    // What is drawn is the square: every drawn piece stays inside it.
    int drawn = 0;
    for (const SinkCall& c : out.calls) {
        if (c.kind != SinkCall::kCurveTo || (c.record.tag & 1) == 0)
            continue;
        ++drawn;
        EXPECT_LE(c.p[2].x, 100);
        EXPECT_LE(c.p[2].y, 100);
    }
    EXPECT_GE(drawn, 4);
    EXPECT_EQ(out.Shape().find('Z'), std::string::npos); // cut open, so not closed

    // The same path without the special flag is left alone.
    FakeDriver plain;
    RecordingSink whole;
    OpenPathRecorder keep(plain, whole);
    SquareWithLoop(keep, 0);
    EXPECT_EQ(whole.Shape(), "AMCCCCCZa");
}

TEST(OpenPathRecorder, FailuresBecomeTheStatus)
{
    // A budget too small for a region builder: out of memory, status 1.
    FakeDriver driver(true, 1);
    RecordingSink out;
    OpenPathRecorder recorder(driver, out);
    recorder.MoveTo({0, 0}, Tagged());
    recorder.LineTo({100, 0}, Tagged(kRecordSpecial));
    recorder.LineTo({100, 100}, Tagged());
    recorder.finish();
    EXPECT_EQ(driver.status(), 1);
    EXPECT_TRUE(out.calls.empty());
    // Once failed, later subpaths are only checked for order.
    recorder.MoveTo({0, 0}, Tagged());
    recorder.LineTo({5, 5}, Tagged());
    recorder.finish();
    EXPECT_TRUE(out.calls.empty());
}

} // namespace
} // namespace skirtline::sweep::test
