// The signature of the next database: the 8 bytes at offset 92 of a
// database's file that say what kind of file it is ("DOCUMENT" for
// documents). A database made or opened takes the signature in force at
// that moment, writes it into its file on every save, and opening refuses a
// file that holds another. Callers that set another put "DOCUMENT" back
// when done, on every path (a scope guard), so no later document takes it.
#pragma once

#include "Platform/Public/Utils.h"

// Host-private (0x7f522, on the utilities boss).
class IDBSignature : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f522};
    virtual void SetMagicBytes(const char bytes[8]) = 0;  // 3
    virtual void GetMagicBytes(char bytes[8]) = 0;        // 4

protected:
    ~IDBSignature() = default;
};

namespace DBUtils {
inline void SetMagicBytes(const char bytes[8])
{
    Utils<IDBSignature> signature;
    if (signature)
        signature->SetMagicBytes(bytes);
}
} // namespace DBUtils
