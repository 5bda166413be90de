/*
 * Moves typed values between variables and bytes in memory, with the same calls serving both
 * directions; a stream writes when it has an output vector and reads otherwise. Fixed-size values,
 * counts and wide characters end in Xfer, which holds the bounds check, the byte swap and the
 * advance of the position. The state is sticky: after a failure, reads give zeros and writes do
 * nothing. References take a further step through the fix-up table and the mapper.
 */
#include "Platform/Host/Database/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace host {

MemoryStream::MemoryStream(std::span<const uint8_t> bytes) : m_in(bytes) {}

// Starts at the vector's end, so what it already holds stays, and Tell and Seek count from the
// start of the whole vector.
MemoryStream::MemoryStream(std::vector<uint8_t>* out) : m_out(out), m_position(out ? out->size() : 0) {}

IZelUnknown* MemoryStream::QueryInterface(ZelIID iid)
{
    return iid == IZelStream::kDefaultIID ? this : nullptr;
}

void MemoryStream::Xfer(void* value, size_t size, bool swappable)
{
    auto* bytes = static_cast<uint8_t*>(value);
    if (m_out) {
        if (m_state != kStreamStateGood)
            return;
        // After a Seek back the bytes there are overwritten; the stream grows past its end.
        const size_t at = m_position;
        if (at + size > m_out->size())
            m_out->resize(at + size);
        std::memcpy(m_out->data() + at, bytes, size);
        // Swaps the copy in the vector, so the caller's variable keeps its value.
        if (swappable && m_swap)
            std::reverse(m_out->begin() + long(at), m_out->begin() + long(at + size));
        m_position = at + size;
        return;
    }
    // The position never passes the end, so the subtraction cannot wrap. With 10 bytes and the
    // position at 8, a 4-byte read finds 4 > 2: the state becomes EOF, the value is zeroed and the
    // position stays at 8.
    if (m_state != kStreamStateGood || size > m_in.size() - m_position) {
        if (m_state == kStreamStateGood)
            m_state = kStreamStateEOF;
        std::memset(value, 0, size);
        return;
    }
    std::memcpy(value, m_in.data() + m_position, size);
    if (swappable && m_swap)
        std::reverse(bytes, bytes + size);
    m_position += size;
}

void MemoryStream::XferBytes(void* block, int32_t count)
{
    if (count <= 0 || !block)
        return;
    Xfer(block, size_t(count), false);
}

void MemoryStream::XferBool16(bool16& value)
{
    uint8_t b = value ? 1 : 0;
    Xfer(&b, 1, false);
    // Any nonzero byte reads as kTrue.
    value = b ? kTrue : kFalse;
}

// Called before a string is sized from its count, so a damaged count cannot cause a huge
// allocation. Five 2-byte units with 8 bytes left need 10, so the stream fails.
bool MemoryStream::CountTooLarge(uint32_t count, size_t unitSize)
{
    if (m_out || m_state != kStreamStateGood)
        return false;
    if (uint64_t(count) * unitSize <= m_in.size() - m_position)
        return false;
    m_state = kStreamStateFailed;
    return true;
}

void MemoryStream::XferString(ZelString& value)
{
    std::string text = value.GetPlatformString();
    uint32_t count = uint32_t(text.size());
    XferUInt32(count);
    if (IsReading()) {
        if (m_state != kStreamStateGood || CountTooLarge(count, 1)) {
            value = ZelString();
            return;
        }
        text.assign(reinterpret_cast<const char*>(m_in.data() + m_position), count);
        // The text was copied straight from the input without Xfer, so the position is moved here.
        m_position += count;
        const bool16 translatable = value.GetTranslatable();
        value = ZelString(std::move(text));
        value.SetTranslatable(translatable);
        return;
    }
    Xfer(text.data(), text.size(), false);
}

void MemoryStream::XferWideString(WideString& value)
{
    std::u16string text = value.Get();
    uint32_t count = uint32_t(text.size());
    XferUInt32(count);
    if (IsReading()) {
        if (m_state != kStreamStateGood || CountTooLarge(count, 2)) {
            value = WideString();
            return;
        }
        text.resize(count);
    }
    // Goes unit by unit because each 16-bit unit is swapped by itself; the count before them is in
    // units, not bytes.
    for (char16_t& unit : text) {
        uint16_t u = uint16_t(unit);
        Xfer(&u, 2, true);
        unit = char16_t(u);
    }
    if (IsReading())
        value = WideString(std::move(text));
}

void MemoryStream::XferReference(UID& value)
{
    // Writing puts the mapped UID in the bytes and leaves the caller's own as
    // it is; reading maps the UID read.
    if (m_out) {
        UID written = Mapped(value);
        XferUID(written);
        return;
    }
    XferUID(value);
    if (m_state == kStreamStateGood)
        value = Mapped(value);
}

void MemoryStream::XferWeakReference(UID& value)
{
    if (!m_mapper)
        return XferReference(value);
    // Looks only in the fix-up table, so a weak reference never makes the mapper pull another
    // object into the copy.
    auto copied = [this](UID uid) {
        if (uid == kInvalidUID || !m_fixUp)
            return kInvalidUID;
        auto it = m_fixUp->find(uid);
        return it != m_fixUp->end() ? it->second : kInvalidUID;
    };
    if (m_out) {
        UID written = copied(value);
        if (written == kInvalidUID && value != kInvalidUID) {
            // The offset is noted before XferUID moves the position, so it points at the first
            // byte of the UID. It is noted even when the original UID is written below.
            if (m_weakSink && !m_swap) // the copy patches it in as written: little-endian
                m_weakSink->emplace_back(m_position, value);
            if (m_weakKeeps)
                written = value;
        }
        XferUID(written);
        return;
    }
    XferUID(value);
    if (m_state == kStreamStateGood) {
        const UID copy = copied(value);
        // If the table maps 7 to 12, a 7 reads as 12; an unlisted 8 stays 8 when uncopied
        // references are kept and otherwise becomes kInvalidUID.
        value = copy != kInvalidUID || !m_weakKeeps ? copy : value;
    }
}

// The table wins over the mapper, which is asked only about UIDs the table lacks; with neither,
// the UID stays as it is.
UID MemoryStream::Mapped(UID value) const
{
    if (value == kInvalidUID)
        return value;
    if (m_fixUp) {
        auto it = m_fixUp->find(value);
        if (it != m_fixUp->end())
            return it->second;
    }
    return m_mapper ? m_mapper(value) : value;
}

VersionID MemoryStream::GetVersion(ImplementationID impl)
{
    return m_versions ? m_versions(impl) : VersionID{};
}

int64_t MemoryStream::Size()
{
    return m_out ? int64_t(m_out->size()) : int64_t(m_in.size());
}

int64_t MemoryStream::Seek(int64_t offset, StreamSeekOrigin origin)
{
    int64_t base = origin == kSeekFromStart ? 0 : origin == kSeekFromCurrent ? int64_t(m_position) : Size();
    if (origin != kSeekFromStart && origin != kSeekFromCurrent && origin != kSeekFromEnd)
        return -1;
    const int64_t target = base + offset;
    // The end itself is a valid target, and a refused seek leaves the position alone. In 10 bytes,
    // -4 from the end gives 6, while +1 from the end gives -1.
    if (target < 0 || target > Size())
        return -1;
    m_position = size_t(target);
    // Moving back from the end makes the stream usable again, but kStreamStateFailed stays.
    if (m_state == kStreamStateEOF)
        m_state = kStreamStateGood;
    return target;
}

} // namespace host
