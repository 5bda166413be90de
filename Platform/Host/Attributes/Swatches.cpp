// Swatches of workspaces: the swatch list, colour swatches with their names
// and tint references, and the utilities that tell the reserved swatches
// apart. A database's swatch list is its workspace's: the root object's own
// in a session workspace, the document's workspace object's in a document.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <cmath>

namespace host {

// Keeps each workspace's swatches and turns them into paint. A swatch is a database object whose
// interfaces decide its nature: with colour data it paints a colour, with gradient data a paint
// server, with neither it leaves the port alone. The workspace's list holds swatch UIDs and marks
// black and none as reserved; the utilities find that list from a database, check their input,
// create the object, fill it and list it last. Persistent setters mark their object dirty, and
// ReadWrite uses one field order for both directions. AddStandardSwatches must have run on a
// workspace before its reserved swatches can be found.
void RegisterAttributeBossUtils(HostRegistrar& r);
std::string RegisterDeleteSwatchCmd(HostRegistrar& r);
// Inks.cpp: swatches across workspaces.
std::vector<UID> CreateSwatchFromSession(IDataBase* db, UID from, const ZelString& name, bool16 add);
void CopyColor(const UIDRef& to, const UIDRef& from);

namespace {

// The colour at a tint (percent): ink amounts scale with it, RGB light moves
// toward white, Lab toward white on the neutral axis.
std::vector<double> TintedComponents(IColorData* color, double tint)
{
    // The tint is clamped first, so 150 acts as 100 and -5 as 0.
    const double t = std::clamp(tint, 0.0, 100.0) / 100.0;
    const int32_t space = color->GetSpaceKind();
    std::vector<double> components;
    for (int32_t i = 0; i < color->CountComponents(); ++i) {
        const double c = color->GetComponent(i);
        // At 50 percent an RGB component of 0.2 becomes 1 - 0.8 * 0.5 = 0.6, a Lab lightness of 40
        // becomes 100 - 60 * 0.5 = 70, and an ink of 0.8 becomes 0.4. The Lab a and b components
        // take the last branch: scaling them toward 0 is what moves them to the neutral axis.
        components.push_back(space == kColorSpaceKindRGB                ? 1.0 - (1.0 - c) * t
                             : space == kColorSpaceKindLab && i == 0 ? 100.0 - (100.0 - c) * t
                                                                      : c * t);
    }
    return components;
}

// The components of a colour at a tint, in the space NewColorSpace gives:
// a spot colour's separation scales its one tint, a Lab colour (drawn as
// sRGB) moves toward white, the others as the tint swatches do.
BlitwellObject TintedSpace(IColorData* color, double tint, std::vector<float>& components)
{
    // Fills the components as well as returning the space. The caller owns the space and has to
    // release it.
    BlitwellObject space = color->NewColorSpace(&components);
    // At full tint the components are already right. The small tolerance keeps a tint that is 100
    // but for rounding on this path.
    if (!space || std::fabs(tint - 100) < 1e-8)
        return space;
    const double t = std::clamp(tint, 0.0, 100.0) / 100.0;
    if (BlitwellColorSpaceGetFamily(space) == kBlitwellFamilySeparation) {
        // A separation's component is an amount of its ink, so it scales directly, whatever space
        // the colour's own components are in.
        for (float& c : components)
            c = float(c * t);
    } else if (color->GetSpaceKind() == kColorSpaceKindLab) {
        // These components are already sRGB, so the lightness rule of TintedComponents does not
        // fit them. At 25 percent a component of 0.2 becomes 1 - 0.8 * 0.25 = 0.8.
        for (float& c : components)
            c = float(1.0 - (1.0 - c) * t);
    } else {
        const std::vector<double> tinted = TintedComponents(color, tint);
        // Replaces the components NewColorSpace gave with tinted ones computed from the colour's
        // own values, narrowed from double to float.
        components.assign(tinted.begin(), tinted.end());
    }
    return space;
}

// A stop's colour in sRGB; false for a stop without a colour.
bool StopRGB(IDataBase* db, UID stop, float rgb[3])
{
    InterfacePtr<IColorData> color(db, stop, IColorData::kDefaultIID);
    std::vector<float> components;
    BlitwellObject space = color ? color->NewColorSpace(&components) : nullptr;
    // Succeeds only if a space was made and the conversion returns 0; rgb must not be read when
    // the result is false.
    const bool ok = space && BlitwellColorSpaceToRGB(space, components.data(), rgb) == 0;
    BlitwellObjectRelease(space);
    return ok;
}

// A gradient swatch's paint server over the bounds: each stop, and between
// two stops a stop at their midpoint with the two colours' mean (cairo
// blends evenly between stops; the midpoint is where the mean lies).
BlitwellObject GradientServer(IDataBase* db, IGradientData* g, const ZelRect& bounds)
{
    const double w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // Written as a negated test so that a NaN size is refused along with empty and inverted
    // bounds. Fewer than two stops give nothing to blend.
    if (!(w > 0 && h > 0) || g->CountStops() < 2)
        return nullptr;
    std::vector<float> positions, colors;
    float previous[3] = {};
    for (int32_t i = 0; i < g->CountStops(); ++i) {
        float rgb[3];
        // One stop without a usable colour drops the whole gradient, and Paint then leaves the
        // port's paint as it was.
        if (!StopRGB(db, g->GetStopColor(i), rgb))
            return nullptr;
        const float at = float(std::clamp(g->GetStopPosition(i), 0.0, 100.0) / 100.0);
        if (i > 0) {
            // The last position is always the previous stop and not an inserted midpoint, because
            // every pass ends by pushing its own stop.
            const float from = positions.back();
            // Midpoint i - 1 belongs to the span that ends at stop i and is a percentage of that
            // span. With stops at 20 and 60 and a midpoint of 50 it lies at 0.2 + 0.4 * 0.5 = 0.4.
            const float mid = float(from + (at - from) * std::clamp(g->GetMidpoint(i - 1), 0.0, 100.0) / 100.0);
            // Only a midpoint strictly inside the span is added. At 0 or 100 percent, or when two
            // stops coincide, it would fall on a stop.
            if (mid > from && mid < at) {
                positions.push_back(mid);
                for (int k = 0; k < 3; ++k)
                    colors.push_back((previous[k] + rgb[k]) / 2);
            }
        }
        // Positions never decrease: a stop at 30 after one at 50 is placed at 0.5 too. The empty
        // test covers the first stop, which has no predecessor.
        positions.push_back(std::max(at, positions.empty() ? 0.0f : positions.back()));
        // Three floats go in for each position, here and at the midpoint, so the colour array
        // stays exactly three times as long as the positions.
        colors.insert(colors.end(), rgb, rgb + 3);
        std::copy(rgb, rgb + 3, previous);
    }
    const float cx = float(bounds.left + w / 2), cy = float(bounds.top + h / 2);
    // Half the diagonal, so the circle reaches the corners: bounds of 30 by 40 give a radius of
    // 25.
    const float radius = float(std::hypot(w, h) / 2);
    const bool linear = g->GetFillType() != kGradientRadial;
    // Maps the gradient's unit length onto the bounds. For a linear one 0 to 1 runs from the left
    // edge to the right, so with left 10 and width 100 it covers 10 to 110; for a radial one it
    // runs from the centre out to the radius.
    const BlitwellMatrix m = {linear ? float(w) : radius, 0, 0, linear ? float(w) : radius,
                              linear ? float(bounds.left) : cx, cy};
    return BlitwellNewGradientServer(linear ? 1 : 2, int32_t(positions.size()), positions.data(), colors.data(), m);
}

// Holds the swatch's name and does its painting. Colour, none and gradient swatches share it, so
// it must not assume that colour or gradient data is there.
class CSwatchColor : public CZelImplementation<ISwatchColor> {
public:
    explicit CSwatchColor(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetPortPaint(IGraphicsPort* port, const ZelRect& bounds) override { Paint(port, bounds, 100); }
    void SetPortPaintFor(IGraphicsPort* port, const AttributeBossList* attributes, const ZelRect& bounds,
                         int32_t) override
    {
        double tint = 100;
        // The null test sits in the loop condition, so without a list the paint is at 100 percent.
        // The last tint that is set wins: 40, -1, 70 paints at 70, and 40, -1 paints at 40. Zero
        // counts as set.
        for (int32_t i = 0; attributes && i < attributes->CountBosses(); ++i) {
            InterfacePtr<IDrawTint> drawTint(static_cast<IDrawTint*>(attributes->QueryBossN(i, IDrawTint::kDefaultIID)));
            // A negative tint is "not set" in the lists that carry one.
            if (drawTint && drawTint->GetValue() >= 0)
                tint = drawTint->GetValue();
        }
        Paint(port, bounds, tint);
    }
    ZelString GetSwatchName() override { return m_name; }
    void SetSwatchName(const ZelString& name) override
    {
        if (name == m_name)
            return;
        m_name = name;
        ZelUnknownDirty();
    }
    // Makes a new, unnamed colour swatch object on each call and does not put it in the swatch
    // list; a caller that wants to reuse the result has to keep the UID.
    UID GetEquivalentColorUID(const ZelReal& tint) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<IColorData> color(db, ::GetUID(this), IColorData::kDefaultIID);
        // Tested before NewUID, so a swatch without colour data leaves no stray object in the
        // database.
        if (!color)
            return kInvalidUID;
        const UID made = db->NewUID(kColorSwatchBoss);
        InterfacePtr<IColorData>(db, made, IColorData::kDefaultIID)
            ->SetColor(color->GetColorKind(), color->GetSpaceKind(), TintedComponents(color, tint));
        return made;
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferString(m_name); }

private:
    // Colour data is tried first and gradient data only without it. When no space or server can be
    // made, the port keeps the paint it had. The tint applies to colours only; a gradient is drawn
    // in full.
    void Paint(IGraphicsPort* port, const ZelRect& bounds, double tint)
    {
        if (!port)
            return;
        IDataBase* db = ::GetDataBase(this);
        if (InterfacePtr<IColorData> color(this, IColorData::kDefaultIID); color) {
            std::vector<float> components;
            if (BlitwellObject space = TintedSpace(color, tint, components)) {
                port->SetColor(space, components.data());
                // The space belongs to this method, from NewColorSpace by way of TintedSpace, and
                // is released once the port has been given it. The gradient server below is
                // handled likewise.
                BlitwellObjectRelease(space);
            }
        } else if (InterfacePtr<IGradientData> gradient(this, IGradientData::kDefaultIID); gradient) {
            if (BlitwellObject server = GradientServer(db, gradient, bounds)) {
                port->SetPaintServer(server, 0, ZelMatrix{});
                BlitwellObjectRelease(server);
            }
        }
    }

