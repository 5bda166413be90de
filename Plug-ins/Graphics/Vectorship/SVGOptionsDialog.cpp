// The SVG export options dialog: the controller that fills the widgets from
// the writer's options and writes them back on OK, the observer that keeps
// the controls' enabling, the "More Options" toggle that shows or hides the
// advanced section and resizes the dialog, and the watcher that explains the
// control under the mouse pointer.
#include "Plug-ins/Graphics/Vectorship/ExportOptionFields.h"
#include "Plug-ins/Graphics/Vectorship/ISVGExportOptions.h"
#include "Plug-ins/Graphics/Vectorship/VectorshipIDs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace vectorship {
namespace {

using exportoptions::FieldNumber;
using exportoptions::FrontDocument;

// Four implementations act on one dialog and reach one another by interface through their shared
// boss. On opening, the controller places the widgets, has the toggle lay out the sections, loads
// the writer's options into the fields and starts the watcher. While the dialog is up, the
// observer turns widget changes into enabling or a toggle, and the watcher asks the toggle whether
// the advanced section counts as shown. On OK, validating and applying both run CollectFields,
// which itself writes the pages and spreads; the remaining options are written by ApplyFields.
// Closing stops the watcher.
constexpr int32_t kGap = 15;
constexpr int32_t kIdleInterval = 0x8e;

// The widgets' frames (the dialog's coordinates), as the dialog opens
// collapsed: the advanced section's widgets sit inside its frame and move
// with it, the description text with its group.
struct Frame {
    WidgetID id;
    // Given as left, top, right, bottom: {350, 15, 430, 35} is a button 80 wide and 20 high.
    WidgetRect rect;
};
// The advanced section and the description group both start at 240, which is the images group's
// bottom, 225, plus kGap. They may overlap because just one of them occupies that place at a time.
// Positions inside the section matter relative to its top, since Layout shifts them all by one
// distance.
constexpr std::array kFrames{
    Frame{kOKButtonWidgetID, {350, 15, 430, 35}},      Frame{kCancelButtonWidgetID, {350, 40, 430, 60}},
    Frame{kMoreOptionsButton, {350, 70, 430, 90}},     Frame{kAllPagesRadio, {15, 15, 85, 35}},
    Frame{kRangeRadio, {15, 40, 85, 60}},              Frame{kRangeText, {90, 40, 240, 60}},
    Frame{kSpreadsBox, {15, 65, 115, 85}},             Frame{kExportSelectionBox, {15, 90, 165, 110}},
    Frame{kSubsettingLabel, {15, 120, 95, 140}},       Frame{kSubsettingList, {100, 120, 300, 140}},
    Frame{kFontLocationLabel, {15, 145, 95, 165}},     Frame{kFontEmbedRadio, {100, 145, 170, 165}},
    Frame{kFontLinkRadio, {180, 145, 250, 165}},       Frame{kImagesGroup, {10, 175, 340, 225}},
    Frame{kImageLocationLabel, {15, 195, 95, 215}},    Frame{kImagesEmbedRadio, {100, 195, 170, 215}},
    Frame{kImagesLinkRadio, {180, 195, 250, 215}},     Frame{kAdvancedSection, {10, 240, 340, 390}},
    Frame{kFlattenerGroupTitle, {15, 245, 215, 260}},  Frame{kStyleLabel, {15, 265, 95, 285}},
    Frame{kStyleList, {100, 265, 300, 285}},           Frame{kIgnoreOverridesBox, {15, 290, 215, 310}},
    Frame{kCSSLabel, {15, 315, 125, 335}},             Frame{kCSSList, {130, 315, 330, 335}},
    Frame{kDecimalPlacesLabel, {15, 340, 125, 360}},   Frame{kDecimalPlacesField, {130, 340, 180, 360}},
    Frame{kEncodingLabel, {15, 365, 125, 385}},        Frame{kEncodingList, {130, 365, 330, 385}},
    Frame{kDescriptionGroup, {10, 240, 340, 320}},     Frame{kDescriptionText, {15, 255, 335, 315}},
};
// The section's contents without its frame, kAdvancedSection. Layout moves these and WidgetUnder
// skips them while the section is hidden, so a widget added to the section must be listed here
// too.
constexpr std::array kAdvancedWidgets{kFlattenerGroupTitle, kStyleLabel,          kStyleList,
                                      kIgnoreOverridesBox,  kCSSLabel,            kCSSList,
                                      kDecimalPlacesLabel,  kDecimalPlacesField,  kEncodingLabel,
                                      kEncodingList};

// Takes any interface of the dialog's boss. Answers a bare pointer, null when the dialog has no
// panel data, so callers have to test it.
IControlView* FindIn(IZelUnknown* dialog, WidgetID id)
{
    InterfacePtr<IPanelControlData> panel(dialog, IPanelControlData::kDefaultIID);
    return panel ? panel->FindWidget(id) : nullptr;
}

void Enable(IZelUnknown* dialog, WidgetID id, bool on)
{
    if (IControlView* w = FindIn(dialog, id))
        w->Enable(on ? kTrue : kFalse);
}

// Also false when the cluster cannot be found, so a false answer for one radio does not mean that
// another is chosen.
bool RadioChosen(IZelUnknown* dialog, WidgetID cluster, WidgetID radio)
{
    InterfacePtr<IClusterPanelData> data(FindIn(dialog, cluster), IClusterPanelData::kDefaultIID);
    return data && data->GetSelectedWidget() == radio;
}

// Answers -1 when the list is missing; each caller maps that to a value of its own, for example
// EncodingValue(-1) gives 1.
int32_t SelectedItem(IZelUnknown* dialog, WidgetID list)
{
    InterfacePtr<IDropDownListController> data(FindIn(dialog, list), IDropDownListController::kDefaultIID);
    return data ? data->GetSelected() : -1;
}

// The key is translated here, so callers pass the key and not the text to show.
void SetText(IZelUnknown* dialog, WidgetID id, const char* key)
{
    InterfacePtr<ITextControlData> data(FindIn(dialog, id), ITextControlData::kDefaultIID);
    ZelString text(key);
    text.Translate();
    if (data)
        data->SetString(text);
}

void MoveBy(IZelUnknown* dialog, WidgetID id, int32_t dy)
{
    if (IControlView* w = FindIn(dialog, id)) {
        WidgetPoint p = w->GetPosition();
        p.y += dy;
        w->MoveTo(p);
    }
}

// Needs a view that is not null. The images group at (10, 175), 330 wide and 50 high, gives a
// bottom of 225.
WidgetRect FrameOf(IControlView* w)
{
    const WidgetPoint p = w->GetPosition();
    return {p.x, p.y, p.x + w->GetWidth(), p.y + w->GetHeight()};
}

// The page controls: both radios and the spreads box, the range text only
// while the range is chosen.
void EnablePageControls(IZelUnknown* dialog, bool on)
{
    for (WidgetID id : {kAllPagesRadio, kRangeRadio, kSpreadsBox})
        Enable(dialog, id, on);
    // Reads the radio as it stands now, so the cluster must have its selection before this is
    // called; InitializeFields keeps that order.
    Enable(dialog, kRangeText, on && RadioChosen(dialog, kPagesCluster, kRangeRadio));
}

// The location matters when fonts are subset, so callers pass whether the subsetting is something
// other than none.
void EnableFontLocation(IZelUnknown* dialog, bool on)
{
    for (WidgetID id : {kFontLocationLabel, kFontEmbedRadio, kFontLinkRadio})
        Enable(dialog, id, on);
}


// Drop-down positions and stored values.
int32_t SubsettingPosition(int32_t value) { return value >= 1 && value <= 6 ? value : 0; }
// An unknown stored value shows as the first entry: 7 gives position 0, and applying the dialog
// then stores 0.
int32_t EncodingPosition(int32_t value) { return value == 1 || value == 2 ? value : 0; }
// Positions 0 and 2 keep their number and everything else gives 1, so a list with no selection
// (-1) stores UTF-8.
int32_t EncodingValue(int32_t position) { return position == 0 ? 0 : position == 2 ? 2 : 1; }
// The list shows the presentation attributes, stored as 3, first and the other three after them:
// 0, 1 and 2 go to positions 1, 2 and 3, and 3 goes to 0.
int32_t CSSPosition(int32_t value) { return value >= 0 && value <= 2 ? value + 1 : 0; }
// The inverse of CSSPosition: position 2 gives 1, position 0 gives 3. No selection (-1) also gives
// 3.
int32_t CSSValue(int32_t position) { return position >= 1 && position <= 3 ? position - 1 : 3; }


// Answers a translation key, not text. For the subsetting and encoding lists selected is the
// position, but for the CSS list it is the stored value, which the caller must convert first.
const char* DescriptionFor(WidgetID id, bool expanded, int32_t selected)
{
    static constexpr std::array kSubsetting{"svgexui_SubsetNoneDesc",           "svgexui_SubsetGlyphsOnlyDesc",
                                            "svgexui_SubsetCommonEnglishOnlyDesc", "svgexui_SubsetGlyphsPlusEnglishDesc",
                                            "svgexui_SubsetCommonRomanOnlyDesc", "svgexui_SubsetGlyphsPlusRomanDesc",
                                            "svgexui_SubsetEntireDesc"};
    // Ordered by stored value, not by position in the list, so entry 3 describes the list's first
    // item.
    static constexpr std::array kCSS{"svgexui_InlineStyleDesc", "svgexui_EntityStyleDesc", "svgexui_CSSStyleDesc",
                                     "svgexui_InlineDesc"};
    static constexpr std::array kEncoding{"svgexui_ASCIIEncodingDesc", "svgexui_UTF8EncodingDesc",
                                          "svgexui_UTF16EncodingDesc"};
    switch (id.Get()) {
    case kMoreOptionsButton.Get(): return expanded ? "svgexui_LessDesc" : "svgexui_MoreDesc";
    case kAllPagesRadio.Get(): return "svgexui_AllPagesDesc";
    case kRangeRadio.Get():
    case kRangeText.Get(): return "svgexui_PageRangeDesc";
    case kSpreadsBox.Get(): return "svgexui_SpreadsDesc";
    case kExportSelectionBox.Get(): return "svgexui_PageItemExportDesc";
    case kSubsettingLabel.Get(): return "svgexui_SubsetDesc";
    // A missing selection (-1) gives an empty text; the check also keeps the index inside the
    // table.
    case kSubsettingList.Get(): return selected >= 0 && selected < 7 ? kSubsetting[size_t(selected)] : "";
    case kFontLocationLabel.Get(): return "svgexui_FontLocationDesc";
    case kFontEmbedRadio.Get(): return "svgexui_EmbedFontsDesc";
    case kFontLinkRadio.Get(): return "svgexui_LinkFontsDesc";
    case kImageLocationLabel.Get(): return "svgexui_ImageLocationDesc";
    case kImagesEmbedRadio.Get(): return "svgexui_EmbedImagesDesc";
    case kImagesLinkRadio.Get(): return "svgexui_LinkImagesDesc";
    case kStyleLabel.Get():
    case kStyleList.Get(): return "svgexui_FlattenerStyleDesc";
    case kIgnoreOverridesBox.Get(): return "svgexui_IgnoreSpreadOversDesc";
    case kCSSLabel.Get(): return "svgexui_CSSPropertiesDesc";
    case kCSSList.Get(): return selected >= 0 && selected < 4 ? kCSS[size_t(selected)] : "";
    case kDecimalPlacesLabel.Get():
    case kDecimalPlacesField.Get(): return "svgexui_DecimalPlacesDesc";
    case kEncodingLabel.Get(): return "svgexui_EncodingDesc";
    case kEncodingList.Get(): return selected >= 0 && selected < 3 ? kEncoding[size_t(selected)] : "";
    // Reached for ID 0, when the pointer is over no widget, and for widgets without a text of
    // their own, such as the group frames and the OK button.
    default: return "svgexui_DefaultDesc";
    }
}

// ---- the toggle ----------------------------------------------------------------------

class CSVGMoreOptionsToggle final : public CZelImplementation<IMoreOptionsToggle> {
public:
    explicit CSVGMoreOptionsToggle(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Takes the state from what was last laid out and, unlike SetExpanded, lays out again even if
    // nothing changed. InitializeFields relies on that after putting the widgets back into their
    // opening frames.
    void SyncToggle() override
    {
        m_expanded = m_shown;
        UpdateButton();
        Layout();
    }
    bool16 IsExpanded() override { return m_expanded; }
    void SetExpanded(bool16 expanded) override
    {
        // Compares truth, not the raw numbers, since a bool16 may hold a nonzero value other than
        // kTrue. Asking for the present state does nothing.
        if ((expanded != 0) == (m_expanded != 0))
            return;
        m_expanded = expanded ? kTrue : kFalse;
        UpdateButton();
        Layout();
    }
    bool16 IsAdvancedShown() override { return m_shown; }

private:
    // The button names what a press will do, so it reads Less Options while expanded.
    void UpdateButton() { SetText(this, kMoreOptionsButton, m_expanded ? "svgexui_Less Options" : "svgexui_More Options"); }
    void MoveSectionTo(WidgetID lead, const std::initializer_list<WidgetID>& members, int32_t top)
    {
        IControlView* w = FindIn(this, lead);
        if (!w)
            return;
        // The distance must be taken before the lead widget moves; afterwards it would be 0 and
        // the members would stay behind.
        const int32_t dy = top - w->GetPosition().y;
        MoveBy(this, lead, dy);
        for (WidgetID id : members)
            MoveBy(this, id, dy);
    }
    // Computes target positions from the images group, which it never moves, so repeated calls do
    // not make the widgets drift.
    void Layout()
    {
        IControlView* images = FindIn(this, kImagesGroup);
        IControlView* advanced = FindIn(this, kAdvancedSection);
        IControlView* description = FindIn(this, kDescriptionGroup);
        InterfacePtr<IControlView> dialog(this, IControlView::kDefaultIID);
        // All four views are needed; if one is missing, nothing moves and m_shown keeps its value.
        if (!images || !advanced || !description || !dialog)
            return;
        const int32_t imagesBottom = FrameOf(images).bottom;
        if (m_expanded) {
            // With the images group's bottom at 225 the section goes to 225 + 15 - 3 = 237, three
            // above its opening frame.
            const int32_t top = imagesBottom + kGap - 3;
            IControlView* section = advanced;
            const int32_t dy = top - section->GetPosition().y;
            MoveBy(this, kAdvancedSection, dy);
            for (WidgetID id : kAdvancedWidgets)
                MoveBy(this, id, dy);
            // The description follows the section: 237 + 150 + 15 = 402, so the group moves down
            // by 162 and its text from 255 to 417.
            MoveSectionTo(kDescriptionGroup, {kDescriptionText}, top + advanced->GetHeight() + kGap);
            m_shown = kTrue;
        } else {
            // Collapsed, the description returns to 225 + 15 = 240, over the place of the hidden
            // section, whose widgets are not moved.
            MoveSectionTo(kDescriptionGroup, {kDescriptionText}, imagesBottom + kGap);
            m_shown = kFalse;
        }
        // The height follows the description group, the lowest part in both states: 240 + 80 + 15
        // = 335 collapsed, 402 + 80 + 15 = 497 expanded. The width stays.
        dialog->Resize(dialog->GetWidth(), description->GetPosition().y + description->GetHeight() + kGap);
    }

    // The state asked for; m_shown below is the state Layout last completed, and SyncToggle brings
    // this one back in line with it.
    bool16 m_expanded = kFalse;
    bool16 m_shown = kFalse; // the advanced section starts hidden
};

// ---- the description watcher --------------------------------------------------------------

class CSVGDescriptionWatcher final : public CZelImplementation<IIdleMouseWatcher> {
public:
    explicit CSVGDescriptionWatcher(IZelUnknown* boss) : CZelImplementation(boss) {}

