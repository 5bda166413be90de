// The ground of the text tests that need the module running in a host: a
// host with its parts and the Linwright module loaded, in a language,
// started with its session workspace in a folder of the test's own, and a
// new document. Stop (or the destructor) shuts the host down.
#pragma once

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace linwright::fixtures {

class ModuleDocument {
public:
    ~ModuleDocument() { Stop(); }
    // Fails the test (fatally) when the host, the module or the document
    // does not come up.
    void Start(uint16_t language)
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_host.SetLanguage(language);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(LINWRIGHT_MODULE);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(m_host.StartUp(), "");
        m_started = true;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
    }
    void Stop()
    {
        if (m_started)
            m_host.ShutDown();
        m_started = false;
        unsetenv("VELTRANE_WORKSPACE");
    }
    host::PlugInHost& Host() { return m_host; }
    const UIDRef& Document() const { return m_document; }
    IDataBase* DataBase() const { return m_db; }

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    bool m_started = false;
};

} // namespace linwright::fixtures
