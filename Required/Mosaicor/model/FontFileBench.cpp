// Writing and reading back composite-font files: 100 fonts of seven
// components (the six classes of the template and one of the user's) per
// run, through the loaded module, beside Ghostscript loading the same
// resources under the recording prologue (one process for all 100). The
// "fonts" counter is fonts per second (real time); time per font is its
// inverse.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/model/CompositeFontFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both benchmarks base their rate on this number, so it has to match the count of fonts the
// constructor makes.
constexpr int kFonts = 100;

// State shared by both benchmarks: a started host, a new document and its composite fonts, with
// each font's file held in memory. ok turns true only when the host, the module, the document and
// the writing of all files succeeded.
struct Fixture {
    Fixture()
    {
        // Both variables are set before the module loads and the host starts; the final 1 replaces
        // a value inherited from the environment.
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        // The composite-font folder is this run's own: the start-up service empties it.
        setenv("VELTRANE_APP_FOLDER", folder.Path().c_str(), 1);
        // The chain stops at the first step that fails, so the module is not loaded into a
        // half-registered host and the host is not started without the module.
        ok = host::RegisterHostParts(host).empty() && host.LoadPlugIn(MOSAICOR_MODULE).ok && host.StartUp().empty();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        ok = ok && handler && handler->New(&document) == 0;
        if (!ok)
            return;
        db = document.GetDataBase();
        const UID workspace = InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace();
        InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
        InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
        InterfacePtr<ICompositeFontData> root(db, list->GetRootStyleUID(), ICompositeFontData::kDefaultIID);
        const UID cjk = families->GetFontFamilyUID(ZelString("Noto Sans CJK JP"), 1);
        db->BeginTransaction("Fonts");
        for (int i = 0; i < kFonts; ++i) {
            InterfacePtr<ICompositeFontData> font(db, db->NewUID(kCompositeFontBoss), ICompositeFontData::kDefaultIID);
            font->SetName(ZelString("Font " + std::to_string(i)));
            font->CopyComponentsFrom(root.get());
            // Only the components copied from the root are in the font here; the user's own is
            // added after this loop and gets its family separately.
            for (int32_t k = 0; k < font->CountComponents(); ++k)
                InterfacePtr<ICompositeFontComponent>(font->QueryComponent(k))->SetFontUID(cjk);
            InterfacePtr<ICompositeFontComponent> mine(font->AddNewComponent());
            mine->SetName(ZelString("Mine"));
            mine->SetFontUID(cjk);
            mine->SetStyleName(ZelString("Regular"));
            // Size and range vary so that the files differ: font 0 has size 90 and 4E00 to 4E10,
            // font 99 has size 109 and 4E63 to 4E73.
            mine->SetSize(90 + i % 20);
            mine->AddIdentityRange(uint16_t(0x4e00 + i), uint16_t(0x4e10 + i), 0);
            fonts.push_back(::GetUID(font.get()));
        }
        db->EndTransaction();
        ok = WriteAll();
    }
    ~Fixture() { host.ShutDown(); }
    // Rebuilds files from the fonts in the database, in the order of the UIDs. The first font that
    // cannot be opened or written ends it with false and leaves the files made so far.
    bool WriteAll()
    {
        files.clear();
        for (UID uid : fonts) {
            InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
            std::vector<uint8_t> file;
            if (!font || mosaicor::WriteFontFile(*font, file) != 0)
                return false;
            files.push_back(std::move(file));
        }
        return true;
    }

    // Declared before host so that it is destroyed after it: members go in reverse order, and the
    // host's folders must outlast the host.
    win32::TempFolder folder;
    host::PlugInHost host;
    bool ok = false;
    IDataBase* db = nullptr;
    std::vector<UID> fonts;
    std::vector<std::vector<uint8_t>> files;
};

// The fixture is built by the first benchmark that asks for it and then reused. Both ask before
// their timed loop, so building it is not measured.
Fixture& TheFixture()
{
    static Fixture f;
    return f;
}

void BM_CompositeFontFile_Ours(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.ok) {
        state.SkipWithError("no module or no CJK face (fonts-noto-cjk)");
        return;
    }
    for (auto _ : state) {
        f.db->BeginTransaction("Read back");
        for (const std::vector<uint8_t>& file : f.files) {
            // Each file is read into a new font, which is deleted again with its components, so
            // that one iteration leaves no font for the next.
            InterfacePtr<ICompositeFontData> into(f.db, f.db->NewUID(kCompositeFontBoss), ICompositeFontData::kDefaultIID);
            benchmark::DoNotOptimize(mosaicor::ReadFontFile(*into, file));
            into->DeleteAllComponents();
            f.db->DeleteUID(::GetUID(into.get()));
        }
        f.db->EndTransaction();
        benchmark::DoNotOptimize(f.WriteAll());
    }
    // The library multiplies the value by the iterations and divides by the time: 50 iterations in
    // 2 seconds give 100 * 50 / 2 = 2500 fonts per second.
    state.counters["fonts"] = benchmark::Counter(double(kFonts), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompositeFontFile_Ours)->Name("BM_CompositeFontFile/100x7/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompositeFontFile_Ghostscript(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.ok) {
        state.SkipWithError("no module or no CJK face (fonts-noto-cjk)");
        return;
    }
    const std::string all = f.folder.Path() + "/all.ps";
    if (FILE* out = std::fopen(all.c_str(), "wb")) {
        for (const std::vector<uint8_t>& file : f.files) {
            // The length of the resource is big-endian in bytes 84 to 87 and its text starts at
            // byte 98: 00 00 12 34 means 4660 bytes. Only that text is PostScript, so the bytes
            // before it stay out of all.ps.
            const uint32_t length = uint32_t(file[84]) << 24 | uint32_t(file[85]) << 16 | uint32_t(file[86]) << 8 | file[87];
            std::fwrite(file.data() + 98, 1, length, out);
        }
        std::fclose(out);
    }
    // The prologue comes first on the command line because it must be in place before the fonts
    // load. The quotes keep a path with spaces in one piece.
    const std::string command = std::string(GHOSTSCRIPT_EXECUTABLE) + " -q -dNODISPLAY -dBATCH -dNOPAUSE -dSAFER '" +
                                MOSAICOR_TESTDATA + "/RecordRearrangedFont.ps' '" + all + "' > /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(command.c_str()));
    state.counters["fonts"] = benchmark::Counter(double(kFonts), benchmark::Counter::kIsIterationInvariantRate);
}
// Real time matters here: the work is done in a child process, whose processor time this thread's
// own clock does not count.
BENCHMARK(BM_CompositeFontFile_Ghostscript)->Name("BM_CompositeFontFile/100x7/ghostscript")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
