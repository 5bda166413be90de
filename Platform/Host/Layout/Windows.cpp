// Layout windows and their views. A view draws its spread into a bitmap of
// its own when asked: at the zoom, its origin (the spread's top-left corner
// until it is scrolled) at the bitmap's top-left, on a white pasteboard, with the draw options it was given and a
// view port of 72 pixels per inch at scale 1 that lets effect images be kept.
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace host {

namespace {

// Keeps the application's list of off-screen layout windows and draws each window's spread into a
// bitmap owned by its view. OpenLayoutWindow sets up the view, ties the window to it and lists the
// window; CloseLayoutWindow cuts the view loose and takes the window off the list. The window
// holds a counted reference to its view, while the view has only a bare pointer back, so closing
// must clear that pointer. Whole draws, clipped repaints and scrolling all end in Paint, which
// maps the pasteboard to pixels from the origin and the zoom. Whether a document is still open is
// asked of the document store at each draw and each listing, not remembered.
constexpr int32_t kMaxViewSide = 32767;

PlugInHost* Host() { return HostOf(Utils<IFrontDocUtils>()); }

class CAppWindowList;
// The application's list of windows (the host's own class behind IWindowList
// on the application): one reference, or null.
CAppWindowList* Registry();

// A database is open while the document store knows it.
bool IsOpen(IDataBase* db)
{
    PlugInHost* host = Host();
    InterfacePtr<IDocumentStore> store(host ? host->ApplicationObject() : nullptr, IDocumentStore::kDefaultIID);
    // A kept database pointer counts as open only while the store finds it; without a host or a
    // store nothing is open.
    return db && store && store->Find(db) != nullptr;
}

class CLayoutView : public CZelImplementation<ILayoutView> {
public:
    explicit CLayoutView(IZelUnknown* boss) : CZelImplementation(boss) { m_attributes.SetAllowsCaching(true); }
    ~CLayoutView() override { BlitwellObjectRelease(m_image); }

    // Meant to be called once on a new view, since m_image is assigned without releasing an
    // earlier one. On kFalse the window must not be listed.
    bool16 SetUp(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height, IZelUnknown* window)
    {
        // Written as !(zoom > 0) so that a NaN is refused along with zero and negative zooms; zoom
        // <= 0 would let it pass.
        if (!db || width <= 0 || height <= 0 || width > kMaxViewSide || height > kMaxViewSide || !(zoom > 0))
            return kFalse;
        BlitwellObject rgb = BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1);
        const BlitwellRect bounds{0, 0, width, height};
        m_image = BlitwellNewImageAlloc(&bounds, rgb, 32);
        BlitwellObjectRelease(rgb);
        BlitwellObject port = m_image ? BlitwellNewRasterPort(m_image) : nullptr;
        if (!port)
            return kFalse;
        m_port = std::make_unique<GraphicsPort>(port, width, height);
        // The local reference goes while m_port stays in use, so GraphicsPort has to hold one of
        // its own.
        BlitwellObjectRelease(port);
        // Set only after the bitmap and port exist: a view whose setup failed keeps a null m_db
        // and therefore never draws.
        m_db = db;
        m_spread = spread;
        m_zoom = zoom;
        m_width = width;
        m_height = height;
        m_window = window;
        return kTrue;
    }
    // With m_db null, Paint returns early and GetPort gives null; with m_window null, CViewParent
    // answers null instead of following a pointer to a window that may be gone. The bitmap stays
    // readable through GetImage.
    void Detach() { m_db = nullptr, m_window = nullptr; } // the window closes: no more drawing
    IZelUnknown* Window() const { return m_window; }

    IDataBase* GetDataBase() override { return m_db; }
    UID GetSpread() override { return m_spread; }
    double GetZoom() override { return m_zoom; }
    void SetZoom(double zoom) override
    {
        // An unusable zoom is ignored and the old one kept, because HalfSize divides by it. A new
        // zoom shows at the next draw and keeps the top-left point in place, not the centre.
        if (std::isfinite(zoom) && zoom > 0)
            m_zoom = zoom;
    }
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    // The rectangle is not used: the whole view is drawn again. Without now only the count goes
    // up, and the bitmap keeps its old picture until something draws.
    void Invalidate(const ZelRect*, bool16 now) override
    {
        ++m_invalidations;
        if (now)
            Draw();
    }
    // A draw asked for while the view draws (an effect that turns a view
    // setting off, say) comes after it: the picture under way is finished
    // first, then drawn again.
    void Draw() override
    {
        // A flag, not a count: however many requests arrive during one pass, they lead to one
        // further pass.
        if (m_drawing) {
            m_again = true;
            return;
        }
        m_drawing = true;
        do {
            // Cleared before the pass, so a request made during DrawOnce is still seen by the
            // loop's test.
            m_again = false;
            DrawOnce();
        } while (m_again);
        m_drawing = false;
    }
    void DrawOnce() { Paint(nullptr); }
    // The spread on white, the whole bitmap or inside a clip (device
    // pixels); the hooks are told after a whole draw only.
    void Paint(const ZelRect* clip)
    {
        if (!m_port || !IsOpen(m_db))
            return;
        InterfacePtr<IPageItemDrawer> spread(m_db, m_spread, IPageItemDrawer::kDefaultIID);
        InterfacePtr<IGeometry> bounds(m_db, m_spread, IGeometry::kDefaultIID);
        if (!spread || !bounds)
            return;
        const ZelRect all{0, 0, double(m_width), double(m_height)};
        // Back to plain pixels first, because the clip and the white fill below are given in
        // device coordinates.
        m_port->SetTransform(1, 0, 0);
        if (clip) {
            m_port->GSave();
            m_port->NewPath();
            m_port->Rectangle(*clip);
            m_port->Clip();
            m_port->NewPath();
        } else {
            // Counts whole pictures only; a RepaintRect leaves the number as it was.
            ++m_draws;
        }
        m_port->FillRect(clip ? *clip : all, 1, 1, 1);
        const ZelPoint o = Origin();
        const ZelMatrix toDevice = GetPasteboardToDevice();
        // Must be the same mapping as toDevice, which the drawing code gets through gd; if the two
        // differed, anything placed by the matrix would miss what the port draws.
        m_port->SetTransform(m_zoom, -double(o.x) * m_zoom, -double(o.y) * m_zoom);
        GraphicsData gd(m_port.get(), toDevice);
        *gd.GetViewPortAttributes() = m_attributes;
        gd.SetDrawOptions(m_options);
        gd.SetView(Boss());
        spread->DrawItem(&gd, 0);
        // The restore takes the clip off again; left on, it would confine every later draw to this
        // rectangle.
        if (clip) {
            m_port->GRestore();
        } else {
            // A hook may take itself off while it is told.
            const std::vector<InterfacePtr<IViewDrawHook>> hooks = m_hooks;
            // The copy holds its own references, so a hook that is removed during the loop stays
            // alive and is still told this time. The transform is set before each call because the
            // spread or an earlier hook may have changed it.
            for (const auto& hook : hooks) {
                m_port->SetTransform(m_zoom, -double(o.x) * m_zoom, -double(o.y) * m_zoom);
                hook->ViewDrawn(Boss(), &gd);
            }
        }
        m_port->Flush();
    }
    void RepaintRect(const ZelRect& rect) override
    {
        // Rounded outwards so that partly covered pixels are repainted, then cut to the bitmap:
        // 10.2 to 20.7 becomes 10 to 21.
        const ZelRect device{std::max(0.0, std::floor(double(rect.left))), std::max(0.0, std::floor(double(rect.top))),
                             std::min(double(m_width), std::ceil(double(rect.right))),
                             std::min(double(m_height), std::ceil(double(rect.bottom)))};
        // A rectangle wholly outside ends up reversed and is skipped: on a bitmap 100 wide, 120 to
        // 130 becomes 120 to 100.
        if (device.left < device.right && device.top < device.bottom)
            Paint(&device);
    }
    BlitwellObject GetImage() override
    {
        // Drawing still pending in the port has to reach the bitmap before a caller reads it. The
        // image is returned without an added reference and remains the view's.
        if (m_port)
            m_port->Flush();
        return m_image;
    }
    int32_t CountInvalidations() override { return m_invalidations; }
    int32_t CountDraws() override { return m_draws; }
    void SetDrawOptions(const DrawOptions& options) override { m_options = options; }
    // Gives the view's own attributes, not a copy; Paint copies them into each GraphicsData, so a
    // change takes effect at the next paint.
    ViewPortAttributes* GetViewPortAttributes() override { return &m_attributes; }
    ZelRect GetBounds() override { return {0, 0, double(m_width), double(m_height)}; }
    IGraphicsPort* GetPort() override { return m_db ? m_port.get() : nullptr; }
    void AddDrawHook(IViewDrawHook* hook) override
    {
        if (!hook)
            return;
        // The InterfacePtr in the list takes over this reference and releases it on removal. A
        // hook added twice is told twice.
        hook->AddRef();
        m_hooks.emplace_back(hook);
    }
    void RemoveDrawHook(IViewDrawHook* hook) override
    {
        // Takes off the first match only, so each add needs its own remove; an unknown hook is
        // ignored.
        auto at = std::find_if(m_hooks.begin(), m_hooks.end(), [&](const auto& h) { return h.get() == hook; });
        if (at != m_hooks.end())
            m_hooks.erase(at);
    }
    ZelMatrix GetPasteboardToDevice() override
    {
        const ZelPoint o = Origin();
        // Moves the origin to zero, then scales. With origin (100, 50) and zoom 2, the point (110,
        // 60) lands on pixel (20, 20).
        return ZelMatrix::Translation(-double(o.x), -double(o.y)) * ZelMatrix::Scaling(m_zoom, m_zoom);
    }

    // The pasteboard point at the bitmap's top-left: the spread's top-left
    // corner (as the spread is now) until the view is scrolled.
    ZelPoint Origin()
    {
        if (m_scrolled)
            return m_origin;
        InterfacePtr<IGeometry> bounds(m_db, m_spread, IGeometry::kDefaultIID);
        const ZelRect r = bounds ? bounds->GetBounds() : ZelRect{};
        return {r.left, r.top};
    }
    void SetOrigin(const ZelPoint& origin)
    {
        // Nothing clears m_scrolled again: from here on the view stays at its own origin and no
        // longer follows the spread's corner, even if scrolled back to it.
        m_origin = origin;
        m_scrolled = true;
    }

private:
    BlitwellObject m_image = nullptr;
    std::unique_ptr<GraphicsPort> m_port;
    // Not a counted reference; Paint asks IsOpen before using it.
    IDataBase* m_db = nullptr;
    UID m_spread;
    double m_zoom = 1;
    int32_t m_width = 0, m_height = 0;
    // A counted reference here would form a cycle with the window's m_view, and neither would be
    // freed.
    IZelUnknown* m_window = nullptr; // the window owns the view
    DrawOptions m_options;
    ViewPortAttributes m_attributes;
    std::vector<InterfacePtr<IViewDrawHook>> m_hooks;
    int32_t m_invalidations = 0, m_draws = 0;
    bool m_drawing = false, m_again = false;
    ZelPoint m_origin{0, 0};
    bool m_scrolled = false;
};

// Scrolling moves the view's origin; the bitmap is drawn again from the
// document, so what was painted over it goes and the hooks paint theirs.
class CLayoutViewScroll final : public CZelImplementation<ILayoutViewScroll> {
public:
    explicit CLayoutViewScroll(IZelUnknown* boss) : CZelImplementation(boss) {}

    void ScrollTo(const ZelPoint& centre, int32_t drawNow) override
    {
        CLayoutView* view = View();
        if (!view || !std::isfinite(double(centre.x)) || !std::isfinite(double(centre.y)))
            return;
        const ZelPoint half = HalfSize(view);
        // The caller gives the centre, the view stores the corner. At 800 by 600 pixels and zoom
        // 2, half the view is (200, 150), so centre (306, 396) gives origin (106, 246).
        const ZelPoint origin{double(centre.x) - double(half.x), double(centre.y) - double(half.y)};
        const ZelPoint now = view->Origin();
        // Besides saving a draw, this keeps a view that was never scrolled following its spread
        // when it is asked for the centre it already has.
        if (double(origin.x) == double(now.x) && double(origin.y) == double(now.y))
            return;
        view->SetOrigin(origin);
        view->Invalidate(nullptr, drawNow != 0 ? kTrue : kFalse);
    }
    ZelPoint GetDistanceToShow(const ZelPoint& point) override
    {
        CLayoutView* view = View();
        if (!view)
            return {0, 0};
        const ZelRect shown = view->GetPasteboardToDevice().Inverse().TransformRect(view->GetBounds());
        // Signed distance to the nearer edge, zero inside or on it. With 100 to 500 shown, 530
        // gives 30 and 90 gives -10; moving the centre by that much brings the point just to the
        // edge.
        auto along = [](double p, double low, double high) { return p < low ? p - low : p > high ? p - high : 0.0; };
        return {along(double(point.x), double(shown.left), double(shown.right)),
                along(double(point.y), double(shown.top), double(shown.bottom))};
    }
    ZelPoint GetCentre() override
    {
        CLayoutView* view = View();
        if (!view)
            return {0, 0};
        const ZelPoint o = view->Origin(), half = HalfSize(view);
        return {double(o.x) + double(half.x), double(o.y) + double(half.y)};
    }

private:
    CLayoutView* View()
    {
        InterfacePtr<ILayoutView> view(this, ILayoutView::kDefaultIID);
        // The query's reference ends with this method, but the pointer outlives it because the
        // view sits on the same boss as this object. The cast relies on that boss having
        // CLayoutView behind ILayoutView, as DefineWindowClasses sets it up.
        return static_cast<CLayoutView*>(view.get()); // the boss holds it
    }
    // Half the view's size in pasteboard points.
    static ZelPoint HalfSize(CLayoutView* view)
    {
        return {double(view->GetWidth()) / view->GetZoom() / 2, double(view->GetHeight()) / view->GetZoom() / 2};
    }
};

// The view's link to its window.
class CViewParent : public CZelImplementation<IWidgetParent> {
public:
    explicit CViewParent(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The answer carries a reference for the caller to release. It is null once the window has
    // closed.
    IZelUnknown* QueryParentFor(ZelIID iid) override
    {
        InterfacePtr<ILayoutView> view(this, ILayoutView::kDefaultIID);
        auto* own = static_cast<CLayoutView*>(view.get());
        return own && own->Window() ? own->Window()->QueryInterface(iid) : nullptr;
    }
};

class CLayoutWindow : public CZelImplementation<IWindow> {
public:
    explicit CLayoutWindow(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetUp(IDataBase* db, IZelUnknown* view)
    {
        m_db = db;
        m_view = InterfacePtr<ILayoutView>(view, ILayoutView::kDefaultIID);
    }
    ILayoutView* QueryView() override
    {
        // The added reference belongs to the caller; after Close there is no view and null is
        // returned.
        if (m_view)
            m_view->AddRef();
        return m_view.get();
    }
    // Turns null as soon as the document is closed, which is what makes Open() leave the window
    // out.
    IDataBase* GetDataBase() override { return IsOpen(m_db) ? m_db : nullptr; }
    uint32_t GetNativeWindow() override { return 0; } // drawn off screen: no system window
    void Close()
    {
        // Detached before the reference is dropped, because others may still hold the view from
        // QueryView and it must not reach for the window or database any more. A second Close
        // finds no view and does nothing.
        if (m_view)
            static_cast<CLayoutView*>(m_view.get())->Detach();
        m_view = InterfacePtr<ILayoutView>();
        m_db = nullptr;
    }

private:
    IDataBase* m_db = nullptr;
    InterfacePtr<ILayoutView> m_view;
};

// The application's windows in the order opened (it holds them), and the
// document's view of them.
class CAppWindowList : public CZelImplementation<IWindowList> {
public:
    explicit CAppWindowList(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountWindows() override { return int32_t(Open().size()); }
    // n counts only windows whose document is open, so positions shift when a document closes. Out
    // of range gives null; otherwise the caller gets a reference to release.
    IWindow* QueryNthWindow(int32_t n) override
    {
        auto open = Open();
        return n >= 0 && size_t(n) < open.size() ? static_cast<IWindow*>(open[size_t(n)]->QueryInterface(IWindow::kDefaultIID))
                                                 : nullptr;
    }
    void Add(IZelUnknown* window)
    {
        // The InterfacePtr in the list takes over this reference, so the window lives on after its
        // opener lets go, until Remove.
        window->AddRef();
        m_windows.emplace_back(window);
    }
    void Remove(IZelUnknown* window)
    {
        // Compared by pointer, so this has to be the pointer Add was given, the same one
        // OpenLayoutWindow returns; another interface of the same window might not match.
        std::erase_if(m_windows, [&](const InterfacePtr<IZelUnknown>& w) { return w.get() == window; });
    }
    // The pointers are borrowed: they hold good only while the list keeps the windows.
    std::vector<IZelUnknown*> WindowsOf(IDataBase* db)
    {
        std::vector<IZelUnknown*> out;
        for (IZelUnknown* w : Open())
            if (InterfacePtr<IWindow> lw{w, IWindow::kDefaultIID}; lw && lw->GetDataBase() == db)
                out.push_back(w);
        return out;
    }

private:
    // Windows of documents closed meanwhile are gone.
    std::vector<IZelUnknown*> Open()
    {
        // Filters without erasing: the entry of a closed document is passed over but stays in
        // m_windows until Remove.
        std::vector<IZelUnknown*> out;
        for (auto& w : m_windows)
            if (InterfacePtr<IWindow> lw{w, IWindow::kDefaultIID}; lw && lw->GetDataBase())
                out.push_back(w.get());
        return out;
    }
    std::vector<InterfacePtr<IZelUnknown>> m_windows;
};

// The caller must release the result. The cast holds because RegisterWindows puts CAppWindowList
// behind IWindowList on the application; a document answers the same interface with
// CDocWindowList, so the application has to be the one asked.
CAppWindowList* Registry()
{
    PlugInHost* host = Host();
    auto* list = host ? static_cast<IWindowList*>(QueryInterfaceOrNil(host->ApplicationObject(), IWindowList::kDefaultIID))
                      : nullptr;
    return static_cast<CAppWindowList*>(list);
}

// Keeps no list of its own but filters the application's at each call, so it cannot fall out of
// step with windows opened or closed.
class CDocWindowList : public CZelImplementation<IWindowList> {
public:
    explicit CDocWindowList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountWindows() override { return int32_t(Windows().size()); }
    IWindow* QueryNthWindow(int32_t n) override
    {
        auto w = Windows();
        return n >= 0 && size_t(n) < w.size() ? static_cast<IWindow*>(w[size_t(n)]->QueryInterface(IWindow::kDefaultIID))
                                              : nullptr;
    }

private:
    std::vector<IZelUnknown*> Windows()
    {
        CAppWindowList* registry = Registry();
        auto out = registry ? registry->WindowsOf(::GetDataBase(this)) : std::vector<IZelUnknown*>();
        // Releasing before the windows are used is fine for them, since the application's list
        // still holds each one.
        if (registry)
            registry->Release();
        return out;
    }
};

// For a plug-in's helper that pastes onto the layout.
class CLayoutPasteHelperProvider : public CServiceProvider {
public:
    explicit CLayoutPasteHelperProvider(IZelUnknown* boss) : CServiceProvider(boss, kLayoutPasteHelperService) {}
};

} // namespace

// Returns the window with a reference for the caller, besides the one the list holds, or null if
// any step failed.
IZelUnknown* OpenLayoutWindow(IDataBase* db, UID spread, double zoom, int32_t width, int32_t height)
{
    InterfacePtr<IWindow> window(CreateObjectTyped<IWindow>(kLayoutWindowBoss));
    InterfacePtr<ILayoutView> view(CreateObjectTyped<ILayoutView>(kLayoutViewBoss));
    CAppWindowList* registry = Registry();
    // SetUp stands last so that the bitmap is allocated only when window, view and list are all
    // there. On failure nothing has been listed, and the two smart pointers let the objects go.
    const bool ok = window && view && registry &&
                    static_cast<CLayoutView*>(view.get())->SetUp(db, spread, zoom, width, height, window);
    if (ok) {
        static_cast<CLayoutWindow*>(window.get())->SetUp(db, view);
        registry->Add(window);
    }
    if (registry)
        registry->Release();
    return ok ? window.forget() : nullptr;
}

void CloseLayoutWindow(IZelUnknown* window)
{
    InterfacePtr<IWindow> w(window, IWindow::kDefaultIID);
    if (!w)
        return;
    // Closing first leaves the view harmless before the list gives up its reference; w keeps the
    // window alive until the end. The reference OpenLayoutWindow gave its caller is not released
    // here.
    static_cast<CLayoutWindow*>(w.get())->Close();
    if (CAppWindowList* registry = Registry()) {
        registry->Remove(window);
        registry->Release();
    }
}

void RegisterWindows(HostRegistrar& r)
{
    r.Implementation<CLayoutView>(kLayoutViewImpl);
    r.Implementation<CViewParent>(kViewParentImpl);
    r.Implementation<CLayoutViewScroll>(kLayoutViewScrollImpl);
    r.Implementation<CLayoutWindow>(kLayoutWindowImpl);
    r.Implementation<CAppWindowList>(kAppWindowListImpl);
    r.Implementation<CDocWindowList>(kDocWindowListImpl);
    r.Implementation<CLayoutPasteHelperProvider>(kLayoutPasteHelperProviderImpl);
    r.AddIn(kApplicationBoss, {{IWindowList::kDefaultIID.Get(), kAppWindowListImpl.Get()}});
    r.AddIn(kDocBoss, {{IWindowList::kDefaultIID.Get(), kDocWindowListImpl.Get()}});
}

std::string DefineWindowClasses(HostRegistrar& r)
{
    std::string e = r.Class(kLayoutWindowBoss, kInvalidClass, {{IWindow::kDefaultIID.Get(), kLayoutWindowImpl.Get()}});
    // The parent link and the scroller share the view's boss, which is how both reach CLayoutView
    // by querying themselves. What the two Class calls report is joined, and the second runs
    // whatever the first returned.
    e += r.Class(kLayoutViewBoss, kInvalidClass,
                 {{ILayoutView::kDefaultIID.Get(), kLayoutViewImpl.Get()},
                  {IWidgetParent::kDefaultIID.Get(), kViewParentImpl.Get()},
                  {ILayoutViewScroll::kDefaultIID.Get(), kLayoutViewScrollImpl.Get()},
                  {ILayoutControlData::kDefaultIID.Get(), kLayoutControlDataImpl.Get()}});
    return e;
}

} // namespace host
