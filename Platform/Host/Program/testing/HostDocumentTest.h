// The ground of host tests that work in one document: the host's own parts
// registered (with the fixture's own parts after them, when it names any)
// and started (no plug-in), the session workspace in a folder of the test's
// own, and a new document, closed without saving at the end. A fixture's own
// interfaces go before the document closes (they are its members, destroyed
// before this base).
#pragma once

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace host::fixtures {

class HostDocumentTest : public ::testing::Test {
protected:
    using HostPart = std::function<std::string(host::HostRegistrar&)>;

    HostDocumentTest() : HostDocumentTest(std::vector<HostPart>{}) {}
    explicit HostDocumentTest(const std::vector<HostPart>& parts)
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        for (const HostPart& part : parts)
            EXPECT_EQ(m_host.RegisterHostPart(part), "");
        EXPECT_EQ(m_host.StartUp(), "");
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_files->New(&m_doc), 0);
        m_db = m_doc.GetDataBase();
    }
    ~HostDocumentTest() override
    {
        m_files->Close(m_doc, 0, kFalse, kTrue);
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
};

} // namespace host::fixtures
