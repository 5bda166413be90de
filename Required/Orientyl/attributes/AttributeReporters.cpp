// The report interfaces (0x232) of Orientyl's attribute classes: each writes
// its value into the host's run style before a run is composed, and says
// itself in words. One row per class says everything that tells one from
// another (its reporter, its seven constant answers, the setting it writes,
// the form of its description); one template reporter per row reads it.
#include "Required/Orientyl/attributes/DescriptionKeys.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/Workspaces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace orientyl {
namespace {

// The seven constant answers of a reporter, in slot order.
struct Answers {
    // Index 0 answers GetLevel and indexes 1 to 6 answer GetTrait1 to GetTrait6, so the position
    // of a number is its meaning. Reordering them changes what the reporters tell the host without
    // any compile error.
    int32_t a[7];
};
constexpr Answers kMeasured{{0, 0, 1, 1, 1, 2, 0}};
// Differs from kMeasured only in the first number, so these reporters answer GetLevel with 1 where
// the others in this group answer 0.
constexpr Answers kParagraph{{1, 0, 1, 1, 1, 2, 0}};
constexpr Answers kColour{{0, 0, 0, 1, 0, 1, 0}};
constexpr Answers kKenten{{0, 0, 1, 1, 1, 1, 0}};
// Holds the same seven numbers as kMeasured but stands apart, so a change to one set leaves the
// rows of the other as they are.
constexpr Answers kShatai{{0, 0, 1, 1, 1, 2, 0}};

// Gives the type a setter takes, so that a value can be cast to it before the call. The primary
// template has no body on purpose: a setter of any shape other than the two below stops the
// compile.
template <class>
struct SetterOf;
template <class C, class P>
struct SetterOf<void (C::*)(P)> {
    using Param = P;
};
// For setters that take a flag first. Param is the second argument, the value, because ApplyPaint
// passes the flag itself and casts only the value.
template <class C, class P>
struct SetterOf<void (C::*)(bool16, P)> {
    using Param = P;
};

// A UID's 32 bits fit exactly in a double, so Describe can cast the number back to uint32_t and
// get the same UID. This plain overload wins over the template below for a UID.
double Number(UID v) { return double(v.Get()); }
template <class T>
double Number(T v) { return double(v); }

// Value interfaces name their getter differently, so the getter is picked at compile time by what
// the type offers. The order decides when a type has more than one: a style name comes before
// GetValue, and Get is the last resort. The return type is plain auto, so callers get a copy and
// not a reference.
template <class V>
auto ValueOf(V& v)
{
    if constexpr (requires { v.GetStyleName(); })
        return v.GetStyleName();
    else if constexpr (requires { v.GetValue(); })
        return v.GetValue();
    else
        return v.Get();
}

// The common form: the value of the class's own value interface through the
// setting's setter.
template <class Target, class Value, uint32_t kValueIID, auto kSet>
void Apply(IZelUnknown* boss, IZelUnknown* runStyle, IZelUnknown*)
{
    // The value is asked for under the row's own interface ID, while the setting is found under
    // the target type's default ID. A wrong ID in a row is not caught by the compiler, because
    // Value and kValueIID are separate arguments.
    InterfacePtr<Value> value(boss, ZelIID(kValueIID));
    InterfacePtr<Target> target(runStyle, Target::kDefaultIID);
    // If either interface is missing the run style stays as it was. The cast result may be a
    // temporary, which lives until the setter returns.
    if (value && target)
        ((*target).*kSet)(static_cast<typename SetterOf<decltype(kSet)>::Param>(ValueOf(*value)));
}

// Fill and stroke settings: the same with the stroke flag first.
template <class Target, class Value, uint32_t kValueIID, auto kSet, bool16 kStroke>
void ApplyPaint(IZelUnknown* boss, IZelUnknown* runStyle, IZelUnknown*)
{
    // Since kStroke is a template argument, fill and stroke become two separate functions with the
    // same signature as every other apply. Rows 0x4240 and 0x4243, for instance, both use SetColor
    // and differ only in kFalse and kTrue.
    InterfacePtr<Value> value(boss, ZelIID(kValueIID));
    InterfacePtr<Target> target(runStyle, Target::kDefaultIID);
    if (value && target)
        ((*target).*kSet)(kStroke, static_cast<typename SetterOf<decltype(kSet)>::Param>(ValueOf(*value)));
}

// Ruby font style: on the second interface, the style name when there is
// one and the design values when there are any.
void ApplyRubyFontStyle(IZelUnknown* boss, IZelUnknown*, IZelUnknown* more)
{
    InterfacePtr<ITextAttrFont> value(boss, ITextAttrFont::kDefaultIID);
    // The ruby settings are looked up on the third argument here, while the Apply template finds
    // its target on the second. Swapping the two would make the lookup go to the wrong object.
    InterfacePtr<IRubySettings> ruby(more, IRubySettings::kDefaultIID);
    if (!value || !ruby)
        return;
    // The two parts are independent. An empty name leaves the run's style name untouched, yet
    // design values are still written if there are any.
    if (!value->GetStyleName().IsEmpty())
        ruby->SetFontStyle(value->GetStyleName());
    // The count check keeps an empty list from overwriting the design values already in the
    // settings with nothing.
    if (value->CountDesignValues() > 0)
        ruby->SetDesignValues(value->GetDesignValues().data(), value->CountDesignValues());
}

// OpenType feature tags for the forms that exclude one another here. They run parallel to
// kFormKeys, shifted by one: tag 0, "trad", belongs to key 1, "traditional_forms".
constexpr int32_t kFormTags[] = {AlternateGlyphTag("trad"), AlternateGlyphTag("expt"), AlternateGlyphTag("jp78"),
                                 AlternateGlyphTag("jp83"), AlternateGlyphTag("hwid"), AlternateGlyphTag("twid"),
                                 AlternateGlyphTag("qwid")};
// Indexed by GetForm() in Describe, with entry 0 for no form at all. Describe checks the index
// against a literal 7, so adding a form means changing that bound and kFormTags too.
constexpr const char* kFormKeys[] = {"no_forms",     "traditional_forms",           "expert_forms",
                                     "JIS_78_forms", "JIS_83_forms",                "monospaced_half_width_forms",
                                     "third_width_forms", "quarter_width_forms"};

// Alternate glyphs: the run's form tags go, then every feature of the list
// is set.
void ApplyAlternateGlyph(IZelUnknown* boss, IZelUnknown* runStyle, IZelUnknown*)
{
    InterfacePtr<IAlternateGlyphAttr> value(boss, IAlternateGlyphAttr::kDefaultIID);
    InterfacePtr<IRunStyleFeatures> features(runStyle, IRunStyleFeatures::kDefaultIID);
    if (!value || !features)
        return;
    // Removal has to come first, otherwise it would wipe out a tag the list has just set. A run
    // with "trad" that gets a list holding only "jp78" ends with "jp78" alone; an empty list
    // simply clears the seven tags. Other features of the run are not removed.
    for (int32_t tag : kFormTags)
        features->RemoveFeature(tag);
    for (const AlternateGlyphFeature& f : value->GetList())
        features->SetFeature(f.tag, f.value);
}

// The run-style entry: the entry the run style keeps under this class takes
// the value, or a new plain entry carrying it joins the run style.
void ApplyRunStyleEntry(IZelUnknown* boss, IZelUnknown*, IZelUnknown* more)
{
    // The value to hand over. This same interface type is used for three objects below: the
    // attribute, the entry already in the run style and a newly made one.
    InterfacePtr<IRunStyleEntryValue> value(boss, IRunStyleEntryValue::kDefaultIID);
    InterfacePtr<IRunStyle> style(more, IRunStyle::kDefaultIID);
    if (!value || !style)
        return;
    // The cast is unchecked, so the interface ID passed to QueryEntry must name the same type as
    // the cast. The same holds for CreateObject below.
    InterfacePtr<IRunStyleEntryValue> entry(
        static_cast<IRunStyleEntryValue*>(style->QueryEntry(kRunStyleEntryAttrBoss, IRunStyleEntryValue::kDefaultIID)));
    // Changing the entry in place keeps the run style to one entry under this key, however often
    // the attribute is applied.
    if (entry) {
        entry->SetValue(value->GetValue());
        return;
    }
    InterfacePtr<IRunStyleEntryValue> created(
        static_cast<IRunStyleEntryValue*>(CreateObject(kRunStyleEntryBoss, IRunStyleEntryValue::kDefaultIID)));
    // A second interface of the object just created: one carries the value, the other knows how to
    // join a run style. Both are needed, so nothing is added if either is missing.
    InterfacePtr<IRunStyleEntry> add(created, IRunStyleEntry::kDefaultIID);
    if (!created || !add)
        return;
    // The value is set before the entry joins, so the run style does not receive an entry that
    // still lacks it.
    created->SetValue(value->GetValue());
    add->AddTo(more, kRunStyleEntryAttrBoss, kRunStyleEntryKindBoss);
}

// The kenten character set is kept for the composer's font choice and
// written into no setting.
void ApplyNothing(IZelUnknown*, IZelUnknown*, IZelUnknown*) {}

// Reads a value as a double so that one function pointer type serves every numeric row. A missing
// interface reads as 0, which Describe cannot tell from a real 0. Values that are not numbers,
// such as strings and font styles, cannot go through Number, and their rows carry nullptr instead.
template <class Value, uint32_t kIID>
double Read(IZelUnknown* boss)
{
    InterfacePtr<Value> value(boss, ZelIID(kIID));
    return value ? Number(ValueOf(*value)) : 0;
}

// How a class says itself (the sign " + ", or " - " where a boolean is
// false, always first).
enum class Form {
    kNone,        // nothing
    kSign,        // the sign by the boolean, then the label
    kNumber,      // " + ", label, the 16-bit number
    kChoice,      // " + ", label, the key of the value ('|' between keys; none outside them)
    kFlagChoice,  // the sign by the boolean, label, the key of false or true
    kMeasure,     // " + ", label, the value with its units
    kPercent,     // " + ", label, the value times 100 with its units
    kAki,         // " + ", label, the aki's name, else as kPercent
    kAutoMeasure, // " + ", label, "Str_Auto" for -1, else as kMeasure
    kOverprint,   // " + ", label, "Off", "On" or "Auto"
    kColour,      // " + ", label, the swatch's name
    kTable,       // " + ", label, the name of the table in the list kList
    kFont,        // " + ", label, the font family's name
    kFontStyle,   // " + ", the style and design values, when there are any
    kSpacing,     // " + ", label, the spacing's name
    kOverhang,    // " + ", label, the overhang's name
    kForm,        // " + ", label, the alternate-glyph form's key
    kCharacter,   // " + ", label, the character
};

struct Row {
    uint32_t cls;
    // Becomes the ImplementationID of this row's record, the number under which the reporter is
    // made known to the host.
    uint32_t reporter;
    Answers answers;
    // Called by CReporter::Apply with the reporter itself as boss. The functions differ in which
    // of the two other arguments they write to, so both are always passed.
    void (*apply)(IZelUnknown* boss, IZelUnknown* runStyle, IZelUnknown* more);
    Form form;
    // May be null for rows whose value is no number; Describe then works with 0.
    double (*read)(IZelUnknown* boss);
    // A translation key, not finished text. Describe translates it before appending, and
    // DescriptionKeys reports it, so rewording it also changes the key that translations are
    // looked up by.
    const char* label;
    // A key's position is the value it stands for, counted from 0, so keys can only be added at
    // the end without changing what existing values say. No key may be empty, since KeyAt's empty
    // answer also means the end of the list.
    const char* keys; // kChoice and kFlagChoice: the values' keys; kTable: unused
    // The default of 0 lets rows of other forms leave it out.
    uint32_t list = 0; // kTable: the workspace's table list
};

using C = IAsianComposeSettings;
using G = IAsianGridSettings;
using T = ITatechuyokoSettings;
using W = IWarichuSettings;
using R = IRubySettings;
using K = IKentenSettings;
using B = ITextAttrBoolean;
using N = ITextAttrInt16;
using D = ITextAttrRealNumber;
using U = ITextAttrUID;

// A row's index is the template argument of its reporter, so adding a row is enough to create the
// class, its record and its description keys. The form matters even for similar values: with
// untranslated keys, a false value gives " - Ruby Type:  Group Ruby" in row 0x4232 (kFlagChoice)
// but " + Kenten Position:  Above/Right" in row 0x4251 (kChoice), because only the flag forms let
// the value pick the sign.
constexpr Row kRows[] = {
    // General CJK composition.
    {0x4221, 0x423c, kParagraph, &Apply<C, U, 0x1b01, &C::SetMojikumiTable>, Form::kTable, &Read<U, 0x1b01>, "Mojikumi:  ", "", 0x4204},
    {0x4224, 0x4241, kParagraph, &Apply<C, U, 0x1b01, &C::SetKinsokuTable>, Form::kTable, &Read<U, 0x1b01>, "Kinsoku:  ", "", 0x4207},
    {0x4228, 0x4246, Answers{{0, 0, 1, 1, 1, 2, 0}}, &Apply<C, U, 0x1b01, &C::SetTsumeTable>, Form::kNone, &Read<U, 0x1b01>, "", ""},
    {0x4225, 0x4242, kParagraph, &Apply<C, IKinsokuTypeAttr, 0x4214, &C::SetKinsokuType>, Form::kChoice, &Read<IKinsokuTypeAttr, 0x4214>, "Kinsoku Type:  ", "KinsokuPushInFirst|KinsokuPushOutFirst|KinsokuPushOutOnly"},
    {0x4226, 0x4243, kParagraph, &Apply<C, IKinsokuHangTypeAttr, 0x421f, &C::SetHangType>, Form::kChoice, &Read<IKinsokuHangTypeAttr, 0x421f>, "Hang Type:  ", "KinsokuNoHang|KinsokuRegularHang|KinsokuForceHang"},
    {0x4227, 0x4244, kParagraph, &Apply<C, B, 0x1b02, &C::SetBunriKinshi>, Form::kSign, &Read<B, 0x1b02>, "Bunri-Kinshi", ""},
    {0x426c, 0x428b, kParagraph, &Apply<C, B, 0x1b02, &C::SetRensuuji>, Form::kSign, &Read<B, 0x1b02>, "Rensuuji", ""},
    {0x4269, 0x4288, Answers{{1, 0, 0, 0, 0, 2, 0}}, &Apply<C, B, 0x1b02, &C::SetRomanWidth>, Form::kNone, &Read<B, 0x1b02>, "", ""},
    {0x426a, 0x4289, Answers{{1, 0, 0, 0, 0, 2, 0}}, &Apply<C, B, 0x1b02, &C::SetFullAdjust>, Form::kNone, &Read<B, 0x1b02>, "", ""},
    {0x426b, 0x428a, Answers{{1, 0, 0, 0, 0, 2, 0}}, &Apply<C, B, 0x1b02, &C::SetAdjustPeriod>, Form::kNone, &Read<B, 0x1b02>, "", ""},
    {0x4297, 0x42c1, kParagraph, &Apply<C, ILeadingModelAttr, 0x4220, &C::SetLeadingModel>, Form::kChoice, &Read<ILeadingModelAttr, 0x4220>, "Leading Model:  ", "Roman|Aki Below|Aki Above|Center"},
    {0x4222, 0x423d, kMeasured, &Apply<C, D, 0x1b06, &C::SetAkiBefore>, Form::kAki, &Read<D, 0x1b06>, "Aki before char:  ", ""},
    {0x4223, 0x423e, kMeasured, &Apply<C, D, 0x1b06, &C::SetAkiAfter>, Form::kAki, &Read<D, 0x1b06>, "Aki after char:  ", ""},
    {0x421d, 0x4245, kMeasured, &Apply<C, D, 0x1b06, &C::SetTsume>, Form::kPercent, &Read<D, 0x1b06>, "Tsume:  ", ""},
    {0x4267, 0x4286, kMeasured, &Apply<C, D, 0x1b06, &C::SetCharacterRotation>, Form::kMeasure, &Read<D, 0x1b06>, "Character Rotation:  ", ""},
    {0x4278, 0x42a0, kShatai, &Apply<C, D, 0x1b06, &C::SetShataiPercentage>, Form::kMeasure, &Read<D, 0x1b06>, "Shatai Percentage:  ", ""},
    {0x4279, 0x42a1, kShatai, &Apply<C, D, 0x1b06, &C::SetShataiAngle>, Form::kMeasure, &Read<D, 0x1b06>, "Shatai Degree Angle:  ", ""},
    {0x427a, 0x42a2, kShatai, &Apply<C, B, 0x1b02, &C::SetShataiAdjustTsume>, Form::kSign, &Read<B, 0x1b02>, "Shatai Adjust Tsume", ""},
    {0x427b, 0x42a3, kShatai, &Apply<C, B, 0x1b02, &C::SetShataiAdjustRotation>, Form::kSign, &Read<B, 0x1b02>, "Shatai Adjust Rotation", ""},
    {0x4294, 0x42bd, kMeasured, &Apply<C, B, 0x1b02, &C::SetOTFHVKana>, Form::kSign, &Read<B, 0x1b02>, "OTF Use H or V Kana", ""},
    {0x4295, 0x42be, kMeasured, &Apply<C, B, 0x1b02, &C::SetOTFProportionalMetrics>, Form::kSign, &Read<B, 0x1b02>, "OTF Use Proportional Metrics", ""},
    {0x4296, 0x42bf, kMeasured, &Apply<C, B, 0x1b02, &C::SetOTFRomanItalics>, Form::kSign, &Read<B, 0x1b02>, "OTF Use Roman Italics", ""},
    // Grid.
    {0x4266, 0x4285, kParagraph, &Apply<G, IGridAlignmentAttr, 0x4218, &G::SetGridAlignment>, Form::kChoice, &Read<IGridAlignmentAttr, 0x4218>, "Grid Alignment:  ", "None|Baseline|EmTop|EmCenter|EmBottom|ICFTop|ICFBottom"},
    {0x4263, 0x427f, kMeasured, &Apply<G, N, 0x1b07, &G::SetJidori>, Form::kNumber, &Read<N, 0x1b07>, "Jidori:  ", ""},
    {0x4264, 0x4280, kParagraph, &Apply<G, N, 0x1b07, &G::SetGridGyoudori>, Form::kNumber, &Read<N, 0x1b07>, "Grid Gyoudori:  ", ""},
    {0x4265, 0x4281, kParagraph, &Apply<G, B, 0x1b02, &G::SetGridAlignFirstLine>, Form::kSign, &Read<B, 0x1b02>, "Grid Align First Line", ""},
    // Tatechuyoko and kumi number.
    {0x425e, 0x427a, kMeasured, &Apply<T, B, 0x1b02, &T::SetTatechuyoko>, Form::kSign, &Read<B, 0x1b02>, "Tatechuyoko:  ", ""},
    {0x425f, 0x427b, kMeasured, &Apply<T, D, 0x1b06, &T::SetXOffset>, Form::kMeasure, &Read<D, 0x1b06>, "Tatechuyoko X Offset:  ", ""},
    {0x4260, 0x427c, kMeasured, &Apply<T, D, 0x1b06, &T::SetYOffset>, Form::kMeasure, &Read<D, 0x1b06>, "Tatechuyoko Y Offset:  ", ""},
    {0x4261, 0x427d, kParagraph, &Apply<T, N, 0x1b07, &T::SetKumiNumber>, Form::kNumber, &Read<N, 0x1b07>, "Kumi Number:  ", ""},
    {0x4262, 0x427e, kParagraph, &Apply<T, B, 0x1b02, &T::SetKumiNumberWithRoman>, Form::kSign, &Read<B, 0x1b02>, "Kumi Number with Roman", ""},
    {0x4268, 0x4287, kParagraph, &Apply<T, B, 0x1b02, &T::SetRotateRoman>, Form::kSign, &Read<B, 0x1b02>, "Rotate Roman", ""},
    // Warichu.
    {0x427d, 0x4295, kMeasured, &Apply<W, B, 0x1b02, &W::SetWarichu>, Form::kSign, &Read<B, 0x1b02>, "Warichu", ""},
    {0x427e, 0x4296, kMeasured, &Apply<W, N, 0x1b07, &W::SetLines>, Form::kNumber, &Read<N, 0x1b07>, "Warichu lines:", ""},
    {0x427f, 0x4297, kMeasured, &Apply<W, D, 0x1b06, &W::SetSize>, Form::kPercent, &Read<D, 0x1b06>, "Warichu size:", ""},
    {0x4280, 0x4298, kMeasured, &Apply<W, D, 0x1b06, &W::SetLineGap>, Form::kMeasure, &Read<D, 0x1b06>, "Warichu line gap:", ""},
    {0x4281, 0x4299, kMeasured, &Apply<W, ITextAttrInt32, 0x1b09, &W::SetAlignment>, Form::kChoice, &Read<ITextAttrInt32, 0x1b09>, "", "Warichu:AlignLeft|Warichu:AlignCenter|Warichu:AlignRight|Warichu:AlignJustify|Warichu:AlignJustifyLeft|Warichu:AlignJustifyCenter|Warichu:AlignJustifyRight|Warichu:AlignAuto"},
    {0x428e, 0x42b9, kMeasured, &Apply<W, N, 0x1b07, &W::SetMinCharsBefore>, Form::kNumber, &Read<N, 0x1b07>, "Warichu minimum characters before:", ""},
    {0x428f, 0x42ba, kMeasured, &Apply<W, N, 0x1b07, &W::SetMinCharsAfter>, Form::kNumber, &Read<N, 0x1b07>, "Warichu minimum characters after:", ""},
    {0x4290, 0x42bb, kMeasured, &Apply<W, B, 0x1b02, &W::SetAutoResizeParen>, Form::kSign, &Read<B, 0x1b02>, "", ""},
    // Ruby.
    {0x422d, 0x424b, Answers{{0, 0, 0, 0, 0, 2, 0}}, &Apply<R, B, 0x1b02, &R::SetRuby>, Form::kNone, &Read<B, 0x1b02>, "", ""},
    {0x422e, 0x4256, Answers{{0, 0, 0, 0, 0, 2, 0}}, &Apply<R, ITextAttrWideString, 0x1b11, &R::SetRubyString>, Form::kNone, nullptr, "", ""},
    {0x4232, 0x4257, kMeasured, &Apply<R, B, 0x1b02, &R::SetPerCharacter>, Form::kFlagChoice, &Read<B, 0x1b02>, "Ruby Type:  ", "Group Ruby|Per-Character Ruby"},
    {0x422f, 0x424c, kMeasured, &Apply<R, D, 0x1b06, &R::SetPointSize>, Form::kMeasure, &Read<D, 0x1b06>, "Ruby Point Size:  ", ""},
    {0x4230, 0x424d, Answers{{0, 0, 0, 0, 0, 2, 0}}, &Apply<R, D, 0x1b06, &R::SetRelativeSize>, Form::kNone, &Read<D, 0x1b06>, "", ""},
    {0x4231, 0x4255, kMeasured, &Apply<R, IRubyAlignmentAttr, 0x4215, &R::SetAlignment>, Form::kChoice, &Read<IRubyAlignmentAttr, 0x4215>, "Ruby Alignment:  ", "Left|Center|Right|Full Justify|1-2-1 (JIS) rule|Equal aki|1 Ruby aki"},
    {0x4233, 0x424e, kMeasured, &Apply<R, U, 0x1b01, &R::SetFont>, Form::kFont, &Read<U, 0x1b01>, "Ruby Font:  ", ""},
    {0x4234, 0x424f, kMeasured, &ApplyRubyFontStyle, Form::kFontStyle, nullptr, "", ""},
    {0x4235, 0x4250, kMeasured, &Apply<R, IRubySpacingAttr, 0x4217, &R::SetSpacing>, Form::kSpacing, &Read<IRubySpacingAttr, 0x4217>, "Ruby_Spacing:", ""},
    {0x4236, 0x4251, kMeasured, &Apply<R, D, 0x1b06, &R::SetXScale>, Form::kPercent, &Read<D, 0x1b06>, "Ruby X Scale:  ", ""},
    {0x4237, 0x4252, kMeasured, &Apply<R, D, 0x1b06, &R::SetYScale>, Form::kPercent, &Read<D, 0x1b06>, "Ruby Y Scale:  ", ""},
    {0x4238, 0x4253, kMeasured, &Apply<R, D, 0x1b06, &R::SetXOffset>, Form::kMeasure, &Read<D, 0x1b06>, "Ruby X Offset:  ", ""},
    {0x4239, 0x4254, kMeasured, &Apply<R, D, 0x1b06, &R::SetYOffset>, Form::kMeasure, &Read<D, 0x1b06>, "Ruby Y Offset:  ", ""},
    {0x423a, 0x4258, kMeasured, &Apply<R, B, 0x1b02, &R::SetBelow>, Form::kFlagChoice, &Read<B, 0x1b02>, "Ruby Position:  ", "Above/Right|Below/Left"},
    {0x423b, 0x4259, kMeasured, &Apply<R, B, 0x1b02, &R::SetAutoAlign>, Form::kSign, &Read<B, 0x1b02>, "Ruby Auto Align", ""},
    {0x423c, 0x425a, kMeasured, &Apply<R, IRubyOverhangAttr, 0x4216, &R::SetOverhangAmount>, Form::kOverhang, &Read<IRubyOverhangAttr, 0x4216>, "Ruby Overhang:  ", ""},
    {0x423d, 0x425b, kMeasured, &Apply<R, B, 0x1b02, &R::SetOverhang>, Form::kSign, &Read<B, 0x1b02>, "Ruby Overhang", ""},
    {0x423e, 0x425c, kMeasured, &Apply<R, B, 0x1b02, &R::SetAutoScaling>, Form::kSign, &Read<B, 0x1b02>, "Ruby Auto Scaling:  ", ""},
    {0x423f, 0x425d, kMeasured, &Apply<R, D, 0x1b06, &R::SetAutoScaleMin>, Form::kPercent, &Read<D, 0x1b06>, "Ruby AutoScale Min:  ", ""},
    {0x422c, 0x424a, kMeasured, &Apply<R, B, 0x1b02, &R::SetOpenTypePro>, Form::kSign, &Read<B, 0x1b02>, "Ruby Open Type Pro", ""},
    {0x4240, 0x425e, kColour, &ApplyPaint<R, U, 0x1b01, &R::SetColor, kFalse>, Form::kColour, &Read<U, 0x1b01>, "Ruby Color:  ", ""},
    {0x4243, 0x4261, kColour, &ApplyPaint<R, U, 0x1b01, &R::SetColor, kTrue>, Form::kColour, &Read<U, 0x1b01>, "Ruby Stroke Color:  ", ""},
    {0x4241, 0x425f, kColour, &ApplyPaint<R, D, 0x1b06, &R::SetTint, kFalse>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Ruby Tint:  ", ""},
    {0x4244, 0x4262, kColour, &ApplyPaint<R, D, 0x1b06, &R::SetTint, kTrue>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Ruby Stroke Tint:  ", ""},
    {0x4242, 0x4260, kColour, &ApplyPaint<R, N, 0x1b07, &R::SetOverprint, kFalse>, Form::kOverprint, &Read<N, 0x1b07>, "Ruby Fill Overprint", ""},
    {0x4245, 0x4263, kColour, &ApplyPaint<R, N, 0x1b07, &R::SetOverprint, kTrue>, Form::kOverprint, &Read<N, 0x1b07>, "Ruby Stroke Overprint", ""},
    {0x4246, 0x4264, kColour, &Apply<R, D, 0x1b06, &R::SetOutline>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Ruby Outline:  ", ""},
    // Kenten.
    {0x4247, 0x4266, kKenten, &Apply<K, N, 0x1b07, &K::SetKind>, Form::kChoice, &Read<N, 0x1b07>, "Kenten Kind:  ", "None|Black sesame|White sesame|Fisheye|Black circle|Small black circle|Bullseye|Black triangle|White triangle|White circle|Small white circle|Custom"},
    {0x4248, 0x4267, kKenten, &Apply<K, D, 0x1b06, &K::SetSize>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Kenten Size:  ", ""},
    {0x4249, 0x4268, kKenten, &Apply<K, D, 0x1b06, &K::SetRelatedSize>, Form::kMeasure, &Read<D, 0x1b06>, "Kenten Related Size:  ", ""},
    {0x424a, 0x4269, kKenten, &Apply<K, U, 0x1b01, &K::SetFont>, Form::kFont, &Read<U, 0x1b01>, "Kenten Font:  ", ""},
    {0x424b, 0x426a, kKenten, &Apply<K, ITextAttrFont, 0x1b0d, &K::SetFontStyle>, Form::kNone, nullptr, "", ""},
    {0x424c, 0x426b, kKenten, &Apply<K, D, 0x1b06, &K::SetXScale>, Form::kPercent, &Read<D, 0x1b06>, "Kenten X Scale:  ", ""},
    {0x424d, 0x426c, kKenten, &Apply<K, D, 0x1b06, &K::SetYScale>, Form::kPercent, &Read<D, 0x1b06>, "Kenten Y Scale:  ", ""},
    {0x424f, 0x426e, kKenten, &Apply<K, D, 0x1b06, &K::SetPlacement>, Form::kMeasure, &Read<D, 0x1b06>, "Kenten Placement:  ", ""},
    {0x4250, 0x426f, kKenten, &Apply<K, N, 0x1b07, &K::SetAlignment>, Form::kChoice, &Read<N, 0x1b07>, "Kenten Alignment:  ", "Kenten_Left|Kenten_Center"},
    {0x4251, 0x4270, kKenten, &Apply<K, B, 0x1b02, &K::SetPosition>, Form::kChoice, &Read<B, 0x1b02>, "Kenten Position:  ", "Above/Right|Below/Left"},
    {0x4252, 0x4271, kKenten, &Apply<K, N, 0x1b07, &K::SetCharacter>, Form::kCharacter, &Read<N, 0x1b07>, "Kenten Character:  ", ""},
    {0x4253, 0x42aa, kKenten, &ApplyNothing, Form::kNone, &Read<N, 0x1b07>, "", ""},
    {0x4257, 0x4273, kKenten, &ApplyPaint<K, U, 0x1b01, &K::SetColor, kFalse>, Form::kColour, &Read<U, 0x1b01>, "Kenten Color:  ", ""},
    {0x425a, 0x4276, kKenten, &ApplyPaint<K, U, 0x1b01, &K::SetColor, kTrue>, Form::kColour, &Read<U, 0x1b01>, "Kenten Stroke Color:  ", ""},
    {0x4258, 0x4274, kKenten, &ApplyPaint<K, D, 0x1b06, &K::SetTint, kFalse>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Kenten Tint:  ", ""},
    {0x425b, 0x4277, kKenten, &ApplyPaint<K, D, 0x1b06, &K::SetTint, kTrue>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Kenten Stroke Tint:  ", ""},
    {0x4259, 0x4275, kKenten, &ApplyPaint<K, N, 0x1b07, &K::SetOverprint, kFalse>, Form::kOverprint, &Read<N, 0x1b07>, "Kenten Overprint:  ", ""},
    {0x425c, 0x4278, kKenten, &ApplyPaint<K, N, 0x1b07, &K::SetOverprint, kTrue>, Form::kOverprint, &Read<N, 0x1b07>, "Kenten Stroke Overprint:  ", ""},
    {0x425d, 0x4279, kKenten, &Apply<K, D, 0x1b06, &K::SetOutline>, Form::kAutoMeasure, &Read<D, 0x1b06>, "Kenten Outline:  ", ""},
    // Other classes (the older alternate-glyph class 0x4288 carries this
    // row's reporter under 0x4222 only).
    {0x4282, 0x42a7, Answers{{0, 0, 0, 1, 0, 2, 0}}, &ApplyAlternateGlyph, Form::kForm, nullptr, "Alternate Glyph:  ", ""},
    {0x429f, 0x42ca, Answers{{0, 1, 1, 1, 1, 1, 1}}, &ApplyRunStyleEntry, Form::kNone, &Read<IRunStyleEntryValue, 0x4221>, "", ""},
};

// The aki a value names; others are shown as a percentage.
constexpr std::pair<double, const char*> kAkiNames[] = {
    {-1, "automatic"}, {0.5, "2-bu"}, {0.25, "4-bu"}, {0.125, "8-bu"}, {0.75, "2-bu 4-bu"},
    {0.33333333333333, "3-bu"}, {1.0, "1-bu"}, {0, "Aki-none"}};

// Every fixed word in a description passes through here, while names of fonts, tables and swatches
// are appended as they are. A new literal passed to this function should also be made known to
// DescriptionKeys.
std::string Translated(std::string_view key)
{
    ZelString text{std::string(key)};
    text.SetTranslatable(kTrue);
    text.Translate();
    return text.GetPlatformString();
}

// The n-th of the '|'-separated keys; empty outside them.
std::string_view KeyAt(std::string_view keys, double value)
{
    // Turns away negative and fractional values, and also NaN, which is unequal to itself. A value
    // of 1.5 therefore says nothing and is not rounded to a neighbouring key.
    if (value < 0 || value != std::floor(value))
        return {};
    // Each turn drops one key from the front until n reaches 0. With "Left|Center|Right" and 2,
    // "Left|" goes, then "Center|", and "Right" is returned. With 3 the loop stops at "Right",
    // which has no bar after it, and the answer is empty.
    for (int64_t n = int64_t(value); !keys.empty(); --n) {
        const size_t bar = keys.find('|');
        // For the last key bar is npos, and substr then takes everything that remains. The view
        // points into the caller's text, here string literals, so it stays valid after the return.
        if (n == 0)
            return keys.substr(0, bar);
        if (bar == std::string_view::npos)
            break;
        keys.remove_prefix(bar + 1);
    }
    return {};
}

// Exact comparison would miss stored fractions: a computed 1/3 differs from the table's
// 0.33333333333333 in the last digits, and the tolerance covers that.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-8; }

// The value with the units the boss declares (0x1b65), else the bare number
// with two decimals and "(unknown format)".
void FormatMeasurement(IZelUnknown* boss, double value, ZelString* out)
{
    // The boss decides the unit, so the same number may read differently for two classes. Callers
    // scale beforehand: percent forms pass the value times 100.
    if (InterfacePtr<ITextAttrUnits> units{boss, ITextAttrUnits::kDefaultIID}) {
        units->AppendValue(value, out);
        return;
    }
    // A value of 12.5 gives "12.50(unknown format)". A huge number would not fit, but snprintf
    // cuts the text to the buffer and still ends it properly.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f(unknown format)", value);
    out->Append(text);
}

// The name of the table the UID names in the list of the workspace that owns
// db; empty when the UID is 0 or names no entry of that list.
std::string TableName(IDataBase* db, UID table, ZelIID listIID)
{
    if (!db || table == kInvalidUID)
        return {};
    // The list belongs to the workspace of the database the description is for, and the row's list
    // number says which list to ask for.
    InterfacePtr<ICJKTableList> list(static_cast<ICJKTableList*>(QueryWorkspaceOf(db, listIID)));
    // Membership is checked before the UID is opened, so an object of the same database that is
    // not in this list does not lend its name to the description.
    if (!list || list->IndexOf(table) < 0)
        return {};
    InterfacePtr<IStringData> name(db, table, IStringData::kDefaultIID);
    return name ? name->GetString().GetPlatformString() : std::string();
}

std::string ColourName(IDataBase* db, UID uid)
{
    // The swatch is opened only with a database and a valid UID; otherwise the pointer starts out
    // empty and the fallbacks below decide the text.
    InterfacePtr<ISwatchColor> colour(db && uid != kInvalidUID ? InterfacePtr<ISwatchColor>(db, uid, ISwatchColor::kDefaultIID)
                                                              : InterfacePtr<ISwatchColor>());
    if (colour) {
        const std::string name = colour->GetSwatchName().GetPlatformString();
        return name.empty() ? Translated("[Unnamed Color]") : name;
    }
    // Reached when no swatch could be opened. An invalid UID means automatic, while any other is
    // shown as its number: UID 57 gives "57". A missing database with a valid UID ends here as
    // well.
    return uid == kInvalidUID ? Translated("Str_Auto") : std::to_string(uid.Get());
}

std::string FontName(IDataBase* db, UID uid)
{
    // Unlike ColourName this has no substitute text, so a description without a font ends right
    // after its label.
    if (!db || uid == kInvalidUID)
        return {};
    InterfacePtr<IFontFamily> family(db, uid, IFontFamily::kDefaultIID);
    return family ? family->GetFamilyName().GetPlatformString() : std::string();
}

// A UTF-16 unit as UTF-8 (a lone surrogate as itself, as the text would
// hold it).
std::string Utf8Of(uint16_t c)
{
    // One 16-bit unit needs three bytes at most, hence no four-byte case. For 0x3042 the last
    // branch gives 0xe3, 0x81 and 0x82, taking 4, 6 and 6 bits from the top down.
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xc0 | (c >> 6));
        s += char(0x80 | (c & 0x3f));
    } else {
        s += char(0xe0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3f));
        s += char(0x80 | (c & 0x3f));
    }
    return s;
}

// Appends to out and never clears it, so the host can collect several descriptions in one string.
// The general path is sign, translated label, then the value in the row's form.
void Describe(const Row& row, IZelUnknown* boss, ZelString* out, IDataBase* db)
{
    if (!out || row.form == Form::kNone)
        return;
    // Handled ahead of the common path because that path writes the sign at once, whereas here the
    // text must be known before anything is written.
    if (row.form == Form::kFontStyle) {
        // The style and its design values; nothing at all for an empty style.
        InterfacePtr<ITextAttrFont> style(boss, ITextAttrFont::kDefaultIID);
        std::string text = style ? style->GetStyleName().GetPlatformString() : std::string();
        if (style)
            for (int32_t d : style->GetDesignValues()) {
                char number[64];
                // Design values are 16.16 fixed point, so 98304 / 65536 gives " 1.50". A style
                // named "Bold" with that one value ends up as " + Bold 1.50".
                std::snprintf(number, sizeof number, " %.2f", double(d) / 65536.0);
                text += number;
            }
        if (!text.empty())
            out->Append(" + " + text);
        return;
    }
    const double v = row.read ? row.read(boss) : 0;
    // Only these two forms show a false value as " - ". Elsewhere 0 is an ordinary value, such as
    // the first key of a choice, and keeps the plus.
    const bool flagForm = row.form == Form::kSign || row.form == Form::kFlagChoice;
    out->Append(flagForm && v == 0 ? " - " : " + ");
    out->Append(Translated(row.label));
    switch (row.form) {
    case Form::kNone:
    case Form::kSign:
        break;
    case Form::kNumber:
        out->Append(std::to_string(int64_t(v)));
        break;
    case Form::kChoice:
    case Form::kFlagChoice: {
        // For a flag any value other than 0 is folded to 1, so it picks the second key; a choice
        // uses the value itself as the position.
        const std::string_view key = KeyAt(row.keys, row.form == Form::kFlagChoice ? double(v != 0) : v);
        if (!key.empty())
            out->Append(Translated(key));
        break;
    }
    case Form::kMeasure:
        FormatMeasurement(boss, v, out);
        break;
    case Form::kPercent:
        FormatMeasurement(boss, v * 100, out);
        break;
    case Form::kAki: {
        // The first name within tolerance wins and ends the description. An aki of 0.25 reads
        // "4-bu", while 0.3 matches none and goes on as 30 with the boss's units.
        for (const auto& [aki, name] : kAkiNames)
            if (Near(v, aki)) {
                out->Append(Translated(name));
                return;
            }
        FormatMeasurement(boss, v * 100, out);
        break;
    }
    case Form::kAutoMeasure:
        // The value -1 stands for automatic in these rows and must be caught before formatting, or
        // it would appear as a measurement.
        if (Near(v, -1))
            out->Append(Translated("Str_Auto"));
        else
            FormatMeasurement(boss, v, out);
        break;
    case Form::kOverprint:
        // 0 and 1 have their own words; every other number, negative ones included, counts as
        // "Auto".
        out->Append(Translated(v == 0 ? "Off" : v == 1 ? "On" : "Auto"));
        break;
    case Form::kColour:
        // The UID travelled here as a double, and the cast to uint32_t restores it exactly. The
        // table and font forms do the same.
        out->Append(ColourName(db, UID(uint32_t(v))));
        break;
    case Form::kTable:
        out->Append(TableName(db, UID(uint32_t(v)), ZelIID(row.list)));
        break;
    case Form::kFont:
        out->Append(FontName(db, UID(uint32_t(v))));
        break;
    case Form::kFontStyle:
        break;
    case Form::kSpacing:
        // The interface names its own values, so the row needs no key list. Without the interface
        // the description stops after the label.
        if (InterfacePtr<IRubySpacingAttr> spacing{boss, IRubySpacingAttr::kDefaultIID})
            out->Append(Translated(spacing->GetValueName(spacing->GetValue()).GetPlatformString()));
        break;
    case Form::kOverhang:
        if (InterfacePtr<IRubyOverhangAttr> overhang{boss, IRubyOverhangAttr::kDefaultIID})
            out->Append(Translated(overhang->GetValueName(overhang->GetValue()).GetPlatformString()));
        break;
    case Form::kForm: {
        InterfacePtr<IAlternateGlyphAttr> glyphs(boss, IAlternateGlyphAttr::kDefaultIID);
        const int32_t form = glyphs ? glyphs->GetForm() : 0;
        // A form outside 0 to 7 falls back to entry 0, "no_forms", which keeps the index inside
        // the array. A missing interface gives the same text.
        out->Append(Translated(kFormKeys[form >= 0 && form <= 7 ? form : 0]));
        break;
    }
    case Form::kCharacter:
        // Units from 0x8000 up arrive as negative numbers when read as signed 16-bit values:
        // 0xff0e comes as -242. Going back through int16_t restores the bits, while casting a
        // negative double straight to an unsigned type is undefined.
        out->Append(Utf8Of(uint16_t(int16_t(v))));
        break;
    }
}

// One class per row, without any data members: everything it answers comes from kRows[N]. Separate
// types are needed because each record takes its own create and destroy functions and type.
template <size_t N>
class CReporter final : public CZelImplementation<IAttributeReporter> {
public:
    explicit CReporter(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetLevel() override { return kRows[N].answers.a[0]; }
    int32_t GetTrait1() override { return kRows[N].answers.a[1]; }
    int32_t GetTrait2() override { return kRows[N].answers.a[2]; }
    int32_t GetTrait3() override { return kRows[N].answers.a[3]; }
    int32_t GetTrait4() override { return kRows[N].answers.a[4]; }
    int32_t GetTrait5() override { return kRows[N].answers.a[5]; }
    int32_t GetTrait6() override { return kRows[N].answers.a[6]; }
    void Apply(IZelUnknown* runStyle, IZelUnknown* more) override
    {
        // The reporter passes itself as the boss, and the row's function queries the value
        // interface from it. The base pointer works because queries on one interface reach the
        // others of the same object.
        kRows[N].apply(this, runStyle, more);
    }
    // The attribute list is not used: a description depends on this attribute's own value and on
    // db for names. A null db is accepted, and the name lookups then fall back.
    void AppendDescription(ZelString* out, IDataBase* db, const AttributeBossList*) override
    {
        Describe(kRows[N], this, out, db);
    }
};

// Expands the index pack into one array, a record per row in row order, so its size follows kRows
// by itself.
template <size_t... I>
struct Records {
    ImplementationRecord records[sizeof...(I)] = {
        ImplementationRecord(ImplementationID(kRows[I].reporter), &ImplementationGlue<CReporter<I>>::Create,
                             &ImplementationGlue<CReporter<I>>::Destroy, nullptr,
                             ImplementationGlue<CReporter<I>>::Type())...};
};
// Only declared, since it is used inside decltype to turn an index sequence into the pack I... and
// is never called.
template <size_t... I>
Records<I...> MakeRecords(std::index_sequence<I...>);
// Its type is computed from the number of rows. The records are built from kRows, which is
// constexpr and so is ready before any run-time initialisation.
decltype(MakeRecords(std::make_index_sequence<std::size(kRows)>())) gReporterRecords;

} // namespace

// Gathers the translation keys held in the tables above, so they can be checked or listed without
// building any attribute. Names that come from interfaces at run time, such as those of ruby
// spacing and overhang, are not collected here.
std::vector<std::string> DescriptionKeys()
{
    // These are literals in Describe and ColourName that stand in no table, so they have to be
    // repeated by hand and kept in step with those functions.
    std::vector<std::string> keys{"Str_Auto", "[Unnamed Color]", "Off", "On", "Auto"};
    for (const Row& row : kRows) {
        if (*row.label)
            keys.emplace_back(row.label);
        // Counts up until KeyAt answers empty, which is how it finds the end without knowing the
        // number of keys. Two keys give turns 0 and 1, and n = 2 ends the loop.
        for (double n = 0; !KeyAt(row.keys, n).empty(); ++n)
            keys.emplace_back(KeyAt(row.keys, n));
    }
    for (const auto& [aki, name] : kAkiNames)
        keys.emplace_back(name);
    for (const char* form : kFormKeys)
        keys.emplace_back(form);
    // std::unique drops only equal neighbours, so the sort must come first. "None", for example,
    // is a key of both Grid Alignment and Kenten Kind and is returned once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace orientyl

// The older alternate-glyph class carries the reporter under 0x4222.
ZEL_DECLARE_INTERFACE_TYPE(IAttributeReporter, ZelIID(0x4222))
