// Colour data of swatches, the inks of workspaces, the inks a drawing
// gathers, the ink utilities with their colour mapper, and the colour
// service that makes the Blitwell spaces of documents.
#include "Platform/Host/Attributes/AttributesPart.h"

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Huelane/Huelane.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace host {

namespace {

constexpr uint32_t kMaxComponents = 16; // a colour read from a file has at most this many

// Lab colours are drawn as their sRGB equivalent.
BlitwellObject NewBase(int32_t spaceKind)
{
    // Gray and RGB map to their own families and Lab joins RGB, matching the three RGB values that
    // GetAlternateTints gives for it. Kinds not named here, including unknown ones, fall through
    // to CMYK.
    const int32_t family = spaceKind == kColorSpaceKindGray                                   ? kBlitwellFamilyGray
                           : spaceKind == kColorSpaceKindRGB || spaceKind == kColorSpaceKindLab ? kBlitwellFamilyRGB
                                                                                              : kBlitwellFamilyCMYK;
    return BlitwellNewColorSpaceBase(family, 0, 1);
}

// Components outside Lab run from 0 to 1. In Lab the first runs from 0 to 100 and the others from
// -128 to 127, so 120 as lightness becomes 100, while 1.2 as an ink amount becomes 1.
double ClampComponent(int32_t spaceKind, size_t n, double c)
{
    if (spaceKind != kColorSpaceKindLab)
        return std::clamp(c, 0.0, 1.0);
    return n == 0 ? std::clamp(c, 0.0, 100.0) : std::clamp(c, -128.0, 127.0);
}

// CIE L*a*b* (D50 white) to XYZ (CIE 15:2004 §8.2.1), then to sRGB through
// the colour engine.
std::vector<float> LabToRGB(const std::vector<float>& lab)
{
    // The formulas need exactly three components; another count gives black.
    if (lab.size() != 3)
        return {0, 0, 0};
    constexpr double kWhite[3] = {0.9642, 1.0, 0.8249};
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    // For L 50, a 20, b -10: fy is 66 / 116 = 0.569, f[0] adds 20 / 500 and gives 0.609, and f[2]
    // takes away -10 / 200 and gives 0.619. The cube of fy, 0.184, is then Y, and X is 0.609 cubed
    // times 0.9642, about 0.218.
    const double fy = (lab[0] + 16.0) / 116.0;
    const double f[3] = {fy + lab[1] / 500.0, fy, fy - lab[2] / 200.0};
    float xyz[3];
    for (int i = 0; i < 3; ++i) {
        const double cube = f[i] * f[i] * f[i];
        // Dark colours use a straight line in place of the cube. For Y the test is on the
        // lightness itself: kKappa * kEpsilon is 8, so L 50 takes the cube and L 5 gives 5 / 903.3
        // = 0.0055. X and Z test their cube against kEpsilon, about 0.00886.
        const double r = i == 1 ? (lab[0] > kKappa * kEpsilon ? cube : lab[0] / kKappa)
                                : (cube > kEpsilon ? cube : (116.0 * f[i] - 16.0) / kKappa);
        xyz[i] = float(r * kWhite[i]);
    }
    // The result starts as zeros, so black comes back when the transform cannot be made.
    std::vector<float> rgb(3, 0.0f);
    HuelaneProfile srgb = Huelane_ProfileFromCode(kHuelaneProfileSRGB);
    HuelaneProfile pcs = Huelane_ProfileFromCode(kHuelaneProfileXYZ);
    // The transform takes its destination profile first: sRGB is what comes out and XYZ is what
    // goes in. The transform and the two profiles are references held here, and each is released
    // before the return.
    if (HuelaneTransform t = Huelane_MakeColorTransform(srgb, pcs, 1, 0)) {
        Huelane_ApplyTransform(t, xyz, rgb.data(), 1);
        Huelane_UnReferenceTransform(t);
    }
    Huelane_UnReferenceProfile(pcs);
    Huelane_UnReferenceProfile(srgb);
    // Lab reaches colours that sRGB cannot show; their components fall outside 0 to 1 and are cut
    // to the nearest end.
    for (float& c : rgb)
        c = std::clamp(c, 0.0f, 1.0f);
    return rgb;
}

class CColorData : public CZelImplementation<IColorData> {
public:
    explicit CColorData(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t GetSpaceKind() override { return m_space; }
    int32_t GetColorKind() override { return m_kind; }
    int32_t CountComponents() override { return int32_t(m_components.size()); }
    // A component that does not exist reads as 0, so callers need not check the count first.
    double GetComponent(int32_t n) override
    {
        return n >= 0 && size_t(n) < m_components.size() ? m_components[size_t(n)] : 0.0;
    }
    // The limits come from the new space kind. The number of components is kept as given;
    // NewColorSpace fits it to the space when the colour is drawn.
    void SetColor(int32_t colorKind, int32_t spaceKind, const std::vector<double>& components) override
    {
        m_kind = colorKind;
        m_space = spaceKind;
        m_components = components;
        for (size_t i = 0; i < m_components.size(); ++i)
            m_components[i] = ClampComponent(spaceKind, i, m_components[i]);
        ZelUnknownDirty();
    }
    std::vector<float> GetAlternateTints() override
    {
        std::vector<float> values(m_components.begin(), m_components.end());
        return m_space == kColorSpaceKindLab ? LabToRGB(values) : values;
    }
    // Returns a space the caller has to release and, when asked, the components to draw with in
    // it. A process colour gives its base space and its own values; a spot colour gives a
    // separation whose alternate colour is those values.
    BlitwellObject NewColorSpace(std::vector<float>* components) override
    {
        BlitwellObject base = NewBase(m_space);
        std::vector<float> values = GetAlternateTints();
        // The values are fitted to the base space: three values for a space of four components get
        // a 0 as the fourth, and surplus ones are dropped. The max keeps a negative count from
        // turning into a huge size.
        values.resize(size_t(std::max(0, BlitwellColorSpaceGetNumComponents(base))), 0.0f);
        if (m_kind != kSpotColor) {
            if (components)
                *components = values;
            return base;
        }
        // The separation is named after the swatch, which is another interface of the same object.
        // Without it the name is empty.
        InterfacePtr<ISwatchColor> named(this, ISwatchColor::kDefaultIID);
        const std::string name = named ? named->GetSwatchName().GetPlatformString() : std::string();
        BlitwellObject separation = BlitwellNewColorSpaceSeparation(name.c_str(), base, values.data(), 1, 1, 0.5f);
        // The base was needed to make the separation; this function's own reference to it ends
        // here, as the caller gets just the separation.
        BlitwellObjectRelease(base);
        // A separation has a single component, and 1 is the full tint. The colour's own values are
        // already in the alternate, so they are not returned here.
        if (components)
            *components = {1.0f};
        return separation;
    }
    // The order of the transfers is the stored form: colour kind, space kind, count, components. A
    // reading fills n from the stream, and a count above the limit leaves no components and marks
    // the stream as failed.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt32(m_kind);
        s->XferInt32(m_space);
        uint32_t n = uint32_t(m_components.size());
        s->XferUInt32(n);
        if (s->IsReading()) {
            m_components.clear();
            if (n > kMaxComponents) {
                s->SetFailed();
                return;
            }
            m_components.resize(n);
        }
        for (double& c : m_components)
            s->XferReal(c);
    }

private:
    int32_t m_kind = kProcessColor;
    int32_t m_space = kColorSpaceKindCMYK;
    std::vector<double> m_components{0, 0, 0, 1}; // black
};

class CInk : public CZelImplementation<IInk> {
public:
    explicit CInk(IZelUnknown* boss) : CZelImplementation(boss) {}
    void GetName(ZelString* name) override
    {
        if (name)
            *name = m_name;
    }
    int32_t GetKind() override { return m_kind; }
    bool16 PrintsAsProcess() override { return m_process; }
    // Values other than zero are brought to kTrue, so the flag has one form in memory and in the
    // file.
    void SetPrintsAsProcess(bool16 process) override
    {
        m_process = process ? kTrue : kFalse;
        ZelUnknownDirty();
    }
    // The name, kind and density are replaced together; whether the ink prints as process is left
    // as it was.
    void Set(const ZelString& name, int32_t kind, double density) override
    {
        m_name = name;
        m_kind = kind;
        m_density = density;
        ZelUnknownDirty();
    }
    double GetNeutralDensity() override { return m_density; }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferString(m_name);
        s->XferInt32(m_kind);
        s->XferBool16(m_process);
        s->XferReal(m_density);
    }

private:
    ZelString m_name;
    int32_t m_kind = kSpotInks;
    bool16 m_process = kFalse;
    double m_density = 0.5;
};

class CInkList : public CZelImplementation<IInkList> {
public:
    explicit CInkList(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountInks() override { return m_inks.Length(); }
    UID GetNthInk(int32_t n) override { return n >= 0 && n < m_inks.Length() ? m_inks[n] : kInvalidUID; }
    // Names are compared exactly and the first match in list order wins. The UIDs are looked up in
    // the database of the list itself, so the inks have to live there. An entry that does not
    // resolve to an ink is skipped.
    UID FindInk(const ZelString& name) override
    {
        for (UID uid : m_inks.UIDs()) {
            InterfacePtr<IInk> ink(::GetDataBase(this), uid, IInk::kDefaultIID);
            ZelString n;
            if (ink && (ink->GetName(&n), n == name))
                return uid;
        }
        return kInvalidUID;
    }
    // The invalid UID and inks already in the list are ignored without marking the list dirty, so
    // callers may add without asking first.
    void AddInk(UID ink) override
    {
        if (ink == kInvalidUID || m_inks.Location(ink) >= 0)
            return;
        m_inks.Append(ink);
        ZelUnknownDirty();
    }
    // The inks of one kind come back in list order, and entries that do not resolve are left out.
    std::vector<UID> GetInkList(int32_t kind) override
    {
        std::vector<UID> out;
        for (UID uid : m_inks.UIDs()) {
            InterfacePtr<IInk> ink(::GetDataBase(this), uid, IInk::kDefaultIID);
            if (ink && ink->GetKind() == kind)
                out.push_back(uid);
        }
        return out;
    }
    void ReadWrite(IZelStream* s, ImplementationID) { m_inks.ReadWrite(s); }

private:
    PersistUIDList m_inks;
};

// The inks of one drawing, in the order first met.
class CInkResourceData : public CZelImplementation<IInkResourceData>, private IInkCollector {
public:
    explicit CInkResourceData(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetInkList(IInkList* inks, int32_t) override
    {
        // InterfacePtr takes over the reference it is given, so the list gets one added first; the
        // caller keeps its own.
        m_inks = inks ? (inks->AddRef(), InterfacePtr<IInkList>(inks)) : InterfacePtr<IInkList>();
    }
    int32_t CountInks() override { return int32_t(m_found.size()); }
    UID GetNthInk(int32_t n) override { return n >= 0 && size_t(n) < m_found.size() ? m_found[size_t(n)] : kInvalidUID; }
    // The collector is this same object under its private base, and no reference is added, so the
    // pointer is good just as long as the object lives.
    IInkCollector* GetCollector() override { return this; }

private:
    // The names passed in have to match those AddStandardInks gives, letter for letter. A name the
    // list does not have comes back as kInvalidUID, which AddInk ignores, so such a process ink is
    // simply not gathered.
    void AddProcess(const char* name)
    {
        if (m_inks)
            AddInk(m_inks->FindInk(ZelString(name)));
    }
    void AddCyan() override { AddProcess("Process Cyan"); }
    void AddMagenta() override { AddProcess("Process Magenta"); }
    void AddYellow() override { AddProcess("Process Yellow"); }
    void AddBlack() override { AddProcess("Process Black"); }
    void AddInk(UID ink) override
    {
        if (ink != kInvalidUID && std::find(m_found.begin(), m_found.end(), ink) == m_found.end())
            m_found.push_back(ink);
    }
    // True once the process inks of the list have all been met. With the four standard inks,
    // having found cyan, magenta and black still gives false until yellow is added. Without a list
    // the answer is false, but a list without process inks gives true.
    bool TakesEveryProcessInk() override
    {
        if (!m_inks)
            return false;
        for (UID p : m_inks->GetInkList(kProcessInks))
            if (std::find(m_found.begin(), m_found.end(), p) == m_found.end())
                return false;
        return true;
    }
    IDataBase* GetDataBase() override { return ::GetDataBase(m_inks.get()); }

    InterfacePtr<IInkList> m_inks;
    std::vector<UID> m_found;
};

// The mapper of a port: the names of the spot inks printed as process.
struct ProcessInks {
    std::set<std::string> names;
};

// The port calls this with the pointer given at installation, which has to be a ProcessInks still
// alive. It answers 1 for the names in the set and 0 for others or for null.
int32_t MapsToProcess(void* data, const char* inkName)
{
    auto* inks = static_cast<ProcessInks*>(data);
    return inks && inkName && inks->names.count(inkName) ? 1 : 0;
}

class CInkUtils : public CZelImplementation<IInkUtils> {
public:
    explicit CInkUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    std::vector<UID> GetProcessPrintedInks(IInkList* inks) override
    {
        std::vector<UID> out;
        // A null list counts as an empty one, which lets InstallColorMapper pass its argument on
        // unchecked.
        for (UID uid : inks ? inks->GetInkList(kSpotInks) : std::vector<UID>()) {
            InterfacePtr<IInk> ink(::GetDataBase(inks), uid, IInk::kDefaultIID);
            if (ink && ink->PrintsAsProcess())
                out.push_back(uid);
        }
        return out;
    }
    void InstallColorMapper(BlitwellObject port, IInkList* inks, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        if (!port)
            return;
        // The set lives on the heap because the port keeps its bare address; moving the unique_ptr
        // into the map does not move the set.
        auto mapped = std::make_unique<ProcessInks>();
        // The names are gathered once, so a later change to how an ink prints reaches the port
        // just when the mapper is installed again. The ink needs no null test here, since
        // GetProcessPrintedInks returns just those that resolved.
        for (UID uid : GetProcessPrintedInks(inks)) {
            InterfacePtr<IInk> ink(::GetDataBase(inks), uid, IInk::kDefaultIID);
            ZelString name;
            ink->GetName(&name);
            mapped->names.insert(name.GetPlatformString());
        }
        // The port gets the new mapper before the map entry is replaced. On a second installation
        // the assignment destroys the old set, and in the other order the port would point at
        // freed memory for a while.
        BlitwellPortSetColorMapper(port, &MapsToProcess, mapped.get());
        m_mappers[port] = std::move(mapped);
    }
    void RemoveColorMapper(BlitwellObject port) override
    {
        // The port lets go of the mapper before its set is destroyed. Until this call the entry
        // stays in the map.
        BlitwellPortSetColorMapper(port, nullptr, nullptr);
        m_mappers.erase(port);
    }
    std::vector<UID> GetAliasedInks(IInkList*) override { return {}; }

private:
    std::map<BlitwellObject, std::unique_ptr<ProcessInks>> m_mappers;
};

// Blending spaces are calibrated over the colour engine's built-in press
// CMYK or sRGB; the output space of every document is the press CMYK.
class CColorService : public CZelImplementation<IColorService> {
public:
    explicit CColorService(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Just a space that is really handed out is counted, and EndBlendContext ignores null in the
    // same way. The count of open contexts stays right as long as each space is given back once
    // through EndBlendContext, not ReleaseColorSpace.
    BlitwellObject BeginBlendContext(IDocument* document, int32_t cmyk, int32_t) override
    {
        if (!document)
            return nullptr;
        BlitwellObject space = Calibrated(cmyk ? kHuelaneProfileCMYK : kHuelaneProfileSRGB);
        if (space)
            ++m_open;
        return space;
    }
    void EndBlendContext(BlitwellObject space) override
    {
        if (space) {
            --m_open;
            BlitwellObjectRelease(space);
        }
    }
    BlitwellObject NewColorSpace(int32_t kind, IDocument*, int32_t, int32_t) override
    {
        // The output space is calibrated, while the other kinds give the plain base space of their
        // family.
        return kind == kColorSpaceKindOutput ? Calibrated(kHuelaneProfileCMYK) : NewBase(kind);
    }
    void ReleaseColorSpace(BlitwellObject space) override { BlitwellObjectRelease(space); }
    int32_t CountOpenBlendContexts() override { return m_open; }

private:
    // The profile objects are needed just to build the space, so the references held here are
    // released and the caller is left with the space alone.
    static BlitwellObject Calibrated(uint32_t code)
    {
        HuelaneProfile icc = Huelane_ProfileFromCode(code);
        BlitwellObject profile = BlitwellNewColorProfileICCProfile(1, icc, nullptr);
        BlitwellObject space = BlitwellNewColorSpaceCal(profile, 1, 1);
        BlitwellObjectRelease(profile);
        Huelane_UnReferenceProfile(icc);
        return space;
    }
    int32_t m_open = 0;
};

class CColorServiceUtils : public CZelImplementation<IColorServiceUtils> {
public:
    explicit CColorServiceUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The service is made on first use and kept, so callers share one object and one count of open
    // contexts. The reference added here belongs to the caller; the one in m_service stays.
    IColorService* QueryColorService() override
    {
        if (!m_service)
            m_service = InterfacePtr<IColorService>(CreateObjectTyped<IColorService>(kColorServiceBoss));
        if (m_service)
            m_service->AddRef();
        return m_service.get();
    }

private:
    InterfacePtr<IColorService> m_service;
};

// The reference that comes back belongs to the caller, who has to hold it in an InterfacePtr.
ISwatchList* ListOf(IDataBase* db)
{
    Utils<ISwatchListUtils> utils;
    return utils ? utils->QuerySwatchList(db) : nullptr;
}

} // namespace

UID NewColorSwatch(IDataBase* db, const ZelString& name, int32_t colorKind, int32_t spaceKind,
                   const std::vector<double>& components)
{
    // The list is looked up first, so a database without one does not end up with a swatch that
    // nothing lists.
    InterfacePtr<ISwatchList> list(ListOf(db));
    if (!list)
        return kInvalidUID;
    const UID swatch = db->NewUID(kColorSwatchBoss);
    InterfacePtr<ISwatchColor>(db, swatch, ISwatchColor::kDefaultIID)->SetSwatchName(name);
    InterfacePtr<IColorData>(db, swatch, IColorData::kDefaultIID)->SetColor(colorKind, spaceKind, components);
    list->AddSwatch(swatch);
    // The ink list is another interface on the object that holds the swatch list, the workspace. A
    // spot colour needs an ink of its name, but just one: a second spot swatch with the same name
    // finds the first ink and adds none. Process colours add no ink.
    InterfacePtr<IInkList> inks(list, IInkList::kDefaultIID);
    if (colorKind == kSpotColor && inks && inks->FindInk(name) == kInvalidUID) {
        const UID ink = db->NewUID(kInkBoss);
        InterfacePtr<IInk>(db, ink, IInk::kDefaultIID)->Set(name, kSpotInks, 0.5);
        inks->AddInk(ink);
    }
    return swatch;
}

void AddStandardInks(IDataBase* db, UID workspace)
{
    InterfacePtr<IInkList> inks(db, workspace, IInkList::kDefaultIID);
    // A workspace that has inks already is left alone, so a second call does not double them.
    if (!inks || inks->CountInks() > 0)
        return;
    // CInkResourceData looks these inks up by the same names, so a change to one here needs the
    // same change there. The number is the neutral density of the ink.
    const std::pair<const char*, double> process[] = {
        {"Process Cyan", 0.61}, {"Process Magenta", 0.76}, {"Process Yellow", 0.16}, {"Process Black", 1.7}};
    for (auto [name, density] : process) {
        const UID ink = db->NewUID(kInkBoss);
        InterfacePtr<IInk>(db, ink, IInk::kDefaultIID)->Set(ZelString(name), kProcessInks, density);
        inks->AddInk(ink);
    }
}

std::vector<UID> CreateSwatchFromSession(IDataBase* db, UID from, const ZelString& name, bool16 add)
{
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> sessionRoot(front ? front->QuerySessionWorkspace(IID_IZELUNKNOWN) : nullptr);
    // The source swatch is looked up in the database of the session workspace, not in db, because
    // a UID means something just within its own database.
    IDataBase* session = GetDataBase(sessionRoot);
    InterfacePtr<IColorData> color(session, from, IColorData::kDefaultIID);
    InterfacePtr<ISwatchColor> named(session, from, ISwatchColor::kDefaultIID);
    if (!db || !color || !named)
        return {};
    std::vector<double> components;
    for (int32_t i = 0; i < color->CountComponents(); ++i)
        components.push_back(color->GetComponent(i));
    // An empty name keeps the one the swatch has in the session.
    const ZelString swatchName = name.IsEmpty() ? named->GetSwatchName() : name;
    UID made;
    // With add the swatch joins the list and, for a spot colour, gets its ink. Without it the
    // swatch exists in the database with its name and colour but in no list, and no ink is made.
    if (add) {
        made = NewColorSwatch(db, swatchName, color->GetColorKind(), color->GetSpaceKind(), components);
    } else {
        made = db->NewUID(kColorSwatchBoss);
        InterfacePtr<ISwatchColor>(db, made, ISwatchColor::kDefaultIID)->SetSwatchName(swatchName);
        InterfacePtr<IColorData>(db, made, IColorData::kDefaultIID)->SetColor(color->GetColorKind(), color->GetSpaceKind(), components);
    }
    // The result is empty on failure and otherwise holds the one new swatch.
    return made == kInvalidUID ? std::vector<UID>() : std::vector<UID>{made};
}

// Copies the colour kind, the space kind and the components; the name of the target stays. If
// either side has no colour data nothing happens. Going through SetColor marks the target dirty
// and applies the limits of the space.
void CopyColor(const UIDRef& to, const UIDRef& from)
{
    InterfacePtr<IColorData> source(from, IColorData::kDefaultIID);
    InterfacePtr<IColorData> target(to, IColorData::kDefaultIID);
    if (!source || !target)
        return;
    std::vector<double> components;
    for (int32_t i = 0; i < source->CountComponents(); ++i)
        components.push_back(source->GetComponent(i));
    target->SetColor(source->GetColorKind(), source->GetSpaceKind(), components);
}

std::string RegisterInks(HostRegistrar& r)
{
    r.Implementation<CColorData>(kColorDataImpl);
    r.Implementation<CInk>(kInkImpl);
    r.Implementation<CInkList>(kInkListImpl);
    r.Implementation<CInkResourceData>(kInkResourceDataImpl);
    r.Implementation<CInkUtils>(kInkUtilsImpl);
    r.Implementation<CColorService>(kColorServiceImpl);
    r.Implementation<CColorServiceUtils>(kColorServiceUtilsImpl);
    // The swatch class is defined elsewhere and gets its colour data here; NewColorSwatch relies
    // on finding it on a new swatch.
    r.AddIn(kColorSwatchBoss, {{IColorData::kDefaultIID.Get(), kColorDataImpl.Get()}});
    // The ink list is put on the workspaces themselves, which is why AddStandardInks can ask a
    // workspace for it directly.
    for (ClassID workspace : {kSessionWorkspaceBoss, kDocWorkspaceBoss})
        r.AddIn(workspace, {{IInkList::kDefaultIID.Get(), kInkListImpl.Get()}});
    r.AddIn(kUtilsBoss, {{IInkUtils::kDefaultIID.Get(), kInkUtilsImpl.Get()},
                         {IColorServiceUtils::kDefaultIID.Get(), kColorServiceUtilsImpl.Get()}});
    std::string e;
    e += r.Class(kInkBoss, kInvalidClass, {{IInk::kDefaultIID.Get(), kInkImpl.Get()}});
    e += r.Class(kInkResourceDataBoss, kInvalidClass, {{IInkResourceData::kDefaultIID.Get(), kInkResourceDataImpl.Get()}});
    // QueryColorService creates its object from this class, so without this entry no colour
    // service can be had.
    e += r.Class(kColorServiceBoss, kInvalidClass, {{IColorService::kDefaultIID.Get(), kColorServiceImpl.Get()}});
    return e;
}

} // namespace host
