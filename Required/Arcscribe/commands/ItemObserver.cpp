// The observer of a type-on-path item (on class 0xb320): it keeps the
// item's ghost spline as wide as the text on the path, at least 1 point, so
// the ghost spline's one line holds what the path can carry. The item's own
// bounds are those the host gave the item, not the text's, and a frame of
// them would break the text after its first character or two.
//
// It is told, not attached: the document's observer hands it each change of
// its path's type-on-path data (the commands that set, range or lay the
// text anew, once done and inside their step), so the resize joins the
// step that changed the text length and one undo takes both back. An
// observer attached to every path would cost every broadcast the paths with
// text and could be left on a subject after its item went (a subject holds
// no reference to its observers).
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

namespace arcscribe {

namespace {

constexpr ImplementationID kArcscribeItemObserverImpl{0xb333};
// A ghost spline narrower than this takes this width (a text length of 0 or
// below a point still leaves a frame the host can compose into).
constexpr double kMinimumWidth = 1.0;

class CArcscribeItemObserver final : public CObserver {
public:
    explicit CArcscribeItemObserver(IZelUnknown* boss) : CObserver(boss, kArcscribeItemObserverIID) {}

    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol != IArcscribeData::kDefaultIID)
            return;
        // The commands that change the text length are heard once done.
        if ((change == kZYPChangeSizeAndPositionCmdBoss || change == kZYPSetArcscribeCmdBoss ||
             change == kZYPUpdateDrawingPathsCmdBoss) &&
            (!changedBy || static_cast<ICommand*>(changedBy)->GetCommandState() != ICommand::kDone))
            return;
        FitGhostSpline();
    }

private:
    void FitGhostSpline()
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IArcscribeItemLink> link(this, IArcscribeItemLink::kDefaultIID);
        if (!db || !link)
            return;
        InterfacePtr<IArcscribeData> data(db, link->GetPathItemUID(), IArcscribeData::kDefaultIID);
        const UID spline = link->GetGhostSplineUID();
        InterfacePtr<ITextFrame> frame(db, spline, ITextFrame::kDefaultIID);
        if (!data || !frame)
            return;
        ZelRect bounds = frame->GetBounds();
        const double length = data->GetTextLength();
        bounds.right = double(bounds.left) + (length < kMinimumWidth - 1e-8 ? kMinimumWidth : length);
        if (bounds == frame->GetBounds())
            return;
        InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(kResizeItemsCmdBoss));
        InterfacePtr<IBoundsData> given(resize, IBoundsData::kDefaultIID);
        if (!resize || !given)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        given->Set({bounds});
        resize->SetItemList(UIDList(db, {spline}));
        (void)CmdUtils::ProcessCommand(resize);
    }
};

} // namespace

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeItemObserver, arcscribe::kArcscribeItemObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, kArcscribeItemObserverIID)
