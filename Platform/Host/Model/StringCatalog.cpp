/*
 * Collects a plug-in's string tables and locale index entries, then answers each lookup in two
 * steps: one table is chosen for the feature set and language, and the key is sought in that table
 * alone.
 */
#include "Platform/Host/Model/StringCatalog.h"

namespace host {

std::optional<uint32_t> ResolveLocaleIndex(std::span<const zelres::LocaleEntry> entries, uint16_t featureSet,
                                           uint16_t language, const std::function<bool(uint32_t)>& exists)
{
    // Language outweighs feature set: for language 4 and feature set 2 the order is (4, 2), (4,
    // any), (254, 2), (254, any), and within a pass the earliest entry wins.
    for (uint16_t lang : {language, zelres::kEveryLanguage})
        for (uint16_t fs : {featureSet, zelres::kAnyFeatureSet})
            for (const auto& e : entries)
                if (e.language == lang && e.featureSet == fs && exists(e.name))
                    return e.name;
    return std::nullopt;
}

void StringCatalog::AddTable(uint32_t name, const zelres::StringTable& table)
{
    Table& t = m_tables[name];
    for (const auto& pair : table.pairs)
        t.emplace(pair.key, pair.translation); // the first entry of a key holds
    // A second table under the same name merges into the first, but its language replaces the
    // earlier one.
    m_tableLanguage[name] = table.language;
}

void StringCatalog::AddIndex(const zelres::LocaleIndex& index)
{
    if (index.type != zelres::kStringTable)
        return;
    // Set even when the index has no entries, which ends the choice by the tables' own languages.
    m_hasIndex = true;
    m_index.insert(m_index.end(), index.entries.begin(), index.entries.end());
}

const StringCatalog::Table* StringCatalog::TableFor(uint16_t featureSet, uint16_t language) const
{
    auto table = [&](uint32_t name) -> const Table* {
        auto it = m_tables.find(name);
        return it == m_tables.end() ? nullptr : &it->second;
    };
    if (!m_hasIndex) {
        // The map is ordered, so the lowest resource name wins when several tables name one
        // language.
        for (const auto& [name, lang] : m_tableLanguage)
            if (lang == language)
                return table(name);
        return nullptr;
    }
    auto name = ResolveLocaleIndex(m_index, featureSet, language, [&](uint32_t n) { return table(n) != nullptr; });
    return name ? table(*name) : nullptr;
}

std::optional<std::string> StringCatalog::Translate(const std::string& key, uint16_t featureSet,
                                                    uint16_t language) const
{
    const Table* t = TableFor(featureSet, language);
    if (!t)
        return std::nullopt;
    auto it = t->find(key);
    if (it == t->end())
        return std::nullopt;
    return it->second;
}

} // namespace host
