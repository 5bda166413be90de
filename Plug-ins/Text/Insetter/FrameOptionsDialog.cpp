// The text frame settings dialog. With text frames selected, each edit is
// applied at once to those frames through the host's frame commands (the
// insets, then the columns, then "Resize Items" for frames whose column
// width stays); with none, each edit writes the text frame defaults of the
// front document (or of the application) through "Set Frame Options". The
// dialog keeps one command sequence while it is open: OK ends it as one
// undo step, Cancel aborts it and so withdraws every edit made meanwhile.
//
// A value outside its field's range, or one that would leave a frame's
// columns no room, is refused before any command runs (an alert says why)
// and the fields show the frames (or defaults) as they are again: a command
// refused inside the open sequence would put back the whole sequence.
#include "Plug-ins/Text/Insetter/InsetterIDs.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/ITextFramePrefs.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace insetter {

namespace {

constexpr double kTolerance = 0.00000001;
constexpr double kMinimumColumnWidth = 12;
constexpr double kMeasureLimit = 8640;
constexpr int32_t kMaximumColumns = 40;

// The insets in the order of the commands' data: left, top, right, bottom.
constexpr WidgetID kInsetWidgets[4] = {kLeftInsetWidget, kTopInsetWidget, kRightInsetWidget, kBottomInsetWidget};
constexpr WidgetID kInsetLabels[4] = {kLeftInsetLabelWidget, kTopInsetLabelWidget, kRightInsetLabelWidget,
                                      kBottomInsetLabelWidget};

// The first baseline rows by key, with the kinds they stand for; a row's
// text finds its kind in either view.
struct BaselineRow {
    const char* key;
    int32_t kind;
};
constexpr BaselineRow kBaselineRows[] = {{"Ascent", ITextFramePrefs::kAscent},
                                         {"Cap Height", ITextFramePrefs::kCapHeight},
                                         {"Leading", ITextFramePrefs::kLeading},
                                         {"EmBox Height", ITextFramePrefs::kEmBoxHeight},
                                         {"LowerXFirstLineOffset", ITextFramePrefs::kXHeight},
                                         {"FixedFirstLineOffset", ITextFramePrefs::kFixed}};

std::string Translated(const char* key)
{
    ZelString s(key);
    s.Translate();
    return s.GetPlatformString();
}

bool Same(double a, double b) { return std::fabs(a - b) < kTolerance; }

std::string FormatMeasure(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", Same(v, 0) ? 0.0 : v);
    std::string s = buffer;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// A field's number: the whole text a finite number, "pt" after it allowed.
std::optional<double> ParseMeasure(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "pt") == 0)
        text.resize(text.size() - 2);
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    if (!*begin)
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    while (end && *end == ' ')
        ++end;
    if (!end || *end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

struct Range {
    double minimum, maximum;
    bool whole;
};

Range RangeOf(WidgetID w)
{
    if (w == kColumnCountWidget)
        return {1, kMaximumColumns, true};
    if (w == kColumnWidthWidget)
        return {kMinimumColumnWidth, kMeasureLimit, false};
    return {0, kMeasureLimit, false};
}

// One frame's columns inside its insets, in its bounds.
struct FrameShape {
    ZelRect bounds;
    double insets[4];
    int32_t count;
    double gutter;
};

// Whether the columns find room inside the insets, as the host's frames
// ask before they take a change.
bool HasRoom(const FrameShape& p)
{
    const double width = double(p.bounds.Width()) - p.insets[0] - p.insets[2];
    const double height = double(p.bounds.Height()) - p.insets[1] - p.insets[3];
    return width - p.gutter * (p.count - 1) > kTolerance && height >= 0;
}

// The three commands of one edit: each frame takes its new insets, columns
// and bounds one command at a time, so every shape on the way must leave
// its columns room. The first order of the commands in which it does for
// every frame; none when there is no such order.
enum Stage : int32_t { kInsets, kColumns, kResize };
using StageOrder = std::array<Stage, 3>;
std::optional<StageOrder> OrderWithRoom(const std::vector<FrameShape>& before, const std::vector<FrameShape>& after)
{
    constexpr StageOrder kOrders[] = {{kInsets, kColumns, kResize}, {kInsets, kResize, kColumns},
                                      {kResize, kInsets, kColumns}, {kColumns, kInsets, kResize},
                                      {kResize, kColumns, kInsets}, {kColumns, kResize, kInsets}};
    for (const StageOrder& order : kOrders) {
        bool room = true;
        for (size_t i = 0; room && i < before.size(); ++i) {
            FrameShape s = before[i];
            for (Stage stage : order) {
                if (stage == kInsets)
                    std::copy(std::begin(after[i].insets), std::end(after[i].insets), std::begin(s.insets));
                else if (stage == kColumns)
                    s.count = after[i].count, s.gutter = after[i].gutter;
                else
                    s.bounds = after[i].bounds;
                room = room && HasRoom(s);
            }
        }
        if (room)
            return order;
    }
    return std::nullopt;
}

IApplication* QueryApp()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? session->QueryApplication() : nullptr;
}

// The selected page items that are text frames, in selection order.
UIDList SelectedTextFrames()
{
    InterfacePtr<IApplication> app(QueryApp());
    InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
    if (!selection)
        return UIDList();
    const UIDList items = selection->GetSelectedItems();
    UIDList frames(items.GetDataBase());
    for (int32_t i = 0; i < items.Length(); ++i)
        if (InterfacePtr<ITextColumnData> columns{items.GetRef(i), ITextColumnData::kDefaultIID})
            frames.Append(items[i]);
    return frames;
}

// The text frame defaults of the front document, else the application's.
ITextFramePrefs* QueryFramePrefs(UIDRef* document)
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IDocument> doc(front ? front->QueryFrontDocument() : nullptr);
    if (document)
        *document = front && doc ? front->GetFrontDocumentRef() : UIDRef();
    return static_cast<ITextFramePrefs*>(
        ::QueryPreferences(ITextFramePrefs::kDefaultIID, doc ? kDocumentPreferences : kSessionPreferences, doc.get()));
}

