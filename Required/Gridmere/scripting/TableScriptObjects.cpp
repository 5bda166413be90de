// The script objects of tables: the table itself ('ctbl', on the table
// class) and the proxies of its cells, rows and columns (class 0xb69c, a
// table selection class, so every suite of the selection is on each proxy),
// the proxy's area, and the automation stubs of both.
#include "Required/Gridmere/scripting/TableScripting.h"

#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextScriptUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableSelection.h"

#include <string>

namespace gridmere {

namespace {

constexpr ImplementationID kTableScriptAreaImpl{0xb6ed};
constexpr ImplementationID kTableProxyScriptImpl{0xb643};
constexpr ImplementationID kTableScriptImpl{0xb638};
constexpr ImplementationID kTableOLEAutomationStubImpl{0xb637};
constexpr ImplementationID kTableProxyOLEAutomationStubImpl{0xb6e3};

// Holds no table or area of its own: each call goes to the ITableTarget on the same boss. Set the
// table first and the area second, because SetArea checks the new area against the table already
// there and refuses it when there is none.
class CTableScriptArea : public CZelImplementation<ITableScriptArea> {
public:
    explicit CTableScriptArea(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetTable(IZelUnknown* table) override
    {
        if (InterfacePtr<ITableTarget> target{this, ITableTarget::kDefaultIID})
            target->SetTable(table);
    }
    IGridmere* QueryTable() override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        return target ? target->QueryTable() : nullptr;
    }
    // Without a target *out becomes an empty UIDRef, so a caller's old value does not survive and
    // the null database shows the failure. A null out is handed straight back.
    UIDRef* GetTableRef(UIDRef* out) override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        if (out)
            *out = target ? target->GetTableRef() : UIDRef();
        return out;
    }
    int32_t SetArea(const GridArea& area) override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        if (!target || !Inside(area))
            return 1;
        target->SetArea(area);
        return 0;
    }
    // The stored area is checked again at each read, since rows or columns may have gone since
    // SetArea. With {4, 0, 5, 4} stored and the table cut to 4 rows, the answer is 1 and *out is
    // left alone; HasBeenDeleted relies on this.
    int32_t GetArea(GridArea* out) override
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        if (!target || !out)
            return 1;
        const GridArea area = target->GetArea();
        if (!Inside(area))
            return 1;
        *out = area;
        return 0;
    }

private:
    // Areas are half-open: bottomRow and rightCol lie one past the last. In a table of 5 rows and
    // 4 columns the total is {0, 0, 5, 4}, so {4, 0, 5, 4}, the last row, passes; {4, 0, 6, 4}
    // reaches too far and {2, 1, 2, 3} is empty, so both are refused.
    bool Inside(const GridArea& area)
    {
        UIDRef ref;
        GetTableRef(&ref);
        if (!ref.GetDataBase() || ref.GetUID() == kInvalidUID)
            return false;
        InterfacePtr<IGridmere> table(QueryTable());
        if (!table)
            return false;
        const GridArea total = table->GetTotalArea();
        return area.topRow >= total.topRow && area.bottomRow <= total.bottomRow && area.leftCol >= total.leftCol &&
               area.rightCol <= total.rightCol && area.topRow < area.bottomRow && area.leftCol < area.rightCol;
    }
};

