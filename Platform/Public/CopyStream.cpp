/*
 * Asks the host's IStreamUtils for a copy stream and answers null when that interface is absent.
 */
#include "Platform/Public/CopyStream.h"

#include "Platform/Public/Utils.h"

namespace StreamUtil {
ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target, bool16)
{
    Utils<IStreamUtils> streams;
    return streams ? streams->CreateCopyStream(source, target) : nullptr;
}
} // namespace StreamUtil
