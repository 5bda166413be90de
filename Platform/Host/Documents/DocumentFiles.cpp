// The file side of documents: the host's document file handler (0xe19) with
// its questions and save-file dialog, each document's handler class (0x16c)
// and the session's handler registry (0x15f), the open commands 0x730b and
// 0x730c, the recent documents, the application's state (0x101d), the
// document information (0x12606, command 0x1260a), the host's unique files,
// and the announcements of the document commands on the application's
// subject (protocol 0xe01).
//
// Trap: the handler's questions and dialog belong to the widget layer above;
// they are reached by ID (IAlertMgr, the save-file dialog class), never by a
// header of that layer.
#include "Platform/Host/Documents/DocumentsPart.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/FileUtils.h"
#include "Platform/Public/IAlertMgr.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

namespace host {

namespace {

constexpr ImplementationID kDocFileHandlerClassImpl{0xfe4b};
constexpr ImplementationID kDocFileHandlerRegistryImpl{0xfe4c};
constexpr ImplementationID kApplicationStateImpl{0xfe4d};
constexpr ImplementationID kDocumentInfoImpl{0xfe4e};
constexpr ImplementationID kDocumentInfoCmdImpl{0xfe4f};
constexpr ImplementationID kRecentDocumentsImpl{0xfe49};
constexpr ImplementationID kHostFilesImpl{0xfe4a};
constexpr ImplementationID kOpenFileCmdImpl{0xfed3};
constexpr ImplementationID kOpenFileCopyCmdImpl{0xfed4};
constexpr ImplementationID kOpenFileCmdDataImpl{0xfed5};
constexpr ImplementationID kDocumentListAnnouncerImpl{0xfed6};

// Used as the file type for both the Save As and the Save a Copy suggestion, because
// GetDefaultSaveACopyName takes its type from GetDefaultSaveAsName. A change here reaches both
// dialogs.
constexpr int32_t kLayoutDocumentFileType = 257;
// Upper bound on the names CreateUniqueFile tries. Another round happens only after a name turned
// out to be taken, so with a random suffix the limit is rarely reached; it is there to give the
// loop an end.
constexpr int kUniqueFileAttempts = 100;

// Passes a code through and, when it is not zero, records it as the global error on the way, so
// one return statement reports both to the caller and to the global error state. Codes that come
// back from ProcessCommand or from another handler method are handed on without it.
int32_t Result(int32_t code)
{
    if (code != 0)
        ErrorUtils::ZelSetGlobalErrorCode(code);
    return code;
}

// True when the document's database is tied to a file with a path. A new document fails here,
// which sends Save on to SaveAs and makes CanRevert say no, as there is nothing on disk to go back
// to.
bool HasFile(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    return db && db->GetSysFile() && !db->GetSysFile()->GetPath().empty();
}

// Free functions have no boss of their own to start from, so the way goes from the utilities boss
// to the host and on to the application object, where the list lives. Without a host the result is
// nil. The reference belongs to the caller, which is why AddRecent puts it in an InterfacePtr.
IRecentDocuments* QueryRecentDocuments()
{
    InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(IHostLink::kDefaultIID));
    PlugInHost* host = HostOf(utils);
    return host ? static_cast<IRecentDocuments*>(QueryInterfaceOrNil(host->ApplicationObject(), IRecentDocuments::kDefaultIID))
                : nullptr;
}

// A missing list or a file without a path is passed over without an error, because the document
// operation that led here has already succeeded and must not be reported as failed.
void AddRecent(const SysFile& file)
{
    InterfacePtr<IRecentDocuments> recent(QueryRecentDocuments());
    if (recent && !file.GetPath().empty())
        recent->Add(file);
}

// ---- the file handler ------------------------------------------------------------

class CDocFileHandler : public CZelImplementation<IDocFileHandler> {
public:
    explicit CDocFileHandler(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 CanSave(const UIDRef& document) override { return HasFile(document) ? kTrue : kFalse; }
    // Writes in place only when the document has a file and may go back into it. A document that
    // was recovered, or converted while opening, has a file too, but IsSaveUnderNewName sends it
    // to SaveAs, so that the original is not overwritten.
    int32_t Save(const UIDRef& document, int32_t uiFlags) override
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        if (!doc)
            return Result(IErrorUtils::kFailure);
        if (!HasFile(document) || doc->IsSaveUnderNewName())
            return SaveAs(document, nullptr, uiFlags, 0);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSaveDocCmdBoss));
        if (!cmd)
            return Result(IErrorUtils::kFailure);
        cmd->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
        return CmdUtils::ProcessCommand(cmd);
    }
    bool16 CanSaveAs(const UIDRef& document) override { return document.GetDataBase() ? kTrue : kFalse; }
    // Settles the target file first, then runs the command with the document in its item list and
    // the file in its file data. The recent documents are told only after the command has
    // succeeded, so a cancelled dialog or a failed write leaves that list as it was.
    int32_t SaveAs(const UIDRef& document, const SysFile* file, int32_t uiFlags, int32_t) override
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        if (!doc)
            return Result(IErrorUtils::kFailure);
        SysFile target;
        if (const int32_t asked = Target(document, file, uiFlags, false, target); asked != 0)
            return asked;
        // The interface was needed only to show that the reference names a document. It is given
        // up here, so none is held on the document while the command works on it.
        doc = InterfacePtr<IDocument>();
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSaveAsDocCmdBoss));
        if (!cmd)
            return Result(IErrorUtils::kFailure);
        cmd->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
        InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(target);
        if (const int32_t saved = CmdUtils::ProcessCommand(cmd); saved != 0)
            return saved;
        AddRecent(target);
        return 0;
    }
    bool16 CanSaveACopy(const UIDRef& document) override { return document.GetDataBase() ? kTrue : kFalse; }
    // Unlike SaveAs this goes straight to the database, without a command, and adds nothing to the
    // recent documents. The yes or no of the database becomes 0 or kFailure.
    int32_t SaveACopy(const UIDRef& document, const SysFile* file, int32_t uiFlags, int32_t) override
    {
        if (!document.GetDataBase())
            return Result(IErrorUtils::kFailure);
        SysFile target;
        if (const int32_t asked = Target(document, file, uiFlags, true, target); asked != 0)
            return asked;
        return Result(document.GetDataBase()->SaveACopy(target) ? 0 : IErrorUtils::kFailure);
    }
    bool16 CanRevert(const UIDRef& document) override { return CanSave(document); }
    // A revert is a close without saving, followed by a fresh open of the same file. The reference
    // goes in naming the document to drop and comes out naming the new one, which lives in another
    // database object. UIDRefs and interfaces a caller kept from before must not be used
    // afterwards.
    int32_t Revert(UIDRef* document, int32_t) override
    {
        if (!document || !CanRevert(*document))
            return Result(IErrorUtils::kFailure);
        // Copied by value: the file object belongs to the database, and Close destroys that
        // database before OpenAs needs the path.
        const SysFile file = *document->GetDataBase()->GetSysFile();
        // With kSuppressUI, Close does not ask about unsaved changes, which a revert is there to
        // throw away.
        if (const int32_t closed = Close(*document, kSuppressUI, kFalse, kTrue); closed != 0)
            return closed;
        return OpenAs(file, document, true);
    }
    bool16 CanClose(const UIDRef& document) override { return document.GetDataBase() ? kTrue : kFalse; }
    // Asks only when this is the last close, questions are allowed and the document is modified;
    // in other cases it goes straight to the close command. A cancelled question or a failed save
    // returns before that command, so the document stays open with its changes.
    int32_t Close(const UIDRef& document, int32_t uiFlags, bool16 cancelAllowed, bool16 lastClose) override
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        if (!doc)
            return Result(IErrorUtils::kFailure);
        if (lastClose && uiFlags != kSuppressUI && doc->IsModified()) {
            const AskAnswer answer = AskToSave(document, uiFlags, cancelAllowed);
            if (answer == kCancelSave)
                return Result(IErrorUtils::kCancel);
            if (answer == kSave)
                if (const int32_t saved = Save(document, uiFlags); saved != 0)
                    return saved;
        }
        // Must be released before the command runs, because closing destroys the database this
        // interface lives in.
        doc = InterfacePtr<IDocument>();
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCloseDocCmdBoss));
        if (!cmd)
            return Result(IErrorUtils::kFailure);
        // The close command reads its document from the UID data, not from the item list that the
        // save commands use.
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(document);
        return CmdUtils::ProcessCommand(cmd);
    }
    // Answer 1 saves and 2 does not; other numbers count as a cancel. When cancelling is not
    // allowed, the third button is given an empty text. Without an alert manager the answer is
    // taken as 2, and the close goes on without writing.
    AskAnswer AskToSave(const UIDRef& document, int32_t uiFlags, bool16 cancelAllowed) override
    {
        if (uiFlags == kSuppressUI)
            return kDontSave; // no question may be asked: nothing is written
        ZelString name;
        GetDefaultSaveAsName(document, &name, nullptr);
        ZelString text("Save changes to the document \"^1\" before closing?");
        // Puts the document's name in the place of ^1, so that a document called Plan gives: Save
        // changes to the document "Plan" before closing?
        ReplaceStringParameters(&text, &name);
        Utils<IAlertMgr> alerts;
        const int32_t answer = alerts ? alerts->ModalAlert(text, ZelString("Save"), ZelString("Don't Save"),
                                                           cancelAllowed ? ZelString("Cancel") : ZelString(), 1, 4)
                                      : 2;
        return answer == 1 ? kSave : answer == 2 ? kDontSave : kCancelSave;
    }
    // Both outputs are optional. If the reference leads to no document, the name is emptied, so a
    // caller does not go on with whatever its string held before.
    void GetDefaultSaveAsName(const UIDRef& document, ZelString* name, int32_t* fileType) override
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        // The cast gives both arms of the conditional the type void, which is needed because
        // GetName returns nothing.
        if (name)
            doc ? doc->GetName(name) : (void)(*name = ZelString());
        if (fileType)
            *fileType = kLayoutDocumentFileType;
    }
    // Puts the word between stem and extension. "Plan.txt" becomes "Plan copy.txt", "Plan.v2.txt"
    // becomes "Plan.v2 copy.txt", since only the last dot starts the extension, and "Untitled"
    // becomes "Untitled copy". An empty name stays empty.
    void GetDefaultSaveACopyName(const UIDRef& document, ZelString* name, int32_t* fileType) override
    {
        GetDefaultSaveAsName(document, name, fileType);
        if (name && !name->IsEmpty()) {
            std::filesystem::path p(name->GetPlatformString());
            *name = ZelString(p.stem().string() + " copy" + p.extension().string());
        }
    }
    // The command leaves the new document in its item list, and the length is checked before
    // GetRef(0) reads it. A caller that does not need the reference may pass nil; the document is
    // made all the same.
    int32_t New(UIDRef* document) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewDocCmdBoss));
        if (!cmd)
            return Result(IErrorUtils::kFailure);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        if (result == 0 && document && cmd->GetItemList()->Length() == 1)
            *document = cmd->GetItemList()->GetRef(0);
        return result;
    }
    int32_t Open(const SysFile& file, UIDRef* document) override { return OpenAs(file, document, false); }

