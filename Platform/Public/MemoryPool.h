// The host's memory pool switch: whether large blocks should come from
// temporary memory (memory the system may page out first) rather than the
// pool. Our allocator has one kind of memory; the switch is kept so callers
// can set and restore it around an allocation as they would with the host's.
#pragma once

class MemoryPool {
public:
    // Answers the previous setting.
    static bool SetStaticUseTempMemory(bool use);
    static bool GetStaticUseTempMemory();
};
