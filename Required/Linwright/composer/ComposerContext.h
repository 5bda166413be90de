// The one composer context every composer object of the plug-in shares:
// made by the first acquisition, destroyed by the last release, whatever
// order the composers come and go in. It is the only state that outlives a
// compose call; what a paragraph or a line needs lives in it between its
// set-up and its end.
#pragma once

#include "Platform/Public/IZelUnknown.h"

namespace linwright {

class ComposerContext {
public:
    ComposerContext() = default;
    ComposerContext(const ComposerContext&) = delete;
    ComposerContext& operator=(const ComposerContext&) = delete;

    // The line composition at a position for a composer (Japanese flag as
    // the composer has it). kFalse while the line builder is not there:
    // the composer then asks the default composer, and the host's greedy
    // breaks set the line when nobody composes it.
    bool16 ComposeLineAt(IZelUnknown* lineTarget, int32_t startIndex, IZelUnknown* textBoss,
                         IZelUnknown* frameObject, int32_t japanese, int16_t vertical);
};

// The shared context, made on the first call; every call is matched by one
// release. Null only when it cannot be made.
ComposerContext* AcquireComposerContext();
void ReleaseComposerContext();

// Test view of the shared state: the live context (null when none) and the
// count of acquisitions held.
ComposerContext* CurrentComposerContext();
int32_t ComposerContextReferences();

} // namespace linwright
