/*
 * Sets up a plug-in host for tests, gives them short ways to build documents and apply
 * transparency, and turns spreads into RGB pixels they can compare. The host's constructor
 * redirects the environment, registers the host parts, loads the modules and starts up, stopping
 * at the first failure and keeping its message. Documents made through the host are remembered so
 * that its destructor can close those still open before shutting down. The apply methods share one
 * template that fills a command's data and runs it. Rendering goes either through a layout window
 * or into an offscreen at a chosen resolution.
 */
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Host/Attributes/AttributesPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Huelane/Huelane.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Wrenlo/Wrenlo.h"


#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace xptest {

using blitwell_testing::FromARGB;

// The static local starts the broker once per process, and every later call returns the same
// handle. Huelane and Blitwell are registered only if the start succeeded, and a failed start is
// remembered, not tried again.
WrenloBootstrap Broker()
{
    static WrenloBootstrap broker = [] {
        WrenloBootstrap b = WrenloBrokerStart(0, 0, 0, 0, 0, 0, nullptr, 1);
        if (b) {
            HuelaneRegister(b);
            BlitwellRegister(b);
        }
        return b;
    }();
    return broker;
}

XPHost::XPHost(HostOptions options)
{
    namespace fs = std::filesystem;
    m_folderPath = m_folder.Path();
    const fs::path root = m_folderPath;
    // The variables are set before anything is registered or loaded, so that code reading them
    // from then on finds the test's own folder. They belong to the whole process and overwrite
    // earlier values, so a second host redirects them again.
    auto set = [](const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); };
    set("VELTRANE_WORKSPACE", root / "workspace.vws");
    set("VELTRANE_REGISTRY", root / "registry.reg");
    set("VELTRANE_DRIVES", root / "drives");
    set("XDG_CONFIG_HOME", root / "config");
    set("XDG_DATA_HOME", root / "data");
    set("XDG_CACHE_HOME", root / "cache");

    if (options.broker)
        m_host.SetBrokerCookie(reinterpret_cast<void*>(Broker()));
    if (options.featureSet)
        m_host.SetFeatureSet(options.featureSet);
    m_loadError = host::RegisterHostParts(m_host);
    if (!m_loadError.empty())
        return;
    const host::LoadResult r = m_host.LoadPlugIn(TRANSPARENCY_MODULE);
    if (!r.ok) {
        m_loadError = r.error;
        return;
    }
    // Additional modules load after the transparency module, in the order given. The first that
    // fails ends the constructor without StartUp, and m_loaded is not set to true.
    for (const std::string& module : options.modules) {
        const host::LoadResult m = m_host.LoadPlugIn(module.c_str());
        if (!m.ok) {
            m_loadError = m.error;
            return;
        }
    }
    // An empty message means success, both here and from RegisterHostParts, so m_loaded follows
    // directly from it.
    m_loadError = m_host.StartUp();
    m_loaded = m_loadError.empty();
}

XPHost::~XPHost()
{
    // An error code that a test has left behind is cleared first, so that it is not still set
    // while the documents are closed.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    if (m_loaded) {
        // Only the documents a test has left open are closed here.
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        InterfacePtr<host::IDocumentStore> store(host::QueryDocumentStore(files));
        // m_documents also holds documents the test has closed itself, as nothing removes them
        // from the list. Each is therefore looked up in the store before it is closed.
        for (const UIDRef& doc : m_documents)
            if (files && store && store->Find(doc.GetDataBase()))
                files->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    }
    // Runs even when loading failed; only the closing of documents depends on m_loaded.
    m_host.ShutDown();
}

// Only a document that was really created is remembered for the destructor. On failure the caller
// gets an empty UIDRef.
UIDRef XPHost::NewDocument()
{
    InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef doc;
    if (!files || files->New(&doc) != 0)
        return {};
    m_documents.push_back(doc);
    return doc;
}

UID XPHost::NewSpread(IDataBase* db, const ZelRect& bounds) { return host::NewSpread(db, bounds, 1); }

