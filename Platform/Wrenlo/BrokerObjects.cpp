// The broker's standard objects: memory blocks, shared buffers, interned
// string atoms, reference-counted errors and containers of instances.
#include "Platform/Wrenlo/BrokerObjects.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct WrenloStringAtomRec {
    std::string text;
    int32_t refs = 1;
};

struct WrenloErrorRec {
    int32_t refs = 1;
    WrenloAtom message = nullptr;
    WrenloAtom component = nullptr;
    int32_t id = 0;
    int32_t info1 = 0;
    int32_t info2 = 0;
};

struct WrenloSharedBuffRec {
    std::atomic<int32_t> refs{1};
    size_t size = 0;
    unsigned char* bytes = nullptr;
};

struct WrenloContainerRec {
    int32_t refs = 1;
    std::mutex mutex;
    std::map<WrenloAtom, WrenloInstance*> instances;
    std::vector<WrenloAtom> interfaces;
};

namespace wrenlo {

namespace {

// Memory: each block carries its size in a header that keeps the payload
// aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

void* MemAlloc(size_t size)
{
    if (size > SIZE_MAX - kHeader)
        return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + size));
    if (!raw)
        return nullptr;
    std::memcpy(raw, &size, sizeof size);
    return raw + kHeader;
}

unsigned char* RawOf(const void* block)
{
    return const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) - kHeader;
}

void MemFree(void* block)
{
    if (block)
        std::free(RawOf(block));
}

size_t MemGetBlockSize(const void* block)
{
    if (!block)
        return 0;
    size_t size;
    std::memcpy(&size, RawOf(block), sizeof size);
    return size;
}

void* MemRealloc(void* block, size_t size)
{
    if (!block)
        return MemAlloc(size);
    if (size > SIZE_MAX - kHeader)
        return nullptr;
    auto* raw = static_cast<unsigned char*>(std::realloc(RawOf(block), kHeader + size));
    if (!raw)
        return nullptr; // the old block stays valid
    std::memcpy(raw, &size, sizeof size);
    return raw + kHeader;
}

// Shared buffers: the record and its bytes in one allocation, the bytes
// aligned for any type.
constexpr size_t kBuffHeader = (sizeof(WrenloSharedBuffRec) + alignof(std::max_align_t) - 1)
                               / alignof(std::max_align_t) * alignof(std::max_align_t);

WrenloSharedBuffer SharedBuffNew(size_t size)
{
    if (size > SIZE_MAX - kBuffHeader)
        return nullptr;
    void* raw = std::malloc(kBuffHeader + size);
    if (!raw)
        return nullptr;
    auto* buffer = new (raw) WrenloSharedBuffRec;
    buffer->size = size;
    buffer->bytes = static_cast<unsigned char*>(raw) + kBuffHeader;
    return buffer;
}

WrenloSharedBuffer SharedBuffAddRef(WrenloSharedBuffer buffer)
{
    if (buffer)
        buffer->refs.fetch_add(1);
    return buffer;
}

void SharedBuffRelease(WrenloSharedBuffer buffer)
{
    if (buffer && buffer->refs.fetch_sub(1) == 1) {
        buffer->~WrenloSharedBuffRec();
        std::free(buffer);
    }
}

void* SharedBuffGetBuffer(WrenloSharedBuffer buffer) { return buffer ? buffer->bytes : nullptr; }
size_t SharedBuffGetSize(WrenloSharedBuffer buffer) { return buffer ? buffer->size : 0; }

