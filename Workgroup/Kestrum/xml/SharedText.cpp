/*
 * Builds, shares and frees texts that are windows, an offset and a size, onto a counted buffer.
 * Only the constructor from characters allocates and copies bytes. Copies and slices add to the
 * count, moves hand it over, and Release gives it back, the last one freeing the buffer.
 */
#include "Workgroup/Kestrum/xml/SharedText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace kestrum {

SharedText::SharedText(std::string_view text)
{
    if (text.empty())
        return;
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("text too long to share");
    // The count and the bytes share one allocation, so one delete frees both.
    void* memory = ::operator new(sizeof(Buffer) + text.size());
    m_buffer = new (memory) Buffer;
    std::memcpy(m_buffer->Bytes(), text.data(), text.size());
    m_size = static_cast<uint32_t>(text.size());
}

SharedText::SharedText(const SharedText& other) noexcept
    : m_buffer(other.m_buffer), m_offset(other.m_offset), m_size(other.m_size)
{
    // Relaxed is enough: the source already holds a count, so the buffer can't go meanwhile.
    if (m_buffer)
        m_buffer->uses.fetch_add(1, std::memory_order_relaxed);
}

SharedText::SharedText(SharedText&& other) noexcept
    : m_buffer(std::exchange(other.m_buffer, nullptr)), m_offset(std::exchange(other.m_offset, 0)),
      m_size(std::exchange(other.m_size, 0))
{
}

SharedText& SharedText::operator=(const SharedText& other) noexcept
{
    // The copy takes its count before the old buffer is released, so self-assignment never drops
    // the last use.
    SharedText copy(other);
    return *this = std::move(copy);
}

SharedText& SharedText::operator=(SharedText&& other) noexcept
{
    if (this != &other) {
        Release();
        m_buffer = std::exchange(other.m_buffer, nullptr);
        m_offset = std::exchange(other.m_offset, 0);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SharedText::~SharedText()
{
    Release();
}

void SharedText::Release() noexcept
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last user.
    if (m_buffer && m_buffer->uses.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_buffer->~Buffer();
        ::operator delete(static_cast<void*>(m_buffer));
    }
    m_buffer = nullptr;
}

SharedText SharedText::Slice(size_t offset, size_t count) const noexcept
{
    SharedText part;
    if (offset >= m_size)
        return part;
    // The check above keeps this subtraction from wrapping. With 11 bytes, Slice(6, 100) yields
    // count 5.
    count = std::min<size_t>(count, m_size - offset);
    if (count == 0)
        return part;
    part = *this;
    // Offsets add up, so a slice of a slice still counts from the start of the buffer.
    part.m_offset = m_offset + static_cast<uint32_t>(offset);
    part.m_size = static_cast<uint32_t>(count);
    return part;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text)
{
    return out << text.View();
}

} // namespace kestrum
