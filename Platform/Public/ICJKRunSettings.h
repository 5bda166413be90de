// The CJK settings the CJK text plug-in adds to the host's run style
// (kRunStyleBoss 0x21e): the attributes in force write them, the composer
// reads them per run. Each is stored as one raw little-endian block (ruby
// and kenten then add their strings). Booleans store the lowest bit of
// their argument and answer 0 or 1.
#pragma once

#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ZelMatrix.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>

// Callers reach the methods through the virtual table, so their order here is part of the
// contract: a method moved or inserted in the middle makes a plug-in built against the old order
// call the wrong one. The stored form is just as rigid, since a raw block has no field tags and a
// changed width or order would misread blocks already stored.
class IAsianComposeSettings : public IZelUnknown {
public:
    // An interface ID, separate from the class IDs: kAsianStrandBoss has the same number 0x420c as
    // a ClassID, and the two do not collide because they are different types used for different
    // lookups.
    static constexpr ZelIID kDefaultIID{0x420c};
    // The table queries answer null for the invalid UID; the caller
    // releases what they answer.
    virtual void SetMojikumiTable(UID table) = 0;
    // Answers the bare UID, with nothing to release; QueryMojikumiTable is the call that hands out
    // an interface.
    virtual UID GetMojikumiTable() = 0;
    virtual IMojikumiTable* QueryMojikumiTable() = 0;
    // A UID does not say which database it belongs to. A table of another document therefore has
    // to be copied first (kCJKTableCopyCmdBoss), and the copy's UID set here.
    virtual void SetKinsokuTable(UID table) = 0;
    virtual UID GetKinsokuTable() = 0;
    virtual IKinsokuTable* QueryKinsokuTable() = 0;
    virtual void SetTsumeTable(UID table) = 0;
    virtual UID GetTsumeTable() = 0;
    virtual ITsumeTable* QueryTsumeTable() = 0;
    virtual void SetReservedShort(int16_t value) = 0;
    virtual int16_t GetReservedShort() = 0;
    // Because only the lowest bit is kept, a masked flag such as 4 would be stored as 0; pass
    // kTrue or kFalse.
    virtual void SetRomanWidth(bool16 on) = 0;
    virtual bool16 GetRomanWidth() = 0;
    // A value of the run itself, independent of the table named by SetTsumeTable.
    virtual void SetTsume(double value) = 0;
    virtual double GetTsume() = 0;
    virtual void SetClassValue(double value) = 0;
    virtual double GetClassValue() = 0;
    virtual void SetSpecialClassValue(double value) = 0;
    virtual double GetSpecialClassValue() = 0;
    virtual void SetReservedReal(double value) = 0;
    virtual double GetReservedReal() = 0;
    virtual void SetReservedFlag(bool16 on) = 0;
    virtual bool16 GetReservedFlag() = 0;
    // The small tolerance keeps rounding noise from turning into automatic: -1 is automatic, while
    // 0 and -1e-9 both mean an explicit aki of nothing.
    virtual void SetAkiBefore(double value) = 0; // below -1e-8: automatic
    virtual double GetAkiBefore() = 0;
    virtual void SetAkiAfter(double value) = 0;
    virtual double GetAkiAfter() = 0;
    virtual void SetCharacterRotation(double degrees) = 0;
    virtual double GetCharacterRotation() = 0;
    // This value decides whether ApplyShatai acts at all. At 0 it leaves the transform alone
    // whatever the angle and the adjust switches say, so a caller should initialise its adjustment
    // and shatai variables before that call.
    virtual void SetShataiPercentage(double value) = 0;
    virtual double GetShataiPercentage() = 0;
    virtual void SetShataiAngle(double degrees) = 0;
    virtual double GetShataiAngle() = 0;
    virtual void SetShataiAdjustRotation(bool16 on) = 0;
    virtual bool16 GetShataiAdjustRotation() = 0;
    virtual void SetShataiAdjustTsume(bool16 on) = 0;
    virtual bool16 GetShataiAdjustTsume() = 0;
    // Post-concatenates the slant-and-compress matrix to transform (nothing
    // at all when the percentage is at most 1e-8); adjustment, when given,
    // receives the tsume it needs, shatai the matrix alone.
    virtual void ApplyShatai(ZelMatrix& transform, bool16 vertical, double* adjustment, int32_t unused1,
                             int32_t unused2, ZelMatrix* shatai) = 0;
    virtual void SetOTFHVKana(bool16 on) = 0;
    virtual bool16 GetOTFHVKana() = 0;
    virtual void SetOTFProportionalMetrics(bool16 on) = 0;
    virtual bool16 GetOTFProportionalMetrics() = 0;
    virtual void SetOTFRomanItalics(bool16 on) = 0;
    virtual bool16 GetOTFRomanItalics() = 0;
    virtual void SetReservedFlag15(bool16 on) = 0;
    virtual bool16 GetReservedFlag15() = 0;
    virtual void SetKinsokuType(int32_t type) = 0; // 0 push in first, 1 push out first, 2 push out only
    virtual int32_t GetKinsokuType() = 0;
    // Two bits hold 0 to 3, so 3 fits in the field although it has no meaning among the hang
    // types.
    virtual void SetHangType(int32_t type) = 0; // two bits: 0 none, 1 regular, 2 forced
    virtual int32_t GetHangType() = 0;
    // The four models use up both bits; a fifth would need a wider field and so a different stored
    // block.
    virtual void SetLeadingModel(int32_t model) = 0; // two bits: 0 roman, 1 aki below, 2 aki above, 3 centre
    virtual int32_t GetLeadingModel() = 0;
    virtual void SetFullAdjust(bool16 on) = 0;
    virtual bool16 GetFullAdjust() = 0;
    virtual void SetAdjustPeriod(bool16 on) = 0;
    virtual bool16 GetAdjustPeriod() = 0;
    virtual void SetBunriKinshi(bool16 on) = 0;
    virtual bool16 GetBunriKinshi() = 0;
    virtual void SetRensuuji(bool16 on) = 0;
    virtual bool16 GetRensuuji() = 0;
    // By the character's UnicodeClass type bits.
    virtual bool16 IsClassEnabled(uint16_t ch) = 0;
    virtual double GetClassValueFor(uint16_t ch) = 0;
    // The switches 6 to 12 each have their own setter and getter and are declared in number order.
    virtual void SetClassSwitch6(bool16 on) = 0;
    virtual bool16 GetClassSwitch6() = 0;
    virtual void SetClassSwitch7(bool16 on) = 0;
    virtual bool16 GetClassSwitch7() = 0;
    virtual void SetClassSwitch8(bool16 on) = 0;
    virtual bool16 GetClassSwitch8() = 0;
    virtual void SetClassSwitch9(bool16 on) = 0;
    virtual bool16 GetClassSwitch9() = 0;
    virtual void SetClassSwitch10(bool16 on) = 0;
    virtual bool16 GetClassSwitch10() = 0;
    virtual void SetClassSwitch11(bool16 on) = 0;
    virtual bool16 GetClassSwitch11() = 0;
    virtual void SetClassSwitch12(bool16 on) = 0;
    virtual bool16 GetClassSwitch12() = 0;

protected:
    // Protected, so code that holds only the interface cannot delete the object; it gives up its
    // reference instead.
    ~IAsianComposeSettings() = default;
};

class IAsianGridSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x420e};
    virtual void SetJidori(int16_t count) = 0;
    virtual int16_t GetJidori() = 0;
    virtual void SetGridGyoudori(int16_t lines) = 0;
    virtual int16_t GetGridGyoudori() = 0;
    // Keep this order even though the other pairs here run setter first. Swapping the two would
    // send a caller's read to the setter, with no value passed for its argument.
    virtual int32_t GetGridAlignment() = 0; // the getter stands before its setter
    virtual void SetGridAlignment(int32_t value) = 0;
    virtual void SetGridAlignFirstLine(int16_t value) = 0;
    virtual int16_t GetGridAlignFirstLine() = 0;

protected:
    ~IAsianGridSettings() = default;
};

class ITatechuyokoSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4210};
    virtual void SetRotateRoman(int16_t value) = 0;
    virtual int16_t GetRotateRoman() = 0;
    virtual void SetKumiNumber(int16_t value) = 0;
    virtual int16_t GetKumiNumber() = 0;
    virtual void SetKumiNumberWithRoman(int16_t value) = 0;
    virtual int16_t GetKumiNumberWithRoman() = 0;
    virtual void SetTatechuyoko(int16_t value) = 0;
    virtual int16_t GetTatechuyoko() = 0;
    virtual void SetXOffset(double value) = 0;
    virtual double GetXOffset() = 0;
    virtual void SetYOffset(double value) = 0;
    virtual double GetYOffset() = 0;

protected:
    ~ITatechuyokoSettings() = default;
};

