// The host's streams for plug-ins (IStreamUtils): reading streams over
// memory (ByteStream) and copy streams between two databases. A copy stream
// is written as a memory stream with the source's UIDs and read back with
// every reference mapped into the target. Mapping a reference the first time
// copies its object with what it refers to (DataBase::CopyObjects); an
// object met again reads its copy.
#include "Platform/Host/Database/DatabasePart.h"

#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/CopyStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <memory>
#include <new>

namespace host {

namespace {

// Used in two phases: the constructor opens it for writing, the caller writes an object, then
// calls SwitchToTarget and Open for reading. The transfers forward to the current memory stream,
// which each Open replaces, so position, swapping and state do not carry over from one phase to
// the next.
class CopyStream final : public ICopyStream {
public:
    // Opened at once because the forwarding methods use m_stream without a null check.
    CopyStream(DataBase* source, DataBase* target) : m_source(source), m_target(target) { Open(StreamDirection::kWriting); }

    IZelUnknown* QueryInterface(ZelIID iid) override
    {
        // One object answers for both interfaces, as a copy stream is itself a stream.
        if (iid != ICopyStream::kDefaultIID && iid != IZelStream::kDefaultIID)
            return nullptr;
        AddRef();
        return this;
    }
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }

    void Open(StreamDirection direction) override
    {
        // The old stream works on m_bytes, so it goes before the bytes are cleared or viewed
        // again.
        m_stream.reset();
        if (direction == StreamDirection::kWriting) {
            m_bytes.clear();
            m_stream = std::make_unique<MemoryStream>(&m_bytes);
            m_stream->SetDataBase(m_source);
            return;
        }
        m_stream = std::make_unique<MemoryStream>(std::span<const uint8_t>(m_bytes));
        // Without the switch, reading gives back the source's own UIDs, with no mapping and no
        // copying.
        m_stream->SetDataBase(m_switched ? m_target : m_source);
        if (m_switched) {
            // What was copied so far maps at once; weak references map only so.
            m_stream->SetUIDFixUp(&m_copies);
            // Within one database the UID of an uncopied object is still meaningful; in another
            // database the same number could belong to an unrelated object.
            m_stream->SetWeakKeepsUncopied(m_source == m_target);
            // Capturing this is sound because the stream is owned by this object. The mapper can
            // run in the middle of a transfer, so reading a reference may add objects to the
            // target.
            m_stream->SetReferenceMapper([this](UID uid) { return Copy(uid); });
        }
    }
    // Takes effect at the next Open for reading, not on the stream already open, and is never
    // reset.
    void SwitchToTarget() override { m_switched = true; }
    IDataBase* GetSourceDataBase() override { return m_source; }
    IDataBase* GetTargetDataBase() override { return m_target; }

    bool16 IsReading() override { return m_stream->IsReading(); }
    bool16 IsWriting() override { return m_stream->IsWriting(); }
    void XferByte(uint8_t& v) override { m_stream->XferByte(v); }
    void XferBytes(void* block, int32_t count) override { m_stream->XferBytes(block, count); }
    void XferInt16(int16_t& v) override { m_stream->XferInt16(v); }
    void XferBool16(bool16& v) override { m_stream->XferBool16(v); }
    void XferInt32(int32_t& v) override { m_stream->XferInt32(v); }
    void XferUInt32(uint32_t& v) override { m_stream->XferUInt32(v); }
    void XferInt64(int64_t& v) override { m_stream->XferInt64(v); }
    void XferReal(double& v) override { m_stream->XferReal(v); }
    void XferString(ZelString& v) override { m_stream->XferString(v); }
    void XferWideString(WideString& v) override { m_stream->XferWideString(v); }
    int64_t Seek(int64_t offset, StreamSeekOrigin origin) override { return m_stream->Seek(offset, origin); }
    int64_t Tell() override { return m_stream->Tell(); }
    StreamState GetStreamState() override { return m_stream->GetStreamState(); }
    void SetFailed() override { m_stream->SetFailed(); }
    void Flush() override {}
    void SetSwapBytes(bool16 swap) override { m_stream->SetSwapBytes(swap); }
    bool16 GetSwapBytes() override { return m_stream->GetSwapBytes(); }
    void XferClassID(ClassID& v) override { m_stream->XferClassID(v); }
    void XferImplementationID(ImplementationID& v) override { m_stream->XferImplementationID(v); }
    void XferUID(UID& v) override { m_stream->XferUID(v); }
    void XferIID(ZelIID& v) override { m_stream->XferIID(v); }
    void XferReference(UID& v) override { m_stream->XferReference(v); }
    void XferWeakReference(UID& v) override { m_stream->XferWeakReference(v); }
    void SetUIDFixUp(const UIDFixUpTable* table) override { m_stream->SetUIDFixUp(table); }
    VersionID GetVersion(ImplementationID impl) override { return m_stream->GetVersion(impl); }
    IDataBase* GetDataBase() override { return m_stream->GetDataBase(); }
    int64_t Size() override { return m_stream->Size(); }
    StreamDirection GetDirection() override { return m_stream->GetDirection(); }

private:
    ~CopyStream() = default;

