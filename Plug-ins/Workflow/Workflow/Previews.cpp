#include "Plug-ins/Workflow/Workflow/Previews.h"

#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <cmath>
#include <vector>

namespace workflow {

namespace {
constexpr int32_t kMaxSide = 32767;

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

    InterfacePtr<IImageWriter> writer(CreateObjectTyped<IImageWriter>(kImageWriterBoss));
    if (!writer)
        return false;
    writer->SetTag(100, plan.width);
    writer->SetTag(101, plan.height);
    writer->SetTag(102, 8);
    writer->SetTag(103, grey ? 1 : 2);
    writer->SetTag(106, channels);
    writer->SetTag(110, 1);
    writer->SetTag(108, plan.dpi << 16);
    writer->SetTag(109, plan.dpi << 16);
    return writer->Write(pixels.data(), plan.rowBytes, SysFile(path)) != kFalse;
}

} // namespace workflow
