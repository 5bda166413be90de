// A stand-in for the book output engine: a session part that keeps each
// request the book's synchronise, print and export commands hand it, one
// line each, for tests to read through IBookOutputRecord.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"

namespace host {

// Empty text on success.
std::string RegisterBookOutputRecorder(HostRegistrar& registrar);

} // namespace host
