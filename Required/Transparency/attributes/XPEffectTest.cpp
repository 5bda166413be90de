// The effect test of the three adornments, and the hook that keeps a drop
// shadow's colour a swatch of the document its attribute is brought into.
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"

#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"

namespace transparency {

// An adornment boss answers its own class (the plug-in builds these bosses).
ClassID AdornmentClassOf(IZelUnknown* adornment);

// Two hooks work on transparency attributes here, and neither keeps state between calls. The first
// reads an item's blending, shadow and vignette attributes and lets the class of its own boss
// decide which of them count, so one implementation serves three adornments. The second walks over
// attributes being applied or copied to items. Where a colour reference is not a swatch of the
// receiving database, it points the attribute either at a new swatch or at the colour the item
// already has.
class CXPEffectTest : public CZelImplementation<IXPEffectTest> {
public:
    explicit CXPEffectTest(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t IsEffectActive(IZelUnknown* item) override
    {
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        Utils<IXPAttributeUtils> utils;
        if (!utils)
            return 0;
        int32_t blend = 0, shadow = 0, vignette = 0;
        // Starts at the default opacity, not at zero, so that a value the getter leaves alone
        // compares equal below and counts as no effect. The other locals start at zero or kFalse
        // for the same reason.
        double opacity = XPDefaults::kOpacity;
        bool16 knockout = kFalse, isolation = kFalse;
        utils->GetBlendMode(&blend, attributes);
        utils->GetOpacity(&opacity, attributes);
        utils->GetKnockoutGroup(&knockout, attributes);
        utils->GetIsolationGroup(&isolation, attributes);
        utils->GetDropShadowMode(&shadow, attributes);
        utils->GetVignetteMode(&vignette, attributes);
        const ClassID cls = AdornmentClassOf(Boss());
        if (cls == kXPGroupAdornmentBoss)
            return !XPRealsEqual(opacity, XPDefaults::kOpacity) || blend != 0 || knockout || isolation;
        if (cls == kXPDropShadowAdornmentBoss)
            return shadow != 0;
        if (cls == kXPFeatherAdornmentBoss)
            return vignette != 0;
        return 0;
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPEffectTest, kXPEffectTestImpl)

class CXPShadowColorTransfer : public CZelImplementation<IAttributeTransfer> {
public:
    explicit CXPShadowColorTransfer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Transfer(const std::vector<IZelUnknown*>& attributes, const std::vector<int32_t>& modes,
                  const UIDList& items) override
    {
        IDataBase* db = items.GetDataBase();
        Utils<ISwatchListUtils> swatches;
        if (!db || !swatches)
            return;
        // The lists run in parallel: attribute i has mode i and belongs to item i. The loop stops
        // at the shorter of the first two, and the item list may be shorter still.
        for (size_t i = 0; i < attributes.size() && i < modes.size(); ++i) {
            InterfacePtr<ISwatchReference> color(attributes[i], ISwatchReference::kDefaultIID);
            const UID uid = color ? color->GetReferenceUID() : kInvalidUID;
            if (uid == kInvalidUID || (modes[i] != kAttributeTransferApplied && modes[i] != kAttributeTransferCopied))
                continue;
            if (swatches->IsSwatchOf(db, uid))
                continue;
            UID own = kInvalidUID;
            // With three attributes and one item, entries 1 and 2 have no item to look at, so own
            // stays invalid and they get new swatches.
            if (int32_t(i) < items.Length()) {
                InterfacePtr<IGraphicAttributeList> target(items.GetRef(int32_t(i)), IID_IGRAPHICATTRLIST2);
                InterfacePtr<ISwatchReference> present(
                    target ? static_cast<ISwatchReference*>(
                                 target->QueryAttribute(kXPDropShadowColorAttrBoss, ISwatchReference::kDefaultIID))
                           : nullptr);
                own = present ? present->GetReferenceUID() : kInvalidUID;
            }
            // A colour that is itself a swatch must not be overwritten, because other users of
            // that swatch would change with it.
            if (own == kInvalidUID || swatches->IsSwatchOf(db, own)) {
                const std::vector<UID> made = swatches->CreateSwatchFrom(db, uid, ZelString(), kTrue);
                // If no swatch was made, the reference is cleared and does not keep a UID that is
                // no swatch of this database.
                color->SetReferenceUID(made.empty() ? kInvalidUID : made.front());
            } else {
                // The item's present colour is outside the swatch list, so its UID is reused and
                // no further swatch is created.
                swatches->CopySwatchColor(UIDRef(db, own), UIDRef(db, uid));
                color->SetReferenceUID(own);
            }
        }
    }
    int32_t Reserved4() override { return 0; }
    void Reserved5() override {}
    void Reserved6() override {}
};

ZEL_REGISTER_IMPLEMENTATION(CXPShadowColorTransfer, kXPShadowColorTransferImpl)

} // namespace transparency

#include "Required/Transparency/drawing/XPPooledBoss.h"

namespace transparency {
void MakeEffectTest(XPPooledBoss& boss) { boss.Set<CXPEffectTest>(boss.test); }
} // namespace transparency
