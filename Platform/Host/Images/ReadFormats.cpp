// The host's JPEG and GIF import formats. A format takes a stream only when
// the library reads its header (CanRead, the position put back), so a file
// of another format under either name is none of theirs. Open reads the
// stream from its position to its end; the first ReadRows decodes the whole
// image as 8-bit gray or RGB rows (a GIF's first image on its screen, the
// pixels it leaves or marks transparent white), later requests copy from
// it.
#include "Platform/Host/Images/ReadFormats.h"

#include "Platform/Host/Images/ImageImport.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gif_lib.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace host {

namespace {

// JPEG and GIF streams become rows of 8-bit samples through one template, CReadFormat, whose flag
// picks DecodeJpeg or DecodeGif. Open copies the rest of the stream into memory and decodes only
// the header; the pixels wait for the first ReadRows, which works from that copy and no longer
// needs the stream. Both decoders fill a DecodedImage, which answers the attribute and row
// requests. CanRead runs the same header decoding on local data, so it leaves an open image alone.
// CImageFilterManager picks a reader for a stream through the service registry.
constexpr int32_t kMaxSide = 32767;
constexpr int64_t kMaxStreamBytes = int64_t(1) << 31;

// The stream's bytes from its position to its end; the position is put
// back when `restore`.
bool ReadRest(IZelStream* stream, std::vector<uint8_t>& bytes, bool restore)
{
    if (!stream)
        return false;
    const int64_t at = stream->Tell();
    const int64_t size = stream->Size() - at;
    // A stream already at its end is refused, so the decoders are never handed an empty buffer.
    if (at < 0 || size <= 0 || size > kMaxStreamBytes)
        return false;
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    stream->XferBytes(bytes.data(), int32_t(size));
    // Noted before the seek, so that putting the position back cannot change the answer about the
    // read.
    const bool good = stream->GetStreamState() == kStreamStateGood;
    if (restore)
        stream->Seek(at, kSeekFromStart);
    return good;
}

// The first bytes of the stream, the position put back.
bool Peek(IZelStream* stream, uint8_t* head, int32_t count)
{
    if (!stream)
        return false;
    const int64_t at = stream->Tell();
    // Too short a stream is refused before reading, which keeps a mere probe from running past the
    // end. The caller's buffer must hold `count` bytes.
    if (stream->Size() - at < count)
        return false;
    stream->XferBytes(head, count);
    const bool good = stream->GetStreamState() == kStreamStateGood;
    stream->Seek(at, kSeekFromStart);
    return good;
}

void SetInt(IImageAttributeList* a, int32_t key, int32_t value) { a->SetAttribute(key, 4, &value, 0); }

// What both readers answer: the decoded rows of 8-bit samples.
class DecodedImage {
public:
    // Samples per pixel, 1 for gray or 3 for RGB, stored interleaved without padding between rows.
    int32_t width = 0, height = 0, samples = 0;
    // These stay at 72 unless a JPEG header gives dots per inch; a GIF never changes them.
    int32_t xDpi = 72, yDpi = 72;
    std::vector<uint8_t> pixels; // filled by the first ReadRows

