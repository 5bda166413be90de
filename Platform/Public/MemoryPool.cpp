#include "Platform/Public/MemoryPool.h"

#include <atomic>

namespace {
std::atomic<bool> gUseTempMemory{false};
}

bool MemoryPool::SetStaticUseTempMemory(bool use) { return gUseTempMemory.exchange(use); }

bool MemoryPool::GetStaticUseTempMemory() { return gUseTempMemory.load(); }
