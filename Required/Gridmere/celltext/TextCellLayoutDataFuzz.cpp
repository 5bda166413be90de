// Reads any bytes as a text cell's layout data. A read that fails must
// leave the data empty; one that succeeds must write bytes that read back
// to the same data and write the same bytes again, and every parcel it
// holds must answer its accessors.
#include "Platform/Host/Database/MemoryStream.h"
#include "Required/Gridmere/celltext/TextCellLayoutData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using gridmere::CTextCellLayoutData;

std::vector<uint8_t> Write(CTextCellLayoutData& data)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    data.ReadWrite(&out, kInvalidImpl);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CTextCellLayoutData data(nullptr);
    host::MemoryStream in{std::span<const uint8_t>(bytes, size)};
    data.ReadWrite(&in, kInvalidImpl);
    if (in.GetStreamState() != kStreamStateGood) {
        if (data.GetParcelCount() != 0 || data.Settings() != gridmere::kDefaultTextCellSettings)
            std::abort();
        return 0;
    }
    for (int32_t i = 0; i < data.GetParcelCount(); ++i) {
        int32_t count = 0;
        const auto* entries = data.GetEntries(i, &count);
        if ((count > 0) != (entries != nullptr))
            std::abort();
        data.ComputeContentMatrix(i);
        (void)data.GetInkRect(i);
    }
    const std::vector<uint8_t> written = Write(data);
    CTextCellLayoutData back(nullptr);
    host::MemoryStream again{std::span<const uint8_t>(written)};
    back.ReadWrite(&again, kInvalidImpl);
    if (again.GetStreamState() != kStreamStateGood || back.GetParcelCount() != data.GetParcelCount() ||
        Write(back) != written)
        std::abort();
    return 0;
}
