/*
 * Drives the registry through its public calls and checks both what they answer and what lands in
 * the file. The fixture points the process-wide registry at a file in a temporary folder before a
 * test and back at the default after it. Tests that must see stored data rather than memory either
 * set the same file again, which stands in for a fresh process, or replace the file behind the
 * registry's back. QueryString opens, reads and closes in one step, so most checks need no handle
 * of their own.
 */
#include "Platform/Win32/Registry.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// GoogleTest builds a new fixture object for each test, so no test inherits the folder object or
// the file path of another.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { win32::SetRegistryFile(m_file); }
    // The chosen file is state of the whole process, so it is reset while m_folder still exists;
    // otherwise the registry would go on naming a file of a finished test.
    void TearDown() override { win32::SetRegistryFile(""); }

    // Reads the disk directly, past the registry, so a test can check the written format itself. A
    // missing file gives an empty string.
    std::string FileText() const
    {
        std::ifstream in(m_file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Must stay declared before m_file, whose initializer uses it: members are initialized in
    // order of declaration.
    win32::TempFolder m_folder;
    std::string m_file = m_folder / "sub/registry.reg";
};

// Failures come back as marker texts, so a failing EXPECT_EQ prints which step went wrong: "<no
// key>" when the open fails, "<no value>" when the query fails, the type is not REG_SZ or the
// value does not fit in 512 bytes with its terminator.
std::string QueryString(win32::HKEY root, const char* path, const char* name)
{
    win32::HKEY key = 0;
    if (win32::RegOpenKeyExA(root, path, 0, win32::KEY_READ, &key) != win32::ERROR_SUCCESS)
        return "<no key>";
    char buf[512];
    uint32_t size = sizeof buf, type = 0;
    auto rc = win32::RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(buf), &size);
    win32::RegCloseKey(key);
    // The test for zero also protects the size - 1 below, which would wrap to a huge length.
    if (rc != win32::ERROR_SUCCESS || type != win32::REG_SZ || size == 0)
        return "<no value>";
    // The size counts the terminator: "2" comes back with size 2 and becomes a string of length 1.
    return std::string(buf, size - 1);
}

// Writes one value of each kind, checks the file's text, then reads all of them back after a
// reload.
TEST_F(RegistryTest, ValuesRoundTripThroughTheFile)
{
    win32::HKEY key = 0;
    uint32_t disposition = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, "SOFTWARE\\Veltrane\\CommonFiles", 0, nullptr, 0,
                                     win32::KEY_ALL_ACCESS, nullptr, &key, &disposition),
              win32::ERROR_SUCCESS);
    EXPECT_EQ(disposition, win32::REG_CREATED_NEW_KEY);
    // Holds a backslash and quotes, the characters that need escaping in the file's quoted
    // strings.
    const char home[] = "D:\\Shared \"Files\"";
    ASSERT_EQ(win32::RegSetValueExA(key, "VeltraneHome", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(home),
                                    sizeof home),
              win32::ERROR_SUCCESS);
    uint32_t dword = 0xDEADBEEF;
    ASSERT_EQ(win32::RegSetValueExA(key, "Count", 0, win32::REG_DWORD, reinterpret_cast<const uint8_t*>(&dword), 4),
              win32::ERROR_SUCCESS);
    // The bytes run through i * 7 modulo 256, so they start with a zero byte and go past 127 (i =
    // 59 gives 413, stored as 157). Code that stopped at a zero or treated the data as text would
    // not return them intact.
    std::string blob(60, '\0');
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>(i * 7);
    ASSERT_EQ(win32::RegSetValueExA(key, "Blob", 0, win32::REG_BINARY, reinterpret_cast<const uint8_t*>(blob.data()),
                                    static_cast<uint32_t>(blob.size())),
              win32::ERROR_SUCCESS);
    // A line break inside a value has to survive a format that is made of lines. The null name
    // stores it as the key's default value, read back below under the name "".
    const char lines[] = "two\nlines";
    ASSERT_EQ(win32::RegSetValueExA(key, nullptr, 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(lines),
                                    sizeof lines - 1), // no terminator given: one is added
              win32::ERROR_SUCCESS);
    win32::RegCloseKey(key);

    EXPECT_NE(FileText().find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrane\\CommonFiles]"), std::string::npos);
    // In the file the backslash is doubled and each quote gets a backslash before it.
    EXPECT_NE(FileText().find("\"VeltraneHome\"=\"D:\\\\Shared \\\"Files\\\"\""), std::string::npos);

    // A fresh read of the file, as another process would make it.
    win32::SetRegistryFile(m_file);
    // Key path and value name are given in another case than they were written, so this also
    // checks that lookups ignore case.
    EXPECT_EQ(QueryString(win32::HKEY_LOCAL_MACHINE, "software\\veltrane\\commonfiles", "veltranehome"), home);
    EXPECT_EQ(QueryString(win32::HKEY_LOCAL_MACHINE, "SOFTWARE\\Veltrane\\CommonFiles", ""), "two\nlines");
    ASSERT_EQ(win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, "SOFTWARE\\Veltrane\\CommonFiles", 0, win32::KEY_READ, &key),
              win32::ERROR_SUCCESS);
    uint32_t type = 0, size = 4, got = 0;
    EXPECT_EQ(win32::RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<uint8_t*>(&got), &size),
              win32::ERROR_SUCCESS);
    EXPECT_EQ(type, win32::REG_DWORD);
    EXPECT_EQ(got, 0xDEADBEEF);
    std::string back(100, '\0');
    // Ten bytes are too few for the blob: the call must fail and put the needed 60 into size. The
    // next call passes that 60 straight back, which the 100-byte buffer can hold.
    size = 10;
    EXPECT_EQ(win32::RegQueryValueExA(key, "Blob", nullptr, &type, reinterpret_cast<uint8_t*>(back.data()), &size),
              win32::ERROR_MORE_DATA);
    EXPECT_EQ(size, 60u);
    EXPECT_EQ(win32::RegQueryValueExA(key, "Blob", nullptr, &type, reinterpret_cast<uint8_t*>(back.data()), &size),
              win32::ERROR_SUCCESS);
    EXPECT_EQ(back.substr(0, size), blob);
    // A key opened for reading refuses writes.
    EXPECT_EQ(win32::RegSetValueExA(key, "x", 0, win32::REG_DWORD, reinterpret_cast<const uint8_t*>(&dword), 4),
              win32::ERROR_ACCESS_DENIED);
    EXPECT_EQ(win32::RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), win32::ERROR_FILE_NOT_FOUND);
    win32::RegCloseKey(key);
    // A handle is good for one close; the second must be refused, not accepted silently.
    EXPECT_EQ(win32::RegCloseKey(key), win32::ERROR_INVALID_HANDLE);
}

