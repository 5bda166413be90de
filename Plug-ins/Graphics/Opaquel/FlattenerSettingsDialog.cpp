// The flattener settings dialog: one set of flattener settings (level,
// flattener and gradient resolutions, three options) held by the dialog
// itself. View 1500 edits a spread's custom settings; view 1600 adds the
// style's name. The caller copies the values in, opens the dialog and reads
// them back when its boolean data is true (OK); the dialog never writes the
// document.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IStyles.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

namespace opaquel {

namespace {

using transparency::IFlattenerSettings;

// Edits a copy of flattener settings kept on the dialog's own object. The controller loads the
// widgets from that copy, checks the texts, writes the values back and sets the boolean last as
// the sign of success. One controller serves both views by asking whether the name widget exists.
// A resolution is held as the text of its field: the combo box observer copies a chosen row into
// that text, so the controller handles typed and chosen values alike.
constexpr WidgetID kResolutionWidgets[] = {kFlatResolutionWidget, kFlatGradientWidget};
// The level slider: its track runs 4 to 104, 25 points a level.
constexpr int32_t kLevelSliderWidth = 108;
constexpr int32_t kLevelSliderHeight = 12;

// The session's flattener styles.
InterfacePtr<IGenericStyleListMgr> SessionFlattenerStyles()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IGenericStyleListMgr>(
        session ? static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(transparency::IID_IFLATTENERSTYLELISTMGR)) : nullptr);
}

// A missing widget and an empty field both give an empty string, so ValidateFields asks
// FindWidgetIn first where the difference matters.
std::string FieldText(IZelUnknown* boss, WidgetID id)
{
    InterfacePtr<ITextControlData> data(FindWidgetIn(boss, id), ITextControlData::kDefaultIID);
    return data ? data->GetString().GetPlatformString() : std::string();
}

void Warn(const char* key)
{
    // Lives until the end of the function, so it is still in place while the alert is up.
    PlugInResourceAccess resources;
    vistrel::CAlert::WarningAlert(ZelString(key));
}

