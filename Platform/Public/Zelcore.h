// The host's memory runtime: the process allocator, shared by host and
// plug-ins (their operator new and delete are the process's), so memory may
// change hands between them. Implementation objects are allocated here, with
// a fault switch for tests.
#pragma once

#include <cstddef>

// Null when memory runs out (or an injected failure is due).
void* ZelcoreAllocate(std::size_t size) noexcept;
void ZelcoreFree(void* p) noexcept;

// Lets `count` more allocations succeed and fails the next one, once; a
// negative count switches the injection off.
void ZelcoreFailAfter(long count) noexcept;
