// The objects behind Kestrum's handles. One handle table holds every object
// that crosses the broker; the broker-visible reference count lives in the
// object and starts at 0 (the creator adds the first reference). The last
// release destroys the object and the handle goes stale, so a later call with
// it fails cleanly instead of reaching freed memory.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumTypes.h"

#include "Platform/Win32/HandleTable.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace kestrum {

win32::HandleTable& KestrumHandles();

class KestrumObject {
public:
    virtual ~KestrumObject() = default;
    int32_t refCount = 0;
};

template <class Impl>
class KestrumObjectOf final : public KestrumObject {
public:
    template <class... Args>
    explicit KestrumObjectOf(Args&&... args) : impl(std::forward<Args>(args)...)
    {
    }
    Impl impl;
};

// How an object's block is allocated and freed.
enum class KestrumAllocation { Broker, Ordinary };

// Blocks of either kind; AllocateKestrumBlock throws std::bad_alloc ("bad
// allocation") when memory runs out.
void* AllocateKestrumBlock(KestrumAllocation allocation, size_t size);
void FreeKestrumBlock(KestrumAllocation allocation, void* block);

// Gives the object in its block a handle; the table then owns both. Throws
// std::bad_alloc, after destroying the object, when handles run out.
Handle32 AddKestrumObject(KestrumObject* object, void* block, KestrumAllocation allocation);

template <class Impl, class... Args>
Handle32 NewKestrumObjectOf(KestrumAllocation allocation, Args&&... args)
{
    using Object = KestrumObjectOf<Impl>;
    void* block = AllocateKestrumBlock(allocation, sizeof(Object));
    Object* object;
    try {
        object = new (block) Object(std::forward<Args>(args)...);
    } catch (...) {
        FreeKestrumBlock(allocation, block);
        throw;
    }
    return AddKestrumObject(object, block, allocation);
}

// The object of the handle; throws std::invalid_argument for a handle that
// names no object of that kind.
template <class Impl>
std::shared_ptr<KestrumObjectOf<Impl>> ResolveKestrumObject(Handle32 handle)
{
    auto object = std::dynamic_pointer_cast<KestrumObjectOf<Impl>>(KestrumHandles().Get<KestrumObject>(handle));
    if (!object)
        throw std::invalid_argument("invalid Kestrum object handle");
    return object;
}

// AddRef and Release of the replica-manager and database objects.
Handle32 AddRefKestrumObject(Handle32 handle);
void ReleaseKestrumObject(Handle32 handle);

} // namespace kestrum
