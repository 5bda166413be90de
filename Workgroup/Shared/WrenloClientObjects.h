// The program's own objects handed to the broker: client streams, data sinks,
// filters and progress objects. They live in the broker's memory, so whichever
// side releases them frees them there. The trampolines are what the broker
// calls: no exception crosses them. Stream, sink and filter operations answer
// null on success and an error handle (one reference) on failure; results
// travel through outs.
#pragma once

#include "Workgroup/Shared/WrenloClient.h"

#include <cstddef>
#include <cstdint>

class CWrenloClientBase {
public:
    virtual ~CWrenloClientBase() = default;

    // Broker memory; throws std::bad_alloc when it has none.
    static void* operator new(size_t size);
    static void operator delete(void* block);
};

// Simple streams implement Read and Write; rewindable and positionable ones
// add their operations (the defaults raise "not supported").
class CWrenloClientStream : public CWrenloClientBase {
public:
    virtual size_t Read(void* buffer, size_t size) = 0;
    virtual void Write(const void* buffer, size_t size) = 0;
    virtual WrenloInstance* CreateIndependentlyRewindableStream();
    virtual void Rewind();
    virtual WrenloInstance* CreateIndependentlyPositionableStream();
    virtual void Seek(int64_t position, int32_t mode);
    virtual int64_t Mark();
};

class CWrenloClientFilter : public CWrenloClientBase {
public:
    virtual void Write(const void* buffer, size_t size) = 0;
    virtual void Close() {}
    virtual bool IsFilter() { return true; }
    virtual void SetImageParameters(int32_t width, int32_t height, int32_t components) {}
    virtual void SetCompressionParameters(int32_t quality) {}
};

class CWrenloClientProgress : public CWrenloClientBase {
public:
    virtual bool Update(int32_t done, int32_t total, int32_t state) = 0;
};

extern "C" {
WrenloError WrenloClientStreamRead(void* object, void* buffer, size_t size, size_t* count);
WrenloError WrenloClientStreamWrite(void* object, const void* buffer, size_t size);
WrenloError WrenloClientStreamCreateIndependentlyRewindable(void* object, WrenloInstance** stream);
WrenloError WrenloClientStreamRewind(void* object);
WrenloError WrenloClientStreamCreateIndependentlyPositionable(void* object, WrenloInstance** stream);
WrenloError WrenloClientStreamSeek(void* object, int64_t position, int32_t mode);
WrenloError WrenloClientStreamMark(void* object, int64_t* position);

WrenloError WrenloClientFilterWrite(void* object, const void* buffer, size_t size);
void WrenloClientFilterClose(void* object);                     // swallows exceptions
int32_t WrenloClientFilterIsFilter(void* object);               // 0 after an exception
void WrenloClientFilterSetImageParameters(void* object, int32_t width, int32_t height, int32_t components);
void WrenloClientFilterSetCompressionParameters(void* object, int32_t quality);

uint8_t WrenloClientProgressUpdate(void* object, int32_t done, int32_t total, int32_t state); // 0 after an exception

// Delete the object; the progress one also swallows exceptions.
void WrenloClientRelease(void* object);
void WrenloClientProgressRelease(void* object);
}
