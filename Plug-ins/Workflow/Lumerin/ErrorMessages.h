// Failure messages: a code's message from the host's error strings (this
// plug-in's error-string service gives its keys) with ^1 ... filled from
// the current operation, shown in the style of the code's row; the reasons
// of unexpected client-library statuses; and the standard questions.
#pragma once

#include "Plug-ins/Workflow/Lumerin/ErrorCodes.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

namespace lumerin {

// Shows the message of code; the button chosen (0 for error alerts).
int32_t ShowOperationError(int32_t code);
// The code's message with its placeholders filled from the operation.
void GetOperationErrorMessage(int32_t code, ZelString* message);
// The text of one parameter kind (empty without an operation).
void GetErrorParameter(int32_t kind, ZelString* text);
// Composes the operation's failure text ("... failed because <reason>.")
// for a status of the client library that no step maps; the caller then
// records kErrUnexpected.
void UnexpectedKestrumStatus(int32_t status);
// The nine characters an asset name may not contain: " * / : < > ? \ |
const ZelString& GetIllegalURLCharacters();

// The standard alerts (text: a key or a composed text). Each answers the
// button pressed, 1 for the first.
int32_t ShowErrorAlert(const ZelString& text);
int32_t ShowInformationAlert(const ZelString& text);
int32_t AskOKCancel(const ZelString& text);
int32_t AskYesNo(const ZelString& text);
int32_t AskYesNoCancel(const ZelString& text, int32_t kind);
// A key translated with ^1, ^2 replaced.
ZelString Message(const char* key, const ZelString* p1 = nullptr, const ZelString* p2 = nullptr);

} // namespace lumerin
