// Tests: the built library loaded by path and bound to a fresh broker, the
// way hosts load it; unloaded (after KestrumTerminate) on destruction.
#pragma once

#include "Platform/Win32/Modules.h"
#include "Workgroup/Shared/WrenloClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LoadedKestrum {
public:
    // Reports of the broker's error callback, in order.
    static std::vector<std::string>& Reports()
    {
        // One list for all instances, and nothing here empties it: a test that counts reports must
        // clear it first or allow for earlier ones.
        static std::vector<std::string> reports;
        return reports;
    }

    // Check IsLoaded() (with ASSERT) before use.
    LoadedKestrum()
    {
        m_broker = WrenloStart(0, 0, &Log);
        if (!m_broker)
            return;
        m_module = win32::LoadLibraryA(KESTRUM_LIBRARY);
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_NE(m_module, nullptr) << win32::GetModuleLoadError();
        auto initialize = m_module ? reinterpret_cast<int32_t (*)(WrenloBootstrap)>(
                                         win32::GetProcAddress(m_module, "KestrumInitialize"))
                                   : nullptr;
        // Only an answer of 1 counts as loaded; KestrumInitialize answers 0 after an exception.
        m_initialized = initialize && initialize(m_broker) == 1;
    }
    ~LoadedKestrum()
    {
        if (m_module) {
            // Runs whenever the module was loaded, even if initialization failed. It has to come
            // before FreeLibrary unmaps its code, and the broker is stopped last so that it is
            // still there during termination.
            if (auto terminate = reinterpret_cast<void (*)()>(win32::GetProcAddress(m_module, "KestrumTerminate")))
                terminate();
            win32::FreeLibrary(m_module);
        }
        if (m_broker)
            WrenloStop();
    }
    LoadedKestrum(const LoadedKestrum&) = delete;
    LoadedKestrum& operator=(const LoadedKestrum&) = delete;

    bool IsLoaded() const { return m_initialized; }
    WrenloBootstrap Broker() const { return m_broker; }

    template <class F>
    F Method(const char* iface, const char* method, const std::string& proc) const
    {
        // F must match the function's real signature, since the cast checks nothing. A missing
        // method fails the test but still returns null, so check before calling.
        auto fn = reinterpret_cast<F>(m_broker(iface, method, proc.c_str()));
        EXPECT_NE(fn, nullptr) << iface << " " << method;
        return fn;
    }

private:
    static void Log(const char*, int32_t, const char* message) { Reports().push_back(message); }

    WrenloBootstrap m_broker = nullptr;
    win32::HMODULE m_module = nullptr;
    bool m_initialized = false;
};
