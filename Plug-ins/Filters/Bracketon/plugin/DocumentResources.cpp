#include "Plug-ins/Filters/Bracketon/plugin/DocumentResources.h"

#include "Plug-ins/Filters/Bracketon/ColorDefinitionWriter.h"
#include "Plug-ins/Filters/TaggedText/TTHostColors.h"
#include "PluginFrame/PlugIn.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace bracketon {

namespace {

// A swatch of the database as the writer sees it: a colour with its space,
// a tint with its base, a gradient with its stops (each stop a colour or a
// tint). Bases and stops are described down to colours; a tint's base is a
// colour, so the walk is at most three swatches deep.
std::shared_ptr<TTSwatchDescription> Describe(IDataBase* db, UID swatch, int depth = 0)
{
    auto d = std::make_shared<TTSwatchDescription>();
    InterfacePtr<ISwatchColor> named(db, swatch, ISwatchColor::kDefaultIID);
    if (!named || depth > 2)
        return d;
    d->name = named->GetSwatchName().GetPlatformString();
    if (InterfacePtr<IGradientData> gradient{db, swatch, IGradientData::kDefaultIID}) {
        d->swatchClass = TTSwatchDescription::kGradient;
        d->fillType = gradient->GetFillType() == kGradientRadial ? taggedtext::kTTGradientRadial
                                                                  : taggedtext::kTTGradientLinear;
        for (int32_t i = 0; i < gradient->CountStops(); ++i) {
            d->stops.push_back(Describe(db, gradient->GetStopColor(i), depth + 1));
            d->positions.push_back(gradient->GetStopPosition(i));
            d->midpoints.push_back(gradient->GetMidpoint(i));
        }
        return d;
    }
    InterfacePtr<IColorData> color(db, swatch, IColorData::kDefaultIID);
    if (!color)
        return d;
    if (!d->name.empty())
        d->swatchClass = TTSwatchDescription::kColor; // written by its name
    InterfacePtr<ISwatchTint> tint(db, swatch, ISwatchTint::kDefaultIID);
    InterfacePtr<ISwatchReference> base(db, swatch, ISwatchReference::kDefaultIID);
    if (tint && base && tint->GetTint() < 100 && base->GetReferenceUID() != kInvalidUID) {
        d->swatchClass = TTSwatchDescription::kColor;
        d->base = Describe(db, base->GetReferenceUID(), depth + 1);
        d->tint = tint->GetTint();
        return d;
    }
    for (const taggedtext::TTSpaceScale& sp : taggedtext::HostColorSpaces())
        if (sp.host == color->GetSpaceKind()) {
            d->swatchClass = TTSwatchDescription::kColor;
            d->space = sp.tagged;
            d->ink = color->GetColorKind() == kSpotColor ? taggedtext::kTTInkSpot : taggedtext::kTTInkProcess;
            for (int32_t i = 0; i < color->CountComponents(); ++i)
                d->components.push_back(color->GetComponent(i));
        }
    return d;
}

// Swatches come from the database's workspace: colours, tints and gradients
// are made there, and font families are the workspace's. The resources this
// host does not keep yet (languages, kinsoku and mojikumi tables, providers)
// answer that there are none, so their tags store the default and say so.
class HostResources final : public TTDocumentResources, public taggedtext::TTHostColors {
public:
    explicit HostResources(IDataBase* db) : TTHostColors(db) {}

    std::string ColorText(UID swatch) override
    {
        if (!InterfacePtr<ISwatchColor>(m_db, swatch, ISwatchColor::kDefaultIID))
            return {};
        return WriteColorDefinition(*Describe(m_db, swatch), false);
    }
    UID FontFamily(const std::string& name) override
    {
        InterfacePtr<IFontFamilyList> families(m_db, Workspace(), IFontFamilyList::kDefaultIID);
        return families ? families->GetFontFamilyUID(ZelString(name), 1) : kInvalidUID;
    }
    std::string FontFamilyName(UID family) override
    {
        InterfacePtr<IFontFamily> named(m_db, family, IFontFamily::kDefaultIID);
        return named ? named->GetFamilyName().GetPlatformString() : std::string();
    }
    UID DocumentLanguage(const std::string&) override { return kInvalidUID; }
    bool AddApplicationLanguage(const std::string&) override { return false; }
    std::string LanguageName(UID) override { return {}; }
    UID KinsokuTable(const std::string&) override { return kInvalidUID; }
    UID MojikumiTable(const std::string&) override { return kInvalidUID; }
    std::string TableName(UID) override { return {}; }
    int32_t ProviderCount(uint32_t) override { return 0; }
    std::string ProviderName(uint32_t, int32_t) override { return {}; }
    ClassID ProviderClass(uint32_t, int32_t) override { return kInvalidClass; }
    ClassID DefaultProvider(uint32_t) override { return kInvalidClass; }

private:
    // The document's workspace, or the session workspace's root.
    UID Workspace() { return GetWorkspaceUID(m_db); }

};

} // namespace

std::unique_ptr<TTDocumentResources> NewDocumentResources(IDataBase* db)
{
    if (!db)
        return nullptr;
    return std::make_unique<HostResources>(db);
}

IZelUnknown* HostDefaultAttribute(ClassID cls, ZelIID iid)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    if (!session)
        return nullptr;
    InterfacePtr<ITextAttributes> defaults(static_cast<ITextAttributes*>(session->QueryWorkspace(ITextAttributes::kDefaultIID)));
    return defaults ? defaults->QueryByClassID(cls, iid) : nullptr;
}

} // namespace bracketon
