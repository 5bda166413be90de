// The six CJK settings on the host's run style: plain records that the
// attributes in force write and the composer reads, each stored as its raw
// block (ruby and kenten then add their strings).
#include "Required/Orientyl/tables/RunStyleSettings.h"

#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Orientyl/OrientylIDs.h"
#include "Required/Orientyl/tables/StreamChecks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orientyl {
namespace {

// Bits 10 to 14 of a character's type. A type with any of them is judged by the special class
// value and does not reach the switch bits.
constexpr int32_t kSpecialClassBits = 0x7c00;

// The flag bit a character's type selects, or -1 when no rule matches.
int32_t ClassSwitchBit(int32_t type)
{
    // The tests run in a fixed order and the first match decides: a type with both 0x2 and 0x8
    // selects flag 9, not 10. Reordering them would change the result for types that carry several
    // bits.
    if (type & 0x2)
        return 9;
    if (type & 0x8)
        return 10;
    if (type & 0x10)
        return 7;
    if (type & 0x20)
        return 8;
    if (type & 0x100)
        return 12;
    // The callers treat this differently: ClassEnabled takes it as off, ClassValueFor as the plain
    // class value.
    return -1;
}

// Gives 0 for an exact zero, so a factor built from it vanishes there.
int32_t Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool16 Bit(uint32_t flags, int32_t bit) { return (flags >> bit) & 1u ? kTrue : kFalse; }
template <class Word>
void SetBit(Word& flags, int32_t bit, bool16 on)
{
    // Clears the bit, then puts in the lowest bit of the argument, so setting bit 1 in 0b0101
    // gives 0b0111. Only that lowest bit counts: a value of 2 turns the flag off. The cast back to
    // Word is needed for narrow words such as the kenten byte, because the shifts are done in int.
    flags = Word((flags & ~(Word(1) << bit)) | (Word(on & 1) << bit));
}

UID AsUID(uint32_t v) { return UID(v); }

// The database of the run style, from the host's run-style interface on
// the same boss; kept once found.
IDataBase* RunStyleDataBase(IZelUnknown* boss, IDataBase*& cached)
{
    // A null result is not remembered as final: as long as no database was found, the next call
    // asks again.
    if (!cached) {
        InterfacePtr<IRunStyle> style(boss, IRunStyle::kDefaultIID);
        cached = style ? style->GetDataBase() : nullptr;
    }
    return cached;
}

// Reads or writes a whole block; a failed read restores the defaults.
template <class Block>
void TransferBlock(IZelStream* s, Block& block)
{
    if (s->IsReading()) {
        // Read into a local block, so that a record that breaks off halfway does not leave a
        // mixture of old and new fields in the settings.
        Block read;
        // The block goes through as its memory image, with its field order, sizes and any padding.
        // Changing the type or place of a field therefore changes the stored record and how
        // existing ones are read.
        s->XferBytes(&read, int32_t(sizeof(Block)));
        block = StreamGood(s) ? read : Block{};
        return;
    }
    s->XferBytes(&block, int32_t(sizeof(Block)));
}

// The on/off settings share one flags word: bits 0 to 5 single settings, 6 to 12 the class
// switches, 13 and 14 the shatai adjustments, 15 a reserved flag, 16 and 17 the leading model, 18
// to 20 the OTF settings, 21 and 22 the hang type. The positions are part of the stored form, so
// moving one changes the meaning of existing records.
class CAsianComposeSettings final : public CZelImplementation<IAsianComposeSettings> {
public:
    explicit CAsianComposeSettings(IZelUnknown* boss) : CZelImplementation(boss) {}

