// A thesaurus language: the meanings of a word and their five lists of
// related words, from the kit thesaurus that the spelling language's
// dictionaries open from this object's file.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"

namespace {

// Keeps only the path of its file; the kit thesaurus itself belongs to the spelling language's
// dictionaries. The methods that need it therefore go through Kit() on every call and fail with
// kFalse if that language has no dictionaries.
class CThesaurus : public CZelImplementation<IThesaurusService> {
public:
    explicit CThesaurus(IZelUnknown* boss) : CZelImplementation(boss) {}

    // Returns one entry per meaning the kit finds, and kFalse when there is none. The old contents
    // of meanings are dropped in either case.
    bool16 LookUp(const ZelString& word, std::vector<ThesaurusMeaning>& meanings) override
    {
        meanings.clear();
        dvz::Thesaurus* kit = Kit();
        if (!kit)
            return kFalse;
        for (dvz::KitMeaning& m : kit->LookUp(word.GetPlatformString())) {
            ThesaurusMeaning out;
            out.term = WideString(ZelString(m.term));
            out.meaning = WideString(ZelString(m.meaning));
            out.partOfSpeech = WideString(ZelString(m.partOfSpeech));
            auto fill = [&](std::vector<WideString>& list, size_t category) {
                for (const std::string& w : m.lists[category])
                    list.emplace_back(ZelString(w));
            };
            // The numbers are the kit's list indexes and do not follow the order of the fields.
            // The single-list methods below use the same ones, so a change has to be made in both
            // places.
            fill(out.synonyms, 0);
            fill(out.genericTerms, 4);
            fill(out.antonyms, 1);
            fill(out.similarTerms, 2);
            fill(out.relatedTerms, 3);
            meanings.push_back(std::move(out));
        }
        return meanings.empty() ? kFalse : kTrue;
    }
    bool16 GetSynonyms(const ZelString& word, std::vector<WideString>& words) override { return Words(word, 0, words); }
    bool16 GetGenericTerms(const ZelString& word, std::vector<WideString>& words) override { return Words(word, 4, words); }
    bool16 GetSimilarTerms(const ZelString& word, std::vector<WideString>& words) override { return Words(word, 2, words); }
    bool16 GetRelatedTerms(const ZelString& word, std::vector<WideString>& words) override { return Words(word, 3, words); }
    bool16 GetAntonyms(const ZelString& word, std::vector<WideString>& words) override { return Words(word, 1, words); }
    bool16 SetCurrentWord(const ZelString& word) override
    {
        dvz::Thesaurus* kit = Kit();
        if (!kit)
            return kFalse;
        kit->SetCurrentWord(word.GetPlatformString());
        return kTrue;
    }
    // Only remembers the path. It takes effect at the next call of Kit(), which compares it with
    // the one the dictionaries hold.
    bool16 SetFile(const ZelString& path) override
    {
        m_path = path;
        return kTrue;
    }

private:
    // The spelling language's kit thesaurus, pointed at this object's file.
    dvz::Thesaurus* Kit()
    {
        // The language comes from this object's own boss, where the thesaurus list wrote it when
        // it created the boss.
        InterfacePtr<ILanguageData> language(this, ILanguageData::kDefaultIID);
        InterfacePtr<ILanguageDictionaries> d(QuerySpellingDictionaries(language));
        if (!d)
            return nullptr;
        // The new path is set before everything is released, so that the next opening uses it.
        // When the paths already agree nothing is released, which spares the spelling data from
        // being dropped on each lookup.
        if (!(*d->GetThesaurusPath() == m_path)) {
            d->SetThesaurusPath(m_path);
            (void)d->ReleaseAll(); // the old file's thesaurus goes with the rest
        }
        // A borrowed pointer without a reference: use it within the current call and do not store
        // it, since releasing the dictionaries ends it.
        return d->GetThesaurus();
    }
    // Gathers one category across all meanings in the kit's order, so a word listed under two
    // meanings appears twice. The result tells whether the word has meanings at all: kTrue can
    // come with an empty list.
    bool16 Words(const ZelString& word, size_t category, std::vector<WideString>& words)
    {
        words.clear();
        dvz::Thesaurus* kit = Kit();
        if (!kit)
            return kFalse;
        const std::vector<dvz::KitMeaning> meanings = kit->LookUp(word.GetPlatformString());
        for (const dvz::KitMeaning& m : meanings)
            for (const std::string& w : m.lists[category])
                words.emplace_back(ZelString(w));
        return meanings.empty() ? kFalse : kTrue;
    }

    ZelString m_path;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CThesaurus, kThesaurusImpl)