class CFrameOptionsDialogController final : public vistrel::CDialogController {
public:
    explicit CFrameOptionsDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        m_frames = SelectedTextFrames();
        m_widthEdited = false;
        // One step for the whole dialog: named by the dialog when it edits
        // frames; the defaults' step keeps the name of "Set Frame Options".
        ZelString name(m_frames.IsEmpty() ? "" : "Insetter");
        name.Translate();
        m_sequence = std::make_unique<CmdUtils::SequenceContext>(name);
        Fill();
    }
    WidgetID ValidateFields() override { return WidgetID(0); } // every edit was checked as it was made
    void ApplyFields(WidgetID) override
    {
        if (m_sequence)
            (void)m_sequence->End();
        m_sequence.reset();
    }
    void UserCancelled(WidgetID) override
    {
        if (m_sequence)
            m_sequence->Abort();
        m_sequence.reset();
    }
    void ClosingDialog() override
    {
        m_sequence.reset(); // ends a sequence neither button closed
        m_frames = UIDList();
    }

    // A widget the user changed (the observer's call).
    void Changed(WidgetID w)
    {
        const bool widthChange = w == kColumnWidthWidget;
        if (w == kAlignmentWidget)
            EnableLimit();
        if (m_frames.IsEmpty()) {
            ApplyDefaults();
        } else if (w == kColumnCountWidget) {
            if (ApplyColumnsAndInsets())
                RecomputeColumnWidth();
        } else if (IsInset(w) || w == kGutterWidget || w == kFixedWidthWidget || widthChange) {
            if (widthChange)
                m_widthEdited = true;
            if (ApplyColumnsAndInsets()) {
                RecomputeColumnWidth();
                if (!IsInset(w))
                    RefreshColumnCount();
            }
        }
        m_widthEdited = false;
    }
    // A nudge pressed beside a field: the field steps by one within its range.
    void Nudged(WidgetID field, int32_t direction)
    {
        const Range r = RangeOf(field);
        double v = ParseMeasure(GetTextControlData(field).GetPlatformString()).value_or(r.minimum);
        v = std::fmin(r.maximum, std::fmax(r.minimum, v + (direction > 0 ? 1 : -1)));
        SetTextControlData(field, ZelString(FormatMeasure(v)));
        Changed(field);
    }

