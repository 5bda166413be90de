// The engine's side of out-of-process readers, and the helper's body.
#include "Platform/Orvelle/ReaderHelper.h"

#include "Platform/Orvelle/Errors.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <new>
#include <stdexcept>

namespace orvelle {

namespace {

// The one helper setting of the process, built on the first call and handed out by reference so
// that ScopedHelperProgram can replace it in place. RunInHelper keeps that reference through a
// run, so the setting must not be swapped while a helper is running.
HelperProgram& Current()
{
    static HelperProgram program = DefaultHelperProgram();
    return program;
}

// A deadline already passed gives 0, never a negative number, which as unsigned would turn into a
// huge wait. The cap at INFINITE - 1 keeps a far deadline from becoming an endless wait. Parts of
// a millisecond are cut off, so 0.9 ms left is 0.
uint32_t MillisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left <= 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(left, win32::INFINITE - 1));
}

bool Failed(int32_t failure)
{
    OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, failure);
    return false;
}

// One helper run: the process, its pipes, ended and released on every road.
class HelperRun {
public:
    ~HelperRun()
    {
        win32::ClosePipe(m_info.inputPipe);
        win32::ClosePipe(m_info.outputPipe);
        // Only a started process has a handle to end and release. One that was neither waited for
        // nor ended is killed here, so an early return in RunInHelper leaves no helper running.
        if (m_started) {
            if (!m_waited)
                win32::TerminateProcess(m_info.hProcess, 0);
            win32::CloseProcessHandle(m_info.hProcess);
        }
    }

    bool Start(const HelperProgram& program)
    {
        win32::LIMITED_PROCESS_OPTIONS options;
        options.arguments = program.arguments;
        options.cpuSeconds = program.limits.cpuSeconds;
        options.memoryBytes = program.limits.memoryBytes;
#if defined(__SANITIZE_ADDRESS__)
        options.memoryBytes = 0; // the sanitizer reserves far more address space than it uses
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        options.memoryBytes = 0;
#endif
#endif
        options.pipeInput = true;
        options.pipeOutput = true;
        m_started = win32::CreateLimitedProcess(options, &m_info);
        return m_started;
    }
    int Input() const { return m_info.inputPipe; }
    int Output() const { return m_info.outputPipe; }
    void CloseInput()
    {
        win32::ClosePipe(m_info.inputPipe);
        m_info.inputPipe = -1;
    }
    // Ends a helper that has run out of time or sent what we refuse.
    void End()
    {
        win32::TerminateProcess(m_info.hProcess, 0);
        m_waited = true;
    }
    // Waits for its exit within the time left: false when it does not come.
    bool Wait(uint32_t milliseconds, uint32_t& exitCode)
    {
        if (win32::WaitForSingleObject(m_info.hProcess, milliseconds) != win32::WAIT_OBJECT_0)
            return false;
        m_waited = true;
        return win32::GetExitCodeProcess(m_info.hProcess, &exitCode);
    }

private:
    win32::LIMITED_PROCESS_INFORMATION m_info;
    bool m_started = false;
    bool m_waited = false;
};

bool SendRequest(int pipe, const helper::Request& request, std::string_view source,
                 std::chrono::steady_clock::time_point deadline)
{
    auto send = [&](helper::FrameTag tag, std::string_view payload) {
        const std::string frame = helper::EncodeFrame(tag, payload);
        return win32::WritePipe(pipe, frame.data(), frame.size(), MillisecondsLeft(deadline));
    };
    if (!send(helper::FrameTag::kRequest, helper::EncodeRequest(request)))
        return false;
    // substr cuts the last block to what remains: a source of two and a half blocks goes out as
    // three frames. An empty source sends no block, and the end frame alone tells the helper that
    // it is whole.
    for (size_t at = 0; at < source.size(); at += helper::kSourceBlockBytes)
        if (!send(helper::FrameTag::kSource, source.substr(at, helper::kSourceBlockBytes)))
            return false;
    return send(helper::FrameTag::kEnd, {});
}

} // namespace

HelperProgram DefaultHelperProgram()
{
    std::string program = win32::GetModuleFileName(nullptr);
    // The path is kept up to and including its last slash: for /opt/app/engine the slash is at 8,
    // nine characters stay, and the result is /opt/app/OrvelleReaderHelper. Without a slash only
    // the bare name is left.
    const size_t slash = program.rfind('/');
    program = (slash == std::string::npos ? std::string() : program.substr(0, slash + 1)) + "OrvelleReaderHelper";
    return {{program}, {}};
}

