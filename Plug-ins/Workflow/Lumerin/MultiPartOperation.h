// Multi-part operations: every workgroup operation is a titled operation of
// a planned number of progress steps in one task progress bar. A step runs
// and reports its steps, or, once anything has failed or the user has
// cancelled, is skipped with a skip text worth the same steps. The first
// failure is recorded with the texts its message needs and shown once, when
// the operation ends. Operations nest (last begun, first ended).
//
// Status codes: 0 no failure, 2 cancelled by the user (never shown), any
// other value the first failure (0x9d00-0x9dff). All on the host's main
// thread; the operation stack is the plug-in's only wide state.
#pragma once

#include "Platform/Public/ZelString.h"

#include <cstdint>

namespace lumerin {

constexpr int32_t kOperationCancelled = 2;

struct ErrorParameters {
    ZelString resourceURL;
    ZelString operationURL;
    ZelString itemName;
    ZelString fileName;
    ZelString lockOwner;
    int32_t statusNumber = 0;
    ZelString folderPath;
    ZelString extraText;
    ZelString failureText;
    ZelString failureReason; // as given: the text is made again for an outer operation
};

// Operation control. "Current" means the last begun operation; with none,
// steps, skips and setters do nothing and getters answer empty texts or 0.
void BeginMultiPartOperation(const ZelString& name, int32_t stepCount);
void StepMultiPartOperation(const ZelString& text);
void SkipMultiPartOperation(const ZelString& text, int32_t count);
void EndMultiPartOperation();
// False once the user has cancelled; true with no operation.
bool16 SetOperationTaskStatus(const ZelString& text);
bool16 IsOperationNotCancelled();
// The first failure wins (with the parameters as they stood then); each
// call sets whether it is shown. The last status is kept without an
// operation too.
void SetOperationError(int32_t code, bool16 suppressAlert);
void ClearOperationError();
void CancelOperation();
bool16 OperationHasError();
bool16 IsInOperation();
int32_t GetOperationErrorCode();
int32_t GetLastOperationStatus();
void ClearLastOperationStatus();
// totalSteps and stepsDone + 1 of the current operation (0, 0 without one).
void GetOperationProgress(int32_t* total, int32_t* next);

void SetOperationResourceURL(const ZelString& text);
void SetOperationURL(const ZelString& text);
void SetOperationItemName(const ZelString& text);
void SetOperationFileName(const ZelString& text);
void SetOperationLockOwner(const ZelString& text);
void SetOperationNumber(int32_t value);
void SetOperationFolderPath(const ZelString& text);
void SetOperationExtraText(const ZelString& text);
// failureText = "^1 failed because ^2." (translated) with the translated
// operation name and the reason.
void SetOperationFailureReason(const ZelString& reason);
// The operation fails with that code; or as unexpected, with the reason
// (a key, translated).
void FailOperation(int32_t code);
void FailOperationBecause(const char* reasonKey);
ZelString GetOperationResourceURL();
ZelString GetOperationURL();
ZelString GetOperationItemName();
ZelString GetOperationFileName();
ZelString GetOperationLockOwner();
int32_t GetOperationNumber();
ZelString GetOperationFolderPath();
ZelString GetOperationExtraText();
ZelString GetOperationFailureText();
// The live parameters of the current operation (null without one).
const ErrorParameters* CurrentOperationParameters();
// Moves the current operation's failure (its code and the parameters as
// they stood then) out of it: for a nested operation whose failure belongs
// to the operation around it. 0 when it has none (a cancel stays).
int32_t TakeOperationFailure(ErrorParameters* parameters);
// Records that failure in the current operation, with its parameters.
void RecordOperationFailure(int32_t code, const ErrorParameters& parameters);

// The steps an operation or a step function stands for. When it closes
// (also on an early return) it pads the bar with empty steps up to its
// planned count, and an operation's scope ends the operation.
class OperationStepScope {
public:
    // A step function's scope.
    OperationStepScope(int32_t planned, bool16 padsRemaining);
    // An operation's scope, made right after BeginMultiPartOperation.
    OperationStepScope(int32_t planned, bool16 endsOperation, bool16 padsRemaining);
    ~OperationStepScope();
    OperationStepScope(const OperationStepScope&) = delete;
    OperationStepScope& operator=(const OperationStepScope&) = delete;

    // Reports one empty step first when stepNow, then accounts for count.
    void Advance(int32_t count, bool16 stepNow);
    // Runs the sub-step when nothing has failed, else skips count steps with
    // the skip text; either way accounts for count.
    template <class F>
    void Run(int32_t count, const ZelString& skipText, F&& step)
    {
        if (OperationHasError())
            SkipMultiPartOperation(skipText, count);
        else
            step();
        m_taken += count;
    }
    int32_t Taken() const { return m_taken; }

private:
    int32_t m_planned;
    int32_t m_taken = 0;
    int32_t m_startIndex;
    bool16 m_endsOperation;
    bool16 m_padsRemaining;
};

} // namespace lumerin