private:
    static bool IsInset(WidgetID w)
    {
        for (WidgetID i : kInsetWidgets)
            if (i == w)
                return true;
        return false;
    }
    bool Blank(WidgetID w) { return GetTextControlData(w).GetPlatformString().find_first_not_of(' ') == std::string::npos; }
    void Enable(WidgetID w, bool on)
    {
        if (IControlView* v = Widget(w))
            v->Enable(on ? kTrue : kFalse);
    }
    bool IsEnabled(WidgetID w)
    {
        IControlView* v = Widget(w);
        return v && v->IsEnabled();
    }
    void SetBox(WidgetID w, ITriStateControlData::State s)
    {
        InterfacePtr<ITriStateControlData> box(Widget(w), ITriStateControlData::kDefaultIID);
        if (box)
            box->SetState(s, kFalse);
    }
    ITriStateControlData::State Box(WidgetID w)
    {
        InterfacePtr<ITriStateControlData> box(Widget(w), ITriStateControlData::kDefaultIID);
        return box ? box->GetState() : ITriStateControlData::kUnselected;
    }
    void ShowMeasure(WidgetID w, std::optional<double> v)
    {
        SetTextControlData(w, ZelString(v ? FormatMeasure(*v) : std::string()));
    }

    // A field's value when it is not blank; an alert, and false, when it
    // is no number within its range.
    bool Read(WidgetID w, std::optional<double>* out)
    {
        *out = std::nullopt;
        if (Blank(w))
            return true;
        const Range r = RangeOf(w);
        const std::optional<double> v = ParseMeasure(GetTextControlData(w).GetPlatformString());
        if (!v || *v < r.minimum - kTolerance || *v > r.maximum + kTolerance || (r.whole && !Same(*v, std::round(*v)))) {
            std::string text = Translated("FrameOptions_Range");
            const std::string low = FormatMeasure(r.minimum), high = FormatMeasure(r.maximum);
            if (const size_t at = text.find("^1"); at != std::string::npos)
                text.replace(at, 2, low);
            if (const size_t at = text.find("^2"); at != std::string::npos)
                text.replace(at, 2, high);
            (void)vistrel::CAlert::ErrorAlert(ZelString(text));
            return false;
        }
        *out = r.whole ? std::round(*v) : *v;
        return true;
    }
    // The fields shown again from what the frames (or defaults) hold.
    void Refused() { Fill(); }

    void Fill()
    {
        if (!m_frames.IsEmpty() && FillFromFrames())
            return;
        m_frames = UIDList();
        FillFromPreferences();
    }

    bool FillFromFrames()
    {
        std::optional<int32_t> count;
        std::optional<double> gutter, width;
        bool countMixed = false, gutterMixed = false, widthMixed = false;
        int32_t fixedOn = 0, fixedOff = 0;
        for (int32_t i = 0; i < m_frames.Length(); ++i) {
            InterfacePtr<ITextColumnData> c(m_frames.GetRef(i), ITextColumnData::kDefaultIID);
            if (!c)
                continue;
            const int32_t n = c->GetColumnCount();
            const double g = double(c->GetGutter()), w = double(c->GetColumnWidth());
            countMixed = countMixed || (count && *count != n);
            gutterMixed = gutterMixed || (gutter && !Same(*gutter, g));
            widthMixed = widthMixed || (width && !Same(*width, w));
            count = count.value_or(n);
            gutter = gutter.value_or(g);
            width = width.value_or(w);
            (c->GetFixedWidth() == 1 ? fixedOn : fixedOff)++;
        }
        if (!count)
            return false;
        ShowMeasure(kColumnCountWidget, countMixed ? std::nullopt : std::optional<double>(*count));
        ShowMeasure(kGutterWidget, gutterMixed ? std::nullopt : gutter);
        ShowMeasure(kColumnWidthWidget, widthMixed || *width < kMinimumColumnWidth - kTolerance ? std::nullopt : width);
        SetBox(kFixedWidthWidget, fixedOn && fixedOff ? ITriStateControlData::kUnknown
                                  : fixedOn           ? ITriStateControlData::kSelected
                                                      : ITriStateControlData::kUnselected);
        // The insets the first frame holds; differing insets show blank.
        double first[4] = {0, 0, 0, 0};
        bool mixed[4] = {false, false, false, false};
        bool any = false;
        for (int32_t i = 0; i < m_frames.Length(); ++i) {
            InterfacePtr<ITextInset> inset(m_frames.GetRef(i), ITextInset::kDefaultIID);
            if (!inset)
                continue;
            ZelReal v[4];
            inset->GetInsets(&v[0], &v[1], &v[2], &v[3]);
            for (int k = 0; k < 4; ++k) {
                if (!any)
                    first[k] = double(v[k]);
                else if (!Same(first[k], double(v[k])))
                    mixed[k] = true;
            }
            any = true;
        }
        for (int k = 0; k < 4; ++k) {
            ShowMeasure(kInsetWidgets[k], any && !mixed[k] ? std::optional<double>(first[k]) : std::nullopt);
            Enable(kInsetWidgets[k], any);
            Enable(kInsetLabels[k], any);
        }
        Enable(kInsetTitleWidget, any);
        // The frames' first baseline, vertical justification and text wrap
        // have no host commands yet: shown from the defaults, not editable.
        InterfacePtr<ITextFramePrefs> prefs(QueryFramePrefs(nullptr));
        FillOthers(prefs);
        for (WidgetID w : {kFirstBaselineWidget, kFirstBaselineMinimumWidget, kAlignmentWidget, kSpacingLimitWidget,
                           kIgnoreWrapWidget})
            Enable(w, false);
        return true;
    }

    void FillFromPreferences()
    {
        InterfacePtr<ITextFramePrefs> prefs(QueryFramePrefs(nullptr));
        for (int k = 0; k < 4; ++k) {
            Enable(kInsetWidgets[k], true);
            Enable(kInsetLabels[k], true);
        }
        Enable(kInsetTitleWidget, true);
        Enable(kFirstBaselineWidget, true);
        Enable(kFirstBaselineMinimumWidget, true);
        Enable(kIgnoreWrapWidget, true);
        if (!prefs) {
            for (WidgetID w : kInsetWidgets)
                ShowMeasure(w, 0.0);
            ShowMeasure(kGutterWidget, 1.0);
            ShowMeasure(kColumnWidthWidget, 1.0);
            ShowMeasure(kColumnCountWidget, 1.0);
            SetBox(kFixedWidthWidget, ITriStateControlData::kUnselected);
            FillOthers(nullptr);
            return;
        }
        SetBox(kFixedWidthWidget, prefs->GetFixedColumnWidth() ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
        ShowMeasure(kColumnCountWidget, double(prefs->GetNumberOfColumns()));
        ShowMeasure(kGutterWidget, prefs->GetGutter());
        ShowMeasure(kColumnWidthWidget, prefs->GetColumnWidth());
        double v[4];
        prefs->GetInsets(&v[0], &v[1], &v[2], &v[3]);
        for (int k = 0; k < 4; ++k)
            ShowMeasure(kInsetWidgets[k], Same(v[k], -1) ? std::nullopt : std::optional<double>(v[k]));
        FillOthers(prefs);
    }

    // First baseline, vertical justification and text wrap from the
    // defaults (their fixed values without any).
    void FillOthers(ITextFramePrefs* prefs)
    {
        const int32_t kind = prefs ? prefs->GetFirstBaselineKind() : ITextFramePrefs::kAscent;
        SelectDropDownItem(kFirstBaselineWidget, RowOfKind(kind));
        ShowMeasure(kFirstBaselineMinimumWidget, prefs ? prefs->GetFirstBaselineMinimum() : 0.0);
        const int32_t align = prefs ? prefs->GetVerticalJustification() : ITextFramePrefs::kTop;
        if (align >= ITextFramePrefs::kTop && align <= ITextFramePrefs::kJustify)
            SelectDropDownItem(kAlignmentWidget, align);
        Enable(kAlignmentWidget, true);
        ShowMeasure(kSpacingLimitWidget, prefs ? prefs->GetParagraphSpacingLimit() : 0.0);
        Enable(kSpacingLimitWidget, align == ITextFramePrefs::kJustify);
        SetBox(kIgnoreWrapWidget,
               prefs && prefs->GetIgnoreTextWrap() ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    }
    void EnableLimit()
    {
        Enable(kSpacingLimitWidget, IsEnabled(kAlignmentWidget) && GetSelectedDropDownItem(kAlignmentWidget) == ITextFramePrefs::kJustify);
    }

    // The list's row whose text is the kind's; -1 when it has none.
    int32_t RowOfKind(int32_t kind)
    {
        InterfacePtr<IDropDownListController> list(Widget(kFirstBaselineWidget), IDropDownListController::kDefaultIID);
        for (const BaselineRow& r : kBaselineRows) {
            if (r.kind != kind || !list)
                continue;
            const std::string text = Translated(r.key);
            for (int32_t i = 0; i < list->Count(); ++i)
                if (list->GetItem(i).GetPlatformString() == text)
                    return i;
        }
        return -1;
    }
    // The kind of the row chosen, found by its text (Ascent for any other).
    int32_t KindOfRow()
    {
        InterfacePtr<IDropDownListController> list(Widget(kFirstBaselineWidget), IDropDownListController::kDefaultIID);
        const int32_t row = list ? list->GetSelected() : -1;
        if (row < 0)
            return ITextFramePrefs::kAscent;
        const std::string text = list->GetItem(row).GetPlatformString();
        for (const BaselineRow& r : kBaselineRows)
            if (Translated(r.key) == text)
                return r.kind;
        return ITextFramePrefs::kAscent;
    }

    // The frames' insets and columns as the fields have them, and the new
    // bounds of each frame whose column width stays: checked for every
    // frame first, then the inset, column and resize commands in turn.
    bool ApplyColumnsAndInsets()
    {
        std::optional<double> insets[4], count, gutter, width;
        for (int k = 0; k < 4; ++k)
            if (!Read(kInsetWidgets[k], &insets[k]))
                return Refuse();
        if (!Read(kColumnCountWidget, &count) || !Read(kGutterWidget, &gutter) || !Read(kColumnWidthWidget, &width))
            return Refuse();
        const ITriStateControlData::State fixed = Box(kFixedWidthWidget);
        // Inset boxes disabled (frames without insets) are left alone.
        const bool insetsShown = IsEnabled(kInsetWidgets[0]);

        std::vector<FrameShape> before, after;
        std::vector<ZelRect> resized;
        UIDList frames(m_frames.GetDataBase()), resizedFrames(m_frames.GetDataBase());
        for (int32_t i = 0; i < m_frames.Length(); ++i) {
            const UIDRef ref = m_frames.GetRef(i);
            InterfacePtr<ITextFrame> frame(ref, ITextFrame::kDefaultIID);
            InterfacePtr<ITextColumnData> columns(ref, ITextColumnData::kDefaultIID);
            if (!frame || !columns)
                continue;
            FrameShape was{frame->GetBounds(), {0, 0, 0, 0}, frame->GetColumnCount(), double(frame->GetGutter())};
            if (InterfacePtr<ITextInset> own{ref, ITextInset::kDefaultIID}) {
                ZelReal v[4];
                own->GetInsets(&v[0], &v[1], &v[2], &v[3]);
                for (int k = 0; k < 4; ++k)
                    was.insets[k] = double(v[k]);
            }
            FrameShape will = was;
            for (int k = 0; k < 4; ++k)
                if (insetsShown && insets[k])
                    will.insets[k] = *insets[k];
            if (count)
                will.count = int32_t(*count);
            if (gutter)
                will.gutter = *gutter;
            // A frame whose column width stays is made as wide as its
            // columns of that width, their gutters and its insets.
            const bool wasFixed = columns->GetFixedWidth() == 1;
            if (fixed == ITriStateControlData::kSelected || (fixed == ITriStateControlData::kUnknown && wasFixed) ||
                (m_widthEdited && width)) {
                const double w = width ? *width : double(columns->GetColumnWidth());
                will.bounds.right = will.bounds.left + will.count * w + (will.count - 1) * will.gutter + will.insets[0] +
                                    will.insets[2];
                resized.push_back(will.bounds);
                resizedFrames.Append(ref.GetUID());
            }
            frames.Append(ref.GetUID());
            before.push_back(was);
            after.push_back(will);
        }
        if (frames.IsEmpty())
            return true;
        const std::optional<StageOrder> order = OrderWithRoom(before, after);
        if (!order) {
            (void)vistrel::CAlert::ErrorAlert(ZelString("FrameOptions_NoRoom"));
            return Refuse();
        }

        int32_t mask = 0;
        for (int k = 0; k < 4; ++k)
            if (!insets[k] || !insetsShown)
                mask |= 1 << k;
        const bool keepWidth = width && (fixed == ITriStateControlData::kSelected || m_widthEdited);
        for (Stage stage : *order) {
            if (stage == kInsets && mask != 0xf) {
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextInsetCmdBoss));
                InterfacePtr<ITextInset> data(cmd, ITextInset::kDefaultIID);
                InterfacePtr<IIntData> bits(cmd, IIntData::kDefaultIID);
                if (!cmd || !data || !bits)
                    return false;
                (void)data->SetInsets(insets[0].value_or(0), insets[1].value_or(0), insets[2].value_or(0),
                                      insets[3].value_or(0));
                bits->Set(mask);
                cmd->SetItemList(frames);
                if (!Process(cmd))
                    return false;
            } else if (stage == kColumns) {
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTextColumnsCmdBoss));
                InterfacePtr<ITextColumnData> data(cmd, ITextColumnData::kDefaultIID);
                if (!cmd || !data)
                    return false;
                (void)data->Set(count ? int32_t(*count) : -1, gutter ? *gutter : -1, keepWidth ? *width : -1,
                                fixed == ITriStateControlData::kSelected     ? 1
                                : fixed == ITriStateControlData::kUnselected ? 0
                                                                             : -1);
                cmd->SetItemList(frames);
                if (!Process(cmd))
                    return false;
            } else if (stage == kResize && !resized.empty()) {
                InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kResizeItemsCmdBoss));
                InterfacePtr<IBoundsData> bounds(cmd, IBoundsData::kDefaultIID);
                if (!cmd || !bounds)
                    return false;
                bounds->Set(resized);
                cmd->SetItemList(resizedFrames);
                if (!Process(cmd))
                    return false;
            }
        }
        return true;
    }
    bool Refuse()
    {
        Refused();
        return false;
    }
    // A command that fails despite the checks: its code cleared, so later
    // edits still run, and the fields show what stands.
    bool Process(ICommand* cmd)
    {
        if (CmdUtils::ProcessCommand(cmd) == 0)
            return true;
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
        (void)vistrel::CAlert::ErrorAlert(ZelString("FrameOptions_NoRoom"));
        return Refuse();
    }

    // The Width field: each frame's kept width (fixed width on or mixed) or
    // the width its columns get from the count and gutter shown.
    void RecomputeColumnWidth()
    {
        std::optional<double> common;
        bool mixed = false;
        // A frame answers its kept width while fixed, else its columns' own.
        for (int32_t i = 0; i < m_frames.Length(); ++i) {
            InterfacePtr<ITextColumnData> c(m_frames.GetRef(i), ITextColumnData::kDefaultIID);
            if (!c)
                continue;
            const double w = double(c->GetColumnWidth());
            mixed = mixed || (common && !Same(*common, w));
            common = common.value_or(w);
        }
        ShowMeasure(kColumnWidthWidget, !common || mixed || *common < kMinimumColumnWidth - kTolerance ? std::nullopt : common);
    }
    // Only while Preview is on: the frames' common column count.
    void RefreshColumnCount()
    {
        if (Box(kPreviewCheckBoxWidgetID) != ITriStateControlData::kSelected)
            return;
        std::optional<int32_t> common;
        bool mixed = false;
        for (int32_t i = 0; i < m_frames.Length(); ++i) {
            InterfacePtr<ITextColumnData> c(m_frames.GetRef(i), ITextColumnData::kDefaultIID);
            if (!c)
                continue;
            mixed = mixed || (common && *common != c->GetColumnCount());
            common = common.value_or(c->GetColumnCount());
        }
        ShowMeasure(kColumnCountWidget, !common || mixed ? std::nullopt : std::optional<double>(*common));
    }

    // With no frame selected: every field written to the defaults.
    void ApplyDefaults()
    {
        std::optional<double> count, gutter, width, insets[4], minimum, limit;
        for (int k = 0; k < 4; ++k)
            if (!Read(kInsetWidgets[k], &insets[k]))
                return Refused();
        if (!Read(kColumnCountWidget, &count) || !Read(kGutterWidget, &gutter) || !Read(kColumnWidthWidget, &width) ||
            !Read(kFirstBaselineMinimumWidget, &minimum) || !Read(kSpacingLimitWidget, &limit))
            return Refused();
        UIDRef document;
        InterfacePtr<ITextFramePrefs> prefs(QueryFramePrefs(&document));
        if (!prefs)
            return;
        // A blank field keeps what the defaults hold.
        double own[4];
        prefs->GetInsets(&own[0], &own[1], &own[2], &own[3]);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetFrameOptionsCmdBoss));
        InterfacePtr<IFrameOptionsData> data(cmd, IFrameOptionsData::kDefaultIID);
        if (!cmd || !data)
            return;
        const int32_t row = GetSelectedDropDownItem(kAlignmentWidget);
        data->Set(Box(kFixedWidthWidget) == ITriStateControlData::kSelected ? kTrue : kFalse, kFalse,
                  Box(kPreviewCheckBoxWidgetID) == ITriStateControlData::kSelected ? kTrue : kFalse,
                  Box(kIgnoreWrapWidget) == ITriStateControlData::kSelected ? kTrue : kFalse,
                  count ? int32_t(*count) : prefs->GetNumberOfColumns(), gutter.value_or(prefs->GetGutter()),
                  width.value_or(prefs->GetColumnWidth()), insets[0].value_or(own[0]), insets[1].value_or(own[1]),
                  insets[2].value_or(own[2]), insets[3].value_or(own[3]), KindOfRow(),
                  minimum.value_or(prefs->GetFirstBaselineMinimum()),
                  row >= ITextFramePrefs::kTop && row <= ITextFramePrefs::kJustify ? row : ITextFramePrefs::kTop,
                  limit.value_or(prefs->GetParagraphSpacingLimit()), document);
        if (CmdUtils::ProcessCommand(cmd) != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
            Refused();
        }
    }

    UIDList m_frames;
    bool m_widthEdited = false;
    std::unique_ptr<CmdUtils::SequenceContext> m_sequence;
};