    void StartWatching() override { m_watching = kTrue; }
    void StopWatching() override { m_watching = kFalse; }
    bool16 IsWatching() override { return m_watching; }
    int32_t Idle(const WidgetPoint& mouse) override
    {
        // Answers 0 when not watching and kIdleInterval otherwise.
        if (!m_watching)
            return 0;
        // Headless the dialog's window is its own coordinate space.
        if (!m_hasPoint || !(mouse == m_last)) {
            const WidgetID under = WidgetUnder(mouse);
            // The last widget starts as 0, so a first point over no widget keeps the default text
            // that InitializeFields has set.
            if (under != m_lastWidget) {
                InterfacePtr<IMoreOptionsToggle> toggle(this, IMoreOptionsToggle::kDefaultIID);
                // The CSS table is indexed by stored value, so its position is converted here;
                // other widgets pass -1, which DescriptionFor does not use for them.
                const int32_t selected = under == kSubsettingList || under == kEncodingList ? SelectedItem(this, under)
                                         : under == kCSSList ? CSSValue(SelectedItem(this, under))
                                                              : -1;
                SetText(this, kDescriptionText, DescriptionFor(under, toggle && toggle->IsExpanded(), selected));
                m_lastWidget = under;
            }
        }
        m_last = mouse;
        m_hasPoint = true;
        return kIdleInterval;
    }

private:
    // The innermost widget whose frame holds the point: a widget over a
    // group, none of the hidden advanced section.
    WidgetID WidgetUnder(const WidgetPoint& p)
    {
        InterfacePtr<IPanelControlData> panel(this, IPanelControlData::kDefaultIID);
        InterfacePtr<IMoreOptionsToggle> toggle(this, IMoreOptionsToggle::kDefaultIID);
        // Without a toggle the section counts as hidden.
        const bool advancedShown = toggle && toggle->IsAdvancedShown();
        WidgetID found{0};
        int64_t smallest = 0;
        for (int32_t i = 0; panel && i < panel->Length(); ++i) {
            IControlView* w = panel->GetWidget(i);
            const WidgetID id = w->GetWidgetID();
            // Hidden widgets keep their frames, which overlap the description while collapsed.
            // Without this test the style list (200 by 20, area 4000) would win over the
            // description text (320 by 60, area 19200) at a point both contain.
            if (!advancedShown && (id == kAdvancedSection || std::find(kAdvancedWidgets.begin(), kAdvancedWidgets.end(),
                                                                       id) != kAdvancedWidgets.end()))
                continue;
            const WidgetRect r = FrameOf(w);
            if (!r.Contains(p))
                continue;
            // Widened before the multiplication, so that large frames cannot overflow 32 bits.
            const int64_t area = int64_t(r.right - r.left) * (r.bottom - r.top);
            // The smallest area wins: over the embed radio, 70 by 20 = 1400 beats the images
            // group's 330 by 50 = 16500. On equal areas the earlier widget in the panel stays.
            if (found == WidgetID(0) || area < smallest) {
                found = id;
                smallest = area;
            }
        }
        return found;
    }

