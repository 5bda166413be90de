// JPEG-compressed strips: the strip joined with the image's JPEGTables into
// one stream, decoded by the codec plug-in's decoder. The trap: the frame's
// size comes from the strip, not the tags, so it is checked against the tile
// before a row is written.
#include "Required/Tagwell/tiff/JpegStrips.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Required/Squeezel/plugin/IJPEGCodec.h"

#include <cstring>
#include <memory>
#include <new>

namespace tagwell::tiff {

namespace {

// Adapts the codec's decoder to the strip loader: one decoder for one strip.
class JPEGStripDecoder {
public:
    // convert: the decoder turns YCbCr into RGB; otherwise it delivers the
    // components as stored.
    explicit JPEGStripDecoder(bool convert) : m_convert(convert) {}
    ~JPEGStripDecoder() { (void)Close(); }
    JPEGStripDecoder(const JPEGStripDecoder&) = delete;
    JPEGStripDecoder& operator=(const JPEGStripDecoder&) = delete;

    bool Open(IZelStream* stream)
    {
        m_info = JPEGImageInfo{};
        m_info.components = m_convert ? 0 : 5;
        if (!m_decoder)
            m_decoder = InterfacePtr<IJPEGDecoder>(CreateObjectTyped<IJPEGDecoder>(kJPEGDecoderBoss));
        if (!m_decoder)
            return false; // the codec plug-in is not there
        m_stream = stream;
        if (!m_decoder->Open(&m_info, stream)) {
            (void)Close();
            return false;
        }
        m_rowBytes = uint64_t(m_info.components) * m_info.width;
        m_open = true;
        return true;
    }
    bool ReadRows(uint8_t* destination, uint64_t stride, uint32_t rows)
    {
        if (!m_open)
            return false;
        if (stride == m_rowBytes)
            return m_decoder->ReadRows(destination, int32_t(rows)) != kFalse;
        for (uint32_t r = 0; r < rows; ++r, destination += stride)
            if (!m_decoder->ReadRows(destination, 1))
                return false;
        return true;
    }
    bool Close()
    {
        bool ok = true;
        if (m_decoder) {
            ok = m_decoder->Close() != kFalse;
            m_decoder = InterfacePtr<IJPEGDecoder>();
        }
        m_stream = nullptr;
        m_open = false;
        return ok;
    }
    const JPEGImageInfo& Info() const { return m_info; }
    uint64_t RowBytes() const { return m_rowBytes; }

private:
    IZelStream* m_stream = nullptr;
    InterfacePtr<IJPEGDecoder> m_decoder;
    JPEGImageInfo m_info;
    uint64_t m_rowBytes = 0;
    bool m_open = false;
    bool m_convert;
};

} // namespace

uint16_t JpegDecodeStrip(TiffImage* image, const uint8_t* bytes, uint32_t length, uint8_t* output, uint32_t stride,
                         uint32_t rows)
{
    const VirtualImage& v = image->virtualImage;
    const DerivedValues& d = image->derived;
    const bool planar = image->layout && image->layout->planar;
    const uint64_t tileRow = uint64_t(v.tileWidth) * (planar ? 1 : d.samplesPerPixel);
    if (length < 2 || d.bits != 8 || stride < tileRow)
        return kImNotSupported;
    // Only YCbCr data are converted; RGB, gray and CMYK come as stored.
    JPEGStripDecoder decoder(d.photometric == 6);
    TField tables;
    const uint8_t* tableBytes = nullptr;
    uint32_t tableLength = 0;
    void* locked = nullptr;
    if (ImGetTag(image, tag::JPEGTables, &tables) == 0 && tables.present && TfLock(&tables, &locked) == 0) {
        tableBytes = static_cast<const uint8_t*>(locked);
        tableLength = tables.count;
    }
    // Tables without their end-of-image marker, then the strip without its
    // start-of-image marker: one stream.
    const bool join = tableBytes && tableLength > 4;
    const uint64_t total = join ? uint64_t(tableLength) - 2 + length - 2 : length;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[total]);
    if (block) {
        if (join) {
            std::memcpy(block.get(), tableBytes, tableLength - 2);
            std::memcpy(block.get() + tableLength - 2, bytes + 2, length - 2);
        } else {
            std::memcpy(block.get(), bytes, length);
        }
    }
    if (locked)
        TfUnlock(&tables);
    if (!block)
        return kImNotSupported;
    InterfacePtr<IZelStream> stream(StreamUtil::CreatePointerStreamRead(block.get(), total));
    if (!stream || stream->Seek(0, kSeekFromStart) != 0 || !decoder.Open(stream))
        return kImNotSupported;
    const JPEGImageInfo& info = decoder.Info();
    if (decoder.RowBytes() != tileRow || info.height < rows)
        return kImNotSupported;
    const bool read = decoder.ReadRows(output, stride, rows);
    const bool closed = decoder.Close();
    return read && closed ? kImOk : kImNotSupported;
}

} // namespace tagwell::tiff
