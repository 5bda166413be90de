// The host's memory runtime. Plug-ins allocate through it (their operator
// new and delete forward here), so memory may change hands between host and
// plug-ins. It is the process allocator, with a fault switch for tests.
#pragma once

#include <cstddef>

// Null when memory runs out (or an injected failure is due).
void* ZelcoreAllocate(std::size_t size) noexcept;
void ZelcoreFree(void* p) noexcept;

// Makes the allocation after `count` more succeed-calls fail, once; a
// negative count switches injection off.
void ZelcoreFailAfter(long count) noexcept;
