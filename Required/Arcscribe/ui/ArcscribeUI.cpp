// The value lists of the options dialog and the availability test of the
// menu actions: what the front selection lets the dialog and the delete do.
#include "Required/Arcscribe/ui/ArcscribeUI.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include <algorithm>
#include <charconv>

namespace arcscribe {

namespace {

// Answers two kinds of question for the options dialog and the menu: which values the lists offer,
// and whether the current selection allows options or delete. Lists are tables of value and string
// key; IndexOfValue and ValueAtIndex turn a stored value into a row and back. Spacing text goes
// through ReadSpacing, which NudgedSpacing also uses, so typing and nudging obey one range.
// ArcscribeActionsAvailable looks for a text selection first and then for selected items, and
// nothing is cached between calls.
constexpr ValueEntry kEffects[] = {{1, "Rainbow"}, {2, "Skew"}, {3, "3D Ribbon"}, {4, "StairStep"}, {5, "Gravity"}};
constexpr ValueEntry kToPaths[] = {{1, "Top"}, {2, "Bottom"}, {3, "Center"}};
constexpr ValueEntry kAligns[] = {{1, "Ascender"}, {2, "Descender"}, {3, "Center"}, {4, "Baseline"}};
// Under the feature set 0x0101 the em box and ICF box edges, named by the
// directions of the selection's type.
constexpr ValueEntry kAlignsBoth[] = {{5, "AboveRightEmBox"}, {3, "Center"}, {6, "BelowLeftEmBox"},
                                      {7, "AboveRightICFBox"}, {8, "BelowLeftICFBox"}, {4, "Baseline"}};
constexpr ValueEntry kAlignsVertical[] = {{5, "RightEmBox"}, {3, "Center"}, {6, "LeftEmBox"},
                                          {7, "RightICFBox"}, {8, "LeftICFBox"}, {4, "Baseline"}};
constexpr ValueEntry kAlignsHorizontal[] = {{5, "AboveEmBox"}, {3, "Center"}, {6, "BelowEmBox"},
                                            {7, "AboveICFBox"}, {8, "BelowICFBox"}, {4, "Baseline"}};

// Comes back empty when there is no session or application; both callers test for that.
InterfacePtr<ISelectionManager> SelectionManager()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<ISelectionManager>(app, ISelectionManager::kDefaultIID);
}

bool TextRunsOnOneSpreadsPaths(ITextTarget* target)
{
    InterfacePtr<ITextFocus> focus(target->QueryTextFocus());
    InterfacePtr<ITextModel> model(focus ? focus->QueryTextModel() : nullptr);
    IDataBase* db = model ? ::GetDataBase(model) : nullptr;
    InterfacePtr<IFrameList> frames(db, db ? ::GetUID(model) : kInvalidUID, IFrameList::kDefaultIID);
    if (!frames)
        return false;
    const int32_t first = focus->GetStart(nullptr);
    // The end is exclusive, so a range 2 to 6 covers characters 2 to 5. A text cursor at 3 would
    // give 2 here, and the max keeps it at 3, the character after it.
    const int32_t last = std::max(first, focus->GetEnd() - 1);
    UID spread = kInvalidUID;
    bool any = false;
    for (int32_t n = 0; n < frames->GetFrameCount(); ++n) {
        const int32_t start = frames->GetFrameTextStart(n), span = frames->GetFrameTextSpan(n);
        // Frames without text and frames that end before the first character do not count.
        if (start < 0 || span <= 0 || start + span <= first)
            continue;
        // Ends the walk at the first frame past the selection, which relies on the frames coming
        // in text order.
        if (start > last)
            break;
        InterfacePtr<IArcscribeSplineData> spline(db, frames->GetNthFrameUID(n), IArcscribeSplineData::kDefaultIID);
        InterfacePtr<IHierarchy> path(db, spline ? spline->GetPathItemUID() : kInvalidUID, IHierarchy::kDefaultIID);
        if (!path)
            return false;
        if (!any)
            spread = path->GetSpreadUID();
        else if (path->GetSpreadUID() != spread)
            return false;
        any = true;
    }
    // False when no frame holds any of the selected text, as nothing then ties the text to a path.
    return any;
}

// The spacing list: the usual spacings below and above the path, with
// separators around 0.
constexpr const char* kSpacings[] = {"-36", "-30", "-24", "-18", "-15", "-12", "-9", "-7", "-6",
                                     "-5",  "-4",  "-3",  kSpacingSeparator, "0", kSpacingSeparator, "3", "4", "5",
                                     "6",   "7",   "9",   "12",  "15",  "18",  "24", "30", "36"};

} // namespace

std::span<const ValueEntry> EffectEntries() { return kEffects; }
std::span<const ValueEntry> ToPathEntries() { return kToPaths; }
std::span<const char* const> SpacingEntries() { return kSpacings; }

