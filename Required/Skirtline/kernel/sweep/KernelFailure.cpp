// Kernel failures. The chain head and the message buffer are per thread: one
// computation runs on the thread that opened its frames.
#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace skirtline::sweep {
namespace {

// Turns a failure code into a message in the thread's buffer, throws it, and maintains the chain
// of frames where it can land. A frame links itself in when constructed and is unlinked either by
// Land or by its destructor. The small integer helpers at the end are independent of this.
constexpr KernelErrorEntry kTable[] = {
    {kKernelAssertion, "assertion failure"},
    {kKernelOutOfMemory, "out of memory"},
    {kKernelPathOrder, "unknown exception type"},
    {kKernelUnknown, "unknown exception type"},
    {kKernelUnimplemented, "unimplemented code reached"},
    {kKernelOutOfRange, "out of range condition"},
    {kKernelLimitExceeded, "some internal limit exceeded"},
    {kKernelMemoryClobber, "memory clobber detected"},
    {kKernelBadRecyclerPointer, "bad pointer passed to recycler"},
    {kKernelSortedDataInconsistent, "sorted data inconsistent"},
    {kKernelKeyNotFound, "key not found"},
};

thread_local HandlerFrame* tChainHead = nullptr;
thread_local char tMessage[kKernelMessageLength + 5] = {};

} // namespace

std::span<const KernelErrorEntry> KernelErrorTable()
{
    return kTable;
}

const char* KernelErrorText(int32_t code)
{
    // The search goes by code, not by index, so negative or unlisted codes fall through to the
    // default text.
    for (const KernelErrorEntry& e : kTable) {
        if (e.code == code)
            return e.text;
    }
    return "unknown exception type";
}

void kernelRaise(int32_t code, const char* message)
{
    const char* text = message != nullptr ? message : KernelErrorText(code);
    // A text may be the buffer itself (a frame propagating its failure).
    const size_t length = std::min(std::strlen(text), kKernelMessageLength);
    std::memmove(tMessage, text, length);
    tMessage[length] = '\0';
    // The exception carries a pointer into the buffer, so a later raise on this thread changes the
    // text seen through it.
    throw KernelFailure(code, tMessage);
}

void kernelUnimplemented()
{
    kernelRaise(kKernelUnimplemented);
}

HandlerFrame::HandlerFrame() noexcept : m_previous(tChainHead)
{
    tChainHead = this;
}

HandlerFrame::~HandlerFrame()
{
    // A frame closed by Land must not touch the chain again, and one that is not innermost leaves
    // the head alone.
    if (m_open && tChainHead == this)
        tChainHead = m_previous;
}

void HandlerFrame::Land(const KernelFailure& failure) noexcept
{
    m_code = failure.code();
    // The pointer outlives the exception object because it refers to the thread's buffer.
    m_message = failure.message();
    // Frames nest strictly, so the failure passed every inner frame, which
    // closed on its way out.
    tChainHead = m_previous;
    m_open = false;
}

HandlerFrame* kernelChainHead()
{
    return tChainHead;
}

int32_t ceilLog2(int32_t a)
{
    int32_t k = 0;
    int32_t power = 1;
    while (power < a) {
        // At power = 2^30 another doubling would overflow int32; any a still larger needs exactly
        // k + 1 = 31.
        if (power > INT32_MAX / 2)
            return k + 1;
        power *= 2;
        ++k;
    }
    return k;
}

void moveWords(uint32_t* destination, uint32_t* destinationEnd, const uint32_t* source)
{
    // destinationEnd must not lie below destination, or the unsigned count becomes huge.
    const size_t count = static_cast<size_t>(destinationEnd - destination);
    std::memmove(destination, source, count * sizeof(uint32_t));
}

int64_t max3abs(int64_t a, int64_t b, int64_t c)
{
    // Operands must be above INT64_MIN, whose negation does not fit int64.
    const int64_t x = a < 0 ? -a : a;
    const int64_t y = b < 0 ? -b : b;
    const int64_t z = c < 0 ? -c : c;
    return std::max(x, std::max(y, z));
}

} // namespace skirtline::sweep
