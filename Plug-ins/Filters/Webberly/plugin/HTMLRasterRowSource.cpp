// The row source over a buffer of the HTML export's own pixels (class
// 0x13904): each requested row gets as many bytes as both its row and the
// buffer's rows hold, the rest of a wider destination row left as it was.
#include "Plug-ins/Filters/Webberly/IHTMLRasterBuffer.h"

#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

#include <algorithm>
#include <cstring>

namespace webberly {

class CHTMLRasterBuffer final : public CZelImplementation<IHTMLRasterBuffer> {
public:
    explicit CHTMLRasterBuffer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetBuffer(uint8_t* buffer) override { m_buffer = buffer; }
    uint8_t* GetBuffer() override { return m_buffer; }
    void SetRowBytes(int32_t rowBytes) override { m_rowBytes = rowBytes; }
    int32_t GetRowBytes() override { return m_rowBytes; }
    void SetRowCount(int32_t rows) override { m_rows = rows; }
    int32_t GetRowCount() override { return m_rows; }

private:
    uint8_t* m_buffer = nullptr;
    int32_t m_rowBytes = 0;
    int32_t m_rows = 0;
};

class CHTMLRasterRowSource final : public CZelImplementation<IImageRowSource> {
public:
    explicit CHTMLRasterRowSource(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A request reaching rows the buffer does not hold (or with no buffer
    // at all) writes nothing and answers kFalse; one for 0 rows answers
    // kTrue.
    bool16 FillRows(RowRequest* request) override
    {
        InterfacePtr<IHTMLRasterBuffer> raster(this, IHTMLRasterBuffer::kDefaultIID);
        if (!request || !raster || request->rows < 0 || request->rowBytes < 0)
            return kFalse;
        if (request->rows == 0)
            return kTrue;
        const uint8_t* buffer = raster->GetBuffer();
        const int64_t first = request->firstRow;
        const int32_t rowBytes = raster->GetRowBytes();
        if (!buffer || !request->data || rowBytes < 0 || first < 0 || first + request->rows > raster->GetRowCount())
            return kFalse;
        const size_t bytes = size_t(std::min(request->rowBytes, rowBytes));
        const uint8_t* source = buffer + size_t(first) * size_t(rowBytes);
        uint8_t* destination = request->data;
        for (int32_t row = 0; row < request->rows; ++row) {
            std::memcpy(destination, source, bytes);
            source += rowBytes;
            destination += request->rowBytes;
        }
        return kTrue;
    }
};

} // namespace webberly

ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLRasterBuffer, kHTMLRasterBufferImpl)
ZEL_REGISTER_IMPLEMENTATION(webberly::CHTMLRasterRowSource, kHTMLRasterRowSourceImpl)
