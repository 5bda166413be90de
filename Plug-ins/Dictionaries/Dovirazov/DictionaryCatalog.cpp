// The dictionary catalogue: which languages the dictionary folder offers.
// One scan per provider boss matches the folder's file names against the
// built-in table of languages and dictionary sets.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// Turns the names of the files in a folder into a list of usable languages. Scan sorts the names
// into five lists by extension, then makes two passes: the first builds an entry for each known
// hyphenation file that finds its companions, the second derives entries from those for the
// lexicons left over. The second pass depends on the first having removed the lexicons it used.
// Afterwards the other methods look entries up by index or by display name.
struct TableRow {
    // Not a key of the table: code 6 stands in the UK, UK Legal and UK Medical rows alike.
    int32_t code;
    int16_t main;
    const char* name;
    const char* variant;
    const char* hyp;
    const char* clx;
    const char* lex;
    const char* env;
    const char* udc;
    // The general lexicon that goes with a special one: USA8601.LEX names USA86.LEX here.
    const char* extraLex;
    const char* ths;
    int16_t id;
};

// The languages and dictionary sets the plug-in knows, in this order.
constexpr TableRow kTable[] = {
    {1, 1, "English", "USA", "USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV", "ENG.UDC", "", "USA91.THS", 0x10d},
    {2, 1, "German", "Traditional", "GRMOLD.HYP", "GRMOLD16.CLX", "GRM25.LEX", "GRMPHON.ENV", "GRMOLD.UDC", "", "GRM92.THS", 0x113},
    {3, 1, "French", "", "FRN.HYP", "FRN32.CLX", "FRN21.LEX", "FRNPHON.ENV", "FRN.UDC", "", "FRN93.THS", 0x112},
    {4, 1, "Spanish", "", "SPN.HYP", "SPN32.CLX", "SPN24.LEX", "SPNPHON.ENV", "SPN.UDC", "", "SPN62.THS", 0x126},
    {5, 1, "Italian", "", "ITL.HYP", "ITL32.CLX", "ITL26.LEX", "ITLPHON.ENV", "ITL.UDC", "", "ITL61.THS", 0x119},
    {6, 1, "English", "UK", "BRT.HYP", "BRT32.CLX", "BRT04.LEX", "BRTPHON.ENV", "BRT.UDC", "", "BRT55.THS", 0x20d},
    {7, 1, "Swedish", "", "SWD.HYP", "SWD16.CLX", "SWD42.LEX", "SWDPHON.ENV", "SWD.UDC", "", "SWD58.THS", 0x127},
    {8, 1, "Danish", "", "DAN.HYP", "DAN32.CLX", "DAN45.LEX", "DANPHON.ENV", "DAN.UDC", "", "DAN94.THS", 0x10b},
    {9, 1, "Norwegian", "", "NRW.HYP", "NRW32.CLX", "NRW38.LEX", "NRWPHON.ENV", "NRW.UDC", "", "NRW56.THS", 0x11e},
    {10, 1, "Dutch", "", "DUT.HYP", "DUT32.CLX", "DUT102.LEX", "DUTPHON.ENV", "DUT.UDC", "", "DUT57.THS", 0x10c},
    {11, 1, "Portuguese", "", "PRT.HYP", "PRT32.CLX", "PRT39.LEX", "PRTPHON.ENV", "PRT.UDC", "", "", 0x120},
    {12, 1, "Portuguese", "Brazilian", "BRZ.HYP", "BRZ32.CLX", "BRZ40.LEX", "BRZPHON.ENV", "BRZ.UDC", "", "", 0x220},
    {13, 1, "French", "Canadian", "CFR.HYP", "CFR32.CLX", "CFR68.LEX", "CFRPHON.ENV", "CFR.UDC", "", "CFR95.THS", 0x312},
    {14, 1, "German", "Swiss", "SGR.HYP", "SGR32.CLX", "SGR105.LEX", "SGRPHON.ENV", "SGR.UDC", "", "SGR96.THS", 0x213},
    {15, 1, "Norwegian", "Nynorsk", "NYN.HYP", "NYN16.CLX", "NYN47.LEX", "NYNPHON.ENV", "NYN.UDC", "", "", 0x21e},
    {16, 1, "Finish", "", "FIN.HYP", "FIN32.CLX", "FIN49.LEX", "FINPHON.ENV", "FIN.UDC", "", "", 0x111},
    {17, 1, "Catalan", "", "CTL.HYP", "CTL24.CLX", "CTL28.LEX", "CTLPHON.ENV", "CTL.UDC", "", "", 0x107},
    {18, 1, "Russian", "", "RUS.HYP", "RUS32.CLX", "RUS101.LEX", "RUSPHON.ENV", "RUS.UDC", "", "", 0x122},
    {19, 1, "Ukrainian", "", "UKR.HYP", "UKR16.CLX", "UKR106.LEX", "UKRPHON.ENV", "UKR.UDC", "", "", 0x12a},
    {22, 1, "Czech", "", "CZE.HYP", "CZE16.CLX", "CZE107.LEX", "CZEPHON.ENV", "CZE.UDC", "", "", 0x10a},
    {23, 1, "Polish", "", "POL.HYP", "POL32.CLX", "POL103.LEX", "POLPHON.ENV", "POL.UDC", "", "", 0x11f},
    {6, 0, "English", "UK Legal", "BRT.HYP", "BRT32.CLX", "BRT0401.LEX", "BRTPHON.ENV", "BRT0401.UDC", "BRT04.LEX", "", 0x20d},
    {6, 0, "English", "UK Medical", "BRT.HYP", "BRT32.CLX", "BRT0402.LEX", "BRTPHON.ENV", "BRT0402.UDC", "BRT04.LEX", "", 0x20d},
    {2, 0, "German", "Reformed", "GRM.HYP", "GRM32.CLX", "GRM104.LEX", "GRMPHON.ENV", "GRM.UDC", "", "", 0x113},
    {14, 0, "German", "Old Swiss", "SGR.HYP", "SGR32.CLX", "SGR10501.LEX", "SGRPHON.ENV", "SGROLD.UDC", "", "", 0x213},
    {1, 0, "English", "USA Legal", "USA37.HYP", "ENG32.CLX", "USA8601.LEX", "ENGPHON.ENV", "USA8601.UDC", "USA86.LEX", "", 0x10d},
    {1, 0, "English", "USA Medical", "USA37.HYP", "ENG32.CLX", "USA8602.LEX", "ENGPHON.ENV", "USA8602.UDC", "USA86.LEX", "", 0x10d},
    {1, 0, "English", "USA Sci/Tech", "USA37.HYP", "ENG32.CLX", "USA8603.LEX", "ENGPHON.ENV", "USA8603.UDC", "USA86.LEX", "", 0x10d},
    {1, 0, "English", "USA Geo/Bio", "USA37.HYP", "ENG32.CLX", "USA8604.LEX", "ENGPHON.ENV", "USA8604.UDC", "USA86.LEX", "", 0x10d},
};

