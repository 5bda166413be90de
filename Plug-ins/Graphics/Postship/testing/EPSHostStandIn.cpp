// The host's EPS export preferences and their command, as the options
// dialog's tests need them: the preferences on the session workspace, the
// command that writes the fields its data was given (and only those), the
// colour query and the font preferences; loaded by tests only.
#include "Plug-ins/Graphics/Postship/IEPSExportPrefs.h"
#include "Plug-ins/Graphics/Postship/testing/EPSHostStandIn.h"

#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"

#include <bitset>

namespace postship {
namespace {

// Holds one set of EPS export fields in a template that serves twice: as the session's preferences
// and as the data of the command that changes them. Each setter stores its value and marks the
// field's number, so the command can tell a field it was given from one still at its default.
// Running the command copies the marked fields into the preferences through their own setters,
// then adds one to a counter on the host object. That host object also holds the flag the colour
// query answers from, so a test can set the answer beforehand and read the count afterwards.
template <class Interface>
class CEPSFields : public CZelImplementation<Interface> {
public:
    // Assigns the members directly and not through the setters, so a new object answers the
    // defaults from its getters while IsSet is false for each field.
    explicit CEPSFields(IZelUnknown* boss) : CZelImplementation<Interface>(boss)
    {
        // The host's defaults.
        m_Pages = kEPSAllPages;
        m_Spreads = kEPSSpreadsOff;
        m_PostScriptLevel = kEPSLevel2;
        m_Bleed = kEPSBleedOff;
        m_Color = kEPSColorCMYK;
        m_Preview = kEPSPreviewNone;
        m_DataFormat = kEPSBinary;
        m_SendImageData = kEPSSendAllImageData;
        m_EmbedFonts = kEPSFontsSubset;
        m_OPIReplacement = kEPSOPIReplacementOff;
        m_OmitPDF = kEPSOmitPDFOff;
        m_OmitEPS = kEPSOmitEPSOff;
        m_OmitBitmapImages = kEPSOmitBitmapsOff;
        m_SimulateOverprint = kEPSSimulateOverprintOff;
        m_IgnoreSpreadOverrides = kEPSIgnoreOverridesOff;
        // The defaults must not count as given: command data that nobody has written to then
        // changes no preference when the command runs.
        m_set.reset();
    }
    // The number passed to Mark must be the one CSetEPSExportPrefsCmd::Do tests for the same
    // field; with a mismatch the wrong field would be copied, or none. Setting a value equal to
    // the default still marks the field, so a caller can put a preference back to its default.
    void SetPages(int32_t value) override { m_Pages = value; Mark(0); }
    void SetPageRange(const ZelString& range) override { m_PageRange = range; Mark(1); }
    void SetSpreads(int32_t value) override { m_Spreads = value; Mark(2); }
    void SetPostScriptLevel(int32_t value) override { m_PostScriptLevel = value; Mark(3); }
    void SetBleed(int32_t value) override { m_Bleed = value; Mark(4); }
    void SetBleedTop(double value) override { m_BleedTop = value; Mark(5); }
    void SetBleedBottom(double value) override { m_BleedBottom = value; Mark(6); }
    void SetBleedInside(double value) override { m_BleedInside = value; Mark(7); }
    void SetBleedOutside(double value) override { m_BleedOutside = value; Mark(8); }
    void SetColor(int32_t value) override { m_Color = value; Mark(9); }
    void SetPreview(int32_t value) override { m_Preview = value; Mark(10); }
    void SetDataFormat(int32_t value) override { m_DataFormat = value; Mark(11); }
    void SetSendImageData(int32_t value) override { m_SendImageData = value; Mark(12); }
    void SetEmbedFonts(int32_t value) override { m_EmbedFonts = value; Mark(13); }
    void SetOPIReplacement(int32_t value) override { m_OPIReplacement = value; Mark(14); }
    // The six page marks take the numbers 15 to 20 in order, so mark n has number 14 + n.
    void SetPageMark1(int32_t value) override { m_PageMark1 = value; Mark(15); }
    void SetPageMark2(int32_t value) override { m_PageMark2 = value; Mark(16); }
    void SetPageMark3(int32_t value) override { m_PageMark3 = value; Mark(17); }
    void SetPageMark4(int32_t value) override { m_PageMark4 = value; Mark(18); }
    void SetPageMark5(int32_t value) override { m_PageMark5 = value; Mark(19); }
    void SetPageMark6(int32_t value) override { m_PageMark6 = value; Mark(20); }
    void SetOmitPDF(int32_t value) override { m_OmitPDF = value; Mark(21); }
    void SetOmitEPS(int32_t value) override { m_OmitEPS = value; Mark(22); }
    void SetOmitBitmapImages(int32_t value) override { m_OmitBitmapImages = value; Mark(23); }
    void SetSimulateOverprint(int32_t value) override { m_SimulateOverprint = value; Mark(24); }
    void SetFlattenerStyle(UID value) override { m_FlattenerStyle = value; Mark(25); }
    void SetIgnoreSpreadOverrides(int32_t value) override { m_IgnoreSpreadOverrides = value; Mark(26); }
    int32_t GetPages() override { return m_Pages; }
    // The range comes back through the pointer; a null pointer is ignored.
    void GetPageRange(ZelString* range) override { if (range) *range = m_PageRange; }
    int32_t GetSpreads() override { return m_Spreads; }
    int32_t GetPostScriptLevel() override { return m_PostScriptLevel; }
    int32_t GetBleed() override { return m_Bleed; }
    double GetBleedTop() override { return m_BleedTop; }
    double GetBleedBottom() override { return m_BleedBottom; }
    double GetBleedInside() override { return m_BleedInside; }
    double GetBleedOutside() override { return m_BleedOutside; }
    int32_t GetColor() override { return m_Color; }
    int32_t GetPreview() override { return m_Preview; }
    int32_t GetDataFormat() override { return m_DataFormat; }
    int32_t GetSendImageData() override { return m_SendImageData; }
    int32_t GetEmbedFonts() override { return m_EmbedFonts; }
    int32_t GetOPIReplacement() override { return m_OPIReplacement; }
    int32_t GetPageMark1() override { return m_PageMark1; }
    int32_t GetPageMark2() override { return m_PageMark2; }
    int32_t GetPageMark3() override { return m_PageMark3; }
    int32_t GetPageMark4() override { return m_PageMark4; }
    int32_t GetPageMark5() override { return m_PageMark5; }
    int32_t GetPageMark6() override { return m_PageMark6; }
    int32_t GetOmitPDF() override { return m_OmitPDF; }
    int32_t GetOmitEPS() override { return m_OmitEPS; }
    int32_t GetOmitBitmapImages() override { return m_OmitBitmapImages; }
    int32_t GetSimulateOverprint() override { return m_SimulateOverprint; }
    // Answers the style both ways, so a caller that wants just the return value can pass null, as
    // Do does.
    UID GetFlattenerStyle(UID* style) override { if (style) *style = m_FlattenerStyle; return m_FlattenerStyle; }
    int32_t GetIgnoreSpreadOverrides() override { return m_IgnoreSpreadOverrides; }