// The handle to A stays open while the file is replaced, then is used to write. That write must
// merge B from the new file before saving, or B would be lost.
TEST_F(RegistryTest, TakesInWhatAnotherWriterSaved)
{
    win32::HKEY key = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, "Software\\A", 0, nullptr, 0, win32::KEY_ALL_ACCESS,
                                     nullptr, &key, nullptr),
              win32::ERROR_SUCCESS);
    const char one[] = "1";
    ASSERT_EQ(win32::RegSetValueExA(key, "one", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(one), 2), 0);

    // Another process adds a key and rewrites the file.
    std::string text = FileText() + "[HKEY_CURRENT_USER\\Software\\B]\n\"two\"=\"2\"\n\"bad line\n";
    // The stream is a temporary, so it is closed and its text written out by the end of this
    // statement, before the rename puts the complete file in place. The text ends in a value line
    // with no closing quote, which must not cost the good lines before it.
    std::ofstream(m_file + ".x") << text;
    ASSERT_EQ(std::rename((m_file + ".x").c_str(), m_file.c_str()), 0);

    const char three[] = "3";
    ASSERT_EQ(win32::RegSetValueExA(key, "three", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(three), 2), 0);
    win32::RegCloseKey(key);
    EXPECT_EQ(QueryString(win32::HKEY_CURRENT_USER, "Software\\B", "two"), "2");
    EXPECT_EQ(QueryString(win32::HKEY_CURRENT_USER, "Software\\A", "one"), "1");
    EXPECT_EQ(QueryString(win32::HKEY_CURRENT_USER, "Software\\A", "three"), "3");

    char name[64];
    uint32_t size = sizeof name;
    ASSERT_EQ(win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, "Software", 0, win32::KEY_READ, &key), 0);
    // Index 0 is A and index 1 is B. Index 2 must be past the end, which shows that the merge and
    // the damaged line added no further key.
    EXPECT_EQ(win32::RegEnumKeyExA(key, 1, name, &size), win32::ERROR_SUCCESS);
    EXPECT_STREQ(name, "B");
    // The enumeration call uses size for input and output, so it is set back to the full buffer
    // before each call.
    size = sizeof name;
    EXPECT_EQ(win32::RegEnumKeyExA(key, 2, name, &size), win32::ERROR_NO_MORE_ITEMS);
    win32::RegCloseKey(key);
}