private:
    // The file to write: the given one, else the user's choice (2 when the
    // user cancels or no question may be asked).
    int32_t Target(const UIDRef& document, const SysFile* file, int32_t uiFlags, bool copy, SysFile& target)
    {
        // A file object with an empty path counts as no file, so the caller is then asked just as
        // with a nil pointer.
        if (file && !file->GetPath().empty()) {
            target = *file;
            return 0;
        }
        if (uiFlags == kSuppressUI)
            return Result(IErrorUtils::kCancel);
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
        if (!dialog)
            return Result(IErrorUtils::kFailure);
        ZelString name;
        int32_t type = 0;
        copy ? GetDefaultSaveACopyName(document, &name, &type) : GetDefaultSaveAsName(document, &name, &type);
        dialog->SetTitle(copy ? ZelString("Save a Copy") : ZelString());
        dialog->SetDefaultName(name);
        dialog->SetFileType(type);
        // Result has already recorded the cancel as the global error, so SaveAs and SaveACopy can
        // return the code as it is.
        if (!dialog->DoDialog(&target))
            return Result(IErrorUtils::kCancel);
        return 0;
    }
    // Shared by Open and Revert, which differ only in the flag handed to the command. A successful
    // revert also counts as a use of the file and moves it to the top of the recent documents.
    static int32_t OpenAs(const SysFile& file, UIDRef* document, bool revert)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenDocCmdBoss));
        if (!cmd)
            return Result(IErrorUtils::kFailure);
        InterfacePtr<ISysFileData>(cmd, ISysFileData::kDefaultIID)->Set(file);
        // The sense is turned round here: the open command takes true for a plain open and false
        // for a revert.
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(revert ? kFalse : kTrue);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        if (result == 0 && document && cmd->GetItemList()->Length() == 1)
            *document = cmd->GetItemList()->GetRef(0);
        if (result == 0)
            AddRecent(file);
        return result;
    }
};