std::string NudgedSpacing(const std::string& text, int32_t direction, bool large)
{
    int16_t spacing = 0;
    if (!ReadSpacing(text, spacing))
        return text;
    // The blank marker is 9999; stepping from it would be clamped to 800 instead of giving 1 or
    // -1.
    const int32_t from = spacing == kMixedSpacing ? 0 : spacing;
    const int32_t step = (large ? kLargeSpacingStep : kSmallSpacingStep) * (direction > 0 ? 1 : -1);
    return std::to_string(std::clamp(from + step, -int32_t(kMaxSpacing), int32_t(kMaxSpacing)));
}

std::span<const ValueEntry> AlignEntries(bool japaneseFeatureSet, bool mixedDirections, bool anyVertical)
{
    if (!japaneseFeatureSet)
        return kAligns;
    // Mixed is tested before vertical because a mixed selection may have the vertical flag set as
    // well.
    if (mixedDirections)
        return kAlignsBoth;
    return anyVertical ? std::span<const ValueEntry>(kAlignsVertical) : std::span<const ValueEntry>(kAlignsHorizontal);
}

int32_t IndexOfValue(std::span<const ValueEntry> entries, int32_t value)
{
    // Rows do not follow the values: 3 is row 2 in the plain align list but row 1 in the six-entry
    // lists, so a row must be looked up in the list on show.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == value)
            return int32_t(i);
    return -1;
}

int16_t ValueAtIndex(std::span<const ValueEntry> entries, int32_t index)
{
    return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)].value : int16_t(kMixedEnum);
}

int32_t AlignPictureIcon(int32_t align, bool vertical)
{
    switch (align) {
    case 3: return vertical ? 1037 : 1031;
    case 4: return 1035;
    case 5: return vertical ? 1036 : 1030;
    case 6: return vertical ? 1040 : 1032;
    case 7: return vertical ? 1038 : 1033;
    case 8: return vertical ? 1039 : 1034;
    default: return 0;
    }
}

bool ReadSpacing(const std::string& text, int16_t& spacing)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        spacing = kMixedSpacing;
        return true;
    }
    const size_t last = text.find_last_not_of(" \t");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars takes no leading plus, so "+12" needs it stepped over. A lone "+" leaves
    // nothing to read and is refused.
    if (*begin == '+')
        ++begin;
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Besides overflow and range this refuses trailing text: "12x" stops at the x, short of the
    // end. On refusal the caller's spacing is unchanged, and the marker 9999 cannot be typed in as
    // a number.
    if (error != std::errc() || stop != end || value < -kMaxSpacing || value > kMaxSpacing)
        return false;
    spacing = int16_t(value);
    return true;
}

UIDList SelectedPathItems()
{
    InterfacePtr<ISelectionManager> selection = SelectionManager();
    const UIDList selected = selection ? selection->GetSelectedItems() : UIDList();
    IDataBase* db = selected.GetDataBase();
    UIDList paths(db);
    // A null database skips the loop, so the list comes back empty.
    for (int32_t i = 0; db && i < selected.Length(); ++i)
        if (InterfacePtr<IArcscribeData> data{db, selected[i], IArcscribeData::kDefaultIID})
            paths.Append(selected[i]);
    return paths;
}

ArcscribeAvailability ArcscribeActionsAvailable()
{
    ArcscribeAvailability can;
    InterfacePtr<ISelectionManager> selection = SelectionManager();
    if (!selection)
        return can;
    // A text selection: the options of the paths its text runs along, when
    // every frame from its first character's to its last's is a ghost
    // spline and all their paths lie on one spread. Delete never.
    InterfacePtr<IZelUnknown> concrete(selection->QueryConcreteSelection());
    if (InterfacePtr<ITextTarget> text{concrete, ITextTarget::kDefaultIID}) {
        can.options = TextRunsOnOneSpreadsPaths(text);
        return can;
    }
    const UIDList selected = selection->GetSelectedItems();
    if (selected.IsEmpty()) {
        can.options = true; // the defaults
        return can;
    }
    // Items that carry no type-on-path data leave the options enabled and the delete disabled, as
    // with nothing selected.
    const UIDList paths = SelectedPathItems();
    if (paths.IsEmpty()) {
        can.options = true;
        return can;
    }
    // One path that has its type item enables both actions, whatever else is selected. If none
    // has, both stay false.
    for (int32_t i = 0; i < paths.Length(); ++i)
        if (InterfacePtr<IArcscribeData> data{paths.GetDataBase(), paths[i], IArcscribeData::kDefaultIID};
            data && data->GetItemUID() != kInvalidUID) {
            can.options = can.remove = true;
            break;
        }
    return can;
}

} // namespace arcscribe
