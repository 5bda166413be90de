#include "Platform/Public/LocaleIDConversionUtils.h"

int32_t LocaleIDConversionUtils::GetRavelinLocale(const ZelLocaleId& locale)
{
    // By string-table language index.
    static const struct {
        uint16_t language;
        int32_t code;
    } table[] = {{1, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14}, {7, 15},
                 {8, 16}, {9, 17}, {10, 18}, {11, 19}, {12, 20}, {13, 21}};
    for (const auto& entry : table)
        if (entry.language == locale.language)
            return entry.code;
    return 10;
}