    void SetMojikumiTable(UID t) override { m_b.mojikumiTable = t.Get(); }
    UID GetMojikumiTable() override { return AsUID(m_b.mojikumiTable); }
    // The cast in this and the other two table queries depends on the interface ID passed along
    // with it: the two must name the same interface. An unset table gives null.
    IMojikumiTable* QueryMojikumiTable() override
    {
        return static_cast<IMojikumiTable*>(QueryTable(m_b.mojikumiTable, IMojikumiTable::kDefaultIID));
    }
    void SetKinsokuTable(UID t) override { m_b.kinsokuTable = t.Get(); }
    UID GetKinsokuTable() override { return AsUID(m_b.kinsokuTable); }
    IKinsokuTable* QueryKinsokuTable() override
    {
        return static_cast<IKinsokuTable*>(QueryTable(m_b.kinsokuTable, IKinsokuTable::kDefaultIID));
    }
    void SetTsumeTable(UID t) override { m_b.tsumeTable = t.Get(); }
    UID GetTsumeTable() override { return AsUID(m_b.tsumeTable); }
    ITsumeTable* QueryTsumeTable() override
    {
        return static_cast<ITsumeTable*>(QueryTable(m_b.tsumeTable, ITsumeTable::kDefaultIID));
    }
    void SetReservedShort(int16_t v) override { m_b.reservedShort = v; }
    int16_t GetReservedShort() override { return m_b.reservedShort; }
    void SetRomanWidth(bool16 on) override { SetBit(m_b.flags, 1, on); }
    bool16 GetRomanWidth() override { return Bit(m_b.flags, 1); }
    void SetTsume(double v) override { m_b.tsume = v; }
    double GetTsume() override { return m_b.tsume; }
    void SetClassValue(double v) override { m_b.classValue = v; }
    double GetClassValue() override { return m_b.classValue; }
    void SetSpecialClassValue(double v) override { m_b.specialClassValue = v; }
    double GetSpecialClassValue() override { return m_b.specialClassValue; }
    void SetReservedReal(double v) override { m_b.reservedReal = v; }
    double GetReservedReal() override { return m_b.reservedReal; }
    void SetReservedFlag(bool16 on) override { SetBit(m_b.flags, 5, on); }
    bool16 GetReservedFlag() override { return Bit(m_b.flags, 5); }
    void SetAkiBefore(double v) override { m_b.akiBefore = v; }
    double GetAkiBefore() override { return m_b.akiBefore; }
    void SetAkiAfter(double v) override { m_b.akiAfter = v; }
    double GetAkiAfter() override { return m_b.akiAfter; }
    void SetCharacterRotation(double v) override { m_b.rotation = v; }
    double GetCharacterRotation() override { return m_b.rotation; }
    void SetShataiPercentage(double v) override { m_b.shataiPercentage = v; }
    double GetShataiPercentage() override { return m_b.shataiPercentage; }
    void SetShataiAngle(double v) override { m_b.shataiAngle = v; }
    double GetShataiAngle() override { return m_b.shataiAngle; }
    void SetShataiAdjustRotation(bool16 on) override { SetBit(m_b.flags, 13, on); }
    bool16 GetShataiAdjustRotation() override { return Bit(m_b.flags, 13); }
    void SetShataiAdjustTsume(bool16 on) override { SetBit(m_b.flags, 14, on); }
    bool16 GetShataiAdjustTsume() override { return Bit(m_b.flags, 14); }
    void ApplyShatai(ZelMatrix& transform, bool16 vertical, double* adjustment, int32_t, int32_t,
                     ZelMatrix* shatai) override
    {
        // The namespace qualifier is needed, since the plain name would find this member and not
        // the free function. The two unnamed integers of the interface take no part in the
        // calculation.
        orientyl::ApplyShatai(transform, vertical != kFalse, m_b.shataiPercentage, m_b.shataiAngle,
                              Bit(m_b.flags, 13) != kFalse, Bit(m_b.flags, 14) != kFalse, adjustment, shatai);
    }
    void SetOTFHVKana(bool16 on) override { SetBit(m_b.flags, 18, on); }
    bool16 GetOTFHVKana() override { return Bit(m_b.flags, 18); }
    void SetOTFProportionalMetrics(bool16 on) override { SetBit(m_b.flags, 19, on); }
    bool16 GetOTFProportionalMetrics() override { return Bit(m_b.flags, 19); }
    void SetOTFRomanItalics(bool16 on) override { SetBit(m_b.flags, 20, on); }
    bool16 GetOTFRomanItalics() override { return Bit(m_b.flags, 20); }
    void SetReservedFlag15(bool16 on) override { SetBit(m_b.flags, 15, on); }
    bool16 GetReservedFlag15() override { return Bit(m_b.flags, 15); }
    void SetKinsokuType(int32_t v) override { m_b.kinsokuType = v; }
    int32_t GetKinsokuType() override { return m_b.kinsokuType; }
    // Two bits are kept, so the values run from 0 to 3 and a larger one is cut: 5 is stored as 1.
    // The same holds for the leading model.
    void SetHangType(int32_t v) override { SetTwoBits(21, v); }
    int32_t GetHangType() override { return int32_t((m_b.flags >> 21) & 3u); }
    void SetLeadingModel(int32_t v) override { SetTwoBits(16, v); }
    int32_t GetLeadingModel() override { return int32_t((m_b.flags >> 16) & 3u); }
    void SetFullAdjust(bool16 on) override { SetBit(m_b.flags, 2, on); }
    bool16 GetFullAdjust() override { return Bit(m_b.flags, 2); }
    void SetAdjustPeriod(bool16 on) override { SetBit(m_b.flags, 3, on); }
    bool16 GetAdjustPeriod() override { return Bit(m_b.flags, 3); }
    void SetBunriKinshi(bool16 on) override { SetBit(m_b.flags, 0, on); }
    bool16 GetBunriKinshi() override { return Bit(m_b.flags, 0); }
    void SetRensuuji(bool16 on) override { SetBit(m_b.flags, 4, on); }
    bool16 GetRensuuji() override { return Bit(m_b.flags, 4); }
    bool16 IsClassEnabled(uint16_t ch) override
    {
        // The character is first reduced to its type bits; the free function then decides from the
        // flags and the special class value alone, without access to the rest of the block.
        return ClassEnabled(UnicodeClass::GetCharacterType(ch), m_b.flags, m_b.specialClassValue) ? kTrue : kFalse;
    }
    double GetClassValueFor(uint16_t ch) override
    {
        return ClassValueFor(UnicodeClass::GetCharacterType(ch), m_b.flags, m_b.classValue, m_b.specialClassValue);
    }
    void SetClassSwitch6(bool16 on) override { SetBit(m_b.flags, 6, on); }
    bool16 GetClassSwitch6() override { return Bit(m_b.flags, 6); }
    void SetClassSwitch7(bool16 on) override { SetBit(m_b.flags, 7, on); }
    bool16 GetClassSwitch7() override { return Bit(m_b.flags, 7); }
    void SetClassSwitch8(bool16 on) override { SetBit(m_b.flags, 8, on); }
    bool16 GetClassSwitch8() override { return Bit(m_b.flags, 8); }
    void SetClassSwitch9(bool16 on) override { SetBit(m_b.flags, 9, on); }
    bool16 GetClassSwitch9() override { return Bit(m_b.flags, 9); }
    void SetClassSwitch10(bool16 on) override { SetBit(m_b.flags, 10, on); }
    bool16 GetClassSwitch10() override { return Bit(m_b.flags, 10); }
    void SetClassSwitch11(bool16 on) override { SetBit(m_b.flags, 11, on); }
    bool16 GetClassSwitch11() override { return Bit(m_b.flags, 11); }
    void SetClassSwitch12(bool16 on) override { SetBit(m_b.flags, 12, on); }
    bool16 GetClassSwitch12() override { return Bit(m_b.flags, 12); }

