// The file manager: one way to name, open, read, write and manage files,
// Windows files or those of installable file systems. Every call keeps the
// current position in the record and answers a result code (ResultCodes.h)
// unless said otherwise.
#pragma once

#include "Legacy/FileSpec.h"

// Naming and records
SPOOLDEN_API SpErr FMWInitFS(FMFileSpec* rec, const char* path, const char* tag);
SPOOLDEN_API SpErr FMCreateSpec(FMFileSpec* rec, int16_t fileSystem, const char* tag, const char* name, ...);
SPOOLDEN_API SpErr FMInstall(const FMProcs* procs, int16_t* identifier);
SPOOLDEN_API SpErr FMUninstall(int16_t identifier);
SPOOLDEN_API SpErr FMCreateTempName(FMFileSpec* rec);
SPOOLDEN_API void FileSpec5to6(const void* oldSpec, FMFileSpec* newSpec);
// The old record is 136 bytes; its path is cut to 127 characters.
SPOOLDEN_API char* FMNewToOld(const FMFileSpec* rec, void* oldSpec);
SPOOLDEN_API const char* FMLocateName(const char* path);
SPOOLDEN_API const char* FMLocateExt(const char* path);
SPOOLDEN_API int16_t FMFileHasExt(const char* path, const char* extension);
// out must hold 260 characters.
SPOOLDEN_API char* FMExtractDirectory(const char* path, char* out);
SPOOLDEN_API SpErr FMFullName(const FMFileSpec* rec, int16_t folderOnly, HGLOBAL32* out);
SPOOLDEN_API void FMGetRootPathName(const char* path, char* out, int32_t size);
SPOOLDEN_API int16_t FMSameFile(FMFileSpec* a, FMFileSpec* b);
SPOOLDEN_API int16_t FMFileExists(const FMFileSpec* rec, SpErr* error);

// Opening and closing
SPOOLDEN_API SpErr FMOpen(FMFileSpec* rec, int16_t mode);
SPOOLDEN_API SpErr FMOpenCreate(FMFileSpec* rec);
SPOOLDEN_API FMFileSpec* FMClose(FMFileSpec* rec);
// 0 on success, else the mapped error (never the system's own answer).
SPOOLDEN_API SpErr FMDelete(FMFileSpec* rec);
SPOOLDEN_API SpErr FMRename(FMFileSpec* rec, FMFileSpec* newSpec);
SPOOLDEN_API SpErr FMCheckAccess(const void* ignored, FMFileSpec* rec);

// Transfers and positions
SPOOLDEN_API SpErr FMRead(FMFileSpec* rec, uint32_t position, uint16_t count, void* buffer);
SPOOLDEN_API SpErr FMWrite(FMFileSpec* rec, uint32_t position, uint16_t count, const void* buffer);
SPOOLDEN_API SpErr FMSeqRead(FMFileSpec* rec, uint16_t count, void* buffer, uint16_t* countRead);
SPOOLDEN_API SpErr FMSeqWrite(FMFileSpec* rec, uint16_t count, const void* buffer, uint16_t* countWritten);
SPOOLDEN_API SpErr FMSeek(FMFileSpec* rec, uint32_t position);
SPOOLDEN_API uint32_t FMTell(const FMFileSpec* rec);
SPOOLDEN_API uint32_t FMGetEOF(FMFileSpec* rec);
// A smaller size cuts the file.
SPOOLDEN_API SpErr FMSetEOF(FMFileSpec* rec, uint32_t size);
SPOOLDEN_API SpErr FMFlush(FMFileSpec* rec);
SPOOLDEN_API uint32_t FMGetPhysSize(FMFileSpec* rec);

using FMProgressProc = int16_t (*)(int32_t userValue, uint32_t length, uint32_t done);
SPOOLDEN_API SpErr FMCopy(FMFileSpec* source, FMFileSpec* target);
SPOOLDEN_API SpErr FMCopyEx(FMFileSpec* source, FMFileSpec* target, FMProgressProc progress, int32_t userValue);

// Times and disks
SPOOLDEN_API SpErr FMTime(const FMFileSpec* rec, uint32_t* time);
SPOOLDEN_API SpErr FMISetTime(FMFileSpec* rec, uint32_t time);
SPOOLDEN_API void FMSysTime(uint32_t* time);
SPOOLDEN_API int16_t FMGetDiskFreeSpace(const char* path, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                                        uint32_t* freeClusters, uint32_t* totalClusters);
