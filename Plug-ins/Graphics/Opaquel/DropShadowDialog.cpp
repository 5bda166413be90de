// The drop shadow dialog: whether the selected page items cast a shadow, its
// blend mode, opacity, offsets, blur and colour, read through the
// selection's transparency suite and applied through it ("Set Drop Shadow
// Parameters"). Its Preview check box drives a preview manager of its own:
// each change is one preview step that the next replaces, unchecking or
// Cancel puts it back, OK keeps the standing step as the dialog's one.
// The colour is a list of the document's swatches (without None), with a
// "Mixed" entry while the items' colours differ.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Vistrel/PreviewManager.h"
#include "PluginFrame/ImplementationRecord.h"

#include <vector>

namespace opaquel {

namespace {

// Shown when the selection has no value for a field; items whose values differ give a blank field
// instead.
constexpr double kDefaultXOffset = 7, kDefaultYOffset = 7, kDefaultOpacity = 75, kDefaultBlur = 5;
constexpr int32_t kMultiply = 1;
// Enabled and disabled together, labels included, as the shadow check box changes.
constexpr WidgetID kDSOptionWidgets[] = {kDSBlendModeLabelWidget, kDSBlendModeWidget, kDSOpacityLabelWidget, kDSOpacityWidget,
                                         kDSPercentLabelWidget,   kDSXOffsetLabelWidget, kDSXOffsetWidget, kDSYOffsetLabelWidget,
                                         kDSYOffsetWidget,        kDSBlurLabelWidget, kDSBlurWidget, kDSColorLabelWidget,
                                         kDSColorListWidget};
// One number field of the dialog: its widget, the attribute it edits, its accepted range, and the
// value shown when there is none to read. The table of these drives filling, checking, applying
// and previewing alike.
struct Field {
    WidgetID widget;
    XPType type;
    double minimum, maximum, otherwise;
};
// ValidateFields reports the first bad field in this order. A new row also needs a case in the
// switch of ApplyFields, where an unnamed type falls to the blur radius.
constexpr Field kDSFields[] = {
    {kDSXOffsetWidget, IXPAttributeSuite::kDropShadowXOffset, -1000, 1000, kDefaultXOffset},
    {kDSYOffsetWidget, IXPAttributeSuite::kDropShadowYOffset, -1000, 1000, kDefaultYOffset},
    {kDSOpacityWidget, IXPAttributeSuite::kDropShadowOpacity, 0, 100, kDefaultOpacity},
    {kDSBlurWidget, IXPAttributeSuite::kDropShadowBlurRadius, 0, 144, kDefaultBlur},
};

InterfacePtr<IXPAttributeSuite> SelectionSuite()
{
    Utils<IFrontDocUtils> front;
    return InterfacePtr<IXPAttributeSuite>(
        front ? static_cast<IXPAttributeSuite*>(front->QueryFrontSelection(IXPAttributeSuite::kDefaultIID)) : nullptr);
}

// Null when there is no front document utility, which FrontSwatches turns into an empty pointer
// and Prepare into a list without swatches.
IDataBase* FrontDataBase()
{
    Utils<IFrontDocUtils> front;
    return front ? front->GetFrontDocumentRef().GetDataBase() : nullptr;
}

InterfacePtr<ISwatchList> FrontSwatches()
{
    Utils<ISwatchListUtils> utils;
    IDataBase* db = FrontDataBase();
    return InterfacePtr<ISwatchList>(utils && db ? utils->QuerySwatchList(db) : nullptr);
}

void EnableShadowOptions(IZelUnknown* dialog)
{
    // The undetermined state counts as on: when only some items have a shadow, the options stay
    // open for editing.
    const bool on = BoxState(dialog, kDSCheckBoxWidget) != ITriStateControlData::kUnselected;
    for (WidgetID id : kDSOptionWidgets)
        EnableWidget(dialog, id, on);
}

// The colour list: the rows are the front document's swatches (without
// None), then, while the items' colours differ, a blank entry and "Mixed".
class ShadowColorList {
public:
    // Only keeps the pointer, without a reference of its own; the list widget is looked up at each
    // use.
    explicit ShadowColorList(IZelUnknown* dialog) : m_dialog(dialog) {}

