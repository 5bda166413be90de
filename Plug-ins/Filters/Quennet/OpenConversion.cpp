// The open flow over the main loop.
#include "Plug-ins/Filters/Quennet/OpenConversion.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"

namespace quennet {

namespace {

void CloseDocument(const UIDRef& document)
{
    // The failure being passed on is the one that counts, not the close's.
    // A command does not run while an error is pending.
    const int32_t kept = ErrorUtils::ZelGetGlobalErrorCode();
    ErrorUtils::ZelSetGlobalErrorCode(0);
    InterfacePtr<ICommand> close(CmdUtils::CreateCommand(kCloseDocCmdBoss));
    if (close) {
        if (InterfacePtr<IUIDData> data(close, IUIDData::kDefaultIID); data)
            data->Set(document);
        close->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
        CmdUtils::ProcessCommand(close);
    }
    ErrorUtils::ZelSetGlobalErrorCode(kept);
}

} // namespace

UIDRef OpenAsNewDocument(OrvelleServicer& servicer, orvelle::COVStreamRead& stream, int32_t uiFlags,
                         ZelString* warningText)
{
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewDocCmdBoss));
    ThrowIfNil(make.get(), "no new-document command");
    if (CmdUtils::ProcessCommand(make) != 0 || !make->GetItemList() || make->GetItemList()->Length() < 1)
        throw FailedAssertion("pifCmdNewDoc->GetItemList() == nil");
    const UIDRef document = make->GetItemList()->GetRef(0);
    SetTargetDocument(document);
    try {
        UIDRef result = document;
        ErrorUtils::ZelSetGlobalErrorCode(0);
        // The new document is built, not edited: its commands leave no
        // undo steps.
        NonRecordingScope quiet(document.GetDataBase());
        servicer.MainLoop(document.GetDataBase(), stream, &result, uiFlags, nullptr);
        if (const int32_t code = ErrorUtils::ZelGetGlobalErrorCode(); code != 0)
            throw ZelGlobalError("", code);
    } catch (...) {
        CloseDocument(document);
        SetTargetDocument(UIDRef());
        DeleteWarningLogger();
        throw;
    }
    WarningLogger* log = GetWarningLogger();
    log->FlushMissingFonts();
    if (uiFlags == 2 && log->CountWarnings() > 0) {
        ZelString text;
        for (int32_t i = 0; i < log->CountWarnings(); ++i) {
            ZelString warning;
            log->GetNthString(i, warning);
            text.Append(warning.GetPlatformString());
            text.Append("\n");
        }
        // The Conversion Warnings dialog opens on them once the open is
        // done (when the module that has it is loaded).
        InterfacePtr<ICommand> show(CmdUtils::CreateCommand(kOpenWarningsDlgCmdBoss));
        if (InterfacePtr<IStringData> data(show, IStringData::kDefaultIID); data) {
            data->Set(text);
            CmdUtils::ScheduleCommand(show);
        }
        if (warningText)
            *warningText = text;
    }
    DeleteWarningLogger();
    SetTargetDocument(UIDRef());
    return document;
}

} // namespace quennet
