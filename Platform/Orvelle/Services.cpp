// The installed font and memory services.
#include "Platform/Orvelle/Services.h"

#include <new>
#include <optional>

namespace orvelle {
namespace {

std::optional<OVCTService>& InstalledFont()
{
    // Built on first use, so a call from another file's static initialiser finds it ready.
    static std::optional<OVCTService> service;
    return service;
}

void* RuntimeAllocate(size_t size) { return ::operator new(size); }
void RuntimeFree(void* block) { ::operator delete(block); }
constexpr OVMemoryService kRuntime = {RuntimeAllocate, RuntimeFree, RuntimeAllocate, RuntimeFree};

const OVMemoryService*& InstalledMemory()
{
    static const OVMemoryService* service = &kRuntime;
    return service;
}

} // namespace

OVWord OVCTService::Call(OVCTEntryID id, std::initializer_list<OVWord> args) const
{
    const OVCTEntry entry = Entry(id);
    // The argument array lives only for this call, so an entry must not keep the pointer; an empty
    // list arrives as count 0.
    return entry ? entry(args.begin(), static_cast<int32_t>(args.size())) : kOVCTNotSet;
}

void OVCTHandler::SetCTService(const OVCTService& service) { InstalledFont() = service; }
// The pointer leads into the stored copy: a later SetCTService changes the record behind it, and
// ClearCTService leaves it dangling.
const OVCTService* OVCTHandler::GetCTService() { return InstalledFont() ? &*InstalledFont() : nullptr; }
void OVCTHandler::ClearCTService() { InstalledFont().reset(); }

void OVMemoryHandler::SetMemoryService(const OVMemoryService* service)
{
    // Only the address is kept, so the record must outlive its installation. Free uses whichever
    // service is installed then, so blocks should go back before a switch.
    InstalledMemory() = service ? service : &kRuntime;
}
const OVMemoryService* OVMemoryHandler::GetMemoryService() { return InstalledMemory(); }
void* OVMemoryHandler::Allocate(size_t size) { return InstalledMemory()->allocate(size); }
void OVMemoryHandler::Free(void* block) { InstalledMemory()->free(block); }
void* OVMemoryHandler::AllocateBuffer(size_t size) { return InstalledMemory()->allocateBuffer(size); }
void OVMemoryHandler::FreeBuffer(void* block) { InstalledMemory()->freeBuffer(block); }

} // namespace orvelle
