// A started host with the transparency plug-in loaded, over a broker that runs the graphics manager and the
// colour engine; and what the tests build on it: documents, spreads,
// frames, swatches, windows, rendering and image comparison.
#pragma once

#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"
#include "Required/Transparency/interfaces/IXPCommandData.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xptest {

using namespace transparency;

// The broker of the test binary (started once, with the graphics manager
// and the colour engine published).
WrenloBootstrap Broker();

struct HostOptions {
    bool broker = true;     // hand the host the broker's cookie
    uint16_t featureSet = 0; // the host's feature set (0: the host's default)
    std::vector<std::string> modules = {}; // further plug-ins, loaded after these
};

class XPHost {
public:
    explicit XPHost(HostOptions options = {});
    ~XPHost();
    XPHost(const XPHost&) = delete;
    XPHost& operator=(const XPHost&) = delete;

    host::PlugInHost& Host() { return m_host; }
    bool Loaded() const { return m_loaded; }
    const std::string& LoadError() const { return m_loadError; }
    const std::string& Folder() const { return m_folderPath; }

    // A new document (one reference kept by the host) and its database.
    UIDRef NewDocument();
    // A spread of one page, a frame on it (or in a group) with a fill.
    UID NewSpread(IDataBase* db, const ZelRect& bounds = {0, 0, 300, 200});
    UID NewFrame(IDataBase* db, UID parent, const ZelRect& bounds, UID fill = kInvalidUID);
    UID NewGroup(IDataBase* db, const std::vector<UID>& items);
    // A swatch: process (RGB or CMYK components 0 to 1) or spot (CMYK alternate).
    UID NewSwatch(IDataBase* db, const char* name, bool spot, int32_t spaceKind, std::vector<double> components);
    // The item's fill through the host's apply command.
    void SetFill(IDataBase* db, UID item, UID swatch);

    // Applies the values of one group to the items through its command.
    int32_t ApplyShadow(const UIDList& items, const CXPDropShadowData& d, std::vector<int> flags);
    int32_t ApplyTransparency(const UIDList& items, const CXPTransparencyData& d, std::vector<int> flags);
    int32_t ApplyVignette(const UIDList& items, const CXPVignetteData& d, std::vector<int> flags);

    static Utils<IXPAttributeUtils> XP() { return Utils<IXPAttributeUtils>(); }
    static Utils<ICmdUtils> Cmds() { return Utils<ICmdUtils>(); }
    IXPDocPrefs* QueryDocPrefs(IDataBase* db);

private:
    win32::TempFolder m_folder;
    std::string m_folderPath;
    host::PlugInHost m_host;
    bool m_loaded = false;
    std::string m_loadError;
    std::vector<UIDRef> m_documents;
};

// ---- images --------------------------------------------------------------------------

using blitwell_testing::RGBImage;

// A layout window on the spread, drawn once at the zoom, with its view's
// display quality; the window's bitmap as RGB over white.
RGBImage RenderSpread(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height, int32_t quality = 2,
                      IZelUnknown** keepWindow = nullptr);
// The same with the window set up by the caller first (its overprint
// preview, say) and drawn once more after.
RGBImage RenderSpreadWith(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height, int32_t quality,
                          const std::function<void(IZelUnknown* window)>& before, IZelUnknown** keepWindow = nullptr);
// The spread drawn for print into an offscreen at the resolution (pixels
// per inch), with the view-port attributes of printing.
RGBImage RenderForPrint(IDataBase* db, UID spread, double resolution, const ZelRect& area);

using blitwell_testing::Compare;
using blitwell_testing::Difference;
using blitwell_testing::ReadPNG;
using blitwell_testing::WritePNG;

// Compares with the golden at the path; with VELTRANE_UPDATE_GOLDENS set,
// writes the golden instead. The image is also written to
// veltrane-transparency-renders in the temporary folder.
inline ::testing::AssertionResult MatchesGolden(const RGBImage& image, const std::string& goldenPath,
                                                int maxDifference, double minPSNR)
{
    return blitwell_testing::MatchesGolden(image, goldenPath, "veltrane-transparency-renders", maxDifference, minPSNR);
}

} // namespace xptest
