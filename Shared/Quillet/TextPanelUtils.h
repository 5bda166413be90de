// Functions the text panels share: items of a widget's list, the panel a
// widget sits in, the database a target lives in, whether attributes can be
// applied now, and the style option dialogs' comparison,
// copy and one-line description of styles. A style here is any object that
// carries IStyleInfo 0x218 and ITextAttributes 0x21b (a stored style, a
// style command, a dialog's scratch copy).
#pragma once

#include "Shared/Quillet/ITextTargetAttributes.h"

#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ZelString.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <vector>

namespace quillet::TextPanelUtils {

// The index of the first item of the widget's list (its drop-down items)
// that reads as the value truncated toward zero ("12" for 12.9); -1 when
// none does or the widget has no list.
int32_t FindNumberItem(IZelUnknown* widget, double value);
// The index of the first item exactly equal to the text; -1 when none.
int32_t FindStringItem(IZelUnknown* widget, const ZelString& text);

// The subject (0x119) of the nearest widget above `widget` that carries
// iid, one reference; null when no parent does or it has no subject.
ISubject* QueryParentForSubject(const IZelUnknown* widget, const ZelIID& iid);
// The text ruler's (0x6806) subject above the widget.
ISubject* QueryTextRulerSubject(const IZelUnknown* widget);
// The subject of the panel (0x607) the widget sits in.
ISubject* QueryPanelSubject(const IZelUnknown* widget);
// The widget of that ID in the panel the widget sits in, searched through
// the panels inside it; one reference, null when there is none.
IControlView* QueryParentPanelForWidget(const IZelUnknown* widget, WidgetID id);

// The target's own database when it has one, else the database of the
// session workspace; null without either.
IDataBase* GetTargetDataBase(ITextTargetAttributes* target);

// The active selection takes text attributes now (its text-attribute suite
// says so); false without a selection or suite.
bool16 CanApplyTextAttributes();

// The order in which a description reports attribute classes: the font
// family and style first, then the host's other text attributes.
std::vector<ClassID> GetPreferredAttrOrder();

// For each class of `classes`, in order, that `style` holds: struck from
// `remaining` (when given); skipped when `compare` and `parent` holds a
// completely equal value; otherwise its description appended to `out`.
void FindAndReportStyleDifferences(IDataBase* db, const std::vector<ClassID>& classes,
                                   const AttributeBossList* parent, const AttributeBossList* style,
                                   std::vector<ClassID>* remaining, bool16 compare, ZelString& out);

// "<based-on> + next: <next>" (the next part for paragraph styles only)
// followed by the settings of `attrs`: for a paragraph style those that
// differ from the inherited ones (gathered in `scratch`, which is
// overwritten), for a character style all of them. Styles are read in db.
void QueryStyleSettingsDescription(IDataBase* db, IStyleInfo* style, ITextAttributes* attrs, IZelUnknown* scratch,
                                   ZelString& out);

// Same name, based-on, next and linked styles, kind of style and attributes.
// False unless both are styles.
bool16 IsEqualStyles(IZelUnknown* a, IZelUnknown* b);

// Copies src's style data into dst and applies src's attributes over dst's;
// false (nothing changed) when they are equal already or either is no style.
bool16 CopyStyle(IZelUnknown* src, IZelUnknown* dst);

// With `follow`, the styles `style` is based on are copied into `target`
// first, root first, so it ends with the chain's effective settings; a
// chain that comes back to a style already copied stops there. True.
bool16 CopyInheritedStyles(IZelUnknown* style, IZelUnknown* target, bool16 follow);

} // namespace quillet::TextPanelUtils
