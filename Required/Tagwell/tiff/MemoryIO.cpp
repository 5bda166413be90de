// Reads past the end zero the rest of the buffer and answer 0x4011, the
// end-of-data answer the window reader accepts.
#include "Required/Tagwell/tiff/MemoryIO.h"

#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>

namespace tagwell::tiff {

namespace {
// Serves a vector of bytes through the library's I/O procedure interface, with op 1 reading, op 2
// writing and op 3 reporting the size. A MemoryIO registers its record when built and releases the
// handle when destroyed; the procedure gets back to the owner's bytes through the record's self
// pointer.
int16_t MemoryProc(uint16_t op, TIFFIOProcRecord* record, uint32_t offset, uint32_t count, void* buffer,
                   uint32_t* result)
{
    MemoryIO* io = reinterpret_cast<MemoryIO::Record*>(record)->self;
    std::vector<uint8_t>& b = io->bytes;
    switch (op) {
    case 1: {
        if (count && !buffer)
            return kImBadArgument;
        const uint64_t end = uint64_t(offset) + count;
        // With 10 bytes held, offset 8 and count 5, have is 2 and the last 3 bytes are zeroed; the
        // 64-bit sum keeps offset + count from wrapping.
        const uint64_t have = offset < b.size() ? std::min<uint64_t>(end, b.size()) - offset : 0;
        if (have)
            std::memcpy(buffer, b.data() + offset, have);
        if (have < count) {
            std::memset(static_cast<uint8_t*>(buffer) + have, 0, count - have);
            return kImEndOfData;
        }
        return 0;
    }
    case 2: {
        const uint64_t end = uint64_t(offset) + count;
        if (end > b.size())
            b.resize(end, 0);
        if (count)
            std::memcpy(b.data() + offset, buffer, count);
        return 0;
    }
    case 3:
        *result = static_cast<uint32_t>(std::min<uint64_t>(b.size(), 0xFFFFFFFFu));
        return 0;
    default:
        return kImBadArgument;
    }
}
} // namespace

MemoryIO::MemoryIO() : record{{MemoryProc}, this}
{
    handle = ImIOProcRegister(&record.base);
}

MemoryIO::MemoryIO(std::vector<uint8_t> data) : MemoryIO()
{
    bytes = std::move(data);
}

MemoryIO::~MemoryIO()
{
    ImIOProcRelease(handle);
}

} // namespace tagwell::tiff