UID XPHost::NewFrame(IDataBase* db, UID parent, const ZelRect& bounds, UID fill)
{
    const UID frame = host::NewFrame(db, parent, bounds);
    // Passing kInvalidUID leaves the frame with whatever fill the host gave it.
    if (fill != kInvalidUID)
        SetFill(db, frame, fill);
    return frame;
}

UID XPHost::NewGroup(IDataBase* db, const std::vector<UID>& items) { return host::NewGroup(db, items); }

UID XPHost::NewSwatch(IDataBase* db, const char* name, bool spot, int32_t spaceKind, std::vector<double> components)
{
    return host::NewColorSwatch(db, ZelString(name), spot ? kSpotColor : kProcessColor, spaceKind, components);
}

void XPHost::SetFill(IDataBase* db, UID item, UID swatch)
{
    InterfacePtr<ISwatchReference> fill(CreateObjectTyped<ISwatchReference>(kFillColorAttrBoss));
    Utils<IGraphicAttributeUtils> utils;
    // A failed ASSERT marks the test as failed and returns from this function only; the caller
    // carries on. These macros also require the function to return void.
    ASSERT_TRUE(fill && utils);
    fill->SetReferenceUID(swatch);
    ASSERT_EQ(utils->ApplyAttributeToItems(fill, UIDList(db, {item}), 0, 0), 0);
}

namespace {

// Data selects the interface to fill and must be one that the command cls carries, otherwise the
// result is -1 and nothing runs. The fill function is called at once and not kept, so the lambdas
// below may capture their arguments by reference.
template <class Data>
int32_t RunGroupCommand(ClassID cls, const UIDList& items, const std::function<void(Data*)>& fill)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<Data> data(cmd, Data::kDefaultIID);
    if (!data)
        return -1;
    fill(data);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

bool Has(const std::vector<int>& flags, int f) { return std::find(flags.begin(), flags.end(), f) != flags.end(); }

} // namespace

// Flags name the attribute types (IXPAttributeSuite::AttributeType) to set.
int32_t XPHost::ApplyShadow(const UIDList& items, const CXPDropShadowData& d, std::vector<int> flags)
{
    // The whole structure is copied, but the flags tell which of its fields count. A flag not
    // named in the list is cleared: with kDropShadowMode alone, modeSet is true and the other six
    // are false.
    return RunGroupCommand<IXPDropShadowCmdData>(kSetDropShadowCmdBoss, items, [&](IXPDropShadowCmdData* c) {
        c->data = d;
        c->modeSet = Has(flags, IXPAttributeSuite::kDropShadowMode);
        c->blendModeSet = Has(flags, IXPAttributeSuite::kDropShadowBlendMode);
        c->xOffsetSet = Has(flags, IXPAttributeSuite::kDropShadowXOffset);
        c->yOffsetSet = Has(flags, IXPAttributeSuite::kDropShadowYOffset);
        c->colorSet = Has(flags, IXPAttributeSuite::kDropShadowColor);
        c->opacitySet = Has(flags, IXPAttributeSuite::kDropShadowOpacity);
        c->blurRadiusSet = Has(flags, IXPAttributeSuite::kDropShadowBlurRadius);
    });
}

int32_t XPHost::ApplyTransparency(const UIDList& items, const CXPTransparencyData& d, std::vector<int> flags)
{
    return RunGroupCommand<IXPAttrCmdData>(kSetXPAttributesCmdBoss, items, [&](IXPAttrCmdData* c) {
        c->data = d;
        c->blendModeSet = Has(flags, IXPAttributeSuite::kBlendMode);
        c->opacitySet = Has(flags, IXPAttributeSuite::kOpacity);
        c->knockoutSet = Has(flags, IXPAttributeSuite::kKnockoutGroup);
        c->isolationSet = Has(flags, IXPAttributeSuite::kIsolationGroup);
    });
}

