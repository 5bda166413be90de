// The SDK's folder calls over the host's file utilities (0xfec0).
#include "Platform/Public/ILinguisticUtils.h"

namespace FileUtils {

void GetAppFolder(ZelString* folder)
{
    Utils<IFileUtilities> files;
    if (folder && files)
        files->GetAppFolder(*folder);
}

void GetUserDictionariesFolder(ZelString* folder)
{
    Utils<IFileUtilities> files;
    if (folder && files)
        files->GetUserDictionariesFolder(*folder);
}

} // namespace FileUtils

namespace WFileUtility {

bool16 FileExists(const ZelString& path)
{
    Utils<IFileUtilities> files;
    return files ? files->FileExists(path) : kFalse;
}

} // namespace WFileUtility

namespace WDirectoryUtility {

bool16 ListFiles(const ZelString& folder, const ZelString& pattern, std::vector<ZelString>& names)
{
    Utils<IFileUtilities> files;
    return files ? files->ListFiles(folder, pattern, names) : kFalse;
}

} // namespace WDirectoryUtility