    bool16 m_watching = kFalse;
    WidgetPoint m_last;
    bool m_hasPoint = false;
    WidgetID m_lastWidget{0};
};

// ---- the controller -----------------------------------------------------------------------

class CSVGOptionsDialogController final : public vistrel::CDialogController {
public:
    explicit CSVGOptionsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        // Must come before SyncToggle, because Layout measures the images group, the section and
        // the description group as placed here.
        PlaceWidgets();
        if (InterfacePtr<IMoreOptionsToggle> toggle{this, IMoreOptionsToggle::kDefaultIID})
            toggle->SyncToggle();
        InterfacePtr<ISVGExportOptions> options(this, ISVGExportOptions::kDefaultIID);
        // Without the options object the widgets are placed, but no field is filled and the
        // watcher is not started.
        if (!options)
            return;
        InterfacePtr<IDocument> document(FrontDocument());

        // Pages: a stored range the document does not have counts as all.
        int32_t mode = options->GetPages();
        const ZelString range = options->GetPageRange();
        Utils<IPageRangeUtils> ranges;
        // A range that cannot be checked, because the page range utilities are missing, also falls
        // back to all pages. Only the mode changes; the stored text is still put into the field
        // below.
        if (mode == kSVGPageRange && (!ranges || !ranges->CheckPageRange(nullptr, document, range)))
            mode = kSVGAllPages;
        SetSelectedClusterWidget(kPagesCluster, mode == kSVGPageRange ? kRangeRadio : kAllPagesRadio);
        SetTextControlData(kRangeText, range);
        Enable(this, kRangeText, mode == kSVGPageRange);
        SetTriStateControlData(kSpreadsBox, options->GetSpreads());

