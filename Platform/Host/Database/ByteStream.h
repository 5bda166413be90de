// IZelStream over a block of memory or a file, for image formats: they read
// and write raw bytes at positions they seek to. Reference counted (one
// reference for the creator). Reading past the end fails the stream and
// reads zeros; a write the file does not take fails it, and a failed stream
// writes nothing more. Values are little-endian unless byte swapping is set.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace host {

class ByteStream final : public IZelStream {
public:
    // A reading stream over borrowed memory, which must outlive it.
    static ByteStream* OverMemory(const void* data, size_t size);
    // A reading stream over a file; null when it cannot be opened.
    static ByteStream* OpenFileRead(const std::string& path);
    // A writing stream over an open file (positioned at its start), which
    // the stream closes when it goes.
    static ByteStream* OverFileWrite(std::FILE* file);

    // Writing files: flushes what is buffered and forces it to the disk;
    // false (and the stream failed) when that fails.
    bool Commit();

    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override { ++m_references; }
    void Release() override;

    bool16 IsReading() override { return m_writing ? kFalse : kTrue; }
    bool16 IsWriting() override { return m_writing ? kTrue : kFalse; }
    void XferByte(uint8_t& value) override { Raw(&value, 1, false); }
    void XferBytes(void* block, int32_t count) override;
    void XferInt16(int16_t& value) override { Raw(&value, sizeof value, true); }
    void XferBool16(bool16& value) override;
    void XferInt32(int32_t& value) override { Raw(&value, sizeof value, true); }
    void XferUInt32(uint32_t& value) override { Raw(&value, sizeof value, true); }
    void XferInt64(int64_t& value) override { Raw(&value, sizeof value, true); }
    void XferReal(double& value) override { Raw(&value, sizeof value, true); }
    // Texts: a uint32 count, then the units.
    void XferString(ZelString& value) override;
    void XferWideString(WideString& value) override;
    int64_t Seek(int64_t offset, StreamSeekOrigin origin) override;
    int64_t Tell() override { return m_position; }
    StreamState GetStreamState() override { return m_state; }
    void SetFailed() override { m_state = kStreamStateFailed; }
    void Flush() override;
    void SetSwapBytes(bool16 swap) override { m_swap = swap != kFalse; }
    bool16 GetSwapBytes() override { return m_swap ? kTrue : kFalse; }
    void XferClassID(ClassID& value) override { XferID(value); }
    void XferImplementationID(ImplementationID& value) override { XferID(value); }
    void XferUID(UID& value) override { XferID(value); }
    void XferIID(ZelIID& value) override { XferID(value); }
    void XferReference(UID& value) override { XferID(value); }
    void SetUIDFixUp(const UIDFixUpTable*) override {}
    VersionID GetVersion(ImplementationID) override { return {}; }
    IDataBase* GetDataBase() override { return nullptr; }
    int64_t Size() override;
    StreamDirection GetDirection() override
    {
        return m_writing ? StreamDirection::kWriting : StreamDirection::kReading;
    }

private:
    ByteStream() = default;
    ~ByteStream();
    void Raw(void* value, size_t size, bool swappable);
    template <class Tag>
    void XferID(IDType<Tag>& id)
    {
        uint32_t v = id.Get();
        XferUInt32(v);
        id = IDType<Tag>(v);
    }

    const uint8_t* m_memory = nullptr;
    std::FILE* m_file = nullptr;
    int64_t m_size = 0; // reading
    int64_t m_position = 0;
    bool m_writing = false;
    bool m_swap = false;
    StreamState m_state = kStreamStateGood;
    std::atomic<int32_t> m_references{1};
};

} // namespace host