// String atoms.
class AtomTable {
public:
    static AtomTable& Instance()
    {
        static AtomTable table;
        return table;
    }
    WrenloAtom Intern(const char* text)
    {
        if (!text)
            return nullptr;
        std::lock_guard lock(m_mutex);
        auto it = m_atoms.find(std::string_view(text));
        if (it != m_atoms.end()) {
            ++it->second->refs;
            return it->second;
        }
        auto* atom = new WrenloStringAtomRec{text};
        m_atoms.emplace(std::string_view(atom->text), atom);
        return atom;
    }
    WrenloAtom AddRef(WrenloAtom atom)
    {
        if (atom) {
            std::lock_guard lock(m_mutex);
            ++atom->refs;
        }
        return atom;
    }
    void Release(WrenloAtom atom)
    {
        if (!atom)
            return;
        std::lock_guard lock(m_mutex);
        if (--atom->refs == 0) {
            m_atoms.erase(std::string_view(atom->text));
            delete atom;
        }
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string_view, WrenloAtom> m_atoms;
};

WrenloAtom NewStringAtom(const char* text) { return AtomTable::Instance().Intern(text); }
void DeleteStringAtom(WrenloAtom atom) { AtomTable::Instance().Release(atom); }
const char* GetCString(WrenloAtom atom) { return atom ? atom->text.c_str() : nullptr; }
WrenloAtom AddRefStringAtom(WrenloAtom atom) { return AtomTable::Instance().AddRef(atom); }

// Errors.
WrenloError NewError(const char* message, const char* component, int32_t id, int32_t info1, int32_t info2)
{
    auto* error = new (std::nothrow) WrenloErrorRec;
    if (!error)
        return nullptr;
    error->message = NewStringAtom(message ? message : "");
    error->component = NewStringAtom(component ? component : "");
    error->id = id;
    error->info1 = info1;
    error->info2 = info2;
    return error;
}

WrenloError GetCoreError(int32_t code)
{
    const char* text = code == 0 ? "unknown Wrenlo error" : code == 1 ? "bad allocation" : nullptr;
    std::string other;
    if (!text) {
        other = "Wrenlo error " + std::to_string(code);
        text = other.c_str();
    }
    return NewError(text, "JVR", code, 0, 0);
}

WrenloError ErrorAddRef(WrenloError error)
{
    if (error)
        std::atomic_ref<int32_t>(error->refs).fetch_add(1);
    return error;
}

void ErrorRelease(WrenloError error)
{
    if (error && std::atomic_ref<int32_t>(error->refs).fetch_sub(1) == 1) {
        DeleteStringAtom(error->message);
        DeleteStringAtom(error->component);
        delete error;
    }
}

WrenloAtom ErrorGetMessage(WrenloError error) { return error ? error->message : nullptr; }
WrenloAtom ErrorGetComponent(WrenloError error) { return error ? error->component : nullptr; }
int32_t ErrorGetID(WrenloError error) { return error ? error->id : 0; }
void GetErrorInfo(WrenloError error, int32_t* info1, int32_t* info2)
{
    if (info1)
        *info1 = error ? error->info1 : 0;
    if (info2)
        *info2 = error ? error->info2 : 0;
}

// Containers.
WrenloContainer NewContainer() { return new (std::nothrow) WrenloContainerRec; }

WrenloContainer AddRefContainer(WrenloContainer container)
{
    if (container)
        std::atomic_ref<int32_t>(container->refs).fetch_add(1);
    return container;
}

void ReleaseContainer(WrenloContainer container)
{
    if (!container || std::atomic_ref<int32_t>(container->refs).fetch_sub(1) != 1)
        return;
    for (auto& [key, instance] : container->instances)
        DeleteStringAtom(key);
    for (WrenloAtom name : container->interfaces)
        DeleteStringAtom(name);
    delete container;
}

void DecrementWithoutDelete(WrenloContainer container)
{
    if (container)
        std::atomic_ref<int32_t>(container->refs).fetch_sub(1);
}

WrenloContainer CloneContainer(WrenloContainer container)
{
    if (!container)
        return nullptr;
    WrenloContainer copy = NewContainer();
    if (!copy)
        return nullptr;
    std::lock_guard lock(container->mutex);
    for (auto& [key, instance] : container->instances)
        copy->instances.emplace(AddRefStringAtom(key), instance);
    for (WrenloAtom name : container->interfaces)
        copy->interfaces.push_back(AddRefStringAtom(name));
    return copy;
}

int32_t RegisterInterface(WrenloContainer container, WrenloAtom name)
{
    if (!container || !name)
        return 0;
    std::lock_guard lock(container->mutex);
    for (WrenloAtom known : container->interfaces)
        if (known == name)
            return 1;
    container->interfaces.push_back(AddRefStringAtom(name));
    return 1;
}

// The container keeps the instance's address, not the instance: its owner
// unregisters it by registering null under the same key.
int32_t RegisterInstance(WrenloContainer container, WrenloAtom key, WrenloInstance* instance)
{
    if (!container || !key)
        return 0;
    std::lock_guard lock(container->mutex);
    auto it = container->instances.find(key);
    if (!instance) {
        if (it != container->instances.end()) {
            DeleteStringAtom(it->first);
            container->instances.erase(it);
        }
        return 1;
    }
    instance->container = container;
    if (it != container->instances.end())
        it->second = instance;
    else
        container->instances.emplace(AddRefStringAtom(key), instance);
    return 1;
}

WrenloInstance* GetInstance(WrenloContainer container, WrenloAtom key)
{
    if (!container || !key)
        return nullptr;
    std::lock_guard lock(container->mutex);
    auto it = container->instances.find(key);
    return it == container->instances.end() ? nullptr : it->second;
}

WrenloInstance* NGetInstance(WrenloContainer container, WrenloAtom key, WrenloError* error)
{
    if (error)
        *error = nullptr;
    WrenloInstance* instance = GetInstance(container, key);
    if (!instance && error)
        *error = NewError("Missing Instance", "Wrenlo", 0, 0, 0);
    return instance;
}

WrenloProc GetMethod(const WrenloInstance* instance, WrenloAtom method, WrenloAtom procName, int32_t)
{
    if (!instance || !instance->signature)
        return nullptr;
    return Lookup(instance->signature, GetCString(method), GetCString(procName));
}

// The interfaces its container registered, newest first, other than its own.
WrenloProc GetParentMethod(const WrenloInstance* instance, WrenloAtom method, WrenloAtom procName, int32_t)
{
    if (!instance || !instance->container)
        return nullptr;
    std::vector<WrenloAtom> names;
    {
        std::lock_guard lock(instance->container->mutex);
        names.assign(instance->container->interfaces.rbegin(), instance->container->interfaces.rend());
    }
    for (WrenloAtom name : names) {
        if (instance->signature && std::strcmp(GetCString(name), instance->signature) == 0)
            continue;
        if (WrenloProc proc = Lookup(GetCString(name), GetCString(method), GetCString(procName)))
            return proc;
    }
    return nullptr;
}

WrenloAtom GetSignature(const WrenloInstance* instance)
{
    return instance && instance->signature ? NewStringAtom(instance->signature) : nullptr;
}

int32_t* GetRefCountAddr(WrenloContainer container) { return container ? &container->refs : nullptr; }
size_t GetOffsetToPrimaryInst() { return offsetof(WrenloInstance, signature); }

constexpr const char* kMemory = "WrenloMemoryInterface";
constexpr const char* kString = "WrenloStringInterface";
constexpr const char* kSharedBuff = "WrenloSharedBuffInterface";
constexpr const char* kError = "WrenloErrorInterface";
constexpr const char* kContainer = "WrenloContainerInterface";

const BuiltinProc kStandard[] = {
    {kMemory, "Alloc", "WrenloMemAllocProc", AsProc(&MemAlloc)},
    {kMemory, "Realloc", "WrenloMemReallocProc", AsProc(&MemRealloc)},
    {kMemory, "Free", "WrenloMemFreeProc", AsProc(&MemFree)},
    {kMemory, "GetBlockSize", "WrenloMemGetBlockSizeProc", AsProc(&MemGetBlockSize)},

    {kSharedBuff, "NewBuffer", "WrenloSharedBuffNewBufferProc", AsProc(&SharedBuffNew)},
    {kSharedBuff, "AddRef", "WrenloSharedBuffAddRefProc", AsProc(&SharedBuffAddRef)},
    {kSharedBuff, "Release", "WrenloSharedBuffReleaseProc", AsProc(&SharedBuffRelease)},
    {kSharedBuff, "GetBuffer", "WrenloSharedBuffGetBufferProc", AsProc(&SharedBuffGetBuffer)},
    {kSharedBuff, "GetSize", "WrenloSharedBuffGetSizeProc", AsProc(&SharedBuffGetSize)},

    {kString, "NewStringAtom", "WrenloNewStringAtomProc", AsProc(&NewStringAtom)},
    {kString, "DeleteStringAtom", "WrenloDeleteStringAtomProc", AsProc(&DeleteStringAtom)},
    {kString, "GetCString", "WrenloGetCStringProc", AsProc(&GetCString)},
    {kString, "AddRef", "WrenloAddRefStringAtomProc", AsProc(&AddRefStringAtom)},

    {kError, "NewError", "WrenloNewErrorProc", AsProc(&NewError)},
    {kError, "GetCoreError", "WrenloGetCoreErrorProc", AsProc(&GetCoreError)},
    {kError, "AddRef", "WrenloErrorAddRefProc", AsProc(&ErrorAddRef)},
    {kError, "Release", "WrenloErrorReleaseProc", AsProc(&ErrorRelease)},
    {kError, "GetErrorMessage", "WrenloErrorGetMessageProc", AsProc(&ErrorGetMessage)},
    {kError, "GetComponent", "WrenloErrorGetComponentProc", AsProc(&ErrorGetComponent)},
    {kError, "GetID", "WrenloErrorGetIDProc", AsProc(&ErrorGetID)},
    {kError, "GetErrorInfo", "WrenloGetErrorInfoProc", AsProc(&GetErrorInfo)},

    {kContainer, "Release", "WrenloReleaseContainerProc", AsProc(&ReleaseContainer)},
    {kContainer, "NewFullContainer", "WrenloNewFullContainerV2Proc", AsProc(&NewContainer)},
    {kContainer, "NewContainer", "WrenloNewContainerV2Proc", AsProc(&NewContainer)},
    {kContainer, "CloneContainer", "WrenloCloneContainerProc", AsProc(&CloneContainer)},
    {kContainer, "AddRef", "WrenloAddRefContainerV2Proc", AsProc(&AddRefContainer)},
    {kContainer, "DecrementWithoutDelete", "WrenloDecrementWithoutDeleteProc", AsProc(&DecrementWithoutDelete)},
    {kContainer, "RegisterInterface", "WrenloRegisterInterfaceV2Proc", AsProc(&RegisterInterface)},
    {kContainer, "RegisterInstance", "WrenloRegisterInstanceV2Proc", AsProc(&RegisterInstance)},
    {kContainer, "GetMethod", "WrenloGetMethodV3Proc", AsProc(&GetMethod)},
    {kContainer, "GetParentMethod", "WrenloGetParentMethodV2Proc", AsProc(&GetParentMethod)},
    {kContainer, "GetInstance", "WrenloGetInstanceProc", AsProc(&GetInstance)},
    {kContainer, "NGetInstance", "WrenloNGetInstanceProc", AsProc(&NGetInstance)},
    {kContainer, "GetSignature", "WrenloGetSignatureProc", AsProc(&GetSignature)},
    {kContainer, "DebugGetRefCountAddr", "WrenloGetRefCountAddrProc", AsProc(&GetRefCountAddr)},
    {kContainer, "GetOffsetToPrimaryInstance", "WrenloGetOffsetToPrimaryInstProc", AsProc(&GetOffsetToPrimaryInst)},
};

} // namespace

std::span<const BuiltinProc> StandardInterfaces() { return kStandard; }

const char* ErrorMessage(WrenloError error) { return GetCString(ErrorGetMessage(error)); }
const char* ErrorComponent(WrenloError error) { return GetCString(ErrorGetComponent(error)); }
int32_t ErrorID(WrenloError error) { return ErrorGetID(error); }

} // namespace wrenlo
