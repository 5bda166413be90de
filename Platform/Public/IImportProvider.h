// An import provider (IID 0x7301 on a provider of the import service
// 0x7301): the file types, formats and extensions a filter imports, its
// tests of a file or stream, and the import into a new story of a
// database. The import's outcome is the global error code (0 done, 1
// failed, 2 cancelled) and the story it names.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

constexpr ServiceID kImportService{0x7301};

class IImportProvider : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7301};
    // The user-interface flag of Import: 2 shows the filter's options.
    enum : int32_t { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };
    // Answers of the can-import tests.
    enum : int32_t { kCannotImport = 0, kFullImport = 2 };

    virtual int32_t CountFileTypes() = 0;                                 // 3
    virtual uint32_t GetFileType(int32_t index) = 0;                      // 4: four characters
    virtual uint32_t GetDataFlavor(int32_t index) = 0;                    // 5: 0, none
    virtual int32_t Reserved6() = 0;                                      // 6
    virtual uint32_t GetExternalDataFlavor(int32_t index) = 0;            // 7: 0, none
    virtual int32_t CountFormats() = 0;                                   // 8
    virtual ZelString GetFormatName(int32_t index) = 0;                   // 9: a string key
    virtual int32_t CountExtensions(int32_t format) = 0;                  // 10
    virtual ZelString GetExtension(int32_t format, int32_t index) = 0;    // 11
    virtual int32_t CanImportFile(const SysFile& file) = 0;               // 12
    virtual int32_t CanImportStream(IZelStream* stream) = 0;              // 13
    // 14: imports the stream into a new story of db; story names it, or
    // holds an invalid UID when nothing was made.
    virtual void Import(IDataBase* db, IZelStream* stream, int32_t uiFlags, UIDRef* story) = 0;

protected:
    ~IImportProvider() = default;
};
