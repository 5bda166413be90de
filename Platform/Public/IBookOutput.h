// Synchronising, printing and exporting a book: the commands a book's panel
// runs over the documents of a book (all of them or the chosen ones), with
// their data. The host has no printer, PDF writer or style copying of its
// own: each command checks its request and hands it, as a line, to the
// output engine on the session (IBookOutputRecord); with no engine there the
// command fails, and it never changes the book.
#pragma once

#include "Platform/Public/IBooks.h"

#include <string>
#include <vector>

constexpr ClassID kBookSyncCmdBoss{0x10012};
constexpr ClassID kBookPrintCmdBoss{0x1001a};
constexpr ClassID kBookExportCmdBoss{0x1001b};

// The book, its entries to synchronise with the style source, whether the
// whole book is meant, whether the book's stored options are used and
// whether the options are only stored.
class IBookSyncCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10012};
    virtual void Set(const SysFile& book, const UIDList& entries, bool16 wholeBook, bool16 useStoredSettings,
                     bool16 storeOnly) = 0; // 3
    virtual const SysFile& GetBook() = 0;   // 4
    virtual const UIDList& GetEntries() = 0; // 5
    virtual bool16 IsWholeBook() = 0;       // 6
    virtual bool16 UsesStoredSettings() = 0; // 7
    virtual bool16 IsStoreOnly() = 0;       // 8

protected:
    ~IBookSyncCmdData() = default;
};

// The book and its entries to print or export, and whether the whole book
// is meant.
class IBookOutputCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1001a};
    virtual void Set(const SysFile& book, const UIDList& entries, bool16 wholeBook) = 0; // 3
    virtual const SysFile& GetBook() = 0;                                              // 4
    virtual const UIDList& GetEntries() = 0;                                           // 5
    virtual bool16 IsWholeBook() = 0;                                                  // 6

protected:
    ~IBookOutputCmdData() = default;
};

// The output engine's entry on the session: what the output commands
// were asked, one line each: "<verb> <book file name>: all" for the whole
// book, else the entries' file names after the colon, comma-separated; the
// verbs are "synchronize", "print", "export". The host registers none; an
// engine (or a test's recorder) is added to the session as a host part.
class IBookOutputRecord : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1001c};
    virtual const std::vector<std::string>& GetLines() = 0; // 3
    virtual void Clear() = 0;                               // 4
    virtual void Add(const std::string& line) = 0;          // 5

protected:
    ~IBookOutputRecord() = default;
};
