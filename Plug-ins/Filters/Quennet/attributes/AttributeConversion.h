// Attribute conversion: engine attribute elements to host attribute lists,
// one host attribute object per converted value, made by class and set
// through the class's value interface.
//
// The relative rule keeps a run's list to what changes. A converted value
// equal to the current record's (reals within 1e-8) makes nothing; one equal
// to the applied style's is recorded and its class touched (the run mapper
// clears that override so the text falls back to the style) but makes
// nothing; any other is recorded, touched and made. In style mode every
// present value is recorded in the style record and made.
//
// The state is the conversion's, set by the run and style mappers before
// each call and valid for that call only; one conversion runs at a time.
// Every entry point answers a new list the caller owns, or null when the
// element is null, of another kind, or a conversion exception stopped it
// (what was built so far is then dropped: the caller applies nothing).
#pragma once

#include "Plug-ins/Filters/Quennet/attributes/ParaAttrs.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDType.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quennet {

// The engine reader of Excel sheets: its paragraphs keep only the left
// indent and the alignment.
inline constexpr int32_t kExcelReaderID = 10;

struct AttributeConversionState {
    int32_t readerID = 0;
    std::vector<ClassID>* touchedClasses = nullptr; // append-only during a call
    int16_t characterStyleMode = 0;
    int16_t paragraphStyleMode = 0;
    ParaAttrs* currentParagraph = nullptr;
    ParaAttrs* styleParagraph = nullptr;
    CharAttrs* currentCharacter = nullptr;
    CharAttrs* styleCharacter = nullptr;
    HyphAttrs* styleHyphenation = nullptr; // fetched by the entry point
    JustAttrs* styleJustification = nullptr;
    int16_t dropCapSeen = 0;
    // The session object, borrowed: its application's font manager finds
    // the fonts, its service registry the linguistic manager. None: every
    // font counts as missing and no language converts.
    IZelUnknown* session = nullptr;
};

AttributeConversionState& GetAttributeConversionState();
// Everything back to its start (no records, no list, reader 0).
void ResetAttributeConversionState();

// Entry points.
std::unique_ptr<AttributeBossList> ConvertCharacterAttributes(const orvelle::Element* element, int16_t styleMode);
std::unique_ptr<AttributeBossList> ConvertCharacterDropCap(const orvelle::Element* element, int16_t styleMode);
std::unique_ptr<AttributeBossList> ConvertParagraphAttributes(const orvelle::Element* element, int16_t styleMode);
// A paragraph element's leading and character alignment, a hyphenation
// element's language: compared with the style record only.
std::unique_ptr<AttributeBossList> ConvertParagraphExtras(const orvelle::Element* element, int16_t styleMode);
std::unique_ptr<AttributeBossList> ConvertHyphenationAttributes(const orvelle::Element* element, int16_t styleMode);
std::unique_ptr<AttributeBossList> ConvertJustificationAttributes(const orvelle::Element* element, int16_t styleMode);
// The whole tab list as one tab-ruler attribute; never relative.
std::unique_ptr<AttributeBossList> ConvertTabList(const orvelle::Element* element, int16_t styleMode);

// The CJK runs, never relative: a ruby run (its first child, when it is
// character attributes, gives the ruby's formatting, every value it sets
// converted), a kenten run likewise, warichu on.
std::unique_ptr<AttributeBossList> ConvertRubyRun(const orvelle::Element* run);
std::unique_ptr<AttributeBossList> ConvertKentenRun(const orvelle::Element* run);
std::unique_ptr<AttributeBossList> ConvertWarichuAttributes(const orvelle::Element* element);

// The engine's dictionary language as the language attribute 0x1b1d: the
// document's language of that ID's name, made in the document (one undo
// step) the first time a conversion needs it. Engine value 44 and values
// outside 0-45 make nothing. Answers the language UID, kInvalidUID when
// nothing was made.
UID ConvertLanguage(int32_t engineLanguage, AttributeBossList* list);

// Attribute creation: the object made by class under the value interface,
// set, added to the list (which takes its reference) and released. Throw
// FailedAllocation when the class cannot be made under that interface.
void AddBooleanAttribute(AttributeBossList* list, bool16 value, ClassID cls);
void AddRealAttribute(AttributeBossList* list, double value, ClassID cls);
// Through the host's 16-bit number interface: values outside its range
// are held to it.
void AddIntegerAttribute(AttributeBossList* list, int32_t value, ClassID cls);
void AddUIDAttribute(AttributeBossList* list, UID value, ClassID cls, const char* message);
// An enumeration under its own IID (ITextAttrInt32's further IIDs).
void AddEnumAttribute(AttributeBossList* list, int32_t value, ClassID cls, ZelIID iid, const char* message);

} // namespace quennet
