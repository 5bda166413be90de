/*
 * Allocates memory for handle-addressed objects, enters them in one shared handle table and
 * adjusts the reference count kept inside each object. A block goes from AllocateKestrumBlock to
 * AddKestrumObject, whose deleter remembers the block and how it was allocated, so both are undone
 * the matching way. The release that takes the count from 1 to 0 also gives up the table's entry.
 */
#include "Workgroup/Kestrum/broker/KestrumObjects.h"

#include "Workgroup/Shared/WrenloClient.h"

#include <atomic>
#include <cstdlib>

namespace kestrum {

win32::HandleTable& KestrumHandles()
{
    static win32::HandleTable table;
    return table;
}

void* AllocateKestrumBlock(KestrumAllocation allocation, size_t size)
{
    void* block = allocation == KestrumAllocation::Broker ? WrenloMemAlloc(size) : std::malloc(size);
    if (!block)
        WrenloThrowBadAlloc();
    return block;
}

void FreeKestrumBlock(KestrumAllocation allocation, void* block)
{
    if (allocation == KestrumAllocation::Broker)
        WrenloMemFree(block);
    else
        std::free(block);
}

Handle32 AddKestrumObject(KestrumObject* object, void* block, KestrumAllocation allocation)
{
    // If the shared_ptr cannot allocate its control block it runs this deleter before throwing, so
    // the object and its block are not leaked.
    std::shared_ptr<KestrumObject> owned(object, [block, allocation](KestrumObject* o) {
        o->~KestrumObject();
        FreeKestrumBlock(allocation, block);
    });
    Handle32 handle = KestrumHandles().Add(std::move(owned));
    if (!handle)
        WrenloThrowBadAlloc();
    return handle;
}

Handle32 AddRefKestrumObject(Handle32 handle)
{
    auto object = KestrumHandles().Get<KestrumObject>(handle);
    if (!object)
        throw std::invalid_argument("invalid Kestrum object handle");
    std::atomic_ref<int32_t>(object->refCount).fetch_add(1);
    return handle;
}

// Only the release that brings the count to 0 destroys: one without a matching
// AddRef leaves the count negative and the object alive.
void ReleaseKestrumObject(Handle32 handle)
{
    // This local pointer keeps the object alive until the function returns, even when Release
    // drops the table's own.
    auto object = KestrumHandles().Get<KestrumObject>(handle);
    if (!object)
        throw std::invalid_argument("invalid Kestrum object handle");
    if (std::atomic_ref<int32_t>(object->refCount).fetch_sub(1) == 1)
        KestrumHandles().Release(handle);
}

} // namespace kestrum
