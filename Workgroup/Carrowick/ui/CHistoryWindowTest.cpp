/*
 * Runs the history window from log to screen: entries are appended to a log in a temporary folder,
 * the window is opened on a scripted dialog host, and its rows, shown text and size limits are
 * compared. The fixture redirects the log path and the dialog host before each of its tests and
 * undoes both afterwards. Row drawing and date text need neither, so they are tested straight from
 * an item or a number.
 */
#include "Workgroup/Carrowick/ui/CHistoryWindow.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CHistoryLogFile::SetLogPath(win32::ToWindowsPath(m_dir.Path() + "/history.log"));
        mfc::SetDialogHost(&m_host);
    }
    // The host pointer is cleared here because m_host is a member and is destroyed with the
    // fixture.
    void TearDown() override
    {
        mfc::SetDialogHost(nullptr);
        CHistoryLogFile::SetLogPath("");
    }

    // Each call uses its own log object, which is gone before a window opens. ASSERT_TRUE requires
    // a void function, and its failure leaves only this helper, not the calling test.
    void Log(const std::string& item, int32_t status, const char* detail, uint32_t time = 1700000000)
    {
        CHistoryLogFile log;
        CHistoryLogEntry entry(item.c_str(), status, detail);
        entry.SetTime(time);
        ASSERT_TRUE(log.Append(entry));
    }

    win32::TempFolder m_dir;
    mfc::ScriptedDialogHost m_host;
};

TEST_F(HistoryWindowTest, NewestFirstWithSizesFromTheDisk)
{
    std::string file = m_dir.Path() + "/c.txt";
    std::ofstream(file) << std::string(2048, 'c');
    Log("C:\\a.txt", 4, "http://h/dav/");
    Log("b.txt", 9, "Not%20found");
    Log(win32::ToWindowsPath(file), 8, "D:\\in");
    // Declared before the window because the callback holds a reference to it; locals are
    // destroyed in reverse, so the flag outlives the window even when an ASSERT returns early.
    bool closed = false;
    auto window = OpenHistoryWindow([&] { closed = true; });
    ASSERT_TRUE(window);
    ASSERT_EQ(window->Rows().size(), 3u);
    // All three entries carry the same default time, so this order cannot come from comparing
    // times: the entry appended last is row 0.
    EXPECT_EQ(window->Rows()[0].status, 8);
    EXPECT_EQ(window->Rows()[0].size, 2048u);
    EXPECT_EQ(window->Rows()[2].itemPath, "C:\\a.txt");
    EXPECT_EQ(window->Rows()[2].size, 0u);  // no such file
    auto shown = m_host.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, IDD_HISTORY);
    EXPECT_NE(shown[0].transcript.find("Item\tSize\tDate\tStatus"), std::string::npos);
    EXPECT_LT(shown[0].transcript.find("c.txt"), shown[0].transcript.find("! b.txt"));
    EXPECT_TRUE(window->PreTranslateKey(0x1B));
    window.reset();
    EXPECT_TRUE(closed);
}

TEST_F(HistoryWindowTest, EmptyWithoutLog)
{
    auto window = OpenHistoryWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Rows().empty());
}

TEST(HistoryRows, ByStatus)
{
    struct Case {
        int32_t status;
        uint32_t statusIcon;
        uint32_t itemIcon;
        bool red;
        const char* size;
        const char* text;
    };
    // The item's size stays 0 throughout, so "-", "0   " and the empty size come from the status
    // alone. Where the detail is shown, "Not%20found" must appear decoded.
    const Case cases[] = {
        {9, 2002, 2007, true, "-", "Error downloading Not found"},
        {1, 0, 0, false, "", "Unknown status"},
        {22, 0, 0, false, "", ""},
        {16, 2001, 2006, false, "", "Folder created in Not found"},
        {7, 2004, 2005, false, "0   ", "Upload skipped"},
        {17, 2002, 2008, true, "", "Error creating folder Not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CHistoryListItem item;
        item.itemPath = "plain-name";
        item.status = c.status;
        item.detail = "Not%20found";
        HistoryRow row = DrawHistoryRow(item);
        EXPECT_EQ(row.statusIcon, c.statusIcon);
        EXPECT_EQ(row.itemIcon, c.itemIcon);
        EXPECT_EQ(row.red, c.red);
        EXPECT_EQ(row.size, c.size);
        EXPECT_EQ(row.status, c.text);
        EXPECT_EQ(row.name, "plain-name");  // no backslash: the whole path
    }
}

TEST(HistoryRows, DateInTheThreadsLanguage)
{
    // 1700000000 is 22:13:20 UTC on 14 November 2023; without a fixed time zone the expected hour
    // would depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    SetThreadLocale(kLocaleEnglish);
    EXPECT_EQ(HistoryDateText(1700000000), "11/14/2023 @ 10:13 PM");
    SetThreadLocale(1031);
    EXPECT_EQ(HistoryDateText(1700000000), "14.11.2023 @ 22:13");
    SetThreadLocale(kLocaleEnglish);
}

TEST_F(HistoryWindowTest, FirstSizeIsTheMinimum)
{
    CHistoryWindow window;
    auto first = window.OnSize(600, 400);
    EXPECT_EQ(first, std::make_pair(600, 400));
    // Width and height are limited separately: 300 is raised to 600 while 500 stays, and below 800
    // stays while 100 is raised to 400.
    EXPECT_EQ(window.OnSize(300, 500), std::make_pair(600, 500));
    EXPECT_EQ(window.OnSize(800, 100), std::make_pair(800, 400));
}

} // namespace
