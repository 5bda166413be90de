// The host's image attribute list (class 0x1706, IImageAttributeList), and
// the typed reads of its 32-bit attributes.
#pragma once

#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/ZelImplementation.h"

#include <map>
#include <vector>

namespace host {

class CImageAttributeList : public CZelImplementation<IImageAttributeList> {
public:
    explicit CImageAttributeList(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetAttribute(int32_t key, uint32_t size, const void* data, int32_t flag) override;
    uint32_t GetAttributeSize(int32_t key) override;
    bool16 GetAttribute(int32_t key, void* destination) override;
    bool16 HasAttribute(int32_t key) override;
    int32_t GetAttributeFlag(int32_t key) override;
    void GetKeys(std::vector<int32_t>& keys) override;
    void Clear() override { m_entries.clear(); }

private:
    struct Entry {
        std::vector<uint8_t> bytes;
        int32_t flag = 0;
    };
    std::map<int32_t, Entry> m_entries;
};

// A 4-byte attribute, or `otherwise` when it is missing or of another size.
int32_t GetInt32Attribute(IImageAttributeList* attributes, int32_t key, int32_t otherwise = 0);
void SetInt32Attribute(IImageAttributeList* attributes, int32_t key, int32_t value);

} // namespace host
