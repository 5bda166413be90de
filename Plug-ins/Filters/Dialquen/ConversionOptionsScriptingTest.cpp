// The conversion options as script objects of the application, with the
// options plug-in and the tagged-text reader loaded.
#include "Plug-ins/Filters/Bracketin/ITTImportPrefs.h"
#include "Plug-ins/Filters/Dialquen/DialquenIDs.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Orvelle/GroupPreference.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace dialquen {
namespace {

// Drives the application's conversion preference objects with script reads and writes, then checks
// that the change arrived where the import code looks for it. The fixture starts a host for each
// test, and its helpers fetch a preference object, read an enumeration from it, and read back the
// page-break text that the options service would give a reader. The tests combine these: write by
// script, read by script, then compare with the service's list or the tagged-text preferences.
class ConversionOptionsScripting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host is built up, and unset only after it has shut down. The path lies in
        // the fixture's own temporary folder, so tests do not share a workspace file.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        for (const char* module : {DIALQUEN_MODULE, TAGGED_TEXT_IMPORT_MODULE}) {
            // A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown
            // still runs, even on a host that never started.
            const host::LoadResult loaded = m_host.LoadPlugIn(module);
            ASSERT_TRUE(loaded.ok) << loaded.error;
        }
        ASSERT_EQ(m_host.StartUp(), "");
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    void TearDown() override
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // The application's preference object, read as its property.
    InterfacePtr<IScript> Object(ScriptID code)
    {
        Utils<IScriptUtils> utils;
        InterfacePtr<IScript> app(utils->QueryApplicationObject());
        ScriptData got;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // failure raw may still be null, so callers check the result before using it.
        EXPECT_EQ(m_driver.Get(app, code, &got), kScriptNoError);
        IScript* raw = nullptr;
        EXPECT_EQ(got.GetObject(&raw), kScriptNoError);
        return InterfacePtr<IScript>(raw);
    }
    ScriptID GetEnum(IScript* object, ScriptID property)
    {
        ScriptData got;
        EXPECT_EQ(m_driver.Get(object, property, &got), kScriptNoError);
        ScriptID code = 0;
        EXPECT_EQ(got.GetEnum(&code), kScriptNoError);
        return code;
    }
    InterfacePtr<IConversionOptions> Service() { return QueryConversionOptions(m_host.HostObject()); }
    // The page-break text a kind's stored options write into a list.
    std::string StoredBreaks(int32_t kind)
    {
        // LoadOptions gets a list laid out by position: group 0 for the inclusions, left empty
        // here, and group 1 with two texts, spacing and then page breaks. The result is read from
        // this list and not through p, so it depends on the service filling the list in place.
        orvelle::OVPreferenceList list;
        auto inclusions = std::make_unique<orvelle::OVGroupPreference>(1, orvelle::OVString(""));
        auto conversions = std::make_unique<orvelle::OVGroupPreference>(2, orvelle::OVString(""));
        for (int32_t i = 0; i < 2; ++i)
            conversions->GetConstituents().AddPreference(std::make_unique<orvelle::OVValuePreference>(
                orvelle::VT::kEnumeration, 21 + i, orvelle::OVString(""),
                std::make_unique<orvelle::ValueString>(orvelle::OVString(""))));
        list.AddPreference(std::move(inclusions));
        list.AddPreference(std::move(conversions));
        orvelle::OVPreferenceList* p = &list;
        Service()->LoadOptions(kind, &p);
        // Index 1, 1 is the second text of the second group. The unchecked cast holds because that
        // constituent was built as a ValueString above.
        const auto* value =
            static_cast<const orvelle::ValueString*>(orvelle::GetConstituent(&list, 1, 1)->GetValue());
        return value->GetString().Text();
    }

    // Declared before the host so that it is destroyed after it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    host::ScriptDriver m_driver;
};

