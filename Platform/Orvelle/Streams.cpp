// Read streams over files and memory.
#include "Platform/Orvelle/Streams.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orvelle {

// Serves bytes by offset from a file or a memory block, with a moving read position on top. A
// stream's Read hands its position to the source's ReadAt and advances by the count that comes
// back, so a short read moves it just that far. The file source opens its handle on first use and
// keeps it until it is closed, assigned to or destroyed.
OVFileXferBytes& OVFileXferBytes::operator=(const OVFileXferBytes& other)
{
    if (this != &other) {
        // The handle is not copied, since two owners would both fclose it; the next read opens the
        // new path.
        Close();
        m_file = other.m_file;
        m_mode = other.m_mode;
        m_failed = 0;
    }
    return *this;
}

OVFileXferBytes::~OVFileXferBytes() { Close(); }

void OVFileXferBytes::Close()
{
    if (m_handle)
        std::fclose(m_handle);
    m_handle = nullptr;
}

bool OVFileXferBytes::EnsureOpen()
{
    if (m_handle)
        return true;
    // A failed open is remembered, and Close does not clear it; an assignment does.
    if (m_failed)
        return false;
    m_handle = std::fopen(m_file.GetPath().GrabCString(), "rb");
    m_failed = m_handle ? 0 : 1;
    return m_handle != nullptr;
}

size_t OVFileXferBytes::ReadAt(uint64_t offset, void* buffer, size_t count)
{
    if (!EnsureOpen() || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        return 0;
    if (fseeko(m_handle, static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(buffer, 1, count, m_handle);
}

int64_t OVFileXferBytes::Size()
{
    if (!EnsureOpen() || fseeko(m_handle, 0, SEEK_END) != 0)
        return -1;
    // This leaves the handle at the file's end, which is harmless because ReadAt seeks before it
    // reads.
    return static_cast<int64_t>(ftello(m_handle));
}

OVMemXferBytes::OVMemXferBytes() : m_block(std::make_shared<std::vector<uint8_t>>()) {}

void OVMemXferBytes::Write(const void* data, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_block->insert(m_block->end(), bytes, bytes + count);
}

size_t OVMemXferBytes::ReadAt(uint64_t offset, void* buffer, size_t count)
{
    if (offset >= m_block->size())
        return 0;
    // With 10 bytes, offset 8 and count 5 this is min(5, 2) = 2; the test above keeps the
    // subtraction from wrapping.
    const size_t n = std::min(count, m_block->size() - static_cast<size_t>(offset));
    std::memcpy(buffer, m_block->data() + offset, n);
    return n;
}

int32_t COVStreamRead::GetStreamState() const
{
    if (m_closed || !m_source)
        return 1;
    return m_source->Size() < 0 ? 1 : 0;
}

size_t COVStreamRead::Read(void* buffer, size_t count)
{
    if (m_closed || !m_source)
        return 0;
    const size_t n = m_source->ReadAt(m_position, buffer, count);
    m_position += n;
    return n;
}

bool COVStreamRead::Seek(uint64_t position)
{
    const int64_t size = Size();
    if (m_closed || size < 0 || position > static_cast<uint64_t>(size))
        return false;
    m_position = position;
    return true;
}

OVFileStreamRead::OVFileStreamRead(const OVSysFile& file, int32_t, int32_t, int32_t) : m_bytes(file)
{
    SetXferBytes(&m_bytes);
}

OVFileStreamRead::OVFileStreamRead(const OVFileStreamRead& other) : COVStreamRead(other), m_bytes(other.m_bytes)
{
    // The base copy took over the other stream's source pointer, so it must be aimed at this
    // object's own m_bytes or it would dangle once the other is gone.
    SetXferBytes(&m_bytes);
}

OVFileStreamRead& OVFileStreamRead::operator=(const OVFileStreamRead& other)
{
    COVStreamRead::operator=(other);
    m_bytes = other.m_bytes;
    SetXferBytes(&m_bytes);
    return *this;
}

void OVFileStreamRead::Close()
{
    // The closed flag keeps a later Read from reopening the file through EnsureOpen.
    COVStreamRead::Close();
    m_bytes.Close();
}

OVMemStreamRead::OVMemStreamRead(const OVMemXferBytes& bytes) : m_bytes(bytes) { SetXferBytes(&m_bytes); }

OVMemStreamRead::OVMemStreamRead(const OVMemStreamRead& other) : COVStreamRead(other), m_bytes(other.m_bytes)
{
    SetXferBytes(&m_bytes);
}

OVMemStreamRead& OVMemStreamRead::operator=(const OVMemStreamRead& other)
{
    COVStreamRead::operator=(other);
    m_bytes = other.m_bytes;
    SetXferBytes(&m_bytes);
    return *this;
}

} // namespace orvelle
