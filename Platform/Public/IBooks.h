// Books: a book file lists documents (its entries) that are numbered one
// after the other. Every open book is a database of its own whose root
// (class 0x7f740) answers IBookModel, IBookDocList and IBookPagination and
// whose entries (class 0x7f741) answer IBookDocEntry and the document's
// file as a data link (IDataLink 0x8c01, ILinks.h). The shelf of open books
// (IBookShelf 0x10001) lives on the session.
//
// Every change goes through the commands below, processed with
// CmdUtils; those that change a book are one undo step in the book's
// database and announce themselves on the book root's subject under the
// protocol of their data (0x10008 entries, 0x1000a style source, 0x10003
// pagination: the change is the command's class, the changer the command),
// after Do and after each undo and redo. Creating, opening, saving, closing
// and activating a book make no undo step.
//
// A book file ("mrbb") is the host's own format: the signature "MRBOOK01",
// its pagination, its style source and its entries (path, page count, page
// range, changed flag, stamps), every count and length checked against
// the bytes left; a damaged file fails the open with the reason in the
// global error text and changes nothing. A document path read from a book
// is taken only when absolute (or relative to the book's folder), free of
// zero bytes and at most 4096 bytes long; paths are kept lexically
// normalised, and one document is listed once. Files are written whole
// through a replacement beside the target, so a failed save leaves the old
// file as it was.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr ClassID kBookBoss{0x7f740};          // a book's root
constexpr ClassID kBookDocEntryBoss{0x7f741};  // one document of a book

// A page range not known yet: the entry's document was never counted.
constexpr const char* kUnknownPageRange = "UnknownPageRange";

class IBookModel;

// On the session: the open books, in opening order.
class IBookShelf : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10001};
    // 3: the open book of the file (paths compared lexically normalised);
    // null when it is not open. No reference is added.
    virtual IBookModel* LookupBook(const SysFile& file) = 0;
    virtual int32_t GetBookCount() = 0;                 // 4
    virtual IBookModel* GetNthBook(int32_t n) = 0;      // 5: null outside; no reference
    // 6: the book made active last (kBookActivateCmdBoss, and every create
    // and open); null when none is open.
    virtual IBookModel* GetActiveBook() = 0;

protected:
    ~IBookShelf() = default;
};

// On a book's root.
class IBookModel : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10002};
    virtual UID GetStyleSourceUID() = 0;                 // 3: kInvalidUID when none
    virtual void GetBookPath(ZelString* path) = 0;       // 4
    virtual const SysFile& GetBookFile() = 0;            // 5
    virtual bool16 IsShared() = 0;                       // 6: opened shared
    virtual UIDRef GetBookRef() = 0;                     // 7: the root in its database
    virtual void SetStyleSourceUID(UID entry) = 0;       // 8: inside a command

protected:
    ~IBookModel() = default;
};

// How documents follow one another: on a book's root (stored) and on the
// repaginate command (what it applies).
class IBookPagination : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10003};
    // Continue: each document starts on the page after the last one;
    // next odd and next even: on the next page of that parity. Another
    // value set is taken as continue.
    enum PageOrder : int32_t { kContinue = 1, kNextOdd = 2, kNextEven = 3 };
    virtual int32_t GetPageOrder() = 0;                  // 3
    virtual void SetPageOrder(int32_t order) = 0;        // 4
    // 5: whether a blank page is to be added to reach the next odd or even
    // page (kept and written; repagination leaves the page number out).
    virtual bool16 GetInsertBlankPage() = 0;
    virtual void SetInsertBlankPage(bool16 insert) = 0;  // 6
    virtual bool16 GetAutoPagination() = 0;              // 7
    virtual void SetAutoPagination(bool16 automatic) = 0; // 8
    virtual void SetBookRef(const UIDRef& book) = 0;     // 9
    virtual UIDRef GetBookRef() = 0;                     // 10

protected:
    ~IBookPagination() = default;
};

// On a book's root: its entries in book order.
class IBookDocList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10004};
    virtual int32_t GetDocCount() = 0;                   // 3
    virtual UID GetNthDoc(int32_t n) = 0;                // 4: kInvalidUID outside
    virtual int32_t GetDocIndex(UID entry) = 0;          // 5: -1 for none
    virtual UID FindDoc(const SysFile& file) = 0;        // 6: the entry of a document file
    virtual UID GetCurrentDoc() = 0;                     // 7: kInvalidUID while unset
    virtual void SetCurrentDoc(UID entry) = 0;           // 8: not an undoable change
    virtual int32_t GetInsertionPoint() = 0;             // 9: the last index (count - 1)
    // 10, 11: inside a command: entries put in at an index (clamped),
    // taken out.
    virtual void InsertDocs(const std::vector<UID>& entries, int32_t index) = 0;
    virtual void RemoveDocs(const std::vector<UID>& entries) = 0;

