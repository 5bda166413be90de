#include "Plug-ins/Workflow/Workflow/Previews.h"

#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace workflow {

namespace {
constexpr int32_t kMaxSide = 32767;

// The rendered pixels as the export reads them.
class PixelRows final : public IImageRowSource {
public:
    PixelRows(const uint8_t* pixels, int32_t rowBytes, size_t usedBytes, int32_t height)
        : m_pixels(pixels), m_rowBytes(rowBytes), m_used(usedBytes), m_height(height)
    {
    }
    IZelUnknown* QueryInterface(ZelIID iid) override { return iid == kDefaultIID ? this : nullptr; }
    void AddRef() override {}
    void Release() override {}
    bool16 FillRows(RowRequest* r) override
    {
        if (!r || !r->data || r->firstRow < 0 || r->rows < 0 || int64_t(r->firstRow) + r->rows > m_height ||
            size_t(r->rowBytes) < m_used)
            return kFalse;
        for (int32_t y = 0; y < r->rows; ++y)
            std::memcpy(r->data + size_t(y) * size_t(r->rowBytes),
                        m_pixels + size_t(r->firstRow + y) * size_t(m_rowBytes), m_used);
        return kTrue;
    }

private:
    const uint8_t* m_pixels;
    int32_t m_rowBytes;
    size_t m_used;
    int32_t m_height;
};

void Sizes(PreviewPlan& p, double width, double height)
{
    p.width = int32_t(std::lround(width));
    p.height = int32_t(std::lround(height));
    const int64_t bits = int64_t(8) * p.channels * p.width;
    p.rowBytes = int32_t(((bits + 31) / 8) & ~int64_t(3));
    p.bytes = uint64_t(p.rowBytes) * uint64_t(std::max(p.height, 0));
}
} // namespace

PreviewPlan PlanPreview(double width, double height, int32_t channels, uint64_t budget)
{
    PreviewPlan p;
    p.channels = channels;
    int32_t dpi = 72;
    const double stepW = width / 8, stepH = height / 8;
    double w = width, h = height;
    Sizes(p, w, h);
    while (dpi > 0 && (p.bytes > budget || w > kMaxSide || h > kMaxSide)) {
        dpi -= 9;
        w -= stepW;
        h -= stepH;
        Sizes(p, w, h);
    }
    if (dpi <= 0 || p.bytes > budget || w > kMaxSide || h > kMaxSide || p.width <= 0 || p.height <= 0)
        return PreviewPlan{};
    p.dpi = dpi;
    return p;
}

bool RenderPreviewToFile(const UIDRef& item, const std::string& path, int32_t margin, int32_t flags, bool grey,
                         bool extraChannel)
{
    InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
    InterfacePtr<IPageItemDrawer> drawer(item, IPageItemDrawer::kDefaultIID);
    if (!geometry || !drawer || path.empty())
        return false;
    ZelRect bounds = geometry->GetBounds();
    const double m = margin;
    bounds = ZelRect{double(bounds.left) - m, double(bounds.top) - m, double(bounds.right) + m, double(bounds.bottom) + m};
    const int32_t channels = (grey ? 1 : 3) + (extraChannel ? 1 : 0);
    uint64_t budget = kPreviewBudget;
    if (Utils<ISystemInfo> info; info) {
        const uint64_t free = info->GetAvailPhysicalMem();
        if (free < budget)
            budget = free;
    }
    const PreviewPlan plan = PlanPreview(bounds.Width(), bounds.Height(), channels, budget);
    if (plan.dpi == 0)
        return false;
    std::vector<uint8_t> pixels(plan.bytes, 0xFE);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    if (!offscreen || !offscreen->Create(pixels.data(), plan.width, plan.height, plan.rowBytes, channels))
        return false;
    IGraphicsPort* port = offscreen->GetPort();
    const double scale = plan.dpi / 72.0;
    port->SetTransform(scale, -double(bounds.left) * scale, -double(bounds.top) * scale);
    drawer->Draw(port, flags);
    offscreen->Finish();

    InterfacePtr<IImageAttributeList> attributes(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    Utils<IImageExportUtils> exporter;
    if (!attributes || !exporter)
        return false;
    const int32_t dpi = plan.dpi << 16;
    for (auto [key, value] : {std::pair{kImageWidthAttr, plan.width}, {kImageHeightAttr, plan.height},
                              {kImageBitsAttr, 8}, {kImageColorSpaceAttr, grey ? kImageGray : kImageRGB},
                              {kImageSamplesAttr, channels}, {kImageLayoutAttr, 1}, {kImageXResolutionAttr, dpi},
                              {kImageYResolutionAttr, dpi}})
        attributes->SetAttribute(key, 4, &value, 0);
    PixelRows rows(pixels.data(), plan.rowBytes, size_t(plan.width) * size_t(channels), plan.height);
    return exporter->ExportImage(kImageWriterBoss, attributes, &rows, SysFile(path)) != kFalse;
}

} // namespace workflow
