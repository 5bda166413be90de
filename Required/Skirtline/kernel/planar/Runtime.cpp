// The runtime. Free lists are indexed by the stored size (at least a
// pointer's), and sizes that could wrap are refused before anything is asked
// of the global allocator.
#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skirtline::planar {
namespace {

constexpr size_t kSmall = 256;

void* DefaultAllocate(size_t size)
{
    return std::malloc(size);
}

void DefaultRelease(void* block)
{
    std::free(block);
}

struct RuntimeState {
    except1* top = nullptr;
    int32_t allocations = 0;
    int32_t limit = 0;
    void* freeLists[kSmall] = {};
    void (*hook)() = nullptr;
    GlobalAllocator global{&DefaultAllocate, &DefaultRelease};
    int32_t random = 1;
    char abortText[256] = {};
};

thread_local RuntimeState tState;

size_t Stored(size_t n)
{
    return n < sizeof(void*) ? sizeof(void*) : n;
}

void* Global(size_t n)
{
    void* p = tState.global.allocate(n);
    if (p == nullptr) {
        alloc1flush();
        p = tState.global.allocate(n);
    }
    return p;
}

void SwapBytes(unsigned char* a, unsigned char* b, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const unsigned char t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void SortRange(unsigned char* base, int32_t lo, int32_t hi, size_t size, int (*cmp)(const void*, const void*))
{
    while (hi - lo > 1) {
        const int32_t p = lo + rand1() % (hi - lo);
        if (p > lo)
            SwapBytes(base + size * static_cast<size_t>(lo), base + size * static_cast<size_t>(p), size);
        unsigned char* pivot = base + size * static_cast<size_t>(lo);
        int32_t i = lo, j = hi;
        for (;;) {
            ++i;
            while (i < hi && cmp(base + size * static_cast<size_t>(i), pivot) < 0)
                ++i;
            --j;
            while (j > lo && cmp(base + size * static_cast<size_t>(j), pivot) > 0)
                --j;
            if (i >= j)
                break;
            SwapBytes(base + size * static_cast<size_t>(i), base + size * static_cast<size_t>(j), size);
        }
        if (j == lo) {
            ++lo;
            continue;
        }
        SwapBytes(pivot, base + size * static_cast<size_t>(j), size);
        if (j - lo < hi - j - 1) {
            SortRange(base, lo, j, size, cmp);
            lo = j + 1;
        } else {
            SortRange(base, j + 1, hi, size, cmp);
            hi = j;
        }
    }
}

} // namespace

except1* topexcept1()
{
    return tState.top;
}

void raise1(int32_t code, const char* message)
{
    except1* frame = tState.top;
    if (frame == nullptr)
        abort1(code, message);
    tState.top = frame->previous;
    throw PlanarFailure(code, message);
}

void abort1(int32_t code, const char* message)
{
    std::snprintf(tState.abortText, sizeof tState.abortText, "abort1(%ld, %s)\n", static_cast<long>(code),
                  message != nullptr ? message : "");
    throw PlanarAbort(code, tState.abortText);
}

Try1Frame::Try1Frame() noexcept
{
    previous = tState.top;
    tState.top = this;
}

Try1Frame::~Try1Frame()
{
    // Unwound by something other than this layer's raise: the frame goes.
    if (m_open && tState.top == this)
        tState.top = previous;
}

void Try1Frame::Close()
{
    m_open = false;
    if (tState.top != this)
        abort1(1, "try1: undefined topexcept1");
    tState.top = previous;
}

void alloc1global(const GlobalAllocator* allocator)
{
    tState.global = allocator != nullptr ? *allocator : GlobalAllocator{&DefaultAllocate, &DefaultRelease};
}

void alloc1init(void (*hook)())
{
    tState.allocations = 0;
    tState.limit = 0;
    for (void*& head : tState.freeLists)
        head = nullptr;
    tState.hook = hook;
}

void alloc1flush()
{
    if (tState.hook != nullptr)
        tState.hook();
    for (size_t size = 4; size < kSmall; ++size) {
        void* p = tState.freeLists[size];
        while (p != nullptr) {
            void* next = nullptr;
            std::memcpy(&next, p, sizeof(void*));
            tState.global.release(p);
            p = next;
        }
        tState.freeLists[size] = nullptr;
    }
}

void* malloc1(size_t n)
{
    if (n < 4)
        raise1(kPlanarPrecondition, "(\"malloc1\", n >= sizeof(void*))");
    if (tState.limit != 0 && tState.allocations >= tState.limit)
        raise1(kPlanarExhausted, "(\"malloc1\", !alloc1smax || alloc1s < alloc1smax)");
    const size_t stored = Stored(n);
    void* p = nullptr;
    if (stored < kSmall && tState.freeLists[stored] != nullptr) {
        p = tState.freeLists[stored];
        std::memcpy(&tState.freeLists[stored], p, sizeof(void*));
    } else {
        p = Global(stored);
        if (p == nullptr)
            raise1(kPlanarExhausted, "(\"malloc1\", p)");
    }
    ++tState.allocations;
    return p;
}

void* realloc1(void* p, size_t m, size_t n)
{
    const bool accepted = ((p == nullptr && m == 0 && n >= 4) || (p != nullptr && m >= 4)) && n >= 4;
    if (!accepted)
        raise1(kPlanarPrecondition, "(\"realloc1\", ((!p && m == 0 && n >= sizeof(void*)) || (p && m >= "
                                    "sizeof(void*))) && n >= sizeof(void*))");
    if (p == nullptr)
        return malloc1(n);
    if (tState.limit != 0 && tState.allocations >= tState.limit)
        raise1(kPlanarExhausted, "(\"realloc1\", !alloc1smax || alloc1s < alloc1smax)");
    void* q = Global(Stored(n));
    if (q == nullptr)
        raise1(kPlanarExhausted, "(\"realloc1\", q)");
    std::memcpy(q, p, m < n ? m : n);
    tState.global.release(p);
    ++tState.allocations;
    return q;
}

int free1(void* p, size_t n)
{
    if (p == nullptr || n < 4)
        raise1(kPlanarPrecondition, "(\"free1\", p && n >= sizeof(void*))");
    const size_t stored = Stored(n);
    if (stored < kSmall) {
        std::memcpy(p, &tState.freeLists[stored], sizeof(void*));
        tState.freeLists[stored] = p;
    } else {
        tState.global.release(p);
    }
    return 0;
}

int32_t alloc1s()
{
    return tState.allocations;
}

int32_t alloc1smax()
{
    return tState.limit;
}

void setalloc1smax(int32_t limit)
{
    tState.limit = limit;
}

vtr* vtrcre(int32_t s)
{
    if (!(s > 0))
        raise1(kPlanarPrecondition, "(\"vtrcre\", s > 0)");
    auto* v = static_cast<vtr*>(malloc1(sizeof(vtr)));
    v->s = s;
    v->capacity = 0;
    v->length = 0;
    v->data = nullptr;
    return v;
}

void vtrdes(vtr* v)
{
    if (v == nullptr)
        raise1(kPlanarPrecondition, "(\"vtrdes\", v)");
    if (v->capacity != 0)
        free1(v->data, static_cast<size_t>(v->capacity) * static_cast<size_t>(v->s));
    free1(v, sizeof(vtr));
}

vtr* vtrexp(vtr* v, int32_t e)
{
    if (!(e >= 0))
        raise1(kPlanarPrecondition, "(\"vtrexp\", e >= 0)");
    if (v->capacity >= e)
        return v;
    // Twice the requested count, sized before anything is asked for.
    const int64_t capacity = 2 * static_cast<int64_t>(e);
    if (capacity > INT32_MAX || static_cast<uint64_t>(capacity) > SIZE_MAX / static_cast<uint64_t>(v->s))
        raise1(kPlanarExhausted, "(\"vtrexp\", 2 * e * s fits)");
    const size_t old = static_cast<size_t>(v->capacity) * static_cast<size_t>(v->s);
    v->data = realloc1(v->capacity != 0 ? v->data : nullptr, old, static_cast<size_t>(capacity) * static_cast<size_t>(v->s));
    v->capacity = static_cast<int32_t>(capacity);
    return v;
}

void* vtrv(vtr* v)
{
    if (v == nullptr)
        raise1(kPlanarPrecondition, "(\"vtrv\", v)");
    return v->data;
}

int32_t vtrlen(vtr* v)
{
    if (v == nullptr)
        raise1(kPlanarPrecondition, "(\"vtrlen\", v)");
    return v->length;
}

int32_t vtrlenset(vtr* v, int32_t l)
{
    if (!(v != nullptr && l >= 0))
        raise1(kPlanarPrecondition, "(\"vtrlenset\", v && l >= 0)");
    vtrexp(v, l);
    v->length = l;
    return l;
}

int32_t rand1seed(int32_t s)
{
    const int32_t previous = tState.random;
    tState.random = s >= 1 ? s : 1;
    return previous;
}

int32_t rand1()
{
    int32_t s = tState.random != 0 ? tState.random : 1;
    s = 16807 * (s % 127773) - 2836 * (s / 127773);
    if (s <= 0)
        s += 2147483647;
    tState.random = s;
    return s;
}

void qsort1(void* base, int32_t n, size_t size, int (*cmp)(const void*, const void*))
{
    SortRange(static_cast<unsigned char*>(base), 0, n, size, cmp);
}

} // namespace skirtline::planar
