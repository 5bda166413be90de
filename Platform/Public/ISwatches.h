// Swatches: the named colours of a workspace. Every workspace (the session
// workspace 0x2201 and each document's workspace 0x2202) carries a swatch
// list (0x1f02) of swatch objects in its database; two of them are the
// list's reserved swatches, "Black" (for strokes) and "None" (class 0x6e0b,
// the colour that paints nothing). A colour swatch (class 0x1f05) answers
// its colour interface (0x14c) and its reference (0x133: the swatch it is a
// tint of, when it is one) and, when it is a tint, its percentage (0x7f080).
// A gradient swatch (class 0x5503) answers its name (0x14c) and its stops
// (0x7f081): colour swatches at positions, with midpoints between them.
#pragma once

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelString.h"

#include <utility>
#include <vector>

class AttributeBossList;
class IGraphicsPort;

constexpr ClassID kColorSwatchBoss{0x1f05};
constexpr ClassID kNoneSwatchBoss{0x6e0b};
constexpr ClassID kGradientSwatchBoss{0x5503};

// Gradient fill types.
enum : int32_t { kGradientLinear = 1, kGradientRadial = 2 };

// Deletes the swatches of its item list (listed swatches of one document,
// not the reserved ones) after every object that refers to swatches
// (ISwatchReferenceData) has replaced its uses: by the swatch of its
// IUIDData (0x1004) when set, else by the colour the deleted swatch gives
// for the use's tint.
constexpr ClassID kDeleteSwatchCmdBoss{0x7f027};

class ISwatchList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f02};
    virtual int32_t CountSwatches() = 0;                   // 3
    virtual UID GetNthSwatchUID(int32_t n) = 0;            // 4: kInvalidUID outside the list
    virtual UID FindSwatch(const ZelString& name) = 0;     // 5: by name, kInvalidUID when none
    virtual void AddSwatch(UID swatch) = 0;                // 6: at the end; a listed one stays where it is
    virtual void RemoveSwatch(UID swatch) = 0;             // 7: the reserved ones stay
    virtual void Reserved8() {}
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
    virtual UID GetBlackSwatchUID() = 0;                   // 20: the swatch of strokes
    virtual void SetReservedSwatches(UID black, UID none) = 0; // 21: the host's, when the workspace is made
    virtual void Reserved22() {}
    virtual UID GetNoneSwatchUID() = 0;                    // 23: the swatch of fills that paint nothing

protected:
    ~ISwatchList() = default;
};

// Paint uses of ISwatchColor::SetPortPaintFor.
enum : int32_t { kPaintStroke = 0, kPaintFill = 1 };

class ISwatchColor : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x14c};
    // 3: the swatch becomes the port's paint: a colour swatch its colour (of
    // its own space; a spot colour its separation), a gradient swatch a
    // gradient over the bounds (linear from their left to their right edge,
    // radial from their centre to a corner; an empty rectangle gives no
    // gradient); None changes nothing.
    virtual void SetPortPaint(IGraphicsPort* port, const ZelRect& bounds) = 0;
    // 4: the same for a fill or a stroke (kPaintFill, kPaintStroke: the
    // port has one paint for both), at the tint of the list's draw tint
    // (IDrawTint; percent, 100 without one) when it has one: ink amounts
    // scale with the tint, RGB and Lab light moves toward white.
    virtual void SetPortPaintFor(IGraphicsPort* port, const AttributeBossList* attributes, const ZelRect& bounds,
                                 int32_t use) = 0;
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual ZelString GetSwatchName() = 0;                 // 14: empty for an unnamed colour
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void SetSwatchName(const ZelString& name) = 0; // 20
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    // 30: an unnamed colour (in the swatch's database, not listed) equal to
    // this swatch at the tint (percent); what stands in for the swatch where
    // it is deleted. kInvalidUID for a swatch without a colour.
    virtual UID GetEquivalentColorUID(const ZelReal& tint) = 0;

