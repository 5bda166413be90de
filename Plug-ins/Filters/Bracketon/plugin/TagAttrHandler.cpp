/*
 * Carries one attribute value between an attribute object, the text of a tag and a byte stream,
 * guided by the row of the handler table. LoadValue and StoreValue both end in Transfer, which
 * turns the row's family into a value interface and a C++ type and moves the value as a TTValue.
 * The handler's methods join these to the codecs: WriteValue loads and then formats, ReadValue
 * parses and then stores. WriteValueToStream builds on WriteValue, adding escaping and encoding.
 * The handler itself holds just the row, so results depend on the attribute object and the
 * database given with the call.
 */
#include "Plug-ins/Filters/Bracketon/plugin/TagAttrHandler.h"

#include "Plug-ins/Filters/Bracketon/plugin/DocumentResources.h"
#include "Plug-ins/Filters/TaggedText/TTTextConverter.h"

#include "Required/Gridmere/attributes/ITableAttr.h"

#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/WideString.h"

#include <memory>

namespace bracketon {

namespace {

// Reads or writes the value through interface I under iid: get answers the
// value, set stores it. False when the object lacks the interface.
template <class I, class Get, class Set>
bool Through(IZelUnknown* attribute, ZelIID iid, bool store, Get get, Set set, TTValue& value)
{
    InterfacePtr<I> p(attribute, iid);
    if (!p)
        return false;
    // A store leaves value alone; set reads it through its own capture. A load overwrites it.
    if (store)
        set(*p);
    else
        value = get(*p);
    // True means the interface was found, not that value held the kind of data the family expects.
    return true;
}

// Every family, both ways: the one place that knows which C++ type stands
// behind each value interface.
template <class Choice>
bool ThroughChoice(IZelUnknown* attribute, ZelIID iid, bool store, TTValue& value)
{
    // For attribute types whose GetValue and SetValue deal in a 32-bit number; the number travels
    // in the TTValue as int64_t.
    return Through<Choice>(
        attribute, iid, store, [](Choice& p) { return TTValue(int64_t(p.GetValue())); },
        [&](Choice& p) { p.SetValue(int32_t(AsInt(value))); }, value);
}

// A new family needs its case here and its interface in FamilyValueInterface, and the two must
// agree. The load and store lambdas of a case must use the same TTValue alternative, or a loaded
// value could not be stored back.
bool Transfer(IZelUnknown* attribute, const TTHandlerRow& row, bool store, TTValue& value)
{
    const ZelIID iid = FamilyValueInterface(row.family);
    switch (row.family) {
    // These three differ in how their text is read and written, not in how the number is kept, so
    // they share one accessor.
    case TTFamily::Real:
    case TTFamily::Tracking:
    case TTFamily::Kerning:
        return Through<ITextAttrRealNumber>(
            attribute, iid, store, [](ITextAttrRealNumber& p) { return TTValue(p.Get()); },
            [&](ITextAttrRealNumber& p) { p.Set(AsDouble(value)); }, value);
    case TTFamily::TableReal:
        return Through<gridmere::ITableAttrReal>(
            attribute, iid, store, [](gridmere::ITableAttrReal& p) { return TTValue(double(p.GetValue())); },
            [&](gridmere::ITableAttrReal& p) { p.SetValue(ZelReal(AsDouble(value))); }, value);
    // The cast narrows to 16 bits, so the number must already fit: 70000 would be stored as 4464.
    case TTFamily::Int16:
        return Through<ITextAttrInt16>(
            attribute, iid, store, [](ITextAttrInt16& p) { return TTValue(int64_t(p.Get())); },
            [&](ITextAttrInt16& p) { p.Set(int16_t(AsInt(value))); }, value);
    case TTFamily::TableInt32:
        return Through<gridmere::ITableAttrInt32>(
            attribute, iid, store, [](gridmere::ITableAttrInt32& p) { return TTValue(int64_t(p.GetValue())); },
            [&](gridmere::ITableAttrInt32& p) { p.SetValue(int32_t(AsInt(value))); }, value);
    case TTFamily::StrokeType:
        return Through<gridmere::ITableAttrStrokeType>(
            attribute, iid, store, [](gridmere::ITableAttrStrokeType& p) { return TTValue(int64_t(p.GetValue())); },
            [&](gridmere::ITableAttrStrokeType& p) { p.SetValue(int32_t(AsInt(value))); }, value);
    // The class travels as its ID number. Going back through uint32_t keeps an ID with the top bit
    // set intact.
    case TTFamily::CellType:
        return Through<gridmere::ITableAttrCellType>(
            attribute, iid, store, [](gridmere::ITableAttrCellType& p) { return TTValue(int64_t(p.GetValue().Get())); },
            [&](gridmere::ITableAttrCellType& p) { p.SetValue(ClassID(uint32_t(AsInt(value)))); }, value);
    case TTFamily::TableColor:
        return Through<gridmere::ITableAttrUID>(
            attribute, iid, store, [](gridmere::ITableAttrUID& p) { return TTValue(int64_t(p.GetValue().Get())); },
            [&](gridmere::ITableAttrUID& p) { p.SetValue(UID(uint32_t(AsInt(value)))); }, value);
    // Any number but 0 stores kTrue, and a load answers 0 or 1, so a stored 5 reads back as 1.
    case TTFamily::Boolean:
        return Through<ITextAttrBoolean>(
            attribute, iid, store, [](ITextAttrBoolean& p) { return TTValue(int64_t(p.Get() ? 1 : 0)); },
            [&](ITextAttrBoolean& p) { p.Set(AsInt(value) ? kTrue : kFalse); }, value);
    // Just the UID passes here, whatever it refers to; turning it into a name or back needs the
    // document resources, which this level does not have.
    case TTFamily::Color:
    case TTFamily::FontFamily:
    case TTFamily::Language:
    case TTFamily::KinsokuTable:
    case TTFamily::MojikumiTable:
        return Through<ITextAttrUID>(
            attribute, iid, store, [](ITextAttrUID& p) { return TTValue(int64_t(p.Get().Get())); },
            [&](ITextAttrUID& p) { p.Set(UID(uint32_t(AsInt(value)))); }, value);
    case TTFamily::ServiceProvider:
        return Through<ITextAttrClassID>(
            attribute, iid, store, [](ITextAttrClassID& p) { return TTValue(int64_t(p.Get().Get())); },
            [&](ITextAttrClassID& p) { p.Set(ClassID(uint32_t(AsInt(value)))); }, value);
    case TTFamily::FontStyle:
        return Through<ITextAttrFont>(
            attribute, iid, store, [](ITextAttrFont& p) { return TTValue(p.GetStyleName().GetPlatformString()); },
            [&](ITextAttrFont& p) {
                // A value of another kind, the empty one included, stores an empty style name
                // rather than keeping the old one.
                const std::string* name = std::get_if<std::string>(&value);
                p.Set(ZelString(name ? *name : std::string()), {});
            },
            value);
    case TTFamily::WideString:
        return Through<ITextAttrWideString>(
            attribute, iid, store, [](ITextAttrWideString& p) { return TTValue(p.Get().Get()); },
            [&](ITextAttrWideString& p) {
                // As with the style name, a value that is not wide text clears the attribute.
                const std::u16string* text = std::get_if<std::u16string>(&value);
                p.Set(WideString(text ? *text : std::u16string()));
            },
            value);
    case TTFamily::Point:
        return Through<ITextAttrPoint>(
            attribute, iid, store, [](ITextAttrPoint& p) { return TTValue(TTPoint{p.GetX(), p.GetY()}); },
            [&](ITextAttrPoint& p) {
                // Without a point in the value both coordinates become 0.
                const TTPoint* pt = std::get_if<TTPoint>(&value);
                p.Set(pt ? pt->x : 0, pt ? pt->y : 0);
            },
            value);
    case TTFamily::TabRuler:
        return Through<ITextAttrTabs>(
            attribute, iid, store, [](ITextAttrTabs& p) { return TTValue(p.Get()); },
            [&](ITextAttrTabs& p) {
                // A value that holds no tab table stores an empty table, which removes the stops
                // the attribute had.
                const TabStopTable* tabs = std::get_if<TabStopTable>(&value);
                p.Set(tabs ? *tabs : TabStopTable());
            },
            value);
    case TTFamily::AltGlyphForm:
        // A feature list, read and written as its form: not a 32-bit number
        // (its slots are not ITextAttrInt32's).
        return Through<IAlternateGlyphAttr>(
            attribute, iid, store, [](IAlternateGlyphAttr& p) { return TTValue(int64_t(p.GetForm())); },
            [&](IAlternateGlyphAttr& p) { p.SetForm(int32_t(AsInt(value))); }, value);
    // The CJK choices: 32-bit numbers too, each through its own type.
    case TTFamily::KinsokuType: return ThroughChoice<IKinsokuTypeAttr>(attribute, iid, store, value);
    case TTFamily::KinsokuHang: return ThroughChoice<IKinsokuHangTypeAttr>(attribute, iid, store, value);
    case TTFamily::LeadingModel: return ThroughChoice<ILeadingModelAttr>(attribute, iid, store, value);
    case TTFamily::GridAlign: return ThroughChoice<IGridAlignmentAttr>(attribute, iid, store, value);
    case TTFamily::RubyAlign: return ThroughChoice<IRubyAlignmentAttr>(attribute, iid, store, value);
    case TTFamily::RubySpacing: return ThroughChoice<IRubySpacingAttr>(attribute, iid, store, value);
    case TTFamily::RubyOverhang: return ThroughChoice<IRubyOverhangAttr>(attribute, iid, store, value);
    // A family added to TTFamily without a case of its own lands here too, so it must be one kept
    // behind ITextAttrInt32.
    default:
        // The glyph number, the special glyph and the host's enumerations:
        // 32-bit numbers.
        return Through<ITextAttrInt32>(
            attribute, iid, store, [](ITextAttrInt32& p) { return TTValue(int64_t(p.Get())); },
            [&](ITextAttrInt32& p) { p.Set(int32_t(AsInt(value))); }, value);
    }
}

} // namespace

// A null attribute also gives the empty value, so callers can pass on the result of a failed query
// unchecked.
TTValue LoadValue(IZelUnknown* attribute, const TTHandlerRow& row)
{
    TTValue value;
    if (!attribute || !Transfer(attribute, row, false, value))
        return {};
    return value;
}

bool StoreValue(IZelUnknown* attribute, const TTHandlerRow& row, const TTValue& value)
{
    // Transfer takes a changeable reference because it serves loads as well; the copy keeps the
    // caller's value const.
    TTValue v = value;
    return attribute && Transfer(attribute, row, true, v);
}

TTValue CTagAttrHandler::GetDefaultValue(IDataBase* db)
{
    // Families that read no default skip the host queries below.
    if (!FamilyReadsDefault(m_row.family))
        return {};
    // A colour default is a swatch of the given database, so it is asked of the document resources
    // and not of a default attribute. Without a database there are no resources, and the answer is
    // empty.
    if (m_row.family == TTFamily::Color) {
        std::unique_ptr<TTDocumentResources> resources = NewDocumentResources(db);
        return resources ? TTValue(int64_t(resources->DefaultSwatch(ClassID(m_row.answersClass)).Get())) : TTValue{};
    }
    // HostDefaultAttribute hands over one reference, which the pointer takes. LoadValue then asks
    // the object for the family's interface and copes with null when the host has no such default.
    InterfacePtr<IZelUnknown> defaultAttribute(HostDefaultAttribute(ClassID(m_row.answersClass), AnsweredValueInterface(m_row)));
    return LoadValue(defaultAttribute.get(), m_row);
}

void CTagAttrHandler::WriteValue(ZelString& out, IDataBase* db)
{
    std::unique_ptr<TTDocumentResources> resources = NewDocumentResources(db);
    // Kerning is the one family whose default is looked up for writing; the others pass an empty
    // value to the codec.
    TTValue defaultValue = m_row.family == TTFamily::Kerning ? GetDefaultValue(db) : TTValue{};
    // The namespace is spelled out because the plain name would find this member function instead
    // of the codec.
    out = ZelString(bracketon::WriteValue(m_row, LoadValue(Boss(), m_row), resources.get(), defaultValue));
}

taggedtext::TTValueStatus CTagAttrHandler::ReadValue(const ZelString& text, IDataBase* db)
{
    std::unique_ptr<TTDocumentResources> resources = NewDocumentResources(db);
    // The default goes along with the text, so the codec can answer it in place of a value it
    // cannot take from the text.
    TTRead read = bracketon::ReadValue(m_row, text.GetPlatformString(), GetDefaultValue(db), resources.get());
    // Stored whatever the status says. The status returned is the codec's alone and does not tell
    // whether the object had the interface.
    StoreValue(Boss(), m_row, read.value);
    return read.status;
}

void CTagAttrHandler::StreamValue(IZelStream* stream, int32_t encoding, IDataBase* db)
{
    if (!stream)
        return;
    // The stream's own direction decides, so one call serves both reading and writing.
    if (stream->IsReading())
        ReadValueFromStream(stream, encoding, db);
    else
        WriteValueToStream(stream, encoding, db);
}

void CTagAttrHandler::WriteValueToStream(IZelStream* stream, int32_t encoding, IDataBase* db)
{
    ZelString text;
    WriteValue(text, db);
    std::string bytes;
    // Escaping comes before encoding because it works on UTF-16 text. When the encoding fails
    // nothing is written, not even a part of the value.
    if (!stream || !taggedtext::TextInEncoding(taggedtext::EscapeText(WideString(text).Get()),
                                               taggedtext::TTEncoding(encoding), bytes))
        return;
    // The bytes go out bare, with no count before them and no terminator after, so the surrounding
    // tag syntax has to mark where the value ends.
    stream->XferBytes(bytes.data(), int32_t(bytes.size()));
}

} // namespace bracketon
