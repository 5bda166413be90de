// The ground of the conversion benchmarks: the host started on a workspace
// in a temporary folder (with the plug-in modules given loaded first) and
// one new document, closed and shut down again when it goes. `Ready()` is
// false when the host did not start or a module did not load.
#pragma once

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdlib>
#include <initializer_list>

namespace quennet::test {

class BenchDocument {
public:
    explicit BenchDocument(std::initializer_list<const char*> modules = {})
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_started = host::RegisterHostParts(m_host) == "";
        for (const char* module : modules)
            m_started = m_started && m_host.LoadPlugIn(module).ok;
        m_started = m_started && m_host.StartUp() == "";
        if (!m_started)
            return;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->New(&m_document);
    }
    ~BenchDocument()
    {
        if (m_started) {
            InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
            handler->Close(m_document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
            m_host.ShutDown();
        }
        unsetenv("VELTRANE_WORKSPACE");
    }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    bool Ready() const { return m_started && m_document.GetDataBase(); }
    UIDRef& Document() { return m_document; }
    IDataBase* DataBase() const { return m_document.GetDataBase(); }

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    bool m_started = false;
    UIDRef m_document;
};

} // namespace quennet::test
