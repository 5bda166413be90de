/*
 * Gives the host an offscreen bitmap to draw items on and a reading of free physical memory, and
 * registers both along with the image formats. A COffscreen begins with Create or CreateOverImage,
 * which drop the earlier bitmap and meet in Attach, where the image gets its port and m_gd is
 * pointed at it. Drawing then goes through that port. After Create the caller's pixels must stay
 * valid until the last Finish, since only their address is kept.
 */
#include "Platform/Host/Images/ImagesPart.h"

#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Host/Images/GifWriteFormat.h"
#include "Platform/Host/Images/JpegWriteFormat.h"
#include "Platform/Host/Images/ReadFormats.h"
#include "Platform/Public/GraphicsData.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Win32/GlobalMemory.h"

#include <memory>

namespace host {

namespace {

// At this width a row of 32-bit pixels takes 131068 bytes.
constexpr int32_t kMaxSide = 32767;

// ---- offscreen ------------------------------------------------------------------

// The bitmap is a Blitwell image of 32 bits (the caller's pixels copied in
// at Create and back at Finish), or the caller's Blitwell image itself.
class COffscreen : public CZelImplementation<IOffscreen> {
public:
    explicit COffscreen(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~COffscreen() override { Drop(); }

    bool16 Create(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels) override
    {
        // The old bitmap goes first, so a refused Create leaves the object with no port.
        Drop();
        // Rows may be padded but not short: 10 pixels of 3 channels need a rowBytes of at least
        // 30. The product is taken in 64 bits.
        if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
            (channels != 1 && channels != 3 && channels != 4) || int64_t(rowBytes) < int64_t(width) * channels)
            return kFalse;
        BlitwellObject rgb = BlitwellNewColorSpaceBase(kBlitwellFamilyRGB, 0, 1);
        const BlitwellRect bounds{0, 0, width, height};
        BlitwellObject image = BlitwellNewImageAlloc(&bounds, rgb, 32);
        BlitwellObjectRelease(rgb);
        if (!image)
            return kFalse;
        m_pixels = pixels;
        m_width = width;
        m_height = height;
        m_rowBytes = rowBytes;
        m_channels = channels;
        const bool16 made = Attach(image);
        // Attach holds a reference of its own when it succeeds, so the one from the allocation is
        // given up either way.
        BlitwellObjectRelease(image);
        if (made)
            Copy(true);
        return made;
    }
    IGraphicsPort* GetPort() override { return m_port.get(); }
    void Finish() override
    {
        if (!m_port)
            return;
        // Flushing comes first so that the drawing has reached the bitmap before Copy reads it.
        m_port->Flush();
        // Null after CreateOverImage, where the drawing is already in the caller's image and
        // nothing needs copying.
        if (m_pixels)
            Copy(false);
    }
    bool16 CreateOverImage(BlitwellObject image) override
    {
        Drop();
        BlitwellRect b;
        BlitwellImageGetBounds(image, &b);
        m_width = b.right - b.left;
        m_height = b.bottom - b.top;
        return Attach(image);
    }
    // May be called before or after a bitmap is made: Drop leaves these settings in m_gd, and
    // Attach gives the next port their resolution.
    void SetDrawingSettings(IDataBase* db, double resolution, const GraphicsData* like) override
    {
        m_db = db;
        if (like) {
            *m_gd.GetViewPortAttributes() = *like->GetViewPortAttributes();
            m_gd.SetDrawOptions(like->GetDrawOptions());
        }
        // Set after the copy from `like`, so the resolution asked for and the ban on caching win
        // over the copied attributes.
        m_gd.GetViewPortAttributes()->SetResolution(resolution);
        m_gd.GetViewPortAttributes()->SetAllowsCaching(false);
        if (m_port)
            m_port->SetResolution(resolution);
    }
    GraphicsData* GetGraphicsData() override { return m_port ? &m_gd : nullptr; }
    void DrawItem(const UIDRef& item, const ZelMatrix& matrix, const ZelRect& clip, int32_t flags) override
    {
        InterfacePtr<IPageItemDrawer> drawer(item, IPageItemDrawer::kDefaultIID);
        if (!m_port || !drawer)
            return;
        // The save and restore keep this item's clip and matrix from reaching the next one. The
        // clip is set before Concat, so the item's matrix does not move or scale it.
        m_port->GSave();
        m_port->SetTransform(1, 0, 0);
        m_port->Rectangle(clip);
        m_port->Clip();
        m_port->Concat(matrix);
        // The drawer is handed m_gd rather than the port, so the matrix is set in both.
        m_gd.SetTransform(matrix);
        drawer->DrawItem(&m_gd, flags);
        m_port->GRestore();
        m_port->Flush();
    }

private:
    // Needs m_width and m_height set beforehand. On failure nothing is stored, so m_port stays
    // null and the other methods see no bitmap.
    bool16 Attach(BlitwellObject image)
    {
        BlitwellObject port = BlitwellNewRasterPort(image);
        if (!port)
            return kFalse;
        m_image = BlitwellObjectAddRef(image);
        m_port = std::make_unique<GraphicsPort>(port, m_width, m_height);
        m_port->SetResolution(m_gd.GetViewPortAttributes()->GetResolution());
        // Our reference to the port ends here; GraphicsPort has to hold its own to go on drawing.
        BlitwellObjectRelease(port);
        m_gd.SetGraphicsPort(m_port.get());
        return kTrue;
    }
    // Moves pixels between the caller's bytes and 32-bit words laid out as 0xAARRGGBB. Going in,
    // gray is spread over the three colours and alpha is set to 255. A fourth channel is neither
    // read nor written, so the caller's value there survives.
    void Copy(bool in)
    {
        auto* data = static_cast<uint8_t*>(BlitwellImageGetBaseAddress(m_image));
        const int32_t stride = BlitwellImageGetRowBytes(m_image);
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
                        // The weights add up to 1000, so a gray pixel comes back unchanged; pure
                        // red 255 gives 76245 / 1000 = 76.
                        p[0] = uint8_t((r * 299 + g * 587 + b * 114) / 1000);
                    } else {
                        p[0] = r, p[1] = g, p[2] = b;
                    }
                }
            }
        }
    }
    // The port goes before the image it draws into, and m_gd's bare pointer to it is cleared with
    // it. m_image is set to null so that a second Drop does not release it again.
    void Drop()
    {
        m_port.reset();
        m_gd.SetGraphicsPort(nullptr);
        BlitwellObjectRelease(m_image);
        m_image = nullptr;
        m_pixels = nullptr;
    }

    BlitwellObject m_image = nullptr;
    std::unique_ptr<GraphicsPort> m_port;
    GraphicsData m_gd;
    IDataBase* m_db = nullptr;
    // The caller's memory, not owned.
    uint8_t* m_pixels = nullptr;
    int32_t m_width = 0, m_height = 0, m_rowBytes = 0, m_channels = 0;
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
    r.Implementation<CSystemInfo>(kSystemInfoImpl);
    r.AddIn(kUtilsBoss, {{ISystemInfo::kDefaultIID.Get(), kSystemInfoImpl.Get()}});
    // Each later step runs even after an error and adds its text, so the result gathers the
    // failures of the class and the formats.
    std::string e = r.Class(kOffscreenBoss, kInvalidClass, {{IOffscreen::kDefaultIID.Get(), kOffscreenImpl.Get()}});
    e += RegisterJpegWriteFormat(r);
    e += RegisterGifWriteFormat(r);
    e += RegisterReadFormats(r);
    e += RegisterImageFormatsPart(r);
    return e;
}

} // namespace host
