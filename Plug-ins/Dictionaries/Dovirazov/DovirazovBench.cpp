// Spelling and hyphenation rates of the built module on 100,000 English
// words, beside the reference programs on the same words and files:
// CheckWord against `hunspell -l`, Hyphenate against pyphen (each program
// run whole per iteration, its start and dictionary load included), and
// the misspelled third alone beside the hunspell library in this process,
// for US English, French and German (their own words, misspelled alike).
// Printed as words per second, then as ratios ours / reference (the mean of
// the repetitions when there are some).
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 2,000 words.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"

#include "Platform/Dovirazov/KitText.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path kDictionaries = DOVIRAZOV_DICTIONARIES;

struct Language {
    const char* name; // the display name
    const char* affix;
    const char* lexicon;
};
constexpr Language kLanguages[] = {
    {"English: USA", "ENG32.CLX", "USA86.LEX"},
    {"French", "FRN32.CLX", "FRN21.LEX"},
    {"German: Reformed", "GRM32.CLX", "GRM104.LEX"},
};

// A language's misspelled words: every third of its words with the first
// two letters swapped.
struct Misspellings {
    std::vector<std::u16string> words;      // as the host gives them
    std::vector<std::string> utf8;          // the same, as hunspell takes them
    InterfacePtr<ISpellingService> speller;
    std::unique_ptr<Hunspell> library;
};

struct Fixture {
    win32::TempFolder folder;
    std::unique_ptr<host::PlugInHost> host;
    std::vector<std::u16string> words;
    std::string wordFile;
    InterfacePtr<ISpellingService> speller;
    InterfacePtr<IHyphenationService> hyphenator;
    Misspellings misspelled[std::size(kLanguages)];
};

size_t WordCount() { return std::getenv("VELTRANE_BENCH_SMOKE") ? 2000 : 100000; }

// The lexicon's words of two letters or more that the kit text carries.
std::vector<std::u16string> LexiconWords(const fs::path& lexicon)
{
    std::ifstream in(lexicon);
    std::string line;
    std::getline(in, line);
    std::vector<std::u16string> all;
    while (std::getline(in, line)) {
        const std::u16string w = zeltext::UTF8ToUTF16(line.substr(0, line.find_first_of("/\t")));
        int32_t bad = 0;
        (void)dvz::ToKit(w, dvz::kCodeWestern, &bad);
        if (w.size() >= 2 && bad == 0 &&
            std::all_of(w.begin(), w.end(), [](char16_t c) { return UnicodeClass::IsOfClass(c, UnicodeClass::kLetter); }))
            all.push_back(w);
    }
    return all;
}