// A shorter string comes back whole, without an exception.
std::string First3(const std::string& s) { return s.substr(0, 3); }

// The first row whose file of that kind is the name given, or null.
const TableRow* RowNaming(const char* TableRow::*file, const std::string& name)
{
    // Order decides for shared files: USA37.HYP stands in five rows, and the main one comes first.
    // The comparison is case-sensitive, so usa37.hyp finds no row.
    for (const TableRow& r : kTable)
        if (name == r.*file)
            return &r;
    return nullptr;
}

// The file equal to wanted, else the last one sharing the reference name's
// first three characters; taken out of the list when take is set. Empty
// when none fits.
std::string Match(std::vector<std::string>& list, const std::string& reference, const std::string& wanted, bool take)
{
    long found = -1;
    // Stops at the first exact match; an empty wanted name goes straight to the prefix search.
    for (size_t i = 0; i < list.size() && found < 0; ++i)
        if (!wanted.empty() && list[i] == wanted)
            found = long(i);
    // There is no break, so the last fit wins. The prefix comes from the reference, not from the
    // wanted name: for USA37.HYP without ENG32.CLX, a name starting with USA is looked for, not
    // one with ENG.
    if (found < 0)
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].size() >= 3 && First3(list[i]) == First3(reference))
                found = long(i);
    if (found < 0)
        return {};
    // A copy, because erase would destroy the string in the list.
    std::string name = list[size_t(found)];
    if (take)
        list.erase(list.begin() + found);
    return name;
}

class CDictionaryCatalog : public CZelImplementation<IDictionaryCatalog> {
public:
    explicit CDictionaryCatalog(IZelUnknown* boss) : CZelImplementation(boss) { m_entries.reserve(8); }

    int32_t Scan(const ZelString& folder) override;
    int32_t CountEntries() override { return int32_t(m_entries.size()); }
    const CatalogEntry* GetEntry(int32_t i) override
    {
        // The pointer leads into the vector. Entries are added during the one scan alone, so a
        // pointer taken after it stays good as long as the catalogue lives.
        return i >= 0 && i < CountEntries() ? &m_entries[size_t(i)] : nullptr;
    }
    int32_t FindCode(ILanguageData* language) override
    {
        if (!language)
            return -1;
        ZelString name;
        language->GetDisplayName(name);
        // Compares the names shown to the user, and the first equal one wins. A special dictionary
        // yields the code of its base language, so "English: UK Legal" gives 6.
        for (const CatalogEntry& e : m_entries)
            if (e.displayName == name)
                return e.code;
        return -1;
    }
    bool16 FileExists(const ZelString& path) override { return WFileUtility::FileExists(path); }

private:
    ZelString DisplayName(int16_t id)
    {
        // Stays empty when there is no linguistic manager.
        ZelString name;
        InterfacePtr<ILinguisticManager> manager(QueryLinguisticManager());
        if (manager)
            manager->GetLanguageName(id, name);
        return name;
    }

    bool m_scanned = false;
    std::vector<CatalogEntry> m_entries;
};

