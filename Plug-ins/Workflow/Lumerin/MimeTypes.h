// The content type sent with an uploaded file, by the extension of its name
// (the text after the last ".", compared without regard to case).
#pragma once

#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

namespace lumerin {

// A new string (the caller owns it) with the type of the file's extension.
ZelString* GetMIMETypeOfFile(const SysFile& file);
// "text/plain" for a name without a "."; else the type of its extension.
void GetMIMETypeOfName(const ZelString& name, ZelString* type);
// "application/octet-stream" for an extension not in the table.
void GetMIMETypeOfExtension(const ZelString& extension, ZelString* type);

} // namespace lumerin