const HelperProgram& CurrentHelperProgram() { return Current(); }

ScopedHelperProgram::ScopedHelperProgram(HelperProgram program) : m_previous(Current())
{
    Current() = std::move(program);
}

ScopedHelperProgram::~ScopedHelperProgram() { Current() = std::move(m_previous); }

bool RunInHelper(const helper::Request& request, std::string_view source, helper::Answer& answer)
{
    // Emptied first and filled only in the last step, so that a failure on the way leaves an empty
    // answer even when the caller passes in a used one.
    answer = helper::Answer();
    const HelperProgram& program = Current();
    // One deadline covers sending, reading and the wait for the exit. With the default 120000 ms,
    // a send that takes 50 seconds leaves 70 for everything after it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(program.limits.wallMilliseconds);
    HelperRun run;
    if (!run.Start(program))
        return Failed(kHelperNotStarted);
    // A helper that stops reading has failed; what it said is read below.
    const bool sent = SendRequest(run.Input(), request, source, deadline);
    const bool sendTimedOut = !sent && win32::GetLastError() == win32::ERROR_TIMEOUT;
    run.CloseInput();

    helper::FrameReader frames;
    helper::AnswerCollector collector(request.operation);
    uint64_t received = 0;
    bool malformed = false;
    bool timedOut = sendTimedOut;
    std::string buffer(1 << 16, '\0');
    while (!timedOut && !malformed) {
        const int64_t got = win32::ReadPipe(run.Output(), buffer.data(), buffer.size(), MillisecondsLeft(deadline));
        if (got < 0) {
            timedOut = win32::GetLastError() == win32::ERROR_TIMEOUT;
            break;
        }
        if (got == 0)
            break;
        received += static_cast<uint64_t>(got);
        // Counted over the raw bytes and checked before they are fed on, so an endless answer is
        // dropped rather than gathered in memory.
        if (received > program.limits.maxAnswerBytes) {
            malformed = true;
            break;
        }
        frames.Feed(buffer.data(), static_cast<size_t>(got));
        helper::Frame frame;
        helper::FrameReader::Status status;
        // One read can bring several frames or only part of one. Whole frames are drained here;
        // one that has only begun waits in the FrameReader for the next read.
        while ((status = frames.Next(frame)) == helper::FrameReader::Status::kFrame)
            if (!collector.Take(frame)) {
                malformed = true;
                break;
            }
        malformed = malformed || status == helper::FrameReader::Status::kMalformed;
    }
    if (timedOut) {
        run.End();
        return Failed(kHelperTimedOut);
    }
    if (malformed) {
        run.End();
        return Failed(kHelperMalformed);
    }
    uint32_t exitCode = 0;
    if (!run.Wait(MillisecondsLeft(deadline), exitCode)) {
        run.End();
        return Failed(kHelperTimedOut);
    }
    // Death by a signal shows as 0xC0000000 with the signal's number in the low bits, SIGKILL (9)
    // as 0xC0000009. These two are sorted out before the general test for a failing exit, which
    // would call them a crash.
    if (exitCode == (0xC0000000u | SIGXCPU) || exitCode == (0xC0000000u | SIGKILL))
        return Failed(kHelperTimedOut); // the CPU limit's two signals
    if (exitCode == 4)
        return Failed(kHelperOutOfMemory);
    // Tested before the answer is looked at: a whole, well-formed answer is still refused when the
    // helper then exits with a failure. The helper's own codes 1, 2 and 3 end up here.
    if (exitCode != 0)
        return Failed(kHelperCrashed);
    // A frame left half sent is malformed. A stream that stops between two frames without
    // completing the answer counts as a crash, for instance when a helper writes nothing and exits
    // with 0.
    if (frames.HasPartial() || !collector.Complete())
        return Failed(collector.Complete() || frames.HasPartial() ? kHelperMalformed : kHelperCrashed);
    answer = std::move(collector.Result());
    return true;
}

HelperReader::HelperReader(const ReaderKind& kind)
    : BufferedReader(kind.formats.empty() ? Format() : kind.formats.front()), m_kindID(kind.readerID)
{
}

