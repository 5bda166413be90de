// The tagged-text handler of an attribute class: the tag's two names and the
// conversion of the attribute's value to and from a tag's value text. It
// lives on the attribute object (an add-in of the attribute's class) and has
// no reference count of its own: the IZelUnknown operations go to the
// attribute object. The same number is the ID of the plug-in that adds the
// handlers.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

class IDataBase;
class IZelStream;

namespace taggedtext {

// What ReadValue answers; a value is stored whatever the status.
enum TTValueStatus : int32_t {
    kTTValueOK = 0,
    kTTValueNotConverted = 1, // not a number where one is expected
    kTTValueOutOfRange = 2,   // outside the range, or an unknown keyword or name
    kTTValueEmpty = 3,        // no text (for languages also: a name known nowhere)
};

class ITTAttrHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x9301};

    virtual void GetLongTagName(ZelString& out) = 0;                               // 3
    virtual void GetShortTagName(ZelString& out) = 0;                              // 4
    // 5: the attribute's value as value text, replacing out's content.
    virtual void WriteValue(ZelString& out, IDataBase* db) = 0;
    // 6: sets the attribute's value from value text.
    virtual TTValueStatus ReadValue(const ZelString& text, IDataBase* db) = 0;
    virtual void GetValueInterfaceID(ZelIID& out) = 0;                             // 7
    virtual void GetAttributeClassID(ClassID& out) = 0;                            // 8
    // 9: a reading stream goes to 10, a writing one to 11.
    virtual void StreamValue(IZelStream* stream, int32_t encoding, IDataBase* db) = 0;
    virtual void ReadValueFromStream(IZelStream* stream, int32_t encoding, IDataBase* db) = 0; // 10
    virtual void WriteValueToStream(IZelStream* stream, int32_t encoding, IDataBase* db) = 0;  // 11

protected:
    ~ITTAttrHandler() = default;
};

constexpr ZelIID IID_ITTATTRHANDLER = ITTAttrHandler::kDefaultIID;

} // namespace taggedtext
