// The plug-in module's operator new and delete: the host's memory runtime.
// Linked into plug-in modules only, where the export list keeps them local.
#include "Public/Zelcore.h"

#include <new>

void* operator new(std::size_t size)
{
    if (void* p = ZelcoreAllocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return ZelcoreAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ZelcoreAllocate(size); }
void operator delete(void* p) noexcept { ZelcoreFree(p); }
void operator delete[](void* p) noexcept { ZelcoreFree(p); }
void operator delete(void* p, std::size_t) noexcept { ZelcoreFree(p); }
void operator delete[](void* p, std::size_t) noexcept { ZelcoreFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ZelcoreFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ZelcoreFree(p); }
