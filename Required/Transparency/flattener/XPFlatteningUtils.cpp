// The flattening utilities: a document's record of transparency, overprint
// preview of a view, the set-up of a flattening port for one spread with the
// settings in force, and the combination of colour profiles through the
// colour engine; and the output service.
#include "Required/Transparency/interfaces/IFlattenerSettings.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Transparency/effects/XPPlatformProcs.h"

#include <algorithm>

namespace transparency {

namespace {

// The session's style list, or a fresh style's defaults: settings are
// always answered.
IFlattenerSettings* XPQueryStyleSettings(const UIDRef& workspace, UID style)
{
    // A style UID that resolves in the workspace's database wins; the named default and the fresh
    // object below are tried only when this lookup answers null.
    if (auto* named = static_cast<IFlattenerSettings*>(
            InstantiateOrNil(workspace.GetDataBase(), style, IFlattenerSettings::kDefaultIID)))
        return named;
    InterfacePtr<IGenericStyleListMgr> list(
        static_cast<IGenericStyleListMgr*>(workspace.InstantiateOrNil(IID_IFLATTENERSTYLELISTMGR)));
    if (list) {
        PlugInResourceAccess resources;
        ZelString name("kFlSt_DefaultName");
        name.Translate();
        // A negative index means the list has no style of the translated default name, and control
        // falls through to the fresh object at the end.
        const int32_t at = list->GetStyleIndexByName(name);
        if (at >= 0)
            if (auto* found = static_cast<IFlattenerSettings*>(list->GetNthStyleRef(at).InstantiateOrNil(IFlattenerSettings::kDefaultIID)))
                return found;
    }
    return CreateObjectTyped<IFlattenerSettings>(kFlattenerStyleBoss);
}

IInkList* XPQueryInkList(int32_t, IDocument* document)
{
    // Option 0x8 asks for the ink list of the host object's interface
    // 0x10001, which this host does not have: the document's serves.
    if (!document)
        return nullptr;
    // The list is reached through the document's workspace, so its UIDs belong to the document's
    // database. DefineSpotPlates relies on this when it opens each ink.
    return static_cast<IInkList*>(
        InstantiateOrNil(document->GetDocDataBase(), document->GetDocWorkSpace(), IInkList::kDefaultIID));
}

// Answers the spot inks in use on the spread that holds the object. A walk over the spread records
// its inks in a data object, and those not in the list's spot inks are then dropped.
std::vector<UID> XPCollectSpreadSpotInks(const UIDRef& object, IInkList* inks)
{
    InterfacePtr<IHierarchy> tree(object, IHierarchy::kDefaultIID);
    // An object without a hierarchy gives an invalid spread UID; the geometry lookup is then what
    // fails and the answer is an empty list.
    const UIDRef spread(object.GetDataBase(), tree ? tree->GetSpreadUID() : kInvalidUID);
    InterfacePtr<IGeometry> geometry(spread, IGeometry::kDefaultIID);
    InterfacePtr<IInkResourceData> data(CreateObjectTyped<IInkResourceData>(kInkResourceDataBoss));
    InterfacePtr<IItemWalker> walker(CreateObjectTyped<IItemWalker>(kItemWalkerBoss));
    // This test stands before the collector is made because the collector is a raw pointer,
    // deleted by hand below; a later early return would leak it.
    if (!geometry || !data || !walker || !inks)
        return {};
    data->SetInkList(inks, 0);
    // The box is taken under the same identity matrix that the walk starts from, so box and walked
    // items share one coordinate system.
    CItemCollector* collector = NewInkResourceCollector(geometry->GetPaintedBBox(ZelMatrix()), data, walker);
    walker->Walk(ZelMatrix(), spread, collector, 4);
    // The collector is finished with once the walk ends; what it gathered is read from the data
    // object, which outlives it.
    DeleteInkResourceCollector(collector);
    const std::vector<UID> candidates = inks->GetInkList(kSpotInks);
    std::vector<UID> out;
    // The result follows the order in which the data object holds the inks, not the order of the
    // ink list.
    for (int32_t i = 0; i < data->CountInks(); ++i) {
        const UID ink = data->GetNthInk(i);
        if (ink != kInvalidUID && std::find(candidates.begin(), candidates.end(), ink) != candidates.end())
            out.push_back(ink);
    }
    return out;
}

IColorService* ColorService()
{
    Utils<IColorServiceUtils> utils;
    return utils ? utils->QueryColorService() : nullptr;
}

// A Blitwell space of the colour service, kept past its release to the service.
BlitwellRef TakeSpace(IColorService* service, int32_t kind, IDocument* doc)
{
    if (!service)
        return {};
    BlitwellObject made = service->NewColorSpace(kind, doc, 0, 0);
    // The reference is taken before the service gets its object back; in the reverse order the
    // space could be gone before it was retained.
    BlitwellRef kept = BlitwellRef::Retain(made);
    service->ReleaseColorSpace(made);
    return kept;
}

// Turns a flattener level into the balance value for the port, such as 3 to 250. INT32_MIN marks a
// level outside 1 to 5, since both 0 and -1 are real answers here.
int32_t Rasterization(int32_t level)
{
    switch (level) {
    case 1: return 0;
    case 2: return 125;
    case 3: return 250;
    case 4: return 500;
    case 5: return -1;
    default: return INT32_MIN;
    }
}

// ---- profiles -------------------------------------------------------------------------

struct ProfileRef {
    // Borrowed from the caller: CombineColorProfiles gives back only the icc reference, not this
    // one.
    BlitwellObject profile = nullptr;
    HuelaneProfile icc = nullptr; // one reference
};

// A missing profile equals nothing, not even another missing one, so callers test for presence
// first where absence must mean "skip".
bool SameProfile(const ProfileRef& a, const ProfileRef& b)
{
    return a.profile && b.profile && huelane::ProfilesEqual(a.icc, b.icc) == 1;
}

// Intents 0, 1 and 2 pass through and everything else becomes 3: 7 gives 3, and so does -1.
int32_t MapIntent(int32_t intent) { return intent >= 0 && intent <= 2 ? intent : 3; }

} // namespace

// Keeps no fields of its own: each call reads the settings afresh from the database, the
// document's workspace or the session, so a changed preference takes effect at the next call.
class CXPFlatteningUtils : public CZelImplementation<IXPFlatteningUtils> {
public:
    explicit CXPFlatteningUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    IXPDocPrefs* QueryDocPrefsOfDatabase(IDataBase* db) override
    {
        // The document is the object at the database's root UID.
        InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        return QueryDocPrefs(doc);
    }
    IXPDocPrefs* QueryDocPrefs(IZelUnknown* document) override
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        if (!doc)
            return nullptr;
        // The preferences sit on the document's workspace, not on the document object itself.
        return static_cast<IXPDocPrefs*>(InstantiateOrNil(doc->GetDocDataBase(), doc->GetDocWorkSpace(), IXPDocPrefs::kDefaultIID));
    }
    int32_t IsOverprintPreviewOn(IZelUnknown* view) override
    {
        // Another preview of the host (its utility 0x7c14) would come first;
        // this host has none.
        InterfacePtr<IZelUnknown> front;
        // A null view means the front view. The holder is declared outside this block because view
        // only borrows the pointer and is still used after it.
        if (!view) {
            Utils<IFrontDocUtils> utils;
            front = InterfacePtr<IZelUnknown>(utils ? utils->QueryFrontView() : nullptr);
            view = front;
        }
        InterfacePtr<IWindow> window(QueryLayoutWindowOfView(view));
        InterfacePtr<IXPOverprintPreview> preview(window, IXPOverprintPreview::kDefaultIID);
        // The state belongs to the layout window, so views in the same window share it; with no
        // window or no preview interface the answer is 0.
        return preview ? preview->IsOn() : 0;
    }

