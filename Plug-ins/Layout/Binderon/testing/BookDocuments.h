// Documents for books under test: a new document of that many pages saved
// at a path and closed again.
#pragma once

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/IDocument.h"

#include <string>

namespace binderon::testing {

inline SysFile SaveDocument(IDocFileHandler* files, const std::string& path, int32_t pages)
{
    UIDRef doc;
    if (files->New(&doc) != 0)
        return SysFile();
    doc.GetDataBase()->BeginTransaction("Pages");
    host::NewSpread(doc.GetDataBase(), {0, 0, 300.0 * pages, 400}, pages);
    doc.GetDataBase()->EndTransaction();
    const SysFile file(path);
    const bool saved = files->SaveAs(doc, &file, 0, 0) == 0;
    files->Close(doc, 0, kFalse, kTrue);
    return saved ? file : SysFile();
}

} // namespace binderon::testing
