// The managed document-file handler (class 0x9d27): the host's handler with
// the workgroup rules on Save, Save As, Save a Copy and Close. Saves into a
// mounted workgroup folder are refused (only the workgroup's own Save As
// puts a file there); a managed document saved elsewhere leaves its
// management behind.
//
// The management is put back when a Save As fails, and always after a Save
// a Copy: the copy is unmanaged, the open document stays managed.
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"

#include <filesystem>
#include <memory>

namespace lumerin {

namespace {

// Used both as a return value and as the global error code; Close compares the global code with it
// to tell a cancel from a real failure.
constexpr int32_t kCancelled = 2;
constexpr int32_t kSaveFileTypeOption = 0x8006;

// Sets the global error code as well as returning it, because Close discards the result of SaveAs
// and looks at the global code instead.
int32_t Cancel()
{
    ErrorUtils::ZelSetGlobalErrorCode(kCancelled);
    return kCancelled;
}

// What Remove Management takes from a document, kept to put back.
class ManagementSnapshot {
public:
    // Has to run before the remove command, while the record, its URL and the texts can still be
    // read. Returns false, with nothing stored, when the document has no record; Restore must then
    // not be called.
    bool Take(const UIDRef& document)
    {
        IDataBase* db = document.GetDataBase();
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        InterfacePtr<IWorkflowDocumentState> state(document, IWorkflowDocumentState::kDefaultIID);
        if (!db || !data || !state || !data->HasRecord())
            return false;
        m_record = data->GetRecord();
        m_recordClass = db->GetClass(m_record);
        m_recordURL = RecordURL(db, m_record);
        m_lock = state->GetSecondRecord();
        // A document may have no second record. The class then stays kInvalidClass, which Restore
        // takes as the sign to leave the second record alone.
        m_lockClass = db->IsValidUID(m_lock) ? db->GetClass(m_lock) : kInvalidClass;
        m_lockURL = RecordURL(db, m_lock);
        // GetText hands over a string that is deleted here, or null, which is kept as an empty
        // text.
        std::unique_ptr<ZelString> text(state->GetText());
        m_stateText = text ? *text : ZelString();
        InterfacePtr<IDocumentInfo> info(document, IDocumentInfo::kDefaultIID);
        m_workgroupText = info ? info->GetWorkgroupText() : ZelString();
        m_modified = db->IsModified();
        return true;
    }
    // Puts the records back under their old UIDs, then the texts. A document that has a record
    // again is left untouched. With keepModifiedState the modified flag returns to what Take saw,
    // so a document with unsaved edits still counts as modified after Save a Copy; without it the
    // flag stays as it was when Restore was entered.
    void Restore(const UIDRef& document, bool keepModifiedState)
    {
        IDataBase* db = document.GetDataBase();
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        InterfacePtr<IWorkflowDocumentState> state(document, IWorkflowDocumentState::kDefaultIID);
        if (!db || !data || !state || data->HasRecord())
            return;
        // Read before the writes below, which could themselves mark the database as modified; the
        // flag is set as the last step for the same reason.
        const bool16 modifiedNow = db->IsModified();
        NonRecordingScope quiet(db);
        // The UID is recreated only if it is gone, with the class it had. If that fails nothing is
        // restored, so the document never names a record that does not exist.
        if (!db->IsValidUID(m_record) && !db->RecreateUID(m_record, m_recordClass))
            return;
        if (InterfacePtr<IWorkflowURLData> url{db, m_record, IWorkflowURLData::kDefaultIID})
            url->SetURL(m_recordURL);
        data->SetRecord(m_record);
        // The second record is optional: without one at Take, or if its UID can't be recreated,
        // the rest of the management is still put back.
        if (m_lockClass != kInvalidClass && (db->IsValidUID(m_lock) || db->RecreateUID(m_lock, m_lockClass))) {
            if (InterfacePtr<IWorkflowURLData> url{db, m_lock, IWorkflowURLData::kDefaultIID})
                url->SetURL(m_lockURL);
            state->SetSecondRecord(m_lock);
        }
        state->SetText(m_stateText);
        if (InterfacePtr<IDocumentInfo> info{document, IDocumentInfo::kDefaultIID})
            info->SetWorkgroupText(m_workgroupText);
        db->SetModified(keepModifiedState ? m_modified : modifiedNow);
    }

private:
    // m_lock, m_lockClass and m_lockURL describe the second record of the document's state;
    // m_record and its companions describe the one in the document data.
    UID m_record, m_lock;
    ClassID m_recordClass, m_lockClass;
    ZelString m_recordURL, m_lockURL, m_stateText, m_workgroupText;
    bool16 m_modified = kFalse;
};

// Wraps a host handler of its own and forwards to it, adding steps in Save, SaveAs, SaveACopy and
// Close. When IsEnabled() is false these four forward too. Without a delegate, queries answer
// kFalse and operations return a failure code, so each new method needs the same null check.
class CManagedDocFileHandler : public CZelImplementation<IDocFileHandler> {
public:
    explicit CManagedDocFileHandler(IZelUnknown* boss)
        : CZelImplementation(boss), m_delegate(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss))
    {
    }