// Keeps no state: each answer is worked out afresh from the boss's ITableScriptArea, so a change
// of the table shows at the next call.
class CTableProxyScript : public CProxyScript {
public:
    explicit CTableProxyScript(IZelUnknown* boss) : CProxyScript(boss) {}
    // The kind comes from measuring the area against the table, not from how the proxy was asked
    // for. Without a usable area it falls back to the cell type, so even a stale proxy has a type.
    ScriptID GetObjectType() override
    {
        InterfacePtr<ITableScriptArea> where(this, ITableScriptArea::kDefaultIID);
        GridArea area;
        if (!where || where->GetArea(&area) != 0)
            return kCellScriptType;
        InterfacePtr<IGridmere> table(where->QueryTable());
        Utils<ITableUtils> utils;
        return utils ? utils->GetAreaKind(area, table) : kCellScriptType;
    }
    IScript* QueryParent() override
    {
        InterfacePtr<ITableScriptArea> where(this, ITableScriptArea::kDefaultIID);
        InterfacePtr<IGridmere> table(where ? where->QueryTable() : nullptr);
        return table ? static_cast<IScript*>(table->QueryInterface(IScript::kDefaultIID)) : nullptr;
    }
    IDataBase* GetDataBase() override
    {
        InterfacePtr<ITableScriptArea> where(this, ITableScriptArea::kDefaultIID);
        UIDRef ref;
        if (where)
            where->GetTableRef(&ref);
        return ref.GetDataBase();
    }
    bool16 HasBeenDeleted() override
    {
        InterfacePtr<ITableScriptArea> where(this, ITableScriptArea::kDefaultIID);
        InterfacePtr<IGridmere> table(where ? where->QueryTable() : nullptr);
        GridArea area;
        return !table || where->GetArea(&area) != 0 ? kTrue : kFalse;
    }
    // Gives a reference by which the object can be found again: a row or column by index, a single
    // cell by ID, any other area as a range between two cells. A stale area, or a corner that
    // can't be made, gives an empty ScriptObject.
    ScriptObject GetScriptObject() override
    {
        ScriptObject result;
        InterfacePtr<ITableScriptArea> where(this, ITableScriptArea::kDefaultIID);
        InterfacePtr<IGridmere> table(where ? where->QueryTable() : nullptr);
        GridArea area;
        if (!table || where->GetArea(&area) != 0)
            return result;
        const ScriptID type = GetObjectType();
        // InterfacePtr takes over a reference and releases it at the end of its scope, so one is
        // added first; otherwise self would release a reference it never had.
        AddRef();
        InterfacePtr<IScript> self(this);
        // The half-open end doubles as the 1-based index: the row {2, 0, 3, 4} has bottomRow 3 and
        // is the third row.
        if (type == kRowScriptType || type == kColumnScriptType) {
            result = {ScriptData::Int32(type == kRowScriptType ? area.bottomRow : area.rightCol), type, FourCC("indx"),
                      self, {}};
            return result;
        }
        if (area.bottomRow - area.topRow == 1 && area.rightCol - area.leftCol == 1) {
            // Scripts see the GridID plus 1, so GridID 0 is ID 1. The cells' provider adds the
            // same 1 in its 'ID  ' property and takes it off in its lookup by ID; the three must
            // change together.
            const GridID id = table->GetGridID({area.topRow, area.leftCol});
            result = {ScriptData::Int32(id + 1), type, FourCC("ID  "), self, {}};
            return result;
        }
        // A range: from the cell named by the anchor to the one named by the
        // bottom-right cell (its merged cell's anchor when it is covered).
        Utils<ITableUtils> utils;
        std::vector<ScriptData> ends;
        // The last row and column are one less than the half-open ends: {0, 0, 2, 3} has the
        // corners {0, 0} and {1, 2}.
        for (const GridAddress at : {GridAddress{area.topRow, area.leftCol}, GridAddress{area.bottomRow - 1, area.rightCol - 1}}) {
            ZelString name;
            std::vector<InterfacePtr<IScript>> corner;
            if (GetCellName(table, at, name) != 0 || !utils ||
                utils->MakeScriptProxy(table->GetCellArea(table->GetAnchor(at)), table, &corner) != 0 || corner.empty())
                return {};
            ends.push_back(ScriptData::List({ScriptData::Object(corner[0])}));
        }
        result = {ends[0], kCellScriptType, FourCC("rang"), self, ends[1]};
        return result;
    }
};

