// The reader's table of attribute tags: one entry per attribute class that
// carries the tagged-text handler, with the tag's two names, the class, the
// handler's value interface, the text-attribute level (1 paragraph) and the
// kind (0 text attribute, 1 row, 2 column, 3 cell, 4 table). Names are
// compared after trimming Unicode white space; the first entry whose long or
// short name equals the name wins.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>

namespace taggedtext {

enum TTHandlerKind : int16_t {
    kTTHandlerTextAttribute = 0,
    kTTHandlerRow = 1,
    kTTHandlerColumn = 2,
    kTTHandlerCell = 3,
    kTTHandlerTable = 4,
};

struct TTHandlerEntry {
    int16_t level = 0; // 1: a paragraph attribute; 0 for table attributes
    ClassID attributeClass;
    ZelIID valueInterface;
    std::u16string longName;
    std::u16string shortName;
    TTHandlerKind kind = kTTHandlerTextAttribute;
};

// TrimUnicodeSpace: the text without the characters of the Unicode
// separator class at either end.
std::u16string_view TrimUnicodeSpace(std::u16string_view text);
void TrimUnicodeSpace(std::u16string& text);

class TTHandlerTable {
public:
    TTHandlerTable() = default;
    TTHandlerTable(const TTHandlerTable&) = delete;
    TTHandlerTable& operator=(const TTHandlerTable&) = delete;

    void Clear();
    // Names are trimmed as they are stored.
    void Add(TTHandlerEntry entry);
    bool Empty() const { return m_entries.empty(); }
    const std::deque<TTHandlerEntry>& Entries() const { return m_entries; }

    int32_t LookupHandlerIndex(std::u16string_view name) const; // -1 when none
    const TTHandlerEntry* Lookup(std::u16string_view name) const;
    bool LookupHandlerClass(std::u16string_view name, ClassID& attributeClass, ZelIID& valueInterface) const;
    bool LookupHandlerLevel(std::u16string_view name, int16_t& level) const;
    bool LookupHandlerKind(std::u16string_view name, TTHandlerKind& kind) const;

private:
    std::deque<TTHandlerEntry> m_entries; // stable: the index holds views of their names
    std::unordered_map<std::u16string_view, int32_t> m_index; // name -> first entry with it
};

// Empties the table and fills it with one entry per class of the host's
// object model that carries the tagged-text handler (ITTAttrHandler), in the
// model's class order: a text attribute (with the level its report interface
// answers) or a table attribute (with its scope as the kind); a class that is
// neither is passed over. host is the host object.
void BuildHandlerTable(TTHandlerTable& table, IZelUnknown* host);

} // namespace taggedtext
