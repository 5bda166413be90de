// The CJK attribute classes (Orientyl, plug-in 0x4201) and the value
// interfaces of its own that some of them carry. Every class is a text
// attribute (parent 0x1bed; the character rotation's 0x1bea) with one value
// interface and the report interface 0x232; the table attributes
// (kMojikumiAttrBoss, kKinsokuAttrBoss, kTsumeTableAttrBoss) are in
// ICJKTables.h. Values the host's interfaces carry (ITextAttrValues.h): a
// UID, a boolean, a real, a 16-bit number, a font style, a wide string,
// the warichu alignment as a 32-bit number under 0x1b09.
#pragma once

#include "Platform/Public/IDType.h"
#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <vector>

constexpr ClassID kKinsokuTypeAttrBoss{0x4225};
constexpr ClassID kKinsokuHangTypeAttrBoss{0x4226};
constexpr ClassID kBunriKinshiAttrBoss{0x4227};
constexpr ClassID kRensuujiAttrBoss{0x426c};
constexpr ClassID kMojikumiRomanWidthAttrBoss{0x4269};
constexpr ClassID kMojikumiFullAdjustAttrBoss{0x426a};
constexpr ClassID kMojikumiAdjustPeriodAttrBoss{0x426b};
constexpr ClassID kLeadingModelAttrBoss{0x4297};
constexpr ClassID kAkiBeforeAttrBoss{0x4222};
constexpr ClassID kAkiAfterAttrBoss{0x4223};
constexpr ClassID kTsumeAttrBoss{0x421d};
constexpr ClassID kCharacterRotationAttrBoss{0x4267};
constexpr ClassID kShataiPercentageAttrBoss{0x4278};
constexpr ClassID kShataiAngleAttrBoss{0x4279};
constexpr ClassID kShataiAdjustTsumeAttrBoss{0x427a};
constexpr ClassID kShataiAdjustRotationAttrBoss{0x427b};
constexpr ClassID kOTFUseHVKanaAttrBoss{0x4294};
constexpr ClassID kOTFUseProportionalMetricsAttrBoss{0x4295};
constexpr ClassID kOTFUseRomanItalicsAttrBoss{0x4296};
constexpr ClassID kGridAlignmentAttrBoss{0x4266};
constexpr ClassID kJidoriAttrBoss{0x4263};
constexpr ClassID kGridGyoudoriAttrBoss{0x4264};
constexpr ClassID kGridAlignFirstLineAttrBoss{0x4265};
constexpr ClassID kTatechuyokoAttrBoss{0x425e};
constexpr ClassID kTatechuyokoXOffsetAttrBoss{0x425f};
constexpr ClassID kTatechuyokoYOffsetAttrBoss{0x4260};
constexpr ClassID kKumiNumberAttrBoss{0x4261};
constexpr ClassID kKumiNumberWithRomanAttrBoss{0x4262};
constexpr ClassID kRotateRomanAttrBoss{0x4268};
constexpr ClassID kWarichuAttrBoss{0x427d};
constexpr ClassID kWarichuLinesAttrBoss{0x427e};
constexpr ClassID kWarichuSizeAttrBoss{0x427f};
constexpr ClassID kWarichuLineGapAttrBoss{0x4280};
constexpr ClassID kWarichuAlignmentAttrBoss{0x4281};
constexpr ClassID kWarichuMinCharsBeforeAttrBoss{0x428e};
constexpr ClassID kWarichuMinCharsAfterAttrBoss{0x428f};
constexpr ClassID kWarichuAutoResizeParenAttrBoss{0x4290};
constexpr ClassID kRubyAttrBoss{0x422d};
constexpr ClassID kRubyStringAttrBoss{0x422e};
constexpr ClassID kRubyTypeAttrBoss{0x4232};
constexpr ClassID kRubyPointSizeAttrBoss{0x422f};
constexpr ClassID kRubyRelativeSizeAttrBoss{0x4230};
constexpr ClassID kRubyAlignmentAttrBoss{0x4231};
constexpr ClassID kRubyFontAttrBoss{0x4233};
constexpr ClassID kRubyFontStyleAttrBoss{0x4234};
constexpr ClassID kRubySpacingAttrBoss{0x4235};
constexpr ClassID kRubyXScaleAttrBoss{0x4236};
constexpr ClassID kRubyYScaleAttrBoss{0x4237};
constexpr ClassID kRubyXOffsetAttrBoss{0x4238};
constexpr ClassID kRubyYOffsetAttrBoss{0x4239};
constexpr ClassID kRubyPositionAttrBoss{0x423a};
constexpr ClassID kRubyAutoAlignAttrBoss{0x423b};
constexpr ClassID kRubyOverhangAttrBoss{0x423c};
constexpr ClassID kRubyOverhangFlagAttrBoss{0x423d};
constexpr ClassID kRubyAutoScalingAttrBoss{0x423e};
constexpr ClassID kRubyAutoScaleMinAttrBoss{0x423f};
constexpr ClassID kRubyOpenTypeProAttrBoss{0x422c};
constexpr ClassID kRubyColorAttrBoss{0x4240};
constexpr ClassID kRubyStrokeColorAttrBoss{0x4243};
constexpr ClassID kRubyTintAttrBoss{0x4241};
constexpr ClassID kRubyStrokeTintAttrBoss{0x4244};
constexpr ClassID kRubyFillOverprintAttrBoss{0x4242};
constexpr ClassID kRubyStrokeOverprintAttrBoss{0x4245};
constexpr ClassID kRubyOutlineAttrBoss{0x4246};
constexpr ClassID kKentenKindAttrBoss{0x4247};
constexpr ClassID kKentenSizeAttrBoss{0x4248};
constexpr ClassID kKentenRelatedSizeAttrBoss{0x4249};
constexpr ClassID kKentenFontAttrBoss{0x424a};
constexpr ClassID kKentenFontStyleAttrBoss{0x424b};
constexpr ClassID kKentenXScaleAttrBoss{0x424c};
constexpr ClassID kKentenYScaleAttrBoss{0x424d};
constexpr ClassID kKentenPlacementAttrBoss{0x424f};
constexpr ClassID kKentenAlignmentAttrBoss{0x4250};
constexpr ClassID kKentenPositionAttrBoss{0x4251};
constexpr ClassID kKentenCharacterAttrBoss{0x4252};
constexpr ClassID kKentenCharacterSetAttrBoss{0x4253};
constexpr ClassID kKentenColorAttrBoss{0x4257};
constexpr ClassID kKentenStrokeColorAttrBoss{0x425a};
constexpr ClassID kKentenTintAttrBoss{0x4258};
constexpr ClassID kKentenStrokeTintAttrBoss{0x425b};
constexpr ClassID kKentenOverprintAttrBoss{0x4259};
constexpr ClassID kKentenStrokeOverprintAttrBoss{0x425c};
constexpr ClassID kKentenOutlineAttrBoss{0x425d};
constexpr ClassID kAlternateGlyphAttrBoss{0x4282};
constexpr ClassID kLegacyAlternateGlyphAttrBoss{0x4288};
constexpr ClassID kRunStyleEntryAttrBoss{0x429f};