        // Three cases: exporting the selection ticks the box and disables the page controls; a
        // selection that is not exported leaves the box enabled but clear; with any other value
        // the box is disabled and the pages can be chosen.
        if (InterfacePtr<IIntData> selection{this, IID_ISVGSELECTIONMODE}) {
            const int32_t value = selection->Get();
            SetTriStateControlData(kExportSelectionBox, value == kExportSelection ? kTrue : kFalse);
            Enable(this, kExportSelectionBox, value == kExportSelection || value == kSelectionNotExported);
            // Comes after the cluster's selection is set, since the range text's enabling depends
            // on it.
            EnablePageControls(this, value != kExportSelection);
        }

        const int32_t subsetting = options->GetFontSubsetting();
        SelectDropDownItem(kSubsettingList, SubsettingPosition(subsetting));
        SetSelectedClusterWidget(kFontLocationCluster, options->GetFontsEmbedded() ? kFontEmbedRadio : kFontLinkRadio);
        EnableFontLocation(this, subsetting != kSVGSubsetNone);
        SetSelectedClusterWidget(kImageLocationCluster,
                                 options->GetImagesEmbedded() ? kImagesEmbedRadio : kImagesLinkRadio);
        SetTextControlData(kDecimalPlacesField, ZelString(std::to_string(options->GetDecimalPlaces())));
        SelectDropDownItem(kEncodingList, EncodingPosition(options->GetEncoding()));
        SelectDropDownItem(kCSSList, CSSPosition(options->GetCSSProperties()));

