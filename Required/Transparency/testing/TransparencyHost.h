// A started host with the transparency plug-in and the style dialog's
// stand-in loaded, over a broker that runs the graphics manager and the
// colour engine; and what the tests build on it: documents, spreads,
// frames, swatches, windows, rendering and image comparison.
#pragma once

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
    bool dialog = true;     // load the style dialog's stand-in
    uint16_t featureSet = 0; // the host's feature set (0: the host's default)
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

// 8-bit RGB pixels, rows top to bottom.
struct RGBImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint8_t At(int32_t x, int32_t y, int c) const { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; }
};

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

// PNG files (through the graphics library's reader and writer).
bool WritePNG(const RGBImage& image, const std::string& path);
bool ReadPNG(const std::string& path, RGBImage& image);

struct Difference {
    int maxDifference = 0;
    double psnr = 0; // infinity when equal
    bool sameSize = false;
};
Difference Compare(const RGBImage& a, const RGBImage& b);

// Compares with the golden of the name in the folder's testdata; with
// VELTRANE_UPDATE_GOLDENS set, writes the golden instead. The image is also
// written to veltrane-transparency-renders in the temporary folder.
::testing::AssertionResult MatchesGolden(const RGBImage& image, const std::string& goldenPath, int maxDifference,
                                         double minPSNR);

} // namespace xptest