class IWarichuSettings : public IZelUnknown {
public:
    // The number 0x4211 is also the class ID of kCJKTableCopyCmdBoss; as an interface ID it is
    // unrelated.
    static constexpr ZelIID kDefaultIID{0x4211};
    virtual void SetWarichu(int16_t on) = 0;
    virtual int16_t GetWarichu() = 0;
    virtual void SetLines(int16_t lines) = 0;
    virtual int16_t GetLines() = 0;
    virtual void SetSize(double value) = 0;
    virtual double GetSize() = 0;
    virtual void SetLineGap(double value) = 0;
    virtual double GetLineGap() = 0;
    // 7 (auto) resolves through the run style's paragraph alignments
    // (0x210): justified gives 4, 5 or 6 by the last line, else as is.
    virtual int32_t GetAlignment() = 0;
    // Stores the choice itself, including 7, which GetAlignment never hands back unresolved for a
    // justified paragraph. Copying a run by passing GetAlignment's answer to this method would
    // freeze an automatic alignment into a fixed one, so test IsAlignmentExplicit first.
    virtual void SetAlignment(int32_t value) = 0;
    // The way to tell a chosen alignment from a resolved one: after SetAlignment(4) this is true,
    // after SetAlignment(7) false, yet GetAlignment can answer 4 in both cases.
    virtual bool16 IsAlignmentExplicit() = 0; // the stored alignment is not 7
    virtual void SetMinCharsBefore(int16_t value) = 0;
    virtual int16_t GetMinCharsBefore() = 0;
    virtual void SetMinCharsAfter(int16_t value) = 0;
    virtual int16_t GetMinCharsAfter() = 0;
    virtual void SetAutoResizeParen(int16_t value) = 0;
    virtual int16_t GetAutoResizeParen() = 0;

protected:
    ~IWarichuSettings() = default;
};

class IRubySettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x4212};
    virtual void SetRuby(bool16 on) = 0;
    virtual bool16 GetRuby() = 0;
    virtual void SetRubyString(const WideString& text) = 0;
    // Answers a reference, so copy the text if it must outlive a change to the settings or the
    // release of the interface.
    virtual const WideString& GetRubyString() = 0;
    virtual void SetPerCharacter(bool16 on) = 0;
    virtual bool16 GetPerCharacter() = 0;
    virtual void SetBelow(bool16 on) = 0;
    virtual bool16 GetBelow() = 0;
    virtual void SetReservedFlag1(bool16 on) = 0;
    virtual bool16 GetReservedFlag1() = 0;
    virtual void SetOverhang(bool16 on) = 0;
    virtual bool16 GetOverhang() = 0;
    // The attributes keep their choices as 32-bit numbers, but this takes a byte. The overhang
    // choices 0-5 fit; a value outside the byte wraps silently at the call, 256 to 0 and -1 to
    // 255.
    virtual void SetOverhangAmount(uint8_t value) = 0;
    virtual uint8_t GetOverhangAmount() = 0;
    virtual void SetAutoScaling(bool16 on) = 0;
    virtual bool16 GetAutoScaling() = 0;
    virtual void SetAutoScaleMin(double value) = 0;
    virtual double GetAutoScaleMin() = 0;
    // The spacing choices 0-4 fit the byte, with the same silent wrapping beyond 255.
    virtual void SetSpacing(uint8_t value) = 0;
    virtual uint8_t GetSpacing() = 0;
    virtual void SetAutoAlign(bool16 on) = 0;
    virtual bool16 GetAutoAlign() = 0;
    virtual void SetAlignment(uint8_t value) = 0;
    virtual uint8_t GetAlignment() = 0;
    virtual void SetXOffset(double value) = 0;
    virtual double GetXOffset() = 0;
    virtual void SetYOffset(double value) = 0;
    virtual double GetYOffset() = 0;
    virtual void SetFont(UID font) = 0;
    virtual UID GetFont() = 0;
    virtual void SetFontStyle(const ZelString& style) = 0;
    virtual const ZelString& GetFontStyle() = 0;
    virtual void SetPointSize(double value) = 0;
    virtual double GetPointSize() = 0;
    virtual void SetRelativeSize(double value) = 0;
    virtual double GetRelativeSize() = 0;
    virtual void SetXScale(double value) = 0;
    virtual double GetXScale() = 0;
    virtual void SetYScale(double value) = 0;
    virtual double GetYScale() = 0;
    virtual void SetFillColor(UID color) = 0;
    virtual UID GetFillColor() = 0;
    // At most five 16.16 values; a count of 0 or less stores none.
    virtual void SetDesignValues(const int32_t* values, int32_t count) = 0;
    // From 0 to 5. The values counted are 16.16 fixed point, so 1.5 is passed to SetDesignValues
    // as 98304 (1.5 * 65536).
    virtual int32_t GetDesignValueCount() = 0;
    // True selects the stroke's colour, false the fill's. The getter comes before the setter here,
    // while IKentenSettings declares them the other way round, so the two interfaces' slots do not
    // line up.
    virtual UID GetColor(bool16 stroke) = 0;
    virtual void SetColor(bool16 stroke, UID color) = 0;
    virtual void SetTint(bool16 stroke, double tint) = 0;
    virtual double GetTint(bool16 stroke) = 0;
    virtual void SetOverprint(bool16 stroke, int16_t value) = 0;
    virtual int16_t GetOverprint(bool16 stroke) = 0;
    // A weight of 0 still counts as an outline. To turn the outline off, pass a clearly negative
    // weight: SetOutline(0) makes this true, SetOutline(-1) false.
    virtual bool16 HasOutline() = 0; // weight at least -1e-8
    virtual void SetOutline(double weight) = 0;
    virtual double GetOutline() = 0;
    virtual void SetOpenTypePro(bool16 on) = 0;
    virtual bool16 GetOpenTypePro() = 0;

