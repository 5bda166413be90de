// The host's own JPEG export format (class 0x1707) over libjpeg: gray or
// RGB images of 8 bits, written to the stream given to Open. Previews of
// documents are written with it. The JPEG export filter (class 0x1d02) is
// the same format with its settings (IJPEGSettings) on its boss: a quality
// level and baseline or progressive scans.
#include "Platform/Host/Images/JpegWriteFormat.h"

#include "Platform/Host/Images/ImageAttributes.h"
#include "Platform/Host/Images/StreamWriteFormat.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/InterfacePtr.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace host {

namespace {

// Rows pulled from an IImageRowSource become a JPEG on the format's stream. Setup accepts shape
// and resolution, and WriteRows refuses to run until it has; it then packs shape, settings and
// buffers into a JpegJob for Compress. Compress requests rows in bands, feeds them to libjpeg one
// by one, and libjpeg drains its output through the StreamDestination callbacks. A libjpeg error,
// a failed stream and a source that refuses rows all end in one jump back into Compress, which
// returns false. One writer implementation serves both classes, and IJPEGSettings on the boss
// decides quality and scans.
constexpr int32_t kBandRows = 16;
constexpr size_t kOutputBuffer = 1 << 16;

struct JpegError {
    // Must stay the first member: libjpeg only knows the jpeg_error_mgr, and JpegFail casts that
    // pointer back to the whole struct to reach the jump buffer.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

extern "C" void JpegFail(j_common_ptr cinfo)
{
    // libjpeg requires error_exit not to return. The jump skips the frames between here and
    // Compress, so those must hold nothing that needs a destructor.
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// libjpeg's output goes to the host stream; a stream that fails ends the
// compression.
struct StreamDestination {
    // First member for the same reason as in JpegError: the callbacks cast cinfo->dest back to
    // this struct.
    jpeg_destination_mgr mgr;
    IZelStream* stream;
    JOCTET buffer[kOutputBuffer];
};

void Put(j_compress_ptr cinfo, size_t count)
{
    auto* d = reinterpret_cast<StreamDestination*>(cinfo->dest);
    d->stream->XferBytes(d->buffer, int32_t(count));
    // The state is checked after each write, so a full or broken stream stops the work at that
    // buffer instead of after the whole image. Bytes already written stay in the stream.
    if (d->stream->GetStreamState() != kStreamStateGood)
        JpegFail(reinterpret_cast<j_common_ptr>(cinfo));
}

extern "C" void InitDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<StreamDestination*>(cinfo->dest);
    d->mgr.next_output_byte = d->buffer;
    d->mgr.free_in_buffer = kOutputBuffer;
}

extern "C" boolean EmptyOutput(j_compress_ptr cinfo)
{
    // libjpeg calls this when the buffer is full and expects all of it to be written, whatever
    // free_in_buffer says at that moment, so the count is the buffer size. The pointers are then
    // reset, and TRUE tells libjpeg to go on.
    Put(cinfo, kOutputBuffer);
    InitDestination(cinfo);
    return TRUE;
}

extern "C" void TermDestination(j_compress_ptr cinfo)
{
    auto* d = reinterpret_cast<StreamDestination*>(cinfo->dest);
    // The last buffer is usually part full: with 65,000 of its 65,536 bytes free, 536 are written.
    // Only jpeg_finish_compress gets here, so a failed compression never flushes its remainder.
    Put(cinfo, kOutputBuffer - d->mgr.free_in_buffer);
}

struct JpegJob {
    IZelStream* stream;
    IImageRowSource* source;
    int32_t width, height, channels;
    int32_t xDpi, yDpi;
    int32_t quality; // libjpeg's 1 to 100
    bool progressive;
    uint8_t* band; // kBandRows rows of width x channels
};

// A settings level (0 to IJPEGSettings::kMaxQuality) as libjpeg's quality:
// the first level, 8, is the format's own 90.
int32_t LibjpegQuality(int32_t level) { return 10 * level + 10; }

class CJpegSettings : public CZelImplementation<IJPEGSettings> {
public:
    explicit CJpegSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetQuality(int32_t quality) override
    {
        // A level out of range is ignored without notice and the previous one kept, so
        // LibjpegQuality only sees levels in range.
        if (quality >= 0 && quality <= kMaxQuality)
            m_quality = quality;
    }
    int32_t GetQuality() override { return m_quality; }
    void SetFormatMethod(int32_t method) override
    {
        if (method == kBaseline || method == kProgressive)
            m_method = method;
    }
    int32_t GetFormatMethod() override { return m_method; }

private:
    int32_t m_quality = 8;
    int32_t m_method = kBaseline;
};

// Nothing but the job pointer lives across the setjmp.
bool Compress(const JpegJob* job, StreamDestination* destination)
{
    jpeg_compress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = &JpegFail;
    // setjmp returns 0 on the direct pass and 1 after JpegFail. cinfo starts zeroed, so the
    // destroy call also works when jpeg_create_compress itself fails.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    destination->stream = job->stream;
    destination->mgr.init_destination = &InitDestination;
    destination->mgr.empty_output_buffer = &EmptyOutput;
    destination->mgr.term_destination = &TermDestination;
    cinfo.dest = &destination->mgr;
    cinfo.image_width = JDIMENSION(job->width);
    cinfo.image_height = JDIMENSION(job->height);
    cinfo.input_components = job->channels;
    cinfo.in_color_space = job->channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set above; they also reset quality, scans
    // and density, so those are set below.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    if (job->progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = UINT16(job->xDpi);
    cinfo.Y_density = UINT16(job->yDpi);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t rowBytes = size_t(job->width) * size_t(job->channels);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int32_t first = int32_t(cinfo.next_scanline);
        RowRequest request;
        request.data = job->band;
        request.firstRow = first;
        request.columns = job->width;
        // The last band is cut to the rows left: a height of 40 gives bands of 16, 16 and 8, as 32
        // + 16 is past 40.
        request.rows = first + kBandRows <= job->height ? kBandRows : job->height - first;
        request.rowBytes = int32_t(rowBytes);
        if (!job->source->FillRows(&request))
            JpegFail(reinterpret_cast<j_common_ptr>(&cinfo));
        for (int32_t r = 0; r < request.rows; ++r) {
            JSAMPROW row = job->band + size_t(r) * rowBytes;
            // Each call advances next_scanline by one, which is what moves the outer loop on to
            // the next band.
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

class CJpegWriteFormatInfo : public CZelImplementation<IImageWriteFormatInfo> {
public:
    explicit CJpegWriteFormatInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    uint32_t GetFileType() override { return 0x4A504547; } // "JPEG"
    uint32_t GetFileCreator() override { return 0x4D727762; } // "Mrwb"
    void GetFileExtensions(ZelString& extension) override { extension.Append("JPG"); }
    void GetFormatName(ZelString& name) override { name = ZelString("JPEG"); }
    bool16 GetColorSpaceSupport(int32_t space, ImageColorSpaceSupport* support) override
    {
        // The answer is reset to its defaults even for a colour space that is then refused.
        if (support)
            *support = ImageColorSpaceSupport{};
        return space == kImageGray || space == kImageRGB ? kTrue : kFalse;
    }
    WidgetID GetOptionsDialogID() override { return kInvalidWidgetID; }
};

class CJpegWriteFormat : public StreamWriteFormat {
public:
    explicit CJpegWriteFormat(IZelUnknown* boss) : StreamWriteFormat(boss) {}
    bool16 Setup(IImageAttributeList* a) override
    {
        if (!ReadShape(a))
            return kFalse;
        // Halves round up: 300.5 dpi is 19693568 in 16.16 and becomes 301.
        m_xDpi = Dpi(GetInt32Attribute(a, kImageXResolutionAttr));
        m_yDpi = Dpi(GetInt32Attribute(a, kImageYResolutionAttr));
        m_ready = (m_space == kImageGray && m_channels == 1) || (m_space == kImageRGB && m_channels == 3);
        return m_ready ? kTrue : kFalse;
    }
    bool16 WriteRows(IImageRowSource* source) override
    {
        if (!m_ready || !source)
            return kFalse;
        // The band and the output buffer are owned here, outside the frames that the error jump
        // leaves, so they are freed on failure as well.
        std::vector<uint8_t> band(size_t(kBandRows) * size_t(m_width) * size_t(m_channels));
        auto destination = std::make_unique<StreamDestination>();
        // Null on the plain export class, which has no settings; it then writes level 8, quality
        // 90, in baseline.
        InterfacePtr<IJPEGSettings> settings(this, IJPEGSettings::kDefaultIID);
        const int32_t level = settings ? settings->GetQuality() : 8;
        const bool progressive = settings && settings->GetFormatMethod() == IJPEGSettings::kProgressive;
        const JpegJob job{m_stream,          source,      m_width,     m_height,   m_channels,
                          m_xDpi,            m_yDpi,      LibjpegQuality(level), progressive, band.data()};
        m_written = Compress(&job, destination.get());
        return m_written ? kTrue : kFalse;
    }

private:
    // 16.16 fixed point to whole dots per inch (72 when not given).
    static int32_t Dpi(int32_t v) { return v > 0 ? (v + 0x8000) >> 16 : 72; }

    int32_t m_xDpi = 72, m_yDpi = 72;
};

} // namespace

std::string RegisterJpegWriteFormat(HostRegistrar& r)
{
    r.Implementation<CJpegWriteFormat>(kImageWriterImpl);
    r.Implementation<CJpegWriteFormatInfo>(kJpegWriteFormatInfoImpl);
    r.Implementation<CJpegSettings>(kJpegSettingsImpl);
    // Both Class calls run whatever the first returns, and their error texts are joined.
    std::string e = r.Class(kImageWriterBoss, kInvalidClass,
                            {{IImageWriteFormat::kDefaultIID.Get(), kImageWriterImpl.Get()},
                             {IImageWriteFormatInfo::kDefaultIID.Get(), kJpegWriteFormatInfoImpl.Get()}});
    e += r.Class(kJPEGExportFilterBoss, kInvalidClass,
                 {{IImageWriteFormat::kDefaultIID.Get(), kImageWriterImpl.Get()},
                  {IImageWriteFormatInfo::kDefaultIID.Get(), kJpegWriteFormatInfoImpl.Get()},
                  {IJPEGSettings::kDefaultIID.Get(), kJpegSettingsImpl.Get()}});
    return e;
}

} // namespace host