    // Answers a new port, or null when there are no settings, flattening is off or the port can't
    // be made. The settings are settled first, then the mode and colour space, because the port
    // takes them at creation; rasterization and spot plates are set on it afterwards. The caller
    // hands the port back through ReleasePort.
    BlitwellObject SetUpFlatteningPort(const UIDRef& object, UID style, int32_t options, int32_t kind,
                                       const ZelRect& bounds, XPFlatteningParameters* out) override
    {
        // Cleared before anything can fail, so after a null answer the caller finds default values
        // and not those of an earlier call.
        if (out)
            *out = XPFlatteningParameters{};
        InterfacePtr<IHierarchy> tree(object, IHierarchy::kDefaultIID);
        IDataBase* db = object.GetDataBase();
        InterfacePtr<IFlattenerSettings> spread(db, tree ? tree->GetSpreadUID() : kInvalidUID, IFlattenerSettings::kDefaultIID);
        InterfacePtr<IDocument> doc(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID);
        InterfacePtr<IXPDocPrefs> prefs(QueryDocPrefs(doc));
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IZelUnknown> workspace(session ? session->QueryWorkspace(IID_IZELUNKNOWN) : nullptr);
        InterfacePtr<IFlattenerSettings> styleSettings(XPQueryStyleSettings(GetUIDRef(workspace), style));
        if (!styleSettings)
            return nullptr;
        // When the spread is to be ignored or has no settings, the mask becomes 0 and every choice
        // below falls to the style.
        const bool own = !(options & kFlattenIgnoreSpread) && spread;
        const int32_t mask = own ? spread->GetOverrideMask() : 0;
        int32_t flags = styleSettings->GetFlattenerFlags();
        if (own) {
            const int32_t flagMask = spread->GetFlagOverrideMask();
            // Bits in the mask come from the spread, the rest from the style. With spread 0110,
            // mask 0011 and style 1001 the result is 0010 | 1000 = 1010.
            flags = (spread->GetFlattenerFlags() & flagMask) | (flags & ~flagMask);
        }
        // Each setting is chosen by its own bit: a mask holding only kOverrideLevel takes the
        // level from the spread and both resolutions from the style.
        auto from = [&](int32_t bit) -> IFlattenerSettings* { return (mask & bit) && spread ? spread.get() : styleSettings.get(); };
        const int32_t on = from(kOverrideFlatteningOn)->GetFlatteningOn();
        const int32_t level = from(kOverrideLevel)->GetFlattenerLevel();
        const double gradient = from(kOverrideGradientResolution)->GetGradientResolution();
        const double flattener = from(kOverrideFlattenerResolution)->GetFlattenerResolution();
        const double raster1 = from(kOverrideRasterValue1)->GetRasterValue1();
        const double raster2 = from(kOverrideRasterValue2)->GetRasterValue2();
        // Tested after the override, so a spread can switch flattening off under a style that has
        // it on, or the reverse.
        if (!on)
            return nullptr;
        // Level 1 has its own base and ignores kFlattenModeBase182. The other bits are added on
        // top: level 3 without that option, with both flags and kind 0, gives 0x102 | 0x20 | 0x01
        // | 0x10 = 0x133.
        int32_t mode = level == 1 ? 0x40 : (options & kFlattenModeBase182) ? 0x182 : 0x102;
        if (flags & kFlagStrokesToFills)
            mode |= 0x20;
        if (flags & kFlagTextToOutlines)
            mode |= 0x01;
        if (kind == 0)
            mode |= 0x10;
        BlitwellRef blending;
        if (prefs) {
            // The context is lent between Begin and End, so a reference is retained before End to
            // keep the space usable for the port and the out parameters.
            BlitwellObject context = prefs->BeginBlendContext();
            blending = BlitwellRef::Retain(context);
            prefs->EndBlendContext(context);
        }
        // Covers both a document without preferences and preferences that gave no context.
        if (!blending)
            blending = BlitwellRef(blitwell::NewColorSpaceBase(1, 0, 1));
        InterfacePtr<IColorService> service(ColorService());
        // Only kind 1 composites in the document's output space; other kinds composite in the
        // blending space itself.
        BlitwellRef composite = kind == 1 ? TakeSpace(service, kColorSpaceKindOutput, doc) : blending;
        BlitwellObject port = blitwell::FlatteningPortNewPort8(
            mode, composite.Get(), float(bounds.left), float(bounds.top), float(bounds.right), float(bounds.bottom),
            float(gradient), float(flattener), float(raster1), float(raster2), 72.0f);
        if (!port)
            return nullptr;
        const int32_t balance = Rasterization(level);
        // A level outside 1 to 5 leaves the port's own rasterization and text settings untouched.
        if (balance != INT32_MIN) {
            blitwell::FlatteningPortSetGlobalRasterizationParameters(port, balance,
                                                                     (flags & kFlagClipComplexRegions) ? 10000 : 0);
            if (level == 5)
                blitwell::FlatteningPortSetTextOptions1(port, 0.0f, 20, 3);
        }
        // Plates are defined on a finished port, and only for kinds 0 and 1; other kinds get none
        // whatever the options say.
        if (!(options & kFlattenNoSpotPlates) && (kind == 0 || kind == 1))
            DefineSpotPlates(port, object, options, doc, service);
        // These are the values in force after the spread's overrides, not the style's own.
        if (out) {
            out->level = level;
            out->gradientResolution = gradient;
            out->flattenerResolution = flattener;
            out->rasterValue1 = raster1;
            out->rasterValue2 = raster2;
            // The local reference ends with this method, so the caller gets one of its own and
            // must release it. It is the blending space even for kind 1, where the port composites
            // in another.
            out->blendingSpace = blitwell::AddRef(blending.Get());
        }
        return port;
    }
    void ReleasePort(BlitwellObject port) override { blitwell::Release(port); }
    void ReleaseProfile(BlitwellObject profile) override { blitwell::Release(profile); }

