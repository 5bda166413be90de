/*
 * Writes small registry scripts to a temporary folder, imports them and reads the resulting keys
 * and values back. The fixture first points the registry at a file in that folder; its import
 * helper then runs the importer on a script text, and two readers turn the stored values into
 * something a test can compare. Imports within one test share the registry file, which is how the
 * rule about existing values is checked. The path rule for the script's name needs no registry and
 * is tested without the fixture.
 */
#include "Legacy/RegistryScript.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using win32::HKEY;

class RegistryScript : public ::testing::Test {
protected:
    void SetUp() override { win32::SetRegistryFile(m_folder / "registry.reg"); }
    // Runs before m_folder is destroyed, so the registry path is changed while the folder still
    // exists.
    void TearDown() override { win32::SetRegistryFile(""); }

    // Each call overwrites the same script file but leaves the registry as it is, so a second call
    // imports over the values of the first. The stream is a temporary and has closed before the
    // importer opens the file.
    bool Import(const std::string& text, const std::string& programFolder = "C:\\Prog")
    {
        std::string script = m_folder / "appreg.txt";
        std::ofstream(script, std::ios::binary) << text;
        return regscript::Import(win32::ToWindowsPath(script), {programFolder, "C:\\Windows"});
    }

    // Failures come back as marker texts, so a test can tell a key that was never created from a
    // key without this text value. The stored size counts the terminator: "4" has size 2 and gives
    // one character.
    static std::string Text(HKEY root, const char* path, const char* name)
    {
        HKEY key = 0;
        if (win32::RegOpenKeyExA(root, path, 0, win32::KEY_READ, &key))
            return "<no key>";
        char buf[512];
        uint32_t size = sizeof buf, type = 0;
        auto rc = win32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(buf), &size);
        win32::RegCloseKey(key);
        if (rc || type != win32::REG_SZ)
            return "<no value>";
        return std::string(buf, size ? size - 1 : 0);
    }

    static int64_t Number(HKEY root, const char* path, const char* name)
    {
        HKEY key = 0;
        if (win32::RegOpenKeyExA(root, path, 0, win32::KEY_READ, &key))
            return -1;
        uint32_t value = 0, size = sizeof value, type = 0;
        auto rc = win32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(&value), &size);
        win32::RegCloseKey(key);
        return rc || type != win32::REG_DWORD ? -1 : value;
    }

    win32::TempFolder m_folder;
};

TEST_F(RegistryScript, EscapesAndUncPathsLandInTheRegistry)
{
    // The literals are escaped twice, for C++ and for the script: "Four" has four backslashes in
    // the file and two in the registry. "Lone" has a single backslash before n, which is no escape
    // and stays. The hex line is skipped without closing the key, so "Home" and "Win" after it are
    // still stored.
    ASSERT_TRUE(Import("REGEDIT4\r\n"
                       "\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Veltrane\\Tarnwell65]\r\n"
                       "\"Share\"=\"\\\\\\\\server\\\\share\\\\fonts\"\r\n"
                       "\"Quoted\"=\"say \\\"hi\\\" \\\\ done\"\r\n"
                       "\"Four\"=\"a\\\\\\\\b\"\r\n"
                       "\"Lone\"=\"C:\\new\"\r\n"
                       "@=\"default text\"\r\n"
                       "\"Count\"=dword:10\r\n"
                       "\"Bytes\"=hex:01,02\r\n"
                       "\"Home\"=\"TarnwellDir\\\\plugins\"\r\n"
                       "\"Win\"=\"WindowsDir\\\\fonts\"\r\n"));
    const char* key = "Software\\Veltrane\\Tarnwell65";
    HKEY hklm = win32::HKEY_LOCAL_MACHINE;
    EXPECT_EQ(Text(hklm, key, "Share"), "\\\\server\\share\\fonts");
    EXPECT_EQ(Text(hklm, key, "Quoted"), "say \"hi\" \\ done");
    EXPECT_EQ(Text(hklm, key, "Four"), "a\\\\b") << "each escaped pair is one backslash";
    EXPECT_EQ(Text(hklm, key, "Lone"), "C:\\new");
    EXPECT_EQ(Text(hklm, key, ""), "default text");
    EXPECT_EQ(Number(hklm, key, "Count"), 10) << "decimal, not hexadecimal";
    EXPECT_EQ(Text(hklm, key, "Bytes"), "<no value>");
    EXPECT_EQ(Text(hklm, key, "Home"), "C:\\Prog\\plugins");
    EXPECT_EQ(Text(hklm, key, "Win"), "C:\\Windows\\fonts");
}

