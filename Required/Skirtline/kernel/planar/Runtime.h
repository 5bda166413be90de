// The planar-map layer's runtime: a counted block allocator with free lists
// per exact size, `try1` frames raised by `raise1`, growable vectors, a
// repeatable random generator and a random-pivot quicksort. State is per
// thread: one computation at a time on the thread that runs it.
//
// Frames are C++ exceptions of this layer's own type, so the sweep layer's
// frames never catch them (nor these frames the sweep layer's). `abort1`, and
// a raise with no open frame, throw `PlanarAbort`, which no frame catches: the
// computation stops for good, the process does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

namespace skirtline::planar {

// Codes raised by this layer.
enum PlanarErrorCode : int32_t {
    kPlanarPrecondition = 2, // the message quotes the failed check
    kPlanarExhausted = 3,    // the allocation limit, or the global allocator failed twice
};

class PlanarFailure : public std::exception {
public:
    PlanarFailure(int32_t code, const char* message) noexcept : m_code(code), m_message(message) {}
    int32_t code() const noexcept { return m_code; }
    const char* message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message; }

private:
    int32_t m_code;
    const char* m_message;
};

// Thrown by abort1; text() is "abort1(code, message)".
class PlanarAbort : public std::exception {
public:
    PlanarAbort(int32_t code, const char* text) noexcept : m_code(code), m_text(text) {}
    int32_t code() const noexcept { return m_code; }
    const char* what() const noexcept override { return m_text; }

private:
    int32_t m_code;
    const char* m_text;
};

// A frame: previous is the enclosing one, code and message are filled by the
// raise that lands here.
struct except1 {
    except1* previous = nullptr;
    int32_t code = 0;
    const char* message = nullptr;
};

// The innermost open frame of this thread, or null.
except1* topexcept1();

[[noreturn]] void raise1(int32_t code, const char* message);
[[noreturn]] void abort1(int32_t code, const char* message);

// A try1 site. Run answers true when the body finished (closing the frame,
// which must then be the innermost: else abort1 (1, "try1: undefined
// topexcept1")) and false when a raise landed here, with code and message set
// and topexcept1 already naming the previous frame.
class Try1Frame : public except1 {
public:
    Try1Frame() noexcept;
    ~Try1Frame();
    Try1Frame(const Try1Frame&) = delete;
    Try1Frame& operator=(const Try1Frame&) = delete;

    template <class Body>
    bool Run(Body&& body)
    {
        try {
            body();
        } catch (const PlanarFailure& failure) {
            code = failure.code();
            message = failure.message();
            m_open = false;
            return false;
        }
        Close();
        return true;
    }

    // Raises this frame's failure in the next outer frame.
    [[noreturn]] void reraise() const { raise1(code, message); }

private:
    void Close();
    bool m_open = true;
};

// The global allocator behind malloc1 (any whose failure yields null);
// std::malloc and std::free unless a test installs its own.
struct GlobalAllocator {
    void* (*allocate)(size_t size);
    void (*release)(void* block);
};
void alloc1global(const GlobalAllocator* allocator);

// Allocator. Blocks below a pointer's size are stored at a pointer's size, so
// the free lists can link them; sizes of 4 and more are accepted.
void alloc1init(void (*hook)());
void alloc1flush();
void* malloc1(size_t n);
void* realloc1(void* p, size_t m, size_t n);
int free1(void* p, size_t n);
int32_t alloc1s();
int32_t alloc1smax();
void setalloc1smax(int32_t limit);

// Vectors.
struct vtr {
    int32_t s;
    int32_t capacity;
    int32_t length;
    void* data;
};
vtr* vtrcre(int32_t s);
void vtrdes(vtr* v);
vtr* vtrexp(vtr* v, int32_t e);
void* vtrv(vtr* v);
int32_t vtrlen(vtr* v);
int32_t vtrlenset(vtr* v, int32_t l);

// Random numbers (Park-Miller minimal standard) and sorting.
int32_t rand1seed(int32_t s);
int32_t rand1();
void qsort1(void* base, int32_t n, size_t size, int (*cmp)(const void*, const void*));

} // namespace skirtline::planar