    void ReadWrite(IZelStream* s, ImplementationID) { TransferBlock(s, m_b); }

private:
    // Replaces both bits at once and leaves the others alone. For the hang type at 21 with value
    // 2, the mask clears 0x600000 and the value puts in 0x400000.
    void SetTwoBits(int32_t at, int32_t v) { m_b.flags = (m_b.flags & ~(3u << at)) | ((uint32_t(v) & 3u) << at); }
    IZelUnknown* QueryTable(uint32_t uid, ZelIID iid)
    {
        // An unset table is answered here, before any search for the run style's database.
        if (AsUID(uid) == kInvalidUID)
            return nullptr;
        return InstantiateOrNil(RunStyleDataBase(this, m_db), AsUID(uid), iid);
    }

    ComposeBlock m_b;
    // Filled by the first query that finds the run style's database. It lies outside the block
    // because a pointer has no meaning in a stored record.
    IDataBase* m_db = nullptr; // not stored
};

// Holds the grid values exactly as given: the setters neither check nor limit them, and the whole
// block is stored in one piece.
class CAsianGridSettings final : public CZelImplementation<IAsianGridSettings> {
public:
    explicit CAsianGridSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetJidori(int16_t v) override { m_b.jidori = v; }
    int16_t GetJidori() override { return m_b.jidori; }
    void SetGridGyoudori(int16_t v) override { m_b.gyoudori = v; }
    int16_t GetGridGyoudori() override { return m_b.gyoudori; }
    int32_t GetGridAlignment() override { return m_b.alignment; }
    void SetGridAlignment(int32_t v) override { m_b.alignment = v; }
    void SetGridAlignFirstLine(int16_t v) override { m_b.firstLine = v; }
    int16_t GetGridAlignFirstLine() override { return m_b.firstLine; }
    void ReadWrite(IZelStream* s, ImplementationID) { TransferBlock(s, m_b); }

private:
    GridBlock m_b;
};

// Six independent values without rules between them; the setters accept what they are given, and a
// failed read puts all six back to the block's defaults together.
class CTatechuyokoSettings final : public CZelImplementation<ITatechuyokoSettings> {
public:
    explicit CTatechuyokoSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRotateRoman(int16_t v) override { m_b.rotateRoman = v; }
    int16_t GetRotateRoman() override { return m_b.rotateRoman; }
    void SetKumiNumber(int16_t v) override { m_b.kumiNumber = v; }
    int16_t GetKumiNumber() override { return m_b.kumiNumber; }
    void SetKumiNumberWithRoman(int16_t v) override { m_b.kumiNumberWithRoman = v; }
    int16_t GetKumiNumberWithRoman() override { return m_b.kumiNumberWithRoman; }
    void SetTatechuyoko(int16_t v) override { m_b.tatechuyoko = v; }
    int16_t GetTatechuyoko() override { return m_b.tatechuyoko; }
    void SetXOffset(double v) override { m_b.xOffset = v; }
    double GetXOffset() override { return m_b.xOffset; }
    void SetYOffset(double v) override { m_b.yOffset = v; }
    double GetYOffset() override { return m_b.yOffset; }
    void ReadWrite(IZelStream* s, ImplementationID) { TransferBlock(s, m_b); }

private:
    TatechuyokoBlock m_b;
};

// Stored values, except that alignment 7 means "follow the paragraph" and is worked out at each
// request. Code that copies settings should look at IsAlignmentExplicit first: setting the result
// of GetAlignment on another object would fix an alignment that had followed its paragraph.
class CWarichuSettings final : public CZelImplementation<IWarichuSettings> {
public:
    explicit CWarichuSettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetWarichu(int16_t v) override { m_b.on = v; }
    int16_t GetWarichu() override { return m_b.on; }
    void SetLines(int16_t v) override { m_b.lines = v; }
    int16_t GetLines() override { return m_b.lines; }
    void SetSize(double v) override { m_b.size = v; }
    double GetSize() override { return m_b.size; }
    void SetLineGap(double v) override { m_b.lineGap = v; }
    double GetLineGap() override { return m_b.lineGap; }
    int32_t GetAlignment() override
    {
        if (m_b.alignment != 7)
            return m_b.alignment;
        // The paragraph's style is looked up on the same boss at each call, so a later change of
        // paragraph alignment shows at once. Where that interface is absent the caller receives 7
        // itself.
        InterfacePtr<ICompositionStyle> paragraph(this, ICompositionStyle::kDefaultIID);
        if (!paragraph)
            return m_b.alignment;
        const int32_t alignment = paragraph->GetAlignment();
        // The last-line alignment is asked for only with paragraph alignment 3, the one value for
        // which it matters. With 3 and a last line of 1 the result is 5.
        return ResolveWarichuAlignment(m_b.alignment, alignment, alignment == 3 ? paragraph->GetLastLineAlignment() : 0);
    }
    void SetAlignment(int32_t v) override { m_b.alignment = v; }
    // Looks at the stored value and not the resolved one, so it stays false for a following
    // warichu whatever the paragraph says.
    bool16 IsAlignmentExplicit() override { return m_b.alignment != 7 ? kTrue : kFalse; }
    void SetMinCharsBefore(int16_t v) override { m_b.minCharsBefore = v; }
    int16_t GetMinCharsBefore() override { return m_b.minCharsBefore; }
    void SetMinCharsAfter(int16_t v) override { m_b.minCharsAfter = v; }
    int16_t GetMinCharsAfter() override { return m_b.minCharsAfter; }
    void SetAutoResizeParen(int16_t v) override { m_b.autoResizeParen = v; }
    int16_t GetAutoResizeParen() override { return m_b.autoResizeParen; }
    void ReadWrite(IZelStream* s, ImplementationID) { TransferBlock(s, m_b); }

private:
    WarichuBlock m_b;
};

// The numbers and colours live in the block, with the eight switches in bits 0 to 7 of its flags.
// The ruby text and the font style name have no fixed length, so they are kept beside the block
// and need their own transfers.
class CRubySettings final : public CZelImplementation<IRubySettings> {
public:
    explicit CRubySettings(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetRuby(bool16 on) override { SetBit(m_b.flags, 0, on); }
    bool16 GetRuby() override { return Bit(m_b.flags, 0); }
    void SetRubyString(const WideString& text) override { m_text = text; }
    const WideString& GetRubyString() override { return m_text; }
    void SetPerCharacter(bool16 on) override { SetBit(m_b.flags, 2, on); }
    bool16 GetPerCharacter() override { return Bit(m_b.flags, 2); }
    void SetBelow(bool16 on) override { SetBit(m_b.flags, 3, on); }
    bool16 GetBelow() override { return Bit(m_b.flags, 3); }
    void SetReservedFlag1(bool16 on) override { SetBit(m_b.flags, 1, on); }
    bool16 GetReservedFlag1() override { return Bit(m_b.flags, 1); }
    void SetOverhang(bool16 on) override { SetBit(m_b.flags, 6, on); }
    bool16 GetOverhang() override { return Bit(m_b.flags, 6); }
    void SetOverhangAmount(uint8_t v) override { m_b.overhangAmount = v; }
    uint8_t GetOverhangAmount() override { return m_b.overhangAmount; }
    void SetAutoScaling(bool16 on) override { SetBit(m_b.flags, 4, on); }
    bool16 GetAutoScaling() override { return Bit(m_b.flags, 4); }
    void SetAutoScaleMin(double v) override { m_b.autoScaleMin = v; }
    double GetAutoScaleMin() override { return m_b.autoScaleMin; }
    void SetSpacing(uint8_t v) override { m_b.spacing = v; }
    uint8_t GetSpacing() override { return m_b.spacing; }
    void SetAutoAlign(bool16 on) override { SetBit(m_b.flags, 5, on); }
    bool16 GetAutoAlign() override { return Bit(m_b.flags, 5); }
    void SetAlignment(uint8_t v) override { m_b.alignment = v; }
    uint8_t GetAlignment() override { return m_b.alignment; }
    void SetXOffset(double v) override { m_b.xOffset = v; }
    double GetXOffset() override { return m_b.xOffset; }
    void SetYOffset(double v) override { m_b.yOffset = v; }
    double GetYOffset() override { return m_b.yOffset; }
    void SetFont(UID font) override { m_b.font = font.Get(); }
    UID GetFont() override { return AsUID(m_b.font); }
    void SetFontStyle(const ZelString& style) override { m_style = style; }
    const ZelString& GetFontStyle() override { return m_style; }
    void SetPointSize(double v) override { m_b.pointSize = v; }
    double GetPointSize() override { return m_b.pointSize; }
    void SetRelativeSize(double v) override { m_b.relativeSize = v; }
    double GetRelativeSize() override { return m_b.relativeSize; }
    void SetXScale(double v) override { m_b.xScale = v; }
    double GetXScale() override { return m_b.xScale; }
    void SetYScale(double v) override { m_b.yScale = v; }
    double GetYScale() override { return m_b.yScale; }
    // The same field as SetColor with stroke off; the later of the two calls counts.
    void SetFillColor(UID c) override { m_b.fillColor = c.Get(); }
    UID GetFillColor() override { return AsUID(m_b.fillColor); }
    void SetDesignValues(const int32_t* values, int32_t count) override
    {
        // A null array or a negative count becomes 0 and a count above five becomes 5, so 7 values
        // given keep the first five. The limit must match the size of the block's array.
        count = values ? std::clamp(count, 0, 5) : 0;
        // Places beyond the new count keep their earlier contents, so readers have to go by the
        // count. With a null array the range is empty and nothing is read.
        std::copy(values, values + count, m_b.designValues);
        m_b.designValueCount = count;
    }
    int32_t GetDesignValueCount() override { return m_b.designValueCount; }
    UID GetColor(bool16 stroke) override { return AsUID(stroke ? m_b.strokeColor : m_b.fillColor); }
    void SetColor(bool16 stroke, UID c) override { (stroke ? m_b.strokeColor : m_b.fillColor) = c.Get(); }
    void SetTint(bool16 stroke, double t) override { (stroke ? m_b.strokeTint : m_b.fillTint) = t; }
    double GetTint(bool16 stroke) override { return stroke ? m_b.strokeTint : m_b.fillTint; }
    void SetOverprint(bool16 stroke, int16_t v) override { (stroke ? m_b.strokeOverprint : m_b.fillOverprint) = v; }
    int16_t GetOverprint(bool16 stroke) override { return stroke ? m_b.strokeOverprint : m_b.fillOverprint; }
    // A width of zero still counts as an outline; a clearly negative width such as -1 means none.
    // The small tolerance lets a zero that became slightly negative through rounding pass as zero.
    bool16 HasOutline() override { return m_b.outline >= -1e-8 ? kTrue : kFalse; }
    void SetOutline(double w) override { m_b.outline = w; }
    double GetOutline() override { return m_b.outline; }
    void SetOpenTypePro(bool16 on) override { SetBit(m_b.flags, 7, on); }
    bool16 GetOpenTypePro() override { return Bit(m_b.flags, 7); }

    // The block, the ruby text, the font style name. A stored design-value
    // count outside 0-5 is clamped, so no reader indexes past the five.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // The order of these three transfers is the stored layout for both directions. A failure
        // inside the block resets the block alone, which is why the state is tested again after
        // the strings.
        TransferBlock(s, m_b);
        s->XferWideString(m_text);
        s->XferString(m_style);
        if (s->IsReading()) {
            // Needed even when the stream is good, since the count arrives as raw bytes and has
            // not passed through SetDesignValues: a stored 9 becomes 5.
            m_b.designValueCount = std::clamp(m_b.designValueCount, 0, 5);
            // A failure in any of the three transfers resets all of them, so that a good block is
            // not left with half-read text or a missing style name.
            if (!StreamGood(s)) {
                m_b = RubyBlock{};
                m_text = WideString();
                m_style = ZelString();
            }
        }
    }

private:
    RubyBlock m_b;
    WideString m_text;
    ZelString m_style;
};

// The kind decides where a mark comes from: 11 uses the stored font, style and character, while
// the other kinds take the built-in family and style, with a character derived from the kind. The
// custom values are kept when the kind changes, so returning to 11 brings them back.
class CKentenSettings final : public CZelImplementation<IKentenSettings> {
public:
    explicit CKentenSettings(IZelUnknown* boss) : CZelImplementation(boss), m_builtInStyle("Generic") {}
    void SetKind(uint8_t kind) override
    {
        // A kind above 11 is ignored and the previous one stays; the caller gets no sign of it.
        if (kind <= 11)
            m_b.kind = kind;
    }
    uint8_t GetKind() override { return m_b.kind; }
    void SetSize(double v) override { m_b.size = v; }
    double GetSize() override { return m_b.size; }
    void SetRelatedSize(double v) override { m_b.relatedSize = v; }
    double GetRelatedSize() override { return m_b.relatedSize; }
    void SetFont(UID font) override { m_b.font = font.Get(); }
    // The custom kind's own font; for the others the built-in marks' family
    // "KentenGeneric", when it is installed, as the family of the run's
    // document (added to its list when missing there).
    UID GetFontFor() override
    {
        // The custom kind needs no lookup and returns the stored UID as it is, even if no font was
        // ever set.
        if (m_b.kind == 11)
            return AsUID(m_b.font);
        const ZelString family("KentenGeneric");
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IFontMgr> fonts(application, IFontMgr::kDefaultIID);
        // Tested before the document is touched, so that a family that is not installed is not
        // entered in its font list.
        if (!fonts || !fonts->FamilyExists(family, -1))
            return kInvalidUID;
        IDataBase* db = RunStyleDataBase(this, m_db);
        // The document is the root object of the run style's database. Taking it from there, and
        // not from a current document, makes the returned UID belong to the same database as the
        // run.
        InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        if (!document)
            return kInvalidUID;
        // The font family list sits on the document's workspace, not on the document itself. This
        // getter can therefore change the document, through the entry added to that list.
        InterfacePtr<IFontFamilyList> families(db, document->GetDocWorkSpace(), IFontFamilyList::kDefaultIID);
        return families ? families->GetFontFamilyUID(family, 1) : kInvalidUID;
    }
    void SetFontStyle(const ZelString& style) override { m_customStyle = style; }
    ZelString GetFontStyleFor() override { return m_b.kind == 11 ? m_customStyle : m_builtInStyle; }
    void SetXScale(double v) override { m_b.xScale = v; }
    double GetXScale() override { return m_b.xScale; }
    void SetYScale(double v) override { m_b.yScale = v; }
    double GetYScale() override { return m_b.yScale; }
    void SetReservedReal(double v) override { m_b.reservedReal = v; }
    double GetReservedReal() override { return m_b.reservedReal; }
    void SetPlacement(double v) override { m_b.placement = v; }
    double GetPlacement() override { return m_b.placement; }
    void SetFillColor(UID c) override { m_b.fillColor = c.Get(); }
    UID GetFillColor() override { return AsUID(m_b.fillColor); }
    void SetColor(bool16 stroke, UID c) override { (stroke ? m_b.strokeColor : m_b.fillColor) = c.Get(); }
    UID GetColor(bool16 stroke) override { return AsUID(stroke ? m_b.strokeColor : m_b.fillColor); }
    void SetTint(bool16 stroke, double t) override { (stroke ? m_b.strokeTint : m_b.fillTint) = t; }
    double GetTint(bool16 stroke) override { return stroke ? m_b.strokeTint : m_b.fillTint; }
    void SetOverprint(bool16 stroke, int16_t v) override { (stroke ? m_b.strokeOverprint : m_b.fillOverprint) = v; }
    int16_t GetOverprint(bool16 stroke) override { return stroke ? m_b.strokeOverprint : m_b.fillOverprint; }
    void SetOutline(double w) override { m_b.outline = w; }
    double GetOutline() override { return m_b.outline; }
    bool16 HasOutline() override { return m_b.outline >= -1e-8 ? kTrue : kFalse; }
    void SetAlignment(int32_t v) override { m_b.alignment = v; }
    int16_t GetAlignment() override { return int16_t(m_b.alignment); }
    void SetCharacterSet(int32_t v) override
    {
        // One byte holds two settings: bit 0 the position and bits 1 to 3 the character set. The
        // mask 0xF1 keeps the position and the upper four bits: with the byte at 0x01, set 2 gives
        // 0x05. Values above 7 lose their higher bits.
        m_b.positionAndSet = uint8_t((m_b.positionAndSet & 0xF1u) | ((uint32_t(v) & 7u) << 1));
    }
    int32_t GetCharacterSet() override { return (m_b.positionAndSet >> 1) & 7; }
    void SetPosition(bool16 below) override { SetBit(m_b.positionAndSet, 0, below); }
    bool16 GetPosition() override { return Bit(m_b.positionAndSet, 0); }
    void SetCharacter(int16_t ch) override { m_b.character = ch; }
    int16_t GetCharacterCode() override { return KentenCharacterCode(m_b.kind, m_b.character); }

