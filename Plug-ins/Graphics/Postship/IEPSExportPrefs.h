// The host's EPS export preferences (IID 0xa09 on the session workspace)
// and the data of their command (class 0xa10, IID 0xa0b), which has the same
// operations: 27 fields, the setters in field order, then the getters. The
// fields hold values of one enumeration of the host (below). The EPS writer
// and these preferences are the host's; the options dialog reads and writes
// them only through these operations.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/ZelString.h"

namespace postship {

enum : int32_t {
    kEPSAllPages = 3, kEPSPageRanges = 4,
    kEPSSpreadsOn = 6, kEPSSpreadsOff = 7,
    kEPSLevel2 = 9, kEPSLevel2Old = 10, kEPSLevel3 = 11,
    kEPSColorGray = 12, kEPSColorRGB = 13, kEPSColorCMYK = 14, kEPSColorDeviceIndependent = 15,
    kEPSPreviewNone = 16, kEPSPreviewTIFF = 17, kEPSPreviewPICT = 18,
    kEPSBinary = 19, kEPSASCII = 20,
    kEPSSendAllImageData = 22, kEPSSendProxyImageData = 23,
    kEPSFontsComplete = 27, kEPSFontsSubset = 28, kEPSFontsNone = 29,
    kEPSOPIReplacementOn = 25, kEPSOPIReplacementOff = 26,
    kEPSBleedOn = 30, kEPSBleedOff = 31,
    kEPSOmitPDFOn = 44, kEPSOmitPDFOff = 45, kEPSOmitEPSOn = 46, kEPSOmitEPSOff = 47,
    kEPSOmitBitmapsOn = 48, kEPSOmitBitmapsOff = 49,
    kEPSFontsSubsetLarge = 50,
    kEPSSimulateOverprintOff = 51, kEPSSimulateOverprintOn = 52,
    kEPSIgnoreOverridesOn = 54, kEPSIgnoreOverridesOff = 55,
};
// What the options dialog writes into the six page-mark fields.
constexpr int32_t kEPSPageMarkValues[6] = {33, 35, 37, 39, 41, 43};

class IEPSExportPrefsFields : public IZelUnknown {
public:
    virtual void SetPages(int32_t value) = 0; // 3
    virtual void SetPageRange(const ZelString& range) = 0; // 4
    virtual void SetSpreads(int32_t value) = 0; // 5
    virtual void SetPostScriptLevel(int32_t value) = 0; // 6
    virtual void SetBleed(int32_t value) = 0; // 7
    virtual void SetBleedTop(double value) = 0; // 8
    virtual void SetBleedBottom(double value) = 0; // 9
    virtual void SetBleedInside(double value) = 0; // 10
    virtual void SetBleedOutside(double value) = 0; // 11
    virtual void SetColor(int32_t value) = 0; // 12
    virtual void SetPreview(int32_t value) = 0; // 13
    virtual void SetDataFormat(int32_t value) = 0; // 14
    virtual void SetSendImageData(int32_t value) = 0; // 15
    virtual void SetEmbedFonts(int32_t value) = 0; // 16
    virtual void SetOPIReplacement(int32_t value) = 0; // 17
    virtual void SetPageMark1(int32_t value) = 0; // 18
    virtual void SetPageMark2(int32_t value) = 0; // 19
    virtual void SetPageMark3(int32_t value) = 0; // 20
    virtual void SetPageMark4(int32_t value) = 0; // 21
    virtual void SetPageMark5(int32_t value) = 0; // 22
    virtual void SetPageMark6(int32_t value) = 0; // 23
    virtual void SetOmitPDF(int32_t value) = 0; // 24
    virtual void SetOmitEPS(int32_t value) = 0; // 25
    virtual void SetOmitBitmapImages(int32_t value) = 0; // 26
    virtual void SetSimulateOverprint(int32_t value) = 0; // 27
    virtual void SetFlattenerStyle(UID value) = 0; // 28
    virtual void SetIgnoreSpreadOverrides(int32_t value) = 0; // 29
    virtual int32_t GetPages() = 0; // 30
    virtual void GetPageRange(ZelString* range) = 0; // 31: fills the text
    virtual int32_t GetSpreads() = 0; // 32
    virtual int32_t GetPostScriptLevel() = 0; // 33
    virtual int32_t GetBleed() = 0; // 34
    virtual double GetBleedTop() = 0; // 35
    virtual double GetBleedBottom() = 0; // 36
    virtual double GetBleedInside() = 0; // 37
    virtual double GetBleedOutside() = 0; // 38
    virtual int32_t GetColor() = 0; // 39
    virtual int32_t GetPreview() = 0; // 40
    virtual int32_t GetDataFormat() = 0; // 41
    virtual int32_t GetSendImageData() = 0; // 42
    virtual int32_t GetEmbedFonts() = 0; // 43
    virtual int32_t GetOPIReplacement() = 0; // 44
    virtual int32_t GetPageMark1() = 0; // 45
    virtual int32_t GetPageMark2() = 0; // 46
    virtual int32_t GetPageMark3() = 0; // 47
    virtual int32_t GetPageMark4() = 0; // 48
    virtual int32_t GetPageMark5() = 0; // 49
    virtual int32_t GetPageMark6() = 0; // 50
    virtual int32_t GetOmitPDF() = 0; // 51
    virtual int32_t GetOmitEPS() = 0; // 52
    virtual int32_t GetOmitBitmapImages() = 0; // 53
    virtual int32_t GetSimulateOverprint() = 0; // 54
    virtual UID GetFlattenerStyle(UID* style) = 0; // 55: fills the UID and answers it
    virtual int32_t GetIgnoreSpreadOverrides() = 0; // 56

protected:
    ~IEPSExportPrefsFields() = default;
};

class IEPSExportPrefs : public IEPSExportPrefsFields {
public:
    static constexpr ZelIID kDefaultIID{0xa09};

protected:
    ~IEPSExportPrefs() = default;
};

class IEPSExportPrefsCmdData : public IEPSExportPrefsFields {
public:
    static constexpr ZelIID kDefaultIID{0xa0b};

protected:
    ~IEPSExportPrefsCmdData() = default;
};

constexpr ClassID kSetEPSExportPrefsCmdBoss{0xa10};

// The host's answer whether device-independent colour can be written (IID
// 0x7c14 on the utilities boss): true makes it unavailable.
class IEPSColorQuery : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7c14};
    virtual bool16 IsDeviceIndependentUnavailable() = 0; // 3

protected:
    ~IEPSColorQuery() = default;
};

// The host's font preferences (IID 0xa13 on the session workspace): whether
// fonts may be embedded complete.
class IFontEmbeddingPrefs : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa13};
    virtual uint8_t GetCompleteEmbeddingAllowed() = 0;    // 3
    virtual void SetCompleteEmbeddingAllowed(uint8_t allowed) = 0; // 4

protected:
    ~IFontEmbeddingPrefs() = default;
};

} // namespace postship
