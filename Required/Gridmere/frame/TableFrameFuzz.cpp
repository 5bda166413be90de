// Reads any bytes as the stored form of a table's row layout state, its
// frame list, its text flag or a table frame's layout (the first byte picks
// which). A bad
// stream must fail the read and leave the object empty; a stream that reads
// must write back bytes that read again to the same bytes.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Written(IBossIdentity* boss, ImplementationID impl)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    if (!boss->TransferImplementation(impl, &out))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* host = new gridmere::testing::GridmereTestHost;
    static IDataBase* db = host->Ready() ? host->NewDocument() : nullptr;
    if (!db)
        std::abort();
    if (size == 0)
        return 0;
    static const ImplementationID impls[] = {gridmere::kTableRowDamageImpl, gridmere::kTableFrameListImpl,
                                             gridmere::kTableLayoutImpl, gridmere::kTableStoryTextImpl};
    const ImplementationID impl = impls[data[0] % 4];
    // A fresh object each time: the row checks of a table's first read apply.
    const UID uid = impl == gridmere::kTableLayoutImpl ? db->NewUID(gridmere::kTableFrameBoss)
                                                       : host->NewTableWithoutGridIDs(db, 3, 2).GetUID();
    {
        InterfacePtr<IBossIdentity> boss(db, uid, IBossIdentity::kDefaultIID);
        if (!boss)
            std::abort();
        const std::vector<uint8_t> empty = Written(boss, impl);
        host::MemoryStream in{std::span<const uint8_t>(data + 1, size - 1)};
        boss->TransferImplementation(impl, &in);
        const std::vector<uint8_t> back = Written(boss, impl);
        if (in.GetStreamState() != kStreamStateGood) {
            const bool emptied = impl == gridmere::kTableLayoutImpl || impl == gridmere::kTableStoryTextImpl ? back == empty
                               : impl == gridmere::kTableFrameListImpl ? back.size() == 12 // the starts form, no rows
                                                                       : back.size() == 16; // the runs form, no rows
            if (!emptied)
                std::abort();
        } else {
            host::MemoryStream again{std::span<const uint8_t>(back)};
            boss->TransferImplementation(impl, &again);
            if (again.GetStreamState() != kStreamStateGood || Written(boss, impl) != back)
                std::abort();
        }
    }
    db->DeleteUID(uid);
    return 0;
}
