#include "Platform/Host/Images/ImagesPart.h"

#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Images/JpegWriteFormat.h"

#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include "Platform/Win32/GlobalMemory.h"

#include <cairo.h>
#include <memory>

namespace host {

namespace {

constexpr int32_t kMaxSide = 32767;

// ---- graphics port and offscreen ---------------------------------------------------

class CairoPort final : public IGraphicsPort {
public:
    explicit CairoPort(cairo_t* cr) : m_cr(cr) {}
    IZelUnknown* QueryInterface(ZelIID iid) override { return iid == kDefaultIID ? this : nullptr; }
    void AddRef() override {}
    void Release() override {}
    void SetTransform(double scale, double dx, double dy) override
    {
        cairo_matrix_t m;
        cairo_matrix_init(&m, scale, 0, 0, scale, dx, dy);
        cairo_set_matrix(m_cr, &m);
    }
    void FillRect(const ZelRect& r, double red, double green, double blue) override
    {
        cairo_set_source_rgb(m_cr, red, green, blue);
        cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
        cairo_fill(m_cr);
    }
    void StrokeRect(const ZelRect& r, double width, double red, double green, double blue) override
    {
        cairo_set_source_rgb(m_cr, red, green, blue);
        cairo_set_line_width(m_cr, width);
        cairo_rectangle(m_cr, r.left, r.top, r.Width(), r.Height());
        cairo_stroke(m_cr);
    }
    void Line(const ZelPoint& a, const ZelPoint& b, double width, double red, double green, double blue) override
    {
        cairo_set_source_rgb(m_cr, red, green, blue);
        cairo_set_line_width(m_cr, width);
        cairo_move_to(m_cr, a.x, a.y);
        cairo_line_to(m_cr, b.x, b.y);
        cairo_stroke(m_cr);
    }

private:
    cairo_t* m_cr;
};

// cairo draws into a 32-bit surface of its own; the caller's packed pixels
// are copied in at Create (the background) and back at Finish.
class COffscreen : public CZelImplementation<IOffscreen> {
public:
    explicit COffscreen(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~COffscreen() override { Drop(); }

    bool16 Create(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels) override
    {
        Drop();
        if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
            (channels != 1 && channels != 3 && channels != 4) || int64_t(rowBytes) < int64_t(width) * channels)
            return kFalse;
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            Drop();
            return kFalse;
        }
        m_pixels = pixels;
        m_width = width;
        m_height = height;
        m_rowBytes = rowBytes;
        m_channels = channels;
        Copy(true);
        m_cr = cairo_create(m_surface);
        m_port = std::make_unique<CairoPort>(m_cr);
        return kTrue;
    }
    IGraphicsPort* GetPort() override { return m_port.get(); }
    void Finish() override
    {
        if (!m_surface)
            return;
        cairo_surface_flush(m_surface);
        Copy(false);
    }

private:
    void Copy(bool in)
    {
        unsigned char* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        if (in)
            cairo_surface_flush(m_surface);
        for (int32_t y = 0; y < m_height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
            uint8_t* p = m_pixels + size_t(y) * size_t(m_rowBytes);
            for (int32_t x = 0; x < m_width; ++x, p += m_channels) {
                if (in) {
                    const uint8_t r = p[0], g = m_channels >= 3 ? p[1] : p[0], b = m_channels >= 3 ? p[2] : p[0];
                    row[x] = 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
                } else {
                    const uint32_t v = row[x];
                    const uint8_t r = uint8_t(v >> 16), g = uint8_t(v >> 8), b = uint8_t(v);
                    if (m_channels == 1) {
                        p[0] = uint8_t((r * 299 + g * 587 + b * 114) / 1000);
                    } else {
                        p[0] = r, p[1] = g, p[2] = b;
                    }
                }
            }
        }
        if (in)
            cairo_surface_mark_dirty(m_surface);
    }
    void Drop()
    {
        m_port.reset();
        if (m_cr)
            cairo_destroy(m_cr);
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_cr = nullptr;
        m_surface = nullptr;
    }

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    std::unique_ptr<CairoPort> m_port;
    uint8_t* m_pixels = nullptr;
    int32_t m_width = 0, m_height = 0, m_rowBytes = 0, m_channels = 0;
};

// ---- drawing of page items ---------------------------------------------------------

// Spreads and groups draw their children; pages are white with a grey edge;
// frames a black edge, and a cross when they hold content.
class CPageItemDrawer : public CZelImplementation<IPageItemDrawer> {
public:
    explicit CPageItemDrawer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Draw(IGraphicsPort* port, int32_t flags) override
    {
        if (!port)
            return;
        InterfacePtr<IGeometry> geometry(this, IGeometry::kDefaultIID);
        const ZelRect r = geometry ? geometry->GetBounds() : ZelRect{};
        const ClassID cls = [&] {
            IDataBase* db = GetDataBase(this);
            return db ? db->GetClass(GetUID(this)) : kInvalidClass;
        }();
        if (cls == kPageBoss) {
            port->FillRect(r, 1, 1, 1);
            port->StrokeRect(r, 1, 0.6, 0.6, 0.6);
        } else if (cls == kGraphicFrameBoss) {
            port->StrokeRect(r, 1, 0, 0, 0);
            InterfacePtr<IGraphicFrameData> frame(this, IGraphicFrameData::kDefaultIID);
            if (frame && frame->HasContent()) {
                port->Line({r.left, r.top}, {r.right, r.bottom}, 0.5, 0.3, 0.3, 0.3);
                port->Line({r.left, r.bottom}, {r.right, r.top}, 0.5, 0.3, 0.3, 0.3);
            }
        }
        InterfacePtr<IHierarchy> tree(this, IHierarchy::kDefaultIID);
        for (int32_t i = 0; tree && i < tree->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> node(tree->QueryChild(i));
            InterfacePtr<IPageItemDrawer> child(node, IPageItemDrawer::kDefaultIID);
            if (child)
                child->Draw(port, flags);
        }
    }
};

class CSystemInfo : public CZelImplementation<ISystemInfo> {
public:
    explicit CSystemInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    uint64_t GetAvailPhysicalMem() override { return win32::GetAvailPhysicalMem(); }
};

} // namespace

std::string RegisterImagesPart(HostRegistrar& r)
{
    r.Implementation<COffscreen>(kOffscreenImpl);
    r.Implementation<CPageItemDrawer>(kPageItemDrawerImpl);
    r.Implementation<CSystemInfo>(kSystemInfoImpl);
    r.AddIn(kUtilsBoss, {{ISystemInfo::kDefaultIID.Get(), kSystemInfoImpl.Get()}});
    for (ClassID cls : {kSpreadBoss, kPageBoss, kGraphicFrameBoss, kGroupItemBoss})
        r.AddIn(cls, {{IPageItemDrawer::kDefaultIID.Get(), kPageItemDrawerImpl.Get()}});
    std::string e = r.Class(kOffscreenBoss, kInvalidClass, {{IOffscreen::kDefaultIID.Get(), kOffscreenImpl.Get()}});
    e += RegisterJpegWriteFormat(r);
    e += RegisterImageFormatsPart(r);
    return e;
}

} // namespace host