// Names, for one document, the class whose handler serves it. It starts out as the host's own
// handler and is held in memory only, since the class has no ReadWrite, so a reopened document
// begins with the default again.
class CDocFileHandlerClass : public CZelImplementation<IDocFileHandlerClass> {
public:
    explicit CDocFileHandlerClass(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetHandlerClass(ClassID cls) override { m_class = cls; }
    ClassID GetHandlerClass() override { return m_class; }

private:
    ClassID m_class = kDocFileHandlerBoss;
};

class CDocFileHandlerRegistry : public CZelImplementation<IDocFileHandlerRegistry> {
public:
    explicit CDocFileHandlerRegistry(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Creates the handler anew for the document it is asked about. If the class the document names
    // cannot be created, or does not offer the interface, the host's handler takes its place, so a
    // document does not lose saving and closing because its special handler is absent.
    IDocFileHandler* QueryHandler(const UIDRef& document) override
    {
        InterfacePtr<IDocFileHandlerClass> cls(document, IDocFileHandlerClass::kDefaultIID);
        if (cls && cls->GetHandlerClass() != kDocFileHandlerBoss)
            if (IDocFileHandler* handler = CreateObjectTyped<IDocFileHandler>(cls->GetHandlerClass()))
                return handler;
        return CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss);
    }
};

// ---- the application's lists and state -------------------------------------------

class CRecentDocuments : public CZelImplementation<IRecentDocuments> {
public:
    explicit CRecentDocuments(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t Count() override { return int32_t(m_files.size()); }
    // Index 0 is the file used last. An index outside the list, negative ones included, gives an
    // empty SysFile.
    SysFile GetNth(int32_t n) override { return n >= 0 && size_t(n) < m_files.size() ? m_files[size_t(n)] : SysFile(); }
    // Removes an older entry with the same path before inserting at the front, so adding B to A,
    // B, C gives B, A, C and not a second B. Paths are compared as text, so two spellings of one
    // file are two entries. What goes beyond kMaxRecent falls off the end.
    void Add(const SysFile& file) override
    {
        std::erase_if(m_files, [&](const SysFile& f) { return f.GetPath() == file.GetPath(); });
        m_files.insert(m_files.begin(), file);
        if (m_files.size() > size_t(kMaxRecent))
            m_files.resize(size_t(kMaxRecent));
    }
    void RemoveAll() override { m_files.clear(); }

private:
    std::vector<SysFile> m_files;
};

class CApplicationState : public CZelImplementation<IApplicationState> {
public:
    explicit CApplicationState(IZelUnknown* boss) : CZelImplementation(boss) {}
    // State 0 is the one that can be true: it holds until SetQuitting is told of a quit, and again
    // if that is taken back. Other numbers give kFalse.
    bool16 QueryState(int32_t which) override { return which == 0 && !m_quitting ? kTrue : kFalse; }
    void SetQuitting(bool16 quitting) override { m_quitting = quitting ? kTrue : kFalse; }

private:
    bool16 m_quitting = kFalse;
};

// ---- document information -------------------------------------------------------

class CDocumentInfo : public CZelImplementation<IDocumentInfo> {
public:
    explicit CDocumentInfo(IZelUnknown* boss) : CZelImplementation(boss) {}
    ZelString GetWorkgroupText() override { return m_workgroup; }
    // Setting the same text again returns early, so it does not mark the object dirty and cause a
    // needless write.
    void SetWorkgroupText(const ZelString& text) override
    {
        if (text == m_workgroup)
            return;
        m_workgroup = text;
        ZelUnknownDirty();
    }
    // One routine serves both directions: the stream either takes the text or fills it. The calls
    // made here are the stored layout, so another field changes the format of the data.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferString(m_workgroup); }

private:
    ZelString m_workgroup;
};

// The document information command: the string data becomes the workgroup
// text of the document of its item list (the front document without one).
class CDocumentInfoCmd : public Command {
public:
    explicit CDocumentInfoCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // The items serve only to find the database. The text goes to the information object on that
    // database's root, whichever objects the list holds.
    void Do() override
    {
        InterfacePtr<IStringData> text(this, IStringData::kDefaultIID);
        const UIDList* items = GetItemList();
        IDataBase* db = items && items->GetDataBase() ? items->GetDataBase() : GetTargetDataBase();
        InterfacePtr<IDocumentInfo> info(db, db ? db->GetRootUID() : kInvalidUID, IDocumentInfo::kDefaultIID);
        if (!info || !text)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        info->SetWorkgroupText(text->GetString());
    }
    ZelString* CreateName() override { return new ZelString("Document Information"); }
};

// ---- the open commands -------------------------------------------------------------

class COpenFileCmdData : public CZelImplementation<IOpenFileCmdData> {
public:
    explicit COpenFileCmdData(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Keeps its own copy of the file. The last two arguments are accepted for the interface's sake
    // and are not kept.
    void Set(const SysFile& file, int32_t uiFlags, int32_t, int32_t) override
    {
        m_file = file;
        m_uiFlags = uiFlags;
    }
    const SysFile& GetFile() override { return m_file; }
    int32_t GetUIFlags() override { return m_uiFlags; }

private:
    SysFile m_file;
    int32_t m_uiFlags = IDocFileHandler::kFullUI;
};

// Opens the data's file through the open-document command (so the open is
// signalled and announced); the item list gets the document. The copy form
// leaves the recent documents alone.
template <bool kRecent>
class COpenFileCmd : public Command {
public:
    explicit COpenFileCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<IOpenFileCmdData> data(this, IOpenFileCmdData::kDefaultIID);
        InterfacePtr<ICommand> open(CmdUtils::CreateCommand(kOpenDocCmdBoss));
        if (!data || !open || data->GetFile().GetPath().empty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<ISysFileData>(open, ISysFileData::kDefaultIID)->Set(data->GetFile());
        if (CmdUtils::ProcessCommand(open) != 0 || open->GetItemList()->Length() != 1)
            return; // the open set the error
        // Copied from the inner command, so whoever ran this one finds the opened document in its
        // item list just as after the open-document command itself.
        SetItemList(*open->GetItemList());
        if (kRecent)
            AddRecent(data->GetFile());
    }
    ZelString* CreateName() override { return new ZelString("Open"); }
};

// The document commands announce their state on the application's subject
// under the document-list protocol: before and once done. An undo never
// closes or opens a document again, so the undo or redo of a step they
// joined is not announced.
class CDocumentListAnnouncer : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CDocumentListAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        if (!cmd || (cmd->GetCommandState() != ICommand::kNotDone && cmd->GetCommandState() != ICommand::kDone))
            return;
        InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
        InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(IHostLink::kDefaultIID));
        PlugInHost* host = HostOf(utils);
        InterfacePtr<ISubject> subject(host ? host->ApplicationObject() : nullptr, ISubject::kDefaultIID);
        // The change sent is the command's own class and the command goes along as the sender. An
        // observer can so tell new, open and close apart and, once the command is done, read the
        // document from it.
        if (identity && subject)
            subject->Change(identity->GetClass(), IID_IDOCUMENTLISTPROTOCOL, cmd);
    }
};

