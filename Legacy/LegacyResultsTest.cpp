// Results that callers of the library read: formatted numbers and dates,
// buffering requests, copy progress and registry script values, as one
// table of inputs and the outputs they must give.
#include "Legacy/FileBuffering.h"
#include "Legacy/FileManager.h"
#include "Legacy/Format.h"
#include "Legacy/RegistryScript.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

std::string Formatted(const char* format, double value)
{
    char buf[kFormatLimit];
    lsprintf(buf, format, value);
    return buf;
}

// The text FormatDateTime gives in the C locale (the system's forms there:
// mm/dd/yy and HH:MM).
std::string DateTimeText(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                         int32_t size = 64)
{
    const uint16_t dos[2] = {static_cast<uint16_t>(hour << 11 | minute << 5 | 4),
                             static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day)};
    char buf[64] = "untouched";
    EXPECT_EQ(FormatDateTime(dos, buf, size), 0);
    return buf;
}

class LegacyResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("LC_ALL");
        m_hadLocale = old != nullptr;
        if (old)
            m_locale = old;
        setenv("LC_ALL", "C", 1);
        win32::SetRegistryFile(m_folder / "registry.reg");
    }
    void TearDown() override
    {
        win32::SetRegistryFile("");
        if (m_hadLocale)
            setenv("LC_ALL", m_locale.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

    // The error of a buffering request for a file whose file system allows
    // no buffering: no record can be made.
    std::string RequestWithoutBuffering()
    {
        FMFileSpec s;
        EXPECT_EQ(FMWInitFS(&s, win32::ToWindowsPath(m_folder / "plain.bin").c_str(), "DATA"), kOk);
        EXPECT_EQ(FMOpenCreate(&s), kOk);
        FMBufAllowBuffering(kFSWindows, 0, 0);
        FMBufParms parms{512, 0, 0, 0};
        const SpErr err = FMBufRequestBuffering(&s, &parms);
        FMBufAllowBuffering(kFSWindows, 1, 1);
        FMClose(&s);
        return std::to_string(err);
    }

    // The progress reports of copying a file of size bytes, as "done" values.
    std::string CopyReports(uint32_t size)
    {
        std::ofstream(m_folder / "source.bin", std::ios::binary) << std::string(size, 'c');
        FMFileSpec source, target;
        EXPECT_EQ(FMWInitFS(&source, win32::ToWindowsPath(m_folder / "source.bin").c_str(), "DATA"), kOk);
        EXPECT_EQ(FMWInitFS(&target, win32::ToWindowsPath(m_folder / "target.bin").c_str(), "DATA"), kOk);
        s_reports.clear();
        const SpErr err = FMCopyEx(&source, &target, [](int32_t, uint32_t length, uint32_t done) -> int16_t {
            s_reports += (s_reports.empty() ? "" : " ") + std::to_string(done) + "/" + std::to_string(length);
            return 1;
        }, 7);
        return err == kOk ? s_reports : "error " + std::to_string(err);
    }

    // The text value a one-line script block writes.
    std::string Imported(const std::string& keyLine, const std::string& valueLine, win32::HKEY root,
                         const char* path)
    {
        const std::string script = m_folder / "appreg.txt";
        std::ofstream(script, std::ios::binary | std::ios::trunc) << "REGEDIT4\r\n" << keyLine << "\r\n"
                                                                   << valueLine << "\r\n";
        regscript::Import(win32::ToWindowsPath(script), {"C:\\Prog", "C:\\Windows"});
        win32::HKEY key = 0;
        if (win32::RegOpenKeyExA(root, path, 0, win32::KEY_READ, &key))
            return "<no key>";
        char buf[512];
        uint32_t size = sizeof buf, type = 0;
        const auto rc = win32::RegQueryValueExA(key, "V", nullptr, &type, reinterpret_cast<uint8_t*>(buf), &size);
        win32::RegCloseKey(key);
        return rc || type != win32::REG_SZ ? "<no value>" : std::string(buf, size ? size - 1 : 0);
    }

    static inline std::string s_reports;
    win32::TempFolder m_folder;
    bool m_hadLocale = false;
    std::string m_locale;
};

TEST_F(LegacyResults, InputsAndTheirOutputs)
{
    using win32::HKEY_CURRENT_USER;
    using win32::HKEY_USERS;
    const struct Case {
        const char* input;
        std::function<std::string()> output;
        const char* expected;
    } cases[] = {
        // Fraction digits are those of the value as written, cut, not rounded.
        {"%.1f of 2.3", [] { return Formatted("%.1f", 2.3); }, "2.3"},
        {"%.2f of 0.29", [] { return Formatted("%.2f", 0.29); }, "0.29"},
        {"%.2f of 1.999", [] { return Formatted("%.2f", 1.999); }, "1.99"},
        {"%.3f of 2.71828", [] { return Formatted("%.3f", 2.71828); }, "2.718"},
        {"%f of 0.1 + 0.2", [] { return Formatted("%f", 0.1 + 0.2); }, "0.3000000000"},
        {"%.1f of -0.05", [] { return Formatted("%.1f", -0.05); }, "-0.0"},
        {"%.4e of 1e-7", [] { return Formatted("%.4e", 1e-7); }, "0.0000"},
        {"%.2f of 4294967298.5", [] { return Formatted("%.2f", 4294967298.5); }, "2.50"},
        // The system's short date, ", ", its time without seconds.
        {"14:05:08 on 2026-12-21", [] { return DateTimeText(2026, 12, 21, 14, 5); }, "12/21/26, 14:05"},
        {"00:00 on 1980-01-01", [] { return DateTimeText(1980, 1, 1, 0, 0); }, "01/01/80, 00:00"},
        {"month 13", [] { return DateTimeText(2000, 13, 1, 0, 0); }, ""},
        {"a target of 6 characters", [] { return DateTimeText(2026, 12, 21, 14, 5, 6); }, "12/21"},
        {"a buffering request no record can be made for", [this] { return RequestWithoutBuffering(); }, "16385"},
        // A report after every chunk, the last one too, then the closing one.
        {"copy of 10 bytes", [this] { return CopyReports(10); }, "0/10 10/10 10/10"},
        {"copy of 70000 bytes (two chunks)", [this] { return CopyReports(70000); },
         "0/70000 63488/70000 70000/70000 70000/70000"},
        // A quoted value ends at the last quote on its line.
        {"\"V\"=\"say \"hi\" now\"",
         [this] { return Imported("[HKEY_CURRENT_USER\\Software\\Q]", "\"V\"=\"say \"hi\" now\"",
                                  HKEY_CURRENT_USER, "Software\\Q"); },
         "say \"hi\" now"},
        {"\"V\"=\"a\\\"b\\\\c\" trailing",
         [this] { return Imported("[HKEY_CURRENT_USER\\Software\\E]", "\"V\"=\"a\\\"b\\\\c\" trailing",
                                  HKEY_CURRENT_USER, "Software\\E"); },
         "a\"b\\c"},
        {"\"V\"=\"unclosed",
         [this] { return Imported("[HKEY_CURRENT_USER\\Software\\U]", "\"V\"=\"unclosed", HKEY_CURRENT_USER,
                                  "Software\\U"); },
         "<no value>"},
        {"[HKEY_USERS\\.DEFAULT\\Software\\Fonts]",
         [this] { return Imported("[HKEY_USERS\\.DEFAULT\\Software\\Fonts]", "\"V\"=\"users\"", HKEY_USERS,
                                  ".DEFAULT\\Software\\Fonts"); },
         "users"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(c.output(), c.expected);
    }
}

} // namespace
