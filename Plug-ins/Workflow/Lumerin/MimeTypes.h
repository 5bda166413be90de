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
// The type a layout document is uploaded with.
ZelString LayoutDocumentMIMEType();
// A type a listed member of the layout application has: a layout document
// (also as a server names it that does not know the type), a story, a
// design update.
bool16 IsLayoutDocumentMIMEType(const ZelString& type);
// "application/octet-stream" for an extension not in the table.
void GetMIMETypeOfExtension(const ZelString& extension, ZelString* type);

} // namespace lumerin