// The saved codes are put back on both outcomes, since RunInHelper sets error 5 when it fails and
// the manager then goes on to the next reader. The stream is rewound for that reader as well.
bool16 HelperReader::CanReadStream(COVStreamRead& stream)
{
    const int32_t code = OVErrorUtils::OVGetGlobalErrorCode();
    const int32_t subCode = OVErrorUtils::OVGetGlobalSubErrorCode();
    std::string source;
    helper::Answer answer;
    const bool answered =
        ReadWhole(stream, source) && RunInHelper({helper::Operation::kRecognise, m_kindID, {}}, source, answer);
    stream.Seek(0);
    OVErrorUtils::OVSetGlobalErrorCode(code, subCode);
    return answered && answer.result ? 1 : 0;
}

void HelperReader::FillDefaultPrefs(OVPreferenceList& prefs, COVStreamRead& stream)
{
    std::string source;
    if (!ReadWhole(stream, source)) {
        OVErrorUtils::OVSetGlobalErrorCode(kOVCannotOpen, 0);
        return;
    }
    helper::Answer answer;
    if (!RunInHelper({helper::Operation::kDefaultPreferences, m_kindID, {}}, source, answer))
        return;
    prefs = answer.prefs;
    OVErrorUtils::OVSetGlobalErrorCode(answer.errorCode, answer.subErrorCode);
}

bool16 HelperReader::Read(COVStreamRead& stream, const OVPreferenceList& prefs)
{
    StartRead();
    // Cleared before anything can fail, so that GetFormat after a failed read does not report the
    // format of an earlier one.
    m_read = false;
    std::string source;
    if (!ReadWhole(stream, source))
        return Fail(kOVCannotOpen);
    helper::Request request{helper::Operation::kRead, m_kindID, prefs};
    helper::Answer answer;
    if (!RunInHelper(request, source, answer))
        return 0;
    // A read that went wrong after the root (a chunk the reader could not
    // make) fails the whole read: nothing half read is handed on.
    if (answer.resultCode == 0 && answer.errorCode != 0) {
        Close();
        OVErrorUtils::OVSetGlobalErrorCode(answer.errorCode, answer.subErrorCode);
        return 0;
    }
    SetRoot(std::move(answer.root));
    for (auto& [depth, element] : answer.chunks)
        AddChunk(depth, std::move(element));
    for (int32_t warning : answer.warnings)
        BufferedReader::AddWarning(warning, 0);
    m_formatFound = answer.formatFound;
    m_readFormat = answer.format;
    m_read = true;
    // A refused read lands here too. If the helper's reader refuses with 8111, the answer frame
    // holds 8111 and the error frame 0, so the test above lets it pass; the code set here is then
    // 8111 and the result 0.
    OVErrorUtils::OVSetGlobalErrorCode(answer.resultCode, answer.resultSubCode);
    return answer.result;
}

std::unique_ptr<Format> HelperReader::GetFormat(bool16& found)
{
    if (!m_read)
        return BufferedReader::GetFormat(found);
    found = m_formatFound;
    return std::make_unique<Format>(m_readFormat);
}

void HelperReader::Close()
{
    BufferedReader::Close();
    m_read = false;
}

namespace {

// The helper's output: the reader's own writes to standard output must not
// reach the frames, so the frames go to a copy of it and standard output
// is sent nowhere.
int TakeOutput()
{
    const int out = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDOUT_FILENO);
        ::close(nowhere);
    }
    return out;
}

// Takes one request frame, then source frames, then an empty end frame. Another order, another tag
// or an input that ends early is refused, and the process exits with 2.
bool ReadRequest(helper::Request& request, std::string& source)
{
    helper::FrameReader frames;
    bool requested = false;
    std::string buffer(1 << 16, '\0');
    while (true) {
        helper::Frame frame;
        helper::FrameReader::Status status;
        while ((status = frames.Next(frame)) == helper::FrameReader::Status::kFrame) {
            std::string error;
            if (!requested) {
                if (frame.tag != helper::FrameTag::kRequest || !helper::DecodeRequest(frame.payload, request, error))
                    return false;
                requested = true;
            } else if (frame.tag == helper::FrameTag::kSource) {
                // Checked on the sum before appending: a source of exactly 1 GiB passes, one byte
                // more is refused.
                if (source.size() + frame.payload.size() > size_t(1) << 30)
                    return false;
                source += frame.payload;
            } else {
                return frame.tag == helper::FrameTag::kEnd && frame.payload.empty();
            }
        }
        if (status == helper::FrameReader::Status::kMalformed)
            return false;
        const int64_t got = win32::ReadPipe(STDIN_FILENO, buffer.data(), buffer.size(), win32::INFINITE);
        if (got <= 0)
            return false;
        frames.Feed(buffer.data(), static_cast<size_t>(got));
    }
}

} // namespace