class CFlattenerSettingsDialogController : public vistrel::CDialogController {
public:
    explicit CFlattenerSettingsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        InterfacePtr<IFlattenerSettings> settings(this, IFlattenerSettings::kDefaultIID);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        // Kept for ValidateFields, which must tell an unchanged name from a newly typed one.
        m_openingName = name ? name->GetString().GetPlatformString() : std::string();
        if (FindWidgetIn(this, kFlatNameWidget)) {
            SetWidgetText(this, kFlatNameWidget, m_openingName);
            // A predefined (locked) style keeps its name.
            InterfacePtr<IGenericStyleListMgr> styles(SessionFlattenerStyles());
            // Without a style list the index is -1, which also keeps the next line from using the
            // null pointer. A name that is not in the list leaves the field disabled too.
            const int32_t index = styles ? styles->GetStyleIndexByName(ZelString(m_openingName)) : -1;
            EnableWidget(this, kFlatNameWidget, index >= 0 && styles->IsNthStyleDeleteable(index));
        }
        // The name is already filled in here; without settings the other widgets keep what they
        // had.
        if (!settings)
            return;
        IControlView* slider = FindWidgetIn(this, kFlatLevelWidget);
        InterfacePtr<ISliderControlData> level(slider, ISliderControlData::kDefaultIID);
        if (level) {
            // The view format carries no widget sizes: the slider's is its own.
            if (slider->GetWidth() <= 0)
                slider->Resize(kLevelSliderWidth, kLevelSliderHeight);
            // The range goes in before the value, so the level is never set against an older
            // range.
            level->SetRange(kFlattenerLevelRange.minimum, kFlattenerLevelRange.maximum);
            level->SetValue(settings->GetFlattenerLevel(), kFalse);
        }
        for (WidgetID id : kResolutionWidgets) {
            InterfacePtr<IDropDownListController> rows(FindWidgetIn(this, id), IDropDownListController::kDefaultIID);
            // Rows are added to an empty list only, so filling the fields a second time does not
            // double them.
            if (rows && rows->Count() == 0)
                for (const char* row : ResolutionRows())
                    rows->AddItem(ZelString(row));
        }
        // Set as text and not by row, so a resolution that is not among the listed rows can be
        // shown as well.
        SetWidgetText(this, kFlatResolutionWidget, ResolutionText(settings->GetFlattenerResolution()));
        SetWidgetText(this, kFlatGradientWidget, ResolutionText(settings->GetGradientResolution()));
        // Each box shows one bit of the flags; bits without a box are not shown here.
        const int32_t flags = settings->GetFlattenerFlags();
        auto box = [](bool on) { return on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected; };
        SetBoxState(this, kFlatTextToOutlinesWidget, box(flags & transparency::kFlagTextToOutlines));
        SetBoxState(this, kFlatStrokesToFillsWidget, box(flags & transparency::kFlagStrokesToFills));
        SetBoxState(this, kFlatClipComplexWidget, box(flags & transparency::kFlagClipComplexRegions));
    }

    WidgetID ValidateFields() override
    {
        // The name is checked first, then the resolutions in array order. The first failure warns
        // and returns its widget, so one attempt raises one alert at most.
        if (FindWidgetIn(this, kFlatNameWidget)) {
            const std::string typed = FieldText(this, kFlatNameWidget);
            // Rejects an empty name and one made of spaces and tabs alone; " Draft" passes and
            // keeps its leading space.
            if (typed.find_first_not_of(" \t") == std::string::npos) {
                Warn("FlatSt_EmptyName");
                return kFlatNameWidget;
            }
            InterfacePtr<IGenericStyleListMgr> styles(SessionFlattenerStyles());
            // The style being edited is itself in the list, so its unchanged name must be let
            // through. Opened as "Draft", typing "Draft" passes, while typing the name of another
            // listed style is refused. Without a style list no duplicate can be found.
            if (typed != m_openingName && styles && styles->GetStyleIndexByName(ZelString(typed)) >= 0) {
                Warn("FlatSt_DupName");
                return kFlatNameWidget;
            }
        }
        for (WidgetID id : kResolutionWidgets)
            if (FindWidgetIn(this, id) && !ParseResolution(FieldText(this, id))) {
                Warn("FlatSt_ResolutionRange");
                return id;
            }
        return WidgetID(0);
    }

    void ApplyFields(WidgetID) override
    {
        InterfacePtr<IFlattenerSettings> settings(this, IFlattenerSettings::kDefaultIID);
        InterfacePtr<IBoolData> confirmed(this, IBoolData::kDefaultIID);
        // Both are needed before anything is written: the boolean is how the caller learns that
        // the values are good.
        if (!settings || !confirmed)
            return;
        if (FindWidgetIn(this, kFlatNameWidget))
            if (InterfacePtr<IStringData> name{this, IStringData::kDefaultIID})
                name->Set(ZelString(FieldText(this, kFlatNameWidget)));
        if (InterfacePtr<ISliderControlData> level{FindWidgetIn(this, kFlatLevelWidget), ISliderControlData::kDefaultIID})
            settings->SetFlattenerLevel(int32_t(level->GetValue()));
        // A text that does not parse leaves the stored resolution as it was.
        if (const std::optional<double> r = ParseResolution(FieldText(this, kFlatResolutionWidget)))
            settings->SetFlattenerResolution(*r);
        if (const std::optional<double> r = ParseResolution(FieldText(this, kFlatGradientWidget)))
            settings->SetGradientResolution(*r);
        auto on = [this](WidgetID id) { return BoxState(this, id) == ITriStateControlData::kSelected; };
        // The current flags are passed in along with the three boxes, so the merge starts from the
        // stored value and not from zero.
        settings->SetFlattenerFlags(MergeFlattenerFlags(settings->GetFlattenerFlags(), on(kFlatTextToOutlinesWidget),
                                                        on(kFlatStrokesToFillsWidget), on(kFlatClipComplexWidget)));
        // Set after all the values, so true means that the write-back ran to its end. Nothing in
        // this controller sets it to false, so a caller must not take an old true for a new OK.
        confirmed->Set(kTrue);
    }

private:
    std::string m_openingName;
};

// A resolution combo box: a row chosen from its list goes into its field.
class CResolutionComboBoxObserver : public CObserver {
public:
    explicit CResolutionComboBoxObserver(IZelUnknown* boss) : CObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        // The subject is on the same object as the observer: the combo box watches its own list.
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->AttachObserver(this, IDropDownListController::kDefaultIID, AttachedAs());
    }
    void AutoDetach() override
    {
        if (InterfacePtr<ISubject> subject{this, ISubject::kDefaultIID})
            subject->DetachObserver(this, IDropDownListController::kDefaultIID, AttachedAs());
    }
    void Update(ClassID, ISubject*, ZelIID protocol, void*) override
    {
        InterfacePtr<IDropDownListController> rows(this, IDropDownListController::kDefaultIID);
        InterfacePtr<ITextControlData> field(this, ITextControlData::kDefaultIID);
        // Text changes are ignored, so the SetString below cannot start a loop through this
        // method.
        if (protocol != IDropDownListController::kDefaultIID || !rows || !field)
            return;
        // A negative row means that nothing is selected, and the typed text is then left alone.
        if (const int32_t row = rows->GetSelected(); row >= 0)
            field->SetString(rows->GetItem(row));
    }
};

} // namespace

} // namespace opaquel

// The classes are in an unnamed namespace, so code in other files cannot name them and reaches
// them through these implementation IDs.
ZEL_REGISTER_IMPLEMENTATION(opaquel::CFlattenerSettingsDialogController, opaquel::kFlattenerSettingsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CResolutionComboBoxObserver, opaquel::kResolutionComboBoxObserverImpl)
