// Placing large images through the host beside the reference tools reading
// the same files, output discarded: a 10000 x 10000 RGB LZW TIFF, the same
// JPEG-compressed, and a 24-megapixel JPEG (decoded by the codec plug-in).
// Every run is a process of its own (ours: a child that starts a host with
// the modules; the tools: tiffcp -c none and djpeg), so its peak resident
// memory is its own: reported as peak_MiB. A last case reads the LZW file
// with the TIFF library under a 64 MiB tile budget and reports the most tile
// memory it held. The run ends with ratios of CPU time (the children's).
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses a tenth of each side.
#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Images/ImageImport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Required/Squeezel/plugin/IJPEGCodec.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/VirtualImage.h"
#include "Required/Tagwell/tiff/testsupport/TempDir.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Measures each import or decode in a child process and turns the kernel's account of that child
// into benchmark counters. The input files are made once, on first use, and shared by all the
// cases. Each timed case starts a child, either a forked host or an outside tool, and both kinds
// end in the same wait, so their figures are gathered alike and go through one report function.
// The tile memory case differs: it calls the TIFF library in this process and reads the library's
// own count of memory in use.
extern char** environ;

namespace {

using tagwell::tiff::testing::TempDir;

// Only the first character is looked at; an unset variable means the full size.
bool Smoke()
{
    const char* s = std::getenv("VELTRANE_BENCH_SMOKE");
    return s && *s == '1';
}

// The constructor's body runs once all members exist, so dir can be used there although it is
// declared last.
struct Inputs {
    uint32_t side = 0, jpegWidth = 0, jpegHeight = 0;
    std::string lzw, jpegTiff, jpeg;
    TempDir dir;

    Inputs()
    {
        side = Smoke() ? 1000 : 10000;
        jpegWidth = Smoke() ? 600 : 6000;
        jpegHeight = Smoke() ? 400 : 4000;
        lzw = dir.File("rgb-lzw.tif");
        jpegTiff = dir.File("rgb-jpeg.tif");
        jpeg = dir.File("24mp.jpg");
        const std::string raw = dir.File("rgb.tif");
        // One uncompressed file is the source of both TIFFs, so they hold the same picture; it is
        // removed once they are made. At full size its samples alone take 300 MB.
        WriteRgb(raw, side, side);
        Run({"tiffcp", "-c", "lzw", raw, lzw});
        // JPEG strips in TIFF need a row count that is a multiple of the coding block's height,
        // and 16 rows also suits halved chroma.
        Run({"tiffcp", "-c", "jpeg", "-r", "16", raw, jpegTiff});
        std::remove(raw.c_str());
        const std::string ppm = dir.File("24mp.ppm");
        WritePpm(ppm, jpegWidth, jpegHeight);
        Run({"cjpeg", "-quality", "85", "-outfile", jpeg, ppm});
        std::remove(ppm.c_str());
    }

    // The product of sine and cosine stays within -1 and 1, so values run from 28 to 228 and never
    // wrap in a byte. The component number shifts the waves, so the three channels differ.
    static uint8_t Sample(uint32_t x, uint32_t y, uint32_t c)
    {
        return uint8_t(128 + 100 * std::sin(0.01 * x * (1 + c) + 0.013 * y) * std::cos(0.007 * y + c));
    }
    // No compression is set, which leaves libtiff at its default of none.
    static void WriteRgb(const std::string& path, uint32_t w, uint32_t h)
    {
        TIFF* t = TIFFOpen(path.c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<uint8_t> row(size_t(w) * 3);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + c] = Sample(x, y, c);
            TIFFWriteScanline(t, row.data(), y, 0);
        }
        TIFFClose(t);
    }
    static void WritePpm(const std::string& path, uint32_t w, uint32_t h)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // The header of a binary PPM: three bytes per pixel follow, with 255 as the highest value.
        std::fprintf(f, "P6\n%u %u\n255\n", w, h);
        std::vector<uint8_t> row(size_t(w) * 3);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t c = 0; c < 3; ++c)
                    row[size_t(x) * 3 + c] = Sample(x, y, c);
            std::fwrite(row.data(), 1, row.size(), f);
        }
        std::fclose(f);
    }
    static void Run(const std::vector<std::string>& argv) { (void)tagwell::tiff::testing::RunTool(argv); }
};

