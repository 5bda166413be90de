/*
 * Finds an area's last cell by stepping back from a reverse range's base, tells by the two bases
 * whether there is such a cell, and fetches the front view through a utility released before
 * returning.
 */
#include "Required/Gridmere/selection/CellIteratorRange.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/grid/IGridmere.h"

namespace gridmere {

const GridAddress& CellIteratorRange::GetLastCell()
{
    m_current = m_base;
    --m_current;
    return *m_current;
}

bool16 FirstCellsDiffer(const CellIteratorRange& a, const CellIteratorRange& b)
{
    GridmereCellIterator x = a.Base();
    GridmereCellIterator y = b.Base();
    // The moving position takes no part, so GetLastCell doesn't alter the answer.
    return x != y ? kTrue : kFalse;
}

IZelUnknown* QueryFrontView()
{
    auto* utils = static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID));
    IZelUnknown* view = utils ? utils->QueryFrontView() : nullptr;
    UtilsBoss::ReleaseUtils(utils);
    return view;
}

} // namespace gridmere
