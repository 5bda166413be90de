#include "Required/Transparency/effects/BlurEngine.h"

#include "Required/Transparency/effects/BlurKernels.h"
#include "Required/Transparency/effects/FeatherDistance.h"

#include "Required/Transparency/effects/EffectsTestSupport.h"

#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace transparency;
using namespace transparency::test;

// The available memory the engine sees, and how often it looked.
uint64_t gAvailable = 0;
int gReadings = 0;
uint64_t Available()
{
    ++gReadings;
    return gAvailable;
}

// Blurs with work buffers of about `each` bytes (0: as much as the machine
// has); images are made beforehand, with the machine's memory.
int32_t BlurWithin(uint64_t each, XPBlurImage* source, XPBlurImage* destination, float radius, int32_t flags = 0)
{
    gAvailable = 8 * each; // the first try's budget is half of it, a quarter of that per buffer
    gReadings = 0;
    if (each)
        win32::SetAvailPhysicalMemSource(&Available);
    int32_t result = XPBlurMask(source, destination, radius, flags);
    win32::SetAvailPhysicalMemSource(nullptr);
    return result;
}

using BlurEngine = ::testing::Test;

// An image that records the rectangles written to it.
class RecordingImage : public XPMemoryImage {
public:
    using XPMemoryImage::XPMemoryImage;
    int32_t WriteRows(const XPRect& rect, const uint8_t* buffer) override
    {
        writes.push_back(rect);
        return XPMemoryImage::WriteRows(rect, buffer);
    }
    std::vector<XPRect> writes;
};

XPImageRef Recording(int32_t width, int32_t height)
{
    BlitwellRef space = Gray();
    return XPImageRef(new RecordingImage(BlitwellRef(blitwell::NewImageAlloc({0, 0, width, height}, space.Get(), 8))));
}

Pixels Blurred(const Pixels& in, int32_t width, int32_t height, float radius, uint64_t each = 0)
{
    XPImageRef src = MemoryImage(width, height);
    XPImageRef dst = MemoryImage(width, height);
    WriteAll(src.Get(), in);
    EXPECT_EQ(BlurWithin(each, src.Get(), dst.Get(), radius), kBlurOK);
    return ReadAll(dst.Get());
}

TEST_F(BlurEngine, TinyRadiusCopies)
{
    const Pixels noise = Noise(61, 17, 5);
    EXPECT_EQ(Blurred(noise, 61, 17, 0.05f), noise);
    EXPECT_EQ(Blurred(noise, 61, 17, 0.0f), noise);
}

TEST_F(BlurEngine, ConstantStaysConstantInEveryMode)
{
    const float radii[] = {0.05f, 0.5f, 1.0f, 2.2f, 5.0f, 20.0f, 59.9f, 60.0f, 150.0f};
    for (float r : radii) {
        for (int value : {0, 1, 127, 254, 255}) {
            SCOPED_TRACE(::testing::Message() << "radius " << r << " value " << value);
            const Pixels flat(37 * 23, uint8_t(value));
            EXPECT_EQ(Blurred(flat, 37, 23, r), flat);
        }
    }
}

int32_t RadiusSum(float r)
{
    int32_t radii[kMaxBoxRadii], count = 0, sum = 0;
    BuildBoxRadii(r, radii, &count, false);
    for (int32_t k = 0; k < count; ++k)
        sum += radii[k];
    return sum;
}

// The padding of a band in the mode the radius gets with plenty of memory.
int32_t BandPad(float r)
{
    int32_t weights[2 * kMaxKernelBuildHalfWidth + 1], n = 0;
    if (BuildSmallKernel(r, weights, &n))
        return n;
    return r < kColumnRowRadius ? RadiusSum(r) : 0;
}

