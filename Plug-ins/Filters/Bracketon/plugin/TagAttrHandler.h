// The handler object every attribute class of a tagged-text tag carries: one
// implementation per row of the handler table, the row giving its names, its
// class and its value codec. The handler keeps no value: every read and
// write goes to the attribute object's value interface.
#pragma once

#include "Plug-ins/Filters/Bracketon/TagHandlerRows.h"
#include "Plug-ins/Filters/Bracketon/TagValueCodecs.h"
#include "Plug-ins/Filters/TaggedText/ITTAttrHandler.h"

#include "Platform/Public/ZelImplementation.h"

namespace bracketon {

// The attribute's value through its family's value interface; an empty value
// when the object lacks that interface.
TTValue LoadValue(IZelUnknown* attribute, const TTHandlerRow& row);
// False when the object lacks the family's value interface.
bool StoreValue(IZelUnknown* attribute, const TTHandlerRow& row, const TTValue& value);

class CTagAttrHandler : public CZelImplementation<taggedtext::ITTAttrHandler> {
public:
    CTagAttrHandler(IZelUnknown* boss, const TTHandlerRow& row) : CZelImplementation(boss), m_row(row) {}

    void GetLongTagName(ZelString& out) override { out = ZelString(m_row.longTag); }
    void GetShortTagName(ZelString& out) override { out = ZelString(m_row.shortTag); }
    void WriteValue(ZelString& out, IDataBase* db) override;
    taggedtext::TTValueStatus ReadValue(const ZelString& text, IDataBase* db) override;
    void GetValueInterfaceID(ZelIID& out) override { out = AnsweredValueInterface(m_row); }
    void GetAttributeClassID(ClassID& out) override { out = ClassID(m_row.answersClass); }
    void StreamValue(IZelStream* stream, int32_t encoding, IDataBase* db) override;
    void ReadValueFromStream(IZelStream*, int32_t, IDataBase*) override {}
    void WriteValueToStream(IZelStream* stream, int32_t encoding, IDataBase* db) override;

    // The attribute's default: the host's default attribute of the class,
    // or for the colour family the host's default swatch; empty for the
    // families that read none.
    virtual TTValue GetDefaultValue(IDataBase* db);

    const TTHandlerRow& Row() const { return m_row; }

private:
    const TTHandlerRow& m_row;
};

// The implementation of row I of the handler table.
template <size_t I>
class CTagHandler final : public CTagAttrHandler {
public:
    explicit CTagHandler(IZelUnknown* boss) : CTagAttrHandler(boss, HandlerRows()[I]) {}
};

} // namespace bracketon