protected:
    ~IRubySettings() = default;
};

class IKentenSettings : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x420f};
    // An ignored kind leaves the previous one in force. The test can only see the byte: -1 arrives
    // as 255 and is ignored, but 256 arrives as 0 and is accepted.
    virtual void SetKind(uint8_t kind) = 0; // above 11 ignored
    virtual uint8_t GetKind() = 0;
    virtual void SetSize(double value) = 0;
    virtual double GetSize() = 0;
    virtual void SetRelatedSize(double value) = 0;
    virtual double GetRelatedSize() = 0;
    virtual void SetFont(UID font) = 0;
    // Not a plain read-back of SetFont: it answers for the marks as they are drawn, so do not use
    // it to copy the stored setting.
    virtual UID GetFontFor() = 0; // the font that draws the marks
    virtual void SetFontStyle(const ZelString& style) = 0;
    // Returned by value, unlike the ruby style's reference, so the caller may keep it.
    virtual ZelString GetFontStyleFor() = 0;
    virtual void SetXScale(double value) = 0;
    virtual double GetXScale() = 0;
    virtual void SetYScale(double value) = 0;
    virtual double GetYScale() = 0;
    virtual void SetReservedReal(double value) = 0;
    virtual double GetReservedReal() = 0;
    virtual void SetPlacement(double value) = 0;
    virtual double GetPlacement() = 0;
    virtual void SetFillColor(UID color) = 0;
    virtual UID GetFillColor() = 0;
    // Setter first here, the reverse of IRubySettings; code moved between the two interfaces must
    // go by name and not by slot.
    virtual void SetColor(bool16 stroke, UID color) = 0;
    virtual UID GetColor(bool16 stroke) = 0;
    virtual void SetTint(bool16 stroke, double tint) = 0;
    virtual double GetTint(bool16 stroke) = 0;
    virtual void SetOverprint(bool16 stroke, int16_t value) = 0;
    virtual int16_t GetOverprint(bool16 stroke) = 0;
    virtual void SetOutline(double weight) = 0;
    virtual double GetOutline() = 0;
    // Same rule as for ruby: weight 0 has an outline, -1 has none.
    virtual bool16 HasOutline() = 0; // weight at least -1e-8
    // Takes 32 bits but is read back as 16, so only values within int16_t can survive the round
    // trip.
    virtual void SetAlignment(int32_t value) = 0;
    virtual int16_t GetAlignment() = 0;
    // Three bits give room for 0 to 7.
    virtual void SetCharacterSet(int32_t value) = 0; // three bits
    virtual int32_t GetCharacterSet() = 0;
    virtual void SetPosition(bool16 below) = 0;
    virtual bool16 GetPosition() = 0;
    // Shows up in GetCharacterCode only while the kind is 11; with kind 1 that method answers 0x30
    // and with kind 10 0x39, whatever was set here. The type is signed, so a character from 0x8000
    // up is negative: 0xFF0E becomes -242. Convert to uint16_t before comparing or widening it.
    virtual void SetCharacter(int16_t ch) = 0;
    // Kinds 1-10: 0x30-0x39 (the built-in marks); 11: the custom character.
    virtual int16_t GetCharacterCode() = 0;

protected:
    ~IKentenSettings() = default;
};
