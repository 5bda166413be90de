/*
 * Serves reads from a memory block or a regular file, and writes to a file, through one transfer
 * interface whose direction is fixed when the stream is made. The typed transfers end in Raw,
 * which does the bounds check, the byte swapping and the move of the position. Strings send a
 * count first and, when reading, check it against the bytes left before they allocate. An EOF
 * state lasts until a successful Seek, while a failed state stays, so a caller can transfer a
 * whole structure and look at the state once afterwards.
 */
#include "Platform/Host/Database/ByteStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace host {

namespace {
constexpr size_t kFileBuffer = 1 << 16;
}

ByteStream* ByteStream::OverMemory(const void* data, size_t size)
{
    auto* s = new ByteStream;
    s->m_memory = static_cast<const uint8_t*>(data);
    s->m_size = int64_t(size);
    return s;
}

ByteStream* ByteStream::OpenFileRead(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f)
        return nullptr;
    struct stat st{};
    // On Linux a folder can be opened for reading, so the type is checked here; the same call
    // gives the size that bounds later reads.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    // setvbuf has to come before any other operation on the file.
    std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
    auto* s = new ByteStream;
    s->m_file = f;
    s->m_size = int64_t(st.st_size);
    return s;
}

ByteStream* ByteStream::OverFileWrite(std::FILE* file)
{
    if (!file)
        return nullptr;
    std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
    auto* s = new ByteStream;
    s->m_file = file;
    s->m_writing = true;
    return s;
}

ByteStream::~ByteStream()
{
    if (m_file)
        std::fclose(m_file);
}

IZelUnknown* ByteStream::QueryInterface(ZelIID iid)
{
    if (iid != IZelStream::kDefaultIID)
        return nullptr;
    AddRef();
    return this;
}

void ByteStream::Release()
{
    if (--m_references == 0)
        delete this;
}

void ByteStream::Raw(void* value, size_t size, bool swappable)
{
    auto* bytes = static_cast<uint8_t*>(value);
    if (m_writing) {
        if (m_state != kStreamStateGood || size == 0)
            return;
        // The swap is done in a copy, so writing leaves the caller's value as it was.
        uint8_t swapped[8];
        if (swappable && m_swap && size <= sizeof swapped) {
            std::reverse_copy(bytes, bytes + size, swapped);
            bytes = swapped;
        }
        if (std::fwrite(bytes, 1, size, m_file) != size) {
            m_state = kStreamStateFailed;
            return;
        }
        m_position += int64_t(size);
        // Rewriting earlier bytes must not shrink the size: 3 bytes written at 4 make it 7, and 1
        // byte then written at 0 leaves it 7.
        m_size = std::max(m_size, m_position);
        return;
    }
    // A read is never cut short: with 5 bytes and position 4, a request for 2 exceeds the 1 left,
    // so both come back zero and the position stays 4.
    if (m_state != kStreamStateGood || int64_t(size) > m_size - m_position) {
        if (m_state == kStreamStateGood)
            m_state = kStreamStateEOF;
        std::memset(value, 0, size);
        return;
    }
    if (m_memory) {
        std::memcpy(value, m_memory + m_position, size);
    } else if (std::fread(value, 1, size, m_file) != size) {
        m_state = kStreamStateFailed; // the file shrank under us
        std::memset(value, 0, size);
        return;
    }
    if (swappable && m_swap)
        std::reverse(bytes, bytes + size);
    m_position += int64_t(size);
}

void ByteStream::XferBytes(void* block, int32_t count)
{
    if (block && count > 0)
        Raw(block, size_t(count), false);
}

void ByteStream::XferBool16(bool16& value)
{
    uint8_t b = value ? 1 : 0;
    Raw(&b, 1, false);
    value = b ? kTrue : kFalse;
}

void ByteStream::XferString(ZelString& value)
{
    std::string text = value.GetPlatformString();
    uint32_t count = uint32_t(text.size());
    XferUInt32(count);
    if (m_writing) {
        Raw(text.data(), text.size(), false);
        return;
    }
    // A count of 1000 with 10 bytes left fails here, before resize would allocate for it.
    if (m_state != kStreamStateGood || int64_t(count) > m_size - m_position) {
        m_state = kStreamStateFailed;
        value = ZelString();
        return;
    }
    text.resize(count);
    Raw(text.data(), count, false);
    value = ZelString(std::move(text));
}

void ByteStream::XferWideString(WideString& value)
{
    std::u16string text = value.Get();
    uint32_t count = uint32_t(text.size());
    XferUInt32(count);
    if (!m_writing) {
        if (m_state != kStreamStateGood || int64_t(count) * 2 > m_size - m_position) {
            m_state = kStreamStateFailed;
            value = WideString();
            return;
        }
        text.resize(count);
    }
    // Units go one by one because swapping applies within each 16-bit unit, not across the text.
    for (char16_t& unit : text) {
        uint16_t u = uint16_t(unit);
        Raw(&u, 2, true);
        unit = char16_t(u);
    }
    if (!m_writing)
        value = WideString(std::move(text));
}

int64_t ByteStream::Seek(int64_t offset, StreamSeekOrigin origin)
{
    int64_t base;
    switch (origin) {
    case kSeekFromStart: base = 0; break;
    case kSeekFromCurrent: base = m_position; break;
    case kSeekFromEnd: base = Size(); break;
    default: return -1;
    }
    const int64_t target = base + offset;
    // A reader may stand at the end but not beyond it. A writer may go past it, and the size grows
    // only once bytes are written there.
    if (target < 0 || (!m_writing && target > m_size))
        return -1;
    if (m_file && fseeko(m_file, off_t(target), SEEK_SET) != 0) {
        m_state = kStreamStateFailed;
        return -1;
    }
    m_position = target;
    if (m_state == kStreamStateEOF)
        m_state = kStreamStateGood;
    return target;
}

void ByteStream::Flush()
{
    if (m_writing && m_file && std::fflush(m_file) != 0)
        m_state = kStreamStateFailed;
}

bool ByteStream::Commit()
{
    if (!m_writing || !m_file)
        return false;
    Flush();
    // fsync covers only what has left the stdio buffer, so the flush comes first.
    if (m_state == kStreamStateGood && fsync(fileno(m_file)) != 0)
        m_state = kStreamStateFailed;
    return m_state == kStreamStateGood;
}

int64_t ByteStream::Size()
{
    return m_size;
}

} // namespace host