        FillStyles(options);
        SetTriStateControlData(kIgnoreOverridesBox, options->GetIgnoreSpreadOverrides());
        SetText(this, kDescriptionText, "svgexui_DefaultDesc");
        // Started last, when the fields are filled and the default description is in place.
        if (InterfacePtr<IIdleMouseWatcher> watcher{this, IIdleMouseWatcher::kDefaultIID})
            watcher->StartWatching();
    }

    // Answers the widget at fault, or 0 when the fields are good. A problem with the pages is
    // reported first, and the decimal places are then not looked at.
    WidgetID ValidateFields() override
    {
        // This writes as well as checks: good pages and the spreads setting are already in the
        // options when the decimal places are tested.
        const WidgetID wrong = CollectFields();
        if (wrong != WidgetID(0))
            return wrong;
        if (!DecimalPlaces()) {
            vistrel::CAlert::WarningAlert(ZelString("svgexui_DecimalPlacesRange"));
            return kDecimalPlacesField;
        }
        return WidgetID(0);
    }

    void ApplyFields(WidgetID pressed) override
    {
        (void)CollectFields();
        // Records that the fields were applied, even when there is no options object to write to.
        if (InterfacePtr<IBoolData> applied{this, IID_ISVGFIELDSAPPLIED})
            applied->Set(kTrue);
        InterfacePtr<ISVGExportOptions> options(this, ISVGExportOptions::kDefaultIID);
        if (options) {
            // With nothing selected the position is -1, which is raised to 0, no subsetting.
            options->SetFontSubsetting(std::max(SelectedItem(this, kSubsettingList), 0));
            options->SetFontsEmbedded(RadioChosen(this, kFontLocationCluster, kFontEmbedRadio) ? kTrue : kFalse);
            options->SetImagesEmbedded(RadioChosen(this, kImageLocationCluster, kImagesEmbedRadio) ? kTrue : kFalse);
            // A field without a valid number leaves the stored decimal places as they were.
            if (const std::optional<int32_t> places = DecimalPlaces())
                options->SetDecimalPlaces(*places);
            options->SetEncoding(EncodingValue(SelectedItem(this, kEncodingList)));
            options->SetCSSProperties(CSSValue(SelectedItem(this, kCSSList)));
            InterfacePtr<IDropDownListController> styles(Widget(kStyleList), IDropDownListController::kDefaultIID);
            // The list knows just positions; m_styles turns the chosen one into a UID, or the
            // invalid UID when nothing is selected.
            options->SetFlattenerStyle(exportoptions::ChosenFlattenerStyle(styles, m_styles));
            options->SetIgnoreSpreadOverrides(IsTriStateSelected(kIgnoreOverridesBox));
        }
        CDialogController::ApplyFields(pressed);
    }

