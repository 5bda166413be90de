// The book operations of a book's panel over the host's book model
// (IBooks.h): which rows an operation takes, adding, removing and
// repaginating documents, creating and opening book files, and the style
// source a one-document book is given. Each gesture is one command
// sequence, so one undo step; commands come from CmdUtils.
#pragma once

#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICommand.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IApplication;

namespace binderon {

// Where added documents go: after the highest selected row; with none
// selected, after the last row (rowCount - 1); -1 without a list
// (rowCount < 0).
int32_t InsertionIndex(const std::vector<int32_t>& selectedRows, int32_t rowCount);

// The rows synchronising, printing and exporting take: the selected ones,
// and the whole-book flag, true when every row or none is selected.
struct RowChoice {
    std::vector<int32_t> rows;
    bool wholeBook = true;
};
RowChoice ChooseRows(const std::vector<bool>& selected);

// Synchronising needs a document besides the style source: false only for
// a selection of exactly the style source.
bool CanSynchronize(const std::vector<UID>& selectedEntries, UID styleSource);

// Asks for documents in the Add Documents dialog (its title the key's
// translation, several files allowed) and inserts what was chosen after
// insertAfter, as InsertDocuments does; 0 when the dialog is cancelled.
int32_t AddDocuments(IBookShelf* shelf, const SysFile& book, const ZelString& titleKey, int32_t insertAfter);

// Asks for one document in the Add Documents dialog titled "Replace
// Document" and puts it in the entry's place, repaginating from the entry,
// one step; 1 when the dialog is cancelled or no book is open at the path.
int32_t ReplaceDocument(IBookShelf* shelf, const UIDRef& entry, const SysFile& book);

// Prepare, insert after insertAfter and repaginate from there, one step;
// the host's error code (1 when no book is open at the path).
int32_t InsertDocuments(IBookShelf* shelf, const SysFile& book, const std::vector<SysFile>& files, int32_t insertAfter);
// Removes the entries and repaginates from the lowest removed row, one
// step named "Remove Document".
int32_t RemoveDocuments(IBookShelf* shelf, const SysFile& book, const std::vector<UID>& entries, int32_t lowestRow);

// A repaginate command for the book with its stored settings, not
// processed (one reference; null when it cannot be made).
ICommand* BuildRepaginateCommand(IBookModel* book, int32_t startIndex, bool16 force);
int32_t Repaginate(IBookModel* book, int32_t startIndex, bool16 force);
// Repaginates the whole book once the running command is done.
int32_t ScheduleRepaginate(IBookModel* book);

// A book with a single document has it as its style source: when it has
// not, the command that makes it so is scheduled (never processed while a
// row draws). True when one was scheduled.
bool ScheduleSingleStyleSource(IBookModel* book);

// Exactly one selected entry, and its document is missing.
bool IsSingleSelectionMissing(const UIDList& selectedEntries);

// The document of an entry in front, for its page numbering options: an
// open document is brought to the front; a closed one is opened; a
// missing one asks "^1 is missing. Do you want to replace it with a new
// document?" (^1 its full path) and on "Yes" runs replace. *document is
// the document in front (empty when none). The error code of the open or
// the replacement, else 0.
int32_t BringEntryDocumentForward(IApplication* app, const UIDRef& entry, const std::function<int32_t()>& replace,
                                  UIDRef* document);

// A double-click on the selected rows: each entry's document brought
// forward in row order inside one command sequence (a missing one offered
// for replacement through replace(entry)); an open the user cancels
// (0xe04) ends it. The last error code, else 0.
int32_t OpenSelectedDocuments(IApplication* app, const UIDList& entries,
                              const std::function<int32_t(const UIDRef&)>& replace);

// A document's page range as its book shows it: the first page's name,
// "-" and the last page's name, or the one page's name; empty without
// pages.
std::string DocumentPageRange(IDataBase* document);
// A document of the book was saved with that page range: an entry whose
// stored range differs is marked changed (true when it was). A document of
// the book opened: its entry's mark is cleared.
bool NoteDocumentSaved(IBookModel* book, const SysFile& document, const std::string& pageRange);
bool NoteDocumentOpened(IBookModel* book, const SysFile& document);

int32_t CreateBookFile(const SysFile& file);
int32_t OpenBookFile(const SysFile& file, bool shared);
// The panel's book is open (opened shared when it is not); a busy panel
// is left alone (true); false when no file is at the path.
bool EnsureBookOpen(IBookShelf* shelf, const SysFile& book, bool busy);

} // namespace binderon