TEST_F(RegistryScript, ExistingValuesStayButPlaceholdersFollowTheProgram)
{
    const std::string script = "REGEDIT4\n"
                               "[HKEY_CURRENT_USER\\Software\\App]\n"
                               "\"Name\"=\"first\"\n"
                               "\"Dir\"=\"TarnwellDir\"\n"
                               "\"N\"=dword:1\n";
    ASSERT_TRUE(Import(script, "C:\\Old"));
    // All three values exist by now. Only "Dir" starts with a placeholder, so it alone is written
    // again, with the new folder.
    ASSERT_TRUE(Import("REGEDIT4\n"
                       "[HKEY_CURRENT_USER\\Software\\App]\n"
                       "\"Name\"=\"second\"\n"
                       "\"Dir\"=\"TarnwellDir\"\n"
                       "\"N\"=dword:2\n",
                       "C:\\New"));
    HKEY hkcu = win32::HKEY_CURRENT_USER;
    EXPECT_EQ(Text(hkcu, "Software\\App", "Name"), "first");
    EXPECT_EQ(Text(hkcu, "Software\\App", "Dir"), "C:\\New");
    EXPECT_EQ(Number(hkcu, "Software\\App", "N"), 1);
}

TEST_F(RegistryScript, BlocksHeadersAndMalformedLines)
{
    // The header compares by exact case, so the import ends before any key is created.
    EXPECT_FALSE(Import("regedit4\n[HKEY_CURRENT_USER\\Software\\Lower]\n\"A\"=\"x\"\n"));
    EXPECT_EQ(Text(win32::HKEY_CURRENT_USER, "Software\\Lower", "A"), "<no key>");

    // "Dropped" follows "Two" without an empty line, so its key line is read as a malformed value
    // line: it closes "Two", and the key is never created. In "Broken" the name ends at the second
    // quote, as Open=, and x follows where = must stand; the key exists by then, but "After" is
    // passed over. The last line has no line end and is still read.
    ASSERT_TRUE(Import("REGEDIT4\n"
                       "[HKEY_CURRENT_USER\\Software\\One]\n"
                       "\"A\"=\"1\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Two]\n"
                       "\"B\"=\"2\"\n"
                       "[HKEY_CURRENT_USER\\Software\\Dropped]\n"
                       "\"C\"=\"3\"\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Broken]\n"
                       "\"Open=\"x\"\n"
                       "\"After\"=\"skipped\"\n"
                       "\n"
                       "[HKEY_USERS\\Software\\Users]\n"
                       "\"D\"=\"4\"\n"
                       "\n"
                       "[NoRoot]\n"
                       "\n"
                       "[HKEY_CURRENT_USER\\Software\\Last]\n"
                       "\"E\"=\"5\""));
    HKEY hkcu = win32::HKEY_CURRENT_USER;
    EXPECT_EQ(Text(hkcu, "Software\\One", "A"), "1");
    EXPECT_EQ(Text(hkcu, "Software\\Two", "B"), "2");
    EXPECT_EQ(Text(hkcu, "Software\\Dropped", "C"), "<no key>");
    EXPECT_EQ(Text(hkcu, "Software\\Broken", "After"), "<no value>");
    EXPECT_EQ(Text(hkcu, "Software\\Last", "E"), "5");
    EXPECT_EQ(Text(win32::HKEY_USERS, "Software\\Users", "D"), "4");
}

TEST(RegistryScriptPath, BesideTheProgram)
{
    EXPECT_EQ(regscript::ScriptPathFor("C:\\Apps\\x.exe"), "C:\\Apps\\xreg.txt");
    // The only dot belongs to the folder, so the file name has no extension.
    EXPECT_EQ(regscript::ScriptPathFor("C:\\Apps.1\\tool"), "");
    // Only the last extension is replaced: a.b.c keeps a.b.
    EXPECT_EQ(regscript::ScriptPathFor("\\usr\\bin\\a.b.c"), "\\usr\\bin\\a.breg.txt");
}

} // namespace