    void ClosingDialog() override
    {
        if (InterfacePtr<IIdleMouseWatcher> watcher{this, IIdleMouseWatcher::kDefaultIID})
            watcher->StopWatching();
        CDialogController::ClosingDialog();
    }

private:
    void PlaceWidgets()
    {
        // Widgets the dialog does not have are skipped, so the table may name more than are
        // present.
        for (const Frame& f : kFrames)
            if (IControlView* w = Widget(f.id)) {
                w->MoveTo({f.rect.left, f.rect.top});
                w->Resize(f.rect.right - f.rect.left, f.rect.bottom - f.rect.top);
            }
    }

    // The decimal places as stored: the field's number truncated toward
    // zero, when it lies within the field's range of 1 to 7.
    std::optional<int32_t> DecimalPlaces()
    {
        const std::optional<double> n = FieldNumber(GetTextControlData(kDecimalPlacesField));
        // Tested before truncating, so 7.9 is accepted and becomes 7, while 0.9 and 8 are refused.
        // The bounds also keep the conversion to int32_t in range.
        if (!n || *n < 1 || *n >= 8)
            return std::nullopt;
        return int32_t(std::trunc(*n));
    }

    void FillStyles(ISVGExportOptions* options)
    {
        InterfacePtr<IDropDownListController> list(Widget(kStyleList), IDropDownListController::kDefaultIID);
        // Starts invalid, so if the options leave it unfilled, no listed style matches and the
        // first entry is selected.
        UID stored = kInvalidUID;
        (void)options->GetFlattenerStyle(&stored);
        // Fills the list and m_styles together, which keeps a position in one valid for the other.
        exportoptions::FillFlattenerStyles(list, m_styles, stored);
    }

