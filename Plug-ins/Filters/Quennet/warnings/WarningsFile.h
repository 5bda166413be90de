// The conversion warnings as text and as the file the warnings dialog
// saves. The file is UTF-8 with CR LF line ends: the host's texts are
// UTF-8, and a mix of one- and two-byte characters without a mark could
// not be read back (ASCII keeps its bytes either way). It is written by
// replacing the target whole, so a failed save leaves any earlier file as
// it was.
#pragma once

#include "Plug-ins/Filters/Quennet/ConversionProgress.h"

#include "Platform/Public/ZelString.h"

#include <string>

namespace quennet {

// The alert a failed save shows (a string key).
inline constexpr const char* kWarningsFileAlert = "Unable to write the conversion warnings file.";
// The file name the save dialog offers (a string key).
inline constexpr const char* kWarningsFileName = "Conversion Warnings.txt";

// Each warning in the order logged, followed by a line feed.
ZelString WarningsText(const WarningLogger& log);
// The text's bytes with every line feed as CR LF (a CR LF stays one).
std::string WarningsFileBytes(const ZelString& text);
// False, with nothing written, when the file cannot be written.
bool SaveWarningsFile(const std::string& path, const ZelString& text);

} // namespace quennet
