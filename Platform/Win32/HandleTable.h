// HandleTable: 32-bit handles for objects that the original interfaces pass
// as a pointer in a 32-bit value. The table owns a reference to each entry;
// a handle names (slot, generation), so a released or stale handle, or one of
// the wrong type, looks up as null instead of reaching freed memory. 0 is
// never a valid handle. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace win32 {

using Handle32 = uint32_t;

class HandleTable {
public:
    static constexpr unsigned kSlotBits = 20;
    static constexpr uint32_t kMaxSlots = (1u << kSlotBits) - 1; // slot 0 is never used
    static constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits)) - 1;

    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // Stores the object and returns its handle; 0 when the object is null or
    // the table is full.
    template <class T>
    [[nodiscard]] Handle32 Add(std::shared_ptr<T> object)
    {
        if (!object)
            return 0;
        std::lock_guard lock(m_mutex);
        uint32_t slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            if (m_entries.size() > kMaxSlots)
                return 0;
            if (m_entries.empty())
                m_entries.emplace_back(); // reserve slot 0 so no handle is 0
            slot = static_cast<uint32_t>(m_entries.size());
            m_entries.emplace_back();
        }
        Entry& e = m_entries[slot];
        e.object = std::static_pointer_cast<void>(std::move(object));
        e.type = &typeid(T);
        return MakeHandle(slot, e.generation);
    }

    // The object behind the handle, or null when the handle is 0, stale,
    // released or names an object of another type.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> Get(Handle32 handle) const
    {
        std::lock_guard lock(m_mutex);
        const Entry* e = Find(handle);
        if (!e || *e->type != typeid(T))
            return nullptr;
        return std::static_pointer_cast<T>(e->object);
    }

    [[nodiscard]] bool Contains(Handle32 handle) const
    {
        std::lock_guard lock(m_mutex);
        return Find(handle) != nullptr;
    }

    // Drops the table's reference and frees the slot; the handle goes stale.
    // Returns false for a handle that names nothing.
    bool Release(Handle32 handle)
    {
        std::shared_ptr<void> doomed; // destroyed outside the lock
        {
            std::lock_guard lock(m_mutex);
            Entry* e = const_cast<Entry*>(Find(handle));
            if (!e)
                return false;
            doomed = std::move(e->object);
            e->type = nullptr;
            e->generation = (e->generation + 1) & kGenerationMask;
            if (e->generation == 0)
                e->generation = 1;
            m_free.push_back(SlotOf(handle));
        }
        return true;
    }

    [[nodiscard]] size_t Size() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.empty() ? 0 : m_entries.size() - 1 - m_free.size();
    }

private:
    struct Entry {
        std::shared_ptr<void> object;
        const std::type_info* type = nullptr;
        uint32_t generation = 1;
    };

    static Handle32 MakeHandle(uint32_t slot, uint32_t generation)
    {
        return (generation << kSlotBits) | slot;
    }
    static uint32_t SlotOf(Handle32 h) { return h & kMaxSlots; }
    static uint32_t GenerationOf(Handle32 h) { return h >> kSlotBits; }

    const Entry* Find(Handle32 handle) const
    {
        uint32_t slot = SlotOf(handle);
        if (slot == 0 || slot >= m_entries.size())
            return nullptr;
        const Entry& e = m_entries[slot];
        if (!e.object || e.generation != GenerationOf(handle))
            return nullptr;
        return &e;
    }

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_free;
};

} // namespace win32
