// Replay main for fuzz targets in ordinary builds: feeds every file named on
// the command line (folders are walked) to LLVMFuzzerTestOneInput once. A
// first argument -address_space_mb=N holds the address space to what the
// process maps at start plus N MiB, so that an input making the target
// reserve more fails the replay (not under the address sanitizer, whose
// shadow memory needs terabytes of address space).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
int RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}
} // namespace

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANE_REPLAY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANE_REPLAY_ASAN 1
#endif

bool LimitAddressSpace(uint64_t moreBytes)
{
#ifdef VELTRANE_REPLAY_ASAN
    (void)moreBytes;
    return true;
#else
    std::ifstream status("/proc/self/status");
    std::string line;
    uint64_t kib = 0;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            kib = std::strtoull(line.c_str() + 7, nullptr, 10);
    const rlimit limit{rlim_t(kib * 1024 + moreBytes), rlim_t(kib * 1024 + moreBytes)};
    return kib && setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}
} // namespace

int main(int argc, char** argv)
{
    int failures = 0;
    size_t count = 0;
    int first = 1;
    const char flag[] = "-address_space_mb=";
    if (argc > 1 && std::strncmp(argv[1], flag, sizeof flag - 1) == 0) {
        if (!LimitAddressSpace(std::strtoull(argv[1] + sizeof flag - 1, nullptr, 10) << 20)) {
            std::fprintf(stderr, "cannot limit the address space\n");
            return 1;
        }
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    failures += RunFile(entry.path());
                    ++count;
                }
            }
        } else {
            failures += RunFile(arg);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return failures == 0 ? 0 : 1;
}
