// The font family and font style boxes over the host's font manager.
#include "Shared/Quillet/FontObservers.h"

#include "Shared/Quillet/CTargetServer.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Shared/Quillet/QuilletPlugIn.h"

#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace quillet {

namespace {

// The binding records and the direct ApplyAttribute calls in both boxes name this same strand, so
// a change here moves both paths together.
constexpr ClassID kCharStrand{0x235};
// Serves two purposes: the divider between families in the style list, and the text shown in a
// style box that is disabled. Code that reads items back has to skip it, because it is not a style
// name.
const ZelString kSeparator{"-"};

// Queried anew by each caller rather than kept. The result may be null, and the callers test it
// before use.
InterfacePtr<IFontMgr> FontManager()
{
    return InterfacePtr<IFontMgr>(QuilletHost(), IFontMgr::kDefaultIID);
}

// A missing edit reads as empty text, which both WidgetToTarget methods treat as nothing to apply.
ZelString EditText(IZelUnknown* self)
{
    InterfacePtr<ITextControlData> edit(self, ITextControlData::kDefaultIID);
    return edit ? edit->GetString() : ZelString();
}

// Writes the edit only when it shows something else.
void SetEditText(IZelUnknown* self, const ZelString& text)
{
    InterfacePtr<ITextControlData> edit(self, ITextControlData::kDefaultIID);
    if (edit && !(edit->GetString() == text))
        edit->SetString(text);
}

// Without one pair of brackets: only a text of two or more characters that
// begins with "[" and ends with "]".
ZelString WithoutBrackets(const ZelString& text)
{
    const std::string& s = text.GetPlatformString();
    // The size test comes first because front and back need a character to look at, and a lone "["
    // must not count as a pair. "[]" gives an empty text, and "[[A]]" loses one pair and gives
    // "[A]".
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']')
        return ZelString(s.substr(1, s.size() - 2));
    // Text without a full pair comes back unchanged. The family box compares the result with its
    // input to see whether anything was removed.
    return text;
}

// Marks a name as not installed. WithoutBrackets undoes it, so a marked name can be committed
// again from the edit.
ZelString Bracketed(const ZelString& text)
{
    return ZelString("[" + text.GetPlatformString() + "]");
}

// Value n of a class under iid, one reference.
template <class T>
InterfacePtr<T> Value(const ITextTargetAttributes* target, int32_t n, ClassID cls, ZelIID iid)
{
    // The static cast does not check the type, so iid must be the interface that T names. The
    // index must be below CountAttributes for the same class, and the result can be null.
    return InterfacePtr<T>(static_cast<T*>(const_cast<IZelUnknown*>(target->QueryAttributeN(n, cls, iid))));
}

void SetBindingForceUpdate(TextTargetObserver* self, bool16 force)
{
    InterfacePtr<ITextAttrBindingData> binding(self, ITextAttrBindingData::kDefaultIID);
    if (binding)
        binding->SetForceUpdate(force);
}

// Describes to the binding which attribute a box edits: the box's value is text, and cls and iid
// name the attribute. The limits span the signed 32-bit range, so they exclude no 32-bit value.
TextAttrBindingRecord FontRecord(ClassID cls, ZelIID iid)
{
    TextAttrBindingRecord record;
    record.widgetDataIID = ITextControlData::kDefaultIID;
    record.attributeClass = cls;
    record.attributeIID = iid;
    record.strand = kCharStrand;
    record.minimum = -2147483648.0;
    record.maximum = 2147483647.0;
    return record;
}

// A choice from the box's list: the item goes into the edit and is
// committed as typed. True when the update was that choice.
bool16 TakeChoice(IZelUnknown* self, ZelIID protocol)
{
    if (protocol != IDropDownListController::kDefaultIID)
        return kFalse;
    InterfacePtr<IDropDownListController> list(self, IDropDownListController::kDefaultIID);
    const int32_t chosen = list ? list->GetSelected() : -1;
    // A cleared selection, an index past the end and the divider commit nothing, yet they still
    // return kTrue: the update was about the list, and the caller must not pass it on as another
    // kind of change.
    if (chosen < 0 || chosen >= list->Count() || list->GetItem(chosen) == kSeparator)
        return kTrue;
    InterfacePtr<ITextControlData>(self, ITextControlData::kDefaultIID)->SetString(list->GetItem(chosen));
    // The text is set before the change is announced, so whoever reacts to the announcement reads
    // the new item from the edit. Announcing it under the text control's protocol makes a picked
    // item look like typed text.
    if (InterfacePtr<ISubject> own(self, ISubject::kDefaultIID); own)
        own->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    return kTrue;
}

