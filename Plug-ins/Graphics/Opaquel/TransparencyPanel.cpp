// The transparency panel: blend mode, opacity, knockout and isolation group
// of the selected page items, read through the selection's transparency
// suite and written back through it (one "Set Transparency Attributes" step
// per edit; a whole drag of the opacity slider one step, none when it ends
// where it began).
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "Platform/Public/ActiveSelectionObserver.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cmath>
#include <memory>
#include <vector>

namespace opaquel {

namespace {

// Two observers work in opposite directions here. The selection observer reads the layout
// selection's suite and loads the widgets from it, while the widget observer turns widget messages
// into one ApplyTransparency call. Both loading routines hold a PanelUpdate, which raises a shared
// counter, and the widget observer stays silent while that is above zero; otherwise loading a
// value would write it straight back to the selection. A slider drag adds state of its own: a
// command sequence opened at the begin message must be closed by the end message or by an abort.
constexpr WidgetID kPanelWidgets[] = {kBlendModeWidget, kOpacityLabelWidget, kOpacityWidget, kKnockoutGroupWidget,
                                      kIsolationGroupWidget};
// Serves two tests: telling the -1 marker of a mixed opacity from a real value, and deciding
// whether a drag moved the value. A drag from 40 to 40.000000001 differs by 1e-9 and so counts as
// no change.
constexpr double kEpsilon = 0.00000001;

// While the panel loads its widgets, the widget observer ignores what they
// announce.
int gPanelUpdateDepth = 0;
// Holds the guard for one scope, and the destructor lowers it again on every way out, early
// returns included. It counts instead of setting a flag, so an inner scope that ends does not lift
// the guard of an outer one. A copy would decrement without having incremented, hence the deleted
// copy operations.
struct PanelUpdate {
    PanelUpdate() { ++gPanelUpdateDepth; }
    ~PanelUpdate() { --gPanelUpdateDepth; }
    PanelUpdate(const PanelUpdate&) = delete;
    PanelUpdate& operator=(const PanelUpdate&) = delete;
};
bool IsPanelUpdating() { return gPanelUpdateDepth > 0; }

// Disabling also blanks the values, so nothing of the last selection stays visible. Enabling
// touches no value; the caller has to load them afterwards, and that load may disable single
// widgets again.
void SetPanelEnabled(IZelUnknown* panel, bool enabled)
{
    PanelUpdate update;
    if (!enabled) {
        SelectRow(panel, kBlendModeWidget, -1);
        SetWidgetText(panel, kOpacityWidget, "");
        SetBoxState(panel, kKnockoutGroupWidget, ITriStateControlData::kUnselected);
        SetBoxState(panel, kIsolationGroupWidget, ITriStateControlData::kUnselected);
    }
    for (WidgetID id : kPanelWidgets)
        EnableWidget(panel, id, enabled);
}

// Maps the three answers of ReadKind to a box: not enabled gives an empty, disabled box; present
// but not unique gives the third state; a unique value decides between ticked and empty. Relies on
// the caller's PanelUpdate, as it opens none itself.
void LoadBox(IZelUnknown* panel, IXPAttributeSuite* suite, WidgetID id, XPType type)
{
    const KindState k = ReadKind(suite, type);
    if (!k.enabled) {
        SetBoxState(panel, id, ITriStateControlData::kUnselected);
        EnableWidget(panel, id, false);
        return;
    }
    // Mixed values have to be caught before the value is read: entry 0 speaks for the whole
    // selection only when the value is unique.
    if (k.present && !k.unique)
        SetBoxState(panel, id, ITriStateControlData::kUnknown);
    else if (k.unique && suite->GetBoolValue(0, type))
        SetBoxState(panel, id, ITriStateControlData::kSelected);
    else
        SetBoxState(panel, id, ITriStateControlData::kUnselected);
    EnableWidget(panel, id, true);
}

void LoadPanelFromSuite(IZelUnknown* panel, IXPAttributeSuite* suite)
{
    // Must cover the whole function, the LoadBox calls included, because each widget set below may
    // announce itself to the widget observer.
    PanelUpdate update;
    const KindState blend = ReadKind(suite, IXPAttributeSuite::kBlendMode);
    if (blend.enabled) {
        // Without a blend mode attribute the list shows the row of mode 0; with differing modes it
        // shows no row, so that none of them is presented as the common one.
        if (!blend.present)
            SelectRow(panel, kBlendModeWidget, BlendModeToListIndex(0));
        else if (!blend.unique)
            SelectRow(panel, kBlendModeWidget, -1);
        else
            SelectRow(panel, kBlendModeWidget, BlendModeToListIndex(suite->GetEnumValue(0, IXPAttributeSuite::kBlendMode)));
        EnableWidget(panel, kBlendModeWidget, true);
    } else {
        SelectRow(panel, kBlendModeWidget, -1);
        EnableWidget(panel, kBlendModeWidget, false);
    }

    const KindState opacity = ReadKind(suite, IXPAttributeSuite::kOpacity);
    if (opacity.enabled) {
        // -1 lies outside the 0 to 100 range and marks a mixed opacity. An absent attribute gives
        // 100, a unique 35 gives 35, and a mixed one keeps -1, which leaves the field empty and
        // the slider where it was.
        double value = -1;
        if (!opacity.present)
            value = 100;
        else if (opacity.unique)
            value = suite->GetRealValue(0, IXPAttributeSuite::kOpacity);
        SetWidgetText(panel, kOpacityWidget, value < -kEpsilon ? std::string() : FormatFieldNumber(value));
        if (InterfacePtr<ISliderControlData> slider{FindWidgetIn(panel, kOpacityWidget), ISliderControlData::kDefaultIID};
            slider && value >= 0)
            slider->SetValue(value, kFalse);
        EnableWidget(panel, kOpacityLabelWidget, true);
        EnableWidget(panel, kOpacityWidget, true);
    } else {
        SetWidgetText(panel, kOpacityWidget, "");
        EnableWidget(panel, kOpacityLabelWidget, false);
        EnableWidget(panel, kOpacityWidget, false);
    }
    LoadBox(panel, suite, kKnockoutGroupWidget, IXPAttributeSuite::kKnockoutGroup);
    LoadBox(panel, suite, kIsolationGroupWidget, IXPAttributeSuite::kIsolationGroup);
}

// ---- the panel view ----------------------------------------------------------------------

class CTransparencyPanelView : public vistrel::PalettePanelView {
public:
    explicit CTransparencyPanelView(IZelUnknown* boss) : PalettePanelView(boss) {}
};

// What a palette does when it shows and hides the panel: both observers
// attach (the selection observer loads the panel) and detach.
class CTransparencyPanelAttach : public CZelImplementation<IPalettePanelAttach> {
public:
    explicit CTransparencyPanelAttach(IZelUnknown* boss) : CZelImplementation(boss) {}
    void DoAutoAttach() override
    {
        // The order counts: the selection observer comes first, so its load is not met by a newly
        // attached widget observer. Both are looked up on this same boss by their own interface
        // IDs, and one that is absent is skipped.
        for (ZelIID iid : {IID_ITRANSPARENCYSELECTIONOBSERVER, IID_ITRANSPARENCYPANELOBSERVER})
            if (InterfacePtr<IObserver> o{this, iid})
                o->AutoAttach();
    }
    void DoAutoDetach() override
    {
        for (ZelIID iid : {IID_ITRANSPARENCYSELECTIONOBSERVER, IID_ITRANSPARENCYPANELOBSERVER})
            if (InterfacePtr<IObserver> o{this, iid})
                o->AutoDetach();
    }
};

// ---- the selection observer ------------------------------------------------------------

bool IsPanelClass(ClassID cls)
{
    // The invalid class is accepted too, so a message that names no particular attribute still
    // reloads the panel.
    return cls == kInvalidClass || cls == transparency::kXPOpacityAttrBoss || cls == transparency::kXPBlendModeAttrBoss ||
           cls == transparency::kXPKnockoutGroupAttrBoss || cls == transparency::kXPIsolationGroupAttrBoss;
}

// Asks for the layout suite afresh on each notification instead of keeping a pointer, as the
// selection behind it may have changed. No suite means there is nothing to edit.
class CTransparencySelectionObserver : public ActiveSelectionObserver {
public:
    explicit CTransparencySelectionObserver(IZelUnknown* boss)
        : ActiveSelectionObserver(boss, IID_ITRANSPARENCYSELECTIONOBSERVER)
    {
    }

protected:
    // A null message list means anything may have changed and leads to a full load. A list that
    // lacks the attribute suite's entry stops after enabling, with the shown values kept.
    void HandleSelectionChanged(const SelectionMessageList* messages) override
    {
        InterfacePtr<IXPAttributeSuite> suite(LayoutSuite());
        if (!suite) {
            m_enabled = false;
            SetPanelEnabled(this, false);
            return;
        }
        m_enabled = true;
        SetPanelEnabled(this, true);
        if (messages && !messages->Has(IXPAttributeSuite::kDefaultIID))
            return;
        LoadPanelFromSuite(this, suite);
    }
    // Here a null list is ignored, unlike in HandleSelectionChanged. The panel reloads only if the
    // change may concern one of its four attributes.
    void HandleSelectionAttributeChanged(const SelectionMessageList* messages) override
    {
        if (!messages || !messages->Has(IXPAttributeSuite::kDefaultIID))
            return;
        // The cast relies on whatever is filed under the suite's interface ID being a
        // GraphicAttrMessage.
        const auto* changed = static_cast<const GraphicAttrMessage*>(messages->Find(IXPAttributeSuite::kDefaultIID));
        // Without a message or with an empty class list there is no telling what changed, so the
        // panel reloads to be sure. A list holding only foreign attribute classes leaves this
        // false.
        bool reload = !changed || changed->GetClasses().empty();
        for (ClassID cls : changed ? changed->GetClasses() : std::vector<ClassID>())
            reload = reload || IsPanelClass(cls);
        if (!reload)
            return;
        if (InterfacePtr<IXPAttributeSuite> suite{LayoutSuite()})
            LoadPanelFromSuite(this, suite);
    }

private:
    bool m_enabled = false;
};

// ---- the widget observer ----------------------------------------------------------------

class CTransparencyPanelObserver : public CObserver {
public:
    explicit CTransparencyPanelObserver(IZelUnknown* boss) : CObserver(boss, IID_ITRANSPARENCYPANELOBSERVER) {}
    // An observer destroyed in the middle of a drag must not leave its command sequence open.
    ~CTransparencyPanelObserver() override { AbortDrag(); }

