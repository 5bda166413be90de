// Pixels the HTML export holds in memory (an offscreen rendering, a GIF's
// palette indices) as the rows an image export filter reads: an object of
// class 0x13904 answers the host's row source (IImageRowSource) over the
// buffer its creator hands to IHTMLRasterBuffer. The creator keeps the
// buffer alive until the filter is done with the object.
#pragma once

#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelImplementation.h"

#include <cstdint>

constexpr ClassID kHTMLRasterRowSourceBoss{0x13904};
constexpr ImplementationID kHTMLRasterRowSourceImpl{0x13904};
constexpr ImplementationID kHTMLRasterBufferImpl{0x13905};

class IHTMLRasterBuffer : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13901};
    virtual void SetBuffer(uint8_t* buffer) = 0;  // 3: not owned; null at first
    virtual uint8_t* GetBuffer() = 0;              // 4
    virtual void SetRowBytes(int32_t rowBytes) = 0; // 5: distance from one row to the next
    virtual int32_t GetRowBytes() = 0;             // 6
    // 7: the rows the buffer holds (the image's height). A request for rows
    // outside them is refused: the source never reads past its buffer.
    virtual void SetRowCount(int32_t rows) = 0;
    virtual int32_t GetRowCount() = 0;             // 8

protected:
    ~IHTMLRasterBuffer() = default;
};

// A new row source of the class over `rows` rows of the caller's bytes,
// rowBytes apart; null when the class is not there.
inline InterfacePtr<IImageRowSource> NewHTMLRasterRows(uint8_t* bytes, int32_t rowBytes, int32_t rows)
{
    InterfacePtr<IImageRowSource> source(CreateObjectTyped<IImageRowSource>(kHTMLRasterRowSourceBoss));
    InterfacePtr<IHTMLRasterBuffer> buffer(source, IHTMLRasterBuffer::kDefaultIID);
    if (!buffer)
        return {};
    buffer->SetBuffer(bytes);
    buffer->SetRowBytes(rowBytes);
    buffer->SetRowCount(rows);
    return source;
}