class CTableScript : public CScript {
public:
    explicit CTableScript(IZelUnknown* boss) : CScript(boss) {}
    ScriptID GetObjectType() override { return kTableScriptType; }
    // Found again by its UID among the tables of its parent's text.
    ScriptObject GetScriptObject() override
    {
        AddRef();
        InterfacePtr<IScript> self(this);
        return {ScriptData::Int32(int32_t(::GetUID(this).Get())), kTableScriptType, FourCC("ID  "), self, {}};
    }
    // The text frame that shows the table's anchor; else, for a table in a
    // cell of another table, that cell; else the story.
    IScript* QueryParent() override
    {
        InterfacePtr<ITableStoryLink> link(this, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
        if (!story)
            return nullptr;
        // An index below 0 skips both the frame and the thread and leaves the story as the parent.
        const int32_t index = link->GetTextIndex();
        Utils<ITextScriptUtils> text;
        if (IScript* frame = text && index >= 0 ? text->QueryFrameScriptAt(story, index) : nullptr)
            return frame;
        // A cell's text is a thread of the story under its table's UID and
        // the cell's GridID.
        InterfacePtr<ITextStoryThread> thread(
            index >= 0 ? static_cast<ITextStoryThread*>(story->QueryTextObject(index, nullptr, nullptr)) : nullptr);
        IDataBase* db = ::GetDataBase(story);
        const UID outer = thread ? thread->GetDictUID() : kInvalidUID;
        // A thread under this table's own UID would make the table its own parent, so it is passed
        // over. The class check keeps out threads that belong to something other than a table.
        if (outer != kInvalidUID && outer != ::GetUID(this) && db->GetClass(outer) == kTableModelBoss) {
            InterfacePtr<IGridmere> table(db, outer, IGridmere::kDefaultIID);
            const GridAddress at = table ? table->GetGridAddress(thread->GetDictKey()) : kBadGridAddress;
            Utils<ITableUtils> utils;
            std::vector<InterfacePtr<IScript>> cell;
            // Once an outer table is found there is no falling back to the story: a cell that
            // can't be addressed or made gives null.
            if (!table || !table->IsValidAddress(at) || !utils ||
                utils->MakeScriptProxy({at.row, at.col, at.row + 1, at.col + 1}, table, &cell) != 0 || cell.empty())
                return nullptr;
            // Hands the reference to the caller, as the vector would otherwise release it on
            // return.
            return cell[0].forget();
        }
        return static_cast<IScript*>(story->QueryInterface(IScript::kDefaultIID));
    }
};

// The type and interface of a proxy's COM objects.
std::pair<ScriptID, const char*> ProxyAutomationType(IZelUnknown* boss)
{
    InterfacePtr<IScript> script(boss, IScript::kDefaultIID);
    const ScriptID type = script ? script->GetObjectType() : kCellScriptType;
    if (type == kColumnScriptType)
        return {type, kColumnAutomationGUID};
    if (type == kRowScriptType)
        return {type, kRowAutomationGUID};
    return {type, kCellAutomationGUID};
}

class CTableOLEAutomationStub : public OLEAutomationStub {
public:
    explicit CTableOLEAutomationStub(IZelUnknown* boss)
        : OLEAutomationStub(boss, kTableScriptType, kTableAutomationGUID, 0)
    {
    }
};

// The proxy's other interfaces may not exist yet while its implementations
// are being made, so the first type is taken at the first check, when the
// COM objects are registered; a later check moves them to a new type.
class CTableProxyOLEAutomationStub : public AutomationRefCount {
public:
    explicit CTableProxyOLEAutomationStub(IZelUnknown* boss) : AutomationRefCount(boss) {}
    // An unchanged type returns early. A changed one, say from cell to row, passes both types to
    // ResetCOMObjects, so m_type must keep the old value until that call is done.
    void VerifyObjectType() override
    {
        const auto [type, guid] = ProxyAutomationType(Boss());
        if (m_type == 0) {
            m_type = type;
            SetCOMObjects(type, guid, 0);
            return;
        }
        if (type == m_type)
            return;
        ResetCOMObjects(m_type, type, guid, 0);
        m_type = type;
    }

private:
    // 0 until the first check has registered the COM objects.
    ScriptID m_type = 0;
};

} // namespace

// The name is column:row, both counted from 1: the address {2, 0}, third row and first column, is
// "1:3". A covered address takes the name of the merged cell that holds it. A null table or an
// address outside it returns 1 and leaves out alone. The cells' provider reads the same form in
// its lookup by name.
int32_t GetCellName(IGridmere* table, GridAddress at, ZelString& out)
{
    if (!table || !table->IsValidAddress(at))
        return 1;
    if (!table->IsAnchor(at))
        at = table->GetAnchor(at);
    const GridArea cell = table->GetCellArea(at);
    out = ZelString((std::to_string(cell.leftCol + 1) + ":" + std::to_string(cell.topRow + 1)).c_str());
    return 0;
}

ZEL_REGISTER_IMPLEMENTATION(CTableScriptArea, kTableScriptAreaImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableProxyScript, kTableProxyScriptImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableScript, kTableScriptImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableOLEAutomationStub, kTableOLEAutomationStubImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableProxyOLEAutomationStub, kTableProxyOLEAutomationStubImpl)

} // namespace gridmere
