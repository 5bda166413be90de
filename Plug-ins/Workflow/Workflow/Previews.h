// The preview renderer: an item drawn into an offscreen
// bitmap at 72 dpi, or at the first of 63, 54, ... 9 dpi whose image fits
// the memory budget (the available physical memory, at most 2 MiB) and
// 32767 pixels a side, and written as JPEG by the host's image writer.
#pragma once

#include "Platform/Public/IDataBase.h"

#include <cstdint>
#include <string>

namespace workflow {

constexpr uint64_t kPreviewBudget = 2097152;

struct PreviewPlan {
    int32_t dpi = 0; // 0: no step fits
    int32_t width = 0, height = 0, rowBytes = 0, channels = 0;
    uint64_t bytes = 0;
};

// The resolution step and pixel size for bounds of that size in points.
PreviewPlan PlanPreview(double width, double height, int32_t channels, uint64_t budget);

// False (and no file) when the item has no bounds or drawing, nothing fits,
// or the file cannot be written.
bool RenderPreviewToFile(const UIDRef& item, const std::string& path, int32_t margin, int32_t flags, bool grey,
                         bool extraChannel);

} // namespace workflow
