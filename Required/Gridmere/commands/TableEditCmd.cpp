/*
 * Gives table commands their shared undo, notice and error handling. One base holds an undoer
 * whose notices Undo and Redo replay before the cell store's caches are dropped; the other runs a
 * step and turns its result into the global error code. Both find their table or database through
 * the item list, so that list must be filled before the command is processed.
 */
#include "Required/Gridmere/commands/TableEditCmd.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISubject.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

namespace gridmere {

ClassID CTableEditCmd::GetChangeClass()
{
    InterfacePtr<IBossIdentity> identity(this, IBossIdentity::kDefaultIID);
    return identity ? identity->GetClass() : kInvalidClass;
}

UIDRef CTableEditCmd::Table()
{
    const UIDList* items = GetItemList();
    // A missing or empty list gives a null reference, which DropCaches meets as a missing store or
    // grid and leaves quietly.
    if (!items || items->Length() == 0)
        return UIDRef();
    return items->GetRef(0);
}

void CTableEditCmd::Undo()
{
    if (m_held)
        m_held->UndoNotices();
    DropCaches();
}

void CTableEditCmd::Redo()
{
    if (m_held)
        m_held->RedoNotices();
    DropCaches();
}

// The stored data came back under the cell store's caches.
void CTableEditCmd::DropCaches()
{
    InterfacePtr<ITableCellStore> store = TableInterface<ITableCellStore>();
    InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
    if (!store || !grid)
        return;
    store->InvalidateCaches();
    store->ForgetColumnEdges({0, grid->GetColumnCount()});
}

void CTableEditCmd::DoNotify()
{
    InterfacePtr<IGridmere> grid = TableInterface<IGridmere>();
    if (InterfacePtr<ISubject> subject{grid, ISubject::kDefaultIID})
        subject->Change(GetChangeClass(), IID_IGRIDMERE, this);
}

void CTableEditCmd::Refuse() { ErrorUtils::ZelSetGlobalErrorCode(1); }

void CItemListTableCmd::SetUpTarget()
{
    const UIDList* items = GetItemList();
    if (items && items->GetDataBase())
        SetTargetDataBase(items->GetDataBase());
}

void CItemListTableCmd::Do()
{
    // If Run returns 1 while the global code is already 5, the 5 stays.
    if (const int32_t error = Run())
        if (ErrorUtils::ZelGetGlobalErrorCode() == 0)
            ErrorUtils::ZelSetGlobalErrorCode(error);
}

ZelString* TableCommandName(const char* key)
{
    PlugInResourceAccess resources;
    // The caller owns the new string; InsertTable, for one, wraps it in a unique_ptr.
    auto* name = new ZelString(key);
    name->Translate();
    return name;
}

} // namespace gridmere
