// The ground of the composer's tests that read what the CJK plug-in keeps
// (run-style settings, mojikumi and kinsoku tables): a host with that
// plug-in loaded and started, its session workspace in a folder of the
// test's own, and a new document. The composer's libraries reach the host
// through gPlugInHost as the module does. A fixture that holds interfaces
// of its own lets them go in its TearDown before calling this one's.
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

class CjkDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ORIENTYL_MODULE);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(m_host.StartUp(), "");
        gPlugInHost = m_host.HostObject();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
    }
    void TearDown() override
    {
        gPlugInHost = nullptr;
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // The document's workspace, where its CJK tables are listed.
    UID DocWorkspace() const
    {
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        return doc ? doc->GetDocWorkSpace() : kInvalidUID;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
};

} // namespace linwright::fixtures
