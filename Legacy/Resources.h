// Resources, the language library and the translation of old file names.
//
// Resource libraries are data files (Win32/Resources.h) in the language
// folder, loaded by plain name only: a name with a folder part is refused,
// and nothing in a library runs as code.
#pragma once

#include "Legacy/FileSpec.h"

#include <cstdint>

// A resource type or name as Win32 passes it: a text, or a number below
// 0x10000 in the pointer (MAKEINTRESOURCE).
using ResName = const char*;
inline ResName MakeIntResource(uint32_t id) { return reinterpret_cast<ResName>(static_cast<uintptr_t>(id)); }

constexpr const char* kLanguageLibrary = "SpooldenR32.RSL";

SPOOLDEN_API int16_t vrGetResource(void* module, ResName type, ResName name);
SPOOLDEN_API const void* vrLockResource(int16_t handle);
SPOOLDEN_API int16_t vrUnlockResource(int16_t handle);
SPOOLDEN_API int16_t vrGetItLockIt(void* module, ResName type, ResName name, int16_t* handle, const void** address);
SPOOLDEN_API int32_t vrLoadString(void* module, int32_t ignored, uint32_t identifier, char* target, int32_t size);
SPOOLDEN_API int16_t vrGetShortInt(void* module, int32_t ignored, uint32_t identifier, int16_t* value);

SPOOLDEN_API void* VMGetDLLResHdl(const char* name);
SPOOLDEN_API int16_t VMFreeDLLResHdl(const char* name);
SPOOLDEN_API SpErr VMSetDLLLanguage(const char* folder);
SPOOLDEN_API int16_t VMBuildLangPath(const char* firstValue, const char* secondValue, char* target, int32_t size);
SPOOLDEN_API int16_t VMErrorStr(int32_t code, char* target, int32_t size);
SPOOLDEN_API uint32_t VMRevision();
SPOOLDEN_API int16_t VMGetSystemVersion();

SPOOLDEN_API SpErr StartTranslation(const FMFileSpec* targetFolder);
SPOOLDEN_API void EndTranslation();
SPOOLDEN_API SpErr TransText(const void* source, void* target, uint32_t count);
SPOOLDEN_API SpErr TransFileSpec(FMFileSpec* rec);
SPOOLDEN_API SpErr FMTransFSpec(const FMFileSpec* folder, FMFileSpec* rec);
