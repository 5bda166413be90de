// The four standard swatches of the document being built, found by name in
// its workspace's swatch list. The target document is the conversion's:
// empty until a provider sets it before converting.
#pragma once

#include "Platform/Public/IDataBase.h"

#include <cstdint>

namespace quennet {

enum StandardSwatchKind : int32_t {
    kSwatchNone = 0,
    kSwatchBlack = 1,
    kSwatchPaper = 2,
    kSwatchRegistration = 3,
};

void SetTargetDocument(const UIDRef& document);
const UIDRef& GetTargetDocument();

// The swatch's UID, kInvalidUID when the list has none of that name or the
// kind is none of the four (the document is then not touched). Throws
// Exception when the target has no document, workspace or swatch list.
UID LookUpStandardSwatch(int32_t kind);

} // namespace quennet
