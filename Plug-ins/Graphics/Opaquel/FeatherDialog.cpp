// The feather dialog: feathering of the selected page items on or off, its
// width and corners, read through the selection's transparency suite and
// applied through it ("Set Vignette Parameters"). Its Preview check box is
// the host dialog's: each change applies at once as one preview step that
// the next replaces; Cancel puts it back, OK leaves one step.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "PluginFrame/ImplementationRecord.h"

#include <vector>

namespace opaquel {

namespace {

// Moves feather values between the selection and the dialog's widgets, in both directions. The
// controller fills the widgets from the selection's suite when the dialog opens, then turns them
// back into one ApplyVignette call that names just the attributes to write. The observer keeps the
// option widgets in step with the check box and asks for a preview when a feather field changes.
// The widgets are the state the two classes share. A value that differs between the selected items
// is shown as unknown, empty or no row, and ApplyFields then leaves that attribute out.
constexpr double kDefaultFeatherWidth = 9;
// Row shown when the selection has no corner value. Row numbers double as the stored corner
// values: InitializeFields selects the row by value and ApplyFields writes the row back.
constexpr int32_t kDiffusedRow = 2;
// Mode written for a checked box, where an unchecked one writes 0. Any other single mode read from
// the selection shows as unchecked.
constexpr int32_t kFeatherOn = 3;
constexpr WidgetID kFeatherOptionWidgets[] = {kFeatherWidthLabelWidget, kFeatherWidthWidget, kFeatherCornersLabelWidget,
                                              kFeatherCornersWidget};

// The result can be null. ApplyFields tests it, while InitializeFields uses it only after ReadKind
// has reported a unique value.
InterfacePtr<IXPAttributeSuite> SelectionSuite()
{
    Utils<IFrontDocUtils> front;
    return InterfacePtr<IXPAttributeSuite>(
        front ? static_cast<IXPAttributeSuite*>(front->QueryFrontSelection(IXPAttributeSuite::kDefaultIID)) : nullptr);
}

// A mixed box counts as on, so the width and corners can still be edited when just some of the
// selected items are feathered.
void EnableFeatherOptions(IZelUnknown* dialog)
{
    const bool on = BoxState(dialog, kFeatherCheckBoxWidget) != ITriStateControlData::kUnselected;
    for (WidgetID id : kFeatherOptionWidgets)
        EnableWidget(dialog, id, on);
}

class CFeatherDialogController : public vistrel::CDialogController {
public:
    explicit CFeatherDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        InterfacePtr<IXPAttributeSuite> suite(SelectionSuite());
        const KindState mode = ReadKind(suite, IXPAttributeSuite::kVignetteMode);
        const KindState corners = ReadKind(suite, IXPAttributeSuite::kVignetteCorners);
        const KindState width = ReadKind(suite, IXPAttributeSuite::kVignetteWidth);

        // Three cases: one mode for all gives checked or unchecked, differing modes give the
        // unknown state, and no mode at all stays unchecked. A mode of 3 on one item and 0 on
        // another is present but not unique, so the box shows unknown.
        ITriStateControlData::State box = ITriStateControlData::kUnselected;
        if (mode.present && !mode.unique)
            box = ITriStateControlData::kUnknown;
        else if (mode.unique && suite->GetEnumValue(0, IXPAttributeSuite::kVignetteMode) == kFeatherOn)
            box = ITriStateControlData::kSelected;
        SetBoxState(this, kFeatherCheckBoxWidget, box);

        // One common width is shown as it is, differing widths leave the field empty, and a
        // selection without a width gets the default 9. The empty field matters: ValidateFields
        // accepts it, so OK still works on a mixed selection.
        if (width.unique)
            SetWidgetText(this, kFeatherWidthWidget, FormatFieldNumber(suite->GetRealValue(0, IXPAttributeSuite::kVignetteWidth)));
        else
            SetWidgetText(this, kFeatherWidthWidget, width.present ? std::string() : FormatFieldNumber(kDefaultFeatherWidth));

        // Row -1 marks differing corners. ApplyFields takes rows from 0 up, so the items keep
        // their own corners unless the user picks a row.
        if (corners.unique)
            SelectRow(this, kFeatherCornersWidget, suite->GetEnumValue(0, IXPAttributeSuite::kVignetteCorners));
        else
            SelectRow(this, kFeatherCornersWidget, corners.present ? -1 : kDiffusedRow);
        // Must follow SetBoxState above, because it reads the check box back from the widget.
        EnableFeatherOptions(this);

