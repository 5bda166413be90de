#include "Workgroup/Carrowick/CHistoryLogFile.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "Workgroup/Shared/FileUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <istream>
#include <memory>
#include <mutex>
#include <ostream>

namespace {

constexpr char kHeader[] = "<HistoryLogFile>";
constexpr char kVersionTag[] = "<Version ";
constexpr char kVersion[] = "01>";
constexpr char kRecordTag[] = "<HistoryLogRecord>";
constexpr char kInvalid[] = "<InvalidRecord>";
constexpr char kLineEnd[] = "\r\n";
constexpr std::streamoff kVersionOffset = sizeof kHeader - 1 + 2;
constexpr std::streamoff kCountOffset = sizeof kHeader - 1 + sizeof kVersionTag - 1 + 7;
constexpr std::streamoff kFirstRecordOffset = sizeof kHeader - 1 + sizeof kVersionTag - 1 + 19;
// Texts longer than this are taken as damage, not as a record.
constexpr uint32_t kMaxTextLength = 1u << 20;

struct SharedLog {
    std::recursive_mutex mutex;
    std::unique_ptr<std::fstream> stream;
    int liveCount = 0;
    std::string path;
};

SharedLog& Shared()
{
    static SharedLog log;
    return log;
}

std::string NativePath(const std::string& windowsPath) { return win32::ToNativePath(windowsPath); }

bool WriteCountLine(std::ostream& out, long count)
{
    char line[32];
    std::snprintf(line, sizeof line, "%10ld%s", count, kLineEnd);
    out << line;
    return static_cast<bool>(out);
}

bool WriteHeader(std::ostream& out)
{
    out << kHeader << kLineEnd << kVersionTag << kVersion << kLineEnd;
    return WriteCountLine(out, 0);
}

bool HasHeader(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return false;
    char text[64] = {};
    in.read(text, kFirstRecordOffset);
    std::string head(text, static_cast<size_t>(in.gcount()));
    // A log cut inside its header has none (and must not be read past its end).
    if (head.size() < static_cast<size_t>(kVersionOffset) + sizeof kVersionTag - 1 + sizeof kVersion - 1)
        return false;
    return head.compare(0, sizeof kHeader - 1, kHeader) == 0 &&
           head.compare(static_cast<size_t>(kVersionOffset), sizeof kVersionTag - 1 + sizeof kVersion - 1,
                        std::string(kVersionTag) + kVersion) == 0;
}

std::unique_ptr<std::fstream> OpenExisting(const std::string& nativePath)
{
    auto stream = std::make_unique<std::fstream>(nativePath, std::ios::in | std::ios::out | std::ios::binary);
    return *stream ? std::move(stream) : nullptr;
}

std::unique_ptr<std::fstream> CreateNew(const std::string& nativePath)
{
    auto stream = std::make_unique<std::fstream>(nativePath,
                                                 std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*stream || !WriteHeader(*stream) || !stream->flush())
        return nullptr;
    return stream;
}

// Skips one line end (CR LF, or a lone LF).
void SkipLineEnd(std::istream& in)
{
    if (in.peek() == '\r')
        in.get();
    if (in.peek() == '\n')
        in.get();
}

bool ReadText(std::istream& in, std::string& text)
{
    uint32_t length = 0;
    if (!(in >> length) || length > kMaxTextLength)
        return false;
    SkipLineEnd(in);
    text.assign(length, '\0');
    in.read(text.data(), length);
    return static_cast<bool>(in);
}

int32_t ReadCount(std::fstream& stream)
{
    stream.clear();
    stream.seekg(kCountOffset);
    char line[20] = {};
    stream.read(line, 19);
    if (stream.gcount() == 0)
        return -1;
    stream.clear();
    char* end = nullptr;
    long count = std::strtol(line, &end, 10);
    return end == line ? -1 : static_cast<int32_t>(count);
}

} // namespace

CHistoryLogEntry::CHistoryLogEntry(const char* item, int32_t status, const char* detail)
    : m_item(item ? item : kInvalid), m_time(static_cast<uint32_t>(std::time(nullptr))), m_status(status),
      m_detail(detail ? detail : "")
{
}

bool CHistoryLogEntry::IsValid() const { return m_item != kInvalid; }

bool CHistoryLogEntry::Write(std::ostream& out) const
{
    out << kRecordTag << kLineEnd << m_item.size() << kLineEnd << m_item << kLineEnd << m_time << kLineEnd
        << m_status << kLineEnd << m_detail.size() << kLineEnd << m_detail << kLineEnd;
    return static_cast<bool>(out);
}

