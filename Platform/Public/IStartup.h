// Start-up and shut-down services, host notifiers and the workspace signal.
//
// Start-up services (service 0x107): the host calls IStartupShutdown (0x149)
// of every provider once the session stands (start-up, in provider class
// order) and again before the session goes (shut-down, in reverse order).
// A workspace that is made (the session's on its first run, each new
// document's) is signalled to the responders of service 0x220c with the
// workspace in IWorkspaceSignalData (0x220c on the signal manager).
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"

constexpr ServiceID kStartupShutdownService{0x107};
constexpr ServiceID kNewWorkspaceSignalResponderService{0x220c};

class IStartupShutdown : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x149};
    virtual void Startup() = 0;  // 3
    virtual void Shutdown() = 0; // 4

protected:
    ~IStartupShutdown() = default;
};

class IWorkspaceSignalData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x220c};
    virtual void Set(const UIDRef& workspace) = 0; // 3
    virtual UIDRef GetWorkspace() = 0;             // 4

protected:
    ~IWorkspaceSignalData() = default;
};

// Calls of the host a plug-in registers for (host-private 0xffc7, on the
// utilities boss): shut-down (before the session goes) and low memory
// (level 1 to 4, 4 the worst).
using HostShutdownNotifier = void (*)(void* data);
using HostMemoryNotifier = void (*)(void* data, int32_t level);

class IHostNotifiers : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffc7};
    virtual void AddShutdownNotifier(HostShutdownNotifier notifier, void* data) = 0;    // 3
    virtual void RemoveShutdownNotifier(HostShutdownNotifier notifier, void* data) = 0; // 4
    virtual void AddMemoryNotifier(HostMemoryNotifier notifier, void* data) = 0;        // 5
    virtual void RemoveMemoryNotifier(HostMemoryNotifier notifier, void* data) = 0;     // 6
    // 7: tells the memory notifiers (the host's own memory watch, or a test).
    virtual void NotifyLowMemory(int32_t level) = 0;
    // 8: the session's state: 1 starting, 2 running, 3 shutting down.
    virtual int32_t GetSessionState() = 0;

protected:
    ~IHostNotifiers() = default;
};