// Creating "P\Q" makes P as well. P is refused while Q exists and goes once Q is deleted, so the
// order of these calls is the test.
TEST_F(RegistryTest, DeletesValuesAndLeafKeysOnly)
{
    win32::HKEY key = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, "P\\Q", 0, nullptr, 0, win32::KEY_ALL_ACCESS, nullptr,
                                     &key, nullptr),
              0);
    win32::RegCloseKey(key);
    EXPECT_EQ(win32::RegDeleteKeyA(win32::HKEY_CURRENT_USER, "P"), win32::ERROR_ACCESS_DENIED);
    EXPECT_EQ(win32::RegDeleteKeyA(win32::HKEY_CURRENT_USER, "P\\Q"), win32::ERROR_SUCCESS);
    EXPECT_EQ(win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, "P\\Q", 0, win32::KEY_READ, &key), win32::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(win32::RegDeleteKeyA(win32::HKEY_CURRENT_USER, "P"), win32::ERROR_SUCCESS);
}

// The expected types come from the machine's own MIME table, so this test needs one that lists pdf
// and html. An extension with no default and no stored key must not open at all.
TEST_F(RegistryTest, DefaultsComeFromTheSystemAndYieldToStoredValues)
{
    EXPECT_EQ(QueryString(win32::HKEY_CLASSES_ROOT, ".pdf", "Content Type"), "application/pdf");
    EXPECT_EQ(QueryString(win32::HKEY_CLASSES_ROOT, ".HTML", "Content Type"), "text/html");
    EXPECT_EQ(QueryString(win32::HKEY_CLASSES_ROOT, ".no-such-ext", "Content Type"), "<no key>");
    // The folder differs between machines, so this asks only that the key can be opened.
    EXPECT_NE(QueryString(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, "CommonFilesDir"),
              "<no key>");

    win32::HKEY key = 0;
    // Nothing is stored under ".pdf" yet, but its default is enough for the key to open, even for
    // writing.
    ASSERT_EQ(win32::RegOpenKeyExA(win32::HKEY_CLASSES_ROOT, ".pdf", 0, win32::KEY_ALL_ACCESS, &key), 0);
    const char type[] = "application/x-ours";
    ASSERT_EQ(win32::RegSetValueExA(key, "Content Type", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(type),
                                    sizeof type),
              0);
    win32::RegCloseKey(key);
    EXPECT_EQ(QueryString(win32::HKEY_CLASSES_ROOT, ".pdf", "Content Type"), type);
}

} // namespace

namespace {

TEST_F(RegistryTest, HiveValuesAndReopenedKeysKeepTheirPlace)
{
    // A value of a hive itself survives a fresh read of the file.
    const char root[] = "at the root";
    // Writes through the predefined handle itself, with no open or create before it. The empty
    // path in the query below likewise names the hive.
    ASSERT_EQ(win32::RegSetValueExA(win32::HKEY_USERS, "Root", 0, win32::REG_SZ,
                                    reinterpret_cast<const uint8_t*>(root), sizeof root),
              win32::ERROR_SUCCESS);
    win32::SetRegistryFile(m_file);
    EXPECT_EQ(QueryString(win32::HKEY_USERS, "", "Root"), root);

    // However often a key is opened again, its handle names that key, never
    // a hive.
    win32::HKEY key = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(win32::HKEY_CURRENT_USER, "Software\\Reopened", 0, nullptr, 0,
                                     win32::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              win32::ERROR_SUCCESS);
    const char value[] = "here";
    ASSERT_EQ(win32::RegSetValueExA(key, "V", 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(value), sizeof value),
              win32::ERROR_SUCCESS);
    win32::RegCloseKey(key);
    // Each round asks for a new handle after closing the last one. However the numbers are handed
    // out, none may fall in 0x80000000 to 0x80000003, where it would be taken for a hive.
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, "Software\\Reopened", 0, win32::KEY_READ, &key),
                  win32::ERROR_SUCCESS);
        ASSERT_FALSE(key >= win32::HKEY_CLASSES_ROOT && key <= win32::HKEY_USERS) << "open number " << i;
        win32::RegCloseKey(key);
    }
    EXPECT_EQ(QueryString(win32::HKEY_CURRENT_USER, "Software\\Reopened", "V"), value);
}

} // namespace