    // The IsAttached test makes repeated calls harmless; a second attachment could deliver each
    // edit twice. The opacity widget is attached under two protocols, one for typed text and one
    // for the slider.
    void AutoAttach() override
    {
        for (const auto& [id, protocol] : Subjects())
            if (InterfacePtr<ISubject> s{FindWidgetIn(this, id), ISubject::kDefaultIID};
                s && !s->IsAttached(this, protocol, AttachedAs()))
                s->AttachObserver(this, protocol, AttachedAs());
    }
    void AutoDetach() override
    {
        // Has to come before detaching: once detached, this observer no longer gets the
        // end-of-drag message that would close the sequence.
        AbortDrag();
        for (const auto& [id, protocol] : Subjects())
            if (InterfacePtr<ISubject> s{FindWidgetIn(this, id), ISubject::kDefaultIID})
                s->DetachObserver(this, protocol, AttachedAs());
    }

    // Each branch fills one field of data and names it in kinds; the suite is called once at the
    // end. Messages that match no branch, or whose value cannot be used, leave kinds empty and
    // change nothing.
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        if (IsPanelUpdating())
            return;
        const WidgetID widget = WidgetIDOfSubject(subject);
        InterfacePtr<IXPAttributeSuite> suite(LayoutSuite());
        if (!suite)
            return;
        transparency::CXPTransparencyData data;
        std::vector<XPType> kinds;
        const uint32_t message = change.Get();
        if (widget == kBlendModeWidget && protocol == IDropDownListController::kDefaultIID) {
            data.blendMode = ListIndexToBlendMode(SelectedRow(this, kBlendModeWidget));
            kinds.push_back(IXPAttributeSuite::kBlendMode);
        } else if (widget == kOpacityWidget &&
                   ((protocol == ITextControlData::kDefaultIID && !m_dragging) ||
                    (protocol == IPopupSlider::kDefaultIID && message == IPopupSlider::kValueChanged))) {
            // Text messages are let through only outside a drag, since during one the slider's own
            // value message reports the same move and it would be applied twice. When the field
            // yields no number from 0 to 100, nothing is applied.
            if (const std::optional<double> v = FieldInRange(this, kOpacityWidget, 0, 100)) {
                data.opacity = *v;
                kinds.push_back(IXPAttributeSuite::kOpacity);
            }
        } else if (widget == kOpacityWidget && protocol == IPopupSlider::kDefaultIID && message == IPopupSlider::kBeginDrag) {
            // Beginning and ending a drag only open and close the sequence. The values themselves
            // go through the branch above, inside that sequence.
            BeginDrag();
        } else if (widget == kOpacityWidget && protocol == IPopupSlider::kDefaultIID && message == IPopupSlider::kEndDrag) {
            EndDrag();
        } else if ((widget == kKnockoutGroupWidget || widget == kIsolationGroupWidget) &&
                   protocol == ITriStateControlData::kDefaultIID) {
            // The third state counts as not checked, so a mixed box never writes kTrue.
            const bool16 checked = BoxState(this, widget) == ITriStateControlData::kSelected ? kTrue : kFalse;
            if (widget == kKnockoutGroupWidget) {
                data.knockoutGroup = checked;
                kinds.push_back(IXPAttributeSuite::kKnockoutGroup);
            } else {
                data.isolationGroup = checked;
                kinds.push_back(IXPAttributeSuite::kIsolationGroup);
            }
        }
        if (!kinds.empty())
            (void)suite->ApplyTransparency(data, kinds);
    }

private:
    // One table for attaching and detaching, so the two cannot drift apart. A new widget needs an
    // entry here and a branch in Update.
    static std::vector<std::pair<WidgetID, ZelIID>> Subjects()
    {
        return {{kBlendModeWidget, IDropDownListController::kDefaultIID},
                {kOpacityWidget, ITextControlData::kDefaultIID},
                {kOpacityWidget, IPopupSlider::kDefaultIID},
                {kKnockoutGroupWidget, ITriStateControlData::kDefaultIID},
                {kIsolationGroupWidget, ITriStateControlData::kDefaultIID}};
    }
    void BeginDrag()
    {
        Utils<ICmdUtils> cmds;
        // A second begin message would overwrite m_sequence and leave the first sequence without
        // anyone to close it.
        if (m_dragging || !cmds)
            return;
        const std::optional<double> v = FieldInRange(this, kOpacityWidget, 0, 100);
        // A blank field, as with mixed opacities, starts at -1. Any end value from 0 to 100 is
        // then at least 1 away, so even a drag ending at 0 counts as a change.
        m_start = v ? *v : -1;
        m_dragging = true;
        m_sequence = cmds->BeginCommandSequence();
        m_cursor = std::make_unique<WaitCursor>();
    }
    void EndDrag()
    {
        if (!m_dragging)
            return;
        // Compared with the value at the start: 40 to 55 is kept as a named step, 40 to 70 and
        // back to 40 is aborted, and so is a drag that ends without a usable number.
        const std::optional<double> v = FieldInRange(this, kOpacityWidget, 0, 100);
        const bool changed = v && std::fabs(*v - m_start) >= kEpsilon;
        m_dragging = false;
        m_cursor.reset();
        Utils<ICmdUtils> cmds;
        // The member is cleared before the sequence is closed, so AbortDrag, should it run
        // meanwhile or later, cannot close the same sequence again.
        ICommandSequence* seq = m_sequence;
        m_sequence = nullptr;
        if (!seq || !cmds)
            return;
        if (!changed) {
            cmds->AbortCommandSequence(seq);
            return;
        }
        ZelString name("Set Transparency Attributes");
        name.Translate();
        seq->SetName(name);
        (void)cmds->EndCommandSequence(seq);
    }
    // Can be called at any time, also without a drag, and a second call does nothing. The
    // destructor and AutoDetach both depend on that.
    void AbortDrag()
    {
        m_dragging = false;
        m_cursor.reset();
        if (ICommandSequence* seq = m_sequence) {
            m_sequence = nullptr;
            if (Utils<ICmdUtils> cmds; cmds)
                cmds->AbortCommandSequence(seq);
        }
    }

    bool m_dragging = false;
    double m_start = -1;
    // Set from BeginDrag until EndDrag or AbortDrag. It may be null during a drag if no sequence
    // could be opened; EndDrag then just resets the state.
    ICommandSequence* m_sequence = nullptr;
    std::unique_ptr<WaitCursor> m_cursor;
};

} // namespace

} // namespace opaquel

ZEL_REGISTER_IMPLEMENTATION(opaquel::CTransparencyPanelView, opaquel::kTransparencyPanelViewImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CTransparencySelectionObserver, opaquel::kTransparencySelectionObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CTransparencyPanelObserver, opaquel::kTransparencyPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CTransparencyPanelAttach, opaquel::kTransparencyPanelAttachImpl)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, opaquel::IID_ITRANSPARENCYSELECTIONOBSERVER)
ZEL_DECLARE_INTERFACE_TYPE(IObserver, opaquel::IID_ITRANSPARENCYPANELOBSERVER)