    // Builds a chain that starts at p2 and takes in p4, p3 and p1 in that order, leaving out
    // absent profiles and those equal to the one before. Two entries make a direct link, more go
    // through Combine. The answer carries a reference that the caller gives back through
    // ReleaseProfile.
    BlitwellObject CombineColorProfiles(BlitwellObject p1, BlitwellObject p2, BlitwellObject p3, BlitwellObject p4) override
    {
        // Slot 0 stays empty so that the index matches the parameter number.
        ProfileRef r[5] = {{}, Ref(p1), Ref(p2), Ref(p3), Ref(p4)};
        std::vector<ProfileRef*> chain{&r[2]};
        bool keepP1 = r[1].profile != nullptr;
        // A p3 that differs from p4, or from p2 when p4 is absent, shuts p1 out. With p2=A, p4=B,
        // p3=C, p1=D the chain is A, B, C; with p3=B it is A, B, D.
        if (r[3].profile && !SameProfile(r[3], r[4].profile ? r[4] : r[2]))
            keepP1 = false;
        if (r[4].profile && !SameProfile(r[4], r[2]))
            chain.push_back(&r[4]);
        if (r[3].profile && !SameProfile(r[3], *chain.back()))
            chain.push_back(&r[3]);
        if (keepP1 && !SameProfile(r[1], *chain.back()))
            chain.push_back(&r[1]);
        BlitwellObject answer = nullptr;
        if (chain.size() == 2) {
            answer = blitwell::NewColorProfileICCProfile(blitwell::ColorProfileGetIntent(chain[1]->profile), chain[1]->icc,
                                                         chain[0]->icc);
        } else if (chain.size() > 2) {
            answer = Combine(chain);
        }
        // The chain points into this array, so the ICC references are dropped only after the
        // answer has been built.
        for (ProfileRef& p : r)
            if (p.icc)
                huelane::UnReferenceProfile(p.icc);
        // A chain of p2 alone and a failed combination both answer p2, with a reference added so
        // that the caller releases it like a new profile.
        return answer ? answer : blitwell::AddRef(p2);
    }

private:
    static ProfileRef Ref(BlitwellObject p) { return {p, p ? blitwell::ColorProfileGetICCProfile(p) : nullptr}; }

