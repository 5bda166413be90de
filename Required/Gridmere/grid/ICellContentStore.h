// ICellContentStore (IID 0xb638): the content object of each cell, kept in
// the cell list's records. The table answers it too, forwarding to its cell
// list.
#pragma once

#include "Required/Gridmere/grid/ITableCellContent.h"

#include <memory>

namespace gridmere {

class ICellContentStore : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb638};
    virtual void CreateCellContent(ClassID cls, const GridAddress& at) = 0;       // 3
    virtual void RemoveCellContent(const GridAddress& at) = 0;                    // 4
    // 5: bound to the cell (table, GridID, address); one reference or null.
    virtual ITableCellContent* QueryCellContent(const GridAddress& at) = 0;
    virtual std::shared_ptr<ICellContentIterator> NewCellContentIterator() = 0;  // 6
    virtual void SetTable(UID table) = 0;                                         // 7

protected:
    ~ICellContentStore() = default;
};

} // namespace gridmere
