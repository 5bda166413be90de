// How Windows paths map onto this file system. Every call of the layer that
// takes or gives a path goes through these two conversions, so the rules hold
// in one place:
//
// - Separators. Callers speak the Windows form: "\" separates components and
//   "/" is accepted as well. Paths the layer gives out (folders, the current
//   folder, found names, temporary names) use "\" only, so code that splits at
//   backslashes works on them. The Windows form of the POSIX path /home/a/x is
//   \home\a\x. A native name holding a backslash cannot be named.
// - Drive letters. "X:\rest" is the folder of drive X followed by rest. Drive
//   X is the folder <drives>/x, where <drives> is $VELTRANE_DRIVES, else
//   $XDG_DATA_HOME/Veltrane/drives (~/.local/share/...); SetDriveRoot replaces
//   it for one letter. Going back, a path inside a drive's folder is given as
//   "X:\rest". "X:" alone is the root of drive X; "X:rest" (drive-relative) is
//   taken as "X:\rest". "." and ".." in a drive path are resolved as Windows
//   resolves them, by name: ".." at the drive's root stays at the root, so
//   no drive path names anything outside its drive's folder.
// - Case. Names compare without regard to ASCII case, as on Windows: a path
//   that does not exist as written is looked up component by component, and a
//   component that differs only in case from an existing entry names it (the
//   first such entry in byte order when several do). New names are created as
//   written.
// - MAX_PATH (260) limits the buffers that calls fill, as on Windows (a result
//   that does not fit gives the size needed), never the paths they accept.
// - Relative paths stay relative to the process's current folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

constexpr uint32_t MAX_PATH = 260;

// The native path for a Windows-form path, resolving case as above. An empty
// text gives the empty text.
std::string ToNativePath(std::string_view windowsPath);

// The Windows form of a native path.
std::string ToWindowsPath(std::string_view nativePath);

// A drive path with "." and ".." resolved and separators made "\"
// ("d:/a\..\..\b" gives "D:\b"); any other path comes back unchanged.
std::string ResolveDrivePath(std::string_view windowsPath);

// False when a symbolic link in the part of a drive path that exists leads
// outside the drive's folder (a dangling link counts as leading out), so
// that writing there would land elsewhere; true for paths of no drive.
bool StaysInsideDrive(std::string_view windowsPath);

// The native folder of drive letter (either case); an empty folder restores
// the default.
void SetDriveRoot(char letter, std::string nativeFolder);
std::string GetDriveRoot(char letter);

// Copies text into buffer of size bytes with a terminator, Win32 style:
// returns the length copied, or, when text does not fit, size needed
// (length + 1) and writes nothing.
uint32_t CopyToBuffer(std::string_view text, char* buffer, uint32_t size);

} // namespace win32
