// The selection filter of type on a path (class 0xb327, a provider of the
// host's selection filters): a type-on-path item is never selected itself.
// It stands in the tree beside its path only to carry the ghost spline, so
// selecting it selects its path item instead, once however many of the
// list stand for it.
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/ISelection.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <unordered_set>

namespace arcscribe {

namespace {

constexpr ImplementationID kArcscribeSelectionFilterImpl{0xb339};

// Walks the list from its end: a type-on-path item is taken out and its
// path item, when it has one not yet listed, goes on the end. Whether
// anything was taken out.
bool ReplaceByPathItems(UIDList& items)
{
    IDataBase* db = items.GetDataBase();
    if (!db)
        return false;
    std::unordered_set<uint32_t> listed;
    for (UID uid : items.UIDs())
        listed.insert(uid.Get());
    bool removed = false;
    std::vector<UID> kept = items.UIDs(), added;
    for (size_t i = kept.size(); i-- > 0;) {
        InterfacePtr<IArcscribeItemLink> link(db, kept[i], IArcscribeItemLink::kDefaultIID);
        if (!link)
            continue;
        const UID path = link->GetPathItemUID();
        kept.erase(kept.begin() + std::ptrdiff_t(i));
        removed = true;
        if (path != kInvalidUID && db->IsValidUID(path) && listed.insert(path.Get()).second)
            added.push_back(path);
    }
    if (removed) {
        kept.insert(kept.end(), added.begin(), added.end());
        items = UIDList(db, std::move(kept));
    }
    return removed;
}

class CArcscribeSelectionFilter final : public CZelImplementation<ISelectionFilter> {
public:
    explicit CArcscribeSelectionFilter(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 FilterItems(UIDList* items) override { return items && ReplaceByPathItems(*items) ? kTrue : kFalse; }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeSelectionFilter, arcscribe::kArcscribeSelectionFilterImpl)
