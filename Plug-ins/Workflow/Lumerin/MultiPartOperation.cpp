// The operation stack and its progress bars. Each begun operation owns its
// task progress bar; the stack owns the operations. The session's transfer
// progress display is installed by the first Begin while none is there and
// removed when the last operation ends.
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"

#include "Plug-ins/Workflow/Lumerin/ErrorCodes.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/RangeProgressBar.h"

#include <deque>
#include <memory>

namespace lumerin {

namespace {

// One begun operation. The setters change parameters at any time; savedParameters is the copy made
// when the first error was recorded, so the alert describes that moment. A status of 0 means no
// error, and a cancel is held there as well.
struct MultiPartOperation {
    ErrorParameters parameters;
    bool16 suppressAlert = kFalse;
    int32_t depth = 0;
    ZelString name;
    int32_t totalSteps = 0;
    // Starts at -1 so that the next step's index, stepsDone + 1, is 0 before the first step and 1
    // after it.
    int32_t stepsDone = -1;
    int32_t status = 0;
    ErrorParameters savedParameters;
    std::unique_ptr<TaskProgressBar> progressBar;
};

// current points at the object owned by the last stack entry, or is null. lastStatus belongs to no
// operation and outlives them.
struct OperationStack {
    std::deque<std::unique_ptr<MultiPartOperation>> stack;
    MultiPartOperation* current = nullptr;
    int32_t lastStatus = 0;
};

// The plug-in's one operation stack (wide state by design: one
// current operation for the whole plug-in).
OperationStack& Operations()
{
    static OperationStack operations;
    return operations;
}

MultiPartOperation* Current() { return Operations().current; }

namespace {

// "^1 failed because ^2." with the operation's translated name.
ZelString FailureText(const ZelString& operationName, const ZelString& reason)
{
    // The key's translation supplies the pattern with ^1 and ^2.
    ZelString text("Ewsku_FailedBecause");
    text.Translate();
    ZelString name = operationName;
    name.Translate();
    // A reason that is a sentence of its own keeps one full stop.
    std::string because = reason.GetPlatformString();
    // With the pattern "^1 failed because ^2." the reason "The disk is full." loses its stop, and
    // the sentence ends with one. If a translation doesn't end in "^2.", the reason keeps its own.
    if (!because.empty() && because.back() == '.' && text.GetPlatformString().ends_with("^2."))
        because.pop_back();
    const ZelString shown(because);
    ReplaceStringParameters(&text, &name, &shown);
    return text;
}

} // namespace


// The user's cancel, seen through the bar, becomes the status once.
bool CancelCheck(MultiPartOperation& op)
{
    // The bar is asked only while the status is 0, so a cancel never replaces an error recorded
    // earlier. A cancel already recorded still gives true.
    if (op.status == 0 && op.progressBar && op.progressBar->WasCancelled()) {
        op.status = kOperationCancelled;
        Operations().lastStatus = kOperationCancelled;
    }
    return op.status == kOperationCancelled;
}

// The field is chosen by a pointer to member; outside an operation the value is dropped.
template <class Field>
void SetField(Field ErrorParameters::*field, const Field& value)
{
    if (MultiPartOperation* op = Current())
        op->parameters.*field = value;
}

// Outside an operation this gives an empty value, so callers can't tell that from a field never
// set.
template <class Field>
Field GetField(Field ErrorParameters::*field)
{
    MultiPartOperation* op = Current();
    return op ? op->parameters.*field : Field();
}

} // namespace

void BeginMultiPartOperation(const ZelString& name, int32_t stepCount)
{
    auto op = std::make_unique<MultiPartOperation>();
    op->name = name;
    op->totalSteps = stepCount;
    op->progressBar = std::make_unique<TaskProgressBar>(name, stepCount, kTrue, kTrue, nullptr, 0);
    OperationStack& ops = Operations();
    // Taken before the move below; the operation itself stays at its address when its owner goes
    // into the deque.
    ops.current = op.get();
    ops.stack.push_back(std::move(op));
    ops.current->depth += 1;

    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    if (session) {
        InterfacePtr<IWorkflowTransferProgress> shown(session->GetProgress());
        // A nested Begin finds the display of the outer operation and keeps it. Without a session
        // the operation runs without one.
        if (!shown) {
            InterfacePtr<IWorkflowTransferProgress> display(
                CreateObjectTyped<IWorkflowTransferProgress>(kTransferProgressBoss));
            if (display)
                session->SetProgress(display);
        }
    }
}

void StepMultiPartOperation(const ZelString& text) { SkipMultiPartOperation(text, 1); }

// The steps are counted even after a cancel, when the bar is no longer moved, so the index still
// advances and step scopes can work out what remains.
void SkipMultiPartOperation(const ZelString& text, int32_t count)
{
    MultiPartOperation* op = Current();
    if (!op)
        return;
    if (!CancelCheck(*op) && op->progressBar)
        op->progressBar->DoTask(text, count);
    op->stepsDone += count;
}

// kFalse tells the caller that the user has cancelled; outside an operation the answer is kTrue.
bool16 SetOperationTaskStatus(const ZelString& text)
{
    MultiPartOperation* op = Current();
    if (!op)
        return kTrue;
    const bool cancelled = CancelCheck(*op);
    if (op->progressBar)
        op->progressBar->SetTaskStatus(cancelled ? ZelString() : text);
    return cancelled ? kFalse : kTrue;
}

// Doesn't ask the bar: a cancel shows here once a step, a status text or CancelOperation has
// recorded it. Other errors still give kTrue.
bool16 IsOperationNotCancelled()
{
    MultiPartOperation* op = Current();
    return !op || op->status != kOperationCancelled ? kTrue : kFalse;
}

// The first error keeps its code and its parameters, while suppressAlert and lastStatus follow the
// latest call. After codes A and B the operation's status is A and lastStatus is B.
void SetOperationError(int32_t code, bool16 suppressAlert)
{
    if (MultiPartOperation* op = Current()) {
        if (op->status == 0) {
            op->status = code;
            op->savedParameters = op->parameters;
        }
        op->suppressAlert = suppressAlert;
    }
    Operations().lastStatus = code;
}

void ClearOperationError()
{
    if (MultiPartOperation* op = Current())
        op->status = 0;
    Operations().lastStatus = 0;
}

// An error already recorded stays as the operation's status; lastStatus becomes the cancel even
// so.
void CancelOperation()
{
    if (MultiPartOperation* op = Current(); op && op->status == 0)
        op->status = kOperationCancelled;
    Operations().lastStatus = kOperationCancelled;
}

// A cancel counts as an error here.
bool16 OperationHasError()
{
    MultiPartOperation* op = Current();
    return op && op->status != 0 ? kTrue : kFalse;
}

bool16 IsInOperation() { return Current() ? kTrue : kFalse; }

int32_t GetOperationErrorCode()
{
    MultiPartOperation* op = Current();
    return op ? op->status : 0;
}

// Still readable after the operation has ended, and also set by errors recorded outside any
// operation. TakeOperationFailure leaves it as it is.
int32_t GetLastOperationStatus() { return Operations().lastStatus; }
void ClearLastOperationStatus() { Operations().lastStatus = 0; }

void GetOperationProgress(int32_t* total, int32_t* next)
{
    MultiPartOperation* op = Current();
    if (total)
        *total = op ? op->totalSteps : 0;
    if (next)
        *next = op ? op->stepsDone + 1 : 0;
}

// Ends the current operation and makes the one below it current. A failure moves to the outer
// operation or, if there is none, is shown unless suppressed.
void EndMultiPartOperation()
{
    OperationStack& ops = Operations();
    if (MultiPartOperation* op = ops.current) {
        // Taken off the stack first, so that the last entry is now the outer operation; op stays
        // valid until ended is reset.
        std::unique_ptr<MultiPartOperation> ended = std::move(ops.stack.back());
        ops.stack.pop_back();
        op->depth -= 1;
        if (op->depth <= 0) {
            MultiPartOperation* outer = ops.stack.empty() ? nullptr : ops.stack.back().get();
            // A cancel is not a failure here: it is neither shown nor handed to the outer
            // operation.
            const bool failed = op->status != 0 && op->status != kOperationCancelled;
            if (failed && outer) {
                // A nested operation's failure is the outer one's, shown
                // once when that ends, under its name (the first wins).
                if (outer->status == 0) {
                    outer->status = op->status;
                    outer->suppressAlert = op->suppressAlert;
                    outer->savedParameters = op->savedParameters;
                    // The sentence is built anew with the outer name, which is why the bare reason
                    // is kept beside the text: "Copy failed because ^2." becomes "Check In failed
                    // because ^2." for an outer operation named "Check In".
                    if (!op->savedParameters.failureReason.IsEmpty())
                        outer->savedParameters.failureText =
                            FailureText(outer->name, op->savedParameters.failureReason);
                }
            } else if (failed && !op->suppressAlert) {
                // ShowOperationError receives just the code, so the parameters of the failure are
                // made the live ones first; the operation is still current at this point.
                op->parameters = op->savedParameters;
                (void)ShowOperationError(op->status);
                ErrorUtils::ZelSetGlobalErrorCode(0);
            }
            op->suppressAlert = kFalse;
            if (op->progressBar)
                op->progressBar->Abort();
            // Destroys the operation, so current must be changed right after and op not used
            // again.
            ended.reset();
            ops.current = ops.stack.empty() ? nullptr : ops.stack.back().get();
        } else {
            ops.stack.push_back(std::move(ended)); // begun again inside itself: it stays current
        }
    }
    if (!ops.current) {
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        if (session)
            session->SetProgress(nullptr);
    }
}

// These setters write the live parameters. Set them before the error is recorded, because
// SetOperationError copies them at that moment and later values don't reach the alert.
void SetOperationResourceURL(const ZelString& text) { SetField(&ErrorParameters::resourceURL, text); }
void SetOperationURL(const ZelString& text) { SetField(&ErrorParameters::operationURL, text); }
void SetOperationItemName(const ZelString& text) { SetField(&ErrorParameters::itemName, text); }
void SetOperationFileName(const ZelString& text) { SetField(&ErrorParameters::fileName, text); }
void SetOperationLockOwner(const ZelString& text) { SetField(&ErrorParameters::lockOwner, text); }
void SetOperationNumber(int32_t value) { SetField(&ErrorParameters::statusNumber, value); }
void SetOperationFolderPath(const ZelString& text) { SetField(&ErrorParameters::folderPath, text); }
void SetOperationExtraText(const ZelString& text) { SetField(&ErrorParameters::extraText, text); }

void FailOperation(int32_t code) { SetOperationError(code, kFalse); }

// The reason must be set before FailOperation, whose copy of the parameters has to include it.
void FailOperationBecause(const char* reasonKey)
{
    ZelString reason(reasonKey);
    reason.Translate();
    SetOperationFailureReason(reason);
    FailOperation(kErrUnexpected);
}

void SetOperationFailureReason(const ZelString& reason)
{
    MultiPartOperation* op = Current();
    if (!op)
        return;
    op->parameters.failureText = FailureText(op->name, reason);
    op->parameters.failureReason = reason;
}

ZelString GetOperationResourceURL() { return GetField(&ErrorParameters::resourceURL); }
ZelString GetOperationURL() { return GetField(&ErrorParameters::operationURL); }
ZelString GetOperationItemName() { return GetField(&ErrorParameters::itemName); }
ZelString GetOperationFileName() { return GetField(&ErrorParameters::fileName); }
ZelString GetOperationLockOwner() { return GetField(&ErrorParameters::lockOwner); }
int32_t GetOperationNumber() { return GetField(&ErrorParameters::statusNumber); }
ZelString GetOperationFolderPath() { return GetField(&ErrorParameters::folderPath); }
ZelString GetOperationExtraText() { return GetField(&ErrorParameters::extraText); }
ZelString GetOperationFailureText() { return GetField(&ErrorParameters::failureText); }

// The pointer is into the operation and dies with it; null outside one.
const ErrorParameters* CurrentOperationParameters()
{
    MultiPartOperation* op = Current();
    return op ? &op->parameters : nullptr;
}

// Hands the failure to the caller and sets the status back to 0, so the operation can go on and
// record a new error. A cancel is not taken and stays in force. RecordOperationFailure can put the
// failure back later with its parameters.
int32_t TakeOperationFailure(ErrorParameters* parameters)
{
    MultiPartOperation* op = Current();
    if (!op || op->status == 0 || op->status == kOperationCancelled)
        return 0;
    const int32_t code = op->status;
    if (parameters)
        *parameters = op->savedParameters;
    op->status = 0;
    return code;
}

void RecordOperationFailure(int32_t code, const ErrorParameters& parameters)
{
    MultiPartOperation* op = Current();
    if (op && op->status == 0) {
        // The given parameters are live just long enough for SetOperationError to copy them; then
        // the operation's own return. If an error is already recorded, the given ones are dropped.
        const ErrorParameters live = op->parameters;
        op->parameters = parameters;
        SetOperationError(code, kFalse);
        op->parameters = live;
    } else {
        SetOperationError(code, kFalse);
    }
}

// With two arguments the second means padsRemaining; with three it means endsOperation. Adding an
// argument to a call changes what the second one does.
OperationStepScope::OperationStepScope(int32_t planned, bool16 padsRemaining)
    : OperationStepScope(planned, kFalse, padsRemaining)
{
}

OperationStepScope::OperationStepScope(int32_t planned, bool16 endsOperation, bool16 padsRemaining)
    : m_planned(planned), m_endsOperation(endsOperation), m_padsRemaining(padsRemaining)
{
    int32_t next = 0;
    GetOperationProgress(nullptr, &next);
    m_startIndex = next;
}

OperationStepScope::~OperationStepScope()
{
    if (m_padsRemaining) {
        int32_t next = 0;
        GetOperationProgress(nullptr, &next);
        // Uses up the planned steps not taken. With 5 planned from index 2 and the next index now
        // 4, i runs from 2 to 4: three empty steps, ending at 7. If more steps were taken than
        // planned, none are added.
        for (int32_t i = next - m_startIndex; i < m_planned; ++i)
            StepMultiPartOperation(ZelString());
    }
    // Comes after the padding, which has to count on this operation and not on the outer one.
    if (m_endsOperation)
        EndMultiPartOperation();
}

void OperationStepScope::Advance(int32_t count, bool16 stepNow)
{
    if (stepNow)
        StepMultiPartOperation(ZelString());
    m_taken += count;
}

} // namespace lumerin
