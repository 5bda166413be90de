// The host's GIF export filter (class 0x3b02) over giflib: palette images of
// 8-bit indices, with an optional mask sample whose 0 marks a transparent
// pixel (written as GIF89a's transparent colour index), interlaced on
// request. The whole image is read from the row source before anything is
// written, so a source that fails leaves no partial file; what the rows
// hold is checked against the palette first.
#include "Platform/Host/Images/GifWriteFormat.h"

#include "Platform/Host/Images/ImageAttributes.h"
#include "Platform/Host/Images/StreamWriteFormat.h"
#include "Platform/Public/InterfacePtr.h"

#include <gif_lib.h>

#include <vector>

namespace host {

namespace {

constexpr int32_t kBandRows = 16;

// The filter's state on its boss: the settings' flag is read by WriteRows.
class CGifSettings : public CZelImplementation<IGIFSettings> {
public:
    explicit CGifSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetInterlaced(bool16 interlaced) override { m_interlaced = interlaced; }
    bool16 GetInterlaced() override { return m_interlaced; }

private:
    bool16 m_interlaced = kFalse;
};

class CGifWriteFormatInfo : public CZelImplementation<IImageWriteFormatInfo> {
public:
    explicit CGifWriteFormatInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    uint32_t GetFileType() override { return 0x47494666; }    // "GIFf"
    uint32_t GetFileCreator() override { return 0x4D727762; } // "Mrwb"
    void GetFileExtensions(ZelString& extension) override { extension.Append("GIF"); }
    void GetFormatName(ZelString& name) override { name = ZelString("GIF"); }
    bool16 GetColorSpaceSupport(int32_t space, ImageColorSpaceSupport* support) override
    {
        if (support)
            *support = ImageColorSpaceSupport{};
        return space == kImageRGB ? kTrue : kFalse;
    }
    WidgetID GetOptionsDialogID() override { return kInvalidWidgetID; }
};

extern "C" int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* stream = static_cast<IZelStream*>(gif->UserData);
    stream->XferBytes(const_cast<GifByteType*>(bytes), length);
    return stream->GetStreamState() == kStreamStateGood ? length : 0;
}

// Row order of an interlaced GIF: every 8th from 0, every 8th from 4, every
// 4th from 2, every 2nd from 1.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced)
{
    std::vector<int32_t> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int32_t y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    static const int32_t kStart[4] = {0, 4, 2, 1};
    static const int32_t kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int32_t y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

class CGifWriteFormat : public StreamWriteFormat {
public:
    explicit CGifWriteFormat(IZelUnknown* boss) : StreamWriteFormat(boss) {}
    bool16 Setup(IImageAttributeList* a) override
    {
        if (!ReadShape(a))
            return kFalse;
        const uint32_t paletteBytes = a->GetAttributeSize(kImagePaletteAttr);
        m_palette.assign(paletteBytes, 0);
        const bool havePalette = paletteBytes >= 3 && paletteBytes <= 256 * 3 && paletteBytes % 3 == 0 &&
                                 a->GetAttribute(kImagePaletteAttr, m_palette.data());
        m_ready = havePalette && m_space == kImageRGB && (m_channels == 1 || m_channels == 2);
        return m_ready ? kTrue : kFalse;
    }
    bool16 WriteRows(IImageRowSource* source) override
    {
        if (!m_ready || !source)
            return kFalse;
        std::vector<GifPixelType> indices;
        int32_t transparent = -1;
        if (!ReadIndices(source, indices, transparent))
            return kFalse;
        InterfacePtr<IGIFSettings> settings(this, IGIFSettings::kDefaultIID);
        m_written = Encode(indices, transparent, settings && settings->GetInterlaced());
        return m_written ? kTrue : kFalse;
    }

private:
    int32_t Entries() const { return int32_t(m_palette.size() / 3); }

    // All rows into one index plane; the transparent index is the one every
    // masked pixel carries (an index out of the palette, or masked pixels of
    // different indices, refuse the image).
    bool ReadIndices(IImageRowSource* source, std::vector<GifPixelType>& indices, int32_t& transparent) const
    {
        const size_t width = size_t(m_width);
        const size_t rowBytes = width * size_t(m_channels);
        std::vector<uint8_t> band(size_t(kBandRows) * rowBytes);
        indices.resize(width * size_t(m_height));
        for (int32_t first = 0; first < m_height; first += kBandRows) {
            RowRequest request;
            request.data = band.data();
            request.firstRow = first;
            request.columns = m_width;
            request.rows = first + kBandRows <= m_height ? kBandRows : m_height - first;
            request.rowBytes = int32_t(rowBytes);
            if (!source->FillRows(&request))
                return false;
            for (int32_t r = 0; r < request.rows; ++r) {
                const uint8_t* row = band.data() + size_t(r) * rowBytes;
                GifPixelType* out = indices.data() + size_t(first + r) * width;
                for (size_t x = 0; x < width; ++x) {
                    const uint8_t index = row[x * size_t(m_channels)];
                    if (index >= Entries())
                        return false;
                    if (m_channels == 2 && row[x * 2 + 1] == 0) {
                        if (transparent >= 0 && transparent != index)
                            return false;
                        transparent = index;
                    }
                    out[x] = index;
                }
            }
        }
        return true;
    }

    bool Encode(std::vector<GifPixelType>& indices, int32_t transparent, bool interlaced)
    {
        int error = 0;
        GifFileType* gif = EGifOpen(m_stream, &WriteToStream, &error);
        if (!gif)
            return false;
        // The colour table has a power-of-two size; the entries past the
        // palette stay black and no pixel names them.
        int size = 2;
        while (size < Entries())
            size *= 2;
        std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
        for (int32_t i = 0; i < Entries(); ++i)
            colours[size_t(i)] = {m_palette[size_t(i) * 3], m_palette[size_t(i) * 3 + 1], m_palette[size_t(i) * 3 + 2]};
        ColorMapObject* map = GifMakeMapObject(size, colours.data());
        bool ok = map != nullptr;
        EGifSetGifVersion(gif, transparent >= 0);
        ok = ok && EGifPutScreenDesc(gif, m_width, m_height, 8, 0, map) == GIF_OK;
        if (ok && transparent >= 0) {
            GraphicsControlBlock control{};
            control.DisposalMode = DISPOSAL_UNSPECIFIED;
            control.TransparentColor = transparent;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, m_width, m_height, interlaced, nullptr) == GIF_OK;
        if (ok) {
            for (const int32_t y : RowOrder(m_height, interlaced)) {
                if (EGifPutLine(gif, indices.data() + size_t(y) * size_t(m_width), m_width) != GIF_OK) {
                    ok = false;
                    break;
                }
            }
        }
        GifFreeMapObject(map);
        const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
        return ok && closed && m_stream->GetStreamState() == kStreamStateGood;
    }

    std::vector<uint8_t> m_palette;
};

} // namespace

std::string RegisterGifWriteFormat(HostRegistrar& r)
{
    r.Implementation<CGifWriteFormat>(kGifWriteFormatImpl);
    r.Implementation<CGifWriteFormatInfo>(kGifWriteFormatInfoImpl);
    r.Implementation<CGifSettings>(kGifSettingsImpl);
    return r.Class(kGIFExportFilterBoss, kInvalidClass,
                   {{IImageWriteFormat::kDefaultIID.Get(), kGifWriteFormatImpl.Get()},
                    {IImageWriteFormatInfo::kDefaultIID.Get(), kGifWriteFormatInfoImpl.Get()},
                    {IGIFSettings::kDefaultIID.Get(), kGifSettingsImpl.Get()}});
}

} // namespace host
