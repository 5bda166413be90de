// Stream framework: generic procedures, the host stream adapter, recovery
// points, error codes and the frame checks.
#include "Required/Squeezel/codec/DctFilter.h"

#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegTestSupport.h"

namespace squeezel::test {
namespace {

// Host stream that takes at most limit bytes in all.
class ShortTarget : public IStmTransfer {
public:
    explicit ShortTarget(size_t limit)
        : m_limit(limit)
    {
    }
    int32_t Transfer(uint8_t* buffer, int32_t count) override
    {
        // The subtraction cannot wrap: a call adds at most what is left, so bytes.size() stays at
        // or below m_limit. With a limit of 10, three transfers of 8 bytes take 8, 2 and 0.
        size_t n = std::min(m_limit - bytes.size(), static_cast<size_t>(count));
        bytes.insert(bytes.end(), buffer, buffer + n);
        return static_cast<int32_t>(n);
    }
    Bytes bytes;

private:
    size_t m_limit;
};

// Ten bytes hold two whole items of 4, so asking for 3 items answers 2. The last 2 bytes are still
// copied and used up, as the 10-byte comparison and the end-of-stream read after it show.
TEST(Stm, ReadAnswersWholeItemsAndConsumesTheRest)
{
    Bytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemorySource source(ten, 3);
    uint8_t buffer[4];
    Stm stm;
    InitAppStm(stm, &source, buffer, sizeof buffer, false);
    uint8_t out[12] = {};
    EXPECT_EQ(stm.procedures->Read(out, 4, 3, &stm), 2);
    EXPECT_EQ(0, std::memcmp(out, ten.data(), 10));
    EXPECT_EQ(StmGetByte(&stm), -1);
    EXPECT_TRUE(stm.flags & kStmAtEnd);
}

TEST(Stm, UngetPutsTheByteBack)
{
    Bytes bytes = {10, 20, 30};
    MemorySource source(bytes);
    uint8_t buffer[8];
    Stm stm;
    InitAppStm(stm, &source, buffer, sizeof buffer, false);
    // Empty stream (position at base, count 0): allowed once.
    EXPECT_EQ(stm.procedures->Unget(7, &stm), 7);
    EXPECT_EQ(StmGetByte(&stm), 7);
    EXPECT_EQ(StmGetByte(&stm), 10);
    // The byte put back need not be the one last read: 99 goes in after 10 came out, and the
    // source's own 20 still follows it.
    EXPECT_EQ(stm.procedures->Unget(99, &stm), 99);
    EXPECT_EQ(StmGetByte(&stm), 99);
    EXPECT_EQ(StmGetByte(&stm), 20);
    EXPECT_EQ(stm.procedures->Unget(-1, &stm), -1);
    // At the end, Unget clears the at-end flag.
    EXPECT_EQ(StmGetByte(&stm), 30);
    EXPECT_EQ(StmGetByte(&stm), -1);
    EXPECT_EQ(stm.procedures->Unget(5, &stm), 5);
    EXPECT_FALSE(stm.flags & kStmAtEnd);
    EXPECT_EQ(StmGetByte(&stm), 5);
}

TEST(Stm, AdapterCloseWritesPendingBytes)
{
    MemoryTarget target;
    uint8_t buffer[16];
    Stm stm;
    InitAppStm(stm, &target, buffer, sizeof buffer, true);
    const char text[] = "twenty-one bytes here";
    // The count is 21, not sizeof text, which would include the terminating zero. When Write
    // returns, one full buffer of 16 bytes has reached the target; the other 5 arrive with Close.
    ASSERT_EQ(stm.procedures->Write(text, 1, 21, &stm), 21);
    EXPECT_EQ(target.bytes.size(), 16u);
    EXPECT_EQ(stm.procedures->Close(&stm), 0);
    EXPECT_EQ(target.bytes, Bytes(text, text + 21));
}

TEST(Stm, ShortHostWriteSetsTheErrorForGood)
{
    ShortTarget target(10);
    uint8_t buffer[8];
    Stm stm;
    InitAppStm(stm, &target, buffer, sizeof buffer, true);
    uint8_t data[20] = {};
    EXPECT_LT(stm.procedures->Write(data, 1, 20, &stm), 20);
    EXPECT_TRUE(stm.flags & kStmError);
    // Once kStmError is set, the later calls must answer -1 as well, Close included, so a caller
    // that looks only at the result of Close still learns that bytes were lost.
    EXPECT_EQ(stm.procedures->Flush(&stm), -1);
    EXPECT_EQ(stm.procedures->FlushBuffer(1, &stm), -1);
    EXPECT_EQ(stm.procedures->Close(&stm), -1);
}

TEST(Recovery, SecondErrorReachesTheOuterPoint)
{
    RecoveryFrame outer, inner;
    bool outerOk = WithRecovery(outer, [&] {
        // The first unwind uses up the inner recovery point before WithRecovery answers false, so
        // the Unwind further down cannot land there again and ends the outer body. The details 1
        // and 2 tell the two errors apart.
        bool innerOk = WithRecovery(inner, [] { Unwind(kErrInvalidData, 1); });
        EXPECT_FALSE(innerOk);
        EXPECT_EQ(inner.code, kErrInvalidData);
        Unwind(kErrOutOfMemory, 2); // raised while handling the first
    });
    EXPECT_FALSE(outerOk);
    EXPECT_EQ(outer.code, kErrOutOfMemory);
    EXPECT_EQ(outer.detail, 2);
}

TEST(CodecErrors, TableIsOrderedAndComplete)
{
    // Starting from 0 with a strict comparison makes every code positive and rules out duplicates
    // as well as disorder.
    int32_t previous = 0;
    for (const auto& e : CodecErrorTable()) {
        SCOPED_TRACE(e.code);
        EXPECT_GT(e.code, previous);
        EXPECT_STRNE(e.text, "");
        // Both sides are C strings, so EXPECT_EQ compares addresses: the lookup must hand back the
        // table's own text. The std::string in the last check below makes that one compare
        // characters instead.
        EXPECT_EQ(CodecErrorText(e.code), e.text);
        previous = e.code;
    }
    EXPECT_EQ(CodecErrorText(6), nullptr);
    EXPECT_EQ(CodecErrorText(kErrNoErrorProc), std::string("error without error procedure"));
}

TEST(FrameChecks, ColourTransformResolution)
{
    // Request 1 follows the component count: 1 for three, 2 for four, 0 for one or two. Request
    // 0x3fff differs at four components, where it gives 0. Request 2 is valid with four components
    // but not with three.
    struct Case {
        int requested, components, resolved;
    } cases[] = {{0, 3, 0}, {0x3fff, 3, 1}, {0x3fff, 1, 0}, {0x3fff, 4, 0}, {1, 4, 2}, {1, 1, 0}, {1, 2, 0}, {1, 3, 1},
        {2, 4, 2}, {2, 3, -1}, {3, 3, -1}, {0x4000, 3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested << "/" << c.components);
        EXPECT_EQ(ResolveColourTransform(c.requested, c.components), c.resolved);
    }
}

TEST(FrameChecks, BlocksPerMcuAndFullResolution)
{
    ErrorContext context;
    int32_t code = 0;
    context.errorProc = RecordError;
    context.clientData = &code;
    Frame f;
    f.components = 3;
    // The initialisers are id, h, v, quantSelector and fullResolution. Blocks per MCU are the sum
    // of h * v, here 4 * 2 + 1 + 1 = 10, which is just within the limit, so the frame stays
    // baseline.
    f.component[0] = {1, 4, 2, 0, false};
    f.component[1] = {2, 1, 1, 0, false};
    f.component[2] = {3, 1, 1, 0, false};
    // Decoding allows more than 10 blocks; a baseline frame becomes extended.
    f.allowsLargeMcu = true;
    RecoveryFrame frame;
    EXPECT_TRUE(WithRecovery(frame, [&] { CheckFrame(context, f, 1, false); }));
    EXPECT_EQ(f.blocksPerMcu, 10);
    EXPECT_EQ(f.kind, kFrameBaseline);
    // Component 1 at 2 x 2 raises the sum to 8 + 4 + 1 = 13. CheckFrame changes the frame it is
    // given, which is why kind has to be set back to baseline before the encoder case.
    f.component[1].v = 2;
    f.component[1].h = 2;
    EXPECT_TRUE(WithRecovery(frame, [&] { CheckFrame(context, f, 1, false); }));
    EXPECT_EQ(f.kind, kFrameExtended);
    EXPECT_TRUE(f.component[0].fullResolution);
    // Component 1 reaches maxV 2 but not maxH 4; a full-resolution mark needs both.
    EXPECT_FALSE(f.component[1].fullResolution);
    EXPECT_EQ(f.maxH, 4);
    EXPECT_EQ(f.maxV, 2);
    // The encoder's baseline mode refuses it with code 1.
    f.kind = kFrameBaseline;
    f.allowsLargeMcu = false;
    EXPECT_FALSE(WithRecovery(frame, [&] { CheckFrame(context, f, 1, true); }));
    EXPECT_EQ(code, kErrInvalidParameter);
}

// Error procedure that records the prefix it was given.
void RecordPrefix(int32_t code, void* clientData, const char* prefix, char*)
{
    *static_cast<std::string*>(clientData) = prefix;
    Unwind(code);
}

TEST(ErrorProcedure, PrefixNamesTheFilter)
{
    Bytes garbage = {0xFF, 0xD8, 0xFF, 0xC3, 0, 2};
    MemorySource source(garbage);
    uint8_t buffer[64];
    Stm src;
    InitAppStm(src, &source, buffer, sizeof buffer, false);
    std::string prefix;
    DCTDecodeParams dp;
    dp.errorProc = RecordPrefix;
    dp.clientData = &prefix;
    DCTDecodeInfo info;
    EXPECT_EQ(DCTDecodeOpen(&src, &dp, &info, nullptr, nullptr), nullptr);
    EXPECT_EQ(prefix, "JPEG open failed because ");

    MemoryTarget target;
    Stm out;
    InitAppStm(out, &target, buffer, sizeof buffer, true);
    DCTEncodeParams ep;
    ep.errorProc = RecordPrefix;
    ep.clientData = &prefix;
    ep.width = ep.height = 8;
    ep.components = 1;
    ep.mode = 7;
    EXPECT_EQ(DCTEncodeOpen(&out, &ep, nullptr, nullptr), nullptr);
    EXPECT_EQ(prefix, "JPEG write failed because ");

    // Without an error procedure the default one unwinds; the open still fails cleanly.
    MemorySource again(garbage);
    InitAppStm(src, &again, buffer, sizeof buffer, false);
    EXPECT_EQ(DCTDecodeOpen(&src, nullptr, &info, nullptr, nullptr), nullptr);
}

// Memory procedures that fail from the Nth allocation on.
struct FailingMemory {
    // Number of allocations that may still succeed. It is static because the entries of MemProcs
    // are plain functions with no pointer to test data; each round of the test sets it again.
    static int s_left;
    static void* Allocate(const MemProcs* const* procs, size_t size)
    {
        // The decrement also happens on failure, so later allocations keep failing until the count
        // is set again. With 2, the first two calls see 2 and 1 and succeed, and the third sees 0.
        if (s_left-- <= 0)
            return nullptr;
        return DefaultMemProcs.Allocate(procs, size);
    }
    static void* AllocateZeroed(const MemProcs* const* procs, size_t count, size_t size)
    {
        void* block = Allocate(procs, count * size);
        if (block)
            std::memset(block, 0, count * size);
        return block;
    }
    static void Free(const MemProcs* const* procs, void* block) { DefaultMemProcs.Free(procs, block); }
};
int FailingMemory::s_left = 0;

const MemProcs kFailing = {FailingMemory::Allocate, FailingMemory::AllocateZeroed, FailingMemory::Free,
    DefaultMemProcs.AllocateOrUnwind, DefaultMemProcs.AllocateZeroedOrUnwind};

int32_t Keep(const uint8_t*, int32_t, int32_t) { return 1; }

TEST(AllocationFailure, EveryAllocationFailsCleanly)
{
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(40, 24, 3));
    ASSERT_EQ(Shell("cjpeg -progressive -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    Bytes jpeg = ReadFile(dir / "a.jpg");
    bool decoded = false;
    // Round n lets n allocations through, so the point of failure moves on by one each time until
    // a decode completes. 64 is a ceiling: if no round succeeds by then, the check after the loop
    // fails.
    for (int n = 0; n < 64 && !decoded; ++n) {
        SCOPED_TRACE(n);
        FailingMemory::s_left = n;
        MemorySource source(jpeg);
        uint8_t buffer[512];
        Stm src;
        InitAppStm(src, &source, buffer, sizeof buffer, false);
        int32_t code = 0;
        DCTDecodeParams params;
        params.errorProc = RecordError;
        params.clientData = &code;
        params.markerProc = Keep;
        DCTDecodeInfo info;
        Stm* filter = DCTDecodeOpen(&src, &params, &info, &kFailing, nullptr);
        if (!filter) {
            EXPECT_EQ(code, kErrOutOfMemory);
            continue;
        }
        // After a successful open the caller releases the segment list, with the same memory
        // procedures the open was given.
        FreeSegmentList(&kFailing, info.segments);
        Bytes out(40 * 24 * 3);
        // Memory can also run out after a successful open. Read then comes back short, code must
        // say out of memory, and the filter still has to be closed.
        const int32_t got = filter->procedures->Read(out.data(), 1, static_cast<int32_t>(out.size()), filter);
        if (got == static_cast<int32_t>(out.size()))
            decoded = true;
        else
            EXPECT_EQ(code, kErrOutOfMemory);
        filter->procedures->Close(filter);
    }
    EXPECT_TRUE(decoded);

    Image image = MakeImage(40, 24, 3);
    bool encoded = false;
    for (int n = 0; n < 64 && !encoded; ++n) {
        SCOPED_TRACE(n);
        FailingMemory::s_left = n;
        MemoryTarget target;
        uint8_t buffer[512];
        Stm out;
        InitAppStm(out, &target, buffer, sizeof buffer, true);
        int32_t code = 0;
        DCTEncodeParams params;
        params.errorProc = RecordError;
        params.clientData = &code;
        params.width = 40;
        params.height = 24;
        params.components = 3;
        params.colourTransform = 1;
        params.mode = 2;
        params.writeJfif = 1;
        Stm* filter = DCTEncodeOpen(&out, &params, &kFailing, nullptr);
        if (!filter) {
            EXPECT_EQ(code, kErrOutOfMemory);
            continue;
        }
        // The result of Write is not looked at here: the 0 from Close is what counts as a complete
        // encode.
        filter->procedures->Write(image.pixels.data(), 1, static_cast<int32_t>(image.pixels.size()), filter);
        encoded = filter->procedures->Close(filter) == 0;
    }
    EXPECT_TRUE(encoded);
}

} // namespace
} // namespace squeezel::test
