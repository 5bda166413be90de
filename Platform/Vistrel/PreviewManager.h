// The preview of a dialog: while it is on, each change of the dialog's
// fields is applied to the document at once as one named step that the
// next change replaces (the step before it undone first), so the history
// holds at most one preview step; switching it off or cancelling undoes it,
// and OK keeps it as the dialog's one undo step. The host's dialog class
// (0x63e) carries one under IPreviewManager's IID, which its Preview check
// box (widget 0x604) switches; a plug-in's dialog class can carry the same
// implementation (0x4035) under an IID of its own.
#pragma once

#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

class IPreviewManager : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7fc90};
    // 3: switching it off undoes the standing preview step.
    virtual void SetPreviewOn(bool16 on) = 0;
    virtual bool16 IsPreviewOn() = 0;                 // 4
    virtual void SetStepName(const ZelString& name) = 0; // 5: the name of each preview step
    virtual ZelString GetStepName() = 0;              // 6
    // 7: undoes the standing preview step and opens a new one; false (and
    // nothing opened) while the preview is off or a step is open.
    virtual bool16 BeginStep() = 0;
    virtual bool16 IsStepOpen() = 0;                  // 8
    // 9: closes the open step; when it changed anything it stands as the
    // preview (and is the last undo step).
    virtual void EndStep() = 0;
    // 10: a preview step stands: it is still the last step of the history.
    virtual bool16 HasPreview() = 0;
    virtual void UndoPreview() = 0;                   // 11: undoes the standing step, if any
    // 12: the standing step stays in the history as the dialog's; the
    // manager forgets it (and is switched off).
    virtual void Commit() = 0;

protected:
    ~IPreviewManager() = default;
};

constexpr ImplementationID kPreviewManagerImpl{0x4035};
constexpr WidgetID kPreviewCheckBoxWidgetID{0x604};
