// Exporting images: the attributes and rows of an image written through an
// export format (an IImageWriteFormat boss, such as a provider of service
// 0x1702) into a file. The file is written to a temporary beside the target
// and renamed over it only when the format, its rows and the flush to disk
// all succeeded; a failed or cancelled export leaves nothing new behind.
#pragma once

#include "Platform/Host/Images/HostImage.h"

#include <string>

namespace host {

struct ExportResult {
    bool ok = false;
    std::string error; // empty on success
};

ExportResult ExportImage(ClassID format, IImageAttributeList* attributes, IImageRowSource* source,
                         const std::string& path);
// The rows of a host image.
ExportResult ExportImage(ClassID format, const HostImage& image, const std::string& path);

// The rows of a host image for an export format.
class HostImageRowSource final : public IImageRowSource {
public:
    explicit HostImageRowSource(const HostImage& image) : m_image(image) {}
    IZelUnknown* QueryInterface(ZelIID iid) override { return iid == kDefaultIID ? this : nullptr; }
    void AddRef() override {}
    void Release() override {}
    bool16 FillRows(RowRequest* request) override;

private:
    const HostImage& m_image;
};

} // namespace host