TEST_F(ConversionOptionsScripting, PageBreaksSetByScriptChangeTheWordAndRichTextDefaultsAlike)
{
    InterfacePtr<IScript> word = Object(FourCC("WRDI"));
    ASSERT_TRUE(word);
    EXPECT_EQ(GetEnum(word, FourCC("wPAG")), FourCC("SPgB"));
    // The unknown code follows the SPgB row on purpose: reading none afterwards shows that it was
    // stored as no break, not ignored.
    struct Case {
        ScriptID written, read;
        const char* stored;
    } cases[] = {{FourCC("SClB"), FourCC("SClB"), "Column Break"},
                 {FourCC("none"), FourCC("none"), "No Break"},
                 {FourCC("SPgB"), FourCC("SPgB"), "Page Breaks"},
                 {FourCC("what"), FourCC("none"), "No Break"}}; // any other code: no break
    for (const Case& c : cases) {
        ASSERT_EQ(m_driver.Set(word, FourCC("wPAG"), ScriptData::Enum(c.written)), kScriptNoError);
        EXPECT_EQ(GetEnum(word, FourCC("wPAG")), c.read);
        // One write to the single script object must reach both kinds, 7 for rich text and 8 for
        // the word processor.
        EXPECT_EQ(StoredBreaks(7), c.stored);
        EXPECT_EQ(StoredBreaks(8), c.stored);
    }
    ASSERT_EQ(m_driver.Set(word, FourCC("wFOO"), ScriptData::Boolean(kFalse)), kScriptNoError);
    ScriptData footnotes;
    ASSERT_EQ(m_driver.Get(word, FourCC("wFOO"), &footnotes), kScriptNoError);
    // Starts as true, so a GetBoolean that wrote nothing would fail the check below.
    bool16 on = kTrue;
    EXPECT_EQ(footnotes.GetBoolean(&on), kScriptNoError);
    EXPECT_FALSE(on);
}

TEST_F(ConversionOptionsScripting, TextExportAndTaggedTextImportChoicesByCode)
{
    InterfacePtr<IScript> textExport = Object(FourCC("TXEI"));
    ASSERT_TRUE(textExport);
    EXPECT_EQ(GetEnum(textExport, FourCC("Tplf")), FourCC("Wndz"));
    ASSERT_EQ(m_driver.Set(textExport, FourCC("Tplf"), ScriptData::Enum(FourCC("MAcs"))), kScriptNoError);
    EXPECT_EQ(GetEnum(textExport, FourCC("Tplf")), FourCC("MAcs"));
    ASSERT_EQ(m_driver.Set(textExport, FourCC("Tchs"), ScriptData::Enum(FourCC("Juni"))), kScriptNoError);
    EXPECT_EQ(GetEnum(textExport, FourCC("Tchs")), FourCC("Juni"));

    InterfacePtr<IScript> tagged = Object(FourCC("TTII"));
    ASSERT_TRUE(tagged);
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    // The interface ID and the cast must name the same interface, since the cast is unchecked.
    InterfacePtr<ITTImportPrefs> prefs(
        static_cast<ITTImportPrefs*>(session->QueryWorkspace(ITTImportPrefs::kDefaultIID)));
    ASSERT_TRUE(prefs);
    // Row order matters: the unknown code expects the policy left by the row before it. After TFtd
    // it stays kFileDefinitionWins; placed last, it would find kDocumentDefinitionWins.
    struct Case {
        ScriptID written;
        int32_t policy;
    } cases[] = {{FourCC("TFtd"), ITTImportPrefs::kFileDefinitionWins},
                 {FourCC("what"), ITTImportPrefs::kFileDefinitionWins}, // neither choice: unchanged
                 {FourCC("TTpd"), ITTImportPrefs::kDocumentDefinitionWins}};
    for (const Case& c : cases) {
        ASSERT_EQ(m_driver.Set(tagged, FourCC("TTtd"), ScriptData::Enum(c.written)), kScriptNoError);
        EXPECT_EQ(prefs->GetConflictPolicy(), c.policy);
        // The expected code comes from the policy, not from what was written, so the row that
        // writes "what" must read back TFtd.
        EXPECT_EQ(GetEnum(tagged, FourCC("TTtd")),
                  c.policy == ITTImportPrefs::kFileDefinitionWins ? FourCC("TFtd") : FourCC("TTpd"));
    }
}

} // namespace
} // namespace dialquen
