// Colour data of swatches, the inks of a workspace, the colour service,
// and the collection of the inks a drawing uses.
//
// A colour swatch (class 0x1f05) carries its colour (IColorData 0x1f01): a
// kind (0 process, 1 spot), a colour-space kind and components. Each
// workspace lists its inks (IInkList 0x1f05 on the workspace): the four
// process inks and one ink per spot colour, ink objects of class 0x1f07 with
// IInk 0x1f08, made when the spot swatch is.
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelString.h"

#include <vector>

// Colour-space kinds (IColorData, IColorService::NewColorSpace).
enum : int32_t {
    kColorSpaceKindGray = 0,
    kColorSpaceKindRGB = 1,
    kColorSpaceKindCMYK = 2,
    kColorSpaceKindLab = 3,    // CIE L*a*b* (D50): L 0 to 100, a and b -128 to 127
    kColorSpaceKindOutput = 6, // the document's output space (calibrated CMYK)
};
// Colour kinds.
enum : int32_t { kProcessColor = 0, kSpotColor = 1 };

class IColorData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f01};
    virtual int32_t GetSpaceKind() = 0;                 // 3
    virtual int32_t GetColorKind() = 0;                 // 4
    virtual int32_t CountComponents() = 0;              // 5
    virtual double GetComponent(int32_t n) = 0;         // 6: 0 to 1 (Lab: its own ranges); 0 outside
    virtual void SetColor(int32_t colorKind, int32_t spaceKind, const std::vector<double>& components) = 0; // 7
    // 8: the colour as a Blitwell space and its components (a new reference;
    // a spot colour: its separation at full tint).
    virtual BlitwellObject NewColorSpace(std::vector<float>* components) = 0;
    // 9: the components in the space the colour service makes for the
    // colour's space kind (IColorService::NewColorSpace): the components
    // themselves, a Lab colour's as sRGB. What a spot colour's plate takes
    // as its alternate tints.
    virtual std::vector<float> GetAlternateTints() = 0;

protected:
    ~IColorData() = default;
};

constexpr ClassID kInkBoss{0x1f07};

// Ink kinds of IInkList::GetInkList.
enum : int32_t { kProcessInks = 5, kSpotInks = 6 };

class IInk : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f08};
    virtual void GetName(ZelString* name) = 0;     // 3
    virtual int32_t GetKind() = 0;                 // 4: kProcessInks or kSpotInks
    virtual bool16 PrintsAsProcess() = 0;          // 5: a spot ink printed through its process alternate
    virtual void SetPrintsAsProcess(bool16 process) = 0; // 6
    virtual void Set(const ZelString& name, int32_t kind, double density) = 0; // 7
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual double GetNeutralDensity() = 0;        // 15

protected:
    ~IInk() = default;
};

class IInkList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f05};
    virtual int32_t CountInks() = 0;                 // 3
    virtual UID GetNthInk(int32_t n) = 0;            // 4
    virtual UID FindInk(const ZelString& name) = 0;  // 5: kInvalidUID when none
    virtual void AddInk(UID ink) = 0;                // 6: once
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    // 11: the inks of the kind, in list order.
    virtual std::vector<UID> GetInkList(int32_t kind) = 0;

protected:
    ~IInkList() = default;
};

// Where a drawing's inks are gathered (the ink reports 0x1f1a of
// adornments tell it theirs).
class IInkCollector {
public:
    virtual ~IInkCollector() = default;
    virtual void Reserved0() {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void AddCyan() = 0;                      // 6
    virtual void AddMagenta() = 0;                   // 7
    virtual void AddYellow() = 0;                    // 8
    virtual void AddBlack() = 0;                     // 9
    virtual void AddInk(UID ink) = 0;                // 10
    virtual bool TakesEveryProcessInk() = 0;         // 11: all four are in already
    virtual IDataBase* GetDataBase() = 0;            // 12: the database of the inks
};

class IInkReport : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f1a};
    virtual void ReportInks(IZelUnknown* item, IInkCollector* collector) = 0; // 3

protected:
    ~IInkReport() = default;
};

// Tells the collector the inks of a colour swatch: a spot colour's own ink,
// a CMYK colour's process inks that are not zero, and for a colour of
// another space all four process inks when otherSpacesAsProcess (else none).
void ReportSwatchInks(IDataBase* db, UID swatch, IInkCollector* collector, bool otherSpacesAsProcess);

// The inks gathered for a drawing (class 0x1f18, 0x1f1d), in the order
// first met.
constexpr ClassID kInkResourceDataBoss{0x1f18};

class IInkResourceData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f1d};
    virtual void SetInkList(IInkList* inks, int32_t reserved) = 0; // 3: the list inks are taken from
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual int32_t CountInks() = 0;               // 13
    virtual UID GetNthInk(int32_t n) = 0;          // 14
    virtual IInkCollector* GetCollector() = 0;     // 15: no reference; lives with the data

protected:
    ~IInkResourceData() = default;
};

// A walk collector (IPageItems.h) that gathers every drawn item's inks
// (its fill and its adornments' reports) into the resource data, for the
// items whose bounds meet the rectangle.
class IItemWalker;
class CItemCollector;
CItemCollector* NewInkResourceCollector(const ZelRect& bounds, IInkResourceData* data, IItemWalker* walker);
void DeleteInkResourceCollector(CItemCollector* collector);

// The host's ink utilities (0xa24).
class IInkUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa24};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    // 6: the spot inks of the list that print as process colour.
    virtual std::vector<UID> GetProcessPrintedInks(IInkList* inks) = 0;
    // 7: puts the ink mapper on a Blitwell port: spot colours of inks printed
    // as process paint their alternate (the arguments after the list are carried).
    virtual void InstallColorMapper(BlitwellObject port, IInkList* inks, int32_t a, int32_t b, int32_t c, int32_t d,
                                    int32_t e) = 0;
    virtual void RemoveColorMapper(BlitwellObject port) = 0; // 8
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    // 21: the inks of the list printed under the name of another (none here).
    virtual std::vector<UID> GetAliasedInks(IInkList* inks) = 0;

protected:
    ~IInkUtils() = default;
};

void InstallBlitwellPort_ColorMapper(BlitwellObject port, IInkList* inks, int32_t a, int32_t b, int32_t c, int32_t d,
                                     int32_t e);
void DeinstallBlitwellPort_ColorMapper(BlitwellObject port);

// The colour and render service (the object utility 0x5a03 answers with
// its slot 10). Spaces are Blitwell colour spaces, new references.
class IDocument;

class IColorService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xffc1};
    // 3: begins the blending of a document's transparency: its blending
    // space (CMYK when cmyk is 1, else RGB; calibrated), handed back to End.
    virtual BlitwellObject BeginBlendContext(IDocument* document, int32_t cmyk, int32_t setting) = 0;
    virtual void EndBlendContext(BlitwellObject space) = 0; // 4
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    // 7: a space of the kind for the document (kinds above).
    virtual BlitwellObject NewColorSpace(int32_t kind, IDocument* document, int32_t a, int32_t b) = 0;
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void ReleaseColorSpace(BlitwellObject space) = 0; // 10
    virtual int32_t CountOpenBlendContexts() = 0;             // 11

protected:
    ~IColorService() = default;
};

class IColorServiceUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x5a03};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual IColorService* QueryColorService() = 0; // 10: one reference

protected:
    ~IColorServiceUtils() = default;
};
