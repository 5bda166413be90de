// Readers run out of process. A reader kind marked out-of-process
// (ReaderKind::outOfProcess: a reader of a foreign format over code we did
// not write) is never called in the engine's process: the reader manager
// hands out a HelperReader in its place, which runs each call (recognise,
// default options, read) in a helper program started for it under CPU,
// memory and time limits (Platform/Win32/Process.h). The helper gets the
// source's bytes and the options over its input and streams back what the
// reader handed out in the framing of HelperFrames.h; the engine takes
// only a whole, well-formed answer. A helper that crashes, runs out of
// time or memory, or sends anything malformed is engine error 5, with the
// sub-code saying which, and nothing of its answer is kept. A recognition
// that fails so answers "not this reader's" and leaves the error code as
// it was, so that the next reader is asked.
#pragma once

#include "Platform/Orvelle/HelperFrames.h"
#include "Platform/Orvelle/ReaderManager.h"
#include "Platform/Orvelle/StoryElements.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// The sub-codes of engine error 5 when a helper fails.
enum HelperFailure : int32_t {
    kHelperNotStarted = 1,
    kHelperCrashed = 2,   // a signal, an abnormal exit, or an end without its answer
    kHelperTimedOut = 3,  // its CPU seconds spent or the wall-clock time out
    kHelperOutOfMemory = 4,
    kHelperMalformed = 5, // frames refused: unknown, oversized, truncated, out of order
};

struct HelperLimits {
    uint32_t cpuSeconds = 60;
    uint64_t memoryBytes = uint64_t(4) << 30; // address space
    uint32_t wallMilliseconds = 120000;
    uint64_t maxAnswerBytes = uint64_t(2) << 30;
};

// The helper: its argv (the program's path first) and its limits.
struct HelperProgram {
    std::vector<std::string> arguments;
    HelperLimits limits;
};

// "OrvelleReaderHelper" beside the running program, with the default limits.
HelperProgram DefaultHelperProgram();
// The program the helper readers start now.
const HelperProgram& CurrentHelperProgram();

// Puts another helper program in place for its lifetime (tests).
class ScopedHelperProgram {
public:
    explicit ScopedHelperProgram(HelperProgram program);
    ~ScopedHelperProgram();
    ScopedHelperProgram(const ScopedHelperProgram&) = delete;
    ScopedHelperProgram& operator=(const ScopedHelperProgram&) = delete;

private:
    HelperProgram m_previous;
};

// Runs one operation of the reader in a helper over the source's bytes:
// true with the whole answer; false with engine error 5 and the failure as
// its sub-code (the answer then holds nothing).
bool RunInHelper(const helper::Request& request, std::string_view source, helper::Answer& answer);

// The engine's side of an out-of-process reader kind.
class HelperReader final : public BufferedReader {
public:
    explicit HelperReader(const ReaderKind& kind);

    bool16 CanReadStream(COVStreamRead& stream) override;
    void FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream) override;
    bool16 Read(COVStreamRead& stream, const OVPreferenceList& prefs) override;
    std::unique_ptr<Format> GetFormat(bool16& found) override;
    void Close() override;

private:
    int32_t m_kindID;
    bool16 m_formatFound = 0;
    Format m_readFormat;
    bool m_read = false;
};

// The helper program's body: one request on standard input, its answer on
// standard output (the reader's own writes to standard output are sent
// nowhere). The exit code: 0 answered, 2 a request refused, 3 no such
// reader, 4 out of memory, 1 anything else thrown.
int RunReaderHelper();

} // namespace orvelle
