// What the table's script providers share: the automation interface
// identifiers, cell names, and the accessors of attribute-backed properties
// (one per kind of value, each reading the attribute at its scope and
// writing it through the table's commands).
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/ZelString.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/scripting/ITableScriptArea.h"

namespace gridmere {

class IGridmere;

constexpr const char* kTableAutomationGUID = "9CDC7984-8607-455F-818E-8BE6F828DEEC";
constexpr const char* kCellAutomationGUID = "2AEDEE08-3B9C-43A1-8D17-E51098755F02";
constexpr const char* kRowAutomationGUID = "9FE13A74-A89B-4EF7-B6E1-1DCB6489D026";
constexpr const char* kColumnAutomationGUID = "9806F57B-EF22-4BC6-8FF8-8F167156A0AB";
// The collections' interfaces.
constexpr const char* kCellsAutomationGUID = "32123964-F287-47F8-A447-F291E6C4E2C8";
constexpr const char* kRowsAutomationGUID = "C4B2153C-014C-4AA7-AED0-510F6C770F19";
constexpr const char* kColumnsAutomationGUID = "5ECDD72C-719B-49A7-9F08-D581A33A9EB6";
constexpr const char* kTablesAutomationGUID = "FF49C1CA-AF19-458E-AF21-0C3A797E8F89";

// "C:R" of the cell's anchor, both 1-based; 1 when the address is not in
// the table.
int32_t GetCellName(IGridmere* table, GridAddress at, ZelString& out);


// The target of a property: the table itself (no area: the total area) or
// a proxy's table and area. 0, or the error to answer.
struct ScriptTarget {
    InterfacePtr<IGridmere> table;
    GridArea area{};
    bool isTable = false;
};
int32_t ResolveTarget(IScript* object, ScriptTarget& out);

// The value a set carries: from the creation properties ('prdt') with the
// flag 0x10, else 'data'.
int32_t TakeValue(IScriptRequestData* data, ScriptID property, int32_t flags, ScriptData& value);
// The 'prdt' rule: a value missing or of the wrong type in the creation
// properties is a property not given (0); from 'data' it is the error.
inline int32_t PrdtRule(int32_t result, int32_t flags)
{
    return result != kScriptNoError && (flags & kScriptPropertiesRecord) ? kScriptNoError : result;
}

// Stroke types 0-7 and their codes ('none', 'sold', 'Thkk', ...); 0 and -1
// for what has none.
ScriptID StrokeTypeCode(int32_t type);
int32_t StrokeTypeOf(ScriptID code);

enum class AttrKind { kObject, kReal, kMeasurement, kInteger, kBoolean, kStrokeType };

// One attribute-backed property: its kind, attribute class,
// scope (the attribute base class: kTableAttrBaseBoss, kCellAttrBaseBoss,
// kRowAttrBaseBoss, kColumnAttrBaseBoss) and option (the int32 view of a real, the unit type of a measurement, the
// boolean view of an integer).
struct AttrProperty {
    ScriptID code;
    AttrKind kind;
    ClassID attribute;
    ClassID scope;
    int32_t option;
};
int32_t AccessAttribute(const AttrProperty& p, IScriptRequestData* data, IScript* target, int32_t flags);
// The edge stroke properties of cells, rows and columns: the edge mask and
// field bit of CellStrokeInfo.
int32_t AccessEdgeStroke(IScriptRequestData* data, IScript* target, int32_t flags, ScriptID code, uint32_t edges,
                         uint32_t field);
// 'DLTl' and 'DLTr'.
int32_t AccessDiagonal(IScriptRequestData* data, IScript* target, int32_t flags, ScriptID code);
// 'tcnt', 'pcnt' (objects false) and 'strp' (objects true).
int32_t AccessContents(IScriptRequestData* data, IScript* target, int32_t flags, ScriptID code, bool objects);

// The script object of a table or of the area of a table (one reference).
IScript* QueryTableScript(IGridmere* table);
IScript* QueryAreaScript(IGridmere* table, const GridArea& area);

} // namespace gridmere