// ---- the host's files ----------------------------------------------------------------

class CHostFiles : public CZelImplementation<IHostFiles> {
public:
    explicit CHostFiles(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Makes an empty file with a random part in its name and reports its path. The extension is
    // used as given, dot included: base "Report", extension ".txt" and the random number 42 give
    // "Report-0000002a.txt".
    bool16 CreateUniqueFile(const SysFile& folder, const ZelString& base, const ZelString& extension,
                            SysFile* file) override
    {
        const std::string& dir = folder.GetPath();
        std::string name = base.GetPlatformString();
        std::string ext = extension.GetPlatformString();
        // The length 2 is needed: built from the literal alone, the string would end before the
        // NUL, and only the slash would be searched for. Either character would make the name mean
        // another path than the one put together below.
        auto plain = [](const std::string& s) { return s.find_first_of(std::string("/\0", 2)) == std::string::npos; };
        if (dir.empty() || !plain(ext))
            return kFalse;
        // An unusable base name is replaced, while an unusable extension or an empty folder is
        // refused above: the base is only a hint for the reader, but the other two decide what the
        // file is and where it goes.
        if (name.empty() || !plain(name) || name == "." || name == "..")
            name = "Temp";
        std::random_device random;
        for (int i = 0; i < kUniqueFileAttempts; ++i) {
            char unique[16];
            std::snprintf(unique, sizeof unique, "-%08x", unsigned(random()));
            const std::string path = (std::filesystem::path(dir) / (name + unique + ext)).string();
            // Exclusive and private: never an existing file, never through a link.
            if (std::FILE* made = FileUtils::OpenNewFile(ZelString(path))) {
                // Closed at once. The empty file stays behind and holds the name until the caller
                // writes to it.
                std::fclose(made);
                if (file)
                    *file = SysFile(path);
                return kTrue;
            }
            // Only a name already taken is worth another try; a missing folder or a denied write
            // would fail the same way with the next name. The value comes from the open just made,
            // so no call that may change errno can go between.
            if (errno != EEXIST)
                return kFalse;
        }
        return kFalse;
    }
    // Uses the form of current_path that reports through an error code, so a working folder that
    // has been removed gives an empty SysFile and not an exception.
    SysFile GetCurrentFolder() override
    {
        std::error_code ec;
        const auto here = std::filesystem::current_path(ec);
        return ec ? SysFile() : SysFile(here.string());
    }
};

} // namespace