    // The block, the custom font style name, the built-in one.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Both style names are stored whatever the kind is, and their order is fixed. Reading them
        // in the other order would exchange the custom and the built-in style.
        TransferBlock(s, m_b);
        s->XferString(m_customStyle);
        s->XferString(m_builtInStyle);
        if (s->IsReading() && !StreamGood(s)) {
            m_b = KentenBlock{};
            m_customStyle = ZelString();
            // Back to the constructor's value and not to an empty string, because GetFontStyleFor
            // returns this name for the kinds other than 11.
            m_builtInStyle = ZelString("Generic");
        }
    }

private:
    KentenBlock m_b;
    ZelString m_customStyle;
    ZelString m_builtInStyle;
    // Remembered from the first successful lookup in GetFontFor and left out of ReadWrite.
    IDataBase* m_db = nullptr; // not stored
};

} // namespace

bool ClassEnabled(int32_t type, uint32_t flags, double specialClassValue)
{
    // Without bit 0x1 a type takes no part in the class settings, whatever its other bits say.
    // ClassValueFor starts with the same test, and the two have to stay in step.
    if (!(type & 0x1))
        return false;
    // The special classes have no switch of their own: a value that differs from zero, in either
    // direction, turns them on.
    if (type & kSpecialClassBits)
        return std::fabs(specialClassValue) >= 1e-8;
    const int32_t bit = ClassSwitchBit(type);
    // Type 0x9 has bits 0x1 and 0x8, selects flag 10 and is on when flags contain 0x400. A type
    // with no matching switch is off.
    return bit >= 0 && ((flags >> bit) & 1u);
}

