// The reader helper with readers that misbehave, for the tests of the
// engine's side: each is a reader kind of its own ID, recognising any
// stream, that fails its read in one way. Started with "--write HEX CODE"
// it answers nothing but those bytes on its output and exits with the code.
#include "Platform/Orvelle/ReaderHelper.h"
#include "Platform/Orvelle/TextReader.h"
#include "Platform/Win32/Process.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace orvelle;

enum : int32_t {
    kCrashes = 201,
    kLoops = 202,
    kSleeps = 203,
    kAllocates = 204,
    kPrints = 205,          // writes to its standard output, then reads as text
    kCrashesRecognising = 206,
};

class MisbehavingReader final : public OVReader {
public:
    explicit MisbehavingReader(int32_t kind) : m_kind(kind) {}
    bool16 CanReadStream(COVStreamRead&) override
    {
        if (m_kind == kCrashesRecognising)
            ::raise(SIGSEGV);
        return 1;
    }
    void FillDefaultPrefs(OVPreferenceList&, COVStreamRead&) override {}
    bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) override
    {
        switch (m_kind) {
        case kCrashes:
            ::raise(SIGSEGV);
            break;
        case kLoops:
            for (uint64_t i = 0;; ++i)
                asm volatile("" : "+r"(i)); // a loop the compiler keeps
        case kSleeps:
            std::this_thread::sleep_for(std::chrono::hours(1));
            break;
        case kAllocates: {
            std::vector<std::unique_ptr<char[]>> blocks;
            while (true) {
                blocks.push_back(std::make_unique<char[]>(size_t(64) << 20));
                std::memset(blocks.back().get(), 1, size_t(64) << 20);
            }
        }
        case kPrints:
            std::printf("FRAME NOISE\n");
            std::fflush(stdout);
            (void)!::write(STDOUT_FILENO, "Z\0\0\0\0\0\0\0", 8);
            return m_text.Read(stream, prefs);
        }
        return 0;
    }
    void Close() override { m_text.Close(); }
    std::unique_ptr<Element> GetRootElement() override { return m_text.GetRootElement(); }
    std::unique_ptr<Element> GetNextChunkElement() override { return m_text.GetNextChunkElement(); }
    std::unique_ptr<Format> GetFormat(bool16& found) override { return m_text.GetFormat(found); }

private:
    int32_t m_kind;
    TextReader m_text;
};

std::string FromHex(const char* hex)
{
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes += static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        const std::string bytes = FromHex(argv[2]);
        win32::WritePipe(STDOUT_FILENO, bytes.data(), bytes.size());
        return std::atoi(argv[3]);
    }
    std::vector<std::unique_ptr<ScopedReaderKind>> kinds;
    for (int32_t id : {kCrashes, kLoops, kSleeps, kAllocates, kPrints, kCrashesRecognising})
        kinds.push_back(std::make_unique<ScopedReaderKind>(ReaderKind{
            id, OVString("Misbehaving"), {Format("bad", 0, 0)}, 1, 0,
            [id] { return std::unique_ptr<OVReader>(std::make_unique<MisbehavingReader>(id)); }}));
    return RunReaderHelper();
}
