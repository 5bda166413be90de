/*
 * Forwards each stream request to the host's stream utility, returning null when that utility
 * can't be had.
 */
#include "Platform/Public/StreamUtil.h"

#include "Platform/Public/Utils.h"

namespace StreamUtil {

IZelStream* CreatePointerStreamRead(const void* data, size_t size)
{
    Utils<IStreamUtils> streams;
    return streams ? streams->CreatePointerStreamRead(data, size) : nullptr;
}

ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target, bool16)
{
    Utils<IStreamUtils> streams;
    return streams ? streams->CreateCopyStream(source, target) : nullptr;
}

IZelStream* CreateFileStreamWrite(std::FILE* file)
{
    Utils<IStreamUtils> streams;
    if (streams)
        return streams->CreateFileStreamWrite(file);
    // The caller has already given the file up, so it's closed here; fclose must not be handed
    // null.
    if (file)
        std::fclose(file);
    return nullptr;
}

} // namespace StreamUtil