    bool16 CanSave(const UIDRef& d) override { return m_delegate ? m_delegate->CanSave(d) : kFalse; }
    // A document that needs a new name goes through this class's SaveAs, not the delegate's, so
    // that the folder check and the removal of the management apply. A plain save keeps the
    // management.
    int32_t Save(const UIDRef& document, int32_t uiFlags) override
    {
        if (!m_delegate)
            return IErrorUtils::kFailure;
        if (!IsEnabled())
            return m_delegate->Save(document, uiFlags);
        if (NeedsSaveAs(document))
            return SaveAs(document, nullptr, uiFlags, 0);
        return m_delegate->Save(document, uiFlags);
    }
    bool16 CanSaveAs(const UIDRef& d) override { return m_delegate ? m_delegate->CanSaveAs(d) : kFalse; }
    // The order matters: the target is settled and checked first, so a cancel or a refusal returns
    // before the document's management has been touched.
    int32_t SaveAs(const UIDRef& document, const SysFile* file, int32_t uiFlags, int32_t option) override
    {
        if (!m_delegate)
            return IErrorUtils::kFailure;
        if (!IsEnabled())
            return m_delegate->SaveAs(document, file, uiFlags, option);
        // With an error_code, exists() doesn't throw; on an error it gives false and the save
        // continues through the checks below.
        std::error_code ec;
        if (file && !file->GetPath().empty() && std::filesystem::exists(file->GetPath(), ec))
            return m_delegate->SaveAs(document, file, uiFlags, option);
        SysFile target;
        if (const int32_t asked = Target(document, file, uiFlags, false, &target); asked != 0)
            return asked;
        if (RefusedAsManagedFolder(target))
            return Cancel();
        ManagementSnapshot management;
        // The management has to be gone before the delegate writes the file, or the new file would
        // carry it. False also stands for a document that was not managed, where there is nothing
        // to put back.
        const bool removed = RemoveManagement(document, &management);
        const int32_t result = m_delegate->SaveAs(document, &target, uiFlags, option);
        if (result != 0 && removed)
            management.Restore(document, true); // nothing was saved: the document stays as it was
        return result;
    }
    bool16 CanSaveACopy(const UIDRef& d) override { return m_delegate ? m_delegate->CanSaveACopy(d) : kFalse; }
    // Works like SaveAs up to the delegate's call, but the management returns whatever the result,
    // since the open document still belongs to its old file.
    int32_t SaveACopy(const UIDRef& document, const SysFile* file, int32_t uiFlags, int32_t option) override
    {
        if (!m_delegate)
            return IErrorUtils::kFailure;
        if (!IsEnabled())
            return m_delegate->SaveACopy(document, file, uiFlags, option);
        SysFile target;
        if (const int32_t asked = Target(document, file, uiFlags, true, &target); asked != 0)
            return asked;
        if (RefusedAsManagedFolder(target))
            return Cancel();
        ManagementSnapshot management;
        const bool removed = RemoveManagement(document, &management);
        const int32_t result = m_delegate->SaveACopy(document, &target, uiFlags, option);
        if (removed)
            management.Restore(document, true); // the copy is unmanaged, the document stays managed
        return result;
    }
    bool16 CanRevert(const UIDRef& d) override { return m_delegate ? m_delegate->CanRevert(d) : kFalse; }
    int32_t Revert(UIDRef* d, int32_t uiFlags) override { return m_delegate ? m_delegate->Revert(d, uiFlags) : 1; }
    bool16 CanClose(const UIDRef& d) override { return m_delegate ? m_delegate->CanClose(d) : kFalse; }
    // Asks about unsaved changes itself, then closes through the delegate. The loop ends when the
    // user declines to save, when a save leaves no error, or on a cancel if cancelling is allowed.
    int32_t Close(const UIDRef& document, int32_t uiFlags, bool16 cancelAllowed, bool16 lastClose) override
    {
        if (!m_delegate)
            return IErrorUtils::kFailure;
        m_document = document;
        if (!IsEnabled())
            return m_delegate->Close(document, uiFlags, cancelAllowed, lastClose);
        if (lastClose && IsDocumentModified(document) && uiFlags != kSuppressUI) {
            for (;;) {
                const AskAnswer answer = m_delegate->AskToSave(document, uiFlags, cancelAllowed);
                // Where the caller doesn't allow a cancel, the answer is ignored and the question
                // is put again.
                if (answer == kCancelSave) {
                    if (cancelAllowed)
                        return Cancel();
                    continue;
                }
                if (answer == kDontSave)
                    break;
                // Both results are dropped; the global error code read next decides. With
                // cancelAllowed false, a cancelled Save As leaves 2, which is neither returned nor
                // 0, so its text, if any, is shown, the code is cleared and the user is asked
                // again.
                NeedsSaveAs(document) ? (void)SaveAs(document, nullptr, uiFlags, 0) : (void)m_delegate->Save(document, uiFlags);
                const int32_t error = ErrorUtils::ZelGetGlobalErrorCode();
                if (error == kCancelled && cancelAllowed)
                    return kCancelled;
                if (error == 0)
                    break;
                const ZelString text = ErrorUtils::ZelGetGlobalErrorString();
                if (!text.IsEmpty())
                    vistrel::CAlert::WarningAlert(text);
                // Cleared so that the next round doesn't take this failure for its own.
                ErrorUtils::ZelSetGlobalErrorCode(0);
            }
        }
        // The question has been settled above, so the delegate gets kSuppressUI whatever flags the
        // caller passed.
        return m_delegate->Close(m_document, kSuppressUI, cancelAllowed, lastClose);
    }
    AskAnswer AskToSave(const UIDRef& d, int32_t uiFlags, bool16 cancelAllowed) override
    {
        return m_delegate ? m_delegate->AskToSave(d, uiFlags, cancelAllowed) : kCancelSave;
    }
    void GetDefaultSaveAsName(const UIDRef& d, ZelString* name, int32_t* type) override
    {
        if (m_delegate)
            m_delegate->GetDefaultSaveAsName(d, name, type);
    }
    void GetDefaultSaveACopyName(const UIDRef& d, ZelString* name, int32_t* type) override
    {
        if (m_delegate)
            m_delegate->GetDefaultSaveACopyName(d, name, type);
    }
    int32_t New(UIDRef* d) override { return m_delegate ? m_delegate->New(d) : 1; }
    int32_t Open(const SysFile& f, UIDRef* d) override { return m_delegate ? m_delegate->Open(f, d) : 1; }

private:
    // True for a document without a path, one marked for saving under a new name, a recovered one,
    // and a reference that gives no IDocument.
    static bool NeedsSaveAs(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        return !doc || doc->GetSysFile().GetPath().empty() || doc->IsSaveUnderNewName() || doc->IsRecovered();
    }

