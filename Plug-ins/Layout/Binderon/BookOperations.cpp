/*
 * Turns what the user does in a book panel into host commands, which are built here, given their
 * data and then processed or scheduled. Small pure functions first settle which rows an operation
 * takes. Adding and removing documents then run inside a SequenceContext that is aborted when a
 * step fails and ended when all succeed, with repagination as the last step. Most functions return
 * the host's int32_t code, where 0 is success and 1 stands for a missing object or book. The saved
 * and opened notices share one helper, which processes a command only when an entry's changed mark
 * really has to flip.
 */
#include "Plug-ins/Layout/Binderon/BookOperations.h"

#include "Plug-ins/Layout/Binderon/BinderonIDs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAlertMgr.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <sys/stat.h>

namespace binderon {

// With 6 rows, a selection of {1, 4} gives 4 and no selection gives 5. An empty list with nothing
// selected gives -1, the same value as having no list. Selected rows are not checked against
// rowCount.
int32_t InsertionIndex(const std::vector<int32_t>& selectedRows, int32_t rowCount)
{
    if (rowCount < 0)
        return -1;
    if (selectedRows.empty())
        return rowCount - 1;
    return *std::max_element(selectedRows.begin(), selectedRows.end());
}

// {true, false, true} gives rows {0, 2} and wholeBook false. With nothing selected, rows stays
// empty while wholeBook is true, so a caller must read the flag and not take empty rows to mean no
// documents.
RowChoice ChooseRows(const std::vector<bool>& selected)
{
    RowChoice choice;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (selected[i])
            choice.rows.push_back(int32_t(i));
        else
            choice.wholeBook = false;
    }
    // The loop has cleared the flag for each unselected row, so it has to be set again here when
    // none was selected.
    if (choice.rows.empty())
        choice.wholeBook = true;
    return choice;
}

bool CanSynchronize(const std::vector<UID>& selectedEntries, UID styleSource)
{
    // An empty selection passes, since it stands for the whole book.
    return !(selectedEntries.size() == 1 && selectedEntries[0] == styleSource);
}

namespace {

// Shared by the prepare, insert and remove commands, which take the same data interface. The
// result is empty when that interface cannot be had, so callers test it before processing.
InterfacePtr<ICommand> DocsCommand(ClassID cls, const SysFile& book, const std::vector<SysFile>& files,
                                   const std::vector<UID>& entries, int32_t position)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<IBookDocsCmdData> data(cmd, IBookDocsCmdData::kDefaultIID);
    if (!data)
        return {};
    data->SetBookPath(book);
    data->SetFiles(files);
    data->SetDocs(entries);
    data->SetPosition(position);
    return cmd;
}

} // namespace

int32_t AddDocuments(IBookShelf* shelf, const SysFile& book, const ZelString& titleKey, int32_t insertAfter)
{
    InterfacePtr<IOpenFileDialog> dialog(CreateObjectTyped<IOpenFileDialog>(kAddDocsFileDialogBoss));
    if (!dialog)
        return 1;
    // Translate changes the string in place, so it works on a copy of the caller's key.
    ZelString title = titleKey;
    title.Translate();
    ZelString family("PubFileFamily");
    family.Translate();
    dialog->AddExtension(family, ZelString(kHostDocumentExtension));
    SysFileList chosen;
    // Cancelling returns 0, so a caller cannot tell it from a successful insertion.
    if (!dialog->DoDialog(nullptr, &chosen, kTrue, &title))
        return 0;
    std::vector<SysFile> files;
    for (int32_t i = 0; i < chosen.Length(); ++i)
        files.push_back(chosen.GetNthSysFile(i));
    return InsertDocuments(shelf, book, files, insertAfter);
}

