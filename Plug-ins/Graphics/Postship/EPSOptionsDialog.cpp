// The "Export EPS" options dialog: its creator, and its General and Advanced
// panels, each of which reads the session's EPS export preferences when the
// dialog opens and, on OK, writes its own fields back through one run of the
// preferences' command.
#include "Plug-ins/Graphics/Postship/IEPSExportPrefs.h"
#include "Plug-ins/Graphics/Postship/PostshipIDs.h"
#include "Plug-ins/Graphics/Vectorship/ExportOptionFields.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace postship {
namespace {

using exportoptions::FieldNumber;
using exportoptions::FrontDocument;

// The creator builds the dialog and hands its panels to a switcher; each panel pairs a controller
// with an observer. The controllers move values between the widgets and the session preferences:
// InitializeFields reads them, ValidateFields can refuse the General panel's input, and
// ApplyFields writes through WritePrefs. The observers only keep widgets consistent while the user
// edits and store no preference. Drop-downs are translated by position, so the order of a
// ValueList must match what its widget lists.
constexpr double kTolerance = 1e-8;


// Gives a null pointer when the preferences are missing. The controllers then leave their fields
// as the base class set them, and WritePrefs leaves the recording state alone.
InterfacePtr<IEPSExportPrefs> SessionPrefs()
{
    return InterfacePtr<IEPSExportPrefs>(
        static_cast<IEPSExportPrefs*>(QueryPreferences(IEPSExportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
}

// Without the colour query the answer is false, so the device independent entry is offered.
bool DeviceIndependentUnavailable()
{
    Utils<IEPSColorQuery> colour;
    return colour && colour->IsDeviceIndependentUnavailable();
}

bool JapaneseFeatureSet() { return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet; }

// The front document lays out facing pages.
bool FacingPages()
{
    // No open document counts as no facing pages, and the bleed labels then read left and right.
    InterfacePtr<IDocument> document(FrontDocument());
    InterfacePtr<IPageSetupPrefs> setup(
        document ? static_cast<IPageSetupPrefs*>(QueryPreferences(IPageSetupPrefs::kDefaultIID, kDocumentPreferences,
                                                                  document))
                 : nullptr);
    return setup && setup->GetPagesPerSpread() == IPageSetupPrefs::kFacingPages;
}

// A drop-down whose positions stand for stored values: reading selects the
// position of the value (0 when absent), writing gives the value at the
// selected position (0 beyond the list). Entries that cannot be chosen now
// are left out of the list (a drop-down has no disabled entries), so the
// values follow what is listed.
struct ValueList {
    std::vector<int32_t> values;
    // With CMYK, Gray and RGB listed, RGB gives 2, while device independent, not listed, gives 0
    // and so shows CMYK. Callers that want another substitute must replace the value beforehand.
    int32_t PositionOf(int32_t value) const
    {
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == value)
                return int32_t(i);
        return 0;
    }
    // No selection (-1) or a position past the end gives the plain value 0, which is not
    // necessarily the first entry's value. The sign is tested before the conversion to size_t,
    // where -1 would become a huge index.
    int32_t ValueAt(int32_t position) const
    {
        return position >= 0 && size_t(position) < values.size() ? values[size_t(position)] : 0;
    }
};

// Keeps a stored value next to its label, so Fill cannot put the two in different orders.
struct Entry {
    int32_t value;
    const char* key;
};

// Replaces both the values and the rows, so it can run again on a filled list. With no widget the
// values are still recorded.
void Fill(IDropDownListController* list, ValueList& into, std::initializer_list<Entry> entries)
{
    into.values.clear();
    if (list)
        list->Clear();
    for (const Entry& e : entries) {
        into.values.push_back(e.value);
        if (list)
            list->AddItem(ZelString(e.key));
    }
}

// Device independent stays last on purpose: adding or removing it leaves the positions of the
// other three unchanged, and the General observer relies on that when it keeps the selection by
// position.
void FillColours(IDropDownListController* list, ValueList& colours, bool deviceIndependent)
{
    if (deviceIndependent)
        Fill(list, colours,
             {{kEPSColorCMYK, "CMYK"}, {kEPSColorGray, "Gray"}, {kEPSColorRGB, "RGB"},
              {kEPSColorDeviceIndependent, "Device independent"}});
    else
        Fill(list, colours, {{kEPSColorCMYK, "CMYK"}, {kEPSColorGray, "Gray"}, {kEPSColorRGB, "RGB"}});
}


std::string NumberText(double value)
{
    char text[32];
    // %g writes up to six significant digits and drops trailing zeros: 3.0 becomes "3" and 8.50
    // becomes "8.5". Even its longest form with an exponent fits the 32 bytes.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Runs the preferences' command over what fill wrote into its data, with
// the undo of the preferences' database switched off.
void WritePrefs(const std::function<void(IEPSExportPrefsFields*)>& fill)
{
    // The fill function runs at once, before the command is processed, so callers may capture
    // their locals and widgets by reference. If the command or its data cannot be had, fill is not
    // called and nothing is written.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetEPSExportPrefsCmdBoss));
    InterfacePtr<IEPSExportPrefsCmdData> data(command, IEPSExportPrefsCmdData::kDefaultIID);
    if (!command || !data)
        return;
    fill(data);
    InterfacePtr<IEPSExportPrefs> prefs(SessionPrefs());
    IDataBase* db = prefs ? ::GetDataBase(prefs) : nullptr;
    Utils<ICmdUtils> commands;
    // The call answers with the former state, which is put back after the command. -1 means
    // nothing was switched, so nothing is restored either; without the restore, later changes to
    // that database would go on unrecorded.
    const int32_t recording = db && commands ? commands->SetRecordingState(db, 0) : -1;
    (void)CmdUtils::ProcessCommand(command);
    if (recording >= 0)
        commands->SetRecordingState(db, recording);
}

// ---- General ------------------------------------------------------------------------------

void RelabelBleedSides(IZelUnknown* panel, bool spreads, bool facing, bool inside, bool outside)
{
    // The two flags choose which labels are renewed, so a caller can refresh one and leave the
    // other alone.
    InterfacePtr<IPanelControlData> widgets(panel, IPanelControlData::kDefaultIID);
    // Inside and outside make sense only for single pages of a facing layout. Facing pages
    // exported as spreads, or a layout without facing pages, get left and right.
    const bool sides = !spreads && facing;
    auto label = [&](WidgetID id, const char* key) {
        InterfacePtr<ITextControlData> text(widgets ? widgets->FindWidget(id) : nullptr, ITextControlData::kDefaultIID);
        if (text) {
            ZelString shown(key);
            shown.Translate();
            text->SetString(shown);
        }
    };
    if (inside)
        label(kInsideLabel, sides ? "k&Inside:" : "k&Left:");
    if (outside)
        label(kOutsideLabel, sides ? "k&Outside:" : "kR&ight:");
}

class CEPSGeneralPanelController final : public vistrel::CDialogController {
public:
    explicit CEPSGeneralPanelController(IZelUnknown* boss) : CDialogController(boss) {}

    // Loads each widget from the preferences. Lists whose entries vary are filled before a row is
    // selected, since PositionOf searches what is listed at that moment.
    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        InterfacePtr<IEPSExportPrefs> prefs(SessionPrefs());
        if (!prefs)
            return;
        InterfacePtr<IDocument> document(FrontDocument());
        // Starts from the stored choice, but falls back to all pages when the stored range does
        // not pass for the front document or cannot be checked. The check runs whatever the mode,
        // and the fallback affects only the dialog until it is applied.
        int32_t mode = prefs->GetPages();
        ZelString range;
        prefs->GetPageRange(&range);
        Utils<IPageRangeUtils> ranges;
        // The check also puts the stored text into the range field.
        if (!ranges || !ranges->CheckPageRange(Widget(kRangeText), document, range))
            mode = kEPSAllPages;
        // Follows the range check because that check changes the range text, and an attached
        // observer answers such a change by choosing the ranges button. A mode that is neither of
        // the two selects no button.
        SetSelectedClusterWidget(kPagesCluster, mode == kEPSAllPages    ? kAllPagesRadio
                                                : mode == kEPSPageRanges ? kRangesRadio
                                                                         : WidgetID(0));

        const bool spreads = prefs->GetSpreads() == kEPSSpreadsOn;
        SetTriStateControlData(kSpreadsBox, spreads ? kTrue : kFalse);
        RelabelBleedSides(this, spreads, FacingPages(), true, true);

        const int32_t level = prefs->GetPostScriptLevel();
        // Position 1 is level 3, as in m_levels; any other stored level shows as the first entry.
        SelectDropDownItem(kPostScriptList, level == kEPSLevel3 ? 1 : 0);

        const bool unavailable = DeviceIndependentUnavailable();
        FillColours(List(kColorList), m_colours, !unavailable);
        int32_t colour = prefs->GetColor();
        // The stored colour may no longer be on offer. It is replaced explicitly, so the
        // substitute does not hang on which entry happens to come first.
        if (unavailable && colour == kEPSColorDeviceIndependent)
            colour = kEPSColorCMYK;
        SelectDropDownItem(kColorList, m_colours.PositionOf(colour));

        SelectDropDownItem(kPreviewList, prefs->GetPreview() == kEPSPreviewNone ? 0 : 1);
        SelectDropDownItem(kDataFormatList, m_dataFormats.PositionOf(prefs->GetDataFormat()));

        // Fonts: "Subset large fonts" only in the Japanese feature set, where
        // the font preferences may also disallow complete embedding.
        int32_t fonts = prefs->GetEmbedFonts();
        // Stays true outside the Japanese feature set, where the font preferences are not
        // consulted.
        bool complete = true;
        if (JapaneseFeatureSet()) {
            InterfacePtr<IFontEmbeddingPrefs> fontPrefs(static_cast<IFontEmbeddingPrefs*>(
                QueryPreferences(IFontEmbeddingPrefs::kDefaultIID, kSessionPreferences, nullptr)));
            // Missing font preferences count as permission, so "Complete" is withheld only when
            // they say so.
            complete = !fontPrefs || fontPrefs->GetCompleteEmbeddingAllowed() != 0;
            // Without this, PositionOf would not find the unlisted value and would fall back to
            // position 0, which is "None": a wish for complete fonts would turn into no fonts at
            // all.
            if (!complete && fonts == kEPSFontsComplete)
                fonts = kEPSFontsSubsetLarge;
            if (complete)
                Fill(List(kFontsList), m_fonts,
                     {{kEPSFontsNone, "None"}, {kEPSFontsComplete, "Complete"}, {kEPSFontsSubset, "Subset"},
                      {kEPSFontsSubsetLarge, "Subset large fonts"}});
            else
                Fill(List(kFontsList), m_fonts,
                     {{kEPSFontsNone, "None"}, {kEPSFontsSubset, "Subset"}, {kEPSFontsSubsetLarge, "Subset large fonts"}});
        } else {
            Fill(List(kFontsList), m_fonts,
                 {{kEPSFontsNone, "None"}, {kEPSFontsComplete, "Complete"}, {kEPSFontsSubset, "Subset"}});
        }
        SelectDropDownItem(kFontsList, m_fonts.PositionOf(fonts));

        SetTextControlData(kBleedTopField, ZelString(NumberText(prefs->GetBleedTop())));
        SetTextControlData(kBleedBottomField, ZelString(NumberText(prefs->GetBleedBottom())));
        SetTextControlData(kBleedInsideField, ZelString(NumberText(prefs->GetBleedInside())));
        SetTextControlData(kBleedOutsideField, ZelString(NumberText(prefs->GetBleedOutside())));
    }

    // Returns the widget at fault, or 0 when all is well, and stops at the first problem so the
    // user sees one alert at a time.
    WidgetID ValidateFields() override
    {
        // The range text matters only while the ranges button is chosen; under "all pages" a stale
        // range does not block the dialog. A range that can be read but covers no page is refused
        // too.
        if (GetSelectedClusterWidget(kPagesCluster) == kRangesRadio) {
            InterfacePtr<IDocument> document(FrontDocument());
            InterfacePtr<IPageRange> range(Widget(kRangeText), IPageRange::kDefaultIID);
            UIDList pages(document ? ::GetDataBase(document) : nullptr);
            if (!range || !range->GetPageUIDList(document, &pages) || pages.Length() == 0) {
                vistrel::CAlert::WarningAlert(ZelString("The page range is empty."));
                return kRangeText;
            }
        }
        for (WidgetID field : {kBleedTopField, kBleedBottomField, kBleedInsideField, kBleedOutsideField}) {
            const std::optional<double> bleed = FieldNumber(GetTextControlData(field));
            // Zero passes and means no bleed on that side; negative numbers and text that gives no
            // number are refused.
            if (!bleed || *bleed < 0) {
                vistrel::CAlert::WarningAlert(ZelString("Bleed values must be numbers of 0 or more."));
                return field;
            }
        }
        return WidgetID(0);
    }

    void ApplyFields(WidgetID pressed) override
    {
        // Raised before the command runs, and WritePrefs ignores the command's result, so this
        // tells that the fields were applied, not that the write succeeded.
        if (InterfacePtr<IBoolData> applied{this, IBoolData::kDefaultIID})
            applied->Set(kTrue);
        WritePrefs([&](IEPSExportPrefsFields* data) {
            const WidgetID pages = GetSelectedClusterWidget(kPagesCluster);
            // The range text is passed on only with the ranges choice. If neither button is
            // selected, both page settings keep what the command data already holds.
            if (pages == kAllPagesRadio) {
                data->SetPages(kEPSAllPages);
            } else if (pages == kRangesRadio) {
                data->SetPages(kEPSPageRanges);
                data->SetPageRange(GetTextControlData(kRangeText));
            }
            data->SetSpreads(IsTriStateSelected(kSpreadsBox) ? kEPSSpreadsOn : kEPSSpreadsOff);
            // The marks have no widgets on this panel; each run of the command writes the same
            // fixed values.
            data->SetPageMark1(kEPSPageMarkValues[0]);
            data->SetPageMark2(kEPSPageMarkValues[1]);
            data->SetPageMark3(kEPSPageMarkValues[2]);
            data->SetPageMark4(kEPSPageMarkValues[3]);
            data->SetPageMark5(kEPSPageMarkValues[4]);
            data->SetPageMark6(kEPSPageMarkValues[5]);
            // Here and below, the selected position is turned back into a stored value by the list
            // that matches the widget's rows.
            data->SetPostScriptLevel(m_levels.ValueAt(GetSelectedDropDownItem(kPostScriptList)));
            data->SetColor(m_colours.ValueAt(GetSelectedDropDownItem(kColorList)));
            data->SetPreview(m_previews.ValueAt(GetSelectedDropDownItem(kPreviewList)));
            data->SetDataFormat(m_dataFormats.ValueAt(GetSelectedDropDownItem(kDataFormatList)));
            data->SetEmbedFonts(m_fonts.ValueAt(GetSelectedDropDownItem(kFontsList)));
            // ValidateFields refuses text that gives no number, so the 0 is only a fallback.
            const double top = FieldNumber(GetTextControlData(kBleedTopField)).value_or(0);
            const double bottom = FieldNumber(GetTextControlData(kBleedBottomField)).value_or(0);
            const double inside = FieldNumber(GetTextControlData(kBleedInsideField)).value_or(0);
            const double outside = FieldNumber(GetTextControlData(kBleedOutsideField)).value_or(0);
            // Bleed has no switch of its own; it is on as soon as one side exceeds the tolerance.
            // Sides of 0, 0, 3 and 0 turn it on, while 0.000000001 on a side does not, though that
            // number is still stored.
            const bool bleed = top > kTolerance || bottom > kTolerance || inside > kTolerance || outside > kTolerance;
            data->SetBleed(bleed ? kEPSBleedOn : kEPSBleedOff);
            data->SetBleedTop(top);
            data->SetBleedBottom(bottom);
            data->SetBleedInside(inside);
            data->SetBleedOutside(outside);
        });
        CDialogController::ApplyFields(pressed);
    }

private:
    // The widget's list (the widget holds it).
    IDropDownListController* List(WidgetID id)
    {
        InterfacePtr<IDropDownListController> list(Widget(id), IDropDownListController::kDefaultIID);
        return list.get();
    }

    // The levels, previews and data formats are never refilled, so these orders must agree with
    // the rows the widgets come with. The colours and fonts are replaced when the fields are
    // initialised; their values here serve only if the preferences were missing then.
    ValueList m_levels{{kEPSLevel2, kEPSLevel3}};
    ValueList m_colours{{kEPSColorCMYK, kEPSColorGray, kEPSColorRGB, kEPSColorDeviceIndependent}};
    ValueList m_previews{{kEPSPreviewNone, kEPSPreviewTIFF, kEPSPreviewPICT}};
    ValueList m_dataFormats{{kEPSASCII, kEPSBinary}};
    ValueList m_fonts{{kEPSFontsNone, kEPSFontsComplete, kEPSFontsSubset}};
};

// Reacts to three kinds of edits: a new PostScript level may change the colours on offer, typing a
// range selects its button, and the spreads box and side bleed fields renew the side labels.
class CEPSGeneralPanelObserver final : public vistrel::CDialogObserver {
public:
    explicit CEPSGeneralPanelObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        // Read once when attaching and kept in m_facing, so a label update does not have to query
        // the document each time.
        m_facing = FacingPages();
        AttachToWidget(kPostScriptList, IDropDownListController::kDefaultIID);
        for (WidgetID id : {kRangeText, kBleedInsideField, kBleedOutsideField})
            AttachToWidget(id, ITextControlData::kDefaultIID);
        AttachToWidget(kSpreadsBox, ITriStateControlData::kDefaultIID);
    }
    void AutoDetach() override
    {
        // Mirrors AutoAttach in reverse, the base class last; a widget added there must be added
        // here too.
        DetachFromWidget(kPostScriptList, IDropDownListController::kDefaultIID);
        for (WidgetID id : {kRangeText, kBleedInsideField, kBleedOutsideField})
            DetachFromWidget(id, ITextControlData::kDefaultIID);
        DetachFromWidget(kSpreadsBox, ITriStateControlData::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        const WidgetID widget = WidgetIDOf(subject);
        if (widget == kPostScriptList) {
            // The colour query decides again.
            InterfacePtr<IDropDownListController> colours(FindWidget(kColorList), IDropDownListController::kDefaultIID);
            if (!colours)
                return;
            const bool unavailable = DeviceIndependentUnavailable();
            // The full list has four entries and the short one three, so the count tells whether
            // device independent is listed. A change to the entries in FillColours has to be
            // followed here.
            const bool listed = colours->Count() == 4;
            // Equal flags mean the list is out of date: unavailable but listed, or available but
            // not listed. In the other two cases nothing is rebuilt and the selection is not
            // disturbed.
            if (unavailable == listed) {
                const int32_t selected = colours->GetSelected();
                ValueList values;
                FillColours(colours, values, !unavailable);
                // The first three positions mean the same in both lists, so the choice survives.
                // Device independent at position 3 no longer fits a count of 3 and falls back to
                // 0, CMYK.
                colours->Select(selected >= 0 && selected < colours->Count() ? selected : 0, kFalse);
            }
        } else if (widget == kRangeText && protocol == ITextControlData::kDefaultIID) {
            // Typing a range chooses "Ranges:".
            InterfacePtr<IClusterPanelData> pages(FindWidget(kPagesCluster), IClusterPanelData::kDefaultIID);
            if (pages)
                pages->SetSelectedWidget(kRangesRadio);
        } else if (widget == kSpreadsBox || widget == kBleedInsideField || widget == kBleedOutsideField) {
            InterfacePtr<ITriStateControlData> spreads(FindWidget(kSpreadsBox), ITriStateControlData::kDefaultIID);
            // The spreads box renews both labels. An edit of the inside field passes true and
            // false and renews only the inside label; the outside field does the reverse.
            RelabelBleedSides(this, spreads && spreads->IsSelected(), m_facing,
                              widget != kBleedOutsideField, widget != kBleedInsideField);
        }
    }

private:
    bool m_facing = false;
};

// ---- Advanced -----------------------------------------------------------------------------

class CEPSAdvancedPanelController final : public vistrel::CDialogController {
public:
    explicit CEPSAdvancedPanelController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        InterfacePtr<IEPSExportPrefs> prefs(SessionPrefs());
        if (!prefs)
            return;
        // Position 0 stands for all image data and 1 for proxies; ApplyFields reads the list back
        // with the same order.
        SelectDropDownItem(kSendDataList, prefs->GetSendImageData() == kEPSSendProxyImageData ? 1 : 0);
        SetTriStateControlData(kOmitEPSBox, prefs->GetOmitEPS() == kEPSOmitEPSOn ? kTrue : kFalse);
        SetTriStateControlData(kOmitPDFBox, prefs->GetOmitPDF() == kEPSOmitPDFOn ? kTrue : kFalse);
        const bool omitBitmaps = prefs->GetOmitBitmapImages() == kEPSOmitBitmapsOn;
        SetTriStateControlData(kOmitBitmapsBox, omitBitmaps ? kTrue : kFalse);
        // Set directly here, since the observer acts only on a change, and loading a box with the
        // state it already had need not produce one.
        EnableSendData(this, !omitBitmaps);
        SetTriStateControlData(kOPIReplacementBox, prefs->GetOPIReplacement() == kEPSOPIReplacementOn ? kTrue : kFalse);

        InterfacePtr<IDropDownListController> styles(Widget(kStyleList), IDropDownListController::kDefaultIID);
        // Fills the rows together with m_styles, which ApplyFields later hands to
        // ChosenFlattenerStyle to find the style behind the selected row. The two must stay in
        // step, so neither should be altered alone.
        exportoptions::FillFlattenerStyles(styles, m_styles, prefs->GetFlattenerStyle(nullptr));
        SetTriStateControlData(kIgnoreOverridesBox,
                               prefs->GetIgnoreSpreadOverrides() == kEPSIgnoreOverridesOn ? kTrue : kFalse);
        SetTriStateControlData(kSimulateOverprintBox,
                               prefs->GetSimulateOverprint() == kEPSSimulateOverprintOn ? kTrue : kFalse);
    }

    // Like the General panel, hands its fields to a separate run of the command and calls the base
    // class afterwards. There is no ValidateFields here, as the panel has only lists and boxes.
    void ApplyFields(WidgetID pressed) override
    {
        WritePrefs([&](IEPSExportPrefsFields* data) {
            // Only position 0 means all data; any other answer, no selection included, is stored
            // as proxy.
            data->SetSendImageData(GetSelectedDropDownItem(kSendDataList) == 0 ? kEPSSendAllImageData
                                                                               : kEPSSendProxyImageData);
            data->SetOmitEPS(IsTriStateSelected(kOmitEPSBox) ? kEPSOmitEPSOn : kEPSOmitEPSOff);
            data->SetOmitPDF(IsTriStateSelected(kOmitPDFBox) ? kEPSOmitPDFOn : kEPSOmitPDFOff);
            data->SetOmitBitmapImages(IsTriStateSelected(kOmitBitmapsBox) ? kEPSOmitBitmapsOn : kEPSOmitBitmapsOff);
            data->SetOPIReplacement(IsTriStateSelected(kOPIReplacementBox) ? kEPSOPIReplacementOn
                                                                          : kEPSOPIReplacementOff);
            InterfacePtr<IDropDownListController> styles(Widget(kStyleList), IDropDownListController::kDefaultIID);
            data->SetFlattenerStyle(exportoptions::ChosenFlattenerStyle(styles, m_styles));
            data->SetIgnoreSpreadOverrides(IsTriStateSelected(kIgnoreOverridesBox) ? kEPSIgnoreOverridesOn
                                                                                  : kEPSIgnoreOverridesOff);
            InterfacePtr<ITriStateControlData> overprint(Widget(kSimulateOverprintBox),
                                                         ITriStateControlData::kDefaultIID);
            // Anything but unselected counts as on, so the third state also simulates
            // overprinting, which a plain test for selected would not guarantee. A missing widget
            // means off.
            data->SetSimulateOverprint(overprint && overprint->GetState() != ITriStateControlData::kUnselected
                                           ? kEPSSimulateOverprintOn
                                           : kEPSSimulateOverprintOff);
        });
        CDialogController::ApplyFields(pressed);
    }

    // The image data's label and list, usable while bitmap images are sent.
    static void EnableSendData(IZelUnknown* panel, bool on)
    {
        // Static and given the panel, because the controller uses it while loading and the
        // observer while the user clicks, each passing its own boss. Widgets that are not found
        // are passed over.
        InterfacePtr<IPanelControlData> widgets(panel, IPanelControlData::kDefaultIID);
        for (WidgetID id : {kSendDataLabel, kSendDataList})
            if (IControlView* w = widgets ? widgets->FindWidget(id) : nullptr)
                w->Enable(on ? kTrue : kFalse);
    }

private:
    UIDList m_styles;
};

// Keeps dependent widgets usable only where they make sense. It changes whether they are enabled,
// not their values, so a choice returns intact when the box is cleared again.
class CEPSAdvancedPanelObserver final : public vistrel::CDialogObserver {
public:
    explicit CEPSAdvancedPanelObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kOmitBitmapsBox, ITriStateControlData::kDefaultIID);
        AttachToWidget(kOmitEPSBox, ITriStateControlData::kDefaultIID);
    }
    void AutoDetach() override
    {
        DetachFromWidget(kOmitBitmapsBox, ITriStateControlData::kDefaultIID);
        DetachFromWidget(kOmitEPSBox, ITriStateControlData::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // The change value is read as a box state below, which holds only for messages of this
        // protocol.
        if (protocol != ITriStateControlData::kDefaultIID)
            return;
        // The message itself carries the new state, so the box need not be asked. The third state
        // counts as not turned off.
        const bool turnedOff = change.Get() == uint32_t(ITriStateControlData::kUnselected);
        const WidgetID widget = WidgetIDOf(subject);
        // Omitting EPS images disables the OPI replacement box, and clearing the option enables it
        // again.
        if (widget == kOmitEPSBox) {
            if (IControlView* box = FindWidget(kOPIReplacementBox))
                box->Enable(turnedOff ? kTrue : kFalse);
        } else if (widget == kOmitBitmapsBox) {
            CEPSAdvancedPanelController::EnableSendData(this, turnedOff);
        }
    }
};

// ---- the creators -------------------------------------------------------------------------

template <int32_t PanelTable>
class CEPSPanelCreator final : public vistrel::CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    // The template argument is the panel's resource ID, which lets one class serve both panels;
    // the two aliases give each its own type to register.
    int32_t GetPanelRsrcID() override { return PanelTable; }
};
using CEPSGeneralPanelCreator = CEPSPanelCreator<2201>;
using CEPSAdvancedPanelCreator = CEPSPanelCreator<2600>;

