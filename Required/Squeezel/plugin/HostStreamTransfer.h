// The codec's stream adapter over a host stream: reads hand out what is
// left of a reading stream, writes report what a writing stream took.
#pragma once

#include "Platform/Public/IZelStream.h"
#include "Required/Squeezel/codec/Stm.h"

#include <algorithm>

namespace squeezel {

class HostStreamTransfer final : public IStmTransfer {
public:
    void Attach(IZelStream* stream) { m_stream = stream; }
    int32_t Transfer(uint8_t* buffer, int32_t count) override
    {
        if (!m_stream || count <= 0 || m_stream->GetStreamState() != kStreamStateGood)
            return 0;
        if (m_stream->IsWriting()) {
            m_stream->XferBytes(buffer, count);
            return m_stream->GetStreamState() == kStreamStateGood ? count : 0;
        }
        const int64_t left = m_stream->Size() - m_stream->Tell();
        const int32_t n = int32_t(std::clamp<int64_t>(left, 0, count));
        if (n > 0)
            m_stream->XferBytes(buffer, n);
        return m_stream->GetStreamState() == kStreamStateGood ? n : 0;
    }

private:
    IZelStream* m_stream = nullptr;
};

} // namespace squeezel
