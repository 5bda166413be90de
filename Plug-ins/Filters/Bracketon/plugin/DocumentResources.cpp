#include "Plug-ins/Filters/Bracketon/plugin/DocumentResources.h"

#include "Plug-ins/Filters/Bracketon/ColorDefinitionWriter.h"
#include "PluginFrame/PlugIn.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace bracketon {

namespace {

constexpr ClassID kStrokeColorClass{0x1b12};

// Tagged text writes RGB components from 0 to 255 and CMYK ones as
// percentages; the host keeps both from 0 to 1. The host has no Lab space.
struct SpaceScale {
    int32_t tagged;
    int32_t host;
    double scale;
};
constexpr SpaceScale kSpaces[] = {{taggedtext::kTTSpaceRGB, kColorSpaceKindRGB, 255},
                                  {taggedtext::kTTSpaceCMYK, kColorSpaceKindCMYK, 100}};

// Swatches come from the database's workspace: colours are made there, tints
// and gradients are not yet (their entries fall back to "Black"). The
// resources this host does not keep yet (fonts, languages, kinsoku and
// mojikumi tables, providers) answer that there are none, so their tags
// store the default and say so.
class HostResources final : public TTDocumentResources {
public:
    explicit HostResources(IDataBase* db) : m_db(db) {}

    UID FindSwatch(const std::string& name) override
    {
        InterfacePtr<ISwatchList> list(SwatchList());
        return list ? list->FindSwatch(ZelString(name)) : kInvalidUID;
    }
    UID DefaultSwatch(ClassID cls) override
    {
        InterfacePtr<ISwatchList> list(SwatchList());
        if (!list)
            return kInvalidUID;
        return cls == kStrokeColorClass ? list->GetNoneSwatchUID() : list->GetBlackSwatchUID();
    }
    UID CreateColor(const std::string& name, int32_t space, int32_t ink, const std::vector<double>& components) override
    {
        for (const SpaceScale& sp : kSpaces)
            if (sp.tagged == space) {
                std::vector<double> scaled;
                for (double c : components)
                    scaled.push_back(c / sp.scale);
                Utils<ISwatchListUtils> utils;
                return utils ? utils->CreateColorSwatch(m_db, ZelString(name),
                                                        ink == taggedtext::kTTInkSpot ? kSpotColor : kProcessColor,
                                                        sp.host, scaled)
                             : kInvalidUID;
            }
        return kInvalidUID;
    }
    std::vector<std::pair<UID, double>> TintsOf(UID) override { return {}; }
    UID CreateTint(UID, double) override { return kInvalidUID; }
    UID PrepareStopColor(UID color) override { return color; }
    UID CreateGradient(const std::string&, int32_t, const std::vector<UID>&, const std::vector<double>&,
                       const std::vector<double>&) override
    {
        return kInvalidUID;
    }
    void DeleteColors(const std::vector<UID>&) override {}
    std::string ColorText(UID swatch) override
    {
        InterfacePtr<ISwatchColor> named(m_db, swatch, ISwatchColor::kDefaultIID);
        if (!named)
            return {};
        TTSwatchDescription d;
        d.name = named->GetSwatchName().GetPlatformString();
        if (InterfacePtr<IColorData> color{m_db, swatch, IColorData::kDefaultIID}) {
            if (!d.name.empty())
                d.swatchClass = TTSwatchDescription::kColor; // written by its name
            for (const SpaceScale& sp : kSpaces)
                if (sp.host == color->GetSpaceKind()) {
                    d.swatchClass = TTSwatchDescription::kColor;
                    d.space = sp.tagged;
                    d.ink = color->GetColorKind() == kSpotColor ? taggedtext::kTTInkSpot : taggedtext::kTTInkProcess;
                    for (int32_t i = 0; i < color->CountComponents(); ++i)
                        d.components.push_back(color->GetComponent(i) * sp.scale);
                }
        }
        return WriteColorDefinition(d, false);
    }
    UID FontFamily(const std::string&) override { return kInvalidUID; }
    std::string FontFamilyName(UID) override { return {}; }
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
    ISwatchList* SwatchList()
    {
        Utils<ISwatchListUtils> utils;
        return utils ? utils->QuerySwatchList(m_db) : nullptr;
    }

    IDataBase* m_db;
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