    ZelString m_name;
};

// The percentage of the base colour this swatch stands for. 100 is the default and marks a swatch
// that is no tint; the utilities test for less than 100. No range is checked here:
// CreateTintSwatch does that.
class CSwatchTint : public CZelImplementation<ISwatchTint> {
public:
    explicit CSwatchTint(IZelUnknown* boss) : CZelImplementation(boss) {}
    double GetTint() override { return m_tint; }
    void SetTint(double tint) override
    {
        // Setting the same value again does not mark the object as changed.
        if (tint == m_tint)
            return;
        m_tint = tint;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReal(m_tint); }

private:
    double m_tint = 100;
};

// Three lists run in parallel: entry n of each describes stop n, and midpoint n lies between stops
// n and n + 1. The last midpoint is stored but has no span to act on.
class CGradientData : public CZelImplementation<IGradientData> {
public:
    explicit CGradientData(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetFillType() override { return m_type; }
    int32_t CountStops() override { return m_stops.Length(); }
    UID GetStopColor(int32_t n) override { return n >= 0 && n < m_stops.Length() ? m_stops[n] : kInvalidUID; }
    // An index outside the list gives 0 here and for midpoints, as kInvalidUID does for colours,
    // so callers may ask without testing first.
    double GetStopPosition(int32_t n) override { return At(m_positions, n); }
    double GetMidpoint(int32_t n) override { return At(m_midpoints, n); }
    void Set(int32_t fillType, const std::vector<UID>& stops, const std::vector<double>& positions,
             const std::vector<double>& midpoints) override
    {
        m_type = fillType;
        m_stops.Clear();
        for (UID stop : stops)
            m_stops.Append(stop);
        m_positions = positions;
        m_midpoints = midpoints;
        // The stops decide the length. Shorter lists are padded and longer ones cut: three stops
        // with positions 0 and 100 end as 0, 100, 0, and a missing midpoint becomes 50. ReadWrite
        // depends on these equal lengths.
        m_positions.resize(stops.size(), 0.0);
        m_midpoints.resize(stops.size(), 50.0);
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_type);
        m_stops.ReadWrite(s);
        if (s->IsReading()) {
            // When reading, the stop count just read says how many pairs follow, so the lists are
            // sized before the loop. When writing they already have that length from Set.
            m_positions.assign(size_t(m_stops.Length()), 0.0);
            m_midpoints.assign(size_t(m_stops.Length()), 50.0);
        }
        for (size_t i = 0; i < m_positions.size(); ++i) {
            // Position and midpoint alternate in the stream; changing this order would make stored
            // gradients read wrongly.
            s->XferReal(m_positions[i]);
            s->XferReal(m_midpoints[i]);
        }
    }

private:
    static double At(const std::vector<double>& list, int32_t n)
    {
        return n >= 0 && size_t(n) < list.size() ? list[size_t(n)] : 0.0;
    }
    int32_t m_type = kGradientLinear;
    PersistUIDList m_stops;
    std::vector<double> m_positions;
    std::vector<double> m_midpoints;
};

// Reports the colours a swatch needs: itself, then each stop's colour if it is a gradient. A
// colour used by two stops is reported twice, so the target has to accept repeats.
class CSwatchOutline : public CZelImplementation<IOutline> {
public:
    explicit CSwatchOutline(IZelUnknown* boss) : CZelImplementation(boss) {}
    void AddOutline(IOutlineTarget* target) override
    {
        if (!target)
            return;
        IDataBase* db = ::GetDataBase(this);
        target->AddColor(UIDRef(db, ::GetUID(this)));
        InterfacePtr<IGradientData> gradient(this, IGradientData::kDefaultIID);
        for (int32_t i = 0; gradient && i < gradient->CountStops(); ++i)
            if (gradient->GetStopColor(i) != kInvalidUID)
                target->AddColor(UIDRef(db, gradient->GetStopColor(i)));
    }
};

// Holds the UID of another swatch in the same database. It is registered under two IDs, once for a
// tint's base and once for the swatch a graphic attribute names.
class CSwatchReference : public CZelImplementation<ISwatchReference> {
public:
    explicit CSwatchReference(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetReferenceUID(UID swatch) override
    {
        if (swatch == m_reference)
            return;
        m_reference = swatch;
        ZelUnknownDirty();
    }
    UID GetReferenceUID() override { return m_reference; }
    // The UID goes through the stream's reference transfer and not as a bare number, as do the
    // reserved swatches in the list.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_reference); }

private:
    UID m_reference = kInvalidUID;
};

// The swatches of one workspace in order, each UID at most once. The two reserved ones are marked
// by UID, so renaming them does not change their role.
class CSwatchList : public CZelImplementation<ISwatchList> {
public:
    explicit CSwatchList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountSwatches() override { return m_swatches.Length(); }
    UID GetNthSwatchUID(int32_t n) override { return n >= 0 && n < m_swatches.Length() ? m_swatches[n] : kInvalidUID; }
    // Compares the current names one by one and returns the first match in list order. Names need
    // not be unique, so a later swatch of the same name is not found this way.
    UID FindSwatch(const ZelString& name) override
    {
        IDataBase* db = ::GetDataBase(this);
        for (UID uid : m_swatches.UIDs()) {
            InterfacePtr<ISwatchColor> color(db, uid, ISwatchColor::kDefaultIID);
            if (color && color->GetSwatchName() == name)
                return uid;
        }
        return kInvalidUID;
    }
    void AddSwatch(UID swatch) override
    {
        // Adding an invalid or already listed swatch does nothing and does not mark the list as
        // changed.
        if (swatch == kInvalidUID || m_swatches.Location(swatch) >= 0)
            return;
        m_swatches.Append(swatch);
        ZelUnknownDirty();
    }
    void RemoveSwatch(UID swatch) override
    {
        // The reserved test comes first and stops the evaluation, so Remove never touches black or
        // none. A swatch that is not listed also leaves the list unmarked.
        if (swatch == m_black || swatch == m_none || !m_swatches.Remove(swatch))
            return;
        ZelUnknownDirty();
    }
    UID GetBlackSwatchUID() override { return m_black; }
    void SetReservedSwatches(UID black, UID none) override
    {
        m_black = black;
        m_none = none;
        AddSwatch(black);
        AddSwatch(none);
        // AddSwatch marks the change only when it appends. If both swatches were listed already,
        // the new reserved marks would go unsaved without this call.
        ZelUnknownDirty();
    }
    UID GetNoneSwatchUID() override { return m_none; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        m_swatches.ReadWrite(s);
        s->XferReference(m_black);
        s->XferReference(m_none);
    }

private:
    PersistUIDList m_swatches;
    UID m_black = kInvalidUID;
    UID m_none = kInvalidUID;
};

// Finds the list on the database's workspace object. A null database gives null, so the utilities
// below need only test the result. They hand the pointer straight to an InterfacePtr.
ISwatchList* SwatchListOf(IDataBase* db)
{
    return db ? static_cast<ISwatchList*>(InstantiateOrNil(db, GetWorkspaceUID(db), ISwatchList::kDefaultIID)) : nullptr;
}

class CSwatchUtils : public CZelImplementation<ISwatchUtils> {
public:
    explicit CSwatchUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsReservedSwatch(const UIDRef& swatch, const double* kinds, void*) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(swatch.GetDataBase()));
        // An invalid UID has to be refused before the comparisons: in a list without reserved
        // swatches both marks are kInvalidUID and would match it.
        if (!list || swatch.GetUID() == kInvalidUID)
            return kFalse;
        // Only the first number is read, and a null pointer counts as -1. A negative kind asks for
        // either reserved swatch, 0 for black and 1 for none; any other number gives false.
        const double kind = kinds ? kinds[0] : -1.0;
        const bool black = swatch.GetUID() == list->GetBlackSwatchUID();
        const bool none = swatch.GetUID() == list->GetNoneSwatchUID();
        if (kind < 0)
            return black || none ? kTrue : kFalse;
        return (kind == 0 && black) || (kind == 1 && none) ? kTrue : kFalse;
    }
    double GetSwatchTint(const UIDRef& swatch) override
    {
        IDataBase* db = swatch.GetDataBase();
        // The UID is checked before its class is asked for. Anything that is not a colour swatch,
        // gradients and none included, gives -1, which callers must not take for a percentage.
        if (!db || swatch.GetUID() == kInvalidUID || !db->IsValidUID(swatch.GetUID()) ||
            db->GetClass(swatch.GetUID()) != kColorSwatchBoss)
            return -1;
        InterfacePtr<ISwatchTint> tint(db, swatch.GetUID(), ISwatchTint::kDefaultIID);
        return tint ? tint->GetTint() : 100;
    }
};

class CSwatchListUtils : public CZelImplementation<ISwatchListUtils> {
public:
    explicit CSwatchListUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    ISwatchList* QuerySwatchList(IDataBase* db) override { return SwatchListOf(db); }
    UID GetGapSwatch(IDataBase* db) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        // Looked up by name, so the result is kInvalidUID while no listed swatch is called
        // "Paper". AddStandardSwatches does not create one.
        return list ? list->FindSwatch(ZelString("Paper")) : kInvalidUID;
    }
    bool16 IsSwatchOf(IDataBase* db, UID swatch) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        if (!list || swatch == kInvalidUID)
            return kFalse;
        for (int32_t i = 0; i < list->CountSwatches(); ++i)
            if (list->GetNthSwatchUID(i) == swatch)
                return kTrue;
        return kFalse;
    }
    std::vector<UID> CreateSwatchFrom(IDataBase* db, UID from, const ZelString& name, bool16 add) override
    {
        return CreateSwatchFromSession(db, from, name, add);
    }
    void CopySwatchColor(const UIDRef& to, const UIDRef& from) override { CopyColor(to, from); }
    UID CreateColorSwatch(IDataBase* db, const ZelString& name, int32_t colorKind, int32_t spaceKind,
                          const std::vector<double>& components) override
    {
        // The number of components must fit the space exactly; an unlisted space gives 0 and is
        // refused. CMYK with three components, for instance, yields kInvalidUID and no object.
        const size_t wanted = spaceKind == kColorSpaceKindGray                                    ? 1
                              : spaceKind == kColorSpaceKindRGB || spaceKind == kColorSpaceKindLab ? 3
                              : spaceKind == kColorSpaceKindCMYK                                   ? 4
                                                                                                   : 0;
        if (!db || wanted == 0 || components.size() != wanted || (colorKind != kProcessColor && colorKind != kSpotColor))
            return kInvalidUID;
        return NewColorSwatch(db, name, colorKind, spaceKind, components);
    }
    bool16 ResolveSwatch(IDataBase* db, UID swatch, UID& out) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        if (!list || swatch == kInvalidUID)
            return kFalse;
        // A listed swatch stands for itself. Otherwise the name decides: an unlisted colour named
        // "Black" resolves to the listed "Black". The output is written only on success.
        if (IsSwatchOf(db, swatch)) {
            out = swatch;
            return kTrue;
        }
        InterfacePtr<ISwatchColor> color(db, swatch, ISwatchColor::kDefaultIID);
        // An empty name is not looked up, since it would match the first unnamed swatch in the
        // list.
        const UID named = color && !color->GetSwatchName().IsEmpty() ? list->FindSwatch(color->GetSwatchName()) : kInvalidUID;
        if (named == kInvalidUID)
            return kFalse;
        out = named;
        return kTrue;
    }
    UID GetDefaultSwatch(IDataBase* db) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        return list ? list->GetBlackSwatchUID() : kInvalidUID;
    }
    bool16 IsBlackSwatch(const UIDRef& swatch) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(swatch.GetDataBase()));
        // The validity test keeps an invalid UID from matching a list whose black swatch has not
        // been set.
        return list && swatch.GetUID() != kInvalidUID && swatch.GetUID() == list->GetBlackSwatchUID() ? kTrue : kFalse;
    }
    UID CreateTintSwatch(IDataBase* db, UID base, double tint) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        // The tint must lie strictly between 0 and 100. The negated form also refuses NaN.
        if (!list || !(tint > 0 && tint < 100))
            return kInvalidUID;
        // A tint of a tint is a tint of the first base at the product.
        if (InterfacePtr<ISwatchTint> baseTint{db, base, ISwatchTint::kDefaultIID}; baseTint && baseTint->GetTint() < 100) {
            // Making 50 percent of a 40 percent tint gives 50 * 40 / 100 = 20 percent of the first
            // base. The product is taken before the base is replaced, and the new swatch never
            // refers to another tint made here.
            tint = tint * baseTint->GetTint() / 100;
            base = InterfacePtr<ISwatchReference>(db, base, ISwatchReference::kDefaultIID)->GetReferenceUID();
        }
        InterfacePtr<IColorData> color(db, base, IColorData::kDefaultIID);
        InterfacePtr<ISwatchColor> named(db, base, ISwatchColor::kDefaultIID);
        // The last test before NewUID. A base without a colour or a name interface, such as a
        // gradient without colour data, creates nothing.
        if (!color || !named)
            return kInvalidUID;
        const UID made = db->NewUID(kColorSwatchBoss);
        ZelString name = named->GetSwatchName();
        // A 20 percent tint of "Black" is named with the base name, a space, the number and a
        // percent sign. A tint of an unnamed base stays unnamed.
        if (!name.IsEmpty()) {
            name.Append(" ");
            name.AppendNumber(tint);
            name.Append("%");
        }
        InterfacePtr<ISwatchColor>(db, made, ISwatchColor::kDefaultIID)->SetSwatchName(name);
        // The components are stored already tinted, so painting at 100 percent shows the tint.
        // They are the base's values at this moment; SetTint below only records the percentage.
        InterfacePtr<IColorData>(db, made, IColorData::kDefaultIID)
            ->SetColor(color->GetColorKind(), color->GetSpaceKind(), TintedComponents(color, tint));
        InterfacePtr<ISwatchReference>(db, made, ISwatchReference::kDefaultIID)->SetReferenceUID(base);
        InterfacePtr<ISwatchTint>(db, made, ISwatchTint::kDefaultIID)->SetTint(tint);
        // Listed last, when name, colour, base and tint are all in place. An equal tint is not
        // searched for, so a second call with the same arguments lists a second swatch.
        list->AddSwatch(made);
        return made;
    }
    std::vector<std::pair<UID, double>> GetTintSwatches(IDataBase* db, UID base) override
    {
        std::vector<std::pair<UID, double>> tints;
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        for (int32_t i = 0; list && base != kInvalidUID && i < list->CountSwatches(); ++i) {
            const UID uid = list->GetNthSwatchUID(i);
            InterfacePtr<ISwatchReference> ref(db, uid, ISwatchReference::kDefaultIID);
            InterfacePtr<ISwatchTint> tint(db, uid, ISwatchTint::kDefaultIID);
            // Looks for direct references only, which is enough for tints from CreateTintSwatch
            // because they refer to the first base. A swatch at 100 percent is not a tint, even if
            // it has a reference.
            if (ref && tint && ref->GetReferenceUID() == base && tint->GetTint() < 100)
                tints.emplace_back(uid, tint->GetTint());
        }
        return tints;
    }
    // Returns the colour itself when it can serve as a stop and kInvalidUID when it has no colour
    // data. Nothing is created, so there is nothing to clean up.
    UID PrepareGradientStop(IDataBase* db, UID color) override
    {
        InterfacePtr<IColorData> data(db, color, IColorData::kDefaultIID);
        return data ? color : kInvalidUID;
    }
    UID CreateGradientSwatch(IDataBase* db, const ZelString& name, int32_t fillType, const std::vector<UID>& stops,
                             const std::vector<double>& positions, const std::vector<double>& midpoints) override
    {
        InterfacePtr<ISwatchList> list(SwatchListOf(db));
        // All lists must match the number of stops, the unused last midpoint included, so the
        // padding in CGradientData::Set does not come into play here.
        if (!list || stops.size() < 2 || positions.size() != stops.size() || midpoints.size() != stops.size() ||
            (fillType != kGradientLinear && fillType != kGradientRadial))
            return kInvalidUID;
        // Every stop must have colour data, because GradientServer gives up on the first stop
        // without it. A stop need not be in the swatch list.
        for (UID stop : stops)
            if (!InterfacePtr<IColorData>(db, stop, IColorData::kDefaultIID))
                return kInvalidUID;
        // Takes its list by value, so the caller's positions and midpoints stay as they were.
        auto clamped = [](std::vector<double> v) {
            for (double& x : v)
                x = std::clamp(x, 0.0, 100.0);
            return v;
        };
        const UID made = db->NewUID(kGradientSwatchBoss);
        InterfacePtr<ISwatchColor>(db, made, ISwatchColor::kDefaultIID)->SetSwatchName(name);
        InterfacePtr<IGradientData>(db, made, IGradientData::kDefaultIID)
            ->Set(fillType, stops, clamped(positions), clamped(midpoints));
        list->AddSwatch(made);
        return made;
    }
};