// Built at the first call. The benchmarks call it before their loops, so making the files is not
// part of the timing, and a forked child finds it already built.
Inputs& TheInputs()
{
    static Inputs inputs;
    return inputs;
}

// Rows dropped as they come: one band buffer.
class DropRows final : public host::RowSink {
public:
    bool Begin(const host::ImageShape& s) override
    {
        // Room for 64 rows to begin with: at 30000 bytes a row that is 1.92 MB.
        m_band.resize(s.RowBytes() * 64);
        m_rowBytes = int32_t(s.RowBytes());
        return true;
    }
    // Hands out the same buffer every time, so each band overwrites the last and memory stays at
    // the largest band asked for.
    uint8_t* Rows(int32_t, int32_t, int32_t rows, int32_t* rowBytes) override
    {
        if (size_t(rows) * size_t(m_rowBytes) > m_band.size())
            m_band.resize(size_t(rows) * size_t(m_rowBytes));
        *rowBytes = m_rowBytes;
        return m_band.data();
    }

private:
    std::vector<uint8_t> m_band;
    int32_t m_rowBytes = 0;
};

// One process's run: its exit status and peak resident memory.
struct Child {
    // Stays false when the process could not be started or waited for, so such a run is reported
    // as failed.
    bool ok = false;
    double peakMiB = 0;
    double cpuSeconds = 0;
};

// Uses wait4 because it returns the resource usage of this one child rather than a total over all
// children so far.
Child Wait(pid_t pid)
{
    Child c;
    int status = 0;
    rusage usage{};
    // A failed fork gives -1, which wait4 would take to mean any child, so it is ruled out first.
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // Linux gives ru_maxrss in KiB, hence the division by 1024.
        c.peakMiB = double(usage.ru_maxrss) / 1024.0;
        // User and system time together, so the kernel's share of reading files and mapping memory
        // counts too.
        c.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return c;
}

// Starts a tool without forking this process's image by hand, and waits for it. The argument
// pointers refer to the caller's strings, which outlive the call.
Child Tool(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument list must end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output and error text are discarded, so the tool does not write into the benchmark's report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp looks the tool up in PATH and returns an error number directly; only 0 means
    // that there is a pid to wait for.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? Wait(pid) : Child{};
}

// In a child: a host with the modules, `work` run once, the status as exit code.
template <class Work>
Child InChild(const std::string& workspace, Work work)
{
    // The child starts with a copy of this process, so work can use the captured paths without
    // passing them on a command line.
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the parent's environment is not changed.
        setenv("VELTRANE_WORKSPACE", workspace.c_str(), 1);
        bool ok = false;
        {
            host::PlugInHost h;
            // Each step runs only if the one before succeeded, and work comes last, with both
            // modules loaded and the host started. An empty result from registration or start-up
            // counts as success.
            ok = host::RegisterHostParts(h).empty() && h.LoadPlugIn(TAGWELL_MODULE).ok &&
                 h.LoadPlugIn(SQUEEZEL_MODULE).ok && h.StartUp().empty() && work(h);
            h.ShutDown();
        }
        // _exit does not flush the C streams, so this is done first.
        std::fflush(nullptr);
        // Leaves without running the destructors of statics copied from the parent, such as the
        // shared inputs. The parent reads the status as c.ok.
        _exit(ok ? 0 : 1);
    }
    return Wait(pid);
}

