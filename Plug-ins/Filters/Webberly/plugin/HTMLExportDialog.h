// The "Export HTML" dialog: a selectable dialog of the export options'
// panels, run before an export with the full interface.
#pragma once

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

namespace webberly {

// Shows the dialog over the document's options (the output file's name as
// its title, pageCount pages) and, when the user presses "Export", applies
// the choices to the application's and the document's options, one Set
// HTML Export Options step each. False when there is no document or the
// user cancelled: nothing changed, nothing is to be exported.
bool PrepareHTMLExport(const SysFile& output, IDocument* document, int32_t pageCount);

} // namespace webberly
