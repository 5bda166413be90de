// The tagged-text import provider: the host's import service finds it, asks
// whether a file or stream can be imported and imports one into a new
// story. The import is one step of the undo history: the new story and
// every edit of the builder, whose undo records the import's compound undo
// collects. The options, kept on the session workspace, and their dialog.
#include "Plug-ins/Filters/Bracketin/BracketinIDs.h"
#include "Plug-ins/Filters/Bracketin/ITTImportPrefs.h"
#include "Plug-ins/Filters/Bracketin/TTErrorLogFile.h"
#include "Plug-ins/Filters/Bracketin/TTHostStory.h"
#include "Plug-ins/Filters/Bracketin/TTStoryBuilder.h"
#include "Plug-ins/Filters/TaggedText/ITTAttrHandler.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IImportProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/RangeProgressBar.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

namespace bracketin {
namespace {

// Takes tagged text from the host's import service into a new story. CanImportFile and
// CanImportStream judge a source by its first bytes; Import may show the options dialog and then
// hands over to Run, which makes the story, lets TTStoryBuilder fill it through TTHostStory, and
// ends or aborts the command sequence around that work. The options live in CTTImportPrefs on the
// session: the options dialog writes them and Run reads them afterwards. The problem list reaches
// its dialog through gShownErrors, set just while that dialog is open. The outcome goes back as
// the global error code.
constexpr uint32_t kTextFileType = 0x54455854; // 'TEXT'
// The upper bound on what the two import tests read: a source shorter than this is judged by the
// bytes it has.
constexpr size_t kLongestHeader = 32;

// The bytes of a stream from its position to its end; the position goes
// back where it was.
std::vector<uint8_t> ReadRest(IZelStream* stream, size_t limit = SIZE_MAX)
{
    std::vector<uint8_t> bytes;
    if (!stream)
        return bytes;
    // The position is kept so that a test of the stream leaves it ready for the import that may
    // follow.
    const int64_t at = stream->Tell();
    const int64_t size = stream->Size();
    // A position at or past the end gives 0 rather than a wrapped size_t. With position 0, size
    // 100 and limit 32 the count is 32; with position 90 it is the remaining 10.
    const size_t count = size > at ? std::min(size_t(size - at), limit) : 0;
    bytes.resize(count);
    if (count)
        stream->XferBytes(bytes.data(), int32_t(count));
    stream->Seek(at, kSeekFromStart);
    return bytes;
}

// The one header test behind both the file and the stream check, so the same leading bytes get the
// same verdict in either.
bool Recognised(std::span<const uint8_t> firstBytes) { return taggedtext::DetectHeader(firstBytes).Recognised(); }

// The two options the dialog offers go through Store, which skips unchanged values and wraps a
// change in a transaction. ReadWrite carries them to and from the saved workspace.
class CTTImportPrefs final : public CZelImplementation<ITTImportPrefs> {
public:
    explicit CTTImportPrefs(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetProblemTagsSetting(int32_t value) override { Store(m_problemTags, value); }
    void SetConflictPolicy(int32_t value) override { Store(m_policy, value); }
    void SetThirdValue(int32_t value) override { m_third = value; }
    int32_t GetProblemTagsSetting() override { return m_problemTags; }
    int32_t GetConflictPolicy() override { return m_policy; }
    int32_t GetThirdValue() override { return m_third; }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Without a stream there is nothing to load, so the fields go back to the values they are
        // declared with.
        if (!s) {
            m_policy = m_problemTags = 0;
            m_third = 1;
            return;
        }
        // One body serves both directions. On writing, the locals carry the current values out; on
        // reading, XferInt16 overwrites them and they are copied back below. The policy comes
        // first and each value takes 16 bits: changing the order or the width would misread
        // workspaces already saved.
        int16_t policy = int16_t(m_policy), problemTags = int16_t(m_problemTags);
        s->XferInt16(policy);
        s->XferInt16(problemTags);
        m_policy = policy;
        m_problemTags = problemTags;
    }

private:
    void Store(int32_t& field, int32_t value)
    {
        // An equal value ends here, so confirming the dialog without a change opens no transaction
        // and marks nothing as dirty.
        if (field == value)
            return;
        // The change and its dirty mark both lie between BeginTransaction and EndTransaction. With
        // no database the value is still set and marked, just without a transaction.
        IDataBase* db = ::GetDataBase(this);
        if (db)
            db->BeginTransaction("Tagged Text Import Options");
        field = value;
        ZelUnknownDirty(kInvalidImpl, kTrue);
        if (db)
            db->EndTransaction();
    }
    int32_t m_policy = 0;
    int32_t m_problemTags = 0;
    int32_t m_third = 1;
};

// The options dialog: the conflict policy and whether problem tags show,
// read from and applied to the session's options.
class CTTImportOptionsController final : public vistrel::CDialogController {
public:
    explicit CTTImportOptionsController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        InterfacePtr<ITTImportPrefs> prefs(static_cast<ITTImportPrefs*>(
            QueryPreferences(ITTImportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
        if (!prefs)
            return;
        // A choice of two: a policy other than kFileDefinitionWins selects the publication's
        // definition.
        SetSelectedClusterWidget(kTTConflictClusterWidgetID,
                                 prefs->GetConflictPolicy() == ITTImportPrefs::kFileDefinitionWins
                                     ? kTTTaggedFileDefinitionWidgetID
                                     : kTTPublicationDefinitionWidgetID);
        SetTriStateControlData(kTTShowProblemTagsWidgetID,
                               prefs->GetProblemTagsSetting() == ITTImportPrefs::kShowProblemTags ? kTrue : kFalse);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<ITTImportPrefs> prefs(static_cast<ITTImportPrefs*>(
            QueryPreferences(ITTImportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
        if (!prefs)
            return;
        // The reverse of InitializeFields, but with the other fallback: if the cluster reports
        // anything but the publication widget, the file's definition wins. Each setter opens its
        // own transaction, so changing both options makes two.
        prefs->SetConflictPolicy(GetSelectedClusterWidget(kTTConflictClusterWidgetID) == kTTPublicationDefinitionWidgetID
                                     ? ITTImportPrefs::kDocumentDefinitionWins
                                     : ITTImportPrefs::kFileDefinitionWins);
        prefs->SetProblemTagsSetting(IsTriStateSelected(kTTShowProblemTagsWidgetID) ? ITTImportPrefs::kShowProblemTags
                                                                                     : ITTImportPrefs::kHideProblemTags);
    }
};

// The list the problem tags dialog shows while it is open (one import runs
// at a time, on the host's thread).
const taggedtext::TTErrorList* gShownErrors = nullptr;

// The host builds this controller from the dialog resource and hands it nothing but its boss, so
// the list to show has to come through gShownErrors. Without a list the field stays empty.
class CTTProblemTagsController final : public vistrel::CDialogController {
public:
    explicit CTTProblemTagsController(IZelUnknown* boss) : CDialogController(boss) {}
    void InitializeFields() override
    {
        SetTextControlData(kTTProblemTagsListWidgetID, ZelString(gShownErrors ? gShownErrors->DialogText() : ""));
    }
};

// "Save Log" asks for a file and writes the list there; the dialog stays
// open. A cancelled save-file dialog writes nothing.
class CTTProblemTagsObserver final : public CObserver {
public:
    explicit CTTProblemTagsObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override { Watch(true); }
    void AutoDetach() override { Watch(false); }
    void Update(ClassID change, ISubject*, ZelIID protocol, void*) override
    {
        // Presses of other buttons, and other protocols, are let through untouched. The check of
        // gShownErrors also guards the dereference further down.
        if (protocol != kButtonPressProtocol || change.Get() != kTTSaveLogButtonWidgetID.Get() || !gShownErrors)
            return;
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
        if (!dialog)
            return;
        dialog->SetFileTypeOption(kTTSaveLogFileKind);
        dialog->SetDefaultName(ZelString("TaggedtextErrorsLog.txt"));
        SysFile chosen;
        // The order of the && matters: a cancelled choice ends the test before WriteErrorLog runs,
        // so the alert appears just for a chosen path that could not be written.
        if (dialog->DoDialog(&chosen) && !WriteErrorLog(*gShownErrors, chosen.GetPath()))
            vistrel::CAlert::ErrorAlert(ZelString("The log could not be saved to \"" + chosen.GetPath() + "\"."));
    }

private:
    // Attaching and detaching share one lookup and the same protocol and attachment ID, so that
    // the detach matches what was attached. If the view or the button is not found, nothing
    // happens in either direction.
    void Watch(bool attach)
    {
        InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
        InterfacePtr<ISubject> button(view ? vistrel::FindRelatedWidget(view, kTTSaveLogButtonWidgetID) : nullptr,
                                      ISubject::kDefaultIID);
        if (button && attach)
            button->AttachObserver(this, kButtonPressProtocol, AttachedAs());
        else if (button)
            button->DetachObserver(this, kButtonPressProtocol, AttachedAs());
    }
};

// The modal dialog of the resource; the button that closed it, 0 when it
// could not be shown.
WidgetID RunDialog(int32_t resource)
{
    // A chain of queries in which a missing link passes null on to the next: no session gives no
    // application, and no application gives no dialog manager, which ends in 0.
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    if (!dialogs)
        return WidgetID(0);
    InterfacePtr<IDialog> dialog(
        dialogs->CreateNewDialog(RsrcSpec{0, kBracketinPlugInID, 501, uint32_t(resource)}, IDialogMgr::kModal));
    return dialog ? dialog->Open() : WidgetID(0);
}

// Whether the user confirmed the options dialog.
bool RunOptionsDialog() { return RunDialog(kTTImportOptionsDialogRsrc) == kOKButtonWidgetID; }

// Shows the problems of the import; false when the user cancelled there.
bool ShowProblemTags(const taggedtext::TTErrorList& errors)
{
    gShownErrors = &errors;
    const WidgetID pressed = RunDialog(kTTProblemTagsDialogRsrc);
    // The list belongs to the running import and dies with it, so the pointer is cleared as soon
    // as the modal dialog has closed.
    gShownErrors = nullptr;
    // Just the two cancel buttons count as a refusal; any other answer lets the import finish
    // normally.
    return pressed != kTTCancelImportButtonWidgetID && pressed != kCancelButtonWidgetID;
}

// The import's progress bar, moved when the share read has grown by more
// than two points; the user's cancel stops the import after the line read.
class ImportProgress {
public:
    explicit ImportProgress(uint64_t size) : m_size(size)
    {
        // The resource access is held while the bar is made, because the title is given as a
        // string key and not as the text the user sees.
        PlugInResourceAccess access;
        m_bar = std::make_unique<RangeProgressBar>(ZelString("TTProgressBarTitle"), 0, 100);
    }
    ~ImportProgress()
    {
        // The bar is filled on the way out even when the import stopped early; m_bar then closes
        // it as the member is destroyed.
        if (m_bar)
            m_bar->SetPosition(100);
    }
    bool operator()(uint64_t bytesRead)
    {
        // An empty file counts as fully read, which also avoids dividing by zero. In a file of
        // 1000 bytes, 29 bytes give 2 percent and leave the bar alone, while 30 give 3 and move
        // it; the next move comes at 6.
        const int32_t percent = m_size ? int32_t(std::min<uint64_t>(bytesRead * 100 / m_size, 100)) : 100;
        if (percent > m_shown + 2) {
            m_bar->SetPosition(percent);
            m_shown = percent;
        }
        // Asked on each call, also when the bar did not move, so a cancel between two moves is
        // noticed at the next report.
        return m_bar->WasCancelled();
    }

private:
    uint64_t m_size;
    int32_t m_shown = 0;
    std::unique_ptr<RangeProgressBar> m_bar;
};

// Keeps no state between imports: what one import needs lives on the stack of Run. The format and
// extension queries ignore their index because there is one of each.
class CTTImportProvider final : public CZelImplementation<IImportProvider> {
public:
    explicit CTTImportProvider(IZelUnknown* boss) : CZelImplementation(boss) {}

    int32_t CountFileTypes() override { return 1; }
    uint32_t GetFileType(int32_t) override { return kTextFileType; }
    uint32_t GetDataFlavor(int32_t) override { return 0; }
    int32_t Reserved6() override { return 0; }
    uint32_t GetExternalDataFlavor(int32_t) override { return 0; }
    int32_t CountFormats() override { return 1; }
    ZelString GetFormatName(int32_t) override { return ZelString("Marrowby Tagged Text"); }
    int32_t CountExtensions(int32_t) override { return 1; }
    ZelString GetExtension(int32_t, int32_t) override { return ZelString("TXT"); }

    // Files carry no type here: the extension stands for it.
    int32_t CanImportFile(const SysFile& file) override
    {
        const std::string& path = file.GetPath();
        // A dot in a folder name does no harm: "/a.b/notes" gives "B/NOTES" as its extension,
        // which is not "TXT".
        const size_t dot = path.rfind('.');
        std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (extension != "TXT")
            return kCannotImport;
        std::ifstream in(path, std::ios::binary);
        uint8_t head[kLongestHeader] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // gcount is the number of bytes really read, so a short file is judged without the zero
        // padding, and a file that cannot be opened gives an empty span.
        return Recognised({head, size_t(in.gcount())}) ? kFullImport : kCannotImport;
    }
    int32_t CanImportStream(IZelStream* stream) override
    {
        const std::vector<uint8_t> head = ReadRest(stream, kLongestHeader);
        return Recognised(head) ? kFullImport : kCannotImport;
    }

    void Import(IDataBase* db, IZelStream* stream, int32_t uiFlags, UIDRef* story) override
    {
        // Set before any way out, so after a cancel or a failure the caller finds an invalid UID
        // and not one left from an earlier call.
        if (story)
            *story = UIDRef(db, kInvalidUID);
        // The dialog has to come before Run, which reads the options from the session: what the
        // user confirms applies to this very import.
        if (uiFlags == kFullUI && !RunOptionsDialog())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kCancel);
        const int32_t result = Run(db, stream, story);
        // Written on success as well, so the caller sees the result of the import as a whole and
        // not a code left by one of its steps.
        ErrorUtils::ZelSetGlobalErrorCode(result);
    }

private:
    int32_t Run(IDataBase* db, IZelStream* stream, UIDRef* out)
    {
        if (!db || !stream)
            return IErrorUtils::kFailure;
        InterfacePtr<ITTImportPrefs> prefs(static_cast<ITTImportPrefs*>(
            QueryPreferences(ITTImportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
        const std::vector<uint8_t> file = ReadRest(stream);
        Utils<ICmdUtils> cmds;
        ICommandSequence* seq = cmds->BeginCommandSequence();
        if (!seq)
            return IErrorUtils::kFailure;
        seq->SetName("Import Tagged Text");
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewStoryCmdBoss));
        if (!cmd) {
            cmds->AbortCommandSequence(seq);
            return IErrorUtils::kFailure;
        }
        cmd->SetTargetDataBase(db);
        taggedtext::TTErrorList errors;
        // The item list holds the new story only after the command has been processed, hence the
        // order of these tests.
        if (cmds->ProcessCommand(cmd) != 0 || !cmd->GetItemList() || cmd->GetItemList()->Length() == 0) {
            // The command's own code is cleared before the abort; the caller gets kFailure, which
            // Import sets from the return value.
            ErrorUtils::ZelSetGlobalErrorCode(0);
            cmds->AbortCommandSequence(seq);
            errors.Report(21);
            return IErrorUtils::kFailure;
        }
        const UID uid = (*cmd->GetItemList())[0];
        Compound_Undo undo;
        // Attributes are read by the handler objects of their classes.
        auto maker = [db](ClassID cls, const std::string& text, int32_t& status) {
            InterfacePtr<IZelUnknown> object(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
            InterfacePtr<taggedtext::ITTAttrHandler> handler(object, taggedtext::IID_ITTATTRHANDLER);
            if (!handler)
                return InterfacePtr<IZelUnknown>();
            status = handler->ReadValue(ZelString(text), db);
            return object;
        };
        // Missing preferences stand for policy 0.
        TTHostStory target(db, uid, undo, maker, int16_t(prefs ? prefs->GetConflictPolicy() : 0));
        target.SetHostObject(gPlugInHost);
        if (!target.IsValid()) {
            cmds->AbortCommandSequence(seq);
            errors.Report(22);
            return IErrorUtils::kFailure;
        }
        taggedtext::TTHandlerTable handlers;
        taggedtext::BuildHandlerTable(handlers, gPlugInHost);
        TTStoryBuilder builder(target, handlers, errors, target.RootStyle(true), target.RootStyle(false));
        taggedtext::TTConverterHolder converters;
        int result = 0;
        {
            // The inner block ends the progress bar's life before the problem tags dialog can
            // open.
            ImportProgress progress(file.size());
            result = builder.Import(file, converters, [&](uint64_t bytesRead) { return progress(bytesRead); });
        }
        // The user's cancel (10) keeps the text read so far. Any other
        // answer, the file's own 10 included (an escape at the very end of an
        // unclosed tag on the last line), fails the import: its list goes to
        // the log file and the story goes back.
        if (result != 0 && !builder.Cancelled()) {
            WriteImportErrorLog(errors);
            cmds->AbortCommandSequence(seq);
            return IErrorUtils::kFailure;
        }
        // Past the check above, a result other than 0 can only be the user's cancel, and then no
        // dialog follows. Missing preferences count as showing the problems.
        if (result == 0 && !errors.Empty() &&
            (!prefs || prefs->GetProblemTagsSetting() == ITTImportPrefs::kShowProblemTags) && !ShowProblemTags(errors))
            result = kTTStopped;
        // Reached after a complete import, after a cancel at the progress bar and after a cancel
        // in the problem dialog: all three keep the story and answer kSuccess.
        cmds->EndCommandSequence(seq);
        if (out)
            *out = UIDRef(db, uid);
        return IErrorUtils::kSuccess;
    }
};

class CTTImportServiceProvider final : public CServiceProvider {
public:
    explicit CTTImportServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kImportService) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = ZelString("TaggedTextImportService");
    }
    // Neither a default nor a session provider, so it is to be picked by its class ID, as the test
    // fixture does.
    bool16 IsDefaultServiceProvider() override { return kFalse; }
    bool16 IsSessionServiceProvider() override { return kFalse; }
};

} // namespace
} // namespace bracketin

// The options are registered in the persistent form because theirs is the one class here with a
// ReadWrite.
ZEL_REGISTER_IMPLEMENTATION(bracketin::CTTImportProvider, kTTImportProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(bracketin::CTTImportServiceProvider, kTTImportServiceProviderImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(bracketin::CTTImportPrefs, kTTImportPrefsImpl)
ZEL_REGISTER_IMPLEMENTATION(bracketin::CTTImportOptionsController, kTTImportOptionsControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(bracketin::CTTProblemTagsController, kTTProblemTagsControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(bracketin::CTTProblemTagsObserver, kTTProblemTagsObserverImpl)
