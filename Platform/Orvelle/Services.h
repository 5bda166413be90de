// The services the engine's host supplies: a font service (a record of
// entries the engine measures and translates text through) and a memory
// service (what the engine allocates through). The host installs both into
// the engine's handlers before it uses the engine.
//
// Every font-service entry takes the engine's arguments as machine words
// (numbers, or addresses of the engine's records) and answers one; what
// each argument is belongs to the entry and the font engine behind it. An
// entry the host has not set answers kOVCTNotSet and does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace orvelle {

using OVWord = intptr_t;
using OVCTEntry = OVWord (*)(const OVWord* args, int32_t count);

// What an entry not set answers.
constexpr OVWord kOVCTNotSet = -1;

enum class OVCTEntryID : uint8_t {
#define OV_CT_ENTRY(name) name,
#include "Platform/Orvelle/FontServiceEntries.def"
#undef OV_CT_ENTRY
    kCount
};
constexpr size_t kOVCTEntryCount = static_cast<size_t>(OVCTEntryID::kCount);

class OVCTService {
public:
    // Built around the host's font-server object; every entry unset.
    explicit OVCTService(void* fontServer) : m_fontServer(fontServer) {}

#define OV_CT_ENTRY(name)                                                                                             \
    void Setfp##name(OVCTEntry entry) { m_entries[static_cast<size_t>(OVCTEntryID::name)] = entry; }
#include "Platform/Orvelle/FontServiceEntries.def"
#undef OV_CT_ENTRY

    OVCTEntry Entry(OVCTEntryID id) const { return m_entries[static_cast<size_t>(id)]; }
    void* FontServer() const { return m_fontServer; }

    // Calls the entry with the engine's arguments.
    OVWord Call(OVCTEntryID id, std::initializer_list<OVWord> args) const;

private:
    void* m_fontServer;
    OVCTEntry m_entries[kOVCTEntryCount] = {};
};

// The font service the engine uses: a copy of the record last installed.
class OVCTHandler {
public:
    static void SetCTService(const OVCTService& service);
    // Null before one is installed.
    static const OVCTService* GetCTService();
    // Forgets the installed service (the host's plug-in unloading).
    static void ClearCTService();
};

// Four entries, in order: allocate, free, allocate, free (the engine uses
// the first pair for its records and the second for its buffers).
struct OVMemoryService {
    void* (*allocate)(size_t size);
    void (*free)(void* block);
    void* (*allocateBuffer)(size_t size);
    void (*freeBuffer)(void* block);
};

// The memory service the engine allocates through; the runtime's own
// allocator until one is installed (or after null is).
class OVMemoryHandler {
public:
    static void SetMemoryService(const OVMemoryService* service);
    static const OVMemoryService* GetMemoryService();
    static void* Allocate(size_t size);
    static void Free(void* block);
    static void* AllocateBuffer(size_t size);
    static void FreeBuffer(void* block);
};

} // namespace orvelle
