// Whole-stream copy in bounded pieces.
#include "Plug-ins/Filters/Quennet/WholeStreamCopy.h"

#include <algorithm>
#include <vector>

namespace quennet {

bool CopyWholeStream(IZelStream* stream, orvelle::OVMemXferBytes& bytes, int64_t cap)
{
    if (!stream || bytes.Size() != 0)
        return false;
    const int64_t size = stream->Seek(0, kSeekFromEnd);
    if (size < 0 || size > cap || stream->Seek(0, kSeekFromStart) != 0)
        return false;
    // Into a buffer of our own first: bytes stays empty unless all is read.
    orvelle::OVMemXferBytes copy;
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<int64_t>(size, 1 << 20)));
    for (int64_t left = size; left > 0;) {
        const auto n = static_cast<int32_t>(std::min<int64_t>(left, static_cast<int64_t>(piece.size())));
        const int64_t before = stream->Tell();
        stream->XferBytes(piece.data(), n);
        if (stream->GetStreamState() != kStreamStateGood || stream->Tell() - before != n)
            return false;
        copy.Write(piece.data(), static_cast<size_t>(n));
        left -= n;
    }
    bytes = copy;
    return true;
}

} // namespace quennet
