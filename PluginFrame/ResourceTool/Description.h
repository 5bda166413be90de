// The readable description of a plug-in's resources, from which the
// resource tool builds the module's resource section.
//
//     # comment to the end of the line
//     PluginVersion 1 { 0 0x7e01  2 0  2 0  4 1  [0xfffe] }
//     ClassDescriptionTable 1 { 0x7e01 0 [ {0x7e01 0x7e01} ] }
//     StringTable 3 { 3 0 [ {"Hello" "Hallo"} ] }
//     520 1 { 0x101 [0x7e05] }                  # a type by number
//     ViewResource 1 { u32 0x7e10 u16 0x3333 str "text" file "view.bin" }
//
// A resource is its kind (name or type number), its numeric name and its
// fields in the order of the kind's layout. Lists stand in [ ], every
// element with more than one field in { }; counts are written by the tool.
// Numbers are decimal, 0x hexadecimal or reals; strings are UTF-8 and are
// written in the code page of their language (932 for Japanese tables, 1252
// otherwise). Kinds without a layout of their own take typed items: u8 u16
// u32 i32 f64 with a number, str and str8 with a string, file with a path
// relative to the description.
#pragma once

#include "Platform/Win32/Resources.h"

#include <string>
#include <vector>

namespace zelres {

// Parses the description and encodes every resource; empty text on success,
// else "file:line: what".
[[nodiscard]] std::string CompileDescription(const std::string& text, const std::string& fileName, const std::string& baseDir,
                               std::vector<win32::ResourceEntry>& out);

} // namespace zelres