void AttachToChoices(IObserver* self, bool16 attach)
{
    InterfacePtr<ISubject> own(self, ISubject::kDefaultIID);
    if (!own)
        return;
    // The test avoids a second attachment when AutoAttach runs again. Detaching must name the same
    // protocol and observer ID as attaching.
    if (attach && !own->IsAttached(self, IDropDownListController::kDefaultIID, IID_ITEXTTARGETOBSERVER))
        own->AttachObserver(self, IDropDownListController::kDefaultIID, IID_ITEXTTARGETOBSERVER);
    else if (!attach)
        own->DetachObserver(self, IDropDownListController::kDefaultIID, IID_ITEXTTARGETOBSERVER);
}

bool HasWord(const std::string& s, const char* word)
{
    return s.find(word) != std::string::npos;
}

} // namespace

// Sorts a style name into 0 for regular, 1 for bold, 2 for italic, 3 for bold italic, or -1 for no
// such class. "Bold Oblique" gives 3 and "Semibold Italic" gives -1. Two names that both give -1
// are not alike, so callers must rule out -1 before comparing classes.
int32_t FontStyleClass(const ZelString& style)
{
    const std::string& s = style.GetPlatformString();
    // These must equal the whole name, while the words below may stand anywhere in it. "Book" is
    // 0, but "Book Italic" passes this loop and ends as 2. The comparison is case-sensitive.
    for (const char* regular : {"", "Regular", "Book", "Roman", "Normal", "Plain"})
        if (s == regular)
            return 0;
    const bool bold = HasWord(s, "Bold"), italic = HasWord(s, "Italic") || HasWord(s, "Oblique");
    // This test has to come before the bold and italic results are used. Otherwise "Light Italic"
    // would be taken for plain italic and "Extra Bold" for plain bold.
    for (const char* other : {"Light", "Condensed", "Semi", "Extra", "Ultra", "Black", "Thin", "Medium", "Narrow"})
        if (HasWord(s, other))
            return -1;
    if (bold && italic)
        return 3;
    if (bold)
        return 1;
    return italic ? 2 : -1;
}

// --- The family box ---

CFontFamilyObserver::CFontFamilyObserver(IZelUnknown* boss) : TextTargetObserver(boss)
{
    // The record ties the box to the font family attribute, whose value is a UID, although the
    // edit holds a name. TargetToWidget and WidgetToTarget translate between the two.
    InterfacePtr<ITextAttrBindingData>(this, ITextAttrBindingData::kDefaultIID)
        ->SetRecord(FontRecord(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID));
}

void CFontFamilyObserver::AutoAttach()
{
    // The list is observed and filled before the base class attaches. AutoDetach undoes this in
    // the opposite order.
    AttachToChoices(this, kTrue);
    (void)Init(kFalse, m_listedDb);
    TextTargetObserver::AutoAttach();
}

void CFontFamilyObserver::AutoDetach()
{
    TextTargetObserver::AutoDetach();
    AttachToChoices(this, kFalse);
}

void CFontFamilyObserver::Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy)
{
    // The order of the tests matters. While the observer is muted, updating or detached,
    // TakeChoice is not reached, so a list change made then is not committed as a user's choice.
    // Otherwise the base class sees the update only if it did not come from the list.
    if (IsMuted() || IsInUpdate() || !IsAttached() || !TakeChoice(this, protocol))
        TextTargetObserver::Update(change, subject, protocol, changedBy);
}

// Init asks this for each installed family, and kTrue would keep the family out of the list. The
// bracketed missing families are not put to it.
bool16 CFontFamilyObserver::SkipFont(const ZelString&) const
{
    return kFalse;
}

