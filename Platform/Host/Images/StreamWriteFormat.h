// What every host image writer does with its stream: Open takes it, Close
// flushes it and answers whether the image went out whole, and Setup starts
// by reading the image's shape (ReadShape). A writer sets m_ready in its
// Setup and m_written when WriteRows has put the whole image into the
// stream.
#pragma once

#include "Platform/Host/Images/ImageAttributes.h"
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
    static constexpr int32_t kMaxSide = 32767;

    // Not ready until the writer says so; reads the width, height, samples,
    // bits and colour space. True when there is a stream and a list, both
    // sides are 1 to kMaxSide and the samples are of 8 bits.
    bool ReadShape(IImageAttributeList* a)
    {
        m_ready = false;
        if (!m_stream || !a)
            return false;
        m_width = GetInt32Attribute(a, kImageWidthAttr);
        m_height = GetInt32Attribute(a, kImageHeightAttr);
        m_channels = GetInt32Attribute(a, kImageSamplesAttr);
        m_space = GetInt32Attribute(a, kImageColorSpaceAttr);
        return m_width > 0 && m_height > 0 && m_width <= kMaxSide && m_height <= kMaxSide &&
               GetInt32Attribute(a, kImageBitsAttr) == 8;
    }

    IZelStream* m_stream = nullptr;
    int32_t m_width = 0, m_height = 0, m_channels = 0, m_space = 0;
    bool m_ready = false;
    bool m_written = false;
};

} // namespace host
