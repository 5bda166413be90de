// The ground of tests and benchmarks that work in one document, with no test
// framework of its own (a benchmark skips on Error(), a test expects it
// empty): the host's own parts registered (with the caller's own parts after
// them), the named plug-ins loaded and the host started, the session
// workspace in a folder of its own, and a new document, closed without
// saving at the end. OpenLayout() shows a spread of the document in a layout
// window; the window closes before the document does.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace host::fixtures {

using OwnHostPart = std::function<std::string(host::HostRegistrar&)>;

struct HostSetUp {
    std::vector<OwnHostPart> parts;      // registered after the host's own
    std::vector<std::string> plugIns;  // module paths, loaded in this order
    void* broker = nullptr;            // the broker cookie the plug-ins' graphics run over
    uint16_t featureSet = 0;           // the host's feature set (0: its own)
};

class HostDocument {
public:
    explicit HostDocument(const HostSetUp& setUp = {})
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        if (setUp.broker)
            m_host.SetBrokerCookie(setUp.broker);
        if (setUp.featureSet != 0)
            m_host.SetFeatureSet(setUp.featureSet);
        Note("host parts", host::RegisterHostParts(m_host));
        for (const OwnHostPart& part : setUp.parts)
            Note("host part", m_host.RegisterHostPart(part));
        for (const std::string& module : setUp.plugIns) {
            const host::LoadResult r = m_host.LoadPlugIn(module);
            Note("plug-in " + module, r.ok ? std::string() : r.error.empty() ? std::string("not loaded") : r.error);
        }
        Note("start-up", m_host.StartUp());
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        if (!m_files || m_files->New(&m_doc) != 0)
            Note("new document", "failed");
        m_db = m_doc.GetDataBase();
    }
    ~HostDocument()
    {
        CloseLayout();
        if (m_files && m_doc.GetDataBase())
            m_files->Close(m_doc, 0, kFalse, kTrue);
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    HostDocument(const HostDocument&) = delete;
    HostDocument& operator=(const HostDocument&) = delete;

    // What failed while setting up, one line a step; empty when all went well.
    const std::string& Error() const { return m_error; }

    // A spread of one letter-size page at the end of the document.
    UID NewPageSpread() { return host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1); }

    // A document of a benchmark's size: the items as empty paths, 100 on each
    // spread of one page; the last spread.
    UID FillWithItems(int64_t items)
    {
        constexpr int64_t kItemsPerSpread = 100;
        UID spread = kInvalidUID;
        for (int64_t i = 0; i < items; ++i) {
            if (i % kItemsPerSpread == 0)
                spread = NewPageSpread();
            InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->AddChild(m_db->NewUID(kSplineItemBoss));
        }
        return spread;
    }

    // A layout window of 600 by 400 on the spread (closing the one open).
    void OpenLayout(IDataBase* db, UID spread, double scale = 1.0)
    {
        CloseLayout();
        m_window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(db, spread, scale, 600, 400));
        InterfacePtr<IWindow> window(m_window, IWindow::kDefaultIID);
        m_view = InterfacePtr<ILayoutView>(window ? window->QueryView() : nullptr);
    }
    void CloseLayout()
    {
        m_view = {};
        if (m_window)
            host::CloseLayoutWindow(m_window);
        m_window = {};
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    InterfacePtr<IZelUnknown> m_window;
    InterfacePtr<ILayoutView> m_view;

private:
    void Note(const std::string& step, const std::string& error)
    {
        if (!error.empty())
            m_error += step + ": " + error + "\n";
    }

    std::string m_error;
};

} // namespace host::fixtures