TEST_F(BlurEngine, ModeFollowsRadiusAndMemory)
{
    // Square boxes write row bands, once each with plenty of memory; the
    // column mode first writes its column bands over the full height, then
    // the rows again.
    const int32_t w = 100, h = 40;
    const uint64_t bandWidth = uint64_t(w + 2 * RadiusSum(59.9f));
    const uint64_t pad = 2 * uint64_t(RadiusSum(59.9f));
    struct Case {
        float radius;
        uint64_t each; // 0: plenty
        bool columnsFirst;
    } cases[] = {
        {59.9f, 0, false},
        {60.0f, 0, true},
        // Room for fewer than two output rows sends 59.9 down the columns too.
        {59.9f, bandWidth * (pad + 1), true},
        {59.9f, bandWidth * (pad + 2), false},
    };
    const Pixels noise = Noise(w, h, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.radius << " " << c.each);
        XPImageRef src = MemoryImage(w, h);
        WriteAll(src.Get(), noise);
        XPImageRef dst = Recording(w, h);
        ASSERT_EQ(BlurWithin(c.each, src.Get(), dst.Get(), c.radius), kBlurOK);
        const auto& writes = static_cast<RecordingImage*>(dst.Get())->writes;
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.size() >= 2 && writes.front().Height() == h, c.columnsFirst) << writes.size();
    }
}

TEST_F(BlurEngine, BandsJoinWithoutSeams)
{
    // The same blur with plenty of memory and with room for a few rows per
    // band gives the same bytes, in every mode, in place or not.
    const int32_t w = 200, h = 150;
    const Pixels noise = Noise(w, h, 3);
    for (float r : {1.0f, 2.2f, 5.0f, 20.0f, 60.0f}) {
        const Pixels whole = Blurred(noise, w, h, r);
        const int32_t pad = BandPad(r);
        const uint64_t bandWidth = uint64_t(w + 2 * pad);
        for (uint64_t rows : {uint64_t(2 * pad + 3), uint64_t(2 * pad + 17)}) {
            SCOPED_TRACE(::testing::Message() << "radius " << r << " rows " << rows);
            EXPECT_EQ(Blurred(noise, w, h, r, bandWidth * rows), whole);
            XPImageRef same = MemoryImage(w, h);
            WriteAll(same.Get(), noise);
            ASSERT_EQ(BlurWithin(bandWidth * rows, same.Get(), same.Get(), r), kBlurOK);
            EXPECT_EQ(ReadAll(same.Get()), whole) << "in place";
        }
    }
}

TEST_F(BlurEngine, ChannelsBlurApart)
{
    const int32_t w = 45, h = 31;
    std::vector<Pixels> planes;
    for (uint32_t c = 0; c < 4; ++c)
        planes.push_back(Noise(w, h, 100 + c));
    Pixels interleaved(size_t(w * h * 4));
    for (size_t i = 0; i < size_t(w * h); ++i)
        for (size_t c = 0; c < 4; ++c)
            interleaved[i * 4 + c] = planes[c][i];
    for (float r : {1.0f, 5.0f, 60.0f}) {
        SCOPED_TRACE(r);
        XPImageRef src = MemoryImage(w, h, Cmyk());
        XPImageRef dst = MemoryImage(w, h, Cmyk());
        WriteAll(src.Get(), interleaved);
        ASSERT_EQ(XPBlurMask(src.Get(), dst.Get(), r, 0), kBlurOK);
        const Pixels out = ReadAll(dst.Get());
        for (size_t c = 0; c < 4; ++c) {
            const Pixels alone = Blurred(planes[c], w, h, r);
            bool same = true;
            for (size_t i = 0; i < size_t(w * h); ++i)
                same = same && out[i * 4 + c] == alone[i];
            EXPECT_TRUE(same) << "channel " << c;
        }
    }
}

