// The accessors of attribute-backed properties and of cells' contents, and
// the targets they work on.
#include "Required/Gridmere/scripting/TableScripting.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextScriptUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/CellTextLocator.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <cmath>

namespace gridmere {

// Answers script reads and writes of table properties, edge strokes, diagonal lines and cell
// contents. Each accessor first has ResolveTarget turn the script object into a grid and a cell
// area, and gives up if that fails. A read converts what the table stores into a ScriptData and
// appends it to the request's return data. A write takes its value through TakeValue, converts it,
// and changes the table through ITableCommands. Where both the get and the set flag are present,
// the get is served.
int32_t ResolveTarget(IScript* object, ScriptTarget& out)
{
    if (!object)
        return kScriptFailure;
    // An object that is itself the grid stands for all its cells. This is the one place isTable is
    // written; for a proxy the flag keeps the value the caller's ScriptTarget began with.
    if (InterfacePtr<IGridmere> table{object, IGridmere::kDefaultIID}) {
        out.table = table;
        out.area = table->GetTotalArea();
        out.isTable = true;
        return kScriptNoError;
    }
    InterfacePtr<ITableScriptArea> where(object, ITableScriptArea::kDefaultIID);
    if (!where)
        return kScriptFailure;
    out.table = InterfacePtr<IGridmere>(where->QueryTable());
    if (!out.table)
        return kScriptFailure;
    // The proxy checks its area against the table as it is now. If rows or columns have gone, the
    // nonzero answer is passed on and out.area is not filled, so callers must test the result
    // before using the area.
    return where->GetArea(&out.area);
}

// The flags decide where the value lies: under 'prdt' when the set comes with a properties record,
// under 'data' otherwise. Get requests have no use for this; they append to the same request
// instead.
int32_t TakeValue(IScriptRequestData* data, ScriptID property, int32_t flags, ScriptData& value)
{
    if (!data)
        return kScriptFailure;
    return flags & kScriptPropertiesRecord ? data->ExtractRequestData(FourCC("prdt"), value, 0)
                                           : data->ExtractRequestData(FourCC("data"), value, -3);
}

// The reference QueryInterface adds goes to the caller, who must release it. A null table gives
// null.
IScript* QueryTableScript(IGridmere* table)
{
    return table ? static_cast<IScript*>(table->QueryInterface(IScript::kDefaultIID)) : nullptr;
}

// Makes a proxy for the area through the table utilities. Null means that the utilities are
// absent, that the call failed or that it made nothing.
IScript* QueryAreaScript(IGridmere* table, const GridArea& area)
{
    Utils<ITableUtils> utils;
    std::vector<InterfacePtr<IScript>> made;
    if (!utils || utils->MakeScriptProxy(area, table, &made) != 0 || made.empty())
        return nullptr;
    // Gives up the smart pointer's reference to the caller; without forget, the vector's
    // destruction would release the object being returned.
    return made[0].forget();
}

namespace {
// The position in this array is the stroke type number the attributes store, so 'Thkk' is 2.
// Reordering it would change the meaning of stored tables, and a new entry also needs the bounds
// of 8 and 7 in this file raised.
constexpr ScriptID kStrokeTypeCodes[] = {FourCC("none"), FourCC("sold"), FourCC("Thkk"), FourCC("Thnn"),
                                         FourCC("Thkn"), FourCC("Thnk"), FourCC("Tknk"), FourCC("Tnkn")};
} // namespace

// A number outside 0 to 7 gives 0 instead of reading past the array.
ScriptID StrokeTypeCode(int32_t type) { return type >= 0 && type < 8 ? kStrokeTypeCodes[type] : 0; }

// The inverse of StrokeTypeCode. An unlisted code gives -1, which callers must reject before
// storing it.
int32_t StrokeTypeOf(ScriptID code)
{
    for (int32_t i = 0; i < 8; ++i)
        if (kStrokeTypeCodes[i] == code)
            return i;
    return -1;
}

namespace {


// The attribute at the property's scope, for the target's anchor.
IZelUnknown* QueryAttribute(ITableCellStore* store, const AttrProperty& p, const GridArea& area)
{
    // A read looks at the area's top left cell, or that cell's row or column, and speaks for the
    // whole area, while a write covers all of it. Cells that differ from the anchor are not
    // noticed here.
    const GridAddress anchor{area.topRow, area.leftCol};
    if (p.scope == kTableAttrBaseBoss)
        return store->QueryTableAttribute(p.attribute, IID_IZELUNKNOWN);
    if (p.scope == kCellAttrBaseBoss)
        return store->QueryCellAttribute(anchor, p.attribute, IID_IZELUNKNOWN, nullptr);
    if (p.scope == kRowAttrBaseBoss)
        return store->QueryRowAttribute(anchor.row, p.attribute, IID_IZELUNKNOWN);
    if (p.scope == kColumnAttrBaseBoss)
        return store->QueryColumnAttribute(anchor.col, p.attribute, IID_IZELUNKNOWN);
    // An unknown scope gives null, which Get reports as a failure.
    return nullptr;
}

// Sends the list to the command that matches the property's scope. Table scope ignores the area,
// and an unknown scope changes nothing and fails.
int32_t ApplyAtScope(const ScriptTarget& t, ClassID scope, const AttributeBossList& list)
{
    InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
    if (!commands)
        return kScriptFailure;
    const GridArea& a = t.area;
    if (scope == kTableAttrBaseBoss)
        return commands->ApplyTableAttributes(&list);
    if (scope == kCellAttrBaseBoss)
        return commands->ApplyCellAttributes(a, &list);
    // The commands take a start and a count, while the area's bottom is exclusive: topRow 2 and
    // bottomRow 5 become {2, 3}, rows 2 to 4. The area's columns play no part.
    if (scope == kRowAttrBaseBoss)
        return commands->ApplyRowAttributes({a.topRow, a.bottomRow - a.topRow}, &list);
    if (scope == kColumnAttrBaseBoss)
        return commands->ApplyColumnAttributes({a.leftCol, a.rightCol - a.leftCol}, &list);
    return kScriptFailure;
}

// Finds the attribute at the property's scope and converts it by the property's kind. The value is
// appended at the very end, so a failed conversion leaves the return data untouched.
int32_t Get(const AttrProperty& p, IScriptRequestData* data, IScript* target, const ScriptTarget& t)
{
    InterfacePtr<ITableCellStore> store(t.table, ITableCellStore::kDefaultIID);
    InterfacePtr<IZelUnknown> attr(store ? QueryAttribute(store, p, t.area) : nullptr);
    if (!attr)
        return kScriptFailure;
    ScriptData value;
    switch (p.kind) {
    case AttrKind::kObject: {
        InterfacePtr<ITableAttrUID> v(attr, ITableAttrUID::kDefaultIID);
        // The attribute stores a UID, which has to be looked up in the table's own database. If
        // nothing scriptable is found under it, the read fails.
        IDataBase* db = ::GetDataBase(t.table);
        InterfacePtr<IScript> object(v && db ? static_cast<IScript*>(InstantiateOrNil(db, v->GetValue(), IScript::kDefaultIID))
                                             : nullptr);
        if (!object)
            return kScriptFailure;
        value = ScriptData::Object(object);
        break;
    }
    case AttrKind::kReal:
    case AttrKind::kMeasurement: {
        InterfacePtr<ITableAttrReal> v(attr, ITableAttrReal::kDefaultIID);
        if (!v)
            return kScriptFailure;
        const double real = v->GetValue();
        // The option has two meanings here. For a measurement it is the unit; for a real, any
        // nonzero option asks for a whole number, cut toward zero, so 2.9 is read as 2 and -2.9 as
        // -2.
        if (p.kind == AttrKind::kMeasurement)
            value = ScriptData::Unit(real, p.option);
        else
            value = p.option ? ScriptData::Int32(int32_t(std::trunc(real))) : ScriptData::Real(real);
        break;
    }
    case AttrKind::kInteger: {
        InterfacePtr<ITableAttrInt32> v(attr, ITableAttrInt32::kDefaultIID);
        if (!v)
            return kScriptFailure;
        const int32_t n = v->GetValue();
        // Option 1 marks an integer that scripts see as a Boolean. A stored 2 is neither answer,
        // so it fails instead of passing for true.
        if (p.option == 1 && n != 0 && n != 1)
            return kScriptFailure;
        value = p.option == 1 ? ScriptData::Boolean(n ? kTrue : kFalse) : ScriptData::Int32(n);
        break;
    }
    case AttrKind::kBoolean: {
        InterfacePtr<ITableAttrBoolean> v(attr, ITableAttrBoolean::kDefaultIID);
        if (!v)
            return kScriptFailure;
        value = ScriptData::Boolean(v->GetValue());
        break;
    }
    case AttrKind::kStrokeType: {
        InterfacePtr<ITableAttrStrokeType> v(attr, ITableAttrStrokeType::kDefaultIID);
        // The -1 for a missing interface lets the range check below catch that case together with
        // bad stored numbers.
        const int32_t n = v ? v->GetValue() : -1;
        if (n < 0 || n > 7)
            return kScriptFailure;
        value = ScriptData::Enum(StrokeTypeCode(n));
        break;
    }
    }
    data->AppendReturnData(target, p.code, value);
    return kScriptNoError;
}

// Converts the script's value into one new attribute and applies it at the property's scope.
// Errors in taking or converting the value go through PrdtRule, which is given the flags; a
// foreign object, an unlisted stroke type and an attribute that could not be made return their
// codes directly.
int32_t Set(const AttrProperty& p, IScriptRequestData* data, IScript* target, int32_t flags, const ScriptTarget& t)
{
    ScriptData value;
    int32_t result = TakeValue(data, p.code, flags, value);
    if (result != kScriptNoError)
        return PrdtRule(result, flags);
    AttributeBossList list;
    bool made = false;
    switch (p.kind) {
    case AttrKind::kObject: {
        IScript* raw = nullptr;
        if ((result = value.GetObject(&raw)) != kScriptNoError)
            return PrdtRule(result, flags);
        InterfacePtr<IScript> object(raw);
        // Just the UID is stored, and the read looks it up in the table's database, so an object
        // from another database would later resolve to something else or to nothing.
        if (object->GetDataBase() != ::GetDataBase(t.table))
            return kScriptPropertyNotFound;
        made = ApplyNewTableAttr<ITableAttrUID>(list, p.attribute, object->GetObjectRef().GetUID());
        break;
    }
    case AttrKind::kReal:
    case AttrKind::kMeasurement: {
        double real = 0;
        if (p.kind == AttrKind::kMeasurement)
            result = value.GetUnit(&real, p.option);
        else if (p.option) {
            // Counterpart of the whole number read in Get: the script hands over an integer, which
            // is stored as a real.
            int32_t n = 0;
            result = value.GetInt32(&n);
            real = n;
        } else
            result = value.GetReal(&real);
        if (result != kScriptNoError)
            return PrdtRule(result, flags);
        made = ApplyNewTableAttr<ITableAttrReal>(list, p.attribute, ZelReal(real));
        break;
    }
    case AttrKind::kInteger: {
        int32_t n = 0;
        if (p.option == 1) {
            bool16 b = kFalse;
            result = value.GetBoolean(&b);
            // Stores exactly 0 or 1, the two values the Boolean read in Get accepts.
            n = b ? 1 : 0;
        } else
            result = value.GetInt32(&n);
        if (result != kScriptNoError)
            return PrdtRule(result, flags);
        made = ApplyNewTableAttr<ITableAttrInt32>(list, p.attribute, n);
        break;
    }
    case AttrKind::kBoolean: {
        bool16 b = kFalse;
        if ((result = value.GetBoolean(&b)) != kScriptNoError)
            return PrdtRule(result, flags);
        made = ApplyNewTableAttr<ITableAttrBoolean>(list, p.attribute, b);
        break;
    }
    case AttrKind::kStrokeType: {
        ScriptID code = 0;
        if ((result = value.GetEnum(&code)) != kScriptNoError)
            return PrdtRule(result, flags);
        // Checked before an attribute is made, so that -1 is never stored as a stroke type.
        const int32_t n = StrokeTypeOf(code);
        if (n < 0)
            return kScriptFailure;
        made = ApplyNewTableAttr<ITableAttrStrokeType>(list, p.attribute, n);
        break;
    }
    }
    // No attribute in the list means there is nothing to apply, so the commands are not called.
    if (!made)
        return kScriptFailure;
    return ApplyAtScope(t, p.scope, list);
}

} // namespace

// Common entry for properties backed by one attribute. It resolves the target, insists on a
// request and on a table that has a database, and then lets the flags choose Get or Set. With
// neither flag it fails.
int32_t AccessAttribute(const AttrProperty& p, IScriptRequestData* data, IScript* target, int32_t flags)
{
    ScriptTarget t;
    const int32_t result = ResolveTarget(target, t);
    if (result != kScriptNoError)
        return result;
    if (!data || !::GetDataBase(t.table))
        return kScriptFailure;
    if (flags & kScriptGet)
        return Get(p, data, target, t);
    if (flags & kScriptSet)
        return Set(p, data, target, flags, t);
    return kScriptFailure;
}

namespace {

// The attribute classes of one edge's field, as the attribute report keeps
// them: the four sides by their bit, then the lines between rows (0x10)
// and between columns (0x20).
ClassID EdgeFieldClass(uint32_t edge, uint32_t field)
{
    const CellSideClasses sides;
    // Stays -1 unless the edge is exactly one of the four side bits: 0x4 gives side 2. A
    // combination such as 0x5 matches no side and no inner line, so it ends in kInvalidClass.
    int32_t side = -1;
    for (int32_t i = 0; i < 4; ++i)
        if (edge == (1u << i))
            side = i;
    const bool rows = edge == CellStrokeInfo::kInnerHorizontal;
    if (side < 0 && !rows && edge != CellStrokeInfo::kInnerVertical)
        return kInvalidClass;
    switch (field) {
    case CellStrokeInfo::kWeight:
        // A side takes its class from the table by index; with side at -1, rows chooses between
        // the two inner lines. The other fields follow the same pattern.
        return side >= 0 ? sides.weight[size_t(side)] : rows ? kInnerHorizontalStrokeWeightAttrBoss : kInnerVerticalStrokeWeightAttrBoss;
    case CellStrokeInfo::kColor:
        return side >= 0 ? sides.color[size_t(side)] : rows ? kInnerHorizontalStrokeColorAttrBoss : kInnerVerticalStrokeColorAttrBoss;
    case CellStrokeInfo::kStrokeType:
        return side >= 0 ? sides.type[size_t(side)] : rows ? kInnerHorizontalStrokeTypeAttrBoss : kInnerVerticalStrokeTypeAttrBoss;
    case CellStrokeInfo::kTint:
        return side >= 0 ? sides.tint[size_t(side)] : rows ? kInnerHorizontalStrokeTintAttrBoss : kInnerVerticalStrokeTintAttrBoss;
    case CellStrokeInfo::kOverprint:
        return side >= 0 ? sides.overprint[size_t(side)]
               : rows    ? kInnerHorizontalStrokeOverprintAttrBoss
                         : kInnerVerticalStrokeOverprintAttrBoss;
    default: return kInvalidClass;
    }
}

} // namespace

// Reads or writes one field of the strokes on the given edges. A read goes through the proxy's
// attribute report and needs a single edge, since EdgeFieldClass knows no combinations; a write
// fills a CellStrokeInfo. Whole tables are refused: the target must be a proxy for cells.
int32_t AccessEdgeStroke(IScriptRequestData* data, IScript* target, int32_t flags, ScriptID code, uint32_t edges,
                         uint32_t field)
{
    ScriptTarget t;
    InterfacePtr<ITableSuite> suite(target, ITableSuite::kDefaultIID);
    if (!suite || !data || ResolveTarget(target, t) != kScriptNoError || t.isTable)
        return kScriptFailure;
    IDataBase* db = ::GetDataBase(t.table);
    if (flags & kScriptGet) {
        // The report of the proxy's cells, gathered afresh: a proxy hears of
        // no edit, so what it kept may be stale.
        InterfacePtr<ICellAttributeSuite> report(target, ICellAttributeSuite::kDefaultIID);
        const ClassID cls = EdgeFieldClass(edges, field);
        if (!report || cls == kInvalidClass)
            return kScriptFailure;
        report->Invalidate();
        // One answer requires one value across the cells. If two cells have weights of 1 and 2 the
        // count is not 1, and the read fails instead of picking one of them.
        if (report->CountValues(cls) != 1)
            return kScriptFailure;
        InterfacePtr<IZelUnknown> value(report->QueryValue(0, cls, IID_IZELUNKNOWN));
        ScriptData out;
        // Weight and tint are both stored as reals, but weight goes out as a measurement with a
        // unit and tint as a bare number.
        if (field == CellStrokeInfo::kWeight || field == CellStrokeInfo::kTint) {
            InterfacePtr<ITableAttrReal> real(value, ITableAttrReal::kDefaultIID);
            if (!real)
                return kScriptFailure;
            out = field == CellStrokeInfo::kWeight ? ScriptData::Unit(real->GetValue(), kUnitHorizontal)
                                                   : ScriptData::Real(real->GetValue());
        } else if (field == CellStrokeInfo::kColor) {
            InterfacePtr<ITableAttrUID> uid(value, ITableAttrUID::kDefaultIID);
            InterfacePtr<IScript> colour(uid && db ? static_cast<IScript*>(InstantiateOrNil(db, uid->GetValue(), IScript::kDefaultIID))
                                                   : nullptr);
            if (!colour)
                return kScriptFailure;
            out = ScriptData::Object(colour);
        } else if (field == CellStrokeInfo::kStrokeType) {
            InterfacePtr<ITableAttrStrokeType> type(value, ITableAttrStrokeType::kDefaultIID);
            const int32_t n = type ? type->GetValue() : -1;
            if (n < 0 || n > 7)
                return kScriptFailure;
            out = ScriptData::Enum(StrokeTypeCode(n));
        } else {
            // Only overprint can arrive here: the other four fields are handled above, and
            // EdgeFieldClass has already turned away anything else.
            InterfacePtr<ITableAttrBoolean> overprint(value, ITableAttrBoolean::kDefaultIID);
            if (!overprint)
                return kScriptFailure;
            out = ScriptData::Boolean(overprint->GetValue());
        }
        data->AppendReturnData(target, code, out);
        return kScriptNoError;
    }
    if (!(flags & kScriptSet))
        return kScriptFailure;
    // Describes the change: which edges, and in valueMask the one field that is filled in below.
    CellStrokeInfo stroke;
    stroke.edges = edges;
    stroke.valueMask = field;
    // Asked before the value is taken, so a stroke the suite refuses fails the same way whatever
    // value came with it.
    if (!suite->CanApplyCellStroke(stroke))
        return kScriptFailure;
    // No leniency for the creation properties here: a value that does not
    // convert is the error.
    ScriptData value;
    int32_t result = TakeValue(data, code, flags, value);
    if (result != kScriptNoError)
        return result;
    if (field == CellStrokeInfo::kWeight || field == CellStrokeInfo::kTint) {
        double real = 0;
        result = field == CellStrokeInfo::kWeight ? value.GetUnit(&real, kUnitHorizontal) : value.GetReal(&real);
        (field == CellStrokeInfo::kWeight ? stroke.weight : stroke.tint) = real;
    } else if (field == CellStrokeInfo::kColor) {
        IScript* raw = nullptr;
        result = value.GetObject(&raw);
        InterfacePtr<IScript> colour(raw);
        // The result is tested first because the pointer may be used only after a successful
        // conversion. The colour must come from the table's database, as its UID alone is kept.
        if (result == kScriptNoError && colour->GetDataBase() != db)
            return kScriptPropertyNotFound;
        if (result == kScriptNoError)
            stroke.color = colour->GetObjectRef().GetUID();
    } else if (field == CellStrokeInfo::kStrokeType) {
        ScriptID e = 0;
        result = value.GetEnum(&e);
        stroke.strokeType = StrokeTypeOf(e);
        // A value that was no enum keeps its own error for the check below; an enum that names no
        // stroke type fails here, before -1 can reach the commands.
        if (result == kScriptNoError && stroke.strokeType < 0)
            return kScriptFailure;
    } else {
        result = value.GetBoolean(&stroke.overprint);
    }
    if (result != kScriptNoError)
        return result;
    InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
    if (!commands)
        return kScriptFailure;
    // The error the commands leave, so a stroke that was not applied never
    // answers 0.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    result = commands->ApplyCellStroke(t.area, stroke);
    // The global code was cleared just before the call, so a nonzero value here belongs to this
    // stroke and not to earlier work. It takes precedence over the command's own result.
    const int32_t error = ErrorUtils::ZelGetGlobalErrorCode();
    return error != 0 ? error : result;
}

// Reads or sets one of a cell's two diagonal lines. A read is an ordinary attribute read, but a
// set may also have to change kCellDiagonalLineAttrBoss, the switch both lines share, and so does
// not go through AccessAttribute.
int32_t AccessDiagonal(IScriptRequestData* data, IScript* target, int32_t flags, ScriptID code)
{
    // Any code but 'DLTl' is taken as the top right line, so callers must pass just the two
    // diagonal codes.
    const ClassID cls = code == FourCC("DLTl") ? kCellDiagonalLineTopLeftAttrBoss : kCellDiagonalLineTopRightAttrBoss;
    const AttrProperty p{code, AttrKind::kBoolean, cls, kCellAttrBaseBoss, 0};
    // A get, or a get and set together, behaves as for other attributes; with neither flag,
    // AccessAttribute returns the failure.
    if (!(flags & kScriptSet) || (flags & kScriptGet))
        return AccessAttribute(p, data, target, flags);
    ScriptTarget t;
    int32_t result = ResolveTarget(target, t);
    if (result != kScriptNoError)
        return result;
    ScriptData value;
    bool16 on = kFalse;
    result = TakeValue(data, code, flags, value);
    if (result == kScriptNoError)
        result = value.GetBoolean(&on);
    if (result != kScriptNoError)
        return PrdtRule(result, flags);
    AttributeBossList list;
    if (!ApplyNewTableAttr<ITableAttrBoolean>(list, cls, on))
        return kScriptFailure;
    // The switch follows a line turned on; turning one line off leaves it,
    // since the other line may still be on.
    InterfacePtr<ITableCellStore> store(t.table, ITableCellStore::kDefaultIID);
    // The switch is read at the area's top left cell alone, and that cell decides for the whole
    // area.
    InterfacePtr<ITableAttrBoolean> lines(store ? static_cast<ITableAttrBoolean*>(store->QueryCellAttribute(
                                                      {t.area.topRow, t.area.leftCol}, kCellDiagonalLineAttrBoss,
                                                      ITableAttrBoolean::kDefaultIID, nullptr))
                                                : nullptr);
    // Turning a line on writes the switch on. Turning one off while the switch is on leaves the
    // switch out of the list, so the other line keeps showing. Turning one off where the switch is
    // off or absent writes it off.
    if (on || !lines || !lines->GetValue())
        ApplyNewTableAttr<ITableAttrBoolean>(list, kCellDiagonalLineAttrBoss, on);
    InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
    // Line and switch travel in one list, so a single call applies both to every cell of the area.
    return commands ? commands->ApplyCellAttributes(t.area, &list) : kScriptFailure;
}

// Gets or sets the text of the target's cells, in the order the grid iterates them. With objects
// true it hands out text objects instead of strings, and these can only be read.
int32_t AccessContents(IScriptRequestData* data, IScript* target, int32_t flags, ScriptID code, bool objects)
{
    ScriptTarget t;
    int32_t result = ResolveTarget(target, t);
    if (result != kScriptNoError)
        return result;
    CellTextLocator cells(t.table);
    if (!cells.IsValid() || !data)
        return kScriptFailure;
    if (objects) {
        // A text object per cell, its text without the closing return;
        // always a list.
        Utils<ITextScriptUtils> text;
        if (!(flags & kScriptGet) || !text)
            return kScriptFailure;
        std::vector<ScriptData> list;
        for (auto it = t.table->BeginCells(t.area), end = t.table->EndCells(t.area); it != end; ++it) {
            const RangeData range = cells.GetTextRange(*it);
            // The range counts the closing return: a length of 5 gives an object over 4
            // characters. An empty range stays at 0 instead of becoming -1.
            InterfacePtr<IScript> object(
                text->QueryTextScript(cells.Story(), range.start, range.Length() > 0 ? range.Length() - 1 : 0));
            if (!object)
                return kScriptFailure;
            list.push_back(ScriptData::Object(object));
        }
        data->AppendReturnData(target, code, ScriptData::List(std::move(list)));
        return kScriptNoError;
    }
    if (flags & kScriptGet) {
        std::vector<ScriptData> values;
        for (auto it = t.table->BeginCells(t.area), end = t.table->EndCells(t.area); it != end; ++it) {
            const RangeData range = cells.GetTextRange(*it);
            WideString text;
            // The cell's closing return is not its contents.
            if (range.Length() > 1)
                cells.Story()->GetText(range.start, range.Length() - 1, &text);
            values.push_back(ScriptData::String(ZelString(text.GetUTF8().c_str())));
        }
        // One cell answers with a plain string, two or more with a list. An area that yields no
        // cells gives an empty list.
        data->AppendReturnData(target, code, values.size() == 1 ? values[0] : ScriptData::List(std::move(values)));
        return kScriptNoError;
    }
    if (!(flags & kScriptSet))
        return kScriptFailure;
    ScriptData value;
    if ((result = TakeValue(data, code, flags, value)) != kScriptNoError)
        return PrdtRule(result, flags);
    // Whatever can be refused beforehand is checked before the sequence begins, since an early
    // return after that would leave it open.
    InterfacePtr<ITableCommands> commands(t.table, ITableCommands::kDefaultIID);
    Utils<ICmdUtils> cmds;
    if (!commands || !cmds)
        return kScriptFailure;
    // Every cell's change inside one sequence: one undo step.
    ICommandSequence* seq = cmds->BeginCommandSequence();
    if (!seq)
        return kScriptFailure;
    // Counts cells in step with the iterator and picks the matching list item. It advances in the
    // loop header, so a skipped cell still uses up its item.
    size_t i = 0;
    for (auto it = t.table->BeginCells(t.area), end = t.table->EndCells(t.area); it != end; ++it, ++i) {
        const ScriptData* item = &value;
        // A single value goes into every cell, while a list is dealt out by position. A list of 2
        // over 4 cells sets the first two and leaves the others as they are; surplus items are
        // ignored.
        if (value.GetType() == ScriptData::kList) {
            if (i >= value.GetList().size())
                continue;
            item = &value.GetList()[i];
        }
        ScriptID e = 0;
        // The enum 'nada' leaves its cell unchanged. An item that is no enum is not an error here;
        // it goes on to be read as a string.
        if (item->GetEnum(&e) == kScriptNoError && e == FourCC("nada"))
            continue;
        ZelString text;
        // Errors leave the loop with break, not return, so that the sequence below is still ended.
        if ((result = item->GetString(&text)) != kScriptNoError)
            break;
        if ((result = commands->SetCellText(*it, WideString(text))) != kScriptNoError)
            break;
    }
    const int32_t ended = cmds->EndCommandSequence(seq);
    // The first error met in the loop is the answer; the outcome of ending the sequence counts
    // only if every cell went well.
    return result != kScriptNoError ? result : ended;
}

} // namespace gridmere
