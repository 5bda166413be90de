// The engine's own readers under the main loop: a text file and an RTF file
// read from disk reach their mappers as a publication, fonts and a story of
// runs, the format names are the text and RTF ones, and a damaged file
// stops with host code 2 (found while reading: no alert, as for any engine
// error after the options step).
#include "Plug-ins/Filters/Quennet/OrvelleServicer.h"

#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace quennet {
namespace {

uint64_t g_now = 0;
uint64_t FakeTicks() { return g_now += 4000; }

class BuiltInReadersTest : public ::testing::Test {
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

    // Places the file's bytes, read from disk; the types of the elements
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

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
};

TEST_F(BuiltInReadersTest, TextAndRtfFilesReachTheirMappersAndADamagedOneStops)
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t alertsBefore = vistrel::TheDialogScript(m_host)->Alerts().size();
        std::vector<std::string> mapped;
        std::string format;
        EXPECT_EQ(Place(c.file, c.bytes, mapped, format), c.hostCode);
        EXPECT_EQ(mapped, c.mapped);
        EXPECT_EQ(format, c.format);
        const std::vector<std::string>& alerts = vistrel::TheDialogScript(m_host)->Alerts();
        ASSERT_EQ(alerts.size() - alertsBefore, c.alerts);
        if (c.alerts) {
            EXPECT_NE(alerts.back().find("could not be opened"), std::string::npos) << alerts.back();
        }
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

} // namespace
} // namespace quennet