    // Three or four profiles: the links of neighbours from the front, then
    // the last to the colour engine's XYZ under each intent.
    static BlitwellObject Combine(const std::vector<ProfileRef*>& chain)
    {
        // Holds the link from the front of the chain up to the current profile, with one reference
        // owned here.
        HuelaneTransform product = nullptr;
        bool ok = true;
        for (size_t i = 1; ok && i < chain.size(); ++i) {
            // The later profile of each pair supplies the intent.
            HuelaneTransform t = huelane::MakeColorTransform(chain[i]->icc, chain[i - 1]->icc,
                                                             MapIntent(blitwell::ColorProfileGetIntent(chain[i]->profile)), 0);
            if (!t) {
                ok = false;
                break;
            }
            if (!product) {
                // The first link's reference moves into product, so it isn't released here as the
                // later ones are.
                product = t;
            } else {
                // The newer link goes first: for A, B, C the product is B-from-A, then C-from-B
                // joined in front of it. Both inputs are released once the joined transform
                // exists.
                HuelaneTransform next = huelane::ConcatTransforms(t, product);
                huelane::UnReferenceTransform(t);
                huelane::UnReferenceTransform(product);
                product = next;
                ok = product != nullptr;
            }
        }
        // After a failed link no XYZ profile is fetched, so the loop below doesn't run, the four
        // transforms stay null and only the clean-up is left.
        HuelaneProfile xyz = ok ? huelane::ProfileFromCode(kHuelaneProfileXYZ) : nullptr;
        HuelaneTransform f[4] = {};
        // The last two are swapped: f[2] is made with intent 3 and f[3] with intent 2, and they
        // are passed on in that order.
        const int32_t intents[4] = {0, 1, 3, 2};
        for (int i = 0; xyz && i < 4; ++i) {
            HuelaneTransform t = huelane::MakeColorTransform(xyz, chain.back()->icc, intents[i], 0);
            f[i] = t ? huelane::ConcatTransforms(t, product) : nullptr;
            huelane::UnReferenceTransform(t);
        }
        // All four transforms are needed; if one is missing the answer is null and
        // CombineColorProfiles falls back to p2.
        BlitwellObject answer =
            f[0] && f[1] && f[2] && f[3] ? blitwell::NewColorProfileFromHuelaneTrans(1, f[0], f[1], f[2], f[3]) : nullptr;
        for (HuelaneTransform t : f)
            huelane::UnReferenceTransform(t);
        huelane::UnReferenceTransform(product);
        huelane::UnReferenceProfile(xyz);
        return answer;
    }

