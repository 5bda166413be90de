// The callback objects of the three callback interfaces: blocks from the
// broker's memory that carry the host's data pointer and functions, reached by
// handle. The count starts at 0; the release that brings it from 1 to 0 calls
// the host's release function once and frees the block.
#include "Workgroup/Kestrum/broker/KestrumInterfaces.h"

#include "Workgroup/Kestrum/broker/KestrumRef.h"
#include "Workgroup/Kestrum/broker/KestrumThunk.h"

#include <atomic>
#include <new>

namespace kestrum {

namespace {

enum class CallbackKind { Authenticator, Progress, CertError };

// The table entry of a callback object: the block stays where the host's
// functions can rely on it; the entry only names it.
struct KestrumCallback {
    CallbackKind kind;
    void* block;
};

template <class Block>
int32_t& RefCountOf(void* block)
{
    return static_cast<Block*>(block)->refCount;
}

template <class Block>
Handle32 NewCallback(CallbackKind kind, const Block& fields)
{
    void* block = WrenloMemAlloc(sizeof(Block));
    if (!block)
        WrenloThrowBadAlloc();
    new (block) Block(fields);
    Handle32 handle = KestrumHandles().Add(std::make_shared<KestrumCallback>(KestrumCallback{kind, block}));
    if (!handle) {
        WrenloMemFree(block);
        WrenloThrowBadAlloc();
    }
    return handle;
}

KestrumCallback Resolve(Handle32 handle)
{
    auto callback = KestrumHandles().Get<KestrumCallback>(handle);
    if (!callback)
        throw std::invalid_argument("invalid Kestrum callback handle");
    return *callback;
}

template <class Block>
Block& ResolveAs(Handle32 handle, CallbackKind kind)
{
    KestrumCallback callback = Resolve(handle);
    if (callback.kind != kind)
        throw std::invalid_argument("invalid Kestrum callback handle");
    return *static_cast<Block*>(callback.block);
}

// The reference count is the second field of every kind.
int32_t& SharedRefCount(const KestrumCallback& callback)
{
    switch (callback.kind) {
    case CallbackKind::Authenticator:
        return RefCountOf<KestrumAuthenticatorBlock>(callback.block);
    case CallbackKind::Progress:
        return RefCountOf<KestrumProgressBlock>(callback.block);
    case CallbackKind::CertError:
        break;
    }
    return RefCountOf<KestrumCertErrorBlock>(callback.block);
}

// Null objects.
int32_t NullAuthenticate(void*, const char*, const char*, const char*, int32_t, const char**, const char**,
                         const char**)
{
    return 2;
}
void NullNotify(void*) {}
int32_t NullUpdate(void*, const void*) { return 1; }
int32_t NullReport(void*, const void*) { return 0; }

// Shared by the three interfaces.
Handle32 CallbackAddRef(Handle32 handle) noexcept
{
    return Guarded<0>([&] {
        std::atomic_ref<int32_t>(SharedRefCount(Resolve(handle))).fetch_add(1);
        return handle;
    });
}

void CallbackRelease(Handle32 handle) noexcept
{
    Guarded<0>([&] {
        KestrumCallback callback = Resolve(handle);
        if (std::atomic_ref<int32_t>(SharedRefCount(callback)).fetch_sub(1) != 1)
            return;
        KestrumHandles().Release(handle);
        void* clientData = *static_cast<void**>(callback.block);
        KestrumClientReleaseFn release = nullptr;
        switch (callback.kind) {
        case CallbackKind::Authenticator:
            release = static_cast<KestrumAuthenticatorBlock*>(callback.block)->release;
            break;
        case CallbackKind::Progress:
            release = static_cast<KestrumProgressBlock*>(callback.block)->release;
            break;
        case CallbackKind::CertError:
            release = static_cast<KestrumCertErrorBlock*>(callback.block)->release;
            break;
        }
        // The block goes even when the host's release throws.
        struct FreeBlock {
            void* block;
            ~FreeBlock() { WrenloMemFree(block); }
        } freeBlock{callback.block};
        if (release)
            release(clientData);
    });
}

// Authenticator.
Handle32 NewNullAuth() noexcept
{
    return Guarded<0>([] {
        return NewCallback(CallbackKind::Authenticator,
                           KestrumAuthenticatorBlock{nullptr, 0, &NullAuthenticate, &NullNotify, &NullNotify, &NullNotify});
    });
}

// The often-called function comes before the release function here, after it
// in the block.
Handle32 NewClientAuth(void* clientData, KestrumAuthenticateFn authenticate, KestrumClientNotifyFn registering,
                       KestrumClientNotifyFn unregistering, KestrumClientReleaseFn release) noexcept
{
    return Guarded<0>([&] {
        return NewCallback(CallbackKind::Authenticator,
                           KestrumAuthenticatorBlock{clientData, 0, authenticate, registering, unregistering, release});
    });
}

// The outs belong to the host's function: they are handed on untouched.
int32_t Authenticate(Handle32 handle, const char* server, const char* path, const char* realm, int32_t attempt,
                     const char** user, const char** password, const char** loginName) noexcept
{
    return Guarded<0>([&] {
        auto& block = ResolveAs<KestrumAuthenticatorBlock>(handle, CallbackKind::Authenticator);
        return block.authenticate ? block.authenticate(block.clientData, server, path, realm, attempt, user,
                                                       password, loginName)
                                  : 2;
    });
}

void Registering(Handle32 handle) noexcept
{
    Guarded<0>([&] {
        auto& block = ResolveAs<KestrumAuthenticatorBlock>(handle, CallbackKind::Authenticator);
        if (block.registering)
            block.registering(block.clientData);
    });
}

void Unregistering(Handle32 handle) noexcept
{
    Guarded<0>([&] {
        auto& block = ResolveAs<KestrumAuthenticatorBlock>(handle, CallbackKind::Authenticator);
        if (block.unregistering)
            block.unregistering(block.clientData);
    });
}

// Progress.
Handle32 NewNullProgress() noexcept
{
    return Guarded<0>([] {
        return NewCallback(CallbackKind::Progress, KestrumProgressBlock{nullptr, 0, &NullNotify, &NullUpdate});
    });
}

Handle32 NewClientProgress(void* clientData, KestrumUpdateFn update, KestrumClientReleaseFn release) noexcept
{
    return Guarded<0>([&] {
        return NewCallback(CallbackKind::Progress, KestrumProgressBlock{clientData, 0, release, update});
    });
}

int32_t Update(Handle32 handle, const void* progress) noexcept
{
    return Guarded<0>([&] {
        auto& block = ResolveAs<KestrumProgressBlock>(handle, CallbackKind::Progress);
        return block.update && block.update(block.clientData, progress) != 0 ? 1 : 0;
    });
}

// Certificate errors.
Handle32 NewNullCertError() noexcept
{
    return Guarded<0>([] {
        return NewCallback(CallbackKind::CertError, KestrumCertErrorBlock{nullptr, 0, &NullNotify, &NullReport});
    });
}

Handle32 NewClientCertError(void* clientData, KestrumReportFn report, KestrumClientReleaseFn release) noexcept
{
    return Guarded<0>([&] {
        return NewCallback(CallbackKind::CertError, KestrumCertErrorBlock{clientData, 0, release, report});
    });
}

int32_t Report(Handle32 handle, const void* certError) noexcept
{
    return Guarded<0>([&] {
        auto& block = ResolveAs<KestrumCertErrorBlock>(handle, CallbackKind::CertError);
        return block.report && block.report(block.clientData, certError) != 0 ? 1 : 0;
    });
}

template <size_t N>
std::array<WrenloMethodTriple, N> Triples(const WrenloMethodPair (&pairs)[N], const std::array<WrenloProc, N>& procs)
{
    std::array<WrenloMethodTriple, N> triples{};
    for (size_t i = 0; i < N; ++i)
        triples[i] = {pairs[i].methodName, pairs[i].procName, procs[i]};
    return triples;
}

const auto kAuthenticator = Triples(kKestrumAuthenticatorMethods,
                                    {AsProc(&NewNullAuth), AsProc(&NewClientAuth), AsProc(&Authenticate),
                                     AsProc(&Registering), AsProc(&Unregistering), AsProc(&CallbackAddRef),
                                     AsProc(&CallbackRelease)});
const auto kProgress = Triples(kKestrumProgressMethods, {AsProc(&NewNullProgress), AsProc(&NewClientProgress),
                                                         AsProc(&Update), AsProc(&CallbackAddRef),
                                                         AsProc(&CallbackRelease)});
const auto kCertError = Triples(kKestrumCertErrorMethods, {AsProc(&NewNullCertError), AsProc(&NewClientCertError),
                                                           AsProc(&Report), AsProc(&CallbackAddRef),
                                                           AsProc(&CallbackRelease)});

} // namespace

std::span<const WrenloMethodTriple> KestrumAuthenticatorMethods() { return kAuthenticator; }
std::span<const WrenloMethodTriple> KestrumProgressMethods() { return kProgress; }
std::span<const WrenloMethodTriple> KestrumCertErrorMethods() { return kCertError; }

} // namespace kestrum