// Follows the same steps as ClassEnabled but gives the amount. The answers differ for a type that
// has no switch: type 0x1 alone returns classValue here while ClassEnabled says false, so one
// cannot be derived from the other.
double ClassValueFor(int32_t type, uint32_t flags, double classValue, double specialClassValue)
{
    if (!(type & 0x1))
        return 0.0;
    // Tested ahead of the switches, so type 0x403 gets the special value even though its bit 0x2
    // would select flag 9.
    if (type & kSpecialClassBits)
        return specialClassValue;
    const int32_t bit = ClassSwitchBit(type);
    if (bit < 0)
        return classValue;
    return ((flags >> bit) & 1u) ? classValue : 0.0;
}

void ApplyShatai(ZelMatrix& transform, bool vertical, double percentage, double angle, bool adjustRotation,
                 bool adjustTsume, double* adjustment, ZelMatrix* shatai)
{
    // With no lens effect nothing is written: the transform stays, and neither optional output
    // receives a value. Callers must give those a starting value before the call.
    if (percentage <= 1e-8)
        return;
    constexpr double pi = std::numbers::pi;
    // The factor that remains across the chosen direction: 30 percent leaves 0.7, and 100 percent
    // leaves nothing.
    const double s = 1 - percentage * 0.01;
    const double a = angle * pi / 180;
    // Vertical text is measured against its vertical axis, so its angle is moved on by a quarter
    // turn here and the result is turned back when p and q are formed.
    const bool turned = adjustRotation && vertical;
    const double b = turned ? a + pi * 0.5 : a;
    // The direction after the squeeze. At 45 degrees and 50 percent, tan is 1, halved to 0.5,
    // which gives about 26.6 degrees. Without the rotation adjustment the angle stays as it is.
    const double t = adjustRotation ? std::atan(std::tan(b) * s) : b;
    // atan answers between -90 and 90 degrees and so loses the quadrant. The magnitudes are taken
    // from t and the signs from b, with the sine's sign reversed because this part turns back. In
    // the example X is about 0.894 and Y about -0.447.
    const double X = std::fabs(std::cos(t)) * Sign(std::cos(b));
    const double Y = std::fabs(std::sin(t)) * -Sign(std::sin(b));
    const double p = turned ? -Y : X;
    const double q = turned ? X : Y;
    const double c = std::cos(a), n = std::sin(a);
    // The product of a turn by the angle, a scaling by 1 and s, and a turn back by p and q. At 45
    // degrees and 50 percent without rotation adjustment this is {0.75, -0.25, -0.25, 0.75}. With
    // the adjustment the second term cancels in horizontal text and the third in vertical text, so
    // the line direction is not tilted.
    const ZelMatrix S{p * c - q * n * s, q * c + p * n * s, -p * n - q * c * s, p * c * s - q * n, 0, 0};
    if (shatai)
        *shatai = S;
    // Taken before the multiplication, because the adjustment below is measured in the size the
    // text had without the effect.
    const double xScale = transform.a, yScale = transform.d;
    transform = transform * S;
    if (!adjustment)
        return;
    *adjustment = 0;
    // An adjustment that was asked for but is switched off comes back as 0, in contrast to the
    // early return at the top, which leaves it unset.
    if (!adjustTsume)
        return;
    // The change in extent along the line, corrected for the slant, in units of the old scale.
    // Vertical text at angle 0, 50 percent and scale 10, without rotation adjustment, has S = {1,
    // 0, 0, 0.5} and gives (0.5 - 1) * 10 = -5. Where the divisor is zero the adjustment stays 0.
    if (vertical && S.a != 0)
        *adjustment = ((S.d - 1) - S.c * S.b / S.a) * yScale;
    else if (!vertical && S.d != 0)
        *adjustment = ((S.a - 1) - S.c * S.b / S.d) * xScale;
}

