/*
 * Turns a stream into planes of rows held by a sink. The long PlaceImage is in control throughout:
 * the reader fills the attribute list, ImageShape::From draws checked sizes from it, and the
 * reader then writes band after band into memory the sink points it to. HostImage is the sink of
 * the short overload. The order matters: Begin sets the shape and planes against which Rows checks
 * its bounds.
 */
#include "Platform/Host/Images/ImageImport.h"

#include "Platform/Host/Images/ImageAttributes.h"
#include "Platform/Public/Utils.h"

#include <algorithm>
#include <limits>
#include <new>

namespace host {

// The fields are set even when the answer is false. A missing attribute reads as 0 and so fails
// the size checks, while any layout other than 2 counts as 1.
bool ImageShape::From(IImageAttributeList* a)
{
    width = GetInt32Attribute(a, kImageWidthAttr);
    height = GetInt32Attribute(a, kImageHeightAttr);
    samples = GetInt32Attribute(a, kImageSamplesAttr);
    bits = GetInt32Attribute(a, kImageBitsAttr);
    layout = GetInt32Attribute(a, kImageLayoutAttr, 1) == 2 ? 2 : 1;
    colorSpace = GetInt32Attribute(a, kImageColorSpaceAttr);
    // A row's length must fit an int32_t because Rows hands it out as one.
    return width > 0 && height > 0 && samples > 0 && bits >= 1 && bits <= 16 &&
           RowBytes() <= uint64_t(std::numeric_limits<int32_t>::max());
}

// Drops the earlier planes and makes zeroed ones, so a row that is never read holds zeros.
bool HostImage::Begin(const ImageShape& s)
{
    shape = s;
    planes.clear();
    const uint64_t bytes = s.RowBytes() * uint64_t(s.height);
    if (bytes > planes.max_size())
        return false;
    // A sound image may still want more memory than there is: it is refused,
    // and what was taken for it given back.
    try {
        planes.resize(size_t(s.Planes()));
        for (auto& p : planes)
            p.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc&) {
        // The swap gives up the outer vector's storage as well, which clear may keep.
        std::vector<std::vector<uint8_t>>().swap(planes);
        return false;
    }
    return true;
}

// Points into the plane itself, so the reader writes in place; the next Begin ends the pointer.
// With rows of 120 bytes, firstRow 64 starts at byte 7680. On null, *rowBytes is not set.
uint8_t* HostImage::Rows(int32_t plane, int32_t firstRow, int32_t rows, int32_t* rowBytes)
{
    if (plane < 0 || size_t(plane) >= planes.size() || firstRow < 0 || rows < 0 || firstRow + int64_t(rows) > shape.height)
        return nullptr;
    *rowBytes = int32_t(shape.RowBytes());
    return planes[size_t(plane)].data() + uint64_t(firstRow) * shape.RowBytes();
}

// The first taker in registry order wins. Nothing rewinds the stream between tries, so a CanRead
// has to leave the position as it found it for the next one and for Open.
InterfacePtr<IImageReadFormat> FindImageReader(IK2ServiceRegistry* registry, IZelStream* stream, ClassID* cls)
{
    const int32_t n = registry->GetServiceProviderCount(kImageReadFormatService);
    for (int32_t i = 0; i < n; ++i) {
        const ClassID c = registry->GetNthServiceProviderClass(kImageReadFormatService, i);
        InterfacePtr<IImageReadFormat> reader(CreateObjectTyped<IImageReadFormat>(c));
        if (reader && reader->CanRead(stream)) {
            *cls = c;
            return reader;
        }
    }
    return {};
}

namespace {

// Works on a copy of the result so far, so the reader's class and the negotiated resolution
// survive a failure.
PlaceResult Fail(PlaceResult r, std::string why)
{
    r.ok = false;
    r.error = std::move(why);
    return r;
}

} // namespace

PlaceResult PlaceImage(IK2ServiceRegistry* registry, IZelStream* stream, IImageAttributeList* attributes,
                       RowSink& sink, const PlaceOptions& options)
{
    PlaceResult r;
    if (!registry || !stream || !attributes)
        return Fail(r, "nothing to place from");
    attributes->Clear();
    InterfacePtr<IImageReadFormat> reader = FindImageReader(registry, stream, &r.reader);
    if (!reader)
        return Fail(r, "no image format reads this file");
    if (!reader->Open(stream))
        return Fail(r, "the image cannot be opened");
    // Close runs however the place ends; its answer counts on success only.
    struct Closer {
        // The guard is made only after Open succeeded, so a refused Open is not followed by Close.
        // Being declared after the reader's pointer, it is destroyed first, while that reference
        // is still held.
        IImageReadFormat* reader;
        bool closed = false;
        // The flag is set before the call, so a Close that fails is not repeated by the
        // destructor.
        bool Close() { return closed = true, reader->Close() != kFalse; }
        ~Closer()
        {
            if (!closed)
                (void)reader->Close();
        }
    } closer{reader};
    if (!reader->GetImageInfo(attributes))
        return Fail(r, "the image has no attributes");
    if (options.resolution) {
        uint32_t value = options.resolution;
        // The value goes in as the wish and comes back as what the reader gives. The attributes
        // are then read afresh, as the size may have changed; a refusal keeps the first ones and
        // leaves r.resolution at 0.
        if (reader->NegotiateResolution(1, &value)) {
            r.resolution = value;
            attributes->Clear();
            if (!reader->GetImageInfo(attributes))
                return Fail(r, "the image has no attributes");
        }
    }
    ImageShape shape;
    if (!shape.From(attributes))
        return Fail(r, "the image's size or samples are not usable");
    if (!sink.Begin(shape))
        return Fail(r, "no room for the image");
    // At least 1, because a band of 0 would never move y forward.
    const int32_t band = std::max(options.bandRows, 1);
    for (int32_t plane = 0; plane < shape.Planes(); ++plane) {
        for (int32_t y = 0; y < shape.height; y += band) {
            // The last band is cut to what is left: 150 rows in bands of 64 are read as 64, 64 and
            // 22.
            const int32_t rows = std::min(band, shape.height - y);
            RowRequest request;
            request.data = sink.Rows(plane, y, rows, &request.rowBytes);
            if (!request.data)
                return Fail(r, "no room for the image's rows");
            request.firstRow = y;
            request.columns = shape.width;
            request.rows = rows;
            request.plane = plane;
            if (!reader->ReadRows(&request))
                return Fail(r, "the image's rows cannot be read");
            sink.Filled(plane, y, rows);
        }
    }
    if (!closer.Close())
        return Fail(r, "the image did not close cleanly");
    r.ok = true;
    return r;
}

PlaceResult PlaceImage(IK2ServiceRegistry* registry, IZelStream* stream, HostImage& image, const PlaceOptions& options)
{
    // A list the image already has is used again; the long overload clears it.
    if (!image.attributes)
        image.attributes = InterfacePtr<IImageAttributeList>(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    if (!image.attributes) {
        PlaceResult r;
        r.error = "no attribute list";
        return r;
    }
    return PlaceImage(registry, stream, image.attributes, image, options);
}

} // namespace host
