// The Save TOC Style dialog: the name the Table of Contents dialog's
// settings are stored under. An empty name is refused; a name a style has
// already asks whether to replace that style. The opener saves.
#include "Plug-ins/Layout/Chapterix/ChapterixModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"

namespace chapterix {

namespace {

// Asks for a style name and passes it back through data on the dialog's own boss. The name field
// starts from the settings the opener put there; validation then refuses an empty name or an
// unwanted replacement. ApplyFields writes the name back and sets the confirmed flag, while
// cancelling clears the flag. The opener reads the flag and the settings to decide whether to
// save.
class CSaveTOCStyleController final : public vistrel::CDialogController {
public:
    explicit CSaveTOCStyleController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        SetTextControlData(kSaveTOCStyleLabelWidgetID, Translated("Save Style As:"));
        InterfacePtr<ITOCStyleCmdData> data(this, ITOCStyleCmdData::kDefaultIID);
        m_opening = data ? data->GetSettings().name : ZelString();
        SetTextControlData(kSaveTOCStyleNameWidgetID, m_opening);
    }

    // Returning a widget ID refuses the input and names the field at fault; 0 accepts it.
    WidgetID ValidateFields() override
    {
        const ZelString name = Name();
        if (name.IsEmpty()) {
            (void)vistrel::CAlert::ErrorAlert(ZelString("Empty TOC Style Name"));
            return kSaveTOCStyleNameWidgetID;
        }
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        // Position 0 is a match too, so the test is for zero or more. The name the dialog opened
        // with gets the same question if a style has it.
        if (styles && styles->GetStyleIndex(name) >= 0) {
            ZelString question = Translated("TOC Style name ^1 already exists, do you want to replace it");
            ReplaceStringParameters(&question, &name);
            // "No", the second button, is the default.
            if (vistrel::CAlert::ModalAlert(question, ZelString("Yes"), ZelString("No"), ZelString(), 2, 0) != 1)
                return kSaveTOCStyleNameWidgetID;
        }
        return WidgetID(0);
    }

    void ApplyFields(WidgetID pressed) override
    {
        if (InterfacePtr<ITOCStyleCmdData> data{this, ITOCStyleCmdData::kDefaultIID}) {
            // The whole settings are copied and put back with just the name changed, so the
            // opener's other values are kept.
            TOCStyleSettings s = data->GetSettings();
            s.name = Name();
            data->SetSettings(s);
        }
        if (InterfacePtr<IBoolData> confirmed{this, IBoolData::kDefaultIID})
            confirmed->Set(kTrue);
        CDialogController::ApplyFields(pressed);
    }

    void UserCancelled(WidgetID pressed) override
    {
        if (InterfacePtr<IBoolData> confirmed{this, IBoolData::kDefaultIID})
            confirmed->Set(kFalse);
        CDialogController::UserCancelled(pressed);
    }

private:
    // Validation and ApplyFields both read the name here, so the name checked and the name stored
    // are stripped alike.
    ZelString Name()
    {
        ZelString name = GetTextControlData(kSaveTOCStyleNameWidgetID);
        name.StripWhiteSpace(2);
        return name;
    }

    ZelString m_opening;
};

} // namespace

} // namespace chapterix

ZEL_REGISTER_IMPLEMENTATION(chapterix::CSaveTOCStyleController, kSaveTOCStyleControllerImpl)