int32_t XPHost::ApplyVignette(const UIDList& items, const CXPVignetteData& d, std::vector<int> flags)
{
    return RunGroupCommand<IXPVignetteCmdData>(kSetVignetteCmdBoss, items, [&](IXPVignetteCmdData* c) {
        c->data = d;
        c->modeSet = Has(flags, IXPAttributeSuite::kVignetteMode);
        c->widthSet = Has(flags, IXPAttributeSuite::kVignetteWidth);
        // The two vignette opacities can be set here although the script provider has no property
        // for either.
        c->outerOpacitySet = Has(flags, IXPAttributeSuite::kVignetteOuterOpacity);
        c->innerOpacitySet = Has(flags, IXPAttributeSuite::kVignetteInnerOpacity);
        c->cornersSet = Has(flags, IXPAttributeSuite::kVignetteCorners);
    });
}

IXPDocPrefs* XPHost::QueryDocPrefs(IDataBase* db)
{
    Utils<IXPFlatteningUtils> utils;
    return utils ? utils->QueryDocPrefsOfDatabase(db) : nullptr;
}

// ---- images --------------------------------------------------------------------------


RGBImage RenderSpread(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height, int32_t quality,
                      IZelUnknown** keepWindow)
{
    return RenderSpreadWith(db, spread, zoom, width, height, quality, nullptr, keepWindow);
}

RGBImage RenderSpreadWith(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height, int32_t quality,
                          const std::function<void(IZelUnknown* window)>& before, IZelUnknown** keepWindow)
{
    InterfacePtr<IZelUnknown> window(host::OpenLayoutWindow(db, spread, zoom, width, height));
    InterfacePtr<IWindow> layout(window, IWindow::kDefaultIID);
    InterfacePtr<ILayoutView> view(layout ? layout->QueryView() : nullptr);
    if (!view)
        return {};
    DrawOptions options;
    options.displayQuality = quality;
    view->SetDrawOptions(options);
    // The callback comes after the drawing options and before Draw, so what it changes in the
    // window shows in the image and may override the quality set above.
    if (before)
        before(window);
    view->Draw();
    BlitwellObject image = view->GetImage();
    // The pixels are converted while the window is still open, because the base address points
    // into the image taken from its view.
    RGBImage out = FromARGB(static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image)),
                            BlitwellImageGetRowBytes(image), width, height);
    // With keepWindow the reference passes to the caller and the window stays open, to be closed
    // by the caller. The early return above does not write to keepWindow, so it should hold null
    // beforehand.
    if (keepWindow)
        *keepWindow = window.forget();
    else
        host::CloseLayoutWindow(window);
    return out;
}

RGBImage RenderForPrint(IDataBase* db, UID spread, double resolution, const ZelRect& area)
{
    // Areas are in points, 72 to the inch. At 300 dpi an area 612 points wide becomes 612 * 300 /
    // 72 = 2550 pixels.
    const double scale = resolution / 72.0;
    const auto width = int32_t(std::lround(area.Width() * scale)), height = int32_t(std::lround(area.Height() * scale));
    // Three bytes per pixel in rows without padding, hence the row length of width * 3 below. All
    // bytes start at 255, so whatever the spread does not paint stays white.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3, 255);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    if (!offscreen || !offscreen->Create(pixels.data(), width, height, width * 3, 3))
        return {};
    offscreen->SetDrawingSettings(db, resolution, nullptr);
    offscreen->GetGraphicsData()->GetViewPortAttributes()->Set(0x10802, int32_t(resolution));
    // Brings the top left corner of the area to the origin and turns points into pixels, so that
    // the area matches the clip rectangle, which starts at 0, 0.
    const ZelMatrix m = ZelMatrix::Translation(-double(area.left), -double(area.top)) * ZelMatrix::Scaling(scale, scale);
    offscreen->DrawItem(UIDRef(db, spread), m, {0, 0, double(width), double(height)}, 0x200);
    // The offscreen was given the address of this buffer, so drawing has to be finished before the
    // vector is moved into the result.
    offscreen->Finish();
    RGBImage out;
    out.width = width;
    out.height = height;
    out.rgb = std::move(pixels);
    return out;
}

} // namespace xptest