    // The number must lie in 0 to 26, since std::bitset throws std::out_of_range beyond its size.
    bool IsSet(int32_t field) const { return m_set.test(size_t(field)); }
    // Marks only accumulate: after the constructor nothing clears them, so data used for a second
    // command still carries the fields set for the first.
    void Mark(int32_t field) { m_set.set(size_t(field)); }

private:
    int32_t m_Pages = {};
    ZelString m_PageRange;
    int32_t m_Spreads = {};
    int32_t m_PostScriptLevel = {};
    int32_t m_Bleed = {};
    // The constructor names no default for the four bleed amounts or for the page marks below, so
    // they start at 0.
    double m_BleedTop = {};
    double m_BleedBottom = {};
    double m_BleedInside = {};
    double m_BleedOutside = {};
    int32_t m_Color = {};
    int32_t m_Preview = {};
    int32_t m_DataFormat = {};
    int32_t m_SendImageData = {};
    int32_t m_EmbedFonts = {};
    int32_t m_OPIReplacement = {};
    int32_t m_PageMark1 = {};
    int32_t m_PageMark2 = {};
    int32_t m_PageMark3 = {};
    int32_t m_PageMark4 = {};
    int32_t m_PageMark5 = {};
    int32_t m_PageMark6 = {};
    int32_t m_OmitPDF = {};
    int32_t m_OmitEPS = {};
    int32_t m_OmitBitmapImages = {};
    int32_t m_SimulateOverprint = {};
    UID m_FlattenerStyle = kInvalidUID;
    int32_t m_IgnoreSpreadOverrides = {};
    // One bit per field, 27 for the numbers 0 to 26; a new field needs a larger set as well as its
    // own line in Do.
    std::bitset<27> m_set;
};

using CEPSExportPrefsStandIn = CEPSFields<IEPSExportPrefs>;
using CEPSExportPrefsCmdDataStandIn = CEPSFields<IEPSExportPrefsCmdData>;

// Copies the fields the command's data was given into the session's
// preferences.
class CSetEPSExportPrefsCmd final : public Command {
public:
    explicit CSetEPSExportPrefsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Works field by field on what was marked. If the data was given just SetColor, bit 9 alone is
    // set, SetColor is the one setter called, and the other preferences keep their values.
    void Do() override
    {
        InterfacePtr<IEPSExportPrefsCmdData> data(this, IEPSExportPrefsCmdData::kDefaultIID);
        // The preferences are looked up by IID on the session, not on a document, and the result
        // has to be cast to the interface that the IID stands for.
        InterfacePtr<IEPSExportPrefs> to(
            static_cast<IEPSExportPrefs*>(QueryPreferences(IEPSExportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
        // Without data or preferences nothing is copied and the run is not counted either.
        if (!data || !to)
            return;
        // The marks are reached through the concrete class, because IsSet is declared there and
        // not as an override. The cast is unchecked, so the command's boss must carry this file's
        // data implementation under that IID.
        auto& from = *static_cast<CEPSExportPrefsCmdDataStandIn*>(static_cast<IEPSExportPrefsCmdData*>(data));
        if (from.IsSet(0)) to->SetPages(from.GetPages());
        // The getter fills a string through a pointer, hence the local copy between the two calls.
        if (from.IsSet(1)) { ZelString v; from.GetPageRange(&v); to->SetPageRange(v); }
        if (from.IsSet(2)) to->SetSpreads(from.GetSpreads());
        if (from.IsSet(3)) to->SetPostScriptLevel(from.GetPostScriptLevel());
        if (from.IsSet(4)) to->SetBleed(from.GetBleed());
        if (from.IsSet(5)) to->SetBleedTop(from.GetBleedTop());
        if (from.IsSet(6)) to->SetBleedBottom(from.GetBleedBottom());
        if (from.IsSet(7)) to->SetBleedInside(from.GetBleedInside());
        if (from.IsSet(8)) to->SetBleedOutside(from.GetBleedOutside());
        if (from.IsSet(9)) to->SetColor(from.GetColor());
        if (from.IsSet(10)) to->SetPreview(from.GetPreview());
        if (from.IsSet(11)) to->SetDataFormat(from.GetDataFormat());
        if (from.IsSet(12)) to->SetSendImageData(from.GetSendImageData());
        if (from.IsSet(13)) to->SetEmbedFonts(from.GetEmbedFonts());
        if (from.IsSet(14)) to->SetOPIReplacement(from.GetOPIReplacement());
        if (from.IsSet(15)) to->SetPageMark1(from.GetPageMark1());
        if (from.IsSet(16)) to->SetPageMark2(from.GetPageMark2());
        if (from.IsSet(17)) to->SetPageMark3(from.GetPageMark3());
        if (from.IsSet(18)) to->SetPageMark4(from.GetPageMark4());
        if (from.IsSet(19)) to->SetPageMark5(from.GetPageMark5());
        if (from.IsSet(20)) to->SetPageMark6(from.GetPageMark6());
        if (from.IsSet(21)) to->SetOmitPDF(from.GetOmitPDF());
        if (from.IsSet(22)) to->SetOmitEPS(from.GetOmitEPS());
        if (from.IsSet(23)) to->SetOmitBitmapImages(from.GetOmitBitmapImages());
        if (from.IsSet(24)) to->SetSimulateOverprint(from.GetSimulateOverprint());
        if (from.IsSet(25)) to->SetFlattenerStyle(from.GetFlattenerStyle(nullptr));
        if (from.IsSet(26)) to->SetIgnoreSpreadOverrides(from.GetIgnoreSpreadOverrides());
        // Counts once for each run, however many fields were copied, and also when none was
        // marked. It comes after the copying, so a raised count means the preferences are already
        // up to date. If the host object is absent, the copied values stand uncounted.
        if (Utils<IEPSHostStandIn> host; host)
            host->CountCommand();
    }
    // Allocates a new string on each call; the command keeps no pointer to it.
    ZelString* CreateName() override { return new ZelString("Set EPS Export Prefs"); }
};

// The state tests share with the code they exercise: the flag is read by CEPSColorQueryStandIn and
// the counter is raised by the command.
class CEPSHostStandIn final : public CZelImplementation<IEPSHostStandIn> {
public:
    explicit CEPSHostStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SetDeviceIndependentUnavailable(bool16 unavailable) override { m_unavailable = unavailable; }
    bool16 GetDeviceIndependentUnavailable() override { return m_unavailable; }
    void CountCommand() override { ++m_commands; }
    // A running total that nothing here sets back, so a test should compare the counts before and
    // after its action.
    int32_t CountCommands() override { return m_commands; }

private:
    bool16 m_unavailable = kFalse;
    int32_t m_commands = 0;
};

class CEPSColorQueryStandIn final : public CZelImplementation<IEPSColorQuery> {
public:
    explicit CEPSColorQueryStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsDeviceIndependentUnavailable() override
    {
        // The host is sought on this object's own boss, so both implementations have to be
        // aggregated on the same one.
        InterfacePtr<IEPSHostStandIn> host(this, IEPSHostStandIn::kDefaultIID);
        // Without a host the answer is false, the same as the flag's starting value.
        return host && host->GetDeviceIndependentUnavailable();
    }
};

// A single byte kept as given, with no range check; it starts at 1, so complete embedding is
// allowed until a caller sets 0.
class CFontEmbeddingPrefsStandIn final : public CZelImplementation<IFontEmbeddingPrefs> {
public:
    explicit CFontEmbeddingPrefsStandIn(IZelUnknown* boss) : CZelImplementation(boss) {}
    uint8_t GetCompleteEmbeddingAllowed() override { return m_allowed; }
    void SetCompleteEmbeddingAllowed(uint8_t allowed) override { m_allowed = allowed; }

private:
    uint8_t m_allowed = 1;
};

} // namespace
} // namespace postship

// The two uses of the template get separate implementation IDs. The implementation ID 0x8ef1
// belongs to the preferences, while the interface ID 0x8ef1 is that of IEPSHostStandIn, whose
// implementation is 0x8ef4; the equal numbers are of different ID types.
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSExportPrefsStandIn, ImplementationID(0x8ef1))
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSExportPrefsCmdDataStandIn, ImplementationID(0x8ef2))
ZEL_REGISTER_IMPLEMENTATION(postship::CSetEPSExportPrefsCmd, ImplementationID(0x8ef3))
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSHostStandIn, ImplementationID(0x8ef4))
ZEL_REGISTER_IMPLEMENTATION(postship::CEPSColorQueryStandIn, ImplementationID(0x8ef5))
ZEL_REGISTER_IMPLEMENTATION(postship::CFontEmbeddingPrefsStandIn, ImplementationID(0x8ef6))
