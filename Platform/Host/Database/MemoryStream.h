// IZelStream over bytes in memory: a reading stream over a borrowed span, or
// a writing stream that appends to a vector (after a Seek back it overwrites
// what is there, as a stream that patches a length it wrote earlier does). Every persistence transfer of
// the host goes through it (document records, undo images, the workspace
// file); files are read and written whole around it.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <functional>
#include <utility>
#include <span>
#include <vector>

namespace host {

class MemoryStream final : public IZelStream {
public:
    using VersionLookup = std::function<VersionID(ImplementationID)>;
    // Maps each reference the fix-up table leaves unmapped, in either
    // direction: the way database copies follow the objects a copied one
    // names. A writing stream writes the mapped UID and leaves the
    // transferred variable as it was.
    using ReferenceMapper = std::function<UID(UID)>;

    // A reading stream; the bytes must outlive it.
    explicit MemoryStream(std::span<const uint8_t> bytes);
    // A writing stream appending to *out.
    explicit MemoryStream(std::vector<uint8_t>* out);

    void SetDataBase(IDataBase* db) { m_db = db; }
    void SetVersionLookup(VersionLookup lookup) { m_versions = std::move(lookup); }
    void SetReferenceMapper(ReferenceMapper mapper) { m_mapper = std::move(mapper); }
    // A weak reference that a writing stream of a following copy (one with
    // a mapper) cannot map yet is written as kInvalidUID and noted here with
    // its offset, so that the copy can put in the copy of its object if the
    // copy makes one later.
    using WeakReferences = std::vector<std::pair<size_t, UID>>;
    void SetWeakReferenceSink(WeakReferences* sink) { m_weakSink = sink; }
    // A copy within one database: a weak reference to an object it does not
    // copy goes on naming that object (else it names no object).
    void SetWeakKeepsUncopied(bool keeps) { m_weakKeeps = keeps; }
    // A writing stream notes here each implementation whose data it carries
    // inside the section it writes (the entries of an attribute-boss run
    // name theirs through XferImplementationID), so the database can list
    // their formats without reading its records again.
    void SetNestedImplementationSink(std::vector<ImplementationID>* sink) { m_nestedSink = sink; }

    // Streams live on the stack of one transfer; counting does nothing.
    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override {}
    void Release() override {}

    bool16 IsReading() override { return m_out == nullptr; }
    bool16 IsWriting() override { return m_out != nullptr; }
    void XferByte(uint8_t& value) override { Xfer(&value, 1, false); }
    void XferBytes(void* block, int32_t count) override;
    void XferInt16(int16_t& value) override { Xfer(&value, sizeof value, true); }
    void XferBool16(bool16& value) override;
    void XferInt32(int32_t& value) override { Xfer(&value, sizeof value, true); }
    void XferUInt32(uint32_t& value) override { Xfer(&value, sizeof value, true); }
    void XferInt64(int64_t& value) override { Xfer(&value, sizeof value, true); }
    void XferReal(double& value) override { Xfer(&value, sizeof value, true); }
    void XferString(ZelString& value) override;
    void XferWideString(WideString& value) override;
    int64_t Seek(int64_t offset, StreamSeekOrigin origin) override;
    int64_t Tell() override { return int64_t(m_position); }
    StreamState GetStreamState() override { return m_state; }
    void SetFailed() override { m_state = kStreamStateFailed; }
    void Flush() override {}
    void SetSwapBytes(bool16 swap) override { m_swap = swap != kFalse; }
    bool16 GetSwapBytes() override { return m_swap ? kTrue : kFalse; }
    void XferClassID(ClassID& value) override { XferID(value); }
    void XferImplementationID(ImplementationID& value) override
    {
        if (m_out && m_nestedSink)
            m_nestedSink->push_back(value);
        XferID(value);
    }
    void XferUID(UID& value) override { XferID(value); }
    void XferIID(ZelIID& value) override { XferID(value); }
    void XferReference(UID& value) override;
    // Without a mapper (no copy that follows references) as XferReference;
    // with one, through the fix-up table only: the mapper is never asked, and
    // a UID the table lacks reads kInvalidUID (or stays, SetWeakKeepsUncopied).
    void XferWeakReference(UID& value) override;
    void SetUIDFixUp(const UIDFixUpTable* table) override { m_fixUp = table; }
    VersionID GetVersion(ImplementationID impl) override;
    IDataBase* GetDataBase() override { return m_db; }
    int64_t Size() override;
    StreamDirection GetDirection() override
    {
        return m_out ? StreamDirection::kWriting : StreamDirection::kReading;
    }

private:
    void Xfer(void* value, size_t size, bool swappable);
    template <class Tag>
    void XferID(IDType<Tag>& id)
    {
        uint32_t v = id.Get();
        XferUInt32(v);
        id = IDType<Tag>(v);
    }
    // A count read from the stream that promises more units than are left.
    bool CountTooLarge(uint32_t count, size_t unitSize);
    UID Mapped(UID value) const;

    std::span<const uint8_t> m_in;
    std::vector<uint8_t>* m_out = nullptr;
    size_t m_position = 0;
    StreamState m_state = kStreamStateGood;
    bool m_swap = false;
    const UIDFixUpTable* m_fixUp = nullptr;
    IDataBase* m_db = nullptr;
    VersionLookup m_versions;
    ReferenceMapper m_mapper;
    WeakReferences* m_weakSink = nullptr;
    bool m_weakKeeps = false;
    std::vector<ImplementationID>* m_nestedSink = nullptr;
};

} // namespace host
