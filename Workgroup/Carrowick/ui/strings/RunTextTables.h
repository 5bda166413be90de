// Carrowick's text tables: the English of the dialogs and windows, and one
// translation per language of the language table, each holding the core's
// numbers (RunEnglishTexts) as well as the dialogs'. A number a translation
// lacks is shown in English.
#pragma once

#include "Workgroup/Carrowick/RunStrings.h"

#include <cstdint>
#include <span>

struct RunLanguageTexts {
    uint32_t locale;
    std::span<const RunText> texts;
};

extern const RunLanguageTexts kRunTextsChs, kRunTextsCht, kRunTextsDan, kRunTextsDut, kRunTextsFin, kRunTextsFra,
    kRunTextsDeu, kRunTextsIta, kRunTextsJpn, kRunTextsKor, kRunTextsNor, kRunTextsPtb, kRunTextsSpa, kRunTextsSve;

// The English texts of the dialogs and windows.
std::span<const RunText> RunUiEnglishTexts();

// Every translation, in the order of the language table.
std::span<const RunLanguageTexts* const> RunTranslations();
