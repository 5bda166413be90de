// What the engine reads its input through: a read stream over a byte
// source, the source a file (by path) or a block of memory. A memory source
// shares its block with its copies (a copy reads the same bytes, and the
// block lives while any copy does); a file source's copy opens the file
// again. A read past the end gives what is there and answers the count read.
#pragma once

#include "Platform/Orvelle/OVTypes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace orvelle {

class OVStream {
public:
    virtual ~OVStream() = default;
    // 0 when the stream can be read.
    virtual int32_t GetStreamState() const = 0;
    virtual void Close() = 0;
};

class OVXferBytes {
public:
    virtual ~OVXferBytes() = default;
    // Bytes at the offset into the buffer; the count read, short at the end.
    virtual size_t ReadAt(uint64_t offset, void* buffer, size_t count) = 0;
    // The source's size in bytes; -1 when it cannot be read.
    virtual int64_t Size() = 0;
};

class OVFileXferBytes final : public OVXferBytes {
public:
    OVFileXferBytes() = default;
    explicit OVFileXferBytes(OVSysFile file) : m_file(std::move(file)) {}
    OVFileXferBytes(const OVFileXferBytes& other) : m_file(other.m_file), m_mode(other.m_mode) {}
    OVFileXferBytes& operator=(const OVFileXferBytes& other);
    ~OVFileXferBytes() override;

    OVSysFile GetSysFile() const { return m_file; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;
    int64_t Size() override;
    void Close();

private:
    bool EnsureOpen();

    OVSysFile m_file;
    int32_t m_mode = 1; // 1: read
    int32_t m_failed = 0;
    std::FILE* m_handle = nullptr;
};

class OVMemXferBytes final : public OVXferBytes {
public:
    OVMemXferBytes();
    // Appends the bytes to the block (shared with every copy).
    void Write(const void* data, size_t count);
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;
    int64_t Size() override { return static_cast<int64_t>(m_block->size()); }
    const std::vector<uint8_t>& Block() const { return *m_block; }

private:
    std::shared_ptr<std::vector<uint8_t>> m_block;
};

// A read position over a byte source it borrows.
class COVStreamRead : public OVStream {
public:
    COVStreamRead() = default;
    COVStreamRead(const COVStreamRead&) = default;
    COVStreamRead& operator=(const COVStreamRead&) = default;

    void SetXferBytes(OVXferBytes* source) { m_source = source; }
    OVXferBytes* GetXferBytes() const { return m_source; }

    int32_t GetStreamState() const override;
    void Close() override { m_closed = 1; }
    // Reads from the position on; the count read.
    size_t Read(void* buffer, size_t count);
    // False (position kept) past the end or on a source that cannot be read.
    bool Seek(uint64_t position);
    uint64_t Tell() const { return m_position; }
    int64_t Size() const { return m_source ? m_source->Size() : -1; }

private:
    OVXferBytes* m_source = nullptr;
    uint64_t m_position = 0;
    int16_t m_closed = 0;
};

class OVFileStreamRead final : public COVStreamRead {
public:
    // (path, mode, creator, type): the engine's form; only reading is kept.
    OVFileStreamRead(const OVSysFile& file, int32_t mode = 1, int32_t creator = 0, int32_t type = 0);
    OVFileStreamRead(const OVFileStreamRead& other);
    OVFileStreamRead& operator=(const OVFileStreamRead& other);

    OVSysFile GetSysFile() const { return m_bytes.GetSysFile(); }
    // The file opens on the first read; 0 always.
    int32_t Open() { return 0; }
    void Close() override;

private:
    OVFileXferBytes m_bytes;
};

class OVMemStreamRead final : public COVStreamRead {
public:
    explicit OVMemStreamRead(const OVMemXferBytes& bytes);
    OVMemStreamRead(const OVMemStreamRead& other);
    OVMemStreamRead& operator=(const OVMemStreamRead& other);

private:
    OVMemXferBytes m_bytes;
};

} // namespace orvelle