int32_t CDictionaryCatalog::Scan(const ZelString& folder)
{
    // One scan per object: a later call returns 0 and keeps the entries, even if it names another
    // folder.
    if (m_scanned)
        return 0;
    m_scanned = true;
    // The result of the listing is dropped; if no names arrive, the catalogue stays empty and Scan
    // still returns 1.
    std::vector<ZelString> files;
    (void)WDirectoryUtility::ListFiles(folder, ZelString("*.*"), files);
    // The order must match kKinds below, because the same index is used for both.
    enum { kLEX, kHYP, kENV, kCLX, kTHS };
    std::vector<std::string> lists[5];
    for (const ZelString& f : files) {
        const std::string& name = f.GetPlatformString();
        // Six characters is the least, so AB.LEX passes and A.LEX does not. This also keeps size()
        // - 3 from wrapping around.
        if (name.size() <= 5)
            continue;
        std::string ext = name.substr(name.size() - 3);
        // Raises the case of the extension's copy alone; the name is stored as found. The cast is
        // needed because toupper is undefined for negative char values.
        for (char& c : ext)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        static constexpr const char* kKinds[] = {"LEX", "HYP", "ENV", "CLX", "THS"};
        for (int k = 0; k < 5; ++k)
            if (ext == kKinds[k])
                lists[k].push_back(name);
    }

    // Main languages, one per hyphenation file.
    for (const std::string& hyp : lists[kHYP]) {
        // A hyphenation file the table does not know yields no language.
        const TableRow* row = RowNaming(&TableRow::hyp, hyp);
        if (!row)
            continue;
        CatalogEntry e;
        e.languageID = row->id;
        e.code = row->code;
        e.name = ZelString(row->name);
        e.variant = ZelString(row->variant);
        e.isMain = row->main;
        e.hyphenation = ZelString(hyp);
        e.extraLexicon = ZelString(row->extraLex);
        // A main row takes the linguistic manager's name for its ID. GRM.HYP leads to a row that
        // is not main, so its name is built as "German: Reformed".
        e.displayName = row->main || !*row->variant ? DisplayName(row->id)
                                                    : ZelString(std::string(row->name) + ": " + row->variant);
        e.userDictionary = ZelString(*row->udc ? std::string(row->udc) : First3(hyp) + ".UDC");
        // Left in the list, since languages can share a file: GRMPHON.ENV serves both GRMOLD.HYP
        // and GRM.HYP.
        const std::string clx = Match(lists[kCLX], hyp, row->clx, false);
        if (clx.empty())
            continue;
        // Taken out of the list, so that the second pass does not make a special dictionary of it.
        const std::string lex = Match(lists[kLEX], hyp, row->lex, true);
        if (lex.empty())
            continue;
        const std::string env = Match(lists[kENV], hyp, row->env, false);
        if (env.empty())
            continue;
        e.compound = ZelString(clx);
        e.lexicon = ZelString(lex);
        e.phonetic = ZelString(env);
        // The thesaurus is optional: without a match the field is empty and the entry is still
        // added.
        e.thesaurus = ZelString(Match(lists[kTHS], hyp, row->ths, false));
        m_entries.push_back(std::move(e));
    }

    // Special dictionaries, one per lexicon left.
    for (const std::string& lex : lists[kLEX]) {
        const CatalogEntry* candidate = nullptr;
        for (const CatalogEntry& e : m_entries) {
            // An entry already has this lexicon, so any candidate found earlier is dropped and the
            // file skipped.
            if (e.lexicon.GetPlatformString() == lex) {
                candidate = nullptr;
                break;
            }
            // A main entry ends the search; otherwise the last entry with the same prefix is the
            // base. USA8601.LEX thus finds the entry that holds USA86.LEX.
            if (First3(e.lexicon.GetPlatformString()) == First3(lex)) {
                candidate = &e;
                if (e.isMain)
                    break;
            }
        }
        if (!candidate)
            continue;
        const TableRow* row = RowNaming(&TableRow::lex, lex);
        if (!row)
            continue;
        // Hyphenation, compound, phonetic and thesaurus files, code and language ID come from the
        // base. It must be a copy, since the push_back below may move the entries and leave
        // candidate dangling.
        CatalogEntry copy = *candidate;
        copy.isMain = 0;
        copy.name = ZelString(row->name);
        copy.variant = ZelString(row->variant);
        copy.lexicon = ZelString(lex);
        // With a variant, the name, extra lexicon and user dictionary come from the special row;
        // without one, the last two stay those of the base.
        if (*row->variant) {
            copy.displayName = ZelString(std::string(row->name) + ": " + row->variant);
            copy.extraLexicon = ZelString(row->extraLex);
            copy.userDictionary = ZelString(row->udc);
        } else {
            copy.displayName = DisplayName(copy.languageID);
        }
        // The new entry takes part in the search for the lexicons that follow.
        m_entries.push_back(std::move(copy));
    }
    return 1;
}

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CDictionaryCatalog, kDictionaryCatalogImpl)
