// kestrum-probe: starts the broker, loads the Kestrum library that sits beside
// this program, checks its version as the transfer program does, initialises
// it, prints each interface it registered with its (method, procedure) names,
// and terminates it again. Exit status 0 when every step held.
#include "Platform/Win32/Modules.h"
#include "Workgroup/Shared/WrenloClient.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One byte per part, highest first, as Dotted prints it: 2.8.1.19.
constexpr uint32_t kRequiredVersion = 0x02080113;
constexpr const char* kLibraryName = "libKestrum.so";

struct Registration {
    std::string iface, method, proc;
};

// Register and Bootstrap are handed over as plain function pointers with no context argument, so
// what they work with has to be global. main sets both pointers before the library is initialised.
WrenloBootstrap gBroker = nullptr;
WrenloRegisterProcAddressFn gRegister = nullptr;
std::vector<Registration> gRegistrations;

// Kestrum registers through this; it records and forwards.
int32_t Register(const char* iface, const char* method, const char* proc, WrenloProc fn)
{
    // Forwards first and records only what the broker accepted, so the list can later be compared
    // with what the broker finds.
    int32_t ok = gRegister(iface, method, proc, fn);
    if (ok)
        gRegistrations.push_back({iface, method, proc});
    return ok;
}

// Stands in for the broker's own lookup. A request for the registering function gets Register
// instead, and every other lookup goes on to the real broker.
WrenloProc Bootstrap(const char* iface, const char* method, const char* proc)
{
    if (std::strcmp(iface, "Wrenlo") == 0 && std::strcmp(method, "WrenloRegisterProcAddress") == 0)
        return reinterpret_cast<WrenloProc>(&Register);
    return gBroker(iface, method, proc);
}

void LogError(const char* component, int32_t id, const char* message)
{
    std::fprintf(stderr, "broker error (%s %d): %s\n", component, id, message);
}

int Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "kestrum-probe: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

std::string Dotted(uint32_t v)
{
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
           "." + std::to_string(v & 0xFF);
}

// Counts the recorded names that the broker still resolves. It asks gBroker directly, so it can be
// used both before and after the library terminates.
size_t StillRegistered()
{
    size_t n = 0;
    for (const Registration& r : gRegistrations)
        n += gBroker(r.iface.c_str(), r.method.c_str(), r.proc.c_str()) != nullptr;
    return n;
}

// Looks up all three exports before calling any of them, so a library lacking one is never
// initialised. The module must stay loaded until this returns.
int Probe(win32::HMODULE module, const std::string& path)
{
    auto getVersion = reinterpret_cast<uint32_t (*)()>(win32::GetProcAddress(module, "KestrumGetVersion"));
    auto initialize = reinterpret_cast<int32_t (*)(WrenloBootstrap)>(win32::GetProcAddress(module, "KestrumInitialize"));
    auto terminate = reinterpret_cast<void (*)()>(win32::GetProcAddress(module, "KestrumTerminate"));
    if (!getVersion)
        return Fail("can't find KestrumGetVersion in Kestrum library");
    if (!initialize)
        return Fail("can't find KestrumInitialize in Kestrum library");
    if (!terminate)
        return Fail("can't find KestrumTerminate in Kestrum library");

    uint32_t version = getVersion();
    // The top bit is masked off before comparing; left in, it would make any version look high
    // enough. The report below prints the full value.
    if ((version & 0x7FFFFFFF) < kRequiredVersion)
        return Fail("version of Kestrum is too low", Dotted(version & 0x7FFFFFFF));
    if (!initialize(&Bootstrap)) {
        terminate();
        return Fail("can't initialize Kestrum");
    }

    std::printf("Kestrum %s (0x%08X) from %s\n", Dotted(version).c_str(), version, path.c_str());
    // Prints one heading for each run of neighbouring entries with the same interface. The inner
    // loop moves `i` to the end of the run, so the outer one has no step of its own.
    for (size_t i = 0; i < gRegistrations.size();) {
        size_t end = i;
        while (end < gRegistrations.size() && gRegistrations[end].iface == gRegistrations[i].iface)
            ++end;
        std::printf("%s (%zu methods)\n", gRegistrations[i].iface.c_str(), end - i);
        for (; i < end; ++i)
            std::printf("  %-28s %s\n", gRegistrations[i].method.c_str(), gRegistrations[i].proc.c_str());
    }
    // The first count must come before terminate and the second after it: success means that all
    // recorded names were found and then none.
    size_t found = StillRegistered();
    terminate();
    size_t left = StillRegistered();
    std::printf("%zu procedures registered, %zu found by name; after terminating, %zu remain\n",
                gRegistrations.size(), found, left);
    return found == gRegistrations.size() && left == 0 ? 0 : Fail("registrations do not match");
}

} // namespace

int main()
{
    std::string self = win32::GetModuleFileName(nullptr);
    // Without a slash, rfind returns npos, and npos + 1 wraps to 0, which leaves the bare library
    // name.
    std::string path = self.substr(0, self.rfind('/') + 1) + kLibraryName;

    gBroker = WrenloStart(0, 0, &LogError);
    if (!gBroker)
        return Fail("can't initialize Wrenlo");
    // Register calls through this pointer, so it has to be set before Probe initialises the
    // library.
    gRegister = reinterpret_cast<WrenloRegisterProcAddressFn>(
        gBroker("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));

    int status;
    if (win32::HMODULE module = win32::LoadLibraryA(path.c_str())) {
        status = Probe(module, path);
        win32::FreeLibrary(module);
    } else {
        status = Fail("can't load Kestrum library", path + ": " + win32::GetModuleLoadError());
    }
    // The broker stops last, since Probe and the library's shutdown still use it.
    WrenloStop();
    return status;
}
