// The undo record of deleting a store's storage objects directly: it makes
// the UIDs again (last first) on undo and deletes them again on redo.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/Undoer.h"

namespace gridmere {

class PoolDeletionUndoer final : public LeafUndoer {
public:
    PoolDeletionUndoer(IDataBase* db, ClassID cls, UIDList uids) : m_db(db), m_class(cls), m_uids(std::move(uids)) {}
    void Undo() override
    {
        for (int32_t i = m_uids.Length(); i-- > 0;)
            m_db->RecreateUID(m_uids[i], m_class);
    }
    void Redo() override
    {
        for (int32_t i = m_uids.Length(); i-- > 0;)
            m_db->DeleteUID(m_uids[i]);
    }

private:
    IDataBase* m_db;
    ClassID m_class;
    UIDList m_uids;
};

} // namespace gridmere
