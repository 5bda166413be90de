// The composite-font folder, the application's "Fonts" then "CompositeFont",
// and the release of a font file the font engine still holds. Paths are in
// the Windows form of the Win32 layer.
//
// Trap: the names handled here come from composite fonts and documents, so
// only a plain name (IsPlainFileName) may be joined to the folder, and no
// link is followed out of it: neither folder may be a link, and a link in it
// is moved or deleted itself, never opened.
#pragma once

#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mosaicor {

inline constexpr std::string_view kPlaceholderFileName = "dummyFont";

// Not empty, no separator ("\", "/", ":"), control byte or leading ".".
bool IsPlainFileName(std::string_view name);

// The folder path, "Fonts" created when missing (the "CompositeFont" folder
// itself only by the writers). 0 when the application folder is unknown,
// "Fonts" is no folder or a link, or cannot be created; 1 else.
int16_t GetCompositeFontFolder(std::string& folder);
// The folder path only, nothing made: 0 when the application folder is
// unknown.
int16_t CompositeFontFolderPath(std::string& folder);
// The folder plus a plain name; 0 when the folder cannot be formed or the
// name is not plain.
int16_t GetCompositeFontFilePath(std::string& path, std::string_view fileName);
// GetCompositeFontFolder, then "CompositeFont" created when missing; false
// when it cannot be, or stands as a link.
bool MakeCompositeFontFolder(std::string& folder);

bool FileExists(const std::string& path); // a file (or a link), not a folder
uint64_t FileSize(const std::string& path); // 0 for none

// Empties the folder: every file below it goes (a file the font engine
// still holds is released first when registerRelease is set); folders stay,
// names beginning with "." are passed over, and a link is deleted itself,
// never followed. 0.
int32_t ScanFontFolder(const std::string& folder, int16_t registerRelease);

// Makes the font engine let go of the file: a placeholder font written into
// the folder, waits on the host clock for the font list to change (at most
// 200 ticks of 1/60 s), the file moved into the private temporary folder
// and deleted there. Always 1; the caller's second delete tells.
int32_t ReleaseFontFile(const std::string& path);

} // namespace mosaicor