TEST_F(BlurEngine, TrackedBoundsCoverTheNonZeroOutput)
{
    const int32_t w = 300, h = 200;
    Pixels blob(size_t(w * h), 0);
    for (int32_t y = 120; y < 130; ++y)
        for (int32_t x = 40; x < 47; ++x)
            blob[size_t(y * w + x)] = 255;
    for (float r : {1.0f, 5.0f, 60.0f}) {
        SCOPED_TRACE(r);
        // Small bands: most are all zero and must leave the bounds alone.
        XPImageRef src = MemoryImage(w, h);
        WriteAll(src.Get(), blob);
        XPImageRef dst = DiskImage(w, h);
        ASSERT_EQ(BlurWithin(uint64_t(w + 500) * 260, src.Get(), dst.Get(), r, kBlurTrackBounds), kBlurOK);
        ASSERT_TRUE(dst->HasChangedBounds());
        XPRect recorded;
        dst->GetChangedBounds(&recorded);
        // The recorded rectangle is the bounding box of what the blur wrote.
        const Pixels out = Blurred(blob, w, h, r);
        XPRect expected{w, h, 0, 0};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (out[size_t(y * w + x)])
                    expected = {std::min(expected.left, x), std::min(expected.top, y),
                                std::max(expected.right, x + 1), std::max(expected.bottom, y + 1)};
        EXPECT_EQ(recorded, expected);
        XPRect bounds;
        dst->GetBounds(&bounds);
        EXPECT_EQ(bounds, (XPRect{0, 0, expected.right - expected.left, expected.bottom - expected.top}));
    }
    XPImageRef zero = MemoryImage(50, 50);
    XPImageRef dst = DiskImage(50, 50);
    ASSERT_EQ(XPBlurMask(zero.Get(), dst.Get(), 5.0f, kBlurTrackBounds), kBlurOK);
    XPRect empty;
    dst->GetChangedBounds(&empty);
    EXPECT_TRUE(empty.IsEmpty()) << "all-zero output gives empty bounds";
}

TEST_F(BlurEngine, TooLittleMemoryForOnePaddedRow)
{
    // Room for less than one row of output at every divisor: the driver
    // measures twice per try and gives up after the fourth.
    XPImageRef src = MemoryImage(1000, 50);
    XPImageRef dst = MemoryImage(1000, 50);
    EXPECT_EQ(BlurWithin(300, src.Get(), dst.Get(), 5.0f), kBlurOutOfMemory);
    EXPECT_EQ(gReadings, 8);
}

TEST_F(BlurEngine, RefusesMismatchedImages)
{
    XPImageRef a = MemoryImage(20, 10);
    XPImageRef b = MemoryImage(20, 11);
    XPImageRef c = MemoryImage(20, 10, Cmyk());
    EXPECT_EQ(XPBlurMask(a.Get(), b.Get(), 5.0f, 0), kBlurOtherFailure);
    EXPECT_EQ(XPBlurMask(a.Get(), c.Get(), 5.0f, 0), kBlurOtherFailure);
    EXPECT_EQ(XPBlurMask(a.Get(), a.Get(), -1.0f, 0), kBlurOtherFailure);
    EXPECT_EQ(XPBlurMask(nullptr, a.Get(), 1.0f, 0), kBlurOtherFailure);
}

// Runs `work` in a child, so a request that tried to take its memory or
// time would fail there, not here: under an address space that may grow by
// `headroom` bytes at most (0: no limit, the engine seeing `available`
// bytes free instead). Answers the result (or -1 when the child did not
// finish) and how many KiB the child's resident set grew by.
struct LimitedRun {
    int32_t result = -1;
    long grownKiB = -1;
};
LimitedRun RunInChild(const std::function<int32_t()>& work, uint64_t headroom, uint64_t available = 0)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        unsigned long long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
            if (std::fscanf(f, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        const rlim_t cap = rlim_t(pages * uint64_t(::sysconf(_SC_PAGESIZE)) + headroom);
        const rlimit limit{cap, cap};
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        LimitedRun run;
        if (headroom == 0 || ::setrlimit(RLIMIT_AS, &limit) == 0) {
            if (available) {
                gAvailable = available;
                win32::SetAvailPhysicalMemSource(&Available);
            }
            ::alarm(60); // a guard against a request that never answers, not a measure
            run.result = work();
        }
        ::getrusage(RUSAGE_SELF, &after);
        run.grownKiB = after.ru_maxrss - before.ru_maxrss;
        (void)!::write(fds[1], &run, sizeof run);
        ::_exit(0);
    }
    ::close(fds[1]);
    LimitedRun run;
    if (child < 0 || ::read(fds[0], &run, sizeof run) != ssize_t(sizeof run))
        run = {};
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return run;
}

