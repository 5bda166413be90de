// The flattener style dialog as the transparency user interface would carry
// it, run headless: its controller shows the style's name, level and two
// resolutions as texts and takes them back when the dialog is confirmed.
#include "Required/Transparency/interfaces/IFlattenerSettings.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"

#include <cstdlib>
#include <string>

namespace {

constexpr WidgetID kNameWidget{0x10902};
constexpr WidgetID kLevelWidget{0x10903};
constexpr WidgetID kFlattenerResolutionWidget{0x10904};
constexpr WidgetID kGradientResolutionWidget{0x10905};

// Writes a number without needless decimals. std::to_string gives six of them, so 300 goes from
// "300.000000" to "300." and then to "300", while 0.5 becomes "0.5".
std::string Number(double v)
{
    std::string s = std::to_string(v);
    // The search stops at the decimal point at the latest, so the zeros of the whole part, as in
    // 300, are never cut.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// The dialog's values live on the same boss as the controller. InitializeFields copies them into
// the widgets and ApplyFields copies them back, so both must cover the same four fields.
class CFlattenerStyleDialogController : public vistrel::CDialogController {
public:
    explicit CFlattenerStyleDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        InterfacePtr<transparency::IFlattenerSettings> settings(this, transparency::IFlattenerSettings::kDefaultIID);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        if (!settings || !name)
            return;
        SetTextControlData(kNameWidget, name->GetString());
        SetTextControlData(kLevelWidget, ZelString(std::to_string(settings->GetFlattenerLevel())));
        SetTextControlData(kFlattenerResolutionWidget, ZelString(Number(settings->GetFlattenerResolution())));
        SetTextControlData(kGradientResolutionWidget, ZelString(Number(settings->GetGradientResolution())));
    }
    WidgetID ValidateFields() override
    {
        // std::atoi gives 0 for an empty text or one without a leading number, which falls outside
        // 1 to 5 and names the level widget as the one at fault. A result of 0 means the fields
        // are accepted.
        const int level = std::atoi(GetTextControlData(kLevelWidget).GetPlatformString().c_str());
        return level >= 1 && level <= 5 ? WidgetID(0) : kLevelWidget;
    }
    void ApplyFields(WidgetID) override
    {
        InterfacePtr<transparency::IFlattenerSettings> settings(this, transparency::IFlattenerSettings::kDefaultIID);
        InterfacePtr<IStringData> name(this, IStringData::kDefaultIID);
        InterfacePtr<IBoolData> confirmed(this, IBoolData::kDefaultIID);
        // All three interfaces are required before the first value is written, so a missing one
        // leaves name and settings unchanged.
        if (!settings || !name || !confirmed)
            return;
        name->Set(GetTextControlData(kNameWidget));
        // The text is read in the same way as in ValidateFields, so the level stored is the number
        // that was checked there.
        settings->SetFlattenerLevel(std::atoi(GetTextControlData(kLevelWidget).GetPlatformString().c_str()));
        settings->SetFlattenerResolution(std::atof(GetTextControlData(kFlattenerResolutionWidget).GetPlatformString().c_str()));
        settings->SetGradientResolution(std::atof(GetTextControlData(kGradientResolutionWidget).GetPlatformString().c_str()));
        // Set last, so that the flag is true only once all four values have been stored.
        confirmed->Set(kTrue);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CFlattenerStyleDialogController, 0x10926)
