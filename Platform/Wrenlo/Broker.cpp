// The registry of named procedures, the broker's core procedures, and the
// start and stop entries. One registry per process, behind one lock: lookups
// share it, registration and unregistration take it alone.
#include "Platform/Wrenlo/Wrenlo.h"

#include "Platform/Wrenlo/BrokerObjects.h"

#include <atomic>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace wrenlo {

namespace {

constexpr const char* kCoreInterface = "Wrenlo";

struct Entry {
    WrenloProc proc;
    std::string interfaceName;
};

class Registry {
public:
    static Registry& Instance()
    {
        static Registry registry;
        return registry;
    }

    // A procedure name belongs to one (interface, method) pair; registering
    // the same triple again with the same procedure is harmless, with another
    // procedure it is refused.
    bool Register(const char* iface, const char* method, const char* procName, WrenloProc proc)
    {
        if (!iface || !*iface || !method || !*method || !procName || !*procName || !proc)
            return false;
        std::unique_lock lock(m_mutex);
        if (m_running == 0)
            return false;
        auto byName = m_procNames.find(procName);
        std::string key = Key(iface, method, procName);
        if (byName != m_procNames.end()) {
            auto it = m_entries.find(key);
            return it != m_entries.end() && it->second.proc == proc;
        }
        m_entries.emplace(key, Entry{proc, iface});
        m_procNames.emplace(procName, key);
        return true;
    }

    WrenloProc Lookup(const char* iface, const char* method, const char* procName) const
    {
        if (!iface || !method || !procName)
            return nullptr;
        std::shared_lock lock(m_mutex);
        if (m_running == 0)
            return nullptr;
        auto it = m_entries.find(Key(iface, method, procName));
        return it == m_entries.end() ? nullptr : it->second.proc;
    }

    // Removes every procedure of the interface; the count moves when any went.
    void Unregister(const char* iface)
    {
        if (!iface)
            return;
        std::unique_lock lock(m_mutex);
        bool removed = false;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.interfaceName == iface) {
                m_procNames.erase(ProcNameOf(it->first));
                it = m_entries.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
        if (removed)
            m_unregisterCount.fetch_add(1);
    }

    uint32_t UnregisterCount() const { return m_unregisterCount.load(); }

    void Start(WrenloLogCallback callback);
    void Stop();

    void Report(WrenloError error) const
    {
        WrenloLogCallback callback = m_callback.load();
        if (error && callback)
            callback(ErrorComponent(error), ErrorID(error), ErrorMessage(error));
    }

private:
    static std::string Key(const char* iface, const char* method, const char* procName)
    {
        std::string key(iface);
        key += '\0';
        key += method;
        key += '\0';
        key += procName;
        return key;
    }
    static std::string ProcNameOf(const std::string& key) { return key.substr(key.rfind('\0') + 1); }

    void RegisterOwnLocked();

    mutable std::shared_mutex m_mutex;
    std::map<std::string, Entry> m_entries;
    std::map<std::string, std::string> m_procNames; // procedure name -> key
    std::atomic<uint32_t> m_unregisterCount{0};
    std::atomic<WrenloLogCallback> m_callback{nullptr};
    unsigned m_running = 0;
};

// Core procedures.
int32_t RegisterProcAddress(const char* iface, const char* method, const char* procName, WrenloProc proc)
{
    return Registry::Instance().Register(iface, method, procName, proc) ? 1 : 0;
}
void ReportError(WrenloError error) { Registry::Instance().Report(error); }
void UnregisterInterface(const char* iface) { Registry::Instance().Unregister(iface); }
uint32_t GetUnregisterCount() { return Registry::Instance().UnregisterCount(); }
int32_t IsMultiThreaded() { return 1; }

WrenloProc Bootstrap(const char* iface, const char* method, const char* procName)
{
    return Registry::Instance().Lookup(iface, method, procName);
}

void Registry::RegisterOwnLocked()
{
    const BuiltinProc core[] = {
        {kCoreInterface, "WrenloRegisterProcAddress", "WrenloRegisterProcAddress", AsProc(&RegisterProcAddress)},
        {kCoreInterface, "WrenloReportError", "WrenloReportError", AsProc(&ReportError)},
        {kCoreInterface, "WrenloUnregisterInterface", "WrenloUnregisterInterface", AsProc(&UnregisterInterface)},
        {kCoreInterface, "WrenloGetUnregisterCount", "WrenloGetUnregisterCount", AsProc(&GetUnregisterCount)},
        {kCoreInterface, "WrenloIsMultiThreaded", "WrenloIsMultiThreaded", AsProc(&IsMultiThreaded)},
    };
    auto add = [this](const BuiltinProc& p) {
        std::string key = Key(p.interfaceName, p.methodName, p.procName);
        m_entries.insert_or_assign(key, Entry{p.proc, p.interfaceName});
        m_procNames.insert_or_assign(p.procName, key);
    };
    for (const BuiltinProc& p : core)
        add(p);
    for (const BuiltinProc& p : StandardInterfaces())
        add(p);
}

void Registry::Start(WrenloLogCallback callback)
{
    std::unique_lock lock(m_mutex);
    m_callback.store(callback);
    if (m_running++ == 0)
        RegisterOwnLocked();
}

void Registry::Stop()
{
    std::unique_lock lock(m_mutex);
    if (m_running == 0)
        return;
    if (--m_running == 0) {
        if (!m_entries.empty())
            m_unregisterCount.fetch_add(1);
        m_entries.clear();
        m_procNames.clear();
        m_callback.store(nullptr);
    }
}

} // namespace

WrenloProc Lookup(const char* iface, const char* method, const char* procName)
{
    return Registry::Instance().Lookup(iface, method, procName);
}

} // namespace wrenlo

extern "C" WrenloBootstrap WrenloBrokerStart(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                             WrenloLogCallback callback, uint32_t)
{
    wrenlo::Registry::Instance().Start(callback);
    return &wrenlo::Bootstrap;
}

extern "C" void WrenloBrokerStop(void)
{
    wrenlo::Registry::Instance().Stop();
}
