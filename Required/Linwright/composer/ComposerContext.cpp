// The shared composer context and its reference count. The plug-in runs on
// the host's thread only, so the count needs no lock.
#include "Required/Linwright/composer/ComposerContext.h"

#include <new>

namespace linwright {

namespace {

ComposerContext* gContext = nullptr;
int32_t gReferences = 0;

} // namespace

bool16 ComposerContext::ComposeLineAt(IZelUnknown*, int32_t, IZelUnknown*, IZelUnknown*, int32_t, int16_t)
{
    return kFalse;
}

ComposerContext* AcquireComposerContext()
{
    if (!gContext) {
        gContext = new (std::nothrow) ComposerContext();
        if (!gContext)
            return nullptr;
    }
    ++gReferences;
    return gContext;
}

void ReleaseComposerContext()
{
    if (gReferences <= 0)
        return;
    if (--gReferences == 0) {
        delete gContext;
        gContext = nullptr;
    }
}

ComposerContext* CurrentComposerContext() { return gContext; }
int32_t ComposerContextReferences() { return gReferences; }

} // namespace linwright
