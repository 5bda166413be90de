// Values of the HTML export options: one numbering space, each option with
// its own codes. Stored in documents: never renumber.
#pragma once

#include <cstdint>

namespace webberly {

constexpr int32_t kHTMLSingleDocument = 1;
constexpr int32_t kHTMLMultipleDocuments = 2;
// A new HTMLPageRecord starts with this code, while one from Blank() holds 0, which matches no
// code in this list.
constexpr int32_t kHTMLExportPage = 3;
constexpr int32_t kHTMLSkipPage = 4;
constexpr int32_t kHTMLNoPositioning = 5;
constexpr int32_t kHTMLCSSPositioning = 6;
constexpr int32_t kHTMLMaintainMargins = 7;
constexpr int32_t kHTMLIgnoreMargins = 8;
constexpr int32_t kHTMLImagesGIF = 9;
constexpr int32_t kHTMLImagesJPEG = 10;
constexpr int32_t kHTMLImagesAutomatic = 11;
constexpr int32_t kHTMLBackgroundNone = 12;
constexpr int32_t kHTMLBackgroundColor = 13;
constexpr int32_t kHTMLBackgroundImage = 14;
constexpr int32_t kHTMLTextColorDefault = 15;
constexpr int32_t kHTMLTextColorOverride = 16;
constexpr int32_t kHTMLNavigationNone = 17;
constexpr int32_t kHTMLNavigationTop = 18;
constexpr int32_t kHTMLNavigationBottom = 19;
constexpr int32_t kHTMLNavigationBoth = 20;
// BuildForOption gives this palette for any code outside 22 to 25, and falls back to it when the
// exact palette runs out of entries.
constexpr int32_t kHTMLPaletteAdaptive = 21;
constexpr int32_t kHTMLPaletteWeb = 22;
constexpr int32_t kHTMLPaletteExact = 23;
constexpr int32_t kHTMLPaletteSystemWin = 24;
// BuildSystemPalette compares its kind with this code alone, so any other value passed there
// yields the Windows table.
constexpr int32_t kHTMLPaletteSystemMac = 25;
constexpr int32_t kHTMLJPEGLow = 26;
constexpr int32_t kHTMLJPEGMedium = 27;
constexpr int32_t kHTMLJPEGHigh = 28;
constexpr int32_t kHTMLJPEGMaximum = 29;
constexpr int32_t kHTMLUseImagesSubFolder = 30;
constexpr int32_t kHTMLNoImagesSubFolder = 31;
// The numbers jump from 31 to 34, so the codes are not one unbroken run: a test against just the
// lowest and highest would let through 32 and 33, which name nothing here.
constexpr int32_t kHTMLGIFInterlaced = 34;
constexpr int32_t kHTMLGIFNotInterlaced = 35;
constexpr int32_t kHTMLJPEGProgressive = 36;
constexpr int32_t kHTMLJPEGBaseline = 37;
constexpr int32_t kHTMLViewInBrowser = 38;
constexpr int32_t kHTMLDontViewInBrowser = 39;
constexpr int32_t kHTMLMaintainAppearance = 40;
constexpr int32_t kHTMLMaintainEditability = 41;
constexpr int32_t kHTMLEncodingUTF8 = 42;
constexpr int32_t kHTMLEncodingISO8859_1 = 43;
constexpr int32_t kHTMLEncodingShiftJIS = 44;
constexpr int32_t kHTMLEncodingISO2022JP = 45;
constexpr int32_t kHTMLEncodingEUCJP = 46;

} // namespace webberly