    void Attributes(IImageAttributeList* a) const
    {
        a->Clear();
        SetInt(a, kImageWidthAttr, width);
        SetInt(a, kImageHeightAttr, height);
        SetInt(a, kImageBitsAttr, 8);
        SetInt(a, kImageColorSpaceAttr, samples == 1 ? kImageGray : kImageRGB);
        SetInt(a, kImageSamplesAttr, samples);
        SetInt(a, kImageLayoutAttr, 1);
        // Whole dpi go into the upper half of a 16.16 number: 72 becomes 4718592, which the JPEG
        // writer's Dpi turns back into 72.
        SetInt(a, kImageXResolutionAttr, xDpi << 16);
        SetInt(a, kImageYResolutionAttr, yDpi << 16);
    }
    bool Copy(const RowRequest* r) const
    {
        // The sums are made in 64 bits so that a huge firstRow or firstColumn cannot wrap round
        // and pass. Zero rows or columns are accepted and copy nothing. Only plane 0 exists, as
        // the samples are interleaved.
        if (!r || !r->data || r->plane != 0 || r->firstRow < 0 || r->rows < 0 || r->firstColumn < 0 ||
            r->columns < 0 || int64_t(r->firstRow) + r->rows > height || int64_t(r->firstColumn) + r->columns > width ||
            int64_t(r->rowBytes) < int64_t(r->columns) * samples)
            return false;
        const size_t rowBytes = size_t(width) * size_t(samples);
        // Source and target have their own row lengths. In an RGB image 100 wide, a request for 20
        // columns from column 10 of row 2 starts at byte 2 x 300 + 30 = 630 and copies 60 bytes
        // per row; anything beyond that in the caller's row is left untouched.
        for (int32_t y = 0; y < r->rows; ++y)
            std::memcpy(r->data + size_t(y) * size_t(r->rowBytes),
                        pixels.data() + size_t(r->firstRow + y) * rowBytes + size_t(r->firstColumn) * size_t(samples),
                        size_t(r->columns) * size_t(samples));
        return true;
    }
};

// ---- JPEG ----------------------------------------------------------------------

struct JpegError {
    // Must stay first, since JpegReadFail casts the manager's address back to this struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

extern "C" void JpegReadFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Replaces libjpeg's own handler, so warnings and trace messages are neither printed nor counted.
// Damage that libjpeg treats as a warning, such as data that ends early, therefore does not fail
// the decoding.
extern "C" void JpegQuiet(j_common_ptr, int) {}

// Reads the header (and with `pixels` the whole image) of the bytes; only
// gray and colour images (converted to RGB) are taken. Nothing but the
// image pointer lives across the setjmp.
bool DecodeJpeg(const std::vector<uint8_t>* bytes, DecodedImage* image, bool pixels)
{
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    cinfo.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = &JpegReadFail;
    error.mgr.emit_message = &JpegQuiet;
    // Any libjpeg error after this point lands here, and the image may by then hold a size or part
    // of its pixels. Callers go by the result, not by the image.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes->data(), static_cast<unsigned long>(bytes->size()));
    // CMYK and YCCK files are refused here, along with sides over kMaxSide. This is an ordinary
    // return, not an error jump, so it has to destroy the decompressor itself.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0 ||
        cinfo.image_width > JDIMENSION(kMaxSide) || cinfo.image_height > JDIMENSION(kMaxSide) ||
        (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_YCbCr &&
         cinfo.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    image->width = int32_t(cinfo.image_width);
    image->height = int32_t(cinfo.image_height);
    image->samples = cinfo.jpeg_color_space == JCS_GRAYSCALE ? 1 : 3;
    // Unit 1 is dots per inch. With unit 0 the densities are only an aspect ratio, and with 2 they
    // are per centimetre; both leave the 72 in place.
    if (cinfo.density_unit == 1 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        image->xDpi = cinfo.X_density;
        image->yDpi = cinfo.Y_density;
    }
    if (pixels) {
        // Has to come between jpeg_read_header, which sets its own default, and
        // jpeg_start_decompress, which fixes the conversion. YCbCr files come out as RGB this way.
        cinfo.out_color_space = image->samples == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_start_decompress(&cinfo);
        const size_t rowBytes = size_t(image->width) * size_t(image->samples);
        image->pixels.assign(rowBytes * size_t(image->height), 0);
        // jpeg_read_scanlines advances output_scanline. All rows must be read before
        // jpeg_finish_decompress, which treats a shorter read as an error.
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = image->pixels.data() + size_t(cinfo.output_scanline) * rowBytes;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- GIF -----------------------------------------------------------------------

struct GifSource {
    // Borrowed from the caller, and must outlive the giflib handle that reads through it.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

extern "C" int ReadFromBytes(GifFileType* gif, GifByteType* out, int length)
{
    auto* s = static_cast<GifSource*>(gif->UserData);
    // `at` only grows by what was copied, so it never passes the size and the subtraction cannot
    // wrap. With 10 bytes, `at` at 8 and 4 wanted, 2 are copied, and the short count tells giflib
    // that the data has ended.
    const size_t n = std::min(size_t(length < 0 ? 0 : length), s->bytes->size() - s->at);
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return int(n);
}

// The screen (and with `pixels` the first image on it, as RGB).
bool DecodeGif(const std::vector<uint8_t>& bytes, DecodedImage& image, bool pixels)
{
    if (bytes.size() < 6 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0))
        return false;
    GifSource source{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, &ReadFromBytes, &error);
    if (!gif)
        return false;
    // A bad size does not return at once: from here on the result travels in `ok`, so that every
    // path reaches DGifCloseFile.
    bool ok = gif->SWidth > 0 && gif->SHeight > 0 && gif->SWidth <= kMaxSide && gif->SHeight <= kMaxSide;
    image.width = gif->SWidth;
    image.height = gif->SHeight;
    image.samples = 3;
    if (ok && pixels) {
        // Slurping reads all the images in the file, so an error in a later one refuses the file
        // although only the first is shown.
        ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
        const SavedImage* first = ok ? &gif->SavedImages[0] : nullptr;
        // The image's own colour table goes before the screen's. Either may be missing; with
        // neither, the decoding fails below.
        const ColorMapObject* map = first && first->ImageDesc.ColorMap ? first->ImageDesc.ColorMap : gif->SColorMap;
        ok = ok && map && first->RasterBits;
        if (ok) {
            GraphicsControlBlock control{};
            // Set beforehand because the call below leaves the block alone when the image has no
            // graphics control extension. A plain zero would make colour 0 transparent.
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            DGifSavedExtensionToGCB(gif, 0, &control);
            // The whole screen starts white, so each pixel skipped in the loop stays white.
            image.pixels.assign(size_t(image.width) * size_t(image.height) * 3, 255);
            const GifImageDesc& d = first->ImageDesc;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const int sx = d.Left + x, sy = d.Top + y;
                    // An image may reach over the edge of its screen. On a screen 10 wide, an
                    // image 4 wide at Left 8 keeps its columns 0 and 1 and drops 2 and 3.
                    if (sx < 0 || sy < 0 || sx >= image.width || sy >= image.height)
                        continue;
                    const int index = first->RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                    // An index beyond the colour table is treated like the transparent one, which
                    // also keeps the table lookup within bounds.
                    if (index == control.TransparentColor || index >= map->ColorCount)
                        continue;
                    uint8_t* p = &image.pixels[(size_t(sy) * size_t(image.width) + size_t(sx)) * 3];
                    p[0] = map->Colors[index].Red;
                    p[1] = map->Colors[index].Green;
                    p[2] = map->Colors[index].Blue;
                }
        }
    }
    // Frees the saved images and colour tables too, so `first` and `map` are not to be used after
    // it.
    DGifCloseFile(gif, &error);
    return ok;
}

// ---- the two formats ---------------------------------------------------------------

template <bool kJpeg>
class CReadFormat : public CZelImplementation<IImageReadFormat> {
public:
    explicit CReadFormat(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 Open(IZelStream* stream) override
    {
        // Drops whatever was open before, so a failed Open never leaves the earlier image
        // readable.
        Close();
        // The stream is left at its end, unlike in CanRead.
        m_opened = ReadRest(stream, m_bytes, false) && Decode(false);
        m_stream = m_opened ? stream : nullptr;
        return m_opened ? kTrue : kFalse;
    }
    bool16 GetImageInfo(IImageAttributeList* attributes) override
    {
        if (!m_opened || !attributes)
            return kFalse;
        m_image.Attributes(attributes);
        return kTrue;
    }
    bool16 Close() override
    {
        m_opened = m_decoded = false;
        m_stream = nullptr;
        // Swapping with an empty vector gives the memory back, which clear() would not promise.
        std::vector<uint8_t>().swap(m_bytes);
        m_image = DecodedImage();
        return kTrue;
    }
    bool16 CanRead(IZelStream* stream) override
    {
        uint8_t head[6] = {};
        // The few signature bytes are tested first, so that streams of other formats are not read
        // to their end just to be refused.
        const bool signature = kJpeg ? Peek(stream, head, 3) && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF
                                     : Peek(stream, head, 6) && (std::memcmp(head, "GIF87a", 6) == 0 ||
                                                                 std::memcmp(head, "GIF89a", 6) == 0);
        std::vector<uint8_t> bytes;
        DecodedImage image;
        if (!signature || !ReadRest(stream, bytes, true))
            return kFalse;
        return (kJpeg ? DecodeJpeg(&bytes, &image, false) : DecodeGif(bytes, image, false)) ? kTrue : kFalse;
    }
    bool16 NegotiateResolution(int32_t kind, uint32_t* value) override
    {
        // Only kind 1 is answered, with the horizontal resolution in whole dpi. The value passed
        // in is not looked at.
        if (kind != 1 || !value || !m_opened)
            return kFalse;
        *value = uint32_t(m_image.xDpi);
        return kTrue;
    }
    bool16 ReadRows(RowRequest* request) override
    {
        if (!m_opened)
            return kFalse;
        // Decoding happens once per Open. A failure is not remembered, so the next request tries
        // again from the kept bytes.
        if (!m_decoded) {
            try {
                m_decoded = Decode(true);
            } catch (const std::bad_alloc&) {
                m_decoded = false;
            }
            if (!m_decoded)
                return kFalse;
        }
        return m_image.Copy(request) ? kTrue : kFalse;
    }
    IZelStream* GetStream() override { return m_stream; }

private:
    bool Decode(bool pixels) { return kJpeg ? DecodeJpeg(&m_bytes, &m_image, pixels) : DecodeGif(m_bytes, m_image, pixels); }

    // Kept until Close or the next Open, since the pixels are decoded from it after Open has
    // returned.
    std::vector<uint8_t> m_bytes;
    DecodedImage m_image;
    IZelStream* m_stream = nullptr;
    bool m_opened = false;
    bool m_decoded = false;
};

template <bool kJpeg>
class CReadFormatInfo : public CZelImplementation<IImageReadFormatInfo> {
public:
    explicit CReadFormatInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetFileTypes(std::vector<uint32_t>& types) override { types.push_back(kJpeg ? 0x4A504547 : 0x47494666); }
    // CanReadExtension repeats this list by hand; a new extension has to go into both.
    void GetFileExtensions(std::vector<ZelString>& extensions) override
    {
        if (kJpeg) {
            for (const char* e : {"JPG", "JPEG", "JPE"})
                extensions.emplace_back(e);
        } else {
            extensions.emplace_back("GIF");
        }
    }
    void GetFormatName(ZelString& name) override { name.Append(kJpeg ? "JPEG" : "GIF"); }
    void GetExternalFlavors(std::vector<int16_t>&) override {}
    bool16 CanReadFileType(uint32_t type) override { return type == (kJpeg ? 0x4A504547u : 0x47494666u); }
    bool16 CanReadExtension(const ZelString& e) override
    {
        if (kJpeg)
            return e == ZelString("JPG") || e == ZelString("JPEG") || e == ZelString("JPE") ? kTrue : kFalse;
        return e == ZelString("GIF") ? kTrue : kFalse;
    }
    bool16 CanReadFlavor(int16_t) override { return kFalse; }
    WidgetID GetOptionsDialogID() override { return kInvalidWidgetID; }
};

// Both format classes carry this one provider, which puts them under the same service id.
class CImageReadServiceProvider : public CServiceProvider {
public:
    explicit CImageReadServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kImageReadFormatService) {}
};

class CImageFilterManager : public CZelImplementation<IImageFilterManager> {
public:
    explicit CImageFilterManager(IZelUnknown* boss) : CZelImplementation(boss) {}
    IImageReadFormat* QueryFilterFor(IZelStream* stream) override
    {
        PlugInHost* running = HostOf(Utils<ICmdUtils>());
        // Without a running host the registry pointer is built on null and the query ends below
        // with no reader.
        InterfacePtr<IK2ServiceRegistry> registry(running ? running->HostObject() : nullptr,
                                                  IK2ServiceRegistry::kDefaultIID);
        ClassID found;
        if (!registry || !stream)
            return nullptr;
        // forget() hands the reader to the caller, where the temporary pointer would otherwise
        // release it. The class found is not passed on.
        return FindImageReader(registry.get(), stream, &found).forget();
    }
};

} // namespace

std::string RegisterReadFormats(HostRegistrar& r)
{
    r.Implementation<CReadFormat<true>>(kJpegReadFormatImpl);
    r.Implementation<CReadFormatInfo<true>>(kJpegReadFormatInfoImpl);
    r.Implementation<CReadFormat<false>>(kGifReadFormatImpl);
    r.Implementation<CReadFormatInfo<false>>(kGifReadFormatInfoImpl);
    r.Implementation<CImageReadServiceProvider>(kImageReadServiceProviderImpl);
    r.Implementation<CImageFilterManager>(kImageFilterManagerImpl);
    // The JPEG and GIF classes offer the same three interfaces and differ only in their format and
    // info implementations. Error texts of all three classes are joined, and one failure does not
    // stop the rest.
    std::string e = r.Class(kJpegReadFormatBoss, kInvalidClass,
                            {{IK2ServiceProvider::kDefaultIID.Get(), kImageReadServiceProviderImpl.Get()},
                             {IImageReadFormatInfo::kDefaultIID.Get(), kJpegReadFormatInfoImpl.Get()},
                             {IImageReadFormat::kDefaultIID.Get(), kJpegReadFormatImpl.Get()}});
    e += r.Class(kGifReadFormatBoss, kInvalidClass,
                 {{IK2ServiceProvider::kDefaultIID.Get(), kImageReadServiceProviderImpl.Get()},
                  {IImageReadFormatInfo::kDefaultIID.Get(), kGifReadFormatInfoImpl.Get()},
                  {IImageReadFormat::kDefaultIID.Get(), kGifReadFormatImpl.Get()}});
    e += r.Class(kImageFilterManagerBoss, kInvalidClass,
                 {{IImageFilterManager::kDefaultIID.Get(), kImageFilterManagerImpl.Get()}});
    return e;
}

} // namespace host
