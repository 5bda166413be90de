// What every host image writer does with its stream: Open takes it, Close
// flushes it and answers whether the image went out whole, and the image's
// rows are asked for in one pass. A writer sets m_ready in its Setup and
// m_written when WriteRows has put the whole image into the stream.
#pragma once

#include "Platform/Public/IImages.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

class StreamWriteFormat : public CZelImplementation<IImageWriteFormat> {
public:
    explicit StreamWriteFormat(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 Open(IZelStream* stream) override
    {
        m_stream = stream;
        m_written = false;
        return stream ? kTrue : kFalse;
    }
    bool16 Close() override
    {
        const bool ok = m_written && m_stream && m_stream->GetStreamState() == kStreamStateGood;
        if (m_stream)
            m_stream->Flush();
        const bool flushed = m_stream && m_stream->GetStreamState() == kStreamStateGood;
        m_stream = nullptr;
        m_ready = m_written = false;
        return ok && flushed ? kTrue : kFalse;
    }
    bool16 CanWrite(int32_t a, int32_t b) override { return a == 1 && b == 2 ? kTrue : kFalse; }
    IZelStream* GetStream() override { return m_stream; }

protected:
    IZelStream* m_stream = nullptr;
    bool m_ready = false;
    bool m_written = false;
};

} // namespace host
