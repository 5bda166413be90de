/*
 * Copies a strand's stored record between streams: the story reference through the streams' own
 * reference transfer, the remaining bytes unchanged in blocks.
 */
#include "Platform/Public/StrandConversion.h"

#include <algorithm>
#include <array>

bool ConvertCStrandImpl(IZelStream* in, IZelStream* out)
{
    if (!in || !out)
        return false;
    const int64_t size = in->Size(), at = in->Tell();
    // A negative size or position skips this test, leaving the stream state after the read to
    // decide.
    if (size >= 0 && at >= 0 && size - at < 4) {
        out->SetFailed();
        return false;
    }
    UID story = kInvalidUID;
    in->XferReference(story);
    if (in->GetStreamState() == kStreamStateFailed) {
        out->SetFailed();
        return false;
    }
    out->XferReference(story);
    std::array<uint8_t, 4096> block{};
    // 5000 remaining bytes go as 4096, then 904.
    for (int64_t left = in->Size() - in->Tell(); left > 0;) {
        const auto n = int32_t(std::min<int64_t>(left, int64_t(block.size())));
        in->XferBytes(block.data(), n);
        out->XferBytes(block.data(), n);
        left -= n;
    }
    return out->GetStreamState() != kStreamStateFailed;
}
