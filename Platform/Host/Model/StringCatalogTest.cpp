// String tables hold their strings in their language's code page; what the
// catalog answers is UTF-8, as every other text of the host.
#include "Platform/Host/Model/StringCatalog.h"

#include <gtest/gtest.h>

namespace host {
namespace {

zelres::StringTable Table(uint32_t language, std::vector<zelres::StringPair> pairs)
{
    zelres::StringTable t;
    t.language = language;
    t.pairs = std::move(pairs);
    return t;
}

TEST(StringCatalog, TranslationsInACodePageAnswerAsUtf8)
{
    StringCatalog catalog;
    // French in Windows-1252, Japanese in 932, English plain ASCII; a key
    // with an accent is found by its UTF-8 form.
    catalog.AddTable(1, Table(1, {{"Default", "Default"}}));
    catalog.AddTable(4, Table(4, {{"Default", "Par d\xe9" "faut"}, {"Caf\xe9", "Caf\xe9 cr\xe8me"}}));
    catalog.AddTable(5, Table(5, {{"Default", "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67"}, {"Ruby", "\x83\x8b\x83\x72"}}));
    const struct {
        uint16_t language;
        const char* key;
        std::optional<std::string> text;
    } cases[] = {
        {1, "Default", "Default"},
        {4, "Default", "Par d\u00e9faut"},
        {4, "Caf\u00e9", "Caf\u00e9 cr\u00e8me"},
        {4, "Caf\xe9", std::nullopt}, // the code page's bytes are no key
        {5, "Default", "\u30c7\u30d5\u30a9\u30eb\u30c8"},
        {5, "Ruby", "\u30eb\u30d3"},
        {5, "Absent", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.key);
        EXPECT_EQ(catalog.Translate(c.key, zelres::kAnyFeatureSet, c.language), c.text);
    }
}

} // namespace
} // namespace host
