// The preview manager (0x4035) and the sliders' host side: the slider data
// (0x7fc91), the pop-up slider of a combo box (0x7fc92) and the classes of the
// combo box with a pop-up slider, the slider widget and its tracker.
#include "Platform/Vistrel/PreviewManager.h"

#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/Sliders.h"
#include "Platform/Vistrel/VistrelPart.h"

#include <cmath>
#include <cstdio>

namespace vistrel {

namespace {

// Keeps a dialog's changes as one replaceable undo step, and holds the value and drag state behind
// sliders. The preview manager brackets changes between BeginStep and EndStep, and later
// recognises its own step by comparing the undo count with the one it recorded. On the slider
// side, a pop-up slider passes a dragged value through the slider data on the same boss, reads the
// clamped result back, writes it as text and announces it. Registration at the end puts the slider
// implementations on two widget classes.
constexpr ImplementationID kSliderDataImpl{0x7fc91};
constexpr ImplementationID kPopupSliderImpl{0x7fc92};
constexpr ImplementationID kSliderViewImpl{0x7fc93};
constexpr ImplementationID kSliderTrackerImpl{0x7fc95};

class CPreviewManager : public CZelImplementation<IPreviewManager> {
public:
    explicit CPreviewManager(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CPreviewManager() override
    {
        // A step still open at destruction is aborted, not ended, so it does not become a preview
        // step that no manager tracks.
        if (m_open) {
            Utils<ICmdUtils> cmds;
            if (cmds)
                cmds->AbortCommandSequence(m_open);
        }
    }

    void SetPreviewOn(bool16 on) override
    {
        if (!on)
            UndoPreview();
        m_on = on ? kTrue : kFalse;
    }
    bool16 IsPreviewOn() override { return m_on; }
    void SetStepName(const ZelString& name) override { m_name = name; }
    ZelString GetStepName() override { return m_name; }
    bool16 BeginStep() override
    {
        Utils<ICmdUtils> cmds;
        if (!m_on || m_open || !cmds)
            return kFalse;
        // The old step must be undone before the new sequence opens, so that the undo acts on the
        // finished history and the new changes start from the unpreviewed document.
        UndoPreview();
        m_open = cmds->BeginCommandSequence();
        if (!m_open)
            return kFalse;
        if (!m_name.IsEmpty())
            m_open->SetName(m_name);
        // Taken after the old preview is undone, so EndStep measures only what this step adds.
        m_before = cmds->GetUndoCount();
        return kTrue;
    }
    bool16 IsStepOpen() override { return m_open ? kTrue : kFalse; }
    void EndStep() override
    {
        Utils<ICmdUtils> cmds;
        if (!m_open || !cmds)
            return;
        // Cleared before the sequence ends, so IsStepOpen already answers false to code that runs
        // during the end.
        ICommandSequence* seq = m_open;
        m_open = nullptr;
        (void)cmds->EndCommandSequence(seq);
        const int32_t after = cmds->GetUndoCount();
        // An empty step leaves the count alone and nothing stands. With 5 steps before and 6
        // after, the preview stands and m_count is 6.
        m_standing = after > m_before;
        m_count = after;
    }
    bool16 HasPreview() override
    {
        Utils<ICmdUtils> cmds;
        // If another command follows the preview, the count goes from 6 to 7 and this turns false,
        // which keeps UndoPreview from undoing that other command.
        return m_standing && cmds && cmds->GetUndoCount() == m_count ? kTrue : kFalse;
    }
    void UndoPreview() override
    {
        Utils<ICmdUtils> cmds;
        if (HasPreview())
            (void)cmds->Undo();
        // Dropped even when nothing was undone: a preview buried under later steps is given up and
        // stays in the history.
        m_standing = false;
    }
    void Commit() override
    {
        // No command is issued here; clearing the flag is enough to put the step out of
        // UndoPreview's reach.
        m_standing = false;
        m_on = kFalse;
    }

private:
    bool16 m_on = kFalse;
    ZelString m_name;
    ICommandSequence* m_open = nullptr;
    int32_t m_before = 0;
    int32_t m_count = 0;
    bool m_standing = false;
};

// The change number travels as a ClassID. A widget without a subject is passed over silently.
void AnnounceOn(IZelUnknown* widget, ZelIID protocol, uint32_t change)
{
    InterfacePtr<ISubject> subject(widget, ISubject::kDefaultIID);
    if (subject)
        subject->Change(ClassID(change), protocol, nullptr);
}

class CSliderData : public CZelImplementation<ISliderControlData> {
public:
    explicit CSliderData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRange(double minimum, double maximum) override
    {
        if (!std::isfinite(minimum) || !std::isfinite(maximum))
            return;
        m_min = minimum;
        m_max = maximum;
        // A narrower range can move the value: 80 becomes 50 when the range turns into 0 to 50.
        // This is not announced.
        m_value = Clamp(m_value);
    }
    double GetMinimum() override { return m_min; }
    double GetMaximum() override { return m_max; }
    void SetValue(double value, bool16 notify) override
    {
        // Without this test a NaN would pass through fmax as the lower bound and move the value
        // there; instead the old value stays.
        if (!std::isfinite(value))
            return;
        m_value = Clamp(value);
        if (notify)
            AnnounceOn(this, kDefaultIID, 0);
    }
    double GetValue() override { return m_value; }

private:
    double Clamp(double v) const
    {
        // The ends are sorted first, so a range given in reverse, such as 100 to 0, still clamps
        // properly.
        const double lo = std::fmin(m_min, m_max), hi = std::fmax(m_min, m_max);
        return std::fmin(std::fmax(v, lo), hi);
    }
    double m_min = 0, m_max = 100, m_value = 0;
};

// The combo box's pop-up slider: the value a drag reaches goes into the
// box's text (a whole number when it is one) before it is announced.
class CPopupSlider : public CZelImplementation<IPopupSlider> {
public:
    explicit CPopupSlider(IZelUnknown* boss) : CZelImplementation(boss) {}
    void BeginDrag() override
    {
        // A repeated begin is ignored, so observers get one kBeginDrag for each kEndDrag.
        if (m_dragging)
            return;
        m_dragging = kTrue;
        AnnounceOn(this, kDefaultIID, kBeginDrag);
    }
    void DragTo(double value) override
    {
        if (!m_dragging || !std::isfinite(value))
            return;
        InterfacePtr<ISliderControlData> data(this, ISliderControlData::kDefaultIID);
        if (data) {
            // Set without notice, because the drag announces itself below under IPopupSlider's
            // IID. Reading the value back makes the text show the clamped number.
            data->SetValue(value, kFalse);
            value = data->GetValue();
        }
        if (InterfacePtr<ITextControlData> text{this, ITextControlData::kDefaultIID}) {
            char buffer[32];
            // Whole numbers avoid %g, which would turn 1000000 into 1e+06. Others get its six
            // significant digits, so 1234.567 is written as 1234.57.
            if (value == std::floor(value))
                std::snprintf(buffer, sizeof buffer, "%.0f", value);
            else
                std::snprintf(buffer, sizeof buffer, "%g", value);
            text->SetString(ZelString(buffer));
        }
        AnnounceOn(this, kDefaultIID, kValueChanged);
    }
    void EndDrag() override
    {
        if (!m_dragging)
            return;
        m_dragging = kFalse;
        AnnounceOn(this, kDefaultIID, kEndDrag);
    }
    bool16 IsDragging() override { return m_dragging; }

private:
    bool16 m_dragging = kFalse;
};

class CPlainSliderView : public CSliderView {
public:
    explicit CPlainSliderView(IZelUnknown* boss) : CSliderView(boss) {}
};

// Uses the base's linear mapping unchanged: a view 108 wide has its track from 4 to 104, so x = 54
// over a range of 0 to 100 sets 50.
class CPlainSliderTracker : public CSliderTracker {
public:
    explicit CPlainSliderTracker(IZelUnknown* boss) : CSliderTracker(boss) {}
};

} // namespace

// The caller supplies the IDs of the view, text, scrap and subject implementations. The result
// joins the strings from both class registrations. The preview manager is only registered as an
// implementation here, not placed on a class.
std::string RegisterPreviewAndSliders(host::HostRegistrar& r, ImplementationID view, ImplementationID text,
                                      ImplementationID scrap, ImplementationID subject)
{
    r.Implementation<CPreviewManager>(kPreviewManagerImpl);
    r.Implementation<CSliderData>(kSliderDataImpl);
    r.Implementation<CPopupSlider>(kPopupSliderImpl);
    r.Implementation<CPlainSliderView>(kSliderViewImpl);
    r.Implementation<CPlainSliderTracker>(kSliderTrackerImpl);
    std::string e;
    e += r.Class(kPopupSliderComboBoxWidgetBoss, kInvalidClass,
                 {{IControlView::kDefaultIID.Get(), view.Get()},
                  {ITextControlData::kDefaultIID.Get(), text.Get()},
                  {IScrapSuite::kDefaultIID.Get(), scrap.Get()},
                  {ISubject::kDefaultIID.Get(), subject.Get()},
                  {ISliderControlData::kDefaultIID.Get(), kSliderDataImpl.Get()},
                  {IPopupSlider::kDefaultIID.Get(), kPopupSliderImpl.Get()}});
    e += r.Class(kSliderWidgetBoss, kInvalidClass,
                 {{IControlView::kDefaultIID.Get(), kSliderViewImpl.Get()},
                  {ISliderControlData::kDefaultIID.Get(), kSliderDataImpl.Get()},
                  {ISliderTracker::kDefaultIID.Get(), kSliderTrackerImpl.Get()},
                  {ISubject::kDefaultIID.Get(), subject.Get()}});
    return e;
}

} // namespace vistrel
