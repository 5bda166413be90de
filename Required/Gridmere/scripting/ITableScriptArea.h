// ITableScriptArea (IID 0xb63a) on the table's script proxies (class
// 0xb69c): the table and the cell area a proxy stands for. It keeps no state
// of its own: both live in the proxy's ITableTarget. The area is checked
// against the table at every read, so a proxy whose rows or columns went
// away reports failure instead of a stale area.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IScripting.h"

namespace gridmere {

class IGridmere;

constexpr ClassID kTableScriptProxyBoss{0xb69c};
constexpr ClassID kTableCellScriptProviderBoss{0xb620};
constexpr ClassID kTableScriptProviderBoss{0xb61e};
constexpr ClassID kTableCellsScriptProviderBoss{0xb61f};
constexpr ClassID kTableRowsColumnsScriptProviderBoss{0xb664};

// Script object types of tables and their parts.
constexpr ScriptID kTableScriptType = FourCC("ctbl");
constexpr ScriptID kCellScriptType = FourCC("ccel");
constexpr ScriptID kRowScriptType = FourCC("crow");
constexpr ScriptID kColumnScriptType = FourCC("ccol");

class ITableScriptArea : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb63a};
    virtual void SetTable(IZelUnknown* table) = 0;           // 3
    virtual IGridmere* QueryTable() = 0;                     // 4: one reference; null when none
    virtual UIDRef* GetTableRef(UIDRef* out) = 0;            // 5: out, filled
    virtual int32_t SetArea(const GridArea& area) = 0;       // 6: 1 when outside the table
    virtual int32_t GetArea(GridArea* out) = 0;              // 7: 1 when outside (out untouched)

protected:
    ~ITableScriptArea() = default;
};

} // namespace gridmere
