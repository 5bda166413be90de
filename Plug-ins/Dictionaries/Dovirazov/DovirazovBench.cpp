// Spelling and hyphenation rates of the built module on 100,000 English
// words, beside the reference programs on the same words and files:
// CheckWord against `hunspell -l`, Hyphenate against pyphen (each program
// run whole per iteration, its start and dictionary load included). Printed
// as words per second, then as ratios ours / reference.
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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

const fs::path kDictionaries = DOVIRAZOV_DICTIONARIES;

struct Fixture {
    win32::TempFolder folder;
    std::unique_ptr<host::PlugInHost> host;
    std::vector<std::u16string> words;
    std::string wordFile;
    InterfacePtr<ISpellingService> speller;
    InterfacePtr<IHyphenationService> hyphenator;
};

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
        const size_t count = std::getenv("VELTRANE_BENCH_SMOKE") ? 2000 : 100000;
        std::ifstream in(kDictionaries / "USA86.LEX");
        std::string line;
        std::getline(in, line);
        std::vector<std::u16string> all;
        while (std::getline(in, line)) {
            const std::u16string w = zeltext::UTF8ToUTF16(line.substr(0, line.find('/')));
            int32_t bad = 0;
            (void)dvz::ToKit(w, dvz::kCodeWestern, &bad);
            if (w.size() >= 2 && bad == 0 &&
                std::all_of(w.begin(), w.end(), [](char16_t c) { return UnicodeClass::IsOfClass(c, UnicodeClass::kLetter); }))
                all.push_back(w);
        }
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
        InterfacePtr<IK2ServiceRegistry> registry(fx->host->HostObject(), IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IZelUnknown> provider(registry->QueryServiceProviderByClassID(kLinguisticService, kLinguisticProviderBoss));
        InterfacePtr<ILanguageList> spelling(provider, IID_ISPELLINGLANGUAGELIST);
        InterfacePtr<ILanguageList> hyphenation(provider, IID_IHYPHENATIONLANGUAGELIST);
        InterfacePtr<ILanguageData> english(spelling->GetLanguageData(0));
        InterfacePtr<IZelUnknown> s(spelling->LookupLanguage(english));
        InterfacePtr<IZelUnknown> h(hyphenation->LookupLanguage(english));
        fx->speller = InterfacePtr<ISpellingService>(s, ISpellingService::kDefaultIID);
        fx->hyphenator = InterfacePtr<IHyphenationService>(h, IHyphenationService::kDefaultIID);
        if (!fx->speller || !fx->hyphenator)
            std::abort();
        (void)fx->speller->CheckWord(WideString(u"warm"), nullptr); // the dictionaries opened before timing
        return fx;
    }();
    return *f;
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
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.words.size()));
}

void BM_CheckWord_hunspell(benchmark::State& state)
{
    RunProgram(state, "hunspell -i utf-8 -l -d /usr/share/hunspell/en_US");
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
BENCHMARK(BM_Hyphenate_ours)->Name("BM_Hyphenate/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Hyphenate_pyphen)->Name("BM_Hyphenate/pyphen")->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's words per second for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (auto it = r.counters.find("items_per_second"); it != r.counters.end()) {
                std::string name = r.benchmark_name();
                name = name.substr(0, name.find("/real_time"));
                rates[name] = it->second.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* what : {"BM_CheckWord", "BM_Hyphenate"}) {
        const std::string ours = std::string(what) + "/ours";
        const std::string theirs = std::string(what) + (std::string(what) == "BM_CheckWord" ? "/hunspell-l" : "/pyphen");
        if (reporter.rates.count(ours) && reporter.rates.count(theirs) && reporter.rates[theirs] > 0)
            std::printf("%s: ours %.0f words/s, %s %.0f words/s, ratio %.2f\n", what, reporter.rates[ours],
                        theirs.c_str(), reporter.rates[theirs], reporter.rates[ours] / reporter.rates[theirs]);
    }
    benchmark::Shutdown();
    return 0;
}
