// The history log "Quorvex_History.log" in the shared Workflow folder: a
// header, a fixed-width count line that is rewritten in place, and records
// oldest first, every line ending in CR LF. One stream per process is shared
// by every CHistoryLogFile; one lock guards it, so an append on the worker and
// reads on the main thread never interleave inside a record, and each reader
// keeps its own position.
#pragma once

#include <cstdint>
#include <string>

class CHistoryLogEntry {
public:
    // Item "<InvalidRecord>", time 0, status 1, no detail.
    CHistoryLogEntry() = default;
    // Time = now. A null item gives "<InvalidRecord>", a null detail "".
    CHistoryLogEntry(const char* item, int32_t status, const char* detail);

    const std::string& Item() const { return m_item; }
    uint32_t Time() const { return m_time; }
    int32_t Status() const { return m_status; }
    const std::string& Detail() const { return m_detail; }
    bool IsValid() const;

    void SetTime(uint32_t seconds) { m_time = seconds; }

    // The record's lines; false when the stream failed.
    bool Write(std::ostream& out) const;
    // Reads one record; false (and status 1) at the end or on a damaged record.
    bool Read(std::istream& in);

private:
    std::string m_item = "<InvalidRecord>";
    uint32_t m_time = 0;
    int32_t m_status = 1;
    std::string m_detail;
};

class CHistoryLogFile {
public:
    static constexpr int32_t kTrimAbove = 1000;
    static constexpr int32_t kTrimTo = 900;

    // Opens the shared stream when it is the first live object.
    CHistoryLogFile();
    // The last live object closes the shared stream.
    ~CHistoryLogFile();
    CHistoryLogFile(const CHistoryLogFile&) = delete;
    CHistoryLogFile& operator=(const CHistoryLogFile&) = delete;

    // True when the record and the new count were written.
    bool Append(const CHistoryLogEntry& entry);
    bool ReadFirst(CHistoryLogEntry& entry);
    bool ReadNext(CHistoryLogEntry& entry);
    // The count line as a number; -1 when it cannot be read.
    int32_t GetCount();
    bool NeedsTrim();
    // Rewrites the log with its newest kTrimTo records through "<log>.tmp";
    // the log stays as it was on any failure. True when rewritten.
    bool Trim();

    // The log's Windows path: <shared Workflow folder>\Quorvex_History.log,
    // computed on first use. SetLogPath replaces it (empty: compute again);
    // only while no CHistoryLogFile lives.
    static std::string LogPath();
    static void SetLogPath(std::string windowsPath);

private:
    bool ReadAt(CHistoryLogEntry& entry);

    int64_t m_readOffset = -1;
};