// Binds the classes to their implementation IDs, adds interfaces to bosses that other parts
// define, then defines the classes of its own. Error texts are joined, and an empty string means
// success, which RegisterDocumentsPart tests before it goes on to the next part.
std::string RegisterDocumentFilesPart(HostRegistrar& r)
{
    r.Implementation<CDocFileHandler>(kDocFileHandlerImpl);
    r.Implementation<CDocFileHandlerClass>(kDocFileHandlerClassImpl);
    r.Implementation<CDocFileHandlerRegistry>(kDocFileHandlerRegistryImpl);
    r.Implementation<CRecentDocuments>(kRecentDocumentsImpl);
    r.Implementation<CApplicationState>(kApplicationStateImpl);
    r.Implementation<CDocumentInfo>(kDocumentInfoImpl);
    r.Implementation<CDocumentInfoCmd>(kDocumentInfoCmdImpl);
    r.Implementation<COpenFileCmdData>(kOpenFileCmdDataImpl);
    r.Implementation<COpenFileCmd<true>>(kOpenFileCmdImpl);
    r.Implementation<COpenFileCmd<false>>(kOpenFileCopyCmdImpl);
    r.Implementation<CDocumentListAnnouncer>(kDocumentListAnnouncerImpl);
    r.Implementation<CHostFiles>(kHostFilesImpl);

    r.AddIn(kSessionBoss, {{IDocFileHandlerRegistry::kDefaultIID.Get(), kDocFileHandlerRegistryImpl.Get()}});
    r.AddIn(kApplicationBoss, {{IRecentDocuments::kDefaultIID.Get(), kRecentDocumentsImpl.Get()},
                               {IApplicationState::kDefaultIID.Get(), kApplicationStateImpl.Get()},
                               {ISubject::kDefaultIID.Get(), kSubjectImpl.Get()}});
    r.AddIn(kUtilsBoss, {{IHostFiles::kDefaultIID.Get(), kHostFilesImpl.Get()}});
    // These two sit on the document boss, so one document's handler class or workgroup text does
    // not affect another's, while the registry that reads the handler class is on the session.
    r.AddIn(kDocBoss, {{IDocFileHandlerClass::kDefaultIID.Get(), kDocFileHandlerClassImpl.Get()},
                       {IDocumentInfo::kDefaultIID.Get(), kDocumentInfoImpl.Get()}});
    const uint32_t announcer = ICommandAnnouncer::kDefaultIID.Get(), listImpl = kDocumentListAnnouncerImpl.Get();
    // Adds the announcer to the three commands that change which documents are open. It speaks
    // through the application's subject, which is why ISubject is added to the application above.
    for (ClassID cmd : {kNewDocCmdBoss, kOpenDocCmdBoss, kCloseDocCmdBoss})
        r.AddIn(cmd, {{announcer, listImpl}});
    std::string e;
    e += r.Class(kDocFileHandlerBoss, kInvalidClass, {{IDocFileHandler::kDefaultIID.Get(), kDocFileHandlerImpl.Get()}});
    e += r.Class(kDocumentInfoCmdBoss, kInvalidClass, {{0x1001, kDocumentInfoCmdImpl.Get()}, {0x1007, kStringDataImpl.Get()}});
    const uint32_t data = IOpenFileCmdData::kDefaultIID.Get(), dataImpl = kOpenFileCmdDataImpl.Get();
    e += r.Class(kOpenFileCmdBoss, kInvalidClass, {{0x1001, kOpenFileCmdImpl.Get()}, {data, dataImpl}});
    // Both open commands share the data implementation and differ only in the template instance:
    // this one is COpenFileCmd<false>, which does not touch the recent documents.
    e += r.Class(kOpenFileCopyCmdBoss, kInvalidClass, {{0x1001, kOpenFileCopyCmdImpl.Get()}, {data, dataImpl}});
    e += RegisterSaveCommandsPart(r);
    return e;
}

} // namespace host
