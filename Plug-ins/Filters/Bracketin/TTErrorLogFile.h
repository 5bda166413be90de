// The import's error log file, "TaggedTextImportErr.log", written when the
// tokenizer stops an import: into the host's log folder (never the current
// one), through a temporary renamed over the old file, so that a link at
// the name is replaced, never written through.
#pragma once

#include "Plug-ins/Filters/TaggedText/TTErrorList.h"

#include <string>

namespace bracketin {

inline constexpr const char* kTTImportErrorLogName = "TaggedTextImportErr.log";

// The path written, or empty when the log folder is unknown or the file
// could not be written.
std::string WriteImportErrorLog(const taggedtext::TTErrorList& errors);

// The problem-tags dialog's "Save Log": the same bytes to a path the user
// chose.
bool WriteErrorLog(const taggedtext::TTErrorList& errors, const std::string& path);

} // namespace bracketin
