// An append-only list of integer path elements (move, line, curve, close) in
// fixed chunks, shared between copies by a reference count and copied only
// when a shared list is about to change. Every element is a run of int32
// words that ends with its own kind, so the chunks can be walked backwards
// when they are freed; a full chunk ends with a link to the next one, which
// the walk forwards steps over.
//
// Links hold a full address (16 bytes: kind, 64-bit address, kind); a chunk
// keeps 16 spare bytes after its element space so a link always fits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skirtline::region {

enum PathElementKind : int32_t {
    kMoveElement = 0,
    kLineElement = 1,
    kCurveElement = 2,
    kCloseElement = 3,
    kLinkElement = 4,
};

// Bytes of an element of each kind (a link included).
size_t elementSize(int32_t kind);

class PathElementList {
public:
    static constexpr size_t kHeaderSize = 20;  // reference count, header link
    static constexpr size_t kSpaceSize = 1000; // element space
    static constexpr size_t kSpareSize = 16;   // room for the forward link
    static constexpr size_t kChunkSize = kHeaderSize + kSpaceSize + kSpareSize;

    explicit PathElementList(int32_t attribute = 0) : m_attribute(attribute) {}
    ~PathElementList() { release(); }
    PathElementList(const PathElementList&) = delete;
    PathElementList& operator=(const PathElementList&) = delete;
    PathElementList(PathElementList&& other) noexcept : m_attribute(other.m_attribute) { swap(other); }
    PathElementList& operator=(PathElementList&& other) noexcept
    {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }

    int32_t attribute() const { return m_attribute; }
    void setAttribute(int32_t a) { m_attribute = a; }

    // Takes other's elements as a sharer.
    void share(const PathElementList& other);
    // Shares other's elements unless both share them already.
    void assign(const PathElementList& other);
    // Appends one element: kind and its coordinates (2 for a move or line,
    // 6 for a curve, none for a close). Other kinds append nothing. A shared
    // list is copied first.
    void append(int32_t kind, const int32_t* coordinates = nullptr);
    void clear();
    void swap(PathElementList& other) noexcept;
    void release();

    // An iterator is the address of an element's first word.
    const int32_t* begin() const { return m_first; }
    const int32_t* end() const { return m_end; }
    const int32_t* next(const int32_t* it) const;
    bool empty() const { return m_first == nullptr || m_first == m_end; }
    int32_t shareCount() const;

    // Chunks alive in the process.
    static int64_t chunksAlive();

private:
    void MakeRoom(size_t n);
    void Unshare();

    int32_t m_attribute;
    int32_t* m_first = nullptr; // the first chunk's element space
    int32_t* m_start = nullptr; // the current chunk's
    int32_t* m_end = nullptr;   // where the next element goes
    int32_t* m_limit = nullptr; // end of the current chunk's element space
};

} // namespace skirtline::region