InterfacePtr<IZelUnknown> LanguageService(host::PlugInHost& host, const char* name, bool hyphenation)
{
    InterfacePtr<IK2ServiceRegistry> registry(host.HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IZelUnknown> provider(registry->QueryServiceProviderByClassID(kLinguisticService, kLinguisticProviderBoss));
    InterfacePtr<ILanguageList> list(provider, hyphenation ? IID_IHYPHENATIONLANGUAGELIST : IID_ISPELLINGLANGUAGELIST);
    // By name: the list's first language is whichever the catalogue
    // scanned first (an empty set of files, spelling nothing).
    for (int32_t i = 0; i < list->CountLanguages(); ++i) {
        InterfacePtr<ILanguageData> language(list->GetLanguageData(i));
        ZelString display;
        if (language)
            language->GetDisplayName(display);
        if (display.GetPlatformString() == name)
            return InterfacePtr<IZelUnknown>(list->LookupLanguage(language));
    }
    std::abort();
}

Fixture& TheFixture()
{
    static Fixture* f = [] {
        auto* fx = new Fixture();
        setenv("VELTRANE_WORKSPACE", (fx->folder / "workspace.vws").c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", (fx->folder / "user").c_str(), 1);
        setenv("VELTRANE_APP_FOLDER", kDictionaries.parent_path().parent_path().parent_path().c_str(), 1);
        fx->host = std::make_unique<host::PlugInHost>();
        if (!host::RegisterHostParts(*fx->host).empty() || !fx->host->LoadPlugIn(DOVIRAZOV_MODULE).ok ||
            !fx->host->StartUp().empty())
            std::abort();
        const size_t count = WordCount();
        const std::vector<std::u16string> all = LexiconWords(kDictionaries / "USA86.LEX");
        // Words as the list has them, every third misspelled.
        std::ofstream out(fx->folder / "words.txt");
        for (size_t i = 0; i < count; ++i) {
            std::u16string w = all[(i * 7919) % all.size()];
            if (i % 3 == 0)
                std::swap(w[0], w[1]);
            fx->words.push_back(w);
            out << zeltext::UTF16ToUTF8(w) << "\n";
        }
        fx->wordFile = fx->folder / "words.txt";
        InterfacePtr<IZelUnknown> s(LanguageService(*fx->host, "English: USA", false));
        InterfacePtr<IZelUnknown> h(LanguageService(*fx->host, "English: USA", true));
        fx->speller = InterfacePtr<ISpellingService>(s, ISpellingService::kDefaultIID);
        fx->hyphenator = InterfacePtr<IHyphenationService>(h, IHyphenationService::kDefaultIID);
        if (!fx->speller || !fx->hyphenator)
            std::abort();
        (void)fx->speller->CheckWord(WideString(u"warm"), nullptr); // the dictionaries opened before timing
        return fx;
    }();
    return *f;
}

Misspellings& TheMisspellings(size_t language)
{
    Fixture& f = TheFixture();
    Misspellings& m = f.misspelled[language];
    if (m.speller)
        return m;
    const Language& l = kLanguages[language];
    const std::vector<std::u16string> all = LexiconWords(kDictionaries / l.lexicon);
    for (size_t i = 0; i < WordCount(); i += 3) {
        std::u16string w = all[(i * 7919) % all.size()];
        std::swap(w[0], w[1]);
        m.words.push_back(w);
        m.utf8.push_back(zeltext::UTF16ToUTF8(w));
    }
    InterfacePtr<IZelUnknown> s(LanguageService(*f.host, l.name, false));
    m.speller = InterfacePtr<ISpellingService>(s, ISpellingService::kDefaultIID);
    m.library = std::make_unique<Hunspell>((kDictionaries / l.affix).c_str(), (kDictionaries / l.lexicon).c_str());
    if (!m.speller)
        std::abort();
    // The dictionaries opened, and what is built at the first misspelling, before timing.
    // A misspelling in mixed case reaches what the first word may not (the capital
    // forms are built when a form with capitals is first asked about).
    (void)m.speller->CheckWord(WideString(m.words.front()), nullptr);
    (void)m.speller->CheckWord(WideString(u"qZxwv"), nullptr);
    return m;
}

void RunProgram(benchmark::State& state, const std::string& command)
{
    Fixture& f = TheFixture();
    for (auto _ : state)
        if (std::system((command + " < '" + f.wordFile + "' > /dev/null").c_str()) != 0)
            state.SkipWithError("the reference program failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.words.size()));
}

void BM_CheckWord_ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    int64_t wrong = 0;
    for (auto _ : state)
        for (const std::u16string& w : f.words)
            wrong += f.speller->CheckWord(WideString(w), nullptr) != 0;
    benchmark::DoNotOptimize(wrong);
    state.counters["wrong"] = double(wrong) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.words.size()));
}

void BM_CheckWord_hunspell(benchmark::State& state)
{
    RunProgram(state, "hunspell -i utf-8 -l -d /usr/share/hunspell/en_US");
}

// Misspelled words alone, beside the hunspell library in this process on the
// same files: what a wrong word costs us (the capitalisation tried too)
// against one lookup of the library, without a program's start.
void BM_CheckMisspelled_ours(benchmark::State& state)
{
    Misspellings& m = TheMisspellings(size_t(state.range(0)));
    int64_t wrong = 0;
    for (auto _ : state)
        for (const std::u16string& w : m.words)
            wrong += m.speller->CheckWord(WideString(w), nullptr) != 0;
    benchmark::DoNotOptimize(wrong);
    state.counters["wrong"] = double(wrong) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.words.size()));
}