    // Gives the port one plate for each spot ink on the spread that has a swatch of the same name,
    // taking the alternate space and tints from the swatch and the neutral density from the ink.
    static void DefineSpotPlates(BlitwellObject port, const UIDRef& object, int32_t options, IDocument* doc,
                                 IColorService* service)
    {
        InterfacePtr<IInkList> inks(XPQueryInkList(options, doc));
        // The swatch list is another interface of the object that carries the ink list, so both
        // refer to the same document.
        InterfacePtr<ISwatchList> swatches(inks, ISwatchList::kDefaultIID);
        if (!inks || !swatches)
            return;
        IDataBase* db = GetDataBase(inks);
        for (UID uid : XPCollectSpreadSpotInks(object, inks)) {
            InterfacePtr<IInk> ink(db, uid, IInk::kDefaultIID);
            ZelString name;
            if (ink)
                ink->GetName(&name);
            InterfacePtr<IColorData> color(db, swatches->FindSwatch(name), IColorData::kDefaultIID);
            // An ink without a matching colour swatch gets no plate; the remaining inks are still
            // handled.
            if (!color)
                continue;
            BlitwellRef alternate = TakeSpace(service, color->GetSpaceKind(), doc);
            std::vector<float> tints = color->GetAlternateTints();
            // The separation gets a bare pointer, so the array must match the space's component
            // count. Two tints 0.2 and 0.8 for four components become 0.2, 0.8, 0, 0, and surplus
            // ones are cut. The max keeps a negative count from turning into a huge size.
            tints.resize(size_t(std::max(0, blitwell::ColorSpaceGetNumComponents(alternate.Get()))), 0.0f);
            BlitwellRef separation(blitwell::NewColorSpaceSeparation(name.GetPlatformString().c_str(), alternate.Get(),
                                                                     tints.data(), 1, 0, float(ink->GetNeutralDensity())));
            if (separation)
                blitwell::FlatteningPortDefineSpotColorPlate(port, separation.Get());
        }
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPFlatteningUtils, kXPFlatteningUtilsImpl)

// ---- the output service -------------------------------------------------------------------

// The host's output service (0xa05): operations 3 to 14 are the host's.
class IXPOutputService : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xa05};
    // The placeholders hold positions: removing or reordering one would move BeginOutput and the
    // End operations away from the numbers noted beside them.
    virtual void Reserved3() = 0;
    virtual void Reserved4() = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    virtual void Reserved7() = 0;
    virtual void Reserved8() = 0;
    virtual void Reserved9() = 0;
    virtual void Reserved10() = 0;
    virtual void Reserved11() = 0;
    virtual void Reserved12() = 0;
    virtual void Reserved13() = 0;
    virtual void Reserved14() = 0;
    virtual void BeginOutput(void*, IZelUnknown* request, void*, int32_t* index) = 0; // 15
    virtual void EndOutput1() = 0;                                                    // 16
    virtual void EndOutput2() = 0;                                                    // 17
    virtual void EndOutput3() = 0;                                                    // 18
    // Declared after the numbered operations so that it doesn't shift them.
    virtual bool16 IsActive() = 0;

