// The document resources that handler values name, over the host: the
// swatches of the database's workspace (the swatch list utilities), and the
// text defaults of the session workspace.
#pragma once

#include "Plug-ins/Filters/Bracketon/TagValueCodecs.h"

#include <memory>

class IDataBase;

namespace bracketon {

// Null without a database.
std::unique_ptr<TTDocumentResources> NewDocumentResources(IDataBase* db);

// The host's default attribute of the class under iid, one reference; null
// when the defaults hold none.
IZelUnknown* HostDefaultAttribute(ClassID cls, ZelIID iid);

} // namespace bracketon