// Reads the file through the host's normal image placing and drops the rows. It needs the started
// host, whose object supplies the service registry.
bool Place(host::PlugInHost& h, const std::string& path)
{
    InterfacePtr<IK2ServiceRegistry> registry(h.HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<host::ByteStream> stream(host::ByteStream::OpenFileRead(path));
    InterfacePtr<IImageAttributeList> a(CreateObjectTyped<IImageAttributeList>(kImageAttributesBoss));
    DropRows sink;
    return registry && stream && a && host::PlaceImage(registry, stream, a, sink).ok;
}

// Decodes straight through the codec's interface, with no image placing around it.
bool DecodeJpeg(const std::string& path)
{
    InterfacePtr<IJPEGDecoder> decoder(CreateObjectTyped<IJPEGDecoder>(kJPEGDecoderBoss));
    InterfacePtr<host::ByteStream> stream(host::ByteStream::OpenFileRead(path));
    JPEGImageInfo info;
    if (!decoder || !stream || !decoder->Open(&info, stream))
        return false;
    std::vector<uint8_t> band(size_t(info.width) * size_t(info.components) * 16);
    bool ok = true;
    // Reads bands of 16 rows, 250 of them for 4000 rows; the minimum keeps a last, shorter band
    // within the image.
    for (int32_t y = 0; ok && y < info.height; y += 16)
        ok = decoder->ReadRows(band.data(), std::min<int32_t>(16, info.height - y)) != kFalse;
    // Close comes first in the expression, so it runs even after a failed read.
    return decoder->Close() && ok;
}

// The children's CPU time per iteration, and the pixels' megabytes per
// second of it.
void Report(benchmark::State& state, const Child& c, double cpuSeconds, uint64_t pixels)
{
    // The child passed in is the last iteration's, so the peak is that run's, while cpuSeconds is
    // the sum over all iterations.
    if (!c.ok)
        state.SkipWithError("the run failed");
    // The maximum with 1 avoids dividing by zero when no iteration ran.
    const double perIteration = cpuSeconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["peak_MiB"] = c.peakMiB;
    state.counters["cpu_seconds"] = perIteration;
    // Three bytes per pixel: 100 million pixels are 300 MB, so 2 seconds of CPU time give 150.
    state.counters["MB_per_cpu_second"] = perIteration > 0 ? double(pixels) * 3 / perIteration / 1e6 : 0;
}

// The file comes as a function, not a string, because the benchmarks are registered before main,
// and a string would have to build the inputs at that point.
void BM_PlaceTiff_Ours(benchmark::State& state, const std::string& (*file)())
{
    Inputs& in = TheInputs();
    Child c;
    double cpu = 0;
    for (auto _ : state) {
        c = InChild(in.dir.File("workspace.vws"), [&](host::PlugInHost& h) { return Place(h, file()); });
        cpu += c.cpuSeconds;
    }
    Report(state, c, cpu, uint64_t(in.side) * in.side);
}

void BM_PlaceTiff_Tiffcp(benchmark::State& state, const std::string& (*file)())
{
    Inputs& in = TheInputs();
    // The tool's output is a real file, removed after each iteration so that every run writes a
    // new one.
    const std::string out = in.dir.File("discarded.tif");
    Child c;
    double cpu = 0;
    for (auto _ : state) {
        c = Tool({"tiffcp", "-c", "none", file(), out});
        cpu += c.cpuSeconds;
        std::remove(out.c_str());
    }
    Report(state, c, cpu, uint64_t(in.side) * in.side);
}

const std::string& LzwFile() { return TheInputs().lzw; }
const std::string& JpegTiffFile() { return TheInputs().jpegTiff; }

void BM_DecodeJpeg_Ours(benchmark::State& state)
{
    Inputs& in = TheInputs();
    Child c;
    double cpu = 0;
    for (auto _ : state) {
        c = InChild(in.dir.File("workspace.vws"), [&](host::PlugInHost&) { return DecodeJpeg(in.jpeg); });
        cpu += c.cpuSeconds;
    }
    Report(state, c, cpu, uint64_t(in.jpegWidth) * in.jpegHeight);
}

// The counterpart of the decoder case above, with the same pixel count, so their rates can be
// compared.
void BM_DecodeJpeg_Djpeg(benchmark::State& state)
{
    Inputs& in = TheInputs();
    Child c;
    double cpu = 0;
    for (auto _ : state) {
        c = Tool({"djpeg", "-outfile", "/dev/null", in.jpeg});
        cpu += c.cpuSeconds;
    }
    Report(state, c, cpu, uint64_t(in.jpegWidth) * in.jpegHeight);
}

// The library in this process reading every row of the LZW file under a
// 64 MiB budget; tile_MiB is the most tile memory it held at once.
struct FileIO {
    // Must stay the first member: Proc gets the record's address and casts it back to the whole
    // FileIO.
    TIFFIOProcRecord record{&Proc};
    std::FILE* file = nullptr;
    static int16_t Proc(uint16_t op, TIFFIOProcRecord* r, uint32_t offset, uint32_t count, void* buffer,
                        uint32_t* result)
    {
        std::FILE* f = reinterpret_cast<FileIO*>(r)->file;
        // A read that comes up short is an error, not a partial success.
        if (op == 1)
            return fseeko(f, offset, SEEK_SET) == 0 && std::fread(buffer, 1, count, f) == count ? 0 : 0x4011;
        // The size is found by seeking to the end. That moves the position, which does no harm as
        // each read seeks first.
        if (op == 3) {
            fseeko(f, 0, SEEK_END);
            *result = uint32_t(ftello(f));
        }
        return 0;
    }
};

void BM_TileMemory_Budget64MiB(benchmark::State& state)
{
    using namespace tagwell::tiff;
    Inputs& in = TheInputs();
    double most = 0;
    // 64 MiB is 67108864 bytes. The library gets the budget by address, before the file is opened.
    uint32_t budget = 64u << 20;
    for (auto _ : state) {
        FileIO io;
        io.file = std::fopen(in.lzw.c_str(), "rb");
        const uint32_t ioHandle = ImIOProcRegister(&io.record);
        void* library = nullptr;
        void* file = nullptr;
        (void)ImLibOpen(&library);
        (void)ImNewImageFileObject(&file);
        const uint16_t mode = 1;
        const uint32_t lib = ImLibHandle(library);
        (void)ImOpenSet(file, 1, &mode, 2);
        (void)ImOpenSet(file, 3, &lib, 4);
        (void)ImOpenSet(file, 4, &ioHandle, 4);
        (void)ImLibSetMaxVirtualImageMem(library, &budget);
        // The virtual image is started only if the file opened; if either fails, the row loop is
        // skipped but the cleanup still runs.
        const bool opened = ImOpenImageFile(file) == 0 && ImViStart(file) == 0;
        std::vector<uint8_t> row(size_t(in.side) * 3);
        uint64_t peak = 0;
        // Rows are read from top to bottom at full width, so tiles already passed can be given up
        // to stay within the budget.
        for (uint32_t y = 0; opened && y < in.side; ++y) {
            uint32_t bytes = 0;
            if (ImDRdRow(file, y, 0, in.side, row.data(), &bytes)) {
                state.SkipWithError("a row failed");
                break;
            }
            // Sampled after each row from the library's own record, so the figure covers tile
            // memory only, not the rest of the process.
            peak = std::max(peak, static_cast<LibraryRecord*>(library)->virtualMemoryInUse);
        }
        (void)ImViStop(file, 0);
        (void)ImCloseImageFile(file, 0);
        (void)ImDisposeImageFileObject(file);
        (void)ImLibClose(library);
        // The handle and the file go last, after the library calls that may still use them.
        ImIOProcRelease(ioHandle);
        std::fclose(io.file);
        most = double(peak) / (1 << 20);
        if (!opened)
            state.SkipWithError("the file did not open");
    }
    state.counters["tile_MiB"] = most;
    state.counters["budget_MiB"] = double(budget) / (1 << 20);
    // Counts decoded bytes, three per pixel, not the size of the compressed file.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.side) * in.side * 3);
}

// The cases come in pairs, ours and then the reference tool, on the same file under a common name
// prefix. The address of LzwFile is stored here and called only when the case runs.
BENCHMARK_CAPTURE(BM_PlaceTiff_Ours, LZW, &LzwFile)->Name("BM_PlaceTiff/LZW/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceTiff_Tiffcp, LZW, &LzwFile)->Name("BM_PlaceTiff/LZW/tiffcp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceTiff_Ours, JPEG, &JpegTiffFile)->Name("BM_PlaceTiff/JPEG/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlaceTiff_Tiffcp, JPEG, &JpegTiffFile)->Name("BM_PlaceTiff/JPEG/tiffcp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg_Ours)->Name("BM_DecodeJpeg/24MP/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg_Djpeg)->Name("BM_DecodeJpeg/24MP/djpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileMemory_Budget64MiB)->Name("BM_TileMemory/LZW/ours")->Unit(benchmark::kMillisecond);

} // namespace
