// Typed readers of engine values, for every mapper of the conversion. A
// reader takes a value that may be null and changes its out-parameter only
// for a value of a kind it reads. The number, boolean and integer readers
// first clear it (0, 0.0), the reference reader sets -1; the text,
// character, point, rectangle, matrix and enumeration readers leave the
// caller's value otherwise. No reader deletes the value: the getter's copy
// stays the caller's.
//
// The engine's value kinds stand for its type codes: ValueLength a length
// in points (50), ValueOVReal a plain real (61), ValueInteger32/16 the signed
// integers (76/77), ValueUnInteger32/16 the unsigned ones (94/95),
// ValueBool16 the 16-bit boolean (9), ValueChar one UTF-16 unit (11),
// ValueString a text with its script (79), ValueOVID an element reference
// (37), ValueAngle an angle (1), and each enumeration kind its own code.
#pragma once

#include "Platform/Orvelle/Values.h"
#include "Platform/Public/ZelString.h"

#include <cstddef>
#include <cstdint>

namespace quennet {

// A length in points; else as GetNumberValue.
void GetRealValue(const orvelle::Value* value, double& out);
// Lengths (points), plain reals and the four integers (16-bit ones
// extended by their sign); 0.0 for anything else.
void GetNumberValue(const orvelle::Value* value, double& out);
// A plain real only.
void GetPlainReal(const orvelle::Value* value, double& out);
void GetAngleValue(const orvelle::Value* value, double& out);
// 0 or 1.
void GetBooleanValue(const orvelle::Value* value, int32_t& out);
// The four integers; any other kind is read as a boolean.
void GetIntegerValue(const orvelle::Value* value, int32_t& out);
// The engine has no count kind apart from its integers: as GetIntegerValue.
void GetCountValue(const orvelle::Value* value, int32_t& out);
// An element reference's engine ID; -1 when absent.
void GetReferenceValue(const orvelle::Value* value, int32_t& out);
// A character; a text's first UTF-16 unit (its script's code page);
// anything else as GetIntegerValue.
void GetCharacterValue(const orvelle::Value* value, char16_t& out);
// A character is appended; a text replaces the string (UTF-8 from its
// script's code page), its script kept with it.
void GetTextValue(const orvelle::Value* value, ZelString& out);
// A text, its script not kept.
void GetNamedTextValue(const orvelle::Value* value, ZelString& out);
void GetPointValue(const orvelle::Value* value, double& x, double& y);
void GetRectValue(const orvelle::Value* value, double& left, double& top, double& right, double& bottom);
void GetMatrixValue(const orvelle::Value* value, orvelle::OVMatrix& out);

// One enumeration reader per enumeration kind: the kind is the accepted
// type code, the reader the same for all.
template <class EnumKind>
void GetEnumValue(const orvelle::Value* value, int32_t& out)
{
    if (const auto* e = dynamic_cast<const EnumKind*>(value))
        out = static_cast<int32_t>(e->Get());
}

// The code page of a source script (Japanese 932, traditional Chinese 950,
// Korean 949, simplified Chinese 936); 0 for the one-byte scripts.
uint32_t CodePageOfScript(int32_t script);
bool IsPossibleLeadByte(int32_t script, uint8_t byte);
bool IsPossibleSecondByte(int32_t script, uint8_t byte);

// Characters in the bytes of a run: script 0 counts bytes; otherwise a
// lead byte followed, inside the length, by a second byte is one
// character. 0 for a non-positive length.
int32_t CountCharacters(const char* bytes, int32_t length, int32_t script);

} // namespace quennet