void BM_CheckMisspelled_hunspell(benchmark::State& state)
{
    Misspellings& m = TheMisspellings(size_t(state.range(0)));
    int64_t wrong = 0;
    for (auto _ : state)
        for (const std::string& w : m.utf8)
            wrong += !m.library->spell(w);
    benchmark::DoNotOptimize(wrong);
    state.counters["wrong"] = double(wrong) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.words.size()));
}

void BM_Hyphenate_ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    int64_t points = 0;
    for (auto _ : state)
        for (const std::u16string& w : f.words)
            if (HyphenationResult* r = f.hyphenator->Hyphenate(WordRecord{w.data(), int32_t(w.size())}, 2, 2)) {
                points += r->CountPoints();
                r->Release();
            }
    benchmark::DoNotOptimize(points);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.words.size()));
}

void BM_Hyphenate_pyphen(benchmark::State& state)
{
    const std::string script = (fs::path(TheFixture().folder.Path()) / "positions.py").string();
    std::ofstream(script) << "import sys, pyphen\n"
                             "d = pyphen.Pyphen(filename=sys.argv[1], left=2, right=2)\n"
                             "for w in sys.stdin.read().split():\n"
                             "    d.positions(w)\n";
    RunProgram(state, "/usr/bin/python3 '" + script + "' '" + (kDictionaries / "USA37.HYP").string() + "'");
}

BENCHMARK(BM_CheckWord_ours)->Name("BM_CheckWord/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckWord_hunspell)->Name("BM_CheckWord/hunspell-l")->Unit(benchmark::kMillisecond)->UseRealTime();
// Named per language, so each pair's ratio is printed.
const char* const kMisspelledNames[] = {"BM_CheckMisspelled", "BM_CheckMisspelledFrench", "BM_CheckMisspelledGerman"};
const bool kMisspelledRegistered = [] {
    for (size_t i = 0; i < std::size(kMisspelledNames); ++i) {
        benchmark::RegisterBenchmark((std::string(kMisspelledNames[i]) + "/ours").c_str(), BM_CheckMisspelled_ours)
            ->Arg(int64_t(i))->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string(kMisspelledNames[i]) + "/hunspell").c_str(), BM_CheckMisspelled_hunspell)
            ->Arg(int64_t(i))->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return true;
}();
BENCHMARK(BM_Hyphenate_ours)->Name("BM_Hyphenate/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hyphenate_pyphen)->Name("BM_Hyphenate/pyphen")->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's words per second for the ratios: the one run's,
// or with repetitions the mean's. The other aggregates (median, standard
// deviation, coefficient of variation) carry the same counter name but are
// not rates, and come last: taking them would print the deviation, or 0.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "mean")
                continue;
            auto it = r.counters.find("items_per_second");
            if (it == r.counters.end())
                continue;
            std::string name = r.run_name.function_name;
            if (!aggregate && means.count(name))
                continue;
            rates[name] = it->second.value;
            if (aggregate)
                means.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
    std::set<std::string> means;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_CheckWord", "/hunspell-l"},
        {"BM_CheckMisspelled", "/hunspell"},
        {"BM_CheckMisspelledFrench", "/hunspell"},
        {"BM_CheckMisspelledGerman", "/hunspell"},
        {"BM_Hyphenate", "/pyphen"}};
    for (const auto& [what, reference] : pairs) {
        const std::string ours = std::string(what) + "/ours";
        const std::string theirs = std::string(what) + reference;
        if (reporter.rates.count(ours) && reporter.rates.count(theirs) && reporter.rates[theirs] > 0)
            std::printf("%s: ours %.0f words/s, %s %.0f words/s, ratio %.2f\n", what, reporter.rates[ours],
                        theirs.c_str(), reporter.rates[theirs], reporter.rates[ours] / reporter.rates[theirs]);
    }
    benchmark::Shutdown();
    return 0;
}
