// The image cache of drawn effects: entries by item, resolution and kind,
// dropped when the item changes in a way that spoils them.
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/Zelcore.h"

#include <cmath>
#include <map>
#include <tuple>

namespace host {

namespace {

// Owns the pixel buffer of its image: the destructor frees it with ZelcoreFree, so a buffer handed
// to Set must come from the matching allocator and must not be freed by the caller.
class CImageCacheEntry : public CZelImplementation<IImageCacheEntry> {
public:
    explicit CImageCacheEntry(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CImageCacheEntry() override { ZelcoreFree(m_image.pixels); }
    void Set(const BlitwellImageAccessor& image, int32_t resolution, int32_t ticks, int32_t key) override
    {
        // Setting the same buffer again keeps it; freeing it here would leave the new image
        // pointing at released memory.
        if (m_image.pixels != image.pixels)
            ZelcoreFree(m_image.pixels);
        m_image = image;
        m_resolution = resolution;
        m_ticks = ticks;
        m_key = key;
    }
    const BlitwellImageAccessor& GetImage() override { return m_image; }
    int32_t GetResolution() override { return m_resolution; }
    int32_t GetRenderTime() override { return m_ticks; }
    int32_t GetKey() override { return m_key; }
    bool16 HasImage() override { return m_image.pixels != nullptr; }

private:
    BlitwellImageAccessor m_image;
    int32_t m_resolution = 0, m_ticks = 0, m_key = 0;
};

class CImageCache : public CZelImplementation<IImageCache> {
public:
    explicit CImageCache(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The result carries a reference for the caller to release. A lone entry answers whatever
    // resolution is asked, so a caller that minds must check GetResolution: with just 72 stored,
    // 300 gets the 72 entry; with 72 and 144 stored, 144.4 gets 144 and 100 gets null.
    IImageCacheEntry* QueryEntry(const UIDRef& item, double resolution, int32_t kind) override
    {
        auto it = m_entries.find(Key(item, kind));
        if (it == m_entries.end())
            return nullptr;
        for (auto& e : it->second)
            if (std::fabs(e->GetResolution() - resolution) <= 0.5 || it->second.size() == 1) {
                e->AddRef();
                return e.get();
            }
        return nullptr;
    }
    // Unlike QueryEntry, a lone entry must match within 0.5 too. The list may stay behind empty,
    // which lookups and counts treat as nothing stored.
    void RemoveEntry(const UIDRef& item, double resolution, int32_t kind) override
    {
        auto it = m_entries.find(Key(item, kind));
        if (it == m_entries.end())
            return;
        std::erase_if(it->second, [&](const InterfacePtr<IImageCacheEntry>& e) {
            return std::fabs(e->GetResolution() - resolution) <= 0.5;
        });
    }
    // Drops the entries of one kind at all resolutions, and counts the change even when nothing
    // was cached.
    void ItemChanged(const UIDRef& item, int32_t kind) override
    {
        ++m_changes[Key(item, kind)];
        m_entries.erase(Key(item, kind));
    }
    void StoreEntry(const UIDRef& item, int32_t kind, IImageCacheEntry* entry) override
    {
        if (!entry)
            return;
        // The list's own reference, taken before the erase so that storing an entry already listed
        // cannot release it midway.
        entry->AddRef();
        auto& list = m_entries[Key(item, kind)];
        // Resolutions are whole numbers here and compared exactly, so 72 and 73 live side by side;
        // a query for 72.5 fits both and gets the one stored first.
        std::erase_if(list, [&](const InterfacePtr<IImageCacheEntry>& e) {
            return e->GetResolution() == entry->GetResolution();
        });
        list.emplace_back(entry);
    }
    int32_t CountEntries() override
    {
        int32_t n = 0;
        for (auto& [k, list] : m_entries)
            n += int32_t(list.size());
        return n;
    }
    int32_t CountChanges(const UIDRef& item, int32_t kind) override
    {
        auto it = m_changes.find(Key(item, kind));
        return it == m_changes.end() ? 0 : it->second;
    }

private:
    using Entry = std::tuple<IDataBase*, uint32_t, int32_t>;
    // The database is part of the key because the one cache on the session workspace serves
    // several documents, whose UIDs may coincide.
    static Entry Key(const UIDRef& item, int32_t kind) { return {item.GetDataBase(), item.GetUID().Get(), kind}; }
    std::map<Entry, std::vector<InterfacePtr<IImageCacheEntry>>> m_entries;
    std::map<Entry, int32_t> m_changes;
};

} // namespace

std::string RegisterImageCache(HostRegistrar& r)
{
    r.Implementation<CImageCacheEntry>(kImageCacheEntryImpl);
    r.Implementation<CImageCache>(kImageCacheImpl);
    r.AddIn(kSessionWorkspaceBoss, {{IImageCache::kDefaultIID.Get(), kImageCacheImpl.Get()}});
    return r.Class(kImageCacheEntryBoss, kInvalidClass, {{IImageCacheEntry::kDefaultIID.Get(), kImageCacheEntryImpl.Get()}});
}

} // namespace host
