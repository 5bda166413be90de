/*
 * Looks words up with MyThes and copies what it returns into KitMeaning records in UTF-8. Open
 * finds the index beside the data file and settles the code page, which LookUp then needs to
 * convert the question one way and the answers back. A thesaurus opened on an empty data file has
 * no MyThes object, and LookUp answers it with no meanings.
 */
#include "Platform/Dovirazov/Thesaurus.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Paths.h"

#include <cstdio>
#include <mythes.hxx>
#include <unicode/unistr.h>

#include <filesystem>

namespace dvz {

namespace {

struct Category {
    std::string_view suffix;
    size_t list;
};
constexpr Category kCategories[] = {
    {" (antonym)", 1}, {" (similar term)", 2}, {" (related term)", 3}, {" (generic term)", 4}};

// A synonym without its category mark, and its list.
size_t Categorize(std::string& word)
{
    // The word must be longer than the mark, so a mark alone stays a plain synonym. "cold
    // (antonym)" becomes "cold" and gives list 1.
    for (const Category& c : kCategories)
        if (word.size() > c.suffix.size() && word.compare(word.size() - c.suffix.size(), c.suffix.size(), c.suffix) == 0) {
            word.erase(word.size() - c.suffix.size());
            return c.list;
        }
    return 0;
}

std::string LowerUTF8(std::string_view text)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    std::string out;
    u.toLower().toUTF8String(out);
    return out;
}

} // namespace

Thesaurus::~Thesaurus() = default;

std::unique_ptr<Thesaurus> Thesaurus::Open(const std::string& path)
{
    const std::string data = win32::ToNativePath(path);
    const size_t dot = path.find_last_of(".\\");
    // Only a dot after the last backslash starts an extension: "A.B\EN.DAT" gives "A.B\EN.IDX",
    // while "A.B\EN" gives "A.B\EN.IDX" too.
    const std::string indexPath = (dot != std::string::npos && path[dot] == '.' ? path.substr(0, dot) : path) + ".IDX";
    const std::string index = win32::ToNativePath(indexPath);
    std::error_code ec;
    const auto size = std::filesystem::file_size(data, ec);
    if (ec)
        return nullptr;
    auto thesaurus = std::unique_ptr<Thesaurus>(new Thesaurus());
    // Returned before the index is looked for, so an empty data file needs none.
    if (size == 0)
        return thesaurus;
    if (!std::filesystem::is_regular_file(index, ec))
        return nullptr;
    thesaurus->m_thesaurus = std::make_unique<MyThes>(index.c_str(), data.c_str());
    const char* encoding = thesaurus->m_thesaurus->get_th_encoding();
    thesaurus->m_codePage = encoding ? CodePageOfEncodingName(encoding) : 0;
    if (!thesaurus->m_codePage)
        return nullptr;
    return thesaurus;
}

std::vector<KitMeaning> Thesaurus::LookUp(std::string_view word)
{
    std::vector<KitMeaning> out;
    // The limit counts bytes here, and a UTF-8 character takes at most four.
    if (!m_thesaurus || word.empty() || word.size() > kMaxWordLength * 4)
        return out;
    auto convert = [&](std::string_view text, uint32_t from, uint32_t to, std::string& result) {
        if (from == to) {
            result.assign(text);
            return true;
        }
        std::u16string wide;
        return win32::FromCodePage(from, text, wide) && win32::ToCodePage(to, wide, result);
    };
    for (const std::string& form : {std::string(word), LowerUTF8(word)}) {
        std::string asked;
        // A form the thesaurus's code page cannot carry is passed over; the other form may still
        // be found.
        if (!convert(form, win32::CP_UTF8, m_codePage, asked))
            continue;
        mentry* meanings = nullptr;
        const int n = m_thesaurus->Lookup(asked.c_str(), int(asked.size()), &meanings);
        for (int i = 0; i < n; ++i) {
            KitMeaning m;
            m.term = form;
            std::string defn;
            if (meanings[i].defn)
                (void)convert(meanings[i].defn, m_codePage, win32::CP_UTF8, defn);
            // "(noun) house" splits into "noun" and "house": the parenthesis closes at 5, and
            // erasing 7 bytes takes the space as well. The min covers a text that ends at the
            // parenthesis.
            if (defn.size() > 2 && defn[0] == '(') {
                const size_t close = defn.find(')');
                if (close != std::string::npos) {
                    m.partOfSpeech = defn.substr(1, close - 1);
                    defn.erase(0, std::min(defn.size(), close + 2));
                }
            }
            (void)Categorize(defn);
            m.meaning = defn;
            for (int j = 0; j < meanings[i].count; ++j) {
                std::string synonym;
                if (!meanings[i].psyns[j] || !convert(meanings[i].psyns[j], m_codePage, win32::CP_UTF8, synonym))
                    continue;
                const size_t list = Categorize(synonym);
                m.lists[list].push_back(synonym);
            }
            out.push_back(std::move(m));
        }
        // The meanings belong to MyThes and are released here, which is why everything above was
        // copied into strings first.
        if (n > 0)
            m_thesaurus->CleanUpAfterLookup(&meanings, n);
        // When the word is already in lower case, the second form would only repeat the same
        // lookup.
        if (!out.empty() || form == LowerUTF8(word))
            break;
    }
    return out;
}

} // namespace dvz
