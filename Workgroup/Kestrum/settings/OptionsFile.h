// "Options.txt" in the per-user Workflow folder: one option a line, name,
// ": ", value. Values with a blank at either end are written quoted. Names
// match without regard to case; the first line of a name wins on reading.
//
// Rewrites never touch the file in place: the new content is written beside
// it and renamed over it, under a lock on "Options.txt.lock" that every
// process of this library takes, so two programs cannot lose each other's
// changes and an interrupted rewrite leaves the old file whole. Readers need
// no lock. Every operation answers false on failure and raises nothing.
#pragma once

#include "Workgroup/Kestrum/http/NoCaseStringMap.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum {

inline constexpr const char* kOptionsFileName = "Options.txt";
inline constexpr uint32_t kOptionsLockTimeoutMs = 10000;

// The path of the options file, created empty (with its folders) when missing.
bool GetOptionsFilePath(std::string& path);

// The first option of the name; false, value untouched, when there is none.
bool GetOption(std::string_view name, std::string& value);
// Replaces every line of the name in place, or appends one; an empty value
// removes them all. A name or value holding a line end is refused.
bool SetOption(std::string_view name, std::string_view value);
// Adds every option whose name is not yet in the map.
bool LoadOptions(NoCaseStringMap& options);
// Removes every line whose name is a key of the map, then appends the map's
// entries in map order (an empty value only removes). Refused, writing
// nothing, when a name or value holds a line end.
bool SetOptions(const NoCaseStringMap& options);

// One line of the file, read: name and value trimmed of blanks; false when
// the line is not an option (no colon after the name, or an empty part).
struct OptionLine {
    std::string name;
    std::string value; // as written, still quoted
};
bool ParseOptionLine(std::string_view line, OptionLine& option);
// A value whose first and last characters are double quotes loses them, and
// inside, a backslash makes the next character literal.
std::string UnquoteOptionValue(std::string_view value);
// The value as written: quoted when it begins or ends with a blank.
std::string PrepareOptionValue(std::string_view value);

} // namespace kestrum
