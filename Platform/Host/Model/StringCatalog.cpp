#include "Host/Model/StringCatalog.h"

namespace host {

void StringCatalog::AddTable(uint32_t name, const zelres::StringTable& table)
{
    Table& t = m_tables[name];
    for (const auto& pair : table.pairs)
        t.emplace(pair.key, pair.translation); // the first entry of a key holds
    m_tableLanguage[name] = table.language;
}

void StringCatalog::AddIndex(const zelres::LocaleIndex& index)
{
    if (index.type != zelres::kStringTable)
        return;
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
        for (const auto& [name, lang] : m_tableLanguage)
            if (lang == language)
                return table(name);
        return nullptr;
    }
    // Best match first: this feature set and language, any feature set and
    // this language, then the every-language entries in the same order.
    for (uint16_t lang : {language, zelres::kEveryLanguage})
        for (uint16_t fs : {featureSet, zelres::kAnyFeatureSet})
            for (const auto& e : m_index)
                if (e.language == lang && e.featureSet == fs)
                    if (const Table* t = table(e.name))
                        return t;
    return nullptr;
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
