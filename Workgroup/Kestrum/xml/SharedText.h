// SharedText: an immutable byte string whose copies share one counted
// buffer, for the texts of property records: a listing's records share
// their property names, and the texts of one resource's records sit in one
// buffer, each record's text a slice of it. Copying costs a count, never
// the bytes; a buffer goes with the last text that uses it, so a slice
// keeps its whole buffer alive.
#pragma once

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace kestrum {

class SharedText;

// The texts a SharedText compares with directly: whatever reads as a
// std::string_view (std::string, literals, views).
template <class Text>
concept IsOtherText = std::is_convertible_v<const Text&, std::string_view> && !std::is_same_v<Text, SharedText>;

class SharedText {
public:
    SharedText() noexcept = default;
    // Copies the bytes into a buffer of their own; an empty text needs none.
    // Throws std::length_error beyond 4 GiB less one byte.
    SharedText(std::string_view text);
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText& other) noexcept;
    SharedText(SharedText&& other) noexcept;
    SharedText& operator=(const SharedText& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;
    ~SharedText();

    // The bytes [offset, offset + count) of this text, sharing its buffer;
    // clamped to the text as std::string_view::substr is, without throwing.
    SharedText Slice(size_t offset, size_t count) const noexcept;

    std::string_view View() const noexcept
    {
        return m_buffer ? std::string_view(m_buffer->Bytes() + m_offset, m_size) : std::string_view();
    }
    operator std::string_view() const noexcept { return View(); }
    std::string String() const { return std::string(View()); }
    size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

    // Byte for byte, as unsigned bytes (std::string's order), with any text
    // that reads as a std::string_view.
    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.View() == b.View(); }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept
    {
        return a.View() <=> b.View();
    }
    template <class Text>
        requires IsOtherText<Text>
    friend bool operator==(const SharedText& a, const Text& b) noexcept
    {
        return a.View() == std::string_view(b);
    }
    template <class Text>
        requires IsOtherText<Text>
    friend std::strong_ordering operator<=>(const SharedText& a, const Text& b) noexcept
    {
        return a.View() <=> std::string_view(b);
    }

private:
    // The count of the texts that use it; the bytes follow it in the same
    // allocation.
    struct Buffer {
        char* Bytes() { return reinterpret_cast<char*>(this + 1); }

        std::atomic<uint32_t> uses{1};
    };

    void Release() noexcept;

    Buffer* m_buffer = nullptr; // null for the empty text
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);

} // namespace kestrum
