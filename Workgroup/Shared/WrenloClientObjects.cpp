#include "Workgroup/Shared/WrenloClientObjects.h"

#include <new>
#include <stdexcept>

namespace {

// Any exception as an error handle: a standard one by its kind and text,
// anything else as the broker's core error 0.
WrenloError CaughtError() noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        try {
            return WrenloErrorFromException(e);
        } catch (...) {
        }
    } catch (...) {
    }
    try {
        const WrenloErrorInterface* errors = WrenloGetErrorInterface();
        return errors ? errors->GetCoreError()(0) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

template <class Object, class Body>
WrenloError Guard(void* object, Body&& body) noexcept
{
    try {
        body(*static_cast<Object*>(object));
        return nullptr;
    } catch (...) {
        return CaughtError();
    }
}

[[noreturn]] void NotSupported(const char* operation)
{
    throw std::logic_error(std::string(operation) + " is not supported by this stream");
}

} // namespace

void* CWrenloClientBase::operator new(size_t size)
{
    void* block = WrenloMemAlloc(size);
    if (!block)
        WrenloThrowBadAlloc();
    return block;
}

void CWrenloClientBase::operator delete(void* block)
{
    WrenloMemFree(block);
}

WrenloInstance* CWrenloClientStream::CreateIndependentlyRewindableStream() { NotSupported("CreateIndependentlyRewindableStream"); }
void CWrenloClientStream::Rewind() { NotSupported("Rewind"); }
WrenloInstance* CWrenloClientStream::CreateIndependentlyPositionableStream() { NotSupported("CreateIndependentlyPositionableStream"); }
void CWrenloClientStream::Seek(int64_t, int32_t) { NotSupported("Seek"); }
int64_t CWrenloClientStream::Mark() { NotSupported("Mark"); }

extern "C" {

WrenloError WrenloClientStreamRead(void* object, void* buffer, size_t size, size_t* count)
{
    if (count)
        *count = 0;
    return Guard<CWrenloClientStream>(object, [&](CWrenloClientStream& s) {
        size_t n = s.Read(buffer, size);
        if (count)
            *count = n;
    });
}

WrenloError WrenloClientStreamWrite(void* object, const void* buffer, size_t size)
{
    return Guard<CWrenloClientStream>(object, [&](CWrenloClientStream& s) { s.Write(buffer, size); });
}

WrenloError WrenloClientStreamCreateIndependentlyRewindable(void* object, WrenloInstance** stream)
{
    if (stream)
        *stream = nullptr;
    return Guard<CWrenloClientStream>(object, [&](CWrenloClientStream& s) {
        WrenloInstance* made = s.CreateIndependentlyRewindableStream();
        if (stream)
            *stream = made;
    });
}

WrenloError WrenloClientStreamRewind(void* object)
{
    return Guard<CWrenloClientStream>(object, [](CWrenloClientStream& s) { s.Rewind(); });
}

WrenloError WrenloClientStreamCreateIndependentlyPositionable(void* object, WrenloInstance** stream)
{
    if (stream)
        *stream = nullptr;
    return Guard<CWrenloClientStream>(object, [&](CWrenloClientStream& s) {
        WrenloInstance* made = s.CreateIndependentlyPositionableStream();
        if (stream)
            *stream = made;
    });
}

WrenloError WrenloClientStreamSeek(void* object, int64_t position, int32_t mode)
{
    return Guard<CWrenloClientStream>(object, [&](CWrenloClientStream& s) { s.Seek(position, mode); });
}

WrenloError WrenloClientStreamMark(void* object, int64_t* position)
{
    if (position)
        *position = 0;
    return Guard<CWrenloClientStream>(object, [&](CWrenloClientStream& s) {
        int64_t at = s.Mark();
        if (position)
            *position = at;
    });
}

WrenloError WrenloClientFilterWrite(void* object, const void* buffer, size_t size)
{
    return Guard<CWrenloClientFilter>(object, [&](CWrenloClientFilter& f) { f.Write(buffer, size); });
}

void WrenloClientFilterClose(void* object)
{
    try {
        static_cast<CWrenloClientFilter*>(object)->Close();
    } catch (...) {
    }
}

int32_t WrenloClientFilterIsFilter(void* object)
{
    try {
        return static_cast<CWrenloClientFilter*>(object)->IsFilter() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void WrenloClientFilterSetImageParameters(void* object, int32_t width, int32_t height, int32_t components)
{
    try {
        static_cast<CWrenloClientFilter*>(object)->SetImageParameters(width, height, components);
    } catch (...) {
    }
}

void WrenloClientFilterSetCompressionParameters(void* object, int32_t quality)
{
    try {
        static_cast<CWrenloClientFilter*>(object)->SetCompressionParameters(quality);
    } catch (...) {
    }
}

uint8_t WrenloClientProgressUpdate(void* object, int32_t done, int32_t total, int32_t state)
{
    try {
        return static_cast<CWrenloClientProgress*>(object)->Update(done, total, state) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void WrenloClientRelease(void* object)
{
    delete static_cast<CWrenloClientBase*>(object);
}

void WrenloClientProgressRelease(void* object)
{
    try {
        delete static_cast<CWrenloClientBase*>(object);
    } catch (...) {
    }
}

} // extern "C"