    // The target's copy of a source object, made with what it refers to on
    // first use; kInvalidUID when it cannot be made.
    UID Copy(UID uid)
    {
        // Handing over m_copies does two things: a UID already in it returns its existing copy,
        // and CopyObjects follows references only when it is given a table. If objects 5 and 6
        // both refer to 9, then 9 is copied once and both copies point to that one. The result is
        // empty when the source has no such object or the target's model has no layout for its
        // class.
        const std::vector<UID> copy = m_target->CopyObjects(*m_source, {uid}, &m_copies);
        return copy.empty() ? kInvalidUID : copy.front();
    }

    // Neither database is owned, so both must outlive the stream.
    DataBase* m_source;
    DataBase* m_target;
    // Declared before m_stream, so it is destroyed after the stream that works on it.
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<MemoryStream> m_stream;
    bool m_switched = false;
    // Kept across every Open, so objects copied in an earlier round are reused in later ones.
    UIDFixUpTable m_copies; // source UID -> its copy
    // Starts at the creator's reference. It is a plain integer, unlike the atomic count in
    // ByteStream, so references must not be taken or released on several threads at once.
    uint32_t m_count = 1;
};

class CStreamUtils : public CZelImplementation<IStreamUtils> {
public:
    explicit CStreamUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    IZelStream* CreatePointerStreamRead(const void* data, size_t size) override
    {
        // Null data is accepted with size 0 and gives an empty stream; null with any other size is
        // refused.
        return data || size == 0 ? ByteStream::OverMemory(data, size) : nullptr;
    }
    ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target) override
    {
        // The 32-bit value leads from the interface to the host's own DataBase through the table
        // of open databases, without a cast.
        DataBase* from = source ? DataBase::FromValue32(source->GetValue32()) : nullptr;
        DataBase* to = target ? DataBase::FromValue32(target->GetValue32()) : nullptr;
        // The found database must also be the very object passed in, so another IDataBase that
        // merely reports the same value is refused, as is null.
        if (!from || !to || from != source || to != target)
            return nullptr;
        return new (std::nothrow) CopyStream(from, to);
    }
    IZelStream* CreateFileStreamWrite(std::FILE* file) override
    {
        // From here the stream owns the file and closes it with its last reference; for null the
        // caller gets no stream.
        return file ? ByteStream::OverFileWrite(file) : nullptr;
    }
};

} // namespace

void RegisterStreamUtils(HostRegistrar& r)
{
    r.Implementation<CStreamUtils>(kStreamUtilsImpl);
    // The interface is attached to the boss by implementation ID, the same one registered just
    // above.
    r.AddIn(kUtilsBoss, {{IStreamUtils::kDefaultIID.Get(), kStreamUtilsImpl.Get()}});
}

} // namespace host
