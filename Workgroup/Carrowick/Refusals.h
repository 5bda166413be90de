// What the program refuses to do for a workflow file (a server outside the
// trusted domain, a local path outside its folder or drive, a file it cannot
// read) it says in one line on standard error, "carrowick: refused" followed
// by the URL or path and the reason, so that a run without dialogs is never
// silent about it. The refusal itself, and what it stops, stays the caller's.
#pragma once

#include <string_view>

void ReportRefusal(std::string_view subject, std::string_view reason);

// True when the host of url lies inside the trusted server domain; otherwise
// reports why not (an unset domain included) and answers false.
bool IsTrustedOrReported(std::string_view url);
