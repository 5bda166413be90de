// Test support: a page's margins and columns as the host keeps them, as one
// line of text ("left top right bottom", "|" side by side or "-" stacked,
// the positions, "gutter g"); "none" for an object without them.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/InterfacePtr.h"

#include <sstream>
#include <string>

namespace host::fixtures {

inline std::string PageSettingsText(IDataBase* db, UID page)
{
    InterfacePtr<IMarginPrefs> margins(db, page, IMarginPrefs::kDefaultIID);
    InterfacePtr<IColumnPrefs> columns(db, page, IColumnPrefs::kDefaultIID);
    if (!margins || !columns)
        return "none";
    ZelReal l, t, r, b;
    margins->GetMargins(&l, &t, &r, &b);
    std::ostringstream out;
    out << double(l) << " " << double(t) << " " << double(r) << " " << double(b) << (columns->GetHorizontal() ? " |" : " -");
    for (int32_t i = 0; i < columns->CountPositions(); ++i)
        out << " " << double(columns->GetPosition(i));
    out << " gutter " << double(columns->GetGutter());
    return out.str();
}

} // namespace host::fixtures