int32_t ResolveWarichuAlignment(int32_t stored, int32_t paragraph, int32_t lastLine)
{
    // Any value other than 7 was chosen for the warichu itself, and the paragraph is not
    // considered.
    if (stored != 7)
        return stored;
    // Paragraph alignment 3 is split by its last line: 0, 1 and 2 become 4, 5 and 6. With a last
    // line outside that range the result is the paragraph's own 3.
    if (paragraph == 3 && lastLine >= 0 && lastLine <= 2)
        return 4 + lastLine;
    return paragraph;
}

int16_t KentenCharacterCode(uint8_t kind, int16_t custom)
{
    // The ten built-in kinds map to the character codes 0x30 to 0x39 in order: kind 1 gives 0x30,
    // kind 10 gives 0x39. SetCharacter has no influence on them.
    if (kind >= 1 && kind <= 10)
        return int16_t(0x30 + kind - 1);
    // Kind 0 has no mark and gives 0, as does any number above 11.
    return kind == 11 ? custom : 0;
}

} // namespace orientyl

// These lines stand outside the namespace and so use qualified names. They have to stay in this
// source file, because the classes are in an unnamed namespace and cannot be named from another
// one.
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CAsianComposeSettings, kAsianComposeSettingsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CAsianGridSettings, kAsianGridSettingsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CTatechuyokoSettings, kTatechuyokoSettingsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CWarichuSettings, kWarichuSettingsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CRubySettings, kRubySettingsImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(orientyl::CKentenSettings, kKentenSettingsImpl)