int32_t InsertDocuments(IBookShelf* shelf, const SysFile& book, const std::vector<SysFile>& files, int32_t insertAfter)
{
    IBookModel* model = shelf && shelf->GetBookCount() > 0 ? shelf->LookupBook(book) : nullptr;
    if (!model)
        return 1;
    CmdUtils::SequenceContext step(ZelString("Add Documents"));
    InterfacePtr<ICommand> prepare(DocsCommand(kBookPrepareDocsCmdBoss, book, files, {}, insertAfter));
    if (!prepare)
        return 1;
    int32_t result = CmdUtils::ProcessCommand(prepare);
    // A prepare that succeeds but lists no entries has nothing to insert; it is reported as 1 so
    // that the caller does not see success.
    if (result != 0 || prepare->GetItemList()->IsEmpty()) {
        step.Abort();
        return result != 0 ? result : 1;
    }
    // The insert command takes the entries that prepare listed, which is why prepare must be
    // processed first.
    InterfacePtr<ICommand> insert(DocsCommand(kBookInsertDocsCmdBoss, book, files, prepare->GetItemList()->UIDs(), insertAfter));
    result = insert ? CmdUtils::ProcessCommand(insert) : 1;
    // A result of 0 is possible only when insert exists, so the pointer is good here. The start is
    // clamped because insertAfter may be -1, an index that ScheduleRepaginate uses for the whole
    // book.
    if (result == 0 && !insert->GetItemList()->IsEmpty())
        result = Repaginate(model, std::max(insertAfter, 0), kFalse);
    if (result != 0) {
        step.Abort(); // nothing half done: the prepared entries go too
        return result;
    }
    return step.End();
}

int32_t RemoveDocuments(IBookShelf* shelf, const SysFile& book, const std::vector<UID>& entries, int32_t lowestRow)
{
    IBookModel* model = shelf ? shelf->LookupBook(book) : nullptr;
    if (!model || entries.empty())
        return 1;
    CmdUtils::SequenceContext step(ZelString("Remove Document"));
    InterfacePtr<ICommand> remove(DocsCommand(kBookRemoveDocsCmdBoss, book, {}, entries, -1));
    int32_t result = remove ? CmdUtils::ProcessCommand(remove) : 1;
    // The entries are already gone, so lowestRow now indexes what followed them: after removing
    // rows 2 and 4, index 2 holds the former row 3.
    if (result == 0)
        result = Repaginate(model, std::max(lowestRow, 0), kFalse);
    if (result != 0) {
        step.Abort();
        return result;
    }
    return step.End();
}

// Copies the pagination settings from the book onto the command, so that repaginating keeps the
// book's own options. The caller owns the returned reference and must take it into an
// InterfacePtr, as Repaginate does.
ICommand* BuildRepaginateCommand(IBookModel* book, int32_t startIndex, bool16 force)
{
    if (!book)
        return nullptr;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookRepaginateCmdBoss));
    InterfacePtr<IBookPagination> settings(cmd, IBookPagination::kDefaultIID);
    InterfacePtr<IBookPagination> stored(book->GetBookRef(), IBookPagination::kDefaultIID);
    InterfacePtr<IIntData> start(cmd, IIntData::kDefaultIID);
    InterfacePtr<IBoolData> forced(cmd, IBoolData::kDefaultIID);
    if (!settings || !stored || !start || !forced)
        return nullptr;
    settings->SetPageOrder(stored->GetPageOrder());
    settings->SetInsertBlankPage(stored->GetInsertBlankPage());
    settings->SetAutoPagination(stored->GetAutoPagination());
    settings->SetBookRef(book->GetBookRef());
    start->Set(startIndex);
    forced->Set(force);
    // The interface pointers are let go before the command is handed over, leaving the caller's
    // reference as the only one from here.
    settings = {};
    stored = {};
    start = {};
    forced = {};
    return cmd.forget();
}

int32_t Repaginate(IBookModel* book, int32_t startIndex, bool16 force)
{
    InterfacePtr<ICommand> cmd(BuildRepaginateCommand(book, startIndex, force));
    // A command that could not be built counts as 0, so it does not make an insertion or removal
    // abort.
    return cmd ? CmdUtils::ProcessCommand(cmd) : 0;
}

