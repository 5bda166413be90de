// The auxiliary files put beside a checked-in layout document (placement
// information, a preview per spread, the design-update file), at the
// rendition URLs the server's pattern gives; and Update Design, which reads
// a story document's design-update file back.
#pragma once

#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <map>
#include <string>

namespace lumerin {

// Rendition URL -> local temporary file, in URL order; the pattern cache of
// the one check in it serves.
struct AuxiliaryFiles {
    std::map<std::string, std::string> files;
    workflow::RenditionPatternCache patterns;
};

void PrepareAuxiliaryInformation(const UIDRef& document, const ZelString& url, AuxiliaryFiles* files);
// Uploads (or, after a failure, only deletes) every file; files is emptied.
void UploadAuxiliaryInformation(AuxiliaryFiles* files);
bool16 CreatePubInfoFile(const UIDRef& document, ZelString* path);
int32_t CountSpreads(const UIDRef& document);
bool16 WriteSpreadPreview(const UIDRef& document, int32_t spreadIndex, ZelString* path);
int32_t ExportDesignUpdate(const UIDRef& document, ZelString* path);
void UpdateDesign(const UIDRef& document);

// Whether the companion application's story service is exporting or
// importing a design-update file right now (the asset-service hooks read it).
bool16 IsDesignUpdateInProgress();

} // namespace lumerin