protected:
    ~ISwatchColor() = default;
};

// What collects the colours an item paints (the target of IOutline): each
// swatch once per call, in painting order.
class IOutlineTarget {
public:
    virtual void AddColor(const UIDRef& swatch) = 0;

protected:
    ~IOutlineTarget() = default;
};

// The colours an object paints, told to a target (0x1f17). Colour swatches
// tell themselves, gradient swatches themselves and then their stops' colours.
class IOutline : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1f17};
    virtual void AddOutline(IOutlineTarget* target) = 0; // 3

protected:
    ~IOutline() = default;
};

// The draw tint of a paint (0xb64b): an attribute object of a paint's list
// that holds a tint in percent, read by SetPortPaintFor. The table plug-in's
// stroke-drawing tint (its class 0xb6d0) answers it.
class IDrawTint : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb64b};
    virtual const ZelReal& GetValue() = 0;           // 3
    virtual void SetValue(const ZelReal& value) = 0; // 4

protected:
    ~IDrawTint() = default;
};

// A tint's base swatch is its UID reference (IUIDReference 0x133,
// DataInterfaces.h): the swatch this one is a tint of, else kInvalidUID.
using ISwatchReference = IUIDReference;

// Utility 0x16107: questions about one swatch.
class ISwatchUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16107};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    // 6: the tint of a colour swatch in percent: a tint swatch's percentage,
    // 100 for a colour that is no tint; -1 when the reference names no
    // colour swatch (None, a gradient, nothing).
    virtual double GetSwatchTint(const UIDRef& swatch) = 0;
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    // 16: whether the swatch is one of its workspace's reserved swatches.
    // kinds[0] -1.0 asks for any of them; the data argument is reserved.
    virtual bool16 IsReservedSwatch(const UIDRef& swatch, const double* kinds, void* data) = 0;

protected:
    ~ISwatchUtils() = default;
};

// Utility 0x16108: the swatch list of a database.
class ISwatchListUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x16108};
    // 3: the swatch list of the workspace the database's objects use (the
    // session workspace's own, a document's workspace's), one reference; null
    // when there is none.
    virtual ISwatchList* QuerySwatchList(IDataBase* db) = 0;
    // 4: whether the UID names a swatch of the database's list.
    virtual bool16 IsSwatchOf(IDataBase* db, UID swatch) = 0;
    // 5: a swatch in the database made from `from` (a swatch of the session
    // workspace, whose colour it takes), named `name` (empty: the same name)
    // and listed when add is set; the UIDs made (none when `from` names no
    // swatch the host knows).
    virtual std::vector<UID> CreateSwatchFrom(IDataBase* db, UID from, const ZelString& name, bool16 add) = 0;
    // 6: gives `to` the colour of `from` (both swatches of to's database).
    virtual void CopySwatchColor(const UIDRef& to, const UIDRef& from) = 0;
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    // 11: the swatch of the database's list that stands for `swatch` (in out,
    // which starts as the swatch): the swatch itself when it is listed, else
    // the listed swatch of the same name. False when there is none.
    virtual bool16 ResolveSwatch(IDataBase* db, UID swatch, UID& out) = 0;
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    // 20: a colour swatch of the database's list, named `name` (empty: an
    // unnamed colour), of a colour kind (process or spot) and space kind
    // (IInks.h) with components from 0 to 1; a spot colour gets its ink.
    // kInvalidUID when the database has no list or the space takes another
    // number of components (gray 1, RGB 3, CMYK 4; no other).
    virtual UID CreateColorSwatch(IDataBase* db, const ZelString& name, int32_t colorKind, int32_t spaceKind,
                                  const std::vector<double>& components) = 0;
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual bool16 IsBlackSwatch(const UIDRef& swatch) = 0; // 29
    virtual void Reserved30() {}
    virtual void Reserved31() {}
    virtual void Reserved32() {}
    virtual void Reserved33() {}
    // 34: the swatch that stands for "no colour chosen" in the database
    // (its black swatch).
    virtual UID GetDefaultSwatch(IDataBase* db) = 0;
    // 35: a tint of the colour swatch `base` (a tint's own base when base is
    // a tint) at `tint` percent (above 0, below 100), listed under the base's
    // name and the percentage ("Red 50%"), its colour the base's at that tint.
    // kInvalidUID when the base has no colour.
    virtual UID CreateTintSwatch(IDataBase* db, UID base, double tint) = 0;
    // 36: the listed tints of the base: (tint, percentage) in list order.
    virtual std::vector<std::pair<UID, double>> GetTintSwatches(IDataBase* db, UID base) = 0;
    // 37: the colour to use as a gradient stop for `color`: the colour swatch
    // itself; kInvalidUID for a swatch without a colour (None, a gradient).
    virtual UID PrepareGradientStop(IDataBase* db, UID color) = 0;
    // 38: a listed gradient swatch named `name` (empty: unnamed) of a fill
    // type with one stop per colour; positions and midpoints in percent,
    // clamped to 0-100. kInvalidUID for fewer than two stops, lists of
    // unequal length, a stop without a colour or an unknown fill type.
    virtual UID CreateGradientSwatch(IDataBase* db, const ZelString& name, int32_t fillType,
                                     const std::vector<UID>& stops, const std::vector<double>& positions,
                                     const std::vector<double>& midpoints) = 0;
    // 39: the swatch painted in the gaps between the lines of a multi-line
    // stroke: the database's listed swatch named "Paper"; kInvalidUID when
    // the list has none (the gaps are then left unpainted).
    virtual UID GetGapSwatch(IDataBase* db) = 0;

