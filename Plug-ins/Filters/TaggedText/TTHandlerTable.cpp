/*
 * Fills the table of attribute tags from the host's classes and answers lookups by tag name.
 * BuildHandlerTable makes an object of each class the iterator gives, asks it for level or scope,
 * value interface and names, and hands the entry to Add, which indexes it under both names. The
 * lookups all go through LookupHandlerIndex, so they trim and match alike.
 */
#include "Plug-ins/Filters/TaggedText/TTHandlerTable.h"

#include "Plug-ins/Filters/TaggedText/ITTAttrHandler.h"
#include "Required/Gridmere/attributes/ITableAttr.h"

#include "Platform/Public/IObjectModel.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"

namespace taggedtext {

namespace {
bool IsUnicodeSpace(char16_t c) { return UnicodeClass::IsOfClass(c, UnicodeClass::kSeparator); }
} // namespace

// Answers a view into the caller's characters, valid only as long as they are.
std::u16string_view TrimUnicodeSpace(std::u16string_view text)
{
    while (!text.empty() && IsUnicodeSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsUnicodeSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The trimmed view points into text itself, so it is copied to a string of its own before text is
// replaced.
void TrimUnicodeSpace(std::u16string& text) { text = std::u16string(TrimUnicodeSpace(std::u16string_view(text))); }

void TTHandlerTable::Clear()
{
    m_entries.clear();
    m_index.clear();
}

void TTHandlerTable::Add(TTHandlerEntry entry)
{
    TrimUnicodeSpace(entry.longName);
    TrimUnicodeSpace(entry.shortName);
    int32_t index = int32_t(m_entries.size());
    // The index keys must be views of the stored strings, since the argument's are moved from and
    // end with the call; the deque leaves earlier entries in place as it grows. emplace does not
    // replace a name already present: if entries 0 and 3 share one, it still leads to 0.
    const TTHandlerEntry& stored = m_entries.emplace_back(std::move(entry));
    m_index.emplace(stored.longName, index);
    m_index.emplace(stored.shortName, index);
}

int32_t TTHandlerTable::LookupHandlerIndex(std::u16string_view name) const
{
    auto it = m_index.find(TrimUnicodeSpace(name));
    return it == m_index.end() ? -1 : it->second;
}

const TTHandlerEntry* TTHandlerTable::Lookup(std::u16string_view name) const
{
    int32_t i = LookupHandlerIndex(name);
    return i < 0 ? nullptr : &m_entries[size_t(i)];
}

// On a miss the output parameters keep their old values, here and in the two functions below, so
// test the answer before using them.
bool TTHandlerTable::LookupHandlerClass(std::u16string_view name, ClassID& attributeClass,
                                        ZelIID& valueInterface) const
{
    const TTHandlerEntry* e = Lookup(name);
    if (e) {
        attributeClass = e->attributeClass;
        valueInterface = e->valueInterface;
    }
    return e != nullptr;
}

bool TTHandlerTable::LookupHandlerLevel(std::u16string_view name, int16_t& level) const
{
    const TTHandlerEntry* e = Lookup(name);
    if (e)
        level = e->level;
    return e != nullptr;
}

bool TTHandlerTable::LookupHandlerKind(std::u16string_view name, TTHandlerKind& kind) const
{
    const TTHandlerEntry* e = Lookup(name);
    if (e)
        kind = e->kind;
    return e != nullptr;
}

void BuildHandlerTable(TTHandlerTable& table, IZelUnknown* host)
{
    table.Clear();
    // If the host gives no object model or no iterator, the table stays empty; its old entries are
    // already gone.
    InterfacePtr<IObjectModel> model(host, IID_IOBJECTMODEL);
    InterfacePtr<IClassIterator> classes(model ? model->NewClassIterator(IID_ITTATTRHANDLER) : nullptr);
    if (!classes)
        return;
    for (ClassID cls = classes->Next(); cls != kInvalidClass; cls = classes->Next()) {
        InterfacePtr<ITTAttrHandler> handler(static_cast<ITTAttrHandler*>(CreateObject(cls, IID_ITTATTRHANDLER)));
        if (!handler)
            continue;
        TTHandlerEntry entry;
        // The text-attribute interface is asked for first, so a class that had both would count as
        // a text attribute.
        if (InterfacePtr<IAttributeReporter> reporter(handler, IAttributeReporter::kDefaultIID); reporter) {
            entry.level = int16_t(reporter->GetLevel());
            entry.kind = kTTHandlerTextAttribute;
        } else if (InterfacePtr<gridmere::ITableAttrInfo> scope(handler, gridmere::ITableAttrInfo::kDefaultIID); scope) {
            // Scopes 0 to 3 become kinds 1 to 4, because kind 0 is the text attribute: scope 2
            // gives kTTHandlerCell. Any other scope has no kind, and its class is passed over.
            const int32_t s = scope->GetScope();
            if (s < 0 || s > 3)
                continue;
            entry.level = 0;
            entry.kind = TTHandlerKind(s + 1);
        } else {
            continue;
        }
        entry.attributeClass = cls;
        handler->GetValueInterfaceID(entry.valueInterface);
        ZelString name;
        handler->GetLongTagName(name);
        entry.longName = WideString(name).Get();
        name.Clear();
        handler->GetShortTagName(name);
        entry.shortName = WideString(name).Get();
        table.Add(std::move(entry));
    }
}

} // namespace taggedtext
