// The host's streams for plug-ins, one utility (IStreamUtils) behind the
// StreamUtil calls: a reading stream over a block of memory, a writing
// stream of raw bytes into an open file, and copy streams between databases (the copy stream itself is in CopyStream.h).
// Each stream comes with one reference for the caller.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <cstddef>
#include <cstdio>

class ICopyStream;

// Host-private (0xfe24, on the utilities boss).
class IStreamUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe24};
    // 3: a reading stream over borrowed memory, which must outlive it; null
    // when data is null and size is not 0.
    virtual IZelStream* CreatePointerStreamRead(const void* data, size_t size) = 0;
    // 4: a new copy stream; null when either database is not the host's.
    virtual ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target) = 0;
    // 5: a writing stream of raw bytes into an open file, from its start; the
    // stream owns the file and closes it when it goes. Flush hands what is
    // buffered to the file; a write or flush the file does not take fails
    // the stream. Null (and the file closed) when file is null.
    virtual IZelStream* CreateFileStreamWrite(std::FILE* file) = 0;

protected:
    ~IStreamUtils() = default;
};

namespace StreamUtil {
// Null when the host cannot make it.
IZelStream* CreatePointerStreamRead(const void* data, size_t size);
// transferBytes is kept for callers that pass it; the host copies no raw
// bytes beside the objects.
ICopyStream* CreateCopyStream(IDataBase* source, IDataBase* target, bool16 transferBytes = kFalse);
// Takes the file over (closed when the stream cannot be made).
IZelStream* CreateFileStreamWrite(std::FILE* file);
} // namespace StreamUtil
