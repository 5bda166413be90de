// The string tables of one plug-in, by feature set and language. The
// plug-in's LocaleIndex for type 504 says which table serves a language
// (language 254 serves every language); without an index each table serves
// the language it names.
#pragma once

#include "Platform/Public/PlugInResources.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

namespace host {

// The resource name a locale index gives for (feature set, language): the
// entry for this feature set and language, then any feature set and this
// language, then the every-language entries in the same order; entries whose
// resource does not exist are passed over.
std::optional<uint32_t> ResolveLocaleIndex(std::span<const zelres::LocaleEntry> entries, uint16_t featureSet,
                                           uint16_t language, const std::function<bool(uint32_t)>& exists);

class StringCatalog {
public:
    void AddTable(uint32_t name, const zelres::StringTable& table);
    void AddIndex(const zelres::LocaleIndex& index);

    // The translation of the key in the table serving (feature set,
    // language), or none.
    std::optional<std::string> Translate(const std::string& key, uint16_t featureSet, uint16_t language) const;

private:
    using Table = std::unordered_map<std::string, std::string>;
    const Table* TableFor(uint16_t featureSet, uint16_t language) const;

    std::map<uint32_t, Table> m_tables;           // by resource name
    std::map<uint32_t, uint32_t> m_tableLanguage; // resource name -> the language it names
    std::vector<zelres::LocaleEntry> m_index;
    bool m_hasIndex = false;
};

} // namespace host
