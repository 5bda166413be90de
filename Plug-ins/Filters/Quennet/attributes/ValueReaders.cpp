// Typed readers of engine values and the double-byte character counter.
#include "Plug-ins/Filters/Quennet/attributes/ValueReaders.h"

#include "Platform/Public/WideString.h"
#include "Platform/Win32/CodePages.h"

#include <string>

namespace quennet {

using namespace orvelle;

namespace {

// A source text in UTF-16: through its script's code page, else as the
// host's own UTF-8.
std::u16string Decode(const OVString& text)
{
    const uint32_t codePage = CodePageOfScript(text.GetScript());
    std::u16string out;
    // The UTF-8 reading serves two cases, a script without a code page and a failed conversion.
    // The assignment replaces anything the failed attempt left in out.
    if (codePage == 0 || !win32::FromCodePageReplacing(codePage, text.Text(), out, nullptr))
        out = zeltext::UTF8ToUTF16(text.Text());
    return out;
}

bool ReadsAsBoolean(const Value* value, int32_t& out)
{
    if (const auto* b = dynamic_cast<const ValueBool16*>(value)) {
        // Any nonzero value becomes exactly 1, so callers may compare with 1.
        out = b->Get() != 0 ? 1 : 0;
        return true;
    }
    return false;
}

bool ReadsAsInteger(const Value* value, int32_t& out)
{
    // Signed 16-bit values keep their sign and unsigned ones stay positive: 65535 is read as
    // 65535, not -1. On any other kind, or null, out is left alone, so the caller must have set a
    // default.
    if (const auto* v = dynamic_cast<const ValueInteger32*>(value))
        out = v->Get();
    else if (const auto* v16 = dynamic_cast<const ValueInteger16*>(value))
        out = v16->Get();
    else if (const auto* u = dynamic_cast<const ValueUnInteger32*>(value))
        out = static_cast<int32_t>(u->Get());
    else if (const auto* u16 = dynamic_cast<const ValueUnInteger16*>(value))
        out = u16->Get();
    else
        return false;
    return true;
}

} // namespace

void GetRealValue(const Value* value, double& out)
{
    GetNumberValue(value, out);
}

void GetNumberValue(const Value* value, double& out)
{
    // Set first, so that null or a value of another kind reads as 0.
    out = 0.0;
    int32_t integer = 0;
    // Unsigned 32-bit values are tested before ReadsAsInteger, which would squeeze them into an
    // int32_t: 4000000000 would come out as -294967296. Booleans are not read here and give 0.
    if (const auto* length = dynamic_cast<const ValueLength*>(value))
        out = length->GetLength();
    else if (const auto* real = dynamic_cast<const ValueOVReal*>(value))
        out = real->Get();
    else if (const auto* u = dynamic_cast<const ValueUnInteger32*>(value))
        out = double(u->Get());
    else if (ReadsAsInteger(value, integer))
        out = double(integer);
}

void GetPlainReal(const Value* value, double& out)
{
    out = 0.0;
    // Accepts this one kind only; a length or an integer gives 0, unlike in GetNumberValue.
    if (const auto* real = dynamic_cast<const ValueOVReal*>(value))
        out = real->Get();
}

void GetAngleValue(const Value* value, double& out)
{
    out = 0.0;
    if (const auto* angle = dynamic_cast<const ValueAngle*>(value))
        out = angle->GetAngle();
}

void GetBooleanValue(const Value* value, int32_t& out)
{
    out = 0;
    ReadsAsBoolean(value, out);
}

void GetIntegerValue(const Value* value, int32_t& out)
{
    out = 0;
    // Booleans are tried only when no integer kind matches. If both fail, the 0 set above stands.
    if (!ReadsAsInteger(value, out))
        ReadsAsBoolean(value, out);
}

void GetCountValue(const Value* value, int32_t& out)
{
    GetIntegerValue(value, out);
}

void GetReferenceValue(const Value* value, int32_t& out)
{
    // No reference is -1 and not 0, so that 0 can still be an ID.
    out = -1;
    if (const auto* id = dynamic_cast<const ValueOVID*>(value))
        out = static_cast<int32_t>(id->Get());
}

void GetCharacterValue(const Value* value, char16_t& out)
{
    if (const auto* c = dynamic_cast<const ValueChar*>(value)) {
        out = c->Get();
        return;
    }
    if (const auto* text = dynamic_cast<const ValueString*>(value)) {
        const std::u16string units = Decode(text->GetString());
        // Takes the first UTF-16 unit only. Empty text leaves the caller's character as it was.
        if (!units.empty())
            out = units.front();
        return;
    }
    // Must come before the integer reading, which gives 0 for null and would overwrite the
    // caller's character with a NUL.
    if (!value)
        return;
    int32_t integer = 0;
    GetIntegerValue(value, integer);
    // An integer is taken as a character code, cut to its low 16 bits: 65 gives 'A'.
    out = static_cast<char16_t>(integer);
}

void GetTextValue(const Value* value, ZelString& out)
{
    if (const auto* c = dynamic_cast<const ValueChar*>(value)) {
        // A single character is added to the text already in out, whereas a string below replaces
        // it.
        out.Append(zeltext::UTF16ToUTF8(std::u16string(1, char16_t(c->Get()))));
    } else if (const auto* text = dynamic_cast<const ValueString*>(value)) {
        const OVString& source = text->GetString();
        out = ZelString(zeltext::UTF16ToUTF8(Decode(source)));
        // A script of -1 is not copied, so the new string keeps the script it was constructed
        // with.
        if (source.GetScript() != -1)
            out.SetScript(source.GetScript());
    }
}

void GetNamedTextValue(const Value* value, ZelString& out)
{
    if (const auto* text = dynamic_cast<const ValueString*>(value))
        out = ZelString(zeltext::UTF16ToUTF8(Decode(text->GetString())));
}

void GetPointValue(const Value* value, double& x, double& y)
{
    // No default is written: for null or another kind x and y keep the caller's values, so they
    // must be initialised beforehand.
    if (const auto* point = dynamic_cast<const ValuePoint*>(value)) {
        x = point->GetX();
        y = point->GetY();
    }
}

void GetRectValue(const Value* value, double& left, double& top, double& right, double& bottom)
{
    if (const auto* rect = dynamic_cast<const ValueRectangle*>(value)) {
        left = rect->GetRect().Left();
        top = rect->GetRect().Top();
        right = rect->GetRect().Right();
        bottom = rect->GetRect().Bottom();
    }
}

void GetMatrixValue(const Value* value, OVMatrix& out)
{
    if (const auto* matrix = dynamic_cast<const ValueMatrix*>(value))
        out = matrix->GetMatrix();
}

uint32_t CodePageOfScript(int32_t script)
{
    switch (script) {
    case 1:
        return 932;
    case 2:
        return 950;
    case 3:
        return 949;
    case 25:
        return 936;
    default:
        return 0;
    }
}

bool IsPossibleLeadByte(int32_t script, uint8_t byte)
{
    const uint32_t codePage = CodePageOfScript(script);
    // The test for 0 comes first because Windows takes code page 0 as the system default, and the
    // answer would then depend on the machine.
    return codePage != 0 && win32::IsDBCSLeadByteEx(codePage, byte);
}

bool IsPossibleSecondByte(int32_t script, uint8_t byte)
{
    switch (CodePageOfScript(script)) {
    case 932: // Shift-JIS: 0x40-0x7e and 0x80-0xfc
        return byte >= 0x40 && byte <= 0xfc && byte != 0x7f;
    case 949: // Unified Hangul: 0x41-0x5a, 0x61-0x7a, 0x81-0xfe
        return (byte >= 0x41 && byte <= 0x5a) || (byte >= 0x61 && byte <= 0x7a) || (byte >= 0x81 && byte <= 0xfe);
    case 936:
    case 950: // GBK, Big5: 0x40-0x7e and 0x80-0xfe
        return byte >= 0x40 && byte <= 0xfe && byte != 0x7f;
    default:
        return false;
    }
}

int32_t CountCharacters(const char* bytes, int32_t length, int32_t script)
{
    if (length <= 0 || !bytes)
        return 0;
    // A shortcut: script 0 has no code page, so the loop would count one character per byte
    // anyway.
    if (script == 0)
        return length;
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++count) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        // A pair needs a lead byte, a following byte within length and a valid second byte;
        // otherwise the byte counts alone. In script 1, 0x82 0xa0 0x41 is 2 characters, and so is
        // 0x82 0x20, as 0x20 cannot be a second byte. Testing i + 1 first keeps a lead byte at the
        // very end from reading past the buffer.
        if (i + 1 < length && IsPossibleLeadByte(script, lead) &&
            IsPossibleSecondByte(script, static_cast<uint8_t>(bytes[i + 1])))
            i += 2;
        else
            i += 1;
    }
    return count;
}

} // namespace quennet