        // The preview works on page items only: elsewhere its box is left
        // unchecked and disabled (its state kept for when the dialog closes).
        if (!LayoutSuite()) {
            // Read before the next line clears the box, or the remembered state would be unchecked
            // every time.
            m_previewState = int32_t(BoxState(this, kPreviewCheckBoxWidgetID));
            SetBoxState(this, kPreviewCheckBoxWidgetID, ITriStateControlData::kUnselected);
            EnableWidget(this, kPreviewCheckBoxWidgetID, false);
        }
    }
    WidgetID ValidateFields() override
    {
        // A blank width is let through as "leave the widths alone". A width of 1200 is refused,
        // and its widget is returned as the field at fault.
        if (!WidgetBlank(this, kFeatherWidthWidget) && !FieldInRange(this, kFeatherWidthWidget, 0, 1000))
            return kFeatherWidthWidget;
        return WidgetID(0);
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IXPAttributeSuite> suite(SelectionSuite());
        if (!suite)
            return;
        // The kinds list decides which members of data count. With a mixed box, a width of 12 and
        // no corner row, it holds kVignetteWidth alone, so mode and corners stay as each item has
        // them.
        transparency::CXPVignetteData data;
        std::vector<XPType> kinds;
        const ITriStateControlData::State box = BoxState(this, kFeatherCheckBoxWidget);
        if (box != ITriStateControlData::kUnknown) {
            data.mode = box == ITriStateControlData::kSelected ? kFeatherOn : 0;
            kinds.push_back(IXPAttributeSuite::kVignetteMode);
        }
        // Width and corners are added whatever the check box says, so they are also written when
        // feathering is turned off.
        if (const std::optional<double> w = FieldInRange(this, kFeatherWidthWidget, 0, 1000)) {
            data.width = *w;
            kinds.push_back(IXPAttributeSuite::kVignetteWidth);
        }
        if (const int32_t row = SelectedRow(this, kFeatherCornersWidget); row >= 0) {
            data.corners = row;
            kinds.push_back(IXPAttributeSuite::kVignetteCorners);
        }
        if (!kinds.empty())
            (void)suite->ApplyVignette(data, kinds);
    }
    void ClosingDialog() override
    {
        // Only a remembered checked or unchecked state is put back. The unknown state means that
        // InitializeFields left the Preview box alone, so there is nothing to restore.
        if (m_previewState == int32_t(ITriStateControlData::kSelected) ||
            m_previewState == int32_t(ITriStateControlData::kUnselected)) {
            SetBoxState(this, kPreviewCheckBoxWidgetID, ITriStateControlData::State(m_previewState));
            EnableWidget(this, kPreviewCheckBoxWidgetID, true);
        }
        // Without this reset, a later opening that leaves the Preview box alone would still
        // overwrite it on closing with the old state.
        m_previewState = int32_t(ITriStateControlData::kUnknown); // nothing remembered
    }

private:
    int32_t m_previewState = int32_t(ITriStateControlData::kUnknown);
};

class CFeatherDialogObserver : public vistrel::CDialogObserver {
public:
    explicit CFeatherDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kFeatherCheckBoxWidget, ITriStateControlData::kDefaultIID);
        AttachToWidget(kFeatherWidthWidget, ITextControlData::kDefaultIID);
        AttachToWidget(kFeatherCornersWidget, IDropDownListController::kDefaultIID);
    }
    void AutoDetach() override
    {
        // The widget and interface pairs must match those in AutoAttach. The base class detaches
        // last, mirroring its attaching first.
        DetachFromWidget(kFeatherCheckBoxWidget, ITriStateControlData::kDefaultIID);
        DetachFromWidget(kFeatherWidthWidget, ITextControlData::kDefaultIID);
        DetachFromWidget(kFeatherCornersWidget, IDropDownListController::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        const WidgetID widget = WidgetIDOfSubject(subject);
        // The check box goes on to the preview test below after updating the options. A change of
        // the Preview box gets there too, so turning it on can show the current fields at once.
        if (widget == kFeatherCheckBoxWidget && protocol == ITriStateControlData::kDefaultIID)
            EnableFeatherOptions(this);
        else if (widget == kFeatherWidthWidget && !FieldInRange(this, kFeatherWidthWidget, 0, 1000))
            return; // a width that is no valid number previews nothing
        else if (widget != kPreviewCheckBoxWidgetID && widget != kFeatherWidthWidget && widget != kFeatherCornersWidget)
            return;
        if (GetPreviewModeOn())
            PreviewFields();
    }
};

} // namespace

} // namespace opaquel

ZEL_REGISTER_IMPLEMENTATION(opaquel::CFeatherDialogController, opaquel::kFeatherDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CFeatherDialogObserver, opaquel::kFeatherDialogObserverImpl)
