// The workspace whose lists a table of a database links to: the document's
// workspace, or the application workspace for a database without a document.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelUnknown.h"

namespace orientyl {

// One reference, or null.
IZelUnknown* QueryWorkspaceOf(IDataBase* db, ZelIID iid);

} // namespace orientyl
