// Opening a foreign file as a new host document: the document is made by
// the host's new-document command, becomes the conversion's target, and the
// main loop fills it. A conversion that fails or is cancelled closes the
// document it made and passes the failure on.
#pragma once

#include "Plug-ins/Filters/Quennet/OrvelleServicer.h"

namespace quennet {

// The new document, converted. When the UI flags are 2 and warnings were
// collected, they are joined (missing fonts last, each followed by a line
// feed) into warningText (when given) and the command that opens the
// Conversion Warnings dialog on them is scheduled; the warning log is
// emptied in any case. Throws
// ZelGlobalError with the host's code when the main loop set one,
// ProgressBarCancelled and BrokenLinks as the main loop does.
UIDRef OpenAsNewDocument(OrvelleServicer& servicer, orvelle::COVStreamRead& stream, int32_t uiFlags,
                         ZelString* warningText);

} // namespace quennet
