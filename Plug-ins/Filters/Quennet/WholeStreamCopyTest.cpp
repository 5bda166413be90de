// The whole-stream copy refuses what it cannot copy whole.
#include "Plug-ins/Filters/Quennet/WholeStreamCopy.h"

#include <gtest/gtest.h>

#include <string>

namespace quennet {
namespace {

// A reading stream over a string whose seek to the end may answer a size
// other than what it holds, or fail.
class ScriptedStream final : public IZelStream {
public:
    // The claimed size is kept apart from the bytes held, so a case can make the stream promise
    // more than it can deliver.
    ScriptedStream(std::string bytes, int64_t claimedSize, bool seekFails = false)
        : m_bytes(std::move(bytes)), m_claimed(claimedSize), m_seekFails(seekFails) {}

    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    bool16 IsReading() override { return kTrue; }
    bool16 IsWriting() override { return kFalse; }
    void XferByte(uint8_t& v) override { XferBytes(&v, 1); }
    // Copies what is left, up to count, and moves the position by the bytes really copied, never
    // by the count asked for. The position must lie within the held bytes on entry, because the
    // subtraction is unsigned; CopyWholeStream meets this by seeking back to the start before it
    // reads.
    void XferBytes(void* block, int32_t count) override
    {
        const size_t left = m_bytes.size() - static_cast<size_t>(m_position);
        const size_t n = std::min(left, static_cast<size_t>(count));
        m_bytes.copy(static_cast<char*>(block), n, static_cast<size_t>(m_position));
        m_position += static_cast<int64_t>(n);
        // With 8 bytes held and 14 asked for, 8 are copied, the position stops at 8 and the state
        // turns to end of file. The state is sticky: no seek sets it back to good.
        if (n < static_cast<size_t>(count))
            m_state = kStreamStateEOF;
    }
    void XferInt16(int16_t&) override {}
    void XferBool16(bool16&) override {}
    void XferInt32(int32_t&) override {}
    void XferUInt32(uint32_t&) override {}
    void XferInt64(int64_t&) override {}
    void XferReal(double&) override {}
    void XferString(ZelString&) override {}
    void XferWideString(WideString&) override {}
    int64_t Seek(int64_t offset, StreamSeekOrigin origin) override
    {
        // The failing seek leaves the position where it was, and the negative answer is what
        // CopyWholeStream takes as a size it cannot learn.
        if (m_seekFails && origin == kSeekFromEnd)
            return -1;
        // Seeking to the end answers the claimed size even past the held bytes. Every other origin
        // is taken as an offset from the start.
        m_position = origin == kSeekFromEnd ? m_claimed + offset : offset;
        return m_position;
    }
    int64_t Tell() override { return m_position; }
    StreamState GetStreamState() override { return m_state; }
    void SetFailed() override { m_state = kStreamStateFailed; }
    void Flush() override {}
    void SetSwapBytes(bool16) override {}
    bool16 GetSwapBytes() override { return kFalse; }
    void XferClassID(ClassID&) override {}
    void XferImplementationID(ImplementationID&) override {}
    void XferUID(UID&) override {}
    void XferIID(ZelIID&) override {}
    void XferReference(UID&) override {}
    void SetUIDFixUp(const UIDFixUpTable*) override {}
    VersionID GetVersion(ImplementationID) override { return {}; }
    IDataBase* GetDataBase() override { return nullptr; }
    int64_t Size() override { return m_claimed; }
    StreamDirection GetDirection() override { return StreamDirection::kReading; }

private:
    std::string m_bytes;
    int64_t m_claimed;
    bool m_seekFails;
    int64_t m_position = 0;
    StreamState m_state = kStreamStateGood;
};

TEST(WholeStreamCopyTest, OnlyAWholeReadWithinTheCapIsKept)
{
    // Three pieces of 1 << 20 bytes, so the copy loop has to run three times and append in order.
    const std::string big(3 << 20, 'x'); // more than one piece
    // The claim of 5 bytes too many fails only in the fourth round, after three good pieces, which
    // shows that nothing already read leaks into the result. Caps 13 and 14 against 14 bytes pin
    // the limit as inclusive.
    const struct {
        const char* name;
        std::string bytes;
        int64_t claimed;
        bool seekFails;
        int64_t cap;
        bool copied;
    } cases[] = {
        {"whole", "document bytes", 14, false, kMaxWholeStreamBytes, true},
        {"empty", "", 0, false, kMaxWholeStreamBytes, true},
        {"several pieces", big, static_cast<int64_t>(big.size()), false, kMaxWholeStreamBytes, true},
        {"seek fails", "document bytes", 14, true, kMaxWholeStreamBytes, false},
        {"short read", "document", 14, false, kMaxWholeStreamBytes, false},
        {"short read past a piece", big, static_cast<int64_t>(big.size()) + 5, false, kMaxWholeStreamBytes, false},
        {"over the cap", "document bytes", 14, false, 13, false},
        {"at the cap", "document bytes", 14, false, 14, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedStream stream(c.bytes, c.claimed, c.seekFails);
        // A new target for each case, since CopyWholeStream refuses one that already holds bytes.
        orvelle::OVMemXferBytes bytes;
        EXPECT_EQ(CopyWholeStream(&stream, bytes, c.cap), c.copied);
        if (c.copied)
            EXPECT_EQ(std::string(bytes.Block().begin(), bytes.Block().end()), c.bytes);
        else
            EXPECT_EQ(bytes.Size(), 0);
    }
    // The temporary target lives until the end of the full expression, so the reference stays
    // valid through the call.
    EXPECT_FALSE(CopyWholeStream(nullptr, *std::make_unique<orvelle::OVMemXferBytes>()));
}

} // namespace
} // namespace quennet
