// Page items the HTML export writes as image files: the item drawn
// offscreen over its bounds and encoded through the host's GIF or JPEG
// export filter into a new file of the images folder, shown by an IMG.
#pragma once

#include "Plug-ins/Filters/Webberly/HTMLElements.h"
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"

#include <memory>
#include <string>

// The offscreen items are drawn into: the host's offscreen with the
// drawing settings left at their defaults (72 pixels an inch).
constexpr ClassID kHTMLOffscreenViewPortBoss{0x13908};

namespace webberly {

// The message keys an image that cannot be written leaves for the export's
// pending message.
constexpr const char* kHTMLBadImageKey = "HTML_BadImage";
constexpr const char* kHTMLLowMemoryKey = "HTML_LowMemory";

// Whether the item is one the export draws as an image: a leaf frame or
// path item that draws itself.
bool IsRenderedItem(IDataBase* db, UID item);

// Whether the file is a readable regular file that the host's import
// filter manager reads as GIF or JPEG (whatever its name says).
bool IsGIFOrJPEGFile(const std::string& path);

// The page background image of the options copied byte for byte into the
// images folder, but only when the host's import filter manager finds it a
// GIF or JPEG (whatever its name says): named from its base name, the first
// number from 1 whose file is free and its extension, through the host's
// FileReplacement. Answers the copy's reference as a URL; empty when the
// file is none of those or cannot be copied.
std::string CopyBackgroundImage(const SysFile& image, IHTMLExportOptions& options, const std::string& imagesFolder);

// The folder an export's images go to: beside the output file, in the
// "images" folder there when the options ask for the sub-folder (the
// IMG references are relative to the HTML files).
std::string ImagesFolderBeside(const std::string& output, IHTMLExportOptions& options);

// Draws the item (bounds in the coordinates it draws in) into an image of
// its size, at least 1 pixel a side, as a GIF (transparent where the item
// paints nothing) unless the options ask for JPEG, written through the
// host's FileReplacement as "image" and the first number free in the
// images folder (made when missing), from nextNumber on (1 at the start of
// a run; moved past the number taken). Answers the IMG (border 0, its size, the reference as a
// URL, the file's name as alt; the border width 0 in its style, as Strict's
// IMG has no border attribute), or null with the failure's key put in
// message (HTML_LowMemory replaces a message there, any other key waits
// for an empty one).
std::unique_ptr<HTMLElement> ExportRenderedItem(const UIDRef& item, const ZelRect& bounds,
                                                IHTMLExportOptions& options, const std::string& imagesFolder,
                                                int32_t& nextNumber, std::string& message);

} // namespace webberly
