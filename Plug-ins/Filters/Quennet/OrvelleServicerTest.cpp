// The main loop over the scripted reader's fixtures: every element reaches
// a mapper, engine errors become alerts and host code 2, the version
// question, warnings on open only, and the cancel.
#include "Plug-ins/Filters/Quennet/OrvelleServicer.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"

#include "Plug-ins/Filters/Quennet/OpenConversion.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Images/ImageFormatsPart.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/ReaderHelper.h"
#include "Platform/Orvelle/testing/ScriptedReader.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quennet {
namespace {

uint64_t g_now = 0;
uint64_t FakeTicks() { return g_now += 4000; } // milliseconds: every ask is past the throttle

std::string Fixture(const std::string& error, const std::string& warnings = "[9050, 9051, 9052, 77]")
{
    return R"({"orvelle-script": 1, "readerID": 9, "format": {"extension": "txt", "fileType": 1},)"
           R"( "warnings": )" + warnings + (error.empty() ? "" : R"(, "error": )" + error) +
           R"(, "root": {"class": "ORVPublication", "id": 1, "children": [{"class": "ORVColor", "id": 2}]},)"
           R"( "chunks": [{"depth": 1, "element": {"class": "ORVColorList", "id": 3, "children": [)"
           R"({"class": "ORVColor", "id": 4}]}}, {"depth": 1, "element": {"class": "ORVColor", "id": 5}}]})";
}

// An engine reader kind run in the reader helper process: the helper's own
// table has the reader of that ID.
orvelle::ReaderKind OutOfProcess(int32_t id, const char* extension)
{
    orvelle::ReaderKind kind{id, orvelle::OVString("In the helper"), {orvelle::Format(extension, 0, 0)}, 1, 0, nullptr};
    kind.outOfProcess = true;
    return kind;
}

class OrvelleServicerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        ASSERT_EQ(m_host.StartUp(), "");
        win32::SetTickSource(&FakeTicks);
        orvelle::OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    void TearDown() override
    {
        DeleteWarningLogger();
        win32::SetTickSource(nullptr);
        m_host.ShutDown();
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }

    // Converts the fixture from memory; the trace of every element mapped.
    int32_t Run(const std::string& json, int32_t method, int32_t uiFlags, std::vector<std::string>& trace)
    {
        std::vector<std::unique_ptr<ScopedMapperRow>> rows;
        for (int32_t code : {18, 19, 91}) // colours, colour lists, publications
            rows.push_back(std::make_unique<ScopedMapperRow>(code, test::RecordingRow("m", trace)));
        orvelle::OVMemXferBytes bytes;
        bytes.Write(json.data(), json.size());
        orvelle::OVMemStreamRead stream(bytes);
        OrvelleServicer servicer(method);
        UIDRef result;
        servicer.MainLoop(nullptr, stream, &result, uiFlags, nullptr);
        return ErrorUtils::ZelGetGlobalErrorCode();
    }

    // Places the file's bytes (the engine's own readers), read from disk; the types of the elements
    // that reached a mapper's first pass, in order, and the format name.
    int32_t Place(const std::string& name, const std::string& bytes, std::vector<std::string>& mapped,
                  std::string& formatName)
    {
        const std::string path = m_folder.Path() + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::vector<std::string> trace;
        std::vector<std::unique_ptr<ScopedMapperRow>> rows;
        for (int32_t code : {91, 31, 106, 105, 84, 10})
            rows.push_back(std::make_unique<ScopedMapperRow>(code, test::RecordingRow(std::to_string(code), trace)));
        orvelle::OVFileStreamRead stream{orvelle::OVSysFile(orvelle::OVString(path))};
        OrvelleServicer servicer(1);
        UIDRef result;
        servicer.MainLoop(nullptr, stream, &result, 0, nullptr);
        ZelString format;
        servicer.GetFormatName(format);
        formatName = format.GetPlatformString();
        for (const std::string& line : trace)
            if (line.find(" pass 1") != std::string::npos)
                mapped.push_back(line.substr(0, line.find(' ')));
        return ErrorUtils::ZelGetGlobalErrorCode();
    }