LimitedRun BlurUnderLimit(int32_t width, int32_t height, float radius, uint64_t headroom)
{
    XPImageRef src = DiskImage(width, height);
    XPImageRef dst = DiskImage(width, height);
    if (!src || !dst || src->HasFailed() || dst->HasFailed())
        return {};
    return RunInChild([&] { return XPBlurMask(src.Get(), dst.Get(), radius, 0); }, headroom);
}

TEST_F(BlurEngine, ARequestLargerThanTheProcessMayMapIsRefusedUntouched)
{
    const struct {
        const char* what;
        int32_t width, height;
        float radius;
        int32_t result;
    } cases[] = {
        {"100000 x 100000, small kernel", 100000, 100000, 1.0f, kBlurOutOfMemory},
        {"100000 x 100000, square boxes", 100000, 100000, 20.0f, kBlurOutOfMemory},
        {"100000 x 100000, columns then rows", 100000, 100000, 200.0f, kBlurOutOfMemory},
        {"one row 2^31 - 1 wide", INT32_MAX, 1, 5.0f, kBlurOutOfMemory},
        {"within the limit", 600, 400, 20.0f, kBlurOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LimitedRun run = BlurUnderLimit(c.width, c.height, c.radius, uint64_t(2) << 30);
        EXPECT_EQ(run.result, c.result);
        if (c.result == kBlurOutOfMemory) {
            EXPECT_LT(run.grownKiB, 4096) << "no memory taken";
        }
    }
}

// Without an address-space limit, and however much memory the machine has
// free: an image wider or taller than any mask the drawing makes is refused
// before anything is taken, by the blur and by each kind of feather.
TEST_F(BlurEngine, AnImageLargerThanAnyMaskIsRefusedAtOnce)
{
    const struct {
        const char* what;
        int32_t width, height;
        int32_t corners; // -1: the blur (radius 20)
        bool refused;
    } cases[] = {
        {"blur 100000 x 100000", 100000, 100000, -1, true},
        {"blur 32768 x 4", 32768, 4, -1, true},
        {"blur 4 x 32768", 4, 32768, -1, true},
        {"blur 32767 x 4", 32767, 4, -1, false},
        {"sharp feather 100000 x 100000", 100000, 100000, kFeatherSharp, true},
        {"rounded feather 100000 x 100000", 100000, 100000, kFeatherRounded, true},
        {"diffused feather 100000 x 100000", 100000, 100000, kFeatherDiffused, true},
        {"diffused feather 4 x 32768", 4, 32768, kFeatherDiffused, true},
        {"sharp feather 32767 x 4", 32767, 4, kFeatherSharp, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XPImageRef src = DiskImage(c.width, c.height);
        XPImageRef dst = DiskImage(c.width, c.height);
        ASSERT_TRUE(src && dst && !src->HasFailed() && !dst->HasFailed());
        // The engine sees 1 GiB free: banded through it, a refused request
        // would run for hours instead of answering.
        const LimitedRun run = RunInChild(
            [&] {
                if (c.corners < 0)
                    return XPBlurMask(src.Get(), dst.Get(), 20.0f, 0);
                return XPFeatherMask(src.Get(), 10, c.corners) ? kBlurOK : kBlurOutOfMemory;
            },
            0, uint64_t(1) << 30);
        EXPECT_EQ(run.result, c.refused ? kBlurOutOfMemory : kBlurOK);
        if (c.refused) {
            EXPECT_LT(run.grownKiB, 4096) << "no memory taken";
        }
    }
}

} // namespace