// A 32-bit choice kept by an attribute (stored as 16 bits, read back sign
// extended): kinsoku type 0-2, hang type 0-2, ruby alignment 0-6, grid
// alignment 0-6, leading model 0-3, a run-style entry's value. Slots 3 and
// 4, as ITextAttrInt32's.
template <uint32_t kIID>
class ICJKChoiceAttr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{kIID};
    virtual void SetValue(int32_t value) = 0; // 3
    virtual int32_t GetValue() = 0;           // 4

protected:
    ~ICJKChoiceAttr() = default;
};
using IKinsokuTypeAttr = ICJKChoiceAttr<0x4214>;
using IKinsokuHangTypeAttr = ICJKChoiceAttr<0x421f>;
using IRubyAlignmentAttr = ICJKChoiceAttr<0x4215>;
using IGridAlignmentAttr = ICJKChoiceAttr<0x4218>;
using ILeadingModelAttr = ICJKChoiceAttr<0x4220>;
// The value of kRunStyleEntryAttrBoss, and of the run-style entry (host
// class 0x2406) it puts on the run style under its class.
using IRunStyleEntryValue = ICJKChoiceAttr<0x4221>;

// Ruby spacing 0-4 ("No adjustment", "Both sides", "1-2-1 aki", "Equal aki",
// "Full Justify ruby").
class IRubySpacingAttr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4217};
    virtual void SetValue(int32_t value) = 0;           // 3
    virtual int32_t GetValue() = 0;                     // 4
    virtual ZelString GetValueName(int32_t value) = 0;  // 5: the key; empty outside 0-4

protected:
    ~IRubySpacingAttr() = default;
};

// How far ruby may overhang 0-5 ("Str_None", "Str_1RubyChar",
// "Str_1_2RubyChar", "Str_1ParentChar", "Str_1_2ParentChar",
// "Str_Unrestricted").
class IRubyOverhangAttr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4216};
    virtual void SetValue(int32_t value) = 0;           // 3: through slot 6
    virtual int32_t GetValue() = 0;                     // 4: through slot 7
    virtual ZelString GetValueName(int32_t value) = 0;  // 5: the key; empty outside 0-5
    virtual void SetPlainValue(int32_t value) = 0;      // 6
    virtual int32_t GetPlainValue() = 0;                // 7

protected:
    ~IRubyOverhangAttr() = default;
};

// One OpenType feature of an alternate-glyph attribute: the tag's four
// letters read as a little-endian 32-bit number, and its value.
struct AlternateGlyphFeature {
    int32_t tag = 0;
    int32_t value = 0;
    bool operator==(const AlternateGlyphFeature&) const = default;
};

// The tag of four ASCII letters ("hwid").
constexpr int32_t AlternateGlyphTag(const char (&letters)[5])
{
    return int32_t(uint32_t(uint8_t(letters[0])) | uint32_t(uint8_t(letters[1])) << 8 |
                   uint32_t(uint8_t(letters[2])) << 16 | uint32_t(uint8_t(letters[3])) << 24);
}

// The features of an alternate-glyph attribute (kAlternateGlyphAttrBoss and
// the older kLegacyAlternateGlyphAttrBoss). Forms: 0 none of the tags, then
// "trad", "expt", "jp78", "jp83", "hwid", "twid", "qwid" for 1-7.
class IAlternateGlyphAttr : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x421c};
    // 3: the tag searched from the end; value 0 removes a found pair, any
    // other replaces its value or appends a new pair. The pair's index, or
    // the search's result (-1) when nothing changed.
    virtual int32_t SetFeature(const int32_t* tag, int32_t value) = 0;
    // 4: the form's tag set to 1 and the other forms' removed; nothing when
    // the form is the current one.
    virtual void SetForm(int32_t form) = 0;
    virtual int32_t GetForm() = 0; // 5: the first form in form order whose tag is set, or 0
    virtual void CopyFrom(const std::vector<AlternateGlyphFeature>& list) = 0; // 6
    virtual const std::vector<AlternateGlyphFeature>& GetList() = 0;           // 7

protected:
    ~IAlternateGlyphAttr() = default;
};
