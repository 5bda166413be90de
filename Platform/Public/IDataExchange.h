// Data exchange: what a drag or the clipboard carries (IPasteboardData, a
// set of formats each with bytes, possibly only promised) and the handlers
// that move a boss's data in and out of it (IDataExchangeHandler 0x7505).
// Format numbers come from the host (IHostClipboard::RegisterFormat) so that
// every plug-in sees the same number for a name; kTEXTExternalFlavor is the
// plain-text format.
#pragma once

#include "Platform/Public/ZelImplementation.h"

#include <cstdint>
#include <vector>

using ExternalFormat = uint32_t;
constexpr ExternalFormat kTEXTExternalFlavor = 1; // CF_TEXT
constexpr ClassID kPasteboardDataBoss{0xfea7};

class IPasteboardData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfea7};
    virtual int32_t CountFormats() = 0;                                           // 3: in the order offered
    virtual ExternalFormat GetNthFormat(int32_t n) = 0;                           // 4
    virtual bool16 HasFormat(ExternalFormat format) = 0;                          // 5
    // 6: the format's bytes; kFalse when it is not offered or only promised.
    virtual bool16 GetData(ExternalFormat format, std::vector<uint8_t>& bytes) = 0;
    virtual void AddFormat(ExternalFormat format) = 0;                            // 7: promised, no data yet
    virtual void SetData(ExternalFormat format, const std::vector<uint8_t>& bytes) = 0; // 8: offers it with data

protected:
    ~IPasteboardData() = default;
};

class IDataExchangeHandler : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7505};
    virtual void Reserved3() = 0;                                                 // 3
    virtual void Clear() = 0;                                                     // 4
    virtual bool16 IsEmpty() = 0;                                                 // 5
    virtual ExternalFormat GetDefaultFormat() = 0;                                // 6
    virtual ExternalFormat WhichFormat(IPasteboardData* source, bool16* found) = 0; // 7
    virtual bool16 HandlesFormat(ExternalFormat format) = 0;                      // 8
    virtual void AddFormats(IPasteboardData* destination) = 0;                    // 9
    // 10-12: 0 success, 1 failure.
    virtual int32_t Export(ExternalFormat format, IPasteboardData* destination) = 0;
    virtual int32_t Import(IPasteboardData* source, ExternalFormat format) = 0;
    virtual int32_t ImportFrom(IPasteboardData* source) = 0;

protected:
    ~IDataExchangeHandler() = default;
};