int32_t ScheduleRepaginate(IBookModel* book)
{
    InterfacePtr<ICommand> cmd(BuildRepaginateCommand(book, -1, kFalse));
    return cmd ? CmdUtils::ScheduleCommand(cmd) : 0;
}

bool ScheduleSingleStyleSource(IBookModel* book)
{
    InterfacePtr<IBookDocList> list(book ? book->GetBookRef() : UIDRef(), IBookDocList::kDefaultIID);
    // The order of the tests matters: the count must be 1 before document 0 is read, and book is
    // dereferenced only once a list was found. Stopping when the source is already right keeps
    // repeated fills from scheduling the same command again.
    if (!list || list->GetDocCount() != 1 || list->GetNthDoc(0) == book->GetStyleSourceUID())
        return false;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookSetStyleSourceCmdBoss));
    InterfacePtr<IBookStyleSourceCmdData> data(cmd, IBookStyleSourceCmdData::kDefaultIID);
    if (!data)
        return false;
    data->Set(book->GetBookFile(), list->GetNthDoc(0));
    return CmdUtils::ScheduleCommand(cmd) == 0;
}

bool IsSingleSelectionMissing(const UIDList& selectedEntries)
{
    Utils<IBookUtils> utils;
    // The length is tested first because GetRef(0) needs an entry to be there.
    return utils && selectedEntries.Length() == 1 &&
           utils->GetDocStatus(selectedEntries.GetRef(0)) == IBookUtils::kDocMissing;
}

int32_t BringEntryDocumentForward(IApplication* app, const UIDRef& entry, const std::function<int32_t()>& replace,
                                  UIDRef* document)
{
    // Cleared before anything can fail, so every early return leaves the caller an empty
    // reference.
    if (document)
        *document = UIDRef();
    InterfacePtr<IBookDocEntry> e(entry, IBookDocEntry::kDefaultIID);
    if (!e || !app)
        return 1;
    ZelString path;
    e->GetFullPath(&path);
    const std::string wanted = path.GetPlatformString();
    for (int32_t i = 0; i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        // Open documents are matched by exact path text before any attempt to open the file.
        if (doc && doc->GetSysFile().GetPath() == wanted) {
            app->SetFrontDocument(doc);
            if (document)
                *document = UIDRef(doc->GetDocDataBase(), doc->GetDocDataBase()->GetRootUID());
            return 0;
        }
    }
    Utils<IBookUtils> utils;
    // A file that cannot be read, and not just one that is absent, falls through to the
    // replacement question.
    if (utils && utils->IsReadableDocument(SysFile(wanted))) {
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef opened;
        const int32_t result = files ? files->Open(SysFile(wanted), &opened) : 1;
        if (result == 0 && document)
            *document = opened;
        return result;
    }
    ZelString text("^1 is missing. Do you want to replace it with a new document?");
    ReplaceStringParameters(&text, &path);
    Utils<IAlertMgr> alerts;
    // Without an alert manager the answer is 2, which is treated like a refusal.
    const int32_t answer = alerts ? alerts->ModalAlert(text, ZelString("Yes"), ZelString("No"), ZelString(), 1, 4) : 2;
    // *document stays empty on this path, even when the replacement succeeds.
    return answer == 1 && replace ? replace() : 0;
}

int32_t OpenSelectedDocuments(IApplication* app, const UIDList& entries,
                              const std::function<int32_t(const UIDRef&)>& replace)
{
    constexpr int32_t kOpenCancelled = 0xe04;
    CmdUtils::SequenceContext step(ZelString("Open Documents"));
    int32_t result = 0;
    for (int32_t i = 0; i < entries.Length(); ++i) {
        const UIDRef entry = entries.GetRef(i);
        UIDRef doc;
        // The lambda itself is never empty, so a missing replace callback is handled inside it and
        // yields 0.
        result = BringEntryDocumentForward(app, entry, [&] { return replace ? replace(entry) : 0; }, &doc);
        // Only a cancelled open stops the loop; after another failure the next entry is still
        // tried.
        if (result == kOpenCancelled)
            break;
    }
    return result;
}

