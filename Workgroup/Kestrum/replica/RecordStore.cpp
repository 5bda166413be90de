#include "Workgroup/Kestrum/replica/RecordStore.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"

namespace kestrum {

namespace {

// Stores of the process that started the kit; the last one stops it.
int g_kitUsers = 0;

int ToStoreResult(int fileResult)
{
    return fileResult == isam::kNoError ? kOK : kDatabaseFailure;
}

} // namespace

CIsamRecordStore::~CIsamRecordStore()
{
    m_file.Close();
    if (m_kitUser && --g_kitUsers == 0)
        isam::Stop();
}

bool CIsamRecordStore::Open(const std::string& folder)
{
    if (!m_kitUser) {
        if (g_kitUsers == 0 && !isam::IsStarted() && isam::Start(8, 20, 8) != isam::kNoError)
            return false;
        ++g_kitUsers;
        m_kitUser = true;
    }
    return m_file.Open(folder) == isam::kNoError;
}

int CIsamRecordStore::Find(const std::string& key, ReplicaRecord& record)
{
    record.key = key;
    IsamRecord image;
    if (int rc = ToIsamRecord(record, image))
        return rc;
    const int rc = m_file.Find(&image);
    if (rc == isam::kNoError) {
        FromIsamRecord(image, record);
        return kOK;
    }
    return rc == isam::kNoRecord ? kNotUnderControl : kDatabaseFailure;
}

int CIsamRecordStore::Rewrite(const ReplicaRecord& record)
{
    IsamRecord image;
    if (int rc = ToIsamRecord(record, image))
        return rc;
    return ToStoreResult(m_file.Rewrite(&image));
}

int CIsamRecordStore::Store(const ReplicaRecord& record)
{
    IsamRecord image;
    if (int rc = ToIsamRecord(record, image))
        return rc;
    return ToStoreResult(m_file.Store(&image));
}

int CIsamRecordStore::Delete()
{
    return ToStoreResult(m_file.Delete());
}

} // namespace kestrum
