// Callback objects as their users see them: the host functions, the blocks
// that carry them (fields in their fixed order), the method names of the three
// callback interfaces, and the handle holders through which the replica
// manager keeps and calls them.
//
// Holders reach the objects only through the broker, by (method, procedure)
// name, with a method table cached per interface and looked up again whenever
// the broker's unregister count moves. A failed lookup leaves the table empty:
// the interface counts as absent and holder calls do nothing. Header-only, so
// every Kestrum layer can hold callback objects.
#pragma once

#include "Workgroup/Kestrum/broker/KestrumTypes.h"

#include "Workgroup/Shared/WrenloClient.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace kestrum {

extern "C" {
typedef int32_t (*KestrumAuthenticateFn)(void* clientData, const char* server, const char* path,
                                         const char* realm, int32_t attempt, const char** user,
                                         const char** password, const char** loginName);
typedef void (*KestrumClientNotifyFn)(void* clientData);
typedef void (*KestrumClientReleaseFn)(void* clientData);
// The value is the web transport's record, passed through unchanged.
typedef int32_t (*KestrumUpdateFn)(void* clientData, const void* progress);
typedef int32_t (*KestrumReportFn)(void* clientData, const void* certError);
}

struct KestrumAuthenticatorBlock {
    void* clientData;
    int32_t refCount;
    KestrumAuthenticateFn authenticate;
    KestrumClientNotifyFn registering;
    KestrumClientNotifyFn unregistering;
    KestrumClientReleaseFn release;
};

struct KestrumProgressBlock {
    void* clientData;
    int32_t refCount;
    KestrumClientReleaseFn release;
    KestrumUpdateFn update;
};

struct KestrumCertErrorBlock {
    void* clientData;
    int32_t refCount;
    KestrumClientReleaseFn release;
    KestrumReportFn report;
};

inline constexpr const char* kKestrumAuthenticatorInterface = "KestrumAuthenticatorInterface";
inline constexpr const char* kKestrumProgressInterface = "KestrumProgressInterface";
inline constexpr const char* kKestrumCertErrorInterface = "KestrumCertErrorInterface";

inline constexpr WrenloMethodPair kKestrumAuthenticatorMethods[] = {
    {"NewNullAuth", "KestrumAuthenticatorNewNullAuthProc"},
    {"NewClientAuth", "KestrumAuthenticatorNewClientAuthProc"},
    {"Authenticate", "KestrumAuthenticatorAuthenticateProc"},
    {"Registering", "KestrumAuthenticatorRegisteringProc"},
    {"Unregistering", "KestrumAuthenticatorUnregisteringProc"},
    {"AddRef", "KestrumAuthenticatorAddRefProc"},
    {"Release", "KestrumAuthenticatorReleaseProc"},
};
inline constexpr WrenloMethodPair kKestrumProgressMethods[] = {
    {"NewNullProgress", "KestrumProgressNewNullProgressProc"},
    {"NewClientProgress", "KestrumProgressNewClientProgressProc"},
    {"Update", "KestrumProgressUpdateProc"},
    {"AddRef", "KestrumProgressAddRefProc"},
    {"Release", "KestrumProgressReleaseProc"},
};
inline constexpr WrenloMethodPair kKestrumCertErrorMethods[] = {
    {"NewNullCertError", "KestrumCertErrorNewNullCertErrorProc"},
    {"NewClientCertError", "KestrumCertErrorNewClientCertErrorProc"},
    {"Report", "KestrumCertErrorReportProc"},
    {"AddRef", "KestrumCertErrorAddRefProc"},
    {"Release", "KestrumCertErrorReleaseProc"},
};

using KestrumHandleFn = Handle32 (*)(Handle32);
using KestrumReleaseHandleFn = void (*)(Handle32);

// One cached method table per callback interface.
template <const char* const& Name, const auto& Pairs>
class KestrumClientTable {
public:
    static constexpr size_t kSize = std::size(Pairs);

    // The table, or null while the interface is absent.
    static const WrenloProc* Get()
    {
        State& s = Instance();
        std::lock_guard lock(s.mutex);
        uint32_t now = WrenloGetUnregisterCount();
        if (s.valid && now == s.count && WrenloClientIsBound())
            return s.procs.data();
        s.valid = false;
        try {
            s.valid = WrenloLookupMethods(Pairs, kSize, Name, s.procs.data());
        } catch (const std::exception&) {
            s.valid = false;
        }
        if (!s.valid) {
            s.procs.fill(nullptr);
            return nullptr;
        }
        s.count = now;
        return s.procs.data();
    }

