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

// Small blocks are carved from slabs taken from the global allocator, so a
// computation asks it once per slab instead of once per record; the slabs go
// back together when no small block is in use. Under the address sanitizer
// each block is its own allocation, so overruns between records show.
#if defined(__SANITIZE_ADDRESS__)
#define SKIRTLINE_PLANAR_SLABS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKIRTLINE_PLANAR_SLABS 0
#endif
#endif
#ifndef SKIRTLINE_PLANAR_SLABS
#define SKIRTLINE_PLANAR_SLABS 1
#endif
#if SKIRTLINE_PLANAR_SLABS
constexpr size_t kSlabBytes = 64 * 1024 - 64; // a little under a round size, for the global allocator's header
constexpr size_t kCarveAlign = 8;
#endif

// A slab's header: the slabs in use are a list.
struct Slab {
    Slab* next;
};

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
    Slab* slabs = nullptr;
    unsigned char* cursor = nullptr; // the free room of the newest slab
    unsigned char* slabEnd = nullptr;
    int64_t smallLive = 0; // small blocks handed out and not given back
};

thread_local RuntimeState tState;

// The thread's state, its address looked up once per call: in a shared
// module each mention of tState is a call into the dynamic linker, which the
// compiler would otherwise repeat at every use rather than keep the address.
inline RuntimeState& State()
{
    RuntimeState* p = &tState;
    asm("" : "+r"(p));
    return *p;
}

size_t Stored(size_t n)
{
    return n < sizeof(void*) ? sizeof(void*) : n;
}

void* Global(RuntimeState& st, size_t n)
{
    void* p = st.global.allocate(n);
    if (p == nullptr) {
        alloc1flush();
        p = st.global.allocate(n);
    }
    return p;
}

// A small block of the stored size: from its free list, else from the
// newest slab, else from a new slab; null when the global allocator fails.
void* TakeSmall(RuntimeState& st, size_t stored)
{
    void* p = st.freeLists[stored];
    if (p != nullptr) {
        std::memcpy(&st.freeLists[stored], p, sizeof(void*));
        ++st.smallLive;
        return p;
    }
#if SKIRTLINE_PLANAR_SLABS
    const size_t carved = (stored + kCarveAlign - 1) & ~(kCarveAlign - 1);
    if (static_cast<size_t>(st.slabEnd - st.cursor) < carved || st.cursor == nullptr) {
        void* block = Global(st, kSlabBytes);
        if (block == nullptr)
            return nullptr;
        auto* slab = static_cast<Slab*>(block);
        slab->next = st.slabs;
        st.slabs = slab;
        st.cursor = static_cast<unsigned char*>(block) + sizeof(Slab) + (kCarveAlign - sizeof(Slab) % kCarveAlign) % kCarveAlign;
        st.slabEnd = static_cast<unsigned char*>(block) + kSlabBytes;
    }
    p = st.cursor;
    st.cursor += carved;
#else
    p = Global(st, stored);
    if (p == nullptr)
        return nullptr;
#endif
    ++st.smallLive;
    return p;
}

void GiveSmall(RuntimeState& st, void* p, size_t stored)
{
    std::memcpy(p, &st.freeLists[stored], sizeof(void*));
    st.freeLists[stored] = p;
    --st.smallLive;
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
    RuntimeState& st = State();
    previous = st.top;
    st.top = this;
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
    RuntimeState& st = State();
    if (st.top != this)
        abort1(1, "try1: undefined topexcept1");
    st.top = previous;
}

void alloc1global(const GlobalAllocator* allocator)
{
    tState.global = allocator != nullptr ? *allocator : GlobalAllocator{&DefaultAllocate, &DefaultRelease};
}

void alloc1init(void (*hook)())
{
    tState.allocations = 0;
    tState.limit = 0;
    // Free blocks inside slabs still held (some block outlived a flush) stay
    // on their lists: dropping them would strand their slabs' room.
    if (!SKIRTLINE_PLANAR_SLABS || tState.slabs == nullptr) {
        for (void*& head : tState.freeLists)
            head = nullptr;
    }
    tState.hook = hook;
}

void alloc1flush()
{
    if (tState.hook != nullptr)
        tState.hook();
#if SKIRTLINE_PLANAR_SLABS
    // Slab blocks cannot go one by one: the slabs go once none is in use.
    RuntimeState& st = State();
    if (st.smallLive != 0)
        return;
    for (void*& head : st.freeLists)
        head = nullptr;
    while (st.slabs != nullptr) {
        Slab* next = st.slabs->next;
        st.global.release(st.slabs);
        st.slabs = next;
    }
    st.cursor = st.slabEnd = nullptr;
#else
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
#endif
}

void* malloc1(size_t n)
{
    RuntimeState& st = State();
    if (n < 4)
        raise1(kPlanarPrecondition, "(\"malloc1\", n >= sizeof(void*))");
    if (st.limit != 0 && st.allocations >= st.limit)
        raise1(kPlanarExhausted, "(\"malloc1\", !alloc1smax || alloc1s < alloc1smax)");
    const size_t stored = Stored(n);
    void* p = stored < kSmall ? TakeSmall(st, stored) : Global(st, stored);
    if (p == nullptr)
        raise1(kPlanarExhausted, "(\"malloc1\", p)");
    ++st.allocations;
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
    RuntimeState& st = State();
    if (st.limit != 0 && st.allocations >= st.limit)
        raise1(kPlanarExhausted, "(\"realloc1\", !alloc1smax || alloc1s < alloc1smax)");
    const size_t stored = Stored(n);
    void* q = stored < kSmall ? TakeSmall(st, stored) : Global(st, stored);
    if (q == nullptr)
        raise1(kPlanarExhausted, "(\"realloc1\", q)");
    std::memcpy(q, p, m < n ? m : n);
    const size_t old = Stored(m);
    if (old < kSmall)
        GiveSmall(st, p, old);
    else
        st.global.release(p);
    ++st.allocations;
    return q;
}

int free1(void* p, size_t n)
{
    if (p == nullptr || n < 4)
        raise1(kPlanarPrecondition, "(\"free1\", p && n >= sizeof(void*))");
    RuntimeState& st = State();
    const size_t stored = Stored(n);
    if (stored < kSmall)
        GiveSmall(st, p, stored);
    else
        st.global.release(p);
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