// The fields whose changes the dialog follows, with the protocol each
// announces them under, and the nudges beside the number fields.
struct Followed {
    WidgetID widget;
    ZelIID protocol;
};
const Followed kFollowed[] = {
    {kFixedWidthWidget, ITriStateControlData::kDefaultIID},   {kIgnoreWrapWidget, ITriStateControlData::kDefaultIID},
    {kColumnCountWidget, ITextControlData::kDefaultIID},      {kGutterWidget, ITextControlData::kDefaultIID},
    {kColumnWidthWidget, ITextControlData::kDefaultIID},      {kLeftInsetWidget, ITextControlData::kDefaultIID},
    {kTopInsetWidget, ITextControlData::kDefaultIID},         {kRightInsetWidget, ITextControlData::kDefaultIID},
    {kBottomInsetWidget, ITextControlData::kDefaultIID},      {kFirstBaselineMinimumWidget, ITextControlData::kDefaultIID},
    {kSpacingLimitWidget, ITextControlData::kDefaultIID},     {kFirstBaselineWidget, IDropDownListController::kDefaultIID},
    {kAlignmentWidget, IDropDownListController::kDefaultIID},
};
struct Nudge {
    WidgetID nudge, field;
};
constexpr Nudge kNudges[] = {{kColumnCountNudgeWidget, kColumnCountWidget},
                             {kGutterNudgeWidget, kGutterWidget},
                             {kColumnWidthNudgeWidget, kColumnWidthWidget},
                             {kTopInsetNudgeWidget, kTopInsetWidget},
                             {kLeftInsetNudgeWidget, kLeftInsetWidget},
                             {kBottomInsetNudgeWidget, kBottomInsetWidget},
                             {kRightInsetNudgeWidget, kRightInsetWidget},
                             {kFirstBaselineMinimumNudgeWidget, kFirstBaselineMinimumWidget},
                             {kSpacingLimitNudgeWidget, kSpacingLimitWidget}};

class CFrameOptionsDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CFrameOptionsDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (const Followed& f : kFollowed)
            AttachToWidget(f.widget, f.protocol);
        for (const Nudge& n : kNudges)
            AttachToWidget(n.nudge, kNudgeProtocol);
    }
    void AutoDetach() override
    {
        for (const Followed& f : kFollowed)
            DetachFromWidget(f.widget, f.protocol);
        for (const Nudge& n : kNudges)
            DetachFromWidget(n.nudge, kNudgeProtocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IDialogController> controller(this, IDialogController::kDefaultIID);
        auto* own = static_cast<CFrameOptionsDialogController*>(controller.get());
        const WidgetID widget = WidgetIDOf(subject);
        if (!own || widget == kPreviewCheckBoxWidgetID)
            return;
        if (protocol == kNudgeProtocol) {
            for (const Nudge& n : kNudges)
                if (n.nudge == widget && changedBy)
                    own->Nudged(n.field, *static_cast<const int32_t*>(changedBy));
            return;
        }
        own->Changed(widget);
    }
};

// "&Insetter...": enabled with no page item selected (the defaults) or
// with text frames among those selected; opens the dialog.
class CFrameOptionsAction final : public CActionComponent {
public:
    explicit CFrameOptionsAction(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        const bool on = Usable();
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, on ? kEnabledAction : kDisabled_Unselected);
    }
    void DoAction(ActionID action) override
    {
        if (action != kFrameOptionsAction || !Usable())
            return;
        InterfacePtr<IApplication> app(QueryApp());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kInsetterPluginID, 501, kFrameOptionsDialogView},
                                                                         IDialogMgr::kModal)
                                             : nullptr);
        if (dialog)
            (void)dialog->Open();
    }

private:
    static bool Usable()
    {
        InterfacePtr<IApplication> app(QueryApp());
        InterfacePtr<ISelectionManager> selection(app, ISelectionManager::kDefaultIID);
        return !selection || selection->GetSelectedItems().IsEmpty() || !SelectedTextFrames().IsEmpty();
    }
};

} // namespace

} // namespace insetter

ZEL_REGISTER_IMPLEMENTATION(insetter::CFrameOptionsDialogObserver, insetter::kFrameOptionsDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(insetter::CFrameOptionsDialogController, insetter::kFrameOptionsDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(insetter::CFrameOptionsAction, insetter::kFrameOptionsActionImpl)
