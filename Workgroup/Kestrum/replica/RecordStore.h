// The record store under the replica database: keyed replica records, one
// database per replica folder.
#pragma once

#include "Workgroup/Kestrum/replica/IsamFile.h"
#include "Workgroup/Kestrum/replica/ReplicaRecord.h"

#include <string>

namespace kestrum {

class CRecordStore {
public:
    virtual ~CRecordStore() = default;
    // True when the database of the folder is open.
    virtual bool Open(const std::string& folder) = 0;
    // 0 found; 20 no record has the key (the output keeps its other fields);
    // -6666 bad key; -6659 memory; -6661 store failure.
    [[nodiscard]] virtual int Find(const std::string& key, ReplicaRecord& record) = 0;
    // Replaces the record found last: 0, -6666, -6659, -6661.
    [[nodiscard]] virtual int Rewrite(const ReplicaRecord& record) = 0;
    // Updates the record of the key, or adds it: 0, -6666, -6659, -6661.
    [[nodiscard]] virtual int Store(const ReplicaRecord& record) = 0;
    // Deletes the record found last: 0 or -6661.
    [[nodiscard]] virtual int Delete() = 0;
};

class CIsamRecordStore : public CRecordStore {
public:
    CIsamRecordStore() = default;
    ~CIsamRecordStore() override;

    bool Open(const std::string& folder) override;
    int Find(const std::string& key, ReplicaRecord& record) override;
    int Rewrite(const ReplicaRecord& record) override;
    int Store(const ReplicaRecord& record) override;
    int Delete() override;

    const CIsamFile& File() const { return m_file; }

private:
    CIsamFile m_file;
    bool m_kitUser = false;
};

} // namespace kestrum