protected:
    ~IBookDocList() = default;
};

// On an entry. Its document's file is its data link (IDataLink 0x8c01).
class IBookDocEntry : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10005};
    // 3: "first-last" in the book's numbering ("n" for one page), or
    // "UnknownPageRange" while the document was never counted.
    virtual void GetPageRange(ZelString* range) = 0;
    virtual int32_t GetPageCount() = 0;                  // 4: -1 while not counted
    virtual int32_t GetStartPage() = 0;                  // 5: its first page's number, 0 while not counted
    virtual bool16 IsChanged() = 0;                      // 6: marked changed outside the book
    virtual void GetFullPath(ZelString* path) = 0;       // 7: its document's path
    virtual void GetFileName(ZelString* name) = 0;       // 8: the file name alone
    // 9-11: inside a command.
    virtual void SetPagination(int32_t pageCount, int32_t startPage, const ZelString& range) = 0;
    virtual void SetChanged(bool16 changed) = 0;
    virtual void SetFile(const SysFile& file) = 0;

protected:
    ~IBookDocEntry() = default;
};

// The data of the create (0x10004) and open (0x10005) commands.
class IBookFileCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10007};
    virtual void SetPath(const ZelString& path) = 0;     // 3
    virtual const ZelString& GetPath() = 0;              // 4
    virtual void SetOpenShared(bool16 shared) = 0;       // 5
    virtual bool16 GetOpenShared() = 0;                  // 6

protected:
    ~IBookFileCmdData() = default;
};

// The data of the prepare, insert, remove and move commands: the book's
// file, the document files, the entries, a position.
class IBookDocsCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10008};
    virtual void SetBookPath(const SysFile& book) = 0;              // 3
    virtual const SysFile& GetBookPath() = 0;                       // 4
    virtual void SetFiles(const std::vector<SysFile>& files) = 0;   // 5
    virtual const std::vector<SysFile>& GetFiles() = 0;             // 6
    virtual void SetDocs(const std::vector<UID>& entries) = 0;      // 7
    virtual const std::vector<UID>& GetDocs() = 0;                  // 8
    // 9, 10: insert and move: the entries go after this index (-1: at
    // the front; outside the list: at the end).
    virtual void SetPosition(int32_t position) = 0;
    virtual int32_t GetPosition() = 0;

protected:
    ~IBookDocsCmdData() = default;
};

// The data of the set-style-source command (0x1000e).
class IBookStyleSourceCmdData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1000a};
    virtual void Set(const SysFile& book, UID entry) = 0; // 3
    virtual const SysFile& GetBook() = 0;                 // 4
    virtual UID GetEntry() = 0;                           // 5

protected:
    ~IBookStyleSourceCmdData() = default;
};

// On the host's utilities.
class IBookUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10016};
    enum DocStatus : int32_t { kDocOK = 0, kDocMissing = 1, kDocChanged = 2, kDocInUse = 3, kDocOpen = 4 };
    // 3: the status of an entry of a book, from its file: missing when no
    // regular file is at its path; open when the host has it open;
    // changed when it is marked changed, or its file's stamps differ from
    // those stored when the book last counted it; else OK. (In use by
    // another user is never answered: this host has no shared locks.)
    virtual int32_t GetDocStatus(const UIDRef& entry) = 0;
    // 4: whether the file at the path is a regular file that can be opened
    // for reading, asked without blocking (no device, pipe or folder).
    virtual bool16 IsReadableDocument(const SysFile& file) = 0;
    // 5: whether the document is an open chapter of the book: the book
    // lists its file and that entry's status (slot 3) is open. The entry's
    // index goes to `entryIndex` when the book lists the file; it is left
    // as it was otherwise.
    virtual bool16 IsOpenInBook(const UIDRef& document, IBookModel* book, int32_t* entryIndex) = 0;

protected:
    ~IBookUtils() = default;
};

// The registry of the panels of open books (0x10102 on the application),
// which the book-panel plug-in adds; the host's view request (0x10023)
// and book close reach it through this interface and go on without it
// when no plug-in adds it.
constexpr ActionID kInvalidActionID{0};