// IBoolData's slots with false as the unset value; persistent.
class CAttributeFlag : public CZelImplementation<IBoolData> {
public:
    explicit CAttributeFlag(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Set(bool16 v) override
    {
        // Reduced to kTrue or kFalse before the comparison, so setting another non-zero value on a
        // flag that is on is not seen as a change.
        const bool16 value = v ? kTrue : kFalse;
        if (value == m_value)
            return;
        m_value = value;
        ZelUnknownDirty();
    }
    bool16 Get() override { return m_value; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferBool16(m_value); }

private:
    bool16 m_value = kFalse;
};

} // namespace

// Gives a workspace its black and none swatches. A black mark that is already set means this was
// done before, so calling it again, or on a workspace read from storage, adds nothing.
void AddStandardSwatches(IDataBase* db, UID workspace)
{
    InterfacePtr<ISwatchList> list(db, workspace, ISwatchList::kDefaultIID);
    if (!list || list->GetBlackSwatchUID() != kInvalidUID)
        return;
    const UID black = db->NewUID(kColorSwatchBoss);
    const UID none = db->NewUID(kNoneSwatchBoss);
    if (InterfacePtr<ISwatchColor> c{db, black, ISwatchColor::kDefaultIID})
        c->SetSwatchName("Black");
    if (InterfacePtr<ISwatchColor> c{db, none, ISwatchColor::kDefaultIID})
        c->SetSwatchName("None");
    // Lists both and marks them as reserved in one step; from then on RemoveSwatch refuses them.
    list->SetReservedSwatches(black, none);
}