    // The given file, else the user's choice (2 when cancelled).
    int32_t Target(const UIDRef& document, const SysFile* file, int32_t uiFlags, bool copy, SysFile* target)
    {
        // A path from the caller is taken as it is, without a dialog; a file object with an empty
        // path counts as none given.
        if (file && !file->GetPath().empty()) {
            *target = *file;
            return 0;
        }
        // Without UI nobody can be asked for a name, so a missing file ends as a cancel.
        if (uiFlags == kSuppressUI)
            return Cancel();
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
        if (!dialog)
            return Cancel();
        ZelString name;
        int32_t type = 0;
        copy ? GetDefaultSaveACopyName(document, &name, &type) : GetDefaultSaveAsName(document, &name, &type);
        dialog->SetFileTypeOption(kSaveFileTypeOption);
        dialog->SetDefaultName(name);
        dialog->SetFileType(type);
        if (copy)
            dialog->SetTitle(ZelString("Save a Copy"));
        if (!dialog->DoDialog(target))
            return Cancel();
        return 0;
    }

    // A target inside a mounted workgroup folder: the user is told which
    // server manages it, and nothing is saved.
    static bool RefusedAsManagedFolder(const SysFile& target)
    {
        ZelString url;
        int32_t index = -1;
        if (!FindServerForLocalFile(ZelString(target.GetPath()), &url, &index))
            return false;
        InterfacePtr<IWorkgroupServerList> list(GetServerList());
        // If the list or the index gives no server, the save is still refused and the alert shows
        // an empty nickname.
        InterfacePtr<IWorkgroupServerData> server(list && index >= 0 ? list->GetServer(index) : nullptr);
        const ZelString path(target.GetPath());
        const ZelString nickname = server ? server->GetNickname() : ZelString();
        ShowErrorAlert(Message("0x9e_0093", &path, &nickname));
        return true;
    }

    // True only when the management was taken away and the snapshot can restore it. The snapshot
    // comes before the command, since afterwards the record can no longer be read.
    static bool RemoveManagement(const UIDRef& document, ManagementSnapshot* snapshot)
    {
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        if (!data || !data->IsManaged() || !snapshot->Take(document))
            return false;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRemoveManagementCmdBoss));
        if (!cmd)
            return false;
        if (InterfacePtr<IUIDData> which{cmd, IUIDData::kDefaultIID})
            which->Set(document);
        cmd->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
        NonRecordingScope quiet(document.GetDataBase());
        if (CmdUtils::ProcessCommand(cmd) != 0) {
            // Cleared because Close reads the global code after the save and would take this
            // failure for the save's.
            ErrorUtils::ZelSetGlobalErrorCode(0);
            return false;
        }
        return true;
    }

    InterfacePtr<IDocFileHandler> m_delegate;
    UIDRef m_document;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CManagedDocFileHandler, kManagedDocFileHandlerImpl)

} // namespace lumerin
