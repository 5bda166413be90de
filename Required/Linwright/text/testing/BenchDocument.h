// The ground of the text benchmarks: a host with its parts, started with
// its session workspace in a folder of the benchmark's own, and a new
// document. Ok() tells whether it came up; the host shuts down with it.
#pragma once

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdlib>

namespace linwright::fixtures {

class BenchDocument {
public:
    BenchDocument()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        if (!host::RegisterHostParts(m_host).empty() || !m_host.StartUp().empty())
            return;
        m_started = true;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        if (handler && handler->New(&document) == 0)
            m_db = document.GetDataBase();
    }
    ~BenchDocument()
    {
        if (m_started)
            m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;
    bool Ok() const { return m_db != nullptr; }
    IDataBase* DataBase() const { return m_db; }

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    IDataBase* m_db = nullptr;
    bool m_started = false;
};

} // namespace linwright::fixtures
