// The column texts of a listed server file: its size in KB, its lock
// owner's short name, and its modification date as the user reads it.
// Sizes are read in 64 bits, so a file past 2 GiB shows its own size; a
// listed member outside the listed folder is not shown.
#pragma once

#include <string>
#include <string_view>

namespace lumerin {

// A member of a folder listing that lies inside the folder: the same
// scheme, host and port, one segment below its path (the folder itself is
// not its own member). A server cannot lead the browser elsewhere.
bool IsListedMember(std::string_view member, std::string_view folder);
// "(n + 512) / 1024 KB"; empty for 0, a negative size or a text that is not
// a number.
std::string FormatSizeText(std::string_view size);
// The owner up to its first blank.
std::string ShortOwnerText(std::string_view owner);
// An HTTP date in the local formats; else a "weekday, day month year
// hh:mm:ss" text read by hand and shown with " GMT"; empty when its fields
// name no real moment.
std::string FormatModifiedText(std::string_view raw);

} // namespace lumerin
