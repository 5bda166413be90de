// Recovery points as C++ exceptions caught at each filter procedure's
// boundary: the C++ call stack is the chain of frames, so a second error
// raised while unwinding reaches the next outer point.
#pragma once

namespace squeezel {

struct CodecUnwind {
    int32_t code;
    int32_t detail;
};

template <class Body> bool WithRecovery(RecoveryFrame& frame, Body&& body)
{
    try {
        body();
        return true;
    } catch (const CodecUnwind& unwind) {
        frame.code = unwind.code;
        frame.detail = unwind.detail;
        return false;
    }
}

} // namespace squeezel
