// The fonts part's faces: fonts by PostScript name as IZelFont objects
// (installed faces and the composite fonts of the application's "Fonts"
// folder), the font groups, the default font, a family's face names, the
// font folder service 0x3e0a (updates and waits), documents' used-font lists 0xaf04 and
// a document's font data 0x3e02 and the walk of its files 0xaf05. The
// font manager of Fonts.cpp answers its slots 8-13 through these.
#pragma once

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/IZelFont.h"

#include <string>

namespace host {

constexpr ImplementationID kUsedFontListImpl{0x7f9f0};
constexpr ImplementationID kFontFolderServiceImpl{0x7f9f1};
constexpr ImplementationID kDocumentFileListImpl{0x7f9fa};
constexpr ImplementationID kDocumentFontDataImpl{0x7f9fb};

// The application folder's "Fonts" (native path), given to the font engine
// as a font folder: fonts fontconfig reads there are installed, composite
// fonts there (at any depth, links not followed) are the engine's own.
std::string ApplicationFontFolder();
void AddApplicationFontFolder();

IZelFont* QueryFontByPostScriptName(const ZelString& postScriptName);
int32_t CountFontGroups();
ZelString GetFontGroupName(int32_t n);
int32_t CountFontGroupFaces(const ZelString& group);
IZelFont* QueryFontGroupFace(const ZelString& group, int32_t n);
IZelFont* QueryDefaultFont();
// The PostScript name of the family's face of that style (the regular
// face for an empty or unknown style); empty when none.
ZelString PostScriptNameOfFace(const ZelString& family, const ZelString& style);

// Empty text on success.
std::string RegisterFontFacesPart(HostRegistrar& registrar);
// Find and change of text attributes over a document's stories
// (FindChange.cpp, IFindChange.h); registered by RegisterFontFacesPart,
// since its caller replaces fonts.
std::string RegisterFindChangePart(HostRegistrar& registrar);
// The text frame defaults on both workspace classes (FramePrefs.cpp).
std::string RegisterTextFramePrefsPart(HostRegistrar& registrar);

} // namespace host
