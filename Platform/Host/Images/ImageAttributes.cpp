// The attribute list of image formats (class 0x1706): keyed blocks of bytes
// with a flag each, kept in key order.
#include "Platform/Host/Images/ImageAttributes.h"

#include <cstring>

namespace host {

// Replaces bytes and flag together, creating the entry if needed. Null data or a size of 0 leaves
// an empty entry that still counts as present.
void CImageAttributeList::SetAttribute(int32_t key, uint32_t size, const void* data, int32_t flag)
{
    Entry& e = m_entries[key];
    const auto* bytes = static_cast<const uint8_t*>(data);
    e.bytes.assign(bytes, bytes && size ? bytes + size : bytes);
    e.flag = flag;
}

// A missing key and an empty entry both give 0; HasAttribute tells them apart.
uint32_t CImageAttributeList::GetAttributeSize(int32_t key)
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? 0 : uint32_t(it->second.bytes.size());
}

// No capacity is passed, so the destination must have room for GetAttributeSize(key) bytes. An
// empty entry succeeds and writes nothing.
bool16 CImageAttributeList::GetAttribute(int32_t key, void* destination)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end() || !destination)
        return kFalse;
    if (!it->second.bytes.empty())
        std::memcpy(destination, it->second.bytes.data(), it->second.bytes.size());
    return kTrue;
}

bool16 CImageAttributeList::HasAttribute(int32_t key)
{
    return m_entries.count(key) ? kTrue : kFalse;
}

int32_t CImageAttributeList::GetAttributeFlag(int32_t key)
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? 0 : it->second.flag;
}

// Appends to what the vector already holds.
void CImageAttributeList::GetKeys(std::vector<int32_t>& keys)
{
    for (const auto& [key, entry] : m_entries)
        keys.push_back(key);
}

// The size is checked first, because GetAttribute copies the whole entry: one of 8 bytes would
// overrun v.
int32_t GetInt32Attribute(IImageAttributeList* attributes, int32_t key, int32_t otherwise)
{
    if (!attributes || attributes->GetAttributeSize(key) != 4)
        return otherwise;
    int32_t v = otherwise;
    return attributes->GetAttribute(key, &v) ? v : otherwise;
}

// Resets the entry's flag to 0 as well. The list must not be null here.
void SetInt32Attribute(IImageAttributeList* attributes, int32_t key, int32_t value)
{
    attributes->SetAttribute(key, 4, &value, 0);
}

} // namespace host
