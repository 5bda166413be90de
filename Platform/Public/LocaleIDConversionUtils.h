// Locale conversions for the maker's components: the web component's
// language code for the running host's locale.
#pragma once

#include "Platform/Public/WLocaleSetting.h"

#include <cstdint>

class LocaleIDConversionUtils {
public:
    // The web component's code for the locale's language: 10 English (also
    // for languages the component does not know), 11 German, 12 French,
    // 13 Japanese, 14 Spanish, 15 Portuguese, 16 Swedish, 17 Danish,
    // 18 Dutch, 19 Italian, 20 Norwegian, 21 Finnish.
    static int32_t GetRavelinLocale(const ZelLocaleId& locale);
    static int32_t GetRavelinLocale() { return GetRavelinLocale(WLocaleSetting::GetLocale()); }
};