void CFontFamilyObserver::AddMissingFonts(IDataBase* db)
{
    InterfacePtr<IDropDownListController> list(this, IDropDownListController::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(FontManager());
    // Marks where the bracketed entries start, so it must be taken after the installed families
    // are in the list and before anything is added here. With 40 installed families it is 40, and
    // the first missing one lands at index 40. It is set ahead of the early return, so without a
    // database there are simply no missing entries.
    m_firstMissing = list->Count();
    if (!db || !fonts)
        return;
    // A document's families are its workspace's; the session workspace's
    // database has the workspace as its root.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    // For a document the list hangs on its workspace, not on the document's root object. When the
    // root is not a document, the root UID itself is used.
    InterfacePtr<IFontFamilyList> families(db, document ? document->GetDocWorkSpace() : db->GetRootUID(),
                                           IFontFamilyList::kDefaultIID);
    const int32_t count = families ? families->CountFamilies() : 0;
    std::set<std::string> listed;
    for (int32_t n = 0; n < count; ++n) {
        InterfacePtr<IFontFamily> family(db, families->GetNthFamily(n), IFontFamily::kDefaultIID);
        if (!family || fonts->FamilyExists(family->GetFamilyName(), -1))
            continue;
        const ZelString name = family->GetFamilyName();
        // The set keeps a name from being listed twice when several families in the workspace
        // share it. Insert reports false for a name already seen.
        if (name.IsEmpty() || !listed.insert(name.GetPlatformString()).second)
            continue;
        list->AddItem(Bracketed(name));
    }
}

// Rebuilds the whole list when forced or when the font manager's stamp has moved; otherwise it
// keeps the installed part and renews the missing part for db. This spares a new query of the
// installed names each time the selection changes.
CFontFamilyObserver::InitResult CFontFamilyObserver::Init(bool16 force, IDataBase* db)
{
    InterfacePtr<IDropDownListController> list(this, IDropDownListController::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(FontManager());
    if (!list || !fonts)
        return kUnchanged;
    const int32_t stamp = fonts->GetFontListState(0);
    if (stamp != m_stamp || force) {
        list->Clear();
        for (const ZelString& family : fonts->GetFamilyNames())
            if (!SkipFont(family))
                list->AddItem(family);
        m_stamp = stamp;
        m_listedDb = db;
        AddMissingFonts(db);
        return kRebuilt;
    }
    // Only the missing families may have changed: drop and list them again.
    const int32_t before = list->Count(), firstBefore = m_firstMissing;
    std::vector<ZelString> installed;
    // The installed names are copied out before the list is cleared. The smaller bound keeps the
    // index valid if the list holds fewer items than m_firstMissing says.
    for (int32_t n = 0; n < std::min(m_firstMissing, before); ++n)
        installed.push_back(list->GetItem(n));
    list->Clear();
    for (const ZelString& item : installed)
        list->AddItem(item);
    m_listedDb = db;
    AddMissingFonts(db);
    // The comparison is by count. With 40 installed families, going from one missing entry to two
    // changes the count from 41 to 42 and reports kMissingEntriesChanged.
    return list->Count() != before || m_firstMissing != firstBefore ? kMissingEntriesChanged : kUnchanged;
}

bool16 CFontFamilyObserver::TargetToWidget(const ITextTargetAttributes* target)
{
    // The list is refreshed even without a target. The database is then null, so the missing
    // entries of the former document disappear.
    IDataBase* db = target ? const_cast<ITextTargetAttributes*>(target)->GetTargetDataBase() : nullptr;
    (void)Init(kFalse, db);
    if (!target)
        return kFalse;
    m_mixed = kFalse;
    const int32_t count = target->CountAttributes(kTextAttrFontUIDBoss);
    InterfacePtr<ITextAttrUID> first(count > 0 ? Value<ITextAttrUID>(target, 0, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)
                                               : InterfacePtr<ITextAttrUID>());
    for (int32_t n = 1; first && n < count && !m_mixed; ++n) {
        InterfacePtr<ITextAttrUID> other(Value<ITextAttrUID>(target, n, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID));
        // A value that cannot be read counts as different, since nothing shows that it matches the
        // first. The loop stops at the first difference.
        m_mixed = !other || other->Get() != first->Get();
    }
    // Left null for a mixed selection, no attribute, no database or an unknown UID. All of these
    // end in an empty edit, and the method still returns kTrue.
    InterfacePtr<IFontFamily> family(!m_mixed && first && db ? InterfacePtr<IFontFamily>(db, first->Get(), IFontFamily::kDefaultIID)
                                                              : InterfacePtr<IFontFamily>());
    SetBindingForceUpdate(this, kFalse);
    if (!family) {
        SetEditText(this, ZelString());
        return kTrue;
    }
    // A family with a nonzero script is shown by its native name. That same shown name is then
    // looked up in the font manager to decide on the brackets.
    ZelString name = family->GetScript() != 0 ? family->GetNativeName() : family->GetFamilyName();
    InterfacePtr<IFontMgr> fonts(FontManager());
    if (!fonts || !fonts->FamilyExists(name, -1))
        name = Bracketed(name);
    SetEditText(this, name);
    return kTrue;
}

// Chooses the face to use when the family changes: the same name if the new family has it, else a
// face of the same class, else a regular one, else the first. For "Bold Italic" in a family with
// "Regular" and "Bold Oblique", both are class 3, so "Bold Oblique" is chosen. On kFalse, style is
// left unwritten.
bool16 CFontFamilyObserver::RemapFontStyles(ITextTargetAttributes* target, const ZelString& family, ZelString* style)
{
    InterfacePtr<IFontMgr> fonts(FontManager());
    const std::vector<ZelString> styles = fonts ? fonts->GetStyleNames(family) : std::vector<ZelString>();
    if (styles.empty() || !style)
        return kFalse;
    ZelString current;
    // The current style is read only when the selection has exactly one style value; with several
    // there is no single face to carry over.
    if (target->CountAttributes(kTextAttrFontStyleBoss) == 1)
        if (InterfacePtr<ITextAttrFont> font(Value<ITextAttrFont>(target, 0, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)); font)
            current = font->GetStyleName();
    if (std::find(styles.begin(), styles.end(), current) != styles.end()) {
        *style = current;
        return kTrue;
    }
    const int32_t wanted = FontStyleClass(current);
    // The test for wanted >= 0 keeps unclassified faces apart: "Light" and "Black" both give -1,
    // and without it one would replace the other.
    for (const ZelString& s : styles)
        if (wanted >= 0 && FontStyleClass(s) == wanted) {
            *style = s;
            return kTrue;
        }
    // No face of that class: the family's regular face, else its first.
    for (const ZelString& s : styles)
        if (FontStyleClass(s) == 0) {
            *style = s;
            return kTrue;
        }
    *style = styles.front();
    return kTrue;
}

bool16 CFontFamilyObserver::WidgetToTargetApplyAttr(ITextTargetAttributes* target, IZelUnknown* attr)
{
    return target->ApplyAttribute(attr, kCharStrand);
}

bool16 CFontFamilyObserver::WidgetToTarget(ITextTargetAttributes* target)
{
    if (!target)
        return kFalse;
    (void)Init(kFalse, target->GetTargetDataBase());
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    // Setting the attribute to unknown is tried before the text is read. If it succeeds, the
    // edit's content is not looked up as a family name.
    if (binding && binding->GetRecord().acceptUnknown && SetAttributeToUnknown(target))
        return kTrue;
    const ZelString typed = EditText(this);
    InterfacePtr<IFontFamilyList> families(static_cast<IFontFamilyList*>(target->QueryPreferences(IFontFamilyList::kDefaultIID)));
    if (typed.IsEmpty() || !families)
        return kFalse;
    // An installed family the workspace does not list yet is added to the
    // list on first use; a name neither listed nor installed is no family.
    InterfacePtr<IFontMgr> fonts(FontManager());
    auto lookUp = [&](const ZelString& n) {
        return families->GetFontFamilyUID(n, fonts && fonts->FamilyExists(n, -1) ? 1 : 0);
    };
    ZelString name = typed;
    // The text is tried as typed before any brackets are removed, so a family whose own name has
    // brackets can still be found. For a missing family shown as "[Foo]", the second lookup uses
    // "Foo". Afterwards name holds the form that matched, and RemapFontStyles needs that form.
    UID uid = lookUp(name);
    if (uid == kInvalidUID) {
        name = WithoutBrackets(typed);
        uid = name == typed ? kInvalidUID : lookUp(name);
    }
    if (uid == kInvalidUID)
        return kFalse;
    InterfacePtr<ITextAttrUID> familyAttr(static_cast<ITextAttrUID*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
    if (!familyAttr)
        return kFalse;
    familyAttr->Set(uid);
    ZelString style;
    // The style is worked out from the target's present style, so this must run before anything is
    // applied. If no style can be found, the family is applied alone.
    if (RemapFontStyles(target, name, &style)) {
        InterfacePtr<ITextAttrFont> styleAttr(static_cast<ITextAttrFont*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
        if (styleAttr) {
            // The empty list leaves the new style without design values, because axis values
            // chosen for the former family do not carry over.
            styleAttr->Set(style, {});
            (void)target->ApplyAttribute(styleAttr, kCharStrand);
        }
    }
    // The family's result is the method's result; the outcome of applying the style is not
    // reported.
    return WidgetToTargetApplyAttr(target, familyAttr);
}

// --- The style box ---

CFontStyleObserver::CFontStyleObserver(IZelUnknown* boss) : TextTargetObserver(boss)
{
    // The same binding as in the family box, but the attribute here is the style, whose value is a
    // name with optional design values.
    InterfacePtr<ITextAttrBindingData>(this, ITextAttrBindingData::kDefaultIID)
        ->SetRecord(FontRecord(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID));
}

void CFontStyleObserver::AutoAttach()
{
    AttachToChoices(this, kTrue);
    TextTargetObserver::AutoAttach();
}

void CFontStyleObserver::AutoDetach()
{
    TextTargetObserver::AutoDetach();
    AttachToChoices(this, kFalse);
}

void CFontStyleObserver::Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy)
{
    // The same gate as in the family box: a list change counts as a choice only while the observer
    // is attached, not muted and not updating.
    if (IsMuted() || IsInUpdate() || !IsAttached() || !TakeChoice(this, protocol))
        TextTargetObserver::Update(change, subject, protocol, changedBy);
}

// Copies the list in its order, dividers included, so an index into the result is also an index
// into the list. It reflects whatever InitMenuStuff last built. The const_cast is needed because
// querying takes a non-const object.
std::vector<ZelString> CFontStyleObserver::Menu() const
{
    InterfacePtr<IDropDownListController> list(const_cast<CFontStyleObserver*>(this), IDropDownListController::kDefaultIID);
    std::vector<ZelString> items;
    for (int32_t n = 0; list && n < list->Count(); ++n)
        items.push_back(list->GetItem(n));
    return items;
}

void CFontStyleObserver::EnableCombobox(bool16 enable)
{
    InterfacePtr<IControlView> view(this, IControlView::kDefaultIID);
    // The view is touched only when its state differs, so repeated refreshes do not enable or
    // disable it again.
    if (view && view->IsEnabled() != enable)
        view->Enable(enable);
}

void CFontStyleObserver::ClearMenuStuff() {}

// Fills the style list with the faces of the selected families, grouped by family. Both transfer
// directions call it first and stop on kFalse, which means that something needed is absent or that
// a selected family is not installed.
bool16 CFontStyleObserver::InitMenuStuff(IDataBase* db, const ITextTargetAttributes* target)
{
    InterfacePtr<IDropDownListController> list(this, IDropDownListController::kDefaultIID);
    InterfacePtr<IFontMgr> fonts(FontManager());
    if (!db || !target || !list || !fonts)
        return kFalse;
    list->Clear();
    std::vector<UID> uids;
    // Several attribute values may name the same family, so each UID is kept once, in order of
    // first appearance. That order is also the order of the groups in the list.
    for (int32_t n = 0; n < target->CountAttributes(kTextAttrFontUIDBoss); ++n)
        if (InterfacePtr<ITextAttrUID> v(Value<ITextAttrUID>(target, n, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID));
            v && std::find(uids.begin(), uids.end(), v->Get()) == uids.end())
            uids.push_back(v->Get());
    std::vector<ZelString> names;
    for (UID uid : uids) {
        InterfacePtr<IFontFamily> family(db, uid, IFontFamily::kDefaultIID);
        // One family that is not installed is enough to disable the box, since its faces cannot be
        // listed. All families are checked before any style is added, so the list then holds
        // nothing but the divider.
        if (!family || !fonts->FamilyExists(family->GetFamilyName(), -1)) {
            list->AddItem(kSeparator);
            EnableCombobox(kFalse);
            SetEditText(this, kSeparator);
            return kFalse;
        }
        names.push_back(family->GetFamilyName());
    }
    EnableCombobox(kTrue);
    for (size_t f = 0; f < names.size(); ++f) {
        std::vector<ZelString> styles = fonts->GetStyleNames(names[f]);
        // Sorting must come before std::unique, which removes only neighbouring duplicates.
        // Families with "Regular", "Bold" and with "Roman", "Italic" give the list "Bold",
        // "Regular", "-", "Italic", "Roman".
        std::sort(styles.begin(), styles.end(),
                  [](const ZelString& a, const ZelString& b) { return a.GetPlatformString() < b.GetPlatformString(); });
        styles.erase(std::unique(styles.begin(), styles.end()), styles.end());
        if (f > 0 && !styles.empty())
            list->AddItem(kSeparator);
        for (const ZelString& s : styles)
            list->AddItem(s);
    }
    return kTrue;
}

bool16 CFontStyleObserver::FacesAreSame(const ZelString& a, const ZelString& b) const
{
    if (a == b)
        return kTrue;
    const int32_t ca = FontStyleClass(a), cb = FontStyleClass(b);
    // Different names count as one face only when both are regular or both are bold: "Roman"
    // matches "Regular". Italic faces need equal names, so "Italic" and "Oblique" differ, and so
    // do two names that both give -1.
    return (ca == 0 && cb == 0) || (ca == 1 && cb == 1);
}

// Decides whether one style text can stand for the whole selection. Differing families alone do
// not make it mixed: "Regular" in two families still shows as "Regular", provided the first style
// has no design values.
bool16 CFontStyleObserver::AreAttributesMixed(const ITextTargetAttributes* target) const
{
    const int32_t styles = target->CountAttributes(kTextAttrFontStyleBoss);
    InterfacePtr<ITextAttrFont> first(styles > 0 ? Value<ITextAttrFont>(target, 0, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)
                                                : InterfacePtr<ITextAttrFont>());
    for (int32_t n = 1; first && n < styles; ++n) {
        InterfacePtr<ITextAttrFont> other(Value<ITextAttrFont>(target, n, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID));
        // Design values must be equal as well as the names, because the same style name with other
        // axis values is another face.
        if (!other || !FacesAreSame(first->GetStyleName(), other->GetStyleName()) ||
            other->GetDesignValues() != first->GetDesignValues())
            return kTrue;
    }
    const int32_t families = target->CountAttributes(kTextAttrFontUIDBoss);
    InterfacePtr<ITextAttrUID> family(families > 0 ? Value<ITextAttrUID>(target, 0, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)
                                                   : InterfacePtr<ITextAttrUID>());
    for (int32_t n = 1; family && n < families; ++n) {
        InterfacePtr<ITextAttrUID> other(Value<ITextAttrUID>(target, n, kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID));
        // Design values are the family's axes: another family's same
        // numbers are another instance.
        if (!other || (other->Get() != family->Get() && first && first->CountDesignValues() > 0))
            return kTrue;
    }
    return kFalse;
}

// Replaces name with the first listed style of the same class and returns its index. With "Bold",
// "Regular" in the list, "Book" becomes "Regular" and the result is 1. On -1 the name is
// unchanged, which TargetToWidget relies on when it adds brackets.
int32_t CFontStyleObserver::MapToOtherVariant(ZelString& name) const
{
    if (name.IsEmpty())
        return -1;
    const int32_t wanted = FontStyleClass(name);
    if (wanted < 0)
        return -1;
    const std::vector<ZelString> items = Menu();
    for (size_t n = 0; n < items.size(); ++n)
        if (!(items[n] == kSeparator) && FontStyleClass(items[n]) == wanted) {
            name = items[n];
            return int32_t(n);
        }
    return -1;
}

bool16 CFontStyleObserver::GetDefaultStyleName(ZelString* out) const
{
    if (!out)
        return kFalse;
    // Cleared first, so the caller's text is empty when kFalse is returned. The first regular face
    // is preferred, and the first item of the list is the fallback.
    out->Clear();
    const std::vector<ZelString> items = Menu();
    for (const ZelString& item : items)
        if (!(item == kSeparator) && FontStyleClass(item) == 0) {
            *out = item;
            return kTrue;
        }
    if (!items.empty())
        *out = items.front();
    return out->IsEmpty() ? kFalse : kTrue;
}

bool16 CFontStyleObserver::TargetToWidget(const ITextTargetAttributes* target)
{
    auto* writable = const_cast<ITextTargetAttributes*>(target);
    // The list must be rebuilt before the rest runs, because Menu, MapToOtherVariant and
    // GetDefaultStyleName all read it. On kFalse for a missing family, InitMenuStuff has already
    // put the divider text into the edit.
    if (!target || !InitMenuStuff(writable->GetTargetDataBase(), target))
        return kFalse;
    SetBindingForceUpdate(this, kFalse);
    m_mixed = AreAttributesMixed(target);
    if (m_mixed) {
        m_lastShown.Clear();
        SetEditText(this, ZelString());
        return kTrue;
    }
    InterfacePtr<ITextAttrFont> font(target->CountAttributes(kTextAttrFontStyleBoss) > 0
                                         ? Value<ITextAttrFont>(target, 0, kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)
                                         : InterfacePtr<ITextAttrFont>());
    ZelString name;
    if (font && font->CountDesignValues() > 0) {
        // 16.16 fixed point as whole numbers, truncated toward zero.
        std::ostringstream values;
        // The division is done before the output. Values 45875200 and 6553600 divided by 65536
        // give 700 and 100, shown as "700 100".
        for (size_t n = 0; n < font->GetDesignValues().size(); ++n)
            values << (n ? " " : "") << font->GetDesignValues()[n] / 65536;
        name = ZelString(values.str());
    } else if (font) {
        const std::vector<ZelString> items = Menu();
        name = font->GetStyleName();
        // The tests run from left to right, and the last one may change name. The exact search
        // comes first so that a listed "Roman" is not replaced by an earlier "Regular". An
        // unlisted "Book" becomes a listed "Regular", while an unlisted "Light" has no class and
        // is shown as "[Light]".
        if (!name.IsEmpty() && std::find(items.begin(), items.end(), name) == items.end() && MapToOtherVariant(name) < 0)
            name = Bracketed(name);
    }
    // Covers a selection without a style attribute as well as one whose style name is empty.
    if (name.IsEmpty())
        (void)GetDefaultStyleName(&name);
    m_lastShown = name;
    SetEditText(this, name);
    return kTrue;
}

bool16 CFontStyleObserver::WidgetToTargetApplyAttr(ITextTargetAttributes* target, IZelUnknown* attr)
{
    return target->ApplyAttribute(attr, kCharStrand);
}

bool16 CFontStyleObserver::WidgetToTarget(ITextTargetAttributes* target)
{
    if (!target)
        return kFalse;
    InterfacePtr<ITextAttrBindingData> binding(QueryBinding());
    if (binding && binding->GetRecord().acceptUnknown && SetAttributeToUnknown(target))
        return kTrue;
    const std::string typed = EditText(this).GetPlatformString();
    // One pair of brackets goes from a text longer than one character that
    // begins with "[" (a face shown as missing).
    const std::string style = typed.size() > 1 && typed.front() == '['
                                  ? typed.substr(1, typed.size() - (typed.back() == ']' ? 2 : 1))
                                  : typed;
    // The divider is refused because it is no style name. InitMenuStuff stands last so that the
    // list is rebuilt only for usable text, and its kFalse blocks the change while a selected
    // family is not installed.
    if (style.empty() || style == kSeparator.GetPlatformString() || !InitMenuStuff(target->GetTargetDataBase(), target))
        return kFalse;
    InterfacePtr<ITextAttrFont> attr(static_cast<ITextAttrFont*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
    if (!attr)
        return kFalse;
    // The name is passed on without being looked up in the list. The empty list means that a typed
    // or chosen style carries no design values.
    attr->Set(ZelString(style), {});
    const bool16 applied = WidgetToTargetApplyAttr(target, attr);
    ClearMenuStuff();
    return applied;
}

} // namespace quillet
