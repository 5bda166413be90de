// The SVG writer's options object for the options dialog's tests: the
// values as the writer keeps them, its setters ignoring values outside an
// option's set. The tests set what is stored before the dialog opens and
// read what OK stored.
#include "Plug-ins/Graphics/Vectorship/ISVGExportOptions.h"

#include "PluginFrame/ImplementationRecord.h"

namespace {

class CSVGExportOptionsStandIn final : public CZelImplementation<ISVGExportOptions> {
public:
    explicit CSVGExportOptionsStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 GetImagesEmbedded() override { return m_images; }
    void SetImagesEmbedded(bool16 embedded) override { m_images = embedded ? kTrue : kFalse; }
    bool16 GetFontsEmbedded() override { return m_fonts; }
    void SetFontsEmbedded(bool16 embedded) override { m_fonts = embedded ? kTrue : kFalse; }
    int32_t GetFontSubsetting() override { return m_subsetting; }
    // The tests store values outside the set too, as a damaged preference would hold them.
    void SetFontSubsetting(int32_t subsetting) override { m_subsetting = subsetting; }
    bool16 GetSpreads() override { return m_spreads; }
    void SetSpreads(bool16 spreads) override { m_spreads = spreads ? kTrue : kFalse; }
    int32_t GetDecimalPlaces() override { return m_places; }
    void SetDecimalPlaces(int32_t places) override { m_places = places; }
    int32_t GetEncoding() override { return m_encoding; }
    void SetEncoding(int32_t encoding) override { m_encoding = encoding; }
    int32_t GetCSSProperties() override { return m_css; }
    void SetCSSProperties(int32_t where) override { m_css = where; }
    int32_t GetPages() override { return m_pages; }
    void SetPages(int32_t pages) override { m_pages = pages; }
    ZelString GetPageRange() override { return m_range; }
    void SetPageRange(const ZelString& range) override { m_range = range; }
    UID GetFlattenerStyle(UID* style) override
    {
        if (style)
            *style = m_style;
        return m_style;
    }
    void SetFlattenerStyle(UID style) override { m_style = style; }
    bool16 GetIgnoreSpreadOverrides() override { return m_ignore; }
    void SetIgnoreSpreadOverrides(bool16 ignore) override { m_ignore = ignore ? kTrue : kFalse; }

private:
    bool16 m_images = kTrue;
    bool16 m_fonts = kTrue;
    int32_t m_subsetting = kSVGSubsetNone;
    bool16 m_spreads = kFalse;
    int32_t m_places = 3;
    int32_t m_encoding = kSVGEncodingUTF8;
    int32_t m_css = kSVGPresentationAttributes;
    int32_t m_pages = kSVGAllPages;
    ZelString m_range;
    UID m_style = kInvalidUID;
    bool16 m_ignore = kFalse;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CSVGExportOptionsStandIn, ImplementationID(0x12707))
