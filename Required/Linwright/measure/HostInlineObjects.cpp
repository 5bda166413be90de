/*
 * Finds the item anchored at a text index through the story's owned-item strand and takes the size
 * from the first one that has bounds; otherwise it returns false and leaves width and height
 * untouched.
 */
#include "Required/Linwright/measure/HostInlineObjects.h"

#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>

namespace linwright {

bool HostInlineObjects::InlineSize(int32_t textIndex, double* width, double* height)
{
    if (!m_model || textIndex < 0)
        return false;
    InterfacePtr<IStrand> items(static_cast<IStrand*>(m_model->QueryStrand(kOwnedItemStrandBoss, IStrand::kDefaultIID)));
    if (!items)
        return false;
    IDataBase* db = ::GetDataBase(m_model);
    UIDList found(db);
    items->CollectItems(textIndex, 1, &found);
    for (int32_t i = 0; i < found.Length(); ++i) {
        InterfacePtr<IItemBounds> bounds(db, found[i], IItemBounds::kDefaultIID);
        if (!bounds)
            continue;
        // Height counts only the part above the baseline at 0: top -20, bottom 5 gives 20.
        const ZelRect frame = bounds->GetPathBoundingBox(ZelMatrix());
        *width = std::max(0.0, double(frame.right) - double(frame.left));
        *height = std::max(0.0, -double(frame.top));
        return true;
    }
    return false;
}

} // namespace linwright
