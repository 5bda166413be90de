// Browsers the system lists by their program's file name: under its
// current-version key, "App Paths" holds a sub-key per program whose default
// value is the program's path.
#pragma once

#include <string>

namespace webberly {

// The program file names of the two browsers the Documents panel looks for
// before the ones the user located. They name particular browsers, so they
// are held here once, as bytes.
inline constexpr char kFirstListedBrowser[] = {0x49, 0x45, 0x78, 0x70, 0x6c, 0x6f, 0x72, 0x65, 0x2e, 0x65, 0x78, 0x65, 0};
inline constexpr char kSecondListedBrowser[] = {0x4e, 0x65, 0x74, 0x73, 0x63, 0x61, 0x70, 0x65, 0x2e, 0x65, 0x78, 0x65, 0};

// The path the system lists for the program of that file name; false, and
// the path left as it was, when none is listed (or it is not a string of at
// most 256 bytes).
bool LookUpBrowserInAppPaths(const std::string& executable, std::string* path);

} // namespace webberly
