// The current locale as plug-ins ask for it: the feature set of the running
// host (the Roman editions' or the Japanese editions') and the language of
// its string tables.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <cstdint>

constexpr uint16_t kRomanFeatureSet = 0x100;
constexpr uint16_t kJapaneseFeatureSet = 0x101;

// Field order is part of the value: callers test the feature set in the
// first 16-bit field.
struct ZelLocaleId {
    uint16_t featureSet = kRomanFeatureSet;
    uint16_t language = 1; // a string-table language index (1 English, 5 Japanese ...)
};

// Host-private (0xfe08, on the utilities boss): the locale of the running host.
class ILocaleUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe08};
    virtual ZelLocaleId GetLocale() = 0; // slot 3

protected:
    ~ILocaleUtils() = default;
};

class WLocaleSetting {
public:
    // The running host's locale; Roman English when no host runs.
    static ZelLocaleId GetLocale();
};