// Pages named "iii" to "12" give "iii-12", and a lone page "5" gives "5" and not "5-5". A null
// document gives an empty string.
std::string DocumentPageRange(IDataBase* document)
{
    InterfacePtr<IPageList> pages(document, document ? document->GetRootUID() : kInvalidUID, IPageList::kDefaultIID);
    const int32_t n = pages ? pages->GetPageCount() : 0;
    if (n <= 0)
        return {};
    ZelString first, last;
    pages->GetPageString(pages->GetNthPageUID(0), &first);
    if (n == 1)
        return first.GetPlatformString();
    pages->GetPageString(pages->GetNthPageUID(n - 1), &last);
    return first.GetPlatformString() + "-" + last.GetPlatformString();
}

namespace {

// Returns true only when a command ran and succeeded; false covers a document outside the book, a
// mark already as wanted and a failed command alike. A null unlessRange skips the range
// comparison.
bool SetChanged(IBookModel* book, const SysFile& document, bool changed, const std::string* unlessRange)
{
    InterfacePtr<IBookDocList> list(book ? book->GetBookRef() : UIDRef(), IBookDocList::kDefaultIID);
    const UID entry = list ? list->FindDoc(document) : kInvalidUID;
    InterfacePtr<IBookDocEntry> e(book ? book->GetBookRef().GetDataBase() : nullptr, entry, IBookDocEntry::kDefaultIID);
    if (!e)
        return false;
    if (unlessRange) {
        ZelString stored;
        e->GetPageRange(&stored);
        if (stored.GetPlatformString() == *unlessRange)
            return false;
    }
    // bool16 is reduced to a plain bool before comparing, so any nonzero value counts as changed.
    if ((e->IsChanged() != kFalse) == changed)
        return false;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookSetDocChangedCmdBoss));
    InterfacePtr<IBoolData> flag(cmd, IBoolData::kDefaultIID);
    if (!flag)
        return false;
    flag->Set(changed ? kTrue : kFalse);
    cmd->SetItemList(UIDList(book->GetBookRef().GetDataBase(), {entry}));
    return CmdUtils::ProcessCommand(cmd) == 0;
}

} // namespace

// With "1-8" stored, saving as "1-8" leaves the mark alone, while saving as "1-10" sets it. An
// equal range does not clear a mark set earlier.
bool NoteDocumentSaved(IBookModel* book, const SysFile& document, const std::string& pageRange)
{
    return SetChanged(book, document, true, &pageRange);
}

bool NoteDocumentOpened(IBookModel* book, const SysFile& document)
{
    return SetChanged(book, document, false, nullptr);
}

int32_t CreateBookFile(const SysFile& file)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookCreateCmdBoss));
    InterfacePtr<IBookFileCmdData> data(cmd, IBookFileCmdData::kDefaultIID);
    if (!data)
        return 1;
    data->SetPath(ZelString(file.GetPath()));
    cmd->SetName(ZelString("New Book"));
    return CmdUtils::ProcessCommand(cmd);
}

int32_t OpenBookFile(const SysFile& file, bool shared)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBookOpenCmdBoss));
    InterfacePtr<IBookFileCmdData> data(cmd, IBookFileCmdData::kDefaultIID);
    if (!data)
        return 1;
    data->SetPath(ZelString(file.GetPath()));
    data->SetOpenShared(shared ? kTrue : kFalse);
    cmd->SetName(ZelString("Open Book"));
    return CmdUtils::ProcessCommand(cmd);
}

// A busy panel or a missing shelf gives true before the disk is looked at, so true does not prove
// that the book is open.
bool EnsureBookOpen(IBookShelf* shelf, const SysFile& book, bool busy)
{
    if (busy || !shelf)
        return true;
    struct stat st {};
    // The file is checked even for a book already on the shelf, so an open book whose file has
    // gone gives false.
    if (book.GetPath().empty() || ::stat(book.GetPath().c_str(), &st) != 0)
        return false;
    if (!shelf->LookupBook(book))
        (void)OpenBookFile(book, true);
    return true;
}

} // namespace binderon
