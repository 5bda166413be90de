// Deleting a store's storage objects (pages, pools): through the host's
// delete command, whose step undoes it, or at once with an undo record that
// makes the UIDs again (last first) on undo and deletes them again on redo.
#pragma once

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Undoer.h"

#include <memory>
#include <vector>

namespace gridmere {

// Each UID is made again with its own class: a store's storage may mix
// classes (a GridID allocator's pools and the pages of its pool entries).
class PoolDeletionUndoer final : public LeafUndoer {
public:
    PoolDeletionUndoer(IDataBase* db, UIDList uids) : m_db(db), m_uids(std::move(uids))
    {
        for (int32_t i = 0; i < m_uids.Length(); ++i)
            m_classes.push_back(db->GetClass(m_uids[i]));
    }
    void Undo() override
    {
        for (int32_t i = m_uids.Length(); i-- > 0;)
            m_db->RecreateUID(m_uids[i], m_classes[size_t(i)]);
    }
    void Redo() override
    {
        for (int32_t i = m_uids.Length(); i-- > 0;)
            m_db->DeleteUID(m_uids[i]);
    }

private:
    IDataBase* m_db;
    UIDList m_uids;
    std::vector<ClassID> m_classes;
};

inline void DeleteStorageByCommand(const UIDList& uids)
{
    if (uids.IsEmpty())
        return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(ClassID(0x13f)));
    if (!cmd)
        return;
    cmd->SetItemList(uids);
    CmdUtils::ProcessCommand(cmd);
}

inline void DeleteStorageNow(IDataBase* db, const UIDList& uids, UndoerRequest& undo)
{
    if (uids.IsEmpty()) {
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<NullUndoer>());
        return;
    }
    if (undo.IsUndoWanted())
        undo.TakeUndoer(std::make_unique<PoolDeletionUndoer>(db, uids));
    for (int32_t i = uids.Length(); i-- > 0;)
        db->DeleteUID(uids[i]);
}

} // namespace gridmere
