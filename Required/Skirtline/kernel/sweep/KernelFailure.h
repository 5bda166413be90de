// Failures of the sweep layer: numbered codes with their texts, the handler
// frames that catch them, and the small integer operations every kernel file
// uses. A raise throws `KernelFailure`, which only this layer's frames catch
// (the planar-map layer has its own type), so unwinding runs destructors and a
// raise with no open frame never ends the process: it reaches the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

namespace skirtline::sweep {

// Values never change; new ones go last.
enum KernelErrorCode : int32_t {
    kKernelAssertion = 0,
    kKernelOutOfMemory = 1,
    kKernelPathOrder = 2, // raised with its own message by the path recorder
    kKernelUnknown = 3,
    kKernelUnimplemented = 4,
    kKernelOutOfRange = 5,
    kKernelLimitExceeded = 6,
    kKernelMemoryClobber = 7,
    kKernelBadRecyclerPointer = 8,
    kKernelSortedDataInconsistent = 9,
    kKernelKeyNotFound = 10,
    kKernelNoFailure = 11, // held by a frame while nothing was raised; never raised
};

struct KernelErrorEntry {
    int32_t code;
    const char* text;
};

// Codes 0 to 10 with the text used when a raise gives none.
std::span<const KernelErrorEntry> KernelErrorTable();

// The table text of code; "unknown exception type" for any other value.
const char* KernelErrorText(int32_t code);

// The message buffer holds at most this many characters and a zero.
inline constexpr size_t kKernelMessageLength = 119;

// What a raise throws. message() points into the per-thread message buffer and
// stays valid until the next raise on that thread.
class KernelFailure : public std::exception {
public:
    KernelFailure(int32_t code, const char* message) noexcept : m_code(code), m_message(message) {}
    int32_t code() const noexcept { return m_code; }
    const char* message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message; }

private:
    int32_t m_code;
    const char* m_message;
};

// Copies the text (the table text when message is null) into the message
// buffer, cut to 119 characters, and throws.
[[noreturn]] void kernelRaise(int32_t code, const char* message = nullptr);

// kernelRaise (0, message) when the condition is false.
inline void kernelAssert(bool condition, const char* message = nullptr)
{
    if (!condition)
        kernelRaise(kKernelAssertion, message);
}

// The body of every operation a kernel class does not support.
[[noreturn]] void kernelUnimplemented();

// A frame around one protected operation, on the stack of its opener. Opening
// makes it the innermost frame of this thread; a failure raised inside Run's
// body lands here with its code and message, and the frame is closed (the
// chain head names the next outer frame) before Run answers. The destructor
// closes a frame on the normal path.
class HandlerFrame {
public:
    HandlerFrame() noexcept;
    ~HandlerFrame();
    HandlerFrame(const HandlerFrame&) = delete;
    HandlerFrame& operator=(const HandlerFrame&) = delete;

    // Runs body; true when it finished, false when a failure landed here.
    template <class Body>
    bool Run(Body&& body)
    {
        try {
            body();
            return true;
        } catch (const KernelFailure& failure) {
            Land(failure);
            return false;
        }
    }

    // Raises this frame's failure again in the next outer frame
    // (cleanup-and-propagate).
    [[noreturn]] void Propagate() const { kernelRaise(m_code, m_message); }

    int32_t code() const { return m_code; }
    const char* message() const { return m_message; }
    HandlerFrame* previous() const { return m_previous; }

private:
    void Land(const KernelFailure& failure) noexcept;

    HandlerFrame* m_previous;
    int32_t m_code = kKernelNoFailure;
    const char* m_message = nullptr;
    bool m_open = true;
};

// The innermost open frame of this thread, or null.
HandlerFrame* kernelChainHead();

// Small operations.
inline int32_t sign(int64_t a)
{
    return (a > 0) - (a < 0);
}

inline int32_t compare(int32_t a, int32_t b)
{
    return (a > b) - (a < b);
}

// The smallest k with 2^k >= a, counted by doubling from 1; 0 for a <= 1 and
// at most 31.
int32_t ceilLog2(int32_t a);

// Copies the words of [source, source + (destinationEnd - destination)) onto
// destination, correct when the ranges overlap.
void moveWords(uint32_t* destination, uint32_t* destinationEnd, const uint32_t* source);

// The largest of |a|, |b|, |c|.
int64_t max3abs(int64_t a, int64_t b, int64_t c);

} // namespace skirtline::sweep