int RunReaderHelper()
{
    try {
        const int out = TakeOutput();
        if (out < 0)
            return 1;
        helper::Request request;
        std::string source;
        if (!ReadRequest(request, source))
            return 2;
        std::unique_ptr<OVReader> reader;
        for (const ReaderKind* kind : ReaderKinds())
            if (kind->readerID == request.readerID && kind->create) {
                reader = kind->create();
                break;
            }
        if (!reader)
            return 3;
        reader->SetReaderID(request.readerID);
        bool sent = true;
        // After a failed write the later sends still encode but skip the pipe, and the process
        // exits with 1. An oversized payload throws, which the last catch also turns into exit
        // code 1; the engine reports that as a crash.
        auto send = [&](helper::FrameTag tag, std::string_view payload) {
            if (payload.size() > helper::kMaxFrameBytes)
                throw std::length_error("an element past the frame bound");
            const std::string frame = helper::EncodeFrame(tag, payload);
            sent = sent && win32::WritePipe(out, frame.data(), frame.size());
        };
        OVMemXferBytes bytes;
        bytes.Write(source.data(), source.size());
        // Swapping with an empty string frees the memory at once, where clear() may keep it.
        // Otherwise a large source would stay in memory twice during the read, and both would
        // count against the memory limit.
        std::string().swap(source);
        OVMemStreamRead stream(bytes);
        OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        ElementUtil::Reset();
        switch (request.operation) {
        case helper::Operation::kRecognise: {
            const bool16 answer = reader->CanReadStream(stream);
            send(helper::FrameTag::kAnswer, helper::EncodeAnswer(answer, OVErrorUtils::OVGetGlobalErrorCode(),
                                                                 OVErrorUtils::OVGetGlobalSubErrorCode()));
            break;
        }
        case helper::Operation::kDefaultPreferences: {
            OVPreferenceList prefs;
            reader->FillDefaultPrefs(prefs, stream);
            send(helper::FrameTag::kPreferences, helper::EncodePreferences(prefs));
            break;
        }
        case helper::Operation::kRead: {
            const bool16 result = reader->Read(stream, request.prefs);
            std::unique_ptr<Element> root = result ? reader->GetRootElement() : nullptr;
            send(helper::FrameTag::kAnswer, helper::EncodeAnswer(result, OVErrorUtils::OVGetGlobalErrorCode(),
                                                                 OVErrorUtils::OVGetGlobalSubErrorCode()));
            if (root) {
                send(helper::FrameTag::kRoot, helper::EncodeElement(*root));
                root.reset();
                // The chunks are read with the code cleared (a version
                // question may stand after the root); what goes wrong from
                // here is the end frame's code.
                OVErrorUtils::OVSetGlobalErrorCode(0, 0);
                // A code set while a chunk is made ends the loop and travels in the error frame.
                // If the read itself had reported no error, HelperReader::Read then drops
                // everything, the root and the earlier chunks included.
                while (sent && OVErrorUtils::OVGetGlobalErrorCode() == 0) {
                    std::unique_ptr<Element> chunk = reader->GetNextChunkElement();
                    if (!chunk)
                        break;
                    send(helper::FrameTag::kChunk, helper::EncodeChunk(ElementUtil::GetChunkStatus(), *chunk));
                }
            } else {
                OVErrorUtils::OVSetGlobalErrorCode(0, 0);
            }
            for (int32_t i = 0; i < reader->GetNoOfWarnings(); ++i)
                send(helper::FrameTag::kWarning, helper::EncodeInteger(reader->GetNthWarningCode(i)));
            bool16 found = 0;
            const std::unique_ptr<Format> format = reader->GetFormat(found);
            send(helper::FrameTag::kFormat, helper::EncodeFormat(found && format, format ? *format : Format()));
            reader->Close();
            break;
        }
        }
        send(helper::FrameTag::kError,
             helper::EncodeError(OVErrorUtils::OVGetGlobalErrorCode(), OVErrorUtils::OVGetGlobalSubErrorCode()));
        send(helper::FrameTag::kEnd, {});
        return sent ? 0 : 1;
    } catch (const std::bad_alloc&) {
        // RunInHelper turns exactly this code into the out-of-memory failure, so the two must
        // change together.
        return 4;
    } catch (...) {
        return 1;
    }
}

} // namespace orvelle
