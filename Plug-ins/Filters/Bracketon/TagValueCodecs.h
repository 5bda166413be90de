// The value codecs of the attribute tag handlers: for each family, the
// value text of a tag read into a value (with the status the reader turns
// into its messages) and a value written as text. A read always answers a
// value to store: where the text cannot be used it is the default the
// caller passes (the host's default of the attribute), or, for the families
// that read no default, the value named at each codec. Values that name
// document resources go through TTDocumentResources.
#pragma once

#include "Plug-ins/Filters/Bracketon/TagHandlerRows.h"
#include "Plug-ins/Filters/TaggedText/ITTAttrHandler.h"
#include "Plug-ins/Filters/TaggedText/TTColorTable.h"

#include "Platform/Public/IDType.h"
#include "Platform/Public/TabStop.h"

#include <string>
#include <variant>

namespace bracketon {

using taggedtext::kTTValueEmpty;
using taggedtext::kTTValueNotConverted;
using taggedtext::kTTValueOK;
using taggedtext::kTTValueOutOfRange;
using taggedtext::TTValueStatus;

struct TTPoint {
    double x = 0, y = 0;
    bool operator==(const TTPoint&) const = default;
};

// int64_t carries the integer families, booleans, enumerations, UIDs and
// class IDs; double the reals; std::string a font style; std::u16string a
// wide string.
using TTValue = std::variant<std::monostate, int64_t, double, std::string, std::u16string, TTPoint, TabStopTable>;

// The value interface a family reads and writes through.
ZelIID FamilyValueInterface(TTFamily family);
// What a handler answers to GetValueInterfaceID (three handlers answer
// another interface than their family's).
ZelIID AnsweredValueInterface(const TTHandlerRow& row);
// Whether the family reads the host's default (the others store the value
// named at their codec).
bool FamilyReadsDefault(TTFamily family);

// The document's resources that values name.
class TTDocumentResources : public virtual taggedtext::TTColorHost {
public:
    // The swatch's text as WriteColorDefinition gives it (full off).
    virtual std::string ColorText(UID swatch) = 0;
    // The family of that name, added to the document when it lacks it.
    virtual UID FontFamily(const std::string& name) = 0;
    virtual std::string FontFamilyName(UID family) = 0; // empty: no such family
    virtual UID DocumentLanguage(const std::string& name) = 0; // kInvalidUID: none
    // Adds the application's language of that name to the document; false
    // when the application has none.
    virtual bool AddApplicationLanguage(const std::string& name) = 0;
    virtual std::string LanguageName(UID language) = 0; // empty: none
    // The lists' answers for a name (kInvalidUID when they know none).
    virtual UID KinsokuTable(const std::string& name) = 0;
    virtual UID MojikumiTable(const std::string& name) = 0;
    virtual std::string TableName(UID table) = 0;
    virtual int32_t ProviderCount(uint32_t service) = 0;
    virtual std::string ProviderName(uint32_t service, int32_t index) = 0;
    virtual ClassID ProviderClass(uint32_t service, int32_t index) = 0;
    virtual ClassID DefaultProvider(uint32_t service) = 0;
};

// A number value as a real or an integer (a real is truncated); 0 for any
// other value.
double AsDouble(const TTValue& value);
int64_t AsInt(const TTValue& value);

struct TTRead {
    TTValueStatus status;
    TTValue value;
};

// resources may be null for the families that name none.
TTRead ReadValue(const TTHandlerRow& row, const std::string& text, const TTValue& defaultValue,
                 TTDocumentResources* resources);
// defaultValue serves the kerning family, which writes its default unscaled.
std::string WriteValue(const TTHandlerRow& row, const TTValue& value, TTDocumentResources* resources,
                       const TTValue& defaultValue = {});

// The service of the composer family's handlers: 0x201 paragraph composers,
// 0x202 pair-kerning methods.
uint32_t ServiceOf(const TTHandlerRow& row);

// The built-in kinsoku tables under their names in documents.
inline constexpr const char* kKinsokuSoftName = "\xe5\xbc\xb1\xe3\x81\x84\xe7\xa6\x81\xe5\x89\x87";       // 弱い禁則
inline constexpr const char* kKinsokuHardName = "\xe5\xbc\xb7\xe3\x81\x84\xe7\xa6\x81\xe5\x89\x87";       // 強い禁則
inline constexpr const char* kKinsokuNoneName = "\xe7\xa6\x81\xe5\x89\x87\xe3\x81\x97\xe3\x81\xaa\xe3\x81\x84"; // 禁則しない

} // namespace bracketon
