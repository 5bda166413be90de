// plt::CFileStatistics: a file's status as read once, at construction.
// Sizes and times are 64-bit.
#pragma once

#include "Platform/Win32/Files.h"
#include "Workgroup/Shared/CError.h"
#include "Workgroup/Shared/CFilePath.h"

#include <cstdint>

namespace plt {

class CFileStatistics {
public:
    class InvalidFileName : public gen::CError {
    public:
        InvalidFileName() : gen::CError(gen::kErrorFileStatistics, "CFileStatsImpl::CFileStatsImpl failed _stat") {}
    };

    // Throws InvalidFileName (code 1501) when the file cannot be examined.
    explicit CFileStatistics(const IFilePath& path);

    uint64_t GetSize() const { return m_status.size; }
    int64_t GetModificationTime() const { return m_status.modificationTime; } // seconds since 1970 UTC
    int64_t GetCreationTime() const { return m_status.creationTime; }

private:
    win32::FileStatus m_status;
};

} // namespace plt