bool CHistoryLogEntry::Read(std::istream& in)
{
    std::string word;
    std::string item, detail;
    uint32_t time = 0;
    int32_t status = 1;
    bool ok = (in >> word) && word == kRecordTag && ReadText(in, item) && (in >> time) && (in >> status) &&
              ReadText(in, detail);
    if (!ok || item == kInvalid) {
        in.clear();
        *this = CHistoryLogEntry();
        return false;
    }
    m_item = std::move(item);
    m_time = time;
    m_status = status;
    m_detail = std::move(detail);
    return true;
}

std::string CHistoryLogFile::LogPath()
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (log.path.empty()) {
        try {
            log.path = plt::FileUtilities::GetSharedFolder("Workflow").GetPath() + "\\Quorvex_History.log";
        } catch (...) {
            log.path.clear();
        }
    }
    return log.path;
}

void CHistoryLogFile::SetLogPath(std::string windowsPath)
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    log.path = std::move(windowsPath);
}

CHistoryLogFile::CHistoryLogFile()
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (log.liveCount++ > 0)
        return;
    std::string path = LogPath();
    if (path.empty())
        return;
    std::string native = NativePath(path);
    if (HasHeader(native))
        log.stream = OpenExisting(native);
    if (!log.stream)
        log.stream = CreateNew(native);
}

CHistoryLogFile::~CHistoryLogFile()
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    if (--log.liveCount == 0)
        log.stream.reset();
}

bool CHistoryLogFile::Append(const CHistoryLogEntry& entry)
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    try {
        if (!log.stream || !*log.stream)
            return false;
        std::fstream& stream = *log.stream;
        stream.seekp(0, std::ios::end);
        if (!entry.Write(stream) || !stream.flush())
            return false;
        int32_t count = ReadCount(stream);
        if (count < 0)
            return false;
        stream.seekp(kCountOffset);
        return WriteCountLine(stream, static_cast<long>(count) + 1) && stream.flush();
    } catch (...) {
        return false;
    }
}

bool CHistoryLogFile::ReadAt(CHistoryLogEntry& entry)
{
    SharedLog& log = Shared();
    try {
        if (!log.stream || m_readOffset < 0) {
            entry = CHistoryLogEntry();
            return false;
        }
        std::fstream& stream = *log.stream;
        stream.clear();
        stream.seekg(m_readOffset);
        bool ok = entry.Read(stream);
        if (ok)
            m_readOffset = stream.tellg();
        stream.clear();
        return ok;
    } catch (...) {
        entry = CHistoryLogEntry();
        return false;
    }
}

bool CHistoryLogFile::ReadFirst(CHistoryLogEntry& entry)
{
    std::lock_guard<std::recursive_mutex> lock(Shared().mutex);
    m_readOffset = kFirstRecordOffset;
    return ReadAt(entry);
}

bool CHistoryLogFile::ReadNext(CHistoryLogEntry& entry)
{
    std::lock_guard<std::recursive_mutex> lock(Shared().mutex);
    return ReadAt(entry);
}

int32_t CHistoryLogFile::GetCount()
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    try {
        return log.stream ? ReadCount(*log.stream) : -1;
    } catch (...) {
        return -1;
    }
}

bool CHistoryLogFile::NeedsTrim() { return GetCount() > kTrimAbove; }

bool CHistoryLogFile::Trim()
{
    SharedLog& log = Shared();
    std::lock_guard<std::recursive_mutex> lock(log.mutex);
    try {
        int32_t count = GetCount();
        if (!log.stream || count < 0)
            return false;
        std::string native = NativePath(log.path);
        std::string tempNative = native + ".tmp";
        if (win32::Access((log.path + ".tmp").c_str(), 0) == 0 && !win32::DeleteFileA((log.path + ".tmp").c_str()))
            return false;
        bool ok = true;
        {
            std::unique_ptr<std::fstream> temp = CreateNew(tempNative);
            ok = temp != nullptr;
            int64_t saved = m_readOffset;
            m_readOffset = kFirstRecordOffset;
            for (int32_t i = 1; ok && i <= count; ++i) {
                CHistoryLogEntry entry;
                if (!ReadAt(entry)) {
                    ok = false;
                    break;
                }
                if (i > count - kTrimTo)
                    ok = entry.Write(*temp);
            }
            m_readOffset = saved;
            if (ok) {
                temp->seekp(kCountOffset);
                ok = WriteCountLine(*temp, count < kTrimTo ? count : kTrimTo) && temp->flush();
            }
        }
        if (!ok) {
            std::remove(tempNative.c_str());
            return false;
        }
        log.stream.reset();
        // The rename replaces the log in one step, so no crash leaves it missing.
        if (std::rename(tempNative.c_str(), native.c_str()) != 0) {
            log.stream = OpenExisting(native);
            return false;
        }
        log.stream = OpenExisting(native);
        return log.stream != nullptr;
    } catch (...) {
        return false;
    }
}
