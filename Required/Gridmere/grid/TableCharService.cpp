// The characters tables place in a story: the table's anchor character and
// its row characters, named for the host's story requests 0x13501 and
// 0x11601.
#include "Platform/Public/IStoryCharService.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"

#include <algorithm>

namespace gridmere {

namespace {

constexpr int32_t kCharRequests[] = {0x13501, 0x11601};
constexpr int16_t kTableAnchorChar = 0x16;
constexpr int16_t kTableRowChar = 0x17;

class CTableCharService : public CZelImplementation<IStoryCharService> {
public:
    explicit CTableCharService(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetChars(std::vector<std::pair<int16_t, int16_t>>& out, const std::vector<int32_t>& ids,
                  const int16_t* value) override
    {
        out.clear();
        const int16_t d = value ? *value : 0;
        for (int32_t id : ids)
            if (std::find(std::begin(kCharRequests), std::end(kCharRequests), id) != std::end(kCharRequests)) {
                out.emplace_back(kTableAnchorChar, d);
                out.emplace_back(kTableRowChar, d);
            }
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CTableCharService, kTableCharServiceImpl)

} // namespace gridmere
