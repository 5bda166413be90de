// A database change bracket for the scope's lifetime (none for a null
// database): what the conversion changes inside it is written back once.
#pragma once

#include "Platform/Public/IDataBase.h"

namespace quennet {

class ChangeBracket {
public:
    ChangeBracket(IDataBase* db, const char* name) : m_db(db)
    {
        if (m_db)
            m_db->BeginTransaction(name);
    }
    ~ChangeBracket()
    {
        if (m_db)
            m_db->EndTransaction();
    }
    ChangeBracket(const ChangeBracket&) = delete;
    ChangeBracket& operator=(const ChangeBracket&) = delete;

private:
    IDataBase* m_db;
};

} // namespace quennet