class IBinderonList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x10102};
    // 3: the panel of the book (made when the path is not listed); its
    // Window-menu ActionID, kInvalidActionID for an invalid book file name.
    virtual ActionID AddBook(const ZelString& bookPath, const SysFile& bookFile) = 0;
    virtual bool16 ShowPanelOfView(IZelUnknown* panelView) = 0;        // 4
    virtual bool16 ShowPanel(ActionID action, bool16 toggle) = 0;      // 5
    virtual void CloseBookByPath(const SysFile& bookFile) = 0;         // 6
    virtual void ClosePanel(ActionID action) = 0;                      // 7
    virtual WidgetID GetWidgetIDOfAction(ActionID action) = 0;         // 8
    virtual WidgetID GetWidgetIDOfPanel(UID panelView) = 0;            // 9
    virtual IZelUnknown* QueryPanelControlData(WidgetID widget) = 0;   // 10: one reference, or null
    virtual int32_t GetPanelCount() = 0;                               // 11
    virtual bool16 IsPanelOfBook(IZelUnknown* widget) = 0;             // 12
    virtual const std::vector<std::pair<ZelString, ActionID>>& GetOpenBookList() = 0; // 13
    virtual void SetOpenBookList(const std::vector<std::pair<ZelString, ActionID>>& books) = 0; // 14
    virtual ActionID GetActionOfPath(const ZelString& bookPath) = 0;   // 15
    virtual bool16 PaletteClosing(IZelUnknown* paletteWidget) = 0;     // 16
    virtual void Reconnect() = 0;                                      // 17

protected:
    ~IBinderonList() = default;
};

// Book commands (class IDs as plug-ins know them).
// Create: a new empty book written to the data's path (refuses a path a
// book is open at), opened exclusively, made active; the item list gets
// its root. Open: the book file read (a damaged one fails, with the reason
// as the global error text); a book open already is only made active.
constexpr ClassID kBookCreateCmdBoss{0x10004};
constexpr ClassID kBookOpenCmdBoss{0x10005};
// Save (item list: the book), save as (also ISysFileData 0xe03: the new
// file; the book then is that file).
constexpr ClassID kBookSaveCmdBoss{0x10006};
constexpr ClassID kBookSaveAsCmdBoss{0x10007};
// Close (item list: the book; IIntData 0x10010: interface flags, 2 asks
// "Save", "Don't Save" or, with IBoolData 0x10015 true, "Cancel" before a
// modified book closes, 0 asks nothing and writes nothing): the book leaves
// the shelf with its undo steps. Cancel fails the command with 2 and the
// book stays; a save that fails keeps it open with its changes. A closed
// book's panel goes through IBinderonList::CloseBookByPath.
constexpr ClassID kBookCloseCmdBoss{0x10008};
// Insert: the data's entries (made by prepare) go after its position.
// Remove: the data's entries go. Move: the data's entries go after the
// position (taken without them). Prepare: an entry per file that is a
// readable regular file and not listed yet (the rest fail the command
// with nothing made); the item list gets the entries, which the insert
// command then lists.
constexpr ClassID kBookInsertDocsCmdBoss{0x10009};
constexpr ClassID kBookRemoveDocsCmdBoss{0x1000a};
constexpr ClassID kBookMoveDocsCmdBoss{0x1000b};
constexpr ClassID kBookPrepareDocsCmdBoss{0x1000c};
// Repaginate: IBookPagination (the order it applies and the book),
// IIntData 0x1002 (the first entry looked at; -1 from the start),
// IBoolData 0x1003 (force: every entry from there counted again). Each
// entry from the start index takes the page after the one before it (to
// the parity the order asks), counted from its open document's pages, else
// its stored count (a document never counted is counted from its file);
// the document's first section is renumbered to the entry's start page
// (an open document through the change-section command, a closed one in
// its file), and the walk stops at the first entry after the start whose
// start page and count are unchanged, unless forced.
constexpr ClassID kBookRepaginateCmdBoss{0x1000d};
constexpr ClassID kBookSetStyleSourceCmdBoss{0x1000e};
// Replace (IUIDData 0x1004: the entry; ISysFileData 0xe03: the new file):
// the entry shows the new document, counted again.
constexpr ClassID kBookReplaceDocCmdBoss{0x1000f};
// Set pagination (IBookPagination: the settings and the book): the book
// stores the three settings, one undo step; nothing is renumbered.
constexpr ClassID kBookSetPaginationCmdBoss{0x10015};
// View request (ISysFileData 0xe03: a book just created or opened): the
// book's panel through the application's IBinderonList (AddBook, then
// ShowPanel with toggle true); nothing without one. No undo step.
constexpr ClassID kBookViewRequestCmdBoss{0x10023};
// Activate (ISysFileData 0xe03: the book's file).
constexpr ClassID kBookActivateCmdBoss{0x10014};
// Set changed (item list: entries; IBoolData 0x1003: the flag).
constexpr ClassID kBookSetDocChangedCmdBoss{0x1001d};