    // What ValidateFields and ApplyFields share: the pages, spreads and the
    // selection; answers the widget to report, or 0.
    WidgetID CollectFields()
    {
        InterfacePtr<IDocument> document(FrontDocument());
        // The page list belongs to the front document's database, or to none when no document is
        // open.
        UIDList pages(document ? ::GetDataBase(document) : nullptr);
        InterfacePtr<ISVGExportOptions> options(this, ISVGExportOptions::kDefaultIID);
        WidgetID wrong{0};
        if (RadioChosen(this, kPagesCluster, kAllPagesRadio)) {
            InterfacePtr<IPageList> list(document, IPageList::kDefaultIID);
            const int32_t count = list ? list->GetPageCount() : 0;
            // A document without pages, or no document, is reported on the All Pages radio, and
            // the stored page mode is left alone.
            if (count == 0)
                wrong = kAllPagesRadio;
            for (int32_t i = 0; i < count; ++i)
                pages.Append(list->GetNthPageUID(i));
            if (count && options)
                options->SetPages(kSVGAllPages);
        } else if (RadioChosen(this, kPagesCluster, kRangeRadio)) {
            const ZelString text = GetTextControlData(kRangeText);
            InterfacePtr<IPageRange> range(Widget(kRangeText), IPageRange::kDefaultIID);
            Utils<IPageRangeUtils> ranges;
            // The range field's own parser is preferred; the page range utilities step in when the
            // widget does not offer one.
            const bool parsed = range ? range->GetPageUIDList(document, &pages) != 0
                                      : ranges && ranges->ParsePageRange(document, text, &pages) != 0;
            // Parsing must succeed and yield at least one page. The text is stored only then, so a
            // bad range does not replace the one in the options.
            if (parsed && pages.Length() > 0) {
                if (options) {
                    options->SetPageRange(text);
                    options->SetPages(kSVGPageRange);
                }
            } else {
                // An empty range brings up a warning from here; for other bad text this method
                // just names the widget.
                if (text.IsEmpty())
                    vistrel::CAlert::WarningAlert(ZelString("svgexui_NullPageRange"));
                wrong = kRangeText;
            }
        }
        // Written whether or not the pages were good.
        if (options)
            options->SetSpreads(IsTriStateSelected(kSpreadsBox));
        if (InterfacePtr<IIntData> selection{this, IID_ISVGSELECTIONMODE}) {
            // A missing box counts as unselected, and a state that is neither selected nor
            // unselected is stored as no selection to export.
            InterfacePtr<ITriStateControlData> box(Widget(kExportSelectionBox), ITriStateControlData::kDefaultIID);
            const auto state = box ? box->GetState() : ITriStateControlData::kUnselected;
            selection->Set(state == ITriStateControlData::kSelected     ? kExportSelection
                           : state == ITriStateControlData::kUnselected ? kSelectionNotExported
                                                                        : kNoSelectionToExport);
        }
        // The list is handed over even when a widget is reported, so it may then be empty; the
        // returned ID tells whether the pages are usable.
        if (InterfacePtr<IUIDListData> list{this, IID_ISVGPAGEUIDLIST})
            list->Set(pages);
        return wrong;
    }

