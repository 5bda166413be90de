// The library's movable memory over the Win32 layer's movable global blocks
// (GlobalAlloc, GlobalLock, GlobalFlags, GlobalDiscard), so the blocks of
// tiles are the system's: discardable ones may be discarded under the
// library, which then reloads them. The plug-in installs it
// (SetGlobalMemory) for the life of the module.
#pragma once

#include "Required/Tagwell/tiff/Memory.h"

#include <unordered_map>

namespace tagwell::tiff {

class Win32MovableMemory final : public MovableMemory {
public:
    ~Win32MovableMemory() override;
    MemHandle Alloc(size_t n) override;
    void* Lock(MemHandle h) override;
    void Unlock(MemHandle h) override;
    void Free(MemHandle h) override;
    void SetDiscardable(MemHandle h, bool discardable) override;
    bool IsDiscarded(MemHandle h) override;
    bool Revive(MemHandle h) override;
    size_t Size(MemHandle h) override;
    uint64_t Available() override;
    size_t Outstanding() const { return m_sizes.size(); }

private:
    std::unordered_map<MemHandle, size_t> m_sizes; // a discarded block's size is gone from its handle
};

} // namespace tagwell::tiff
