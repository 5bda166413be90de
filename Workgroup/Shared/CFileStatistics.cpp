/*
 * Construction either fills m_status with one Stat call or throws.
 */
#include "Workgroup/Shared/CFileStatistics.h"

namespace plt {

CFileStatistics::CFileStatistics(const IFilePath& path)
{
    if (!win32::Stat(path.GetCString(), &m_status))
        throw InvalidFileName();
}

} // namespace plt
