/*
 * Drives an export format object from creation to a finished file. The long ExportImage asks the
 * format about the colour space, opens it on a stream over a temporary and hands it the row
 * source; the short overload wraps a HostImage in a HostImageRowSource and goes the same way.
 * FillRows is the path by which pixels leave the image: the format names a run of rows and gets
 * them copied into its own buffer. A refusal at a step comes back as text in ExportResult.
 */
#include "Platform/Host/Images/ImageExport.h"

#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Database/FileReplacement.h"
#include "Platform/Public/Utils.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace host {

bool16 HostImageRowSource::FillRows(RowRequest* request)
{
    const ImageShape& s = m_image.shape;
    // Only full-width rows of one plane are served. The sum is taken in 64 bits so that a large
    // firstRow cannot wrap and pass the height check; a request for 0 rows succeeds and copies
    // nothing.
    if (!request || !request->data || request->plane < 0 || request->plane >= s.Planes() || request->firstRow < 0 ||
        request->rows < 0 || int64_t(request->firstRow) + request->rows > s.height || request->firstColumn != 0 ||
        request->columns != s.width)
        return kFalse;
    const uint64_t bytes = s.RowBytes();
    if (uint64_t(request->rowBytes) < bytes)
        return kFalse;
    // Rows land rowBytes apart but only the image's own row length is written, so padding in the
    // caller's buffer keeps what it held.
    for (int32_t r = 0; r < request->rows; ++r)
        std::memcpy(request->data + uint64_t(r) * uint64_t(request->rowBytes),
                    m_image.Row(request->plane, request->firstRow + r), bytes);
    return kTrue;
}

namespace {
ExportResult Fail(std::string why)
{
    ExportResult r;
    r.error = std::move(why);
    return r;
}
} // namespace

ExportResult ExportImage(ClassID format, IImageAttributeList* attributes, IImageRowSource* source,
                         const std::string& path)
{
    if (!attributes || !source || path.empty())
        return Fail("nothing to export");
    InterfacePtr<IImageWriteFormat> writer(CreateObjectTyped<IImageWriteFormat>(format));
    InterfacePtr<IImageWriteFormatInfo> info(writer, IImageWriteFormatInfo::kDefaultIID);
    if (!writer || !info)
        return Fail("no such export format");
    // An attribute that is missing or not 4 bytes long leaves 0 here, and the format is then asked
    // about colour space 0.
    int32_t space = 0;
    if (attributes->GetAttributeSize(kImageColorSpaceAttr) == 4)
        (void)attributes->GetAttribute(kImageColorSpaceAttr, &space);
    ImageColorSpaceSupport support;
    if (!info->GetColorSpaceSupport(space, &support))
        return Fail("the format cannot write this colour space");

    FileReplacement out(path);
    if (out.Descriptor() < 0)
        return Fail("the temporary file cannot be made");
    const int fd = out.Release();
    std::FILE* file = fdopen(fd, "wb");
    // fdopen takes the descriptor over only when it succeeds, so the failing branch must close it
    // itself.
    if (!file) {
        ::close(fd);
        return Fail("the temporary file cannot be made");
    }
    InterfacePtr<ByteStream> stream(ByteStream::OverFileWrite(file));
    bool ok = writer->Open(stream) && writer->Setup(attributes) && writer->WriteRows(source);
    // Close and Commit stand left of the && so that they run even after a refused step.
    ok = writer->Close() && ok;
    ok = stream->Commit() && ok;
    stream = InterfacePtr<ByteStream>(); // closes the file
    if (!ok)
        return Fail("the image could not be written");
    // By now the stream's reference is gone, so the file is closed before it takes the target's
    // place.
    if (!out.Commit())
        return Fail("the file cannot be put in place");
    ExportResult r;
    r.ok = true;
    return r;
}

ExportResult ExportImage(ClassID format, const HostImage& image, const std::string& path)
{
    HostImageRowSource source(image);
    return ExportImage(format, image.attributes, &source, path);
}

} // namespace host