// Registers this part of the host: implementations first, then the add-ins, then the classes that
// name those implementations by ID. The strings returned by the registrations are joined in order
// for the caller.
std::string RegisterAttributesPart(HostRegistrar& r)
{
    RegisterAttributeBossUtils(r);
    r.Implementation<CAttributeFlag>(kAttributeFlagImpl);
    r.Implementation<CSwatchColor>(kSwatchColorImpl);
    r.Implementation<CSwatchReference>(kSwatchReferenceImpl);
    r.Implementation<CSwatchTint>(kSwatchTintImpl);
    r.Implementation<CGradientData>(kGradientDataImpl);
    r.Implementation<CSwatchOutline>(kSwatchOutlineImpl);
    r.Implementation<CSwatchReference>(kSwatchValueImpl); // a graphic attribute's swatch
    r.Implementation<CSwatchList>(kSwatchListImpl);
    r.Implementation<CSwatchUtils>(kSwatchUtilsImpl);
    r.Implementation<CSwatchListUtils>(kSwatchListUtilsImpl);
    r.AddIn(kUtilsBoss, {{ISwatchUtils::kDefaultIID.Get(), kSwatchUtilsImpl.Get()},
                         {ISwatchListUtils::kDefaultIID.Get(), kSwatchListUtilsImpl.Get()}});
    // Both kinds of workspace get the same list implementation, which is what lets SwatchListOf
    // treat session and document databases alike.
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{ISwatchList::kDefaultIID.Get(), kSwatchListImpl.Get()}});
    const uint32_t color = ISwatchColor::kDefaultIID.Get();
    std::string e = r.Class(kAttributeBaseBoss, kInvalidClass, {});
    e += RegisterTextAttributes(r);
    e += RegisterTextStyles(r);
    e += RegisterRunStyles(r);
    e += r.Class(kColorSwatchBoss, kInvalidClass,
                 {{color, kSwatchColorImpl.Get()},
                  {ISwatchReference::kDefaultIID.Get(), kSwatchReferenceImpl.Get()},
                  {ISwatchTint::kDefaultIID.Get(), kSwatchTintImpl.Get()},
                  {IOutline::kDefaultIID.Get(), kSwatchOutlineImpl.Get()}});
    // Has the name and painting interface only, with neither colour nor gradient data of its own,
    // so Paint finds nothing to set for it.
    e += r.Class(kNoneSwatchBoss, kInvalidClass, {{color, kSwatchColorImpl.Get()}});
    // Has no tint or reference interface, so GetTintSwatches passes over gradients. The outline
    // lets their stop colours be reported along with them.
    e += r.Class(kGradientSwatchBoss, kInvalidClass,
                 {{color, kSwatchColorImpl.Get()},
                  {IGradientData::kDefaultIID.Get(), kGradientDataImpl.Get()},
                  {IOutline::kDefaultIID.Get(), kSwatchOutlineImpl.Get()}});
    e += RegisterGraphicAttributes(r);
    e += RegisterInks(r);
    e += RegisterStyles(r);
    e += RegisterDeleteSwatchCmd(r);
    return e;
}

} // namespace host
