/*
 * Turns error codes and client-library statuses into text for the user and shows that text as an
 * alert or a question. A code's row decides both halves: its kinds name the values put into the
 * message, and its style picks the alert. The values come from the current operation's parameters,
 * so a message has to be composed while that operation is still current. Statuses take another
 * path: their reason is stored on the operation and nothing is shown here.
 */
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"

#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Vistrel/CAlert.h"

#include <string>

namespace lumerin {

namespace {

// Every "/" that is not directly followed by another gets a blank after
// it, so an alert can break a long URL: http://host/a gives http:// host/ a.
ZelString BreakableURL(const ZelString& url)
{
    const std::string& in = url.GetPlatformString();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        out += in[i];
        // The end test comes first, so the next character is read only if there is one; a closing
        // "/" gets its blank too.
        if (in[i] == '/' && (i + 1 >= in.size() || in[i + 1] != '/'))
            out += ' ';
    }
    return ZelString(out);
}

// The reason's code for the statuses that have their own.
int32_t ReasonCode(int32_t status)
{
    switch (status) {
    case -6666: return kErrIllegalURLErr;
    case -6665: return kErrForbiddenErr;
    case -6663: return kErrInvalidURL;
    case -6662: return kErrServerFailureErr;
    case -6661: return kErrDatabaseFailureErr;
    case -6660: return kErrDiskFailureErr;
    case -6659: return kErrMemoryFailureErr;
    case -6658: return kErrNetworkFailureErr;
    case -6657: return kErrLocalConnectErr;
    case -6653: return kErrBadParameterErr;
    // Zero means no code of its own; -6664, for example, ends here, and UnexpectedKestrumStatus
    // then uses the unknown error with the number.
    default: return 0;
    }
}

} // namespace

ZelString Message(const char* key, const ZelString* p1, const ZelString* p2)
{
    ZelString text(key);
    // Translation comes before the replacement because the lookup needs the bare key, and the
    // inserted values are not part of it.
    text.Translate();
    ReplaceStringParameters(&text, p1, p2);
    return text;
}

void GetErrorParameter(int32_t kind, ZelString* text)
{
    if (!text)
        return;
    *text = ZelString();
    // The text is already cleared, so without an operation, or for a kind with no case below, the
    // caller gets an empty string and not its old value.
    const ErrorParameters* p = CurrentOperationParameters();
    if (!p)
        return;
    switch (kind) {
    case kParamFileName: *text = p->fileName; break;
    case kParamResourceURL: *text = BreakableURL(p->resourceURL); break;
    case kParamFolderPath: *text = p->folderPath; break;
    case kParamLockOwner: *text = p->lockOwner; break;
    case kParamStatusNumber: *text = ZelString(std::to_string(p->statusNumber)); break;
    case kParamActionText: {
        // The inner text is read straight from the error strings; going through
        // GetOperationErrorMessage could lead back into this case.
        ZelString inner = ErrorUtils::ZelGetErrorString(GetOperationErrorCode());
        ZelString outer = ErrorUtils::ZelGetErrorString(kErrActionNotCompleteErr);
        ReplaceStringParameters(&outer, &inner);
        *text = outer;
        break;
    }
    case kParamFailureText: *text = p->failureText; break;
    case kParamExtraText: *text = p->extraText; break;
    default: break;
    }
}

void GetOperationErrorMessage(int32_t code, ZelString* message)
{
    if (!message)
        return;
    *message = ErrorUtils::ZelGetErrorString(code);
    const ErrorRow* row = FindErrorRow(code);
    int32_t count = 0;
    // Kinds fill a row from the front, at most six, and the first kParamNone ends them. The bound
    // is tested before the element is read.
    while (row && count < 6 && row->kinds[count] != kParamNone)
        ++count;
    // Without a row, or with a count outside one to four, the message keeps its placeholders as
    // they are.
    if (count < 1 || count > 4)
        return;
    ZelString p[4];
    for (int32_t i = 0; i < count; ++i)
        GetErrorParameter(row->kinds[i], &p[i]);
    ReplaceStringParameters(message, count > 0 ? &p[0] : nullptr, count > 1 ? &p[1] : nullptr,
                            count > 2 ? &p[2] : nullptr, count > 3 ? &p[3] : nullptr);
}

int32_t ShowOperationError(int32_t code)
{
    ZelString message;
    GetOperationErrorMessage(code, &message);
    // The characters come from a constant and not from the operation, so they are filled in by a
    // second pass over what the first left.
    if (code == kErrIllegalCharsInURLErr)
        ReplaceStringParameters(&message, &GetIllegalURLCharacters());
    const ErrorRow* row = FindErrorRow(code);
    switch (row ? row->style : int16_t(kStyleDefault)) {
    case kStyleError:
        ShowErrorAlert(message);
        return 0;
    case kStyleOKCancel: return AskOKCancel(message);
    case kStyleYesNo: return AskYesNo(message);
    case kStyleYesNoCancel: return AskYesNoCancel(message, 4);
    default:
        // An empty text or the bare "Error 1234" for code 1234 counts as having no message; the
        // user then sees the translated unknown-error text followed by " : 1234".
        if (message.IsEmpty() || message.GetPlatformString() == "Error " + std::to_string(code)) {
            message = ZelString("Ewsku_Unknown_Err");
            message.Translate();
            message.Append(" : " + std::to_string(code));
        }
        ShowErrorAlert(message);
        return 0;
    }
}

void UnexpectedKestrumStatus(int32_t status)
{
    ZelString reason;
    // A status of -6658 gives the network failure text alone, while -7000 gives the unknown error
    // text with " (-7000)" after it.
    if (const int32_t code = ReasonCode(status); code != 0) {
        reason = ErrorUtils::ZelGetErrorString(code);
    } else {
        reason = ErrorUtils::ZelGetErrorString(kErrUnknownErr);
        reason.Append(" (" + std::to_string(status) + ")");
    }
    SetOperationFailureReason(reason);
}

const ZelString& GetIllegalURLCharacters()
{
    // Built once and kept for the life of the program, so callers may hold the reference or pass
    // its address.
    static const ZelString characters("\"*/:<>?\\|");
    return characters;
}

int32_t ShowErrorAlert(const ZelString& text) { return vistrel::CAlert::ErrorAlert(text); }
int32_t ShowInformationAlert(const ZelString& text) { return vistrel::CAlert::InformationAlert(text); }

int32_t AskOKCancel(const ZelString& text)
{
    return vistrel::CAlert::ModalAlert(text, ZelString("OK"), ZelString("Cancel"), ZelString(), 1, 1);
}

int32_t AskYesNo(const ZelString& text)
{
    return vistrel::CAlert::ModalAlert(text, ZelString("Yes"), ZelString("No"), ZelString(), 1, 4);
}

int32_t AskYesNoCancel(const ZelString& text, int32_t kind)
{
    return vistrel::CAlert::ModalAlert(text, ZelString("Yes"), ZelString("No"), ZelString("Cancel"), 1, kind);
}

} // namespace lumerin
