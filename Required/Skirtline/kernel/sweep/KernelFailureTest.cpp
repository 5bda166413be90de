// Kernel failures and handler frames, and the small integer operations.
#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <gtest/gtest.h>

#include <string>

namespace skirtline::sweep {
namespace {

// Raises failures inside handler frames and checks the code, the text and the chain head
// afterwards. A helper catches one raise in its own frame and returns copies, which the text and
// length cases compare; the nesting case follows one failure through two frames. The last case
// checks the integer helpers at their limits.
std::pair<int32_t, std::string> Raised(int32_t code, const char* message)
{
    HandlerFrame frame;
    EXPECT_FALSE(frame.Run([&] { kernelRaise(code, message); }));
    // The text is copied into a string because the next raise on this thread reuses the buffer.
    return {frame.code(), frame.message()};
}

TEST(KernelFailure, CodesAndTheirTexts)
{
    struct Case {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "assertion failure"},
        {1, "out of memory"},
        {2, "unknown exception type"},
        {3, "unknown exception type"},
        {4, "unimplemented code reached"},
        {5, "out of range condition"},
        {6, "some internal limit exceeded"},
        {7, "memory clobber detected"},
        {8, "bad pointer passed to recycler"},
        {9, "sorted data inconsistent"},
        {10, "key not found"},
        {12, "unknown exception type"},
        {-1, "unknown exception type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A null message makes the raise take the table text; 12 and -1 are not in the table and
        // get the default.
        EXPECT_EQ(Raised(c.code, nullptr), std::make_pair(c.code, std::string(c.text)));
    }
    EXPECT_EQ(KernelErrorTable().size(), 11u);
    for (const KernelErrorEntry& e : KernelErrorTable())
        EXPECT_STREQ(KernelErrorText(e.code), e.text);
}

TEST(KernelFailure, MessagesAreCutTo119Characters)
{
    const std::string exact(119, 'a');
    EXPECT_EQ(Raised(2, exact.c_str()).second, exact);
    // 123 characters: the last four are cut, leaving only the b's.
    const std::string longer = std::string(119, 'b') + "cdef";
    EXPECT_EQ(Raised(2, longer.c_str()).second, std::string(119, 'b'));
    EXPECT_EQ(Raised(2, std::string(120, 'c').c_str()).second.size(), 119u);
}

TEST(KernelFailure, FramesNestAndCloseOnTheWayOut)
{
    HandlerFrame outer;
    bool innerLanded = false;
    const bool finished = outer.Run([&] {
        HandlerFrame inner;
        EXPECT_EQ(kernelChainHead(), &inner);
        if (!inner.Run([] { kernelAssert(false, "Out of Event IDs!"); })) {
            innerLanded = true;
            // The inner frame object still exists here, but landing has already closed it.
            EXPECT_EQ(kernelChainHead(), &outer);
            EXPECT_EQ(inner.code(), 0);
            // The text passed on is the message buffer itself, so raising again copies it onto
            // itself. The throw leaves the lambda and lands in outer.
            inner.Propagate(); // cleanup-and-propagate: same code and message
        }
    });
    EXPECT_TRUE(innerLanded);
    EXPECT_FALSE(finished);
    EXPECT_EQ(outer.code(), 0);
    EXPECT_STREQ(outer.message(), "Out of Event IDs!");
    // outer is still in scope, yet the chain is empty because the landing closed it.
    EXPECT_EQ(kernelChainHead(), nullptr);

    HandlerFrame quiet;
    EXPECT_TRUE(quiet.Run([] {}));
    // Nothing landed, so the frame keeps its initial code and null message, and its destructor
    // will close it.
    EXPECT_EQ(quiet.code(), kKernelNoFailure);
    EXPECT_EQ(quiet.message(), nullptr);
}

TEST(KernelFailure, ARaiseWithoutAFrameReachesTheCaller)
{
    EXPECT_THROW(kernelRaise(1), KernelFailure);
    EXPECT_THROW(kernelUnimplemented(), KernelFailure);
    EXPECT_EQ(kernelChainHead(), nullptr);
}

TEST(KernelFailure, SmallOperations)
{
    struct Case {
        // 2^30 is reached by doubling alone, while 2^30 + 1 takes the early return that avoids
        // overflow.
        int32_t a, expect;
    } logs[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1 << 30, 30}, {(1 << 30) + 1, 31}, {INT32_MAX, 31}};
    for (const Case& c : logs) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(ceilLog2(c.a), c.expect);
    }
    EXPECT_EQ(sign(-9), -1);
    EXPECT_EQ(sign(0), 0);
    // Subtracting these two would overflow int32, so the sign has to come from comparisons.
    EXPECT_EQ(compare(INT32_MIN, INT32_MAX), -1);
    EXPECT_EQ(max3abs(-7, 3, 6), 7);
    uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    // The words become 1, 2, 1, 2, 3, 4; a plain forward copy would reread overwritten words and
    // end in 2.
    moveWords(words + 2, words + 6, words); // overlapping, source below
    EXPECT_EQ(words[2], 1u);
    EXPECT_EQ(words[5], 4u);
    moveWords(words, words + 3, words + 3); // source above
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[2], 4u);
}

} // namespace
} // namespace skirtline::sweep