class CEPSOptionsDialogCreator final : public CZelImplementation<IDialogCreator> {
public:
    explicit CEPSOptionsDialogCreator(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Returns null when there is no dialog manager or the dialog cannot be created, so the caller
    // must test the result. A dialog without a switcher is returned as it is, with no panels
    // added.
    IDialog* CreateDialog() override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        IDialog* dialog = dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kPostshipPluginID, 501, kEPSDialogIndex},
                                                             IDialogMgr::kModal)
                                  : nullptr;
        InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, ISelectableDialogSwitcher::kDefaultIID);
        if (!switcher)
            return dialog;
        // The panels have to be added before the list is attached and the first one looked up,
        // since GetNthPanel(0) can only find a panel that is already there.
        switcher->AddPanels(kEPSDialogName,
                            RsrcSpec{0, kPostshipPluginID, 505, uint32_t(GetOrderedPanelsRsrcID())},
                            kPanelContainerWidget);
        switcher->SetPanelList(kPanelListWidget, kPanelTitleWidget);
        // Opens on the first panel of the order resource, whichever that is; with no panels, no
        // switch takes place.
        if (IControlView* first = switcher->GetNthPanel(0))
            switcher->SwitchToPanel(first->GetWidgetID());
        return dialog;
    }
    // Names the resource that lists the panels in order. CreateDialog uses the same answer, so the
    // order is defined in one place.
    int32_t GetOrderedPanelsRsrcID() override { return int32_t(kEPSPanelOrder); }
};

} // namespace
} // namespace postship

// The classes sit in an unnamed namespace and cannot be named from another source file, so they
// have to be registered in this one.
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSOptionsDialogCreator, postship::kEPSOptionsDialogCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSGeneralPanelController, postship::kEPSGeneralPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSGeneralPanelCreator, postship::kEPSGeneralPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSGeneralPanelObserver, postship::kEPSGeneralPanelObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSAdvancedPanelController, postship::kEPSAdvancedPanelControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSAdvancedPanelCreator, postship::kEPSAdvancedPanelCreatorImpl)
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSAdvancedPanelObserver, postship::kEPSAdvancedPanelObserverImpl)