protected:
    ~ISwatchListUtils() = default;
};

// The percentage of a tint swatch (host-private IID, on colour swatches).
class ISwatchTint : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f080};
    virtual double GetTint() = 0;          // 3: percent; 100 for a swatch that is no tint
    virtual void SetTint(double tint) = 0; // 4

protected:
    ~ISwatchTint() = default;
};

// The stops of a gradient swatch (host-private IID, on class 0x5503).
class IGradientData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x7f081};
    virtual int32_t GetFillType() = 0;               // 3: kGradientLinear or kGradientRadial
    virtual int32_t CountStops() = 0;                // 4
    virtual UID GetStopColor(int32_t n) = 0;         // 5: kInvalidUID outside
    virtual double GetStopPosition(int32_t n) = 0;   // 6: percent; 0 outside
    virtual double GetMidpoint(int32_t n) = 0;       // 7: percent; 0 outside
    virtual void Set(int32_t fillType, const std::vector<UID>& stops, const std::vector<double>& positions,
                     const std::vector<double>& midpoints) = 0; // 8: the lists of equal length

protected:
    ~IGradientData() = default;
};

// An object that refers to swatches (0x15b): the host asks it to report them
// and to change its references when swatches are deleted, replaced or
// carried into another document. The sets are sorted and hold each UID once.
class ISwatchReferenceData : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x15b};
    // 3: every use of a swatch of `deleted` by the colour that swatch gives
    // for the use's tint.
    virtual void ReplaceDeletedSwatches(const std::vector<UID>& deleted) = 0;
    // 4: every use of a swatch of `swatches` by `replacement`.
    virtual void ReplaceSwatches(const std::vector<UID>& swatches, UID replacement) = 0;
    // 5: unless skip is set, adds every swatch used.
    virtual void CollectUsedSwatches(std::vector<UID>& used, bool16 skip) = 0;
    // 6: each swatch used resolved in the object's database (the utility's
    // ResolveSwatch): a use of a swatch that resolves to another changes to
    // it, the former going to `from`; every resolved swatch goes to `to`
    // once.
    virtual void ResolveSwatches(UIDList& from, UIDList& to) = 0;

protected:
    ~ISwatchReferenceData() = default;
};