    orvelle::ScopedReaderKind m_kind{orvelle::scripted::ScriptedReaderKind()};
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(OrvelleServicerTest, TheRootAndEveryChunkReachTheirMappersEachFreedOnce)
{
    std::vector<std::string> trace;
    EXPECT_EQ(Run(Fixture(""), 1, 0, trace), 0);
    std::vector<std::string> mapped;
    for (const std::string& line : trace)
        if (line.find("pass 1") != std::string::npos)
            mapped.push_back(line);
    EXPECT_EQ(mapped, (std::vector<std::string>{"m 1 owner -1 pass 1", "m 2 owner -1 pass 1",
                                                "m 3 owner -1 pass 1", "m 4 owner -1 pass 1",
                                                "m 5 owner -1 pass 1"}));
    size_t destroyed = 0;
    for (const std::string& line : trace)
        destroyed += line.find("destroyed") != std::string::npos;
    EXPECT_EQ(destroyed, 5u);
    EXPECT_TRUE(Script().Alerts().empty());
    EXPECT_EQ(GetWarningLogger()->CountWarnings(), 0); // a place shows no warnings
}

TEST_F(OrvelleServicerTest, EngineErrorsAndWarningsByMethodAndUILevel)
{
    struct Case {
        const char* error;
        int32_t method, uiFlags;
        int32_t hostCode;
        size_t alerts;
        const char* alertPart; // in the first alert
        bool mapped;           // the root reached its mapper
        int32_t warnings;
        int32_t answer; // the version question's button (0: not asked)
    };
    static const Case kCases[] = {
        {R"({"at": "prefs", "code": 8003})", 1, 2, 2, 1, "Password Protected", false, 0, 0},
        {R"({"at": "prefs", "code": 5})", 1, 2, 2, 1, "could not be opened", false, 0, 0},
        {R"({"at": "prefs", "code": 8111})", 1, 2, 2, 0, "", false, 0, 0}, // a memory stream: no path, no alert
        {R"({"at": "prefs", "code": 4242})", 0, 2, 2, 0, "", false, 0, 0},
        {R"({"at": "read", "code": 9001})", 0, 2, 0, 1, "", true, 3, 1},  // OK: converts
        {R"({"at": "read", "code": 9001})", 0, 2, 2, 1, "", false, 0, 2}, // Cancel
        {R"({"at": "read", "code": 9001})", 0, 1, 0, 0, "", true, 3, 0},  // no question below level 2
        {"", 0, 2, 0, 0, "", true, 3, 0}, // open: 9050-9052 logged, 77 ignored
        {"", 1, 2, 0, 0, "", true, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.error) + " method " + std::to_string(c.method));
        DeleteWarningLogger();
        const size_t alertsBefore = Script().Alerts().size();
        if (c.answer)
            Script().ExpectAlert(c.answer);
        std::vector<std::string> trace;
        EXPECT_EQ(Run(Fixture(c.error), c.method, c.uiFlags, trace), c.hostCode);
        EXPECT_EQ(orvelle::OVErrorUtils::OVGetGlobalErrorCode(), 0);
        const std::vector<std::string>& alerts = Script().Alerts();
        ASSERT_EQ(alerts.size() - alertsBefore, c.alerts);
        if (c.alerts && *c.alertPart) {
            EXPECT_NE(alerts.back().find(c.alertPart), std::string::npos) << alerts.back();
        }
        EXPECT_EQ(!trace.empty() && trace[0] == "m 1 owner -1 pass 1", c.mapped);
        EXPECT_EQ(GetWarningLogger()->CountWarnings(), c.warnings);
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

// A cancel seen after the root's first element stops the conversion: the
// cancel reaches the caller, every mapper made is destroyed and nothing
// after it is mapped.
TEST_F(OrvelleServicerTest, ACancelReachesTheCallerAndDestroysWhatWasMade)
{
    Utils<host::IProgressScript> progress;
    progress->Script()->CancelAt("", 0);
    std::vector<std::string> trace;
    EXPECT_THROW(Run(Fixture(""), 0, 2, trace), ProgressBarCancelled);
    std::vector<std::string> mapped;
    size_t destroyed = 0;
    for (const std::string& line : trace) {
        if (line.find("pass 1") != std::string::npos)
            mapped.push_back(line);
        destroyed += line.find("destroyed") != std::string::npos;
    }
    ASSERT_FALSE(mapped.empty());
    EXPECT_LT(mapped.size(), 5u);
    EXPECT_EQ(destroyed, mapped.size());
}

// A mapper that notes the database it maps into.
class DataBaseMapper final : public ElementMapper {
public:
    DataBaseMapper(orvelle::Element* element, int32_t owner, DriverSet& driver, std::vector<IDataBase*>& seen,
                   std::vector<int32_t>& recording)
        : ElementMapper(element, owner, driver), m_seen(seen), m_recording(recording)
    {}
    void Map(IDataBase* db, UIDRef*, int32_t pass) override
    {
        if (pass == 1) {
            m_seen.push_back(db);
            m_recording.push_back(Utils<ICmdUtils>()->GetRecordingState(db));
        }
    }

private:
    std::vector<IDataBase*>& m_seen;
    std::vector<int32_t>& m_recording;
};

// Opening makes a new host document and converts into it without undo
// steps; the warnings
// come back as one text at UI level 2; a failed conversion closes the
// document it made.
TEST_F(OrvelleServicerTest, OpeningConvertsIntoANewDocumentAndAFailureClosesIt)
{
    InterfacePtr<host::IDocumentStore> store(host::QueryDocumentStore(m_host.HostObject()));
    ASSERT_TRUE(store);
    const int32_t before = store->Count();
    std::vector<IDataBase*> seen;
    std::vector<int32_t> recording;
    ScopedMapperRow row(91, [&seen, &recording](orvelle::Element* e, int32_t owner, DriverSet& driver) {
        return std::unique_ptr<ElementMapper>(std::make_unique<DataBaseMapper>(e, owner, driver, seen, recording));
    });
    OrvelleServicer servicer(0);
    {
        const std::string json = Fixture("");
        orvelle::OVMemXferBytes bytes;
        bytes.Write(json.data(), json.size());
        orvelle::OVMemStreamRead stream(bytes);
        ZelString warnings;
        const UIDRef document = OpenAsNewDocument(servicer, stream, 2, &warnings);
        ASSERT_NE(document.GetDataBase(), nullptr);
        InterfacePtr<IDocument> doc(document.GetDataBase(), document.GetUID(), IDocument::kDefaultIID);
        EXPECT_TRUE(doc);
        EXPECT_EQ(store->Count(), before + 1);
        EXPECT_EQ(seen, std::vector<IDataBase*>{document.GetDataBase()});
        // The document is built without undo steps; recording is back after.
        EXPECT_EQ(recording, std::vector<int32_t>{0});
        EXPECT_EQ(Utils<ICmdUtils>()->GetRecordingState(document.GetDataBase()), 1);
        EXPECT_EQ(std::string(warnings.GetPlatformString()),
                  "One or more compound path objects may not have been fully converted.\n"
                  "Components which require QuarkXPress Xtensions were found in this document. These components "
                  "will not be converted.\n"
                  "Incremental autoleading is not supported. The default autoleading percentage has been applied "
                  "instead.\n");
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
    }
    {
        const std::string json = Fixture(R"({"at": "prefs", "code": 8003})");
        orvelle::OVMemXferBytes bytes;
        bytes.Write(json.data(), json.size());
        orvelle::OVMemStreamRead stream(bytes);
        try {
            OpenAsNewDocument(servicer, stream, 2, nullptr);
            ADD_FAILURE() << "a password-protected file opened";
        } catch (const ZelGlobalError& e) {
            EXPECT_EQ(e.GetCode(), 2);
        }
        EXPECT_EQ(store->Count(), before + 1); // the failed one's document is closed
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

// A foreign file opened as a new document gets its spread through the
// host's new-spread command, and the spread's items land on it.
TEST_F(OrvelleServicerTest, OpeningAStreamWithASpreadGivesTheNewDocumentThatSpreadAndItsItems)
{
    const auto rect = [](int id, int l) {
        return R"({"class": "ORVRectangle", "id": )" + std::to_string(id) +
               R"(, "values": {"GetBoundingBox": {"kind": "ValueRectangle", "value": [)" + std::to_string(l) +
               R"(, 10, )" + std::to_string(l + 50) + R"(, 60]}}})";
    };
    const std::string json =
        R"({"orvelle-script": 1, "readerID": 9, "format": {"extension": "txt", "fileType": 1}, "warnings": [],)"
        R"( "root": {"class": "ORVPublication", "id": 1},)"
        R"( "chunks": [{"depth": 1, "element": {"class": "ORVRegularSpread", "id": 2, "children": [)"
        R"({"class": "ORVRegularPage", "id": 3}, )" + rect(4, 10) + ", " + rect(5, 100) + "]}}]}";
    OrvelleServicer servicer(0);
    orvelle::OVMemXferBytes bytes;
    bytes.Write(json.data(), json.size());
    orvelle::OVMemStreamRead stream(bytes);
    const UIDRef document = OpenAsNewDocument(servicer, stream, 2, nullptr);
    IDataBase* db = document.GetDataBase();
    ASSERT_NE(db, nullptr);
    InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
    std::vector<UID> spreads;
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        if (db->GetClass(root->GetChildUID(i)) == kSpreadBoss)
            spreads.push_back(root->GetChildUID(i));
    ASSERT_EQ(spreads.size(), 1u);
    InterfacePtr<IHierarchy> spread(db, spreads[0], IHierarchy::kDefaultIID);
    std::vector<double> pages, items;
    for (int32_t i = 0; i < spread->GetChildCount(); ++i) {
        InterfacePtr<IGeometry> g(db, spread->GetChildUID(i), IGeometry::kDefaultIID);
        (db->GetClass(spread->GetChildUID(i)) == kPageBoss ? pages : items).push_back(double(g->GetBounds().left));
    }
    EXPECT_EQ(pages, std::vector<double>{0});
    EXPECT_EQ(items, (std::vector<double>{10, 100}));
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
}

// The engine's own readers under the main loop: a text file and an RTF file
// read from disk reach their mappers as a publication, fonts and a story of
// runs, the format names are the text and RTF ones, and a damaged file
// stops with host code 2 (found while reading: no alert, as for any engine
// error after the options step). The same holds with the readers run in the
// reader helper process.
TEST_F(OrvelleServicerTest, TextAndRtfFilesReachTheirMappersAndADamagedOneStops)
{
    const struct {
        const char* file;
        std::string bytes;
        int32_t hostCode;
        size_t alerts;
        std::vector<std::string> mapped;
        const char* format;
    } cases[] = {
        {"plain.txt", "one\r\ntwo\r\n", 0, 0, {"91", "106", "105", "10"}, "Text"},
        {"styled.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 one {\\b two}\\par three}", 0, 0,
         {"91", "31", "106", "105", "84", "84", "10", "10", "10"}, "RTF Import Filter"},
        {"damaged.rtf", "{\\rtf1 \\bin99 x}", 2, 0, {}, "RTF Import Filter"},
    };
    for (const bool inHelper : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (inHelper ? " in the helper" : ""));
        // Registered text first: the kinds added last are asked first.
        std::optional<orvelle::ScopedReaderKind> text, rtf;
        if (inHelper) {
            text.emplace(OutOfProcess(orvelle::kReaderText, "txt"));
            rtf.emplace(OutOfProcess(orvelle::kReaderRTF, "rtf"));
        }
        const size_t alertsBefore = Script().Alerts().size();
        std::vector<std::string> mapped;
        std::string format;
        EXPECT_EQ(Place(c.file, c.bytes, mapped, format), c.hostCode);
        if (inHelper) {
            // The reader chosen is the helper's side, not the reader itself.
            orvelle::OVFileStreamRead stream{orvelle::OVSysFile(orvelle::OVString(m_folder.Path() + "/" + c.file))};
            OrvelleServicer servicer(1);
            orvelle::OVReaderData data;
            ASSERT_TRUE(servicer.SelectReader(stream, data));
            EXPECT_TRUE(dynamic_cast<orvelle::HelperReader*>(data.GetReaderRoot()));
        }
        EXPECT_EQ(mapped, c.mapped);
        EXPECT_EQ(format, c.format);
        const std::vector<std::string>& alerts = Script().Alerts();
        ASSERT_EQ(alerts.size() - alertsBefore, c.alerts);
        if (c.alerts) {
            EXPECT_NE(alerts.back().find("could not be opened"), std::string::npos) << alerts.back();
        }
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

// A reader that crashes in the helper: engine error 5 after the options
// step, so the loop stops with host code 2 and nothing reaches a mapper.
TEST_F(OrvelleServicerTest, AReaderThatCrashesInTheHelperStopsTheLoop)
{
    orvelle::ScopedHelperProgram program({{QUENNET_TEST_READER_HELPER}, {}});
    orvelle::ScopedReaderKind crashes(OutOfProcess(201, "txt")); // the test helper's reader that crashes
    std::vector<std::string> mapped;
    std::string format;
    EXPECT_EQ(Place("crashes.txt", "any text", mapped, format), 2);
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(orvelle::OVErrorUtils::OVGetGlobalErrorCode(), 0) << "cleared at the clean-up";
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

} // namespace
} // namespace quennet
