// The thin host program: runs the broker, registers the host's parts, loads
// the plug-in modules named on the command line (absolute paths), starts,
// pumps its main thread's messages once, and shuts down again. It shows what
// loads: one line per plug-in.
#include "Platform/Host/Program/HostParts.h"

#include "Platform/Win32/MessageWindows.h"
#include "Platform/Wrenlo/Wrenlo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    WrenloBootstrap broker = WrenloBrokerStart(0, 0, 0, 0, 0, 0, nullptr, 1);
    int status = 0;
    {
        host::PlugInHost host;
        host.SetBrokerCookie(reinterpret_cast<void*>(broker));
        const std::string parts = host::RegisterHostParts(host);
        if (!parts.empty()) {
            std::fprintf(stderr, "host: %s\n", parts.c_str());
            return 1;
        }
        for (int i = 1; i < argc; ++i) {
            const host::LoadResult r = host.LoadPlugIn(argv[i]);
            std::printf("%s: %s\n", argv[i], r.ok ? "loaded" : r.error.c_str());
            status |= r.ok ? 0 : 1;
        }
        const std::string started = host.StartUp();
        if (!started.empty()) {
            std::fprintf(stderr, "host: %s\n", started.c_str());
            status = 1;
        }
        // What components posted to plug-ins' windows meanwhile runs here, on
        // the main thread, before the host goes.
        win32::PumpMessages();
        host.ShutDown();
    }
    if (broker)
        WrenloBrokerStop();
    return status;
}