    // Must run before Show, which looks the colour up in m_swatches and appends the "Mixed" rows
    // after the swatch rows.
    void Prepare()
    {
        m_swatches.clear();
        InterfacePtr<IDropDownListController> list(List());
        InterfacePtr<ISwatchList> swatches(FrontSwatches());
        if (!list)
            return;
        list->Clear();
        IDataBase* db = FrontDataBase();
        for (int32_t i = 0; swatches && db && i < swatches->CountSwatches(); ++i) {
            const UID swatch = swatches->GetNthSwatchUID(i);
            // None is left out of both lists, so a row number is not the swatch's index in the
            // document. Row i stands for m_swatches[i].
            if (swatch == swatches->GetNoneSwatchUID())
                continue;
            InterfacePtr<ISwatchColor> color(db, swatch, ISwatchColor::kDefaultIID);
            // Added even when the colour's name cannot be read; the row then has an empty name,
            // but rows and UIDs stay in step.
            m_swatches.push_back(swatch);
            list->AddItem(color ? color->GetSwatchName() : ZelString());
        }
        m_mixedRow = -1;
    }
    // Shows a colour; the invalid UID with mixed set shows "Mixed", without
    // it the document's default shadow colour (its Black).
    void Show(UID color, bool mixed)
    {
        InterfacePtr<IDropDownListController> list(List());
        if (!list)
            return;
        if (mixed) {
            // With 10 swatches in rows 0 to 9, the blank entry becomes row 10 and "Mixed" row 11,
            // which m_mixedRow records.
            list->AddItem(ZelString(""));
            list->AddItem(ZelString("kMixed"));
            m_mixedRow = list->Count() - 1;
            list->Select(m_mixedRow, kFalse);
        } else {
            // Without a swatch list the UID stays invalid, and a colour that is not in the list
            // leads to row -1.
            if (color == kInvalidUID)
                if (InterfacePtr<ISwatchList> swatches{FrontSwatches()})
                    color = swatches->GetBlackSwatchUID();
            list->Select(RowOf(color), kFalse);
        }
        // Read back from the list, as RowChanged compares later choices with it.
        m_current = list->GetSelected();
    }
    // The colour of the chosen row; invalid for "Mixed" or no row.
    UID Chosen()
    {
        InterfacePtr<IDropDownListController> list(List());
        const int32_t row = list ? list->GetSelected() : -1;
        // The size test also covers the blank entry: with 10 swatches it is row 10, one past the
        // last UID.
        if (row < 0 || row == m_mixedRow || size_t(row) >= m_swatches.size())
            return kInvalidUID;
        return m_swatches[size_t(row)];
    }
    // After the list's choice changed: leaving "Mixed" takes it and its blank
    // entry away. Whether the colour changed.
    bool RowChanged()
    {
        InterfacePtr<IDropDownListController> list(List());
        if (!list)
            return false;
        const int32_t row = list->GetSelected();
        // Choosing the same row again is no change, which spares the preview a step.
        if (row == m_current)
            return false;
        // The two extra entries stand at the end, so the chosen swatch keeps its row number when
        // they go.
        if (m_mixedRow >= 0 && m_current == m_mixedRow && row != m_mixedRow)
            RemoveMixed(row);
        // Read again, because RemoveMixed may have selected something else: choosing the blank
        // entry leaves no row behind it, and the selection becomes -1.
        m_current = list->GetSelected();
        return true;
    }
    // Rebuilds the list from the swatch rows and selects keep, or nothing when keep is not among
    // them. m_swatches needs no change, since it holds no entries for the two rows removed.
    void RemoveMixed(int32_t keep)
    {
        InterfacePtr<IDropDownListController> list(List());
        if (!list || m_mixedRow < 0)
            return;
        std::vector<ZelString> rows;
        // Stops before the blank entry: with "Mixed" in row 11, rows 0 to 9 are copied.
        for (int32_t i = 0; i < m_mixedRow - 1; ++i)
            rows.push_back(list->GetItem(i));
        list->Clear();
        for (const ZelString& r : rows)
            list->AddItem(r);
        // Marks the entries as gone, so that a second call returns early instead of cutting off
        // two swatches.
        m_mixedRow = -1;
        list->Select(keep >= 0 && keep < list->Count() ? keep : -1, kFalse);
    }
    bool HasMixed() const { return m_mixedRow >= 0; }

private:
    InterfacePtr<IDropDownListController> List()
    {
        return InterfacePtr<IDropDownListController>(FindWidgetIn(m_dialog, kDSColorListWidget), IDropDownListController::kDefaultIID);
    }
    int32_t RowOf(UID swatch) const
    {
        for (size_t i = 0; i < m_swatches.size(); ++i)
            if (m_swatches[i] == swatch)
                return int32_t(i);
        return -1;
    }

