// The options dialog (class 0xb30e, view resources 1301/1303/1305 through
// the locale index 1300) and the menu actions (component class 0xb30d) of
// type on a path, with the availability test the actions and the tools
// share, and the value lists the dialog's drop-down lists show.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/geometry/ArcscribeOptions.h"
#include "Required/Arcscribe/ui/OpenOptionsDialog.h"

#include <span>
#include <string>
#include <vector>

namespace arcscribe {

// The dialog.
constexpr ClassID kArcscribeOptionsDialogBoss{0xb30e};
constexpr ImplementationID kArcscribeOptionsDialogControllerImpl{0xb314};
constexpr ImplementationID kArcscribeOptionsDialogObserverImpl{0xb316};
constexpr ClassID kArcscribeSpacingFieldBoss{0xb3e2};
constexpr uint16_t kJapaneseFeatureSet = 0x0101;

// Widget IDs.
constexpr WidgetID kOptionsDialogWidgetID{0xb301};
constexpr WidgetID kEffectListWidgetID{0xb30a};
constexpr WidgetID kFlipBoxWidgetID{0xb313};
constexpr WidgetID kAlignListWidgetID{0xb308};
constexpr WidgetID kToPathListWidgetID{0xb309};
constexpr WidgetID kSpacingFieldWidgetID{0xb30b};
constexpr WidgetID kDeleteButtonWidgetID{0xb302};
constexpr WidgetID kPreviewBoxWidgetID{0x604};
constexpr WidgetID kAlignPictureWidgetID{0xb314};
// The spacing field's nudge buttons: steps of 1, or 5 with Shift.
constexpr WidgetID kSpacingNudgeWidgetID{0xb30d};
constexpr int32_t kSmallSpacingStep = 1;
constexpr int32_t kLargeSpacingStep = 5;
// A separator row of the spacing list.
constexpr const char* kSpacingSeparator = "-";

// The actions.
constexpr ClassID kArcscribeActionComponentBoss{0xb30d};
constexpr ImplementationID kArcscribeActionComponentImpl{0xb313};
constexpr ClassID kArcscribeActionRegisterBoss{0xb3e0};
constexpr ClassID kArcscribeMenuRegisterBoss{0xb3e1};
constexpr ActionID kArcscribeOptionsAction{0xb301};
constexpr ActionID kArcscribeDeleteAction{0xb302};

// One entry of a value list: the option's value and the entry's string key.
struct ValueEntry {
    int16_t value;
    const char* key;
};

std::span<const ValueEntry> EffectEntries();
std::span<const ValueEntry> ToPathEntries();
// The align list: four entries, or under the feature set 0x0101 six whose
// names follow the selection's directions (both, only vertical, otherwise).
std::span<const ValueEntry> AlignEntries(bool japaneseFeatureSet, bool mixedDirections, bool anyVertical);
// The index of the value in the list; -1 for none (the mixed marker, or a
// value the list lacks).
int32_t IndexOfValue(std::span<const ValueEntry> entries, int32_t value);
// The value at the index; 0 (mixed) for none.
int16_t ValueAtIndex(std::span<const ValueEntry> entries, int32_t index);
// The icon of the align picture (layout 1305); 0 for none.
int32_t AlignPictureIcon(int32_t align, bool vertical);
// The spacing field's text read: 9999 (mixed) for a blank field, the
// number, or false for a text that is no number within -800..800.
bool ReadSpacing(const std::string& text, int16_t& spacing);
// The spacing field's list, in order (separators included).
std::span<const char* const> SpacingEntries();
// The spacing field's text after a nudge up (direction > 0) or down, by the
// large step or the small one: a blank field counts as 0 and the result is
// held to -800..800; a text the field refuses stays as it is.
std::string NudgedSpacing(const std::string& text, int32_t direction, bool large);

// What the options dialog and the delete action may do with the front
// selection.
struct ArcscribeAvailability {
    bool options = false;
    bool remove = false;
};
ArcscribeAvailability ArcscribeActionsAvailable();

// The selected page items that carry type-on-path data (the front
// selection's), in the selection's order.
UIDList SelectedPathItems();

} // namespace arcscribe