    template <class F>
    static F Proc(size_t index)
    {
        const WrenloProc* procs = Get();
        return procs ? reinterpret_cast<F>(procs[index]) : nullptr;
    }

private:
    struct State {
        std::mutex mutex;
        std::array<WrenloProc, kSize> procs{};
        uint32_t count = 0;
        bool valid = false;
    };
    static State& Instance()
    {
        static State state;
        return state;
    }
};

using KestrumAuthenticatorTable = KestrumClientTable<kKestrumAuthenticatorInterface, kKestrumAuthenticatorMethods>;
using KestrumProgressTable = KestrumClientTable<kKestrumProgressInterface, kKestrumProgressMethods>;
using KestrumCertErrorTable = KestrumClientTable<kKestrumCertErrorInterface, kKestrumCertErrorMethods>;

// A handle holder: holding a handle means holding one reference on it.
template <class Table, size_t AddRefIndex, size_t ReleaseIndex>
class KestrumRef {
public:
    KestrumRef() = default;
    explicit KestrumRef(Handle32 handle) { Set(handle); }
    KestrumRef(const KestrumRef& other) { Set(other.m_handle); }
    KestrumRef& operator=(const KestrumRef& other)
    {
        Set(other.m_handle);
        return *this;
    }
    ~KestrumRef() { Set(0); }

    // Adds a reference to the new handle before releasing the old one, so
    // setting the held handle again keeps it alive.
    void Set(Handle32 handle)
    {
        if (handle)
            if (auto addRef = Table::template Proc<KestrumHandleFn>(AddRefIndex))
                addRef(handle);
        Handle32 old = m_handle;
        m_handle = handle;
        if (old)
            if (auto release = Table::template Proc<KestrumReleaseHandleFn>(ReleaseIndex))
                release(old);
    }
    Handle32 Get() const { return m_handle; }

private:
    Handle32 m_handle = 0;
};

class KestrumAuthenticatorRef : public KestrumRef<KestrumAuthenticatorTable, 5, 6> {
public:
    using KestrumRef::KestrumRef;

    // The authenticator's answer: 0 credentials given, 1 or 2 declined; 2 when
    // no authenticator is held or the interface is absent.
    int32_t Authenticate(const char* server, const char* path, const char* realm, int32_t attempt,
                         const char** user, const char** password, const char** loginName) const
    {
        using Fn = int32_t (*)(Handle32, const char*, const char*, const char*, int32_t, const char**,
                               const char**, const char**);
        auto fn = Get() ? KestrumAuthenticatorTable::Proc<Fn>(2) : nullptr;
        return fn ? fn(Get(), server, path, realm, attempt, user, password, loginName) : 2;
    }
    void Registering() const { Notify(3); }
    void Unregistering() const { Notify(4); }

private:
    void Notify(size_t index) const
    {
        if (auto fn = Get() ? KestrumAuthenticatorTable::Proc<KestrumReleaseHandleFn>(index) : nullptr)
            fn(Get());
    }
};

class KestrumProgressRef : public KestrumRef<KestrumProgressTable, 3, 4> {
public:
    using KestrumRef::KestrumRef;

    // 1 to go on, 0 to cancel; 1 when nothing is held.
    int32_t Update(const void* progress) const
    {
        using Fn = int32_t (*)(Handle32, const void*);
        auto fn = Get() ? KestrumProgressTable::Proc<Fn>(2) : nullptr;
        return fn ? fn(Get(), progress) : 1;
    }
};

class KestrumCertErrorRef : public KestrumRef<KestrumCertErrorTable, 3, 4> {
public:
    using KestrumRef::KestrumRef;

    // 1 to accept, 0 to refuse; a certificate error nobody judges is refused.
    int32_t Report(const void* certError) const
    {
        using Fn = int32_t (*)(Handle32, const void*);
        auto fn = Get() ? KestrumCertErrorTable::Proc<Fn>(2) : nullptr;
        return fn ? fn(Get(), certError) : 0;
    }
};

} // namespace kestrum