    IZelUnknown* m_dialog;
    // The UIDs behind the swatch rows, in row order.
    std::vector<UID> m_swatches;
    // The row of "Mixed", or -1 while the list has none.
    int32_t m_mixedRow = -1;
    // The row last shown or accepted, against which RowChanged measures a new choice.
    int32_t m_current = -1;
};

// The items' common colour when they hold several: equal UIDs agree, the
// invalid UID standing for the default (Black); none when they differ.
bool CommonColor(IXPAttributeSuite* suite, UID& common)
{
    InterfacePtr<ISwatchList> swatches(FrontSwatches());
    const UID black = swatches ? swatches->GetBlackSwatchUID() : kInvalidUID;
    // An item with no colour of its own and one set to Black cast the same shadow, so both compare
    // as Black.
    auto resolved = [&](UID u) { return u == kInvalidUID ? black : u; };
    const int16_t n = suite->GetValueCount(IXPAttributeSuite::kDropShadowColor);
    // Reads value 0 without looking at the count, so the caller must know that a value is present.
    // On a false return common holds just the first item's colour, and InitializeFields drops it.
    common = resolved(suite->GetUIDValue(0, IXPAttributeSuite::kDropShadowColor));
    for (int16_t i = 1; i < n; ++i)
        if (resolved(suite->GetUIDValue(i, IXPAttributeSuite::kDropShadowColor)) != common)
            return false;
    return true;
}

// The manager sits on the dialog object itself under an identifier of its own, so the controller
// and the observer reach the same one.
InterfacePtr<IPreviewManager> PreviewOf(IZelUnknown* dialog)
{
    return InterfacePtr<IPreviewManager>(dialog, IID_IDROPSHADOWPREVIEWMANAGER);
}

// Fills the fields from the selection and writes them back. A value on which the items differ is
// shown as blank, undetermined or "Mixed", and what still shows so when the fields are applied is
// left out, so each item keeps its own.
class CDropShadowDialogController : public vistrel::CDialogController {
public:
    explicit CDropShadowDialogController(IZelUnknown* boss) : CDialogController(boss), m_colors(boss) {}

    ShadowColorList& Colors() { return m_colors; }

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        InterfacePtr<IXPAttributeSuite> suite(SelectionSuite());
        // Each kind has three cases: one value for all items (unique), values that differ (present
        // only), or none. The suite is used below only where one of the two flags is set, as it
        // can be empty.
        const KindState mode = ReadKind(suite, IXPAttributeSuite::kDropShadowMode);
        const KindState blend = ReadKind(suite, IXPAttributeSuite::kDropShadowBlendMode);
        const KindState color = ReadKind(suite, IXPAttributeSuite::kDropShadowColor);

        ITriStateControlData::State box = ITriStateControlData::kUnselected;
        if (mode.present && !mode.unique)
            box = ITriStateControlData::kUnknown;
        else if (mode.unique && suite->GetEnumValue(0, IXPAttributeSuite::kDropShadowMode) == 1)
            box = ITriStateControlData::kSelected;
        // Set before EnableShadowOptions, which reads the box to decide about the other widgets.
        SetBoxState(this, kDSCheckBoxWidget, box);

        // Differing blend modes select no row, which ApplyFields later reads as "leave alone";
        // with no mode at all the list shows Multiply.
        if (blend.unique)
            SelectRow(this, kDSBlendModeWidget, BlendModeToListIndex(suite->GetEnumValue(0, IXPAttributeSuite::kDropShadowBlendMode)));
        else
            SelectRow(this, kDSBlendModeWidget, blend.present ? -1 : BlendModeToListIndex(kMultiply));

        for (const Field& f : kDSFields) {
            const KindState k = ReadKind(suite, f.type);
            if (k.unique)
                SetWidgetText(this, f.widget, FormatFieldNumber(suite->GetRealValue(0, f.type)));
            else
                SetWidgetText(this, f.widget, k.present ? std::string() : FormatFieldNumber(f.otherwise));
        }
        EnableShadowOptions(this);

        m_colors.Prepare();
        UID shown = kInvalidUID;
        bool mixed = false;
        // Several values may still be one colour, so they are compared with Black resolved before
        // "Mixed" is shown.
        if (color.unique)
            shown = suite->GetUIDValue(0, IXPAttributeSuite::kDropShadowColor);
        else if (color.present)
            mixed = !CommonColor(suite, shown);
        m_colors.Show(mixed ? kInvalidUID : shown, mixed);
        EnableShadowOptions(this);

