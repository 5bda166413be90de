// The ground of the export tests: a host in German with the export plug-in
// and the test plug-in of providers loaded, a new document, the dialog
// script that answers the save dialog.
#pragma once

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IExportProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Outwarden/OutwardenIDs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace outwarden::test {

// Fixture for the export tests. The constructor sets up environment, language, host parts,
// plug-ins, start-up and a new document in that order, and the destructor undoes it from the
// document outwards. gtest builds a fresh object for each test, so none of these members carry
// over from one test to the next.
class OutwardenHost : public ::testing::Test {
protected:
    // The checks are EXPECT because ASSERT macros return from the function and cannot be used in a
    // constructor. A failed step is reported and the following ones still run.
    OutwardenHost()
    {
        setenv("VELTRANE_WORKSPACE", Path("Session.vws").c_str(), 1);
        m_host.SetLanguage(3);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        for (const char* module : {OUTWARDEN_MODULE, OUTWARDEN_TEST_FORMATS_MODULE}) {
            const host::LoadResult loaded = m_host.LoadPlugIn(module);
            EXPECT_TRUE(loaded.ok) << loaded.error;
        }
        EXPECT_EQ(m_host.StartUp(), "");
        // The error code is global: an export to a "fail" file sets it to 1, so it is cleared
        // before the document is made.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_files->New(&m_doc), 0);
        // The destructor closes the document only when this pointer is non-null.
        m_db = m_doc.GetDataBase();
    }
    ~OutwardenHost() override
    {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        if (m_db)
            m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kFalse);
        // Released by hand before ShutDown, because members are destroyed only after this body has
        // run.
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }
    vistrel::DialogScript* Script() { return vistrel::TheDialogScript(m_host); }

    InterfacePtr<IExportDispatch> Dispatch()
    {
        InterfacePtr<IK2ServiceRegistry> registry(m_host.HostObject(), IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryDefaultServiceProvider(kExportDispatchService));
        return InterfacePtr<IExportDispatch>(provider, IExportDispatch::kDefaultIID);
    }
    // The save dialog's next answer: the file, and the type picked (from 0;
    // -1 picks none).
    void ExpectExport(const std::string& file, int32_t pick)
    {
        vistrel::DialogAnswer answer;
        answer.title = "Export";
        answer.type = {{WidgetID(0), file}};
        if (pick >= 0)
            answer.pick = {{WidgetID(1), pick}};
        Script()->Expect(answer);
    }
    static std::string Shown(const vistrel::DialogTranscript& t, int32_t widget)
    {
        for (const auto& [id, text] : t.shown)
            if (id == WidgetID(widget))
                return text;
        return "<none>";
    }
    // A file that cannot be opened reads as an empty string, so the result does not tell a missing
    // file from an empty one.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string LastExportFile()
    {
        InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
        InterfacePtr<IStringData> last(m_db, doc->GetDocWorkSpace(), IID_ILASTEXPORTFILE);
        return last ? last->GetString().GetPlatformString() : "<none>";
    }

    // Declared first and so destroyed last, after the host and the file handler.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
};

} // namespace outwarden::test