    // The UID of each entry in the style list, by position; FillStyles writes it and ApplyFields
    // reads it, so the list must not be refilled or reordered without it.
    UIDList m_styles;
};

// ---- the observer ---------------------------------------------------------------------------

class CSVGOptionsDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CSVGOptionsDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        // Each widget and protocol pair here has to match one in AutoDetach and one tested in
        // Update; otherwise an attachment is left over or a change goes unheeded.
        AttachToWidget(kPagesCluster, IClusterPanelData::kDefaultIID);
        AttachToWidget(kExportSelectionBox, ITriStateControlData::kDefaultIID);
        AttachToWidget(kMoreOptionsButton, kButtonPressProtocol);
        AttachToWidget(kSubsettingList, IDropDownListController::kDefaultIID);
    }
    void AutoDetach() override
    {
        DetachFromWidget(kPagesCluster, IClusterPanelData::kDefaultIID);
        DetachFromWidget(kExportSelectionBox, ITriStateControlData::kDefaultIID);
        DetachFromWidget(kMoreOptionsButton, kButtonPressProtocol);
        DetachFromWidget(kSubsettingList, IDropDownListController::kDefaultIID);
        // The base class detaches last, the reverse of AutoAttach, where it attaches first.
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        const WidgetID widget = WidgetIDOf(subject);
        // The widget alone is not enough to tell the change; the protocol must be the one attached
        // for it.
        if (widget == kMoreOptionsButton && protocol == kButtonPressProtocol) {
            if (InterfacePtr<IMoreOptionsToggle> toggle{this, IMoreOptionsToggle::kDefaultIID})
                toggle->SetExpanded(toggle->IsExpanded() ? kFalse : kTrue);
        } else if (widget == kPagesCluster && protocol == IClusterPanelData::kDefaultIID) {
            // For a cluster the change carries the chosen radio's widget ID, so the cluster need
            // not be asked.
            Enable(this, kRangeText, change.Get() == kRangeRadio.Get());
        } else if (widget == kExportSelectionBox && protocol == ITriStateControlData::kDefaultIID) {
            // Here the change carries the box's new state: ticking it disables the page controls,
            // and clearing it enables them again, the range text only if its radio is chosen.
            EnablePageControls(this, change.Get() != uint32_t(ITriStateControlData::kSelected));
        } else if (widget == kSubsettingList && protocol == IDropDownListController::kDefaultIID) {
            // Read from the list itself rather than from the change. Position 0 is the entry for
            // no subsetting, equal to the stored value kSVGSubsetNone.
            EnableFontLocation(this, SelectedItem(this, kSubsettingList) != kSVGSubsetNone);
        }
    }
};

} // namespace
} // namespace vectorship

// Ties each class to the implementation ID by which the dialog's boss can name it; the classes are
// local to this file, so they are reached through their interfaces.
ZEL_REGISTER_IMPLEMENTATION(vectorship::CSVGOptionsDialogObserver, vectorship::kSVGOptionsDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(vectorship::CSVGOptionsDialogController, vectorship::kSVGOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(vectorship::CSVGMoreOptionsToggle, vectorship::kSVGMoreOptionsToggleImpl)
ZEL_REGISTER_IMPLEMENTATION(vectorship::CSVGDescriptionWatcher, vectorship::kSVGDescriptionWatcherImpl)
