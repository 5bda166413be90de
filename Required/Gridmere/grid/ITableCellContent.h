// The content object of a cell (IID 0xb636): it knows its table, its
// GridID and its present address. Slots 3-10 are the content base's; the
// kinds of content (text cells) add theirs after them.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"

namespace gridmere {

class ITableCellContent : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb636};
    virtual void SetGridmere(const UIDRef& table) = 0;        // 3
    virtual UIDRef GetGridmere() = 0;                         // 4
    virtual void SetGridID(const GridID& id) = 0;             // 5
    virtual GridID GetGridID() = 0;                           // 6
    virtual void SetGridAddress(const GridAddress& at) = 0;   // 7
    virtual GridAddress GetGridAddress() = 0;                 // 8
    virtual void SetWasContentDamaged(bool16 damaged) = 0;    // 9
    virtual bool16 GetWasContentDamaged() = 0;                // 10
    virtual ClassID GetContentType() = 0;                     // 11: the kind's (0xb665 for text cells)

protected:
    ~ITableCellContent() = default;
};

// The content base: the table, GridID, address and damaged flag; a kind of
// content adds its type and what follows.
template <class Interface = ITableCellContent>
class CCellContent : public CZelImplementation<Interface> {
public:
    explicit CCellContent(IZelUnknown* boss) : CZelImplementation<Interface>(boss) {}
    void SetGridmere(const UIDRef& table) override { m_table = table; }
    UIDRef GetGridmere() override { return m_table; }
    void SetGridID(const GridID& id) override { m_id = id; }
    GridID GetGridID() override { return m_id; }
    void SetGridAddress(const GridAddress& at) override { m_at = at; }
    GridAddress GetGridAddress() override { return m_at; }
    void SetWasContentDamaged(bool16 damaged) override { m_damaged = damaged; }
    bool16 GetWasContentDamaged() override { return m_damaged; }

private:
    UIDRef m_table;
    GridID m_id = kInvalidGridID;
    GridAddress m_at;
    bool16 m_damaged = kFalse;
};

// Reads many cells' contents in turn, keeping the record it last used.
class ICellContentIterator {
public:
    virtual ~ICellContentIterator() = default;
    // The cell's content bound to the cell, one reference; null when none.
    virtual ITableCellContent* QueryCellContent(const GridAddress& at) = 0;
};

} // namespace gridmere