        // The preview works on page items only.
        if (InterfacePtr<IPreviewManager> preview{PreviewOf(this)})
            preview->SetPreviewOn(kFalse);
        // Without page items the box is disabled and cleared. With them, a box already checked
        // turns the preview on from here, and no step is made until a field changes.
        const bool items = LayoutSuite().get() != nullptr;
        EnableWidget(this, kDSPreviewWidget, items);
        if (!items)
            SetBoxState(this, kDSPreviewWidget, ITriStateControlData::kUnselected);
        else if (BoxState(this, kDSPreviewWidget) == ITriStateControlData::kSelected)
            SwitchPreviewOn();
    }
    // Answers the first field that holds something unusable, or 0 when none does. A blank field
    // passes, since it stands for differing values that are to stay.
    WidgetID ValidateFields() override
    {
        for (const Field& f : kDSFields)
            if (!WidgetBlank(this, f.widget) && !FieldInRange(this, f.widget, f.minimum, f.maximum))
                return f.widget;
        return WidgetID(0);
    }
    // Serves two callers: the dialog's OK, and PreviewStep, which calls it between BeginStep and
    // EndStep.
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IPreviewManager> preview(PreviewOf(this));
        // IsStepOpen tells the two callers apart. Inside a preview step the fields must really be
        // applied; outside one, with the preview on, applying them again would add a second change
        // to the one already standing.
        if (preview && preview->IsPreviewOn() && !preview->IsStepOpen()) {
            preview->Commit(); // already applied: the standing preview is the dialog's step
            return;
        }
        InterfacePtr<IXPAttributeSuite> suite(SelectionSuite());
        if (!suite)
            return;
        transparency::CXPDropShadowData data;
        // Names the members of data that were filled in. The others hold no choice of the user's
        // and must not reach the items.
        std::vector<XPType> kinds;
        const ITriStateControlData::State box = BoxState(this, kDSCheckBoxWidget);
        if (box != ITriStateControlData::kUnknown) {
            data.mode = box == ITriStateControlData::kSelected ? 1 : 0;
            kinds.push_back(IXPAttributeSuite::kDropShadowMode);
        }
        if (const int32_t row = SelectedRow(this, kDSBlendModeWidget); row >= 0) {
            data.blendMode = ListIndexToBlendMode(row);
            kinds.push_back(IXPAttributeSuite::kDropShadowBlendMode);
        }
        for (const Field& f : kDSFields) {
            const std::optional<double> v = FieldInRange(this, f.widget, f.minimum, f.maximum);
            // A blank or unusable field is skipped, so its attribute is not listed.
            if (!v)
                continue;
            switch (f.type) {
            case IXPAttributeSuite::kDropShadowXOffset: data.xOffset = *v; break;
            case IXPAttributeSuite::kDropShadowYOffset: data.yOffset = *v; break;
            case IXPAttributeSuite::kDropShadowOpacity: data.opacity = *v; break;
            default: data.blurRadius = *v; break;
            }
            kinds.push_back(f.type);
        }
        if (const UID color = m_colors.Chosen(); color != kInvalidUID) {
            data.color = color;
            kinds.push_back(IXPAttributeSuite::kDropShadowColor);
        }
        // With nothing listed there is nothing to change, and no call is made.
        if (!kinds.empty())
            (void)suite->ApplyDropShadow(data, kinds);
    }
    void UserCancelled(WidgetID) override
    {
        if (InterfacePtr<IPreviewManager> preview{PreviewOf(this)})
            preview->SetPreviewOn(kFalse); // puts the preview back
    }
    void ClosingDialog() override
    {
        // Takes the "Mixed" rows away with the dialog, leaving no row selected.
        if (m_colors.HasMixed())
            m_colors.RemoveMixed(-1);
    }

    // Used when the dialog opens with the box checked and when the user checks it.
    void SwitchPreviewOn()
    {
        InterfacePtr<IPreviewManager> preview(PreviewOf(this));
        if (!preview)
            return;
        InterfacePtr<IDialog> dialog(this, IDialog::kDefaultIID);
        // The name goes in before the preview starts, so that the steps carry the dialog's title.
        preview->SetStepName(dialog ? dialog->GetTitle() : ZelString());
        preview->SetPreviewOn(kTrue);
    }

private:
    ShadowColorList m_colors;
};

