// The options object of the SVG writer (IID 0x12704; the writer's
// implementation 0x12707 on the options dialog's class): what the options
// dialog reads at start and writes on OK. The writer itself is not part of
// this system; any implementation with these operations serves.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

// Font subsetting.
enum : int32_t {
    kSVGSubsetNone = 0,
    kSVGSubsetGlyphsUsed = 1,
    kSVGSubsetCommonEnglish = 2,
    kSVGSubsetGlyphsAndEnglish = 3,
    kSVGSubsetCommonRoman = 4,
    kSVGSubsetGlyphsAndRoman = 5,
    kSVGSubsetAllGlyphs = 6,
};
// Encodings.
enum : int32_t { kSVGEncodingISO8859_1 = 0, kSVGEncodingUTF8 = 1, kSVGEncodingUTF16 = 2 };
// Where the CSS properties go.
enum : int32_t {
    kSVGStyleAttributes = 0,
    kSVGStyleAttributesEntities = 1,
    kSVGStyleElements = 2,
    kSVGPresentationAttributes = 3,
};
// Pages: all of them, or the range text's.
enum : int32_t { kSVGAllPages = 0, kSVGPageRange = 1 };

class ISVGExportOptions : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x12704};
    virtual bool16 GetImagesEmbedded() = 0;                 // 3
    virtual void SetImagesEmbedded(bool16 embedded) = 0;    // 4
    virtual bool16 GetFontsEmbedded() = 0;                  // 5
    virtual void SetFontsEmbedded(bool16 embedded) = 0;     // 6
    virtual int32_t GetFontSubsetting() = 0;                // 7
    virtual void SetFontSubsetting(int32_t subsetting) = 0; // 8
    virtual bool16 GetSpreads() = 0;                        // 9
    virtual void SetSpreads(bool16 spreads) = 0;            // 10
    virtual int32_t GetDecimalPlaces() = 0;                 // 11
    virtual void SetDecimalPlaces(int32_t places) = 0;      // 12
    virtual int32_t GetEncoding() = 0;                      // 13
    virtual void SetEncoding(int32_t encoding) = 0;         // 14
    virtual int32_t GetCSSProperties() = 0;                 // 15
    virtual void SetCSSProperties(int32_t where) = 0;       // 16
    virtual int32_t GetPages() = 0;                         // 17
    virtual void SetPages(int32_t pages) = 0;               // 18
    virtual ZelString GetPageRange() = 0;                   // 19
    virtual void SetPageRange(const ZelString& range) = 0;  // 20
    virtual UID GetFlattenerStyle(UID* style) = 0;          // 21: fills the UID and answers it
    virtual void SetFlattenerStyle(UID style) = 0;          // 22
    virtual bool16 GetIgnoreSpreadOverrides() = 0;          // 23
    virtual void SetIgnoreSpreadOverrides(bool16 ignore) = 0; // 24

protected:
    ~ISVGExportOptions() = default;
};