protected:
    // Protected, so code holding only this interface can't delete the object through it.
    ~IXPOutputService() = default;
};

// Remembers whether an output is in progress: BeginOutput sets the state, and whichever End
// operation comes first clears it.
class CXPFlatteningService : public CZelImplementation<IXPOutputService> {
public:
    explicit CXPFlatteningService(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The empty bodies are needed because the interface declares these pure; without them the
    // class couldn't be instantiated.
    void Reserved3() override {}
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    void Reserved8() override {}
    void Reserved9() override {}
    void Reserved10() override {}
    void Reserved11() override {}
    void Reserved12() override {}
    void Reserved13() override {}
    void Reserved14() override {}
    // The host object of utility 0x7c14 is told the output's document; this
    // host has none to tell, so the service only keeps its state.
    void BeginOutput(void*, IZelUnknown*, void*, int32_t*) override { m_active = 1; }
    void EndOutput1() override { m_active = 0; }
    void EndOutput2() override { m_active = 0; }
    void EndOutput3() override { m_active = 0; }
    bool16 IsActive() override { return bool16(m_active); }

private:
    // A flag, not a count: two BeginOutput calls followed by one End leave the service inactive.
    int32_t m_active = 0;
};

// Adds no behaviour to its base beyond the service ID 0xa01, which differs from the interface ID
// 0xa05 of the service itself.
class CXPFlatteningServiceProvider : public CServiceProvider {
public:
    explicit CXPFlatteningServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, ServiceID(0xa01)) {}
};

ZEL_REGISTER_IMPLEMENTATION(CXPFlatteningService, kXPFlatteningServiceImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPFlatteningServiceProvider, kXPFlatteningServiceProviderImpl)

} // namespace transparency