// Turns widget changes into preview steps. It reads no selection itself: the controller on the
// same object holds the colour list and applies the fields.
class CDropShadowDialogObserver : public CObserver {
public:
    explicit CDropShadowDialogObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        // A widget that is not found is passed over, and one already attached is not attached
        // twice, so a repeated call does not double the updates.
        for (const auto& [id, protocol] : Subjects())
            if (InterfacePtr<ISubject> s{FindWidgetIn(this, id), ISubject::kDefaultIID};
                s && !s->IsAttached(this, protocol, AttachedAs()))
                s->AttachObserver(this, protocol, AttachedAs());
    }
    void AutoDetach() override
    {
        for (const auto& [id, protocol] : Subjects())
            if (InterfacePtr<ISubject> s{FindWidgetIn(this, id), ISubject::kDefaultIID})
                s->DetachObserver(this, protocol, AttachedAs());
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void*) override
    {
        const WidgetID widget = WidgetIDOfSubject(subject);
        CDropShadowDialogController* controller = Controller();
        if (!controller)
            return;
        // The options are switched before the step, which then applies the fields with the new
        // state of the box.
        if (widget == kDSCheckBoxWidget) {
            EnableShadowOptions(this);
            PreviewStep();
        } else if (widget == kDSBlendModeWidget) {
            PreviewStep();
        } else if (widget == kDSColorListWidget) {
            // RowChanged has to run for each list message, as it also removes the "Mixed" entries
            // once a real colour is chosen.
            if (controller->Colors().RowChanged())
                PreviewStep();
        } else if (widget == kDSPreviewWidget) {
            InterfacePtr<IControlView> box(subject, IControlView::kDefaultIID);
            if (change.Get() == uint32_t(ITriStateControlData::kSelected)) {
                // A disabled box means there are no page items to preview. If the view cannot be
                // had, the box counts as enabled.
                if (!box || box->IsEnabled()) {
                    controller->SwitchPreviewOn();
                    // The preview is on even when a field is invalid; it just makes no step until
                    // an acceptable change arrives.
                    if (controller->ValidateFields() == WidgetID(0))
                        PreviewStep();
                }
            } else if (InterfacePtr<IPreviewManager> preview{PreviewOf(this)}) {
                preview->SetPreviewOn(kFalse);
            }
        } else {
            // Runs while the user types, so a number outside its range makes no step: 150 as an
            // opacity leaves the last preview standing, 50 replaces it. A blank field does make
            // one, without that attribute.
            for (const Field& f : kDSFields)
                if (widget == f.widget && (WidgetBlank(this, f.widget) || FieldInRange(this, f.widget, f.minimum, f.maximum)))
                    PreviewStep();
        }
    }

private:
    // The one list for attaching and detaching, so that each attachment has its matching
    // detachment. The protocol is that of the widget's own data interface.
    static std::vector<std::pair<WidgetID, ZelIID>> Subjects()
    {
        return {{kDSCheckBoxWidget, ITriStateControlData::kDefaultIID}, {kDSBlendModeWidget, IDropDownListController::kDefaultIID},
                {kDSXOffsetWidget, ITextControlData::kDefaultIID},      {kDSYOffsetWidget, ITextControlData::kDefaultIID},
                {kDSBlurWidget, ITextControlData::kDefaultIID},         {kDSOpacityWidget, ITextControlData::kDefaultIID},
                {kDSPreviewWidget, ITriStateControlData::kDefaultIID},  {kDSColorListWidget, IDropDownListController::kDefaultIID}};
    }
    CDropShadowDialogController* Controller()
    {
        InterfacePtr<IDialogController> c(this, IDialogController::kDefaultIID);
        return static_cast<CDropShadowDialogController*>(c.get()); // the dialog class pairs the two
    }
    // With the preview on: the fields applied as the one preview step.
    void PreviewStep()
    {
        InterfacePtr<IPreviewManager> preview(PreviewOf(this));
        CDropShadowDialogController* controller = Controller();
        // BeginStep comes last in the test: with no controller it is not called, so no step is
        // opened that nothing would close.
        if (!preview || !controller || !preview->BeginStep())
            return;
        // The open step is what keeps ApplyFields from committing the preview instead of applying
        // the fields.
        controller->ApplyFields(WidgetID(0));
        preview->EndStep();
    }
};

} // namespace

} // namespace opaquel

// The classes live in an unnamed namespace and can be named only in this source, so they have to
// be registered here.
ZEL_REGISTER_IMPLEMENTATION(opaquel::CDropShadowDialogController, opaquel::kDropShadowDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CDropShadowDialogObserver, opaquel::kDropShadowDialogObserverImpl)
ZEL_DECLARE_INTERFACE_TYPE(IPreviewManager, opaquel::IID_IDROPSHADOWPREVIEWMANAGER)
