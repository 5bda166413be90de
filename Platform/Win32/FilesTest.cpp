/*
 * Runs the Win32 file layer against real files in temporary folders and compares its answers with
 * what the host's file system shows. Files are mostly prepared and inspected through native paths
 * with streams or POSIX calls, while the layer gets the same names through ToWindowsPath, so the
 * two sides check each other. Error codes are read straight after the call that failed, since a
 * later call may set its own. The current folder and the free-space source belong to the whole
 * process, so the tests that change them put them back.
 */
#include "Platform/Win32/Files.h"

#include "Platform/Win32/FreeSpace.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

// Takes a native path, not a Windows one. A file that cannot be opened gives an empty string, so a
// comparison with non-empty text also proves that the file exists.
std::string Read(const std::string& native)
{
    // Binary mode and the stream buffer copy keep every byte, including the NUL that the replacing
    // test writes.
    std::ifstream in(native, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Files, ReadOnlyAttributeGuardsDeleteAndCopy)
{
    win32::TempFolder t;
    std::string file = win32::ToWindowsPath(t / "a.txt");
    std::ofstream(t / "a.txt") << "old";
    std::ofstream(t / "b.txt") << "new";
    std::string other = win32::ToWindowsPath(t / "b.txt");

    EXPECT_EQ(win32::GetFileAttributesA(file.c_str()) & win32::FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(win32::SetFileAttributesA(file.c_str(), win32::FILE_ATTRIBUTE_READONLY));
    EXPECT_NE(win32::GetFileAttributesA(file.c_str()) & win32::FILE_ATTRIBUTE_READONLY, 0u);

    // The layer enforces read-only itself, so this holds for root as well.
    EXPECT_FALSE(win32::DeleteFileA(file.c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ACCESS_DENIED);
    // The source is writable here, so the refusal can only come from the target's read-only
    // attribute.
    EXPECT_FALSE(win32::CopyFileA(other.c_str(), file.c_str(), false));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ACCESS_DENIED);
    EXPECT_EQ(Read(t / "a.txt"), "old");
    // NORMAL carries no read-only bit, so setting it gives the owner write permission back. The
    // same copy that was refused above then succeeds.
    ASSERT_TRUE(win32::SetFileAttributesA(file.c_str(), win32::FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(win32::CopyFileA(other.c_str(), file.c_str(), false));
    EXPECT_EQ(Read(t / "a.txt"), "new");
    // The target is writable by now, so failIfExists alone causes this refusal, and the code is
    // ERROR_FILE_EXISTS instead of ERROR_ACCESS_DENIED.
    EXPECT_FALSE(win32::CopyFileA(other.c_str(), file.c_str(), true));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_EXISTS);
    EXPECT_TRUE(win32::DeleteFileA(file.c_str()));
    EXPECT_EQ(win32::GetFileAttributesA(file.c_str()), win32::INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);

    // Nothing sets the hidden attribute: the leading dot of the name is enough.
    std::string hidden = win32::ToWindowsPath(t / ".h");
    std::ofstream(t / ".h") << "";
    EXPECT_NE(win32::GetFileAttributesA(hidden.c_str()) & win32::FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(win32::GetFileAttributesA(win32::ToWindowsPath(t.Path()).c_str()) & win32::FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(Files, CopyFailureLeavesNoTemporary)
{
    win32::TempFolder t;
    std::string missing = win32::ToWindowsPath(t / "missing");
    std::string target = win32::ToWindowsPath(t / "target");
    EXPECT_FALSE(win32::CopyFileA(missing.c_str(), target.c_str(), false));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);
    win32::WIN32_FIND_DATAA data;
    // The pattern would catch a temporary left beside the target under a name made of a dot, the
    // target's name and any ending.
    EXPECT_EQ(win32::FindFirstFileA((win32::ToWindowsPath(t.Path()) + "\\.target*").c_str(), &data),
              win32::INVALID_HANDLE_VALUE);
}

TEST(Files, WriteReplacingKeepsTheModeAndLeavesNoTemporary)
{
    win32::TempFolder t;
    std::ofstream(t / "kept") << "old";
    // 0640 differs from the 0644 that a new file gets, so a mode that was reset instead of kept
    // would show.
    ASSERT_EQ(::chmod((t / "kept").c_str(), 0640), 0);
    std::string kept = win32::ToWindowsPath(t / "kept");
    ASSERT_TRUE(win32::WriteFileReplacing(kept.c_str(), "new"));
    EXPECT_EQ(Read(t / "kept"), "new");
    struct stat st;
    ASSERT_EQ(::stat((t / "kept").c_str(), &st), 0);
    // st_mode also holds the file type; the mask leaves the permission and set-id bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    std::string fresh = win32::ToWindowsPath(t / "fresh");
    // The length is given because a view made from the bare literal would end at the NUL and hold
    // one byte instead of three.
    ASSERT_TRUE(win32::WriteFileReplacing(fresh.c_str(), std::string_view("a\0b", 3)));
    EXPECT_EQ(Read(t / "fresh"), std::string("a\0b", 3));
    ASSERT_EQ(::stat((t / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A folder in the way: the old content stays and no temporary is left.
    std::string missingFolder = win32::ToWindowsPath(t / "none/x");
    EXPECT_FALSE(win32::WriteFileReplacing(missingFolder.c_str(), "x"));
    win32::WIN32_FIND_DATAA data;
    // Only names starting with a dot match, so "kept" and "fresh" stay out of the result and a
    // leftover dot-named temporary would stand beside "." and "..".
    win32::HANDLE find = win32::FindFirstFileA((win32::ToWindowsPath(t.Path()) + "\\.*").c_str(), &data);
    std::set<std::string> names;
    // The first name is already in data when the search opens, so the body runs before
    // FindNextFileA is asked for another. A failed search skips the loop and leaves the set empty,
    // which the comparison below reports.
    for (bool more = find != win32::INVALID_HANDLE_VALUE; more; more = win32::FindNextFileA(find, &data))
        names.insert(data.cFileName);
    win32::FindClose(find);
    EXPECT_EQ(names, (std::set<std::string>{".", ".."}));
}

TEST(Files, MoveRefusesAnExistingTargetUnlessAsked)
{
    win32::TempFolder t;
    std::ofstream(t / "a") << "a";
    std::ofstream(t / "b") << "b";
    std::string a = win32::ToWindowsPath(t / "a"), b = win32::ToWindowsPath(t / "b");
    EXPECT_FALSE(win32::MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(win32::SetFileAttributesA(b.c_str(), win32::FILE_ATTRIBUTE_READONLY));
    // The replace flag lifts the refusal of an existing target but not that of a read-only one, so
    // the error changes from ERROR_ALREADY_EXISTS to ERROR_ACCESS_DENIED.
    EXPECT_FALSE(win32::MoveFileExA(a.c_str(), b.c_str(), win32::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ACCESS_DENIED);
    ASSERT_TRUE(win32::SetFileAttributesA(b.c_str(), win32::FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(win32::MoveFileExA(a.c_str(), b.c_str(), win32::MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read(t / "b"), "a");
    // A change of case only is a rename of the file onto itself.
    std::string upper = win32::ToWindowsPath(t / "B");
    EXPECT_TRUE(win32::MoveFileA(b.c_str(), upper.c_str()));
    EXPECT_EQ(Read(t / "B"), "a");
}

TEST(Files, FoldersAndCurrentFolder)
{
    win32::TempFolder t;
    std::string d = win32::ToWindowsPath(t / "d");
    EXPECT_TRUE(win32::CreateDirectoryA(d.c_str()));
    EXPECT_FALSE(win32::CreateDirectoryA(d.c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is created. Here its parent d\x does not exist, which is
    // reported as a missing path.
    EXPECT_FALSE(win32::CreateDirectoryA((d + "\\x\\y").c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);

    char before[win32::MAX_PATH];
    // Kept so that the process can return to where it was; the current folder is shared by every
    // test in this program.
    ASSERT_GT(win32::GetCurrentDirectoryA(sizeof before, before), 0u);
    ASSERT_TRUE(win32::SetCurrentDirectoryA(d.c_str()));
    char now[win32::MAX_PATH];
    uint32_t n = win32::GetCurrentDirectoryA(sizeof now, now);
    EXPECT_EQ(std::string(now, n), d);
    // Success answers the length without the terminator, but a buffer that is too small answers
    // the size needed with it, hence the extra 1.
    EXPECT_EQ(win32::GetCurrentDirectoryA(2, now), d.size() + 1);
    // Leaves d before it is removed below.
    ASSERT_TRUE(win32::SetCurrentDirectoryA(before));
    EXPECT_FALSE(win32::SetCurrentDirectoryA((d + "\\none").c_str()));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(win32::RemoveDirectoryA(d.c_str()));

    uint64_t free = 0, total = 0;
    EXPECT_TRUE(win32::GetDiskFreeSpaceExA(win32::ToWindowsPath(t.Path()).c_str(), &free, &total, nullptr));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
}

// Stands in for the file systems with fixed figures and knows the root "D:\" only. With clusters
// of 4096 bytes the free figure is 5 * 2^20 + 3 = 5242883 whole clusters and 100 bytes over. The
// total, 2^50 bytes, is 2^38 clusters, more than 32 bits can count.
bool FixedFreeSpace(const std::string& root, uint64_t* freeBytes, uint64_t* totalBytes)
{
    if (root != "D:\\")
        return false;
    *freeBytes = (uint64_t(5) << 32) + 4096 * 3 + 100; // past 32 bits of bytes
    *totalBytes = uint64_t(1) << 50;
    return true;
}

TEST(Files, FreeSpaceInClustersFromTheFileSystemOrATestSource)
{
    win32::TempFolder t;
    uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
    ASSERT_TRUE(win32::GetDiskFreeSpaceA(win32::ToWindowsPath(t.Path()).c_str(), &sectors, &bytes, &freeClusters, &total));
    // The cast comes first so that the whole product is computed in 64 bits.
    EXPECT_GT(uint64_t(sectors) * bytes * total, 0u);
    EXPECT_LE(freeClusters, total);

    win32::SetFreeSpaceSource(FixedFreeSpace);
    ASSERT_TRUE(win32::GetDiskFreeSpaceA("D:\\", &sectors, &bytes, &freeClusters, &total));
    // The 100 bytes beyond the last whole cluster are gone from the product.
    EXPECT_EQ(uint64_t(freeClusters) * sectors * bytes, (uint64_t(5) << 32) + 4096 * 3) << "whole clusters";
    EXPECT_EQ(total, UINT32_MAX) << "clamped, never wrapped";
    // The source answers false for this root, and the call passes that on as a failure instead of
    // asking the real file system.
    EXPECT_FALSE(win32::GetDiskFreeSpaceA("E:\\", &sectors, &bytes, &freeClusters, &total));
    // Null brings the real file systems back for whatever runs next.
    win32::SetFreeSpaceSource(nullptr);
}

TEST(Files, FindFirstNextMatchesWithoutRegardToCase)
{
    win32::TempFolder t;
    for (const char* name : {"a.TXT", "b.txt", "c.doc"})
        std::ofstream(t / name) << name;
    std::string folder = win32::ToWindowsPath(t.Path());
    win32::WIN32_FIND_DATAA data;
    win32::HANDLE h = win32::FindFirstFileA((folder + "\\*.txt").c_str(), &data);
    ASSERT_NE(h, win32::INVALID_HANDLE_VALUE);
    // FindFirstFileA delivers the first match itself, so it is stored before the loop. A set is
    // used because the order of a folder's entries is not fixed.
    std::set<std::string> names{data.cFileName};
    while (win32::FindNextFileA(h, &data))
        names.insert(data.cFileName);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_NO_MORE_FILES);
    EXPECT_TRUE(win32::FindClose(h));
    EXPECT_FALSE(win32::FindClose(h)); // stale handle
    EXPECT_EQ(names, (std::set<std::string>{"a.TXT", "b.txt"}));

    h = win32::FindFirstFileA((folder + "\\*.*").c_str(), &data);
    ASSERT_NE(h, win32::INVALID_HANDLE_VALUE);
    // Starts at 1 for the match that FindFirstFileA already delivered; three files and the two dot
    // entries make 5.
    size_t count = 1;
    while (win32::FindNextFileA(h, &data))
        ++count;
    win32::FindClose(h);
    EXPECT_EQ(count, 5u); // with "." and ".."

    EXPECT_EQ(win32::FindFirstFileA((folder + "\\*.pdf").c_str(), &data), win32::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_FILE_NOT_FOUND);
    // A missing folder and a folder without a match both give INVALID_HANDLE_VALUE; the error code
    // tells them apart.
    EXPECT_EQ(win32::FindFirstFileA((folder + "\\none\\*").c_str(), &data), win32::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_PATH_NOT_FOUND);
}

TEST(Files, TempFileNamesAreCreatedOnce)
{
    win32::TempFolder t;
    std::string folder = win32::ToWindowsPath(t.Path());
    char first[win32::MAX_PATH], second[win32::MAX_PATH];
    // The prefix is longer than three characters on purpose: only "vtx" may appear in the name.
    uint32_t a = win32::GetTempFileNameA(folder.c_str(), "vtxyz", 0, first);
    uint32_t b = win32::GetTempFileNameA(folder.c_str(), "vtxyz", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    // Searching backwards from position 0 can only match at the start, so this tests for a
    // beginning of folder\vtx.
    EXPECT_EQ(std::string(first).rfind(folder + "\\vtx", 0), 0u);
    EXPECT_NE(win32::GetFileAttributesA(first), win32::INVALID_FILE_ATTRIBUTES);
    // A number other than 0 is used as given, in upper-case hex without padding. This overwrites
    // first, so the checks on the created file must come before it.
    EXPECT_EQ(win32::GetTempFileNameA(folder.c_str(), "p", 0x1A2B, first), 0x1A2Bu);
    EXPECT_EQ(std::string(first), folder + "\\p1A2B.TMP");

    char temp[win32::MAX_PATH];
    ASSERT_GT(win32::GetTempPathA(sizeof temp, temp), 0u);
    EXPECT_EQ(std::string(temp).back(), '\\');
}

TEST(Files, TimesConvertBetweenForms)
{
    EXPECT_EQ(win32::FileTimeToUInt64(win32::FileTimeFromUnix(0)), 116444736000000000u);
    // 4102444800 is above 2147483647, the largest signed 32-bit value, so a narrowed time would
    // not come back equal.
    EXPECT_EQ(win32::UnixFromFileTime(win32::FileTimeFromUnix(4102444800)), 4102444800); // 2100: past 32 bits
    // 1601 lies 11644473600 seconds before 1970. One second earlier has no FILETIME and clamps to
    // 0.
    EXPECT_EQ(win32::FileTimeToUInt64(win32::FileTimeFromUnix(-11644473601)), 0u);

    // Built as local time because DOS dates are local. tm counts years from 1900 and months from
    // 0, so this is 29 February 2024, a leap day; the -1 below lets mktime work out daylight
    // saving itself.
    struct tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 1;
    local.tm_mday = 29;
    local.tm_hour = 13;
    local.tm_min = 14;
    // An even second survives the two-second steps of DOS time, which makes the exact comparison
    // after the way back possible.
    local.tm_sec = 16;
    local.tm_isdst = -1;
    win32::FILETIME ft = win32::FileTimeFromUnix(mktime(&local));
    uint16_t date = 0, time = 0;
    ASSERT_TRUE(win32::FileTimeToDosDateTime(ft, &date, &time));
    // Seven bits of year since 1980, four of month, five of day: 44, 2 and 29 give 0x585D.
    EXPECT_EQ(date, ((2024 - 1980) << 9) | (2 << 5) | 29);
    // Five bits of hour, six of minute, five of half seconds: 13, 14 and 16 / 2 = 8 give 0x69C8.
    EXPECT_EQ(time, (13 << 11) | (14 << 5) | 8);
    win32::FILETIME back;
    ASSERT_TRUE(win32::DosDateTimeToFileTime(date, time, &back));
    EXPECT_EQ(win32::FileTimeToUInt64(back), win32::FileTimeToUInt64(ft));
    EXPECT_FALSE(win32::FileTimeToDosDateTime(win32::FileTimeFromUnix(0), &date, &time)); // before 1980
}

TEST(Files, StatKeepsSizesPastFourGigabytes)
{
    win32::TempFolder t;
    int fd = ::open((t / "big").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Sets the size without writing data. Cut to 32 bits, 5 GiB + 3 would read as 1 GiB + 3, so a
    // lost high half would show.
    ASSERT_EQ(::ftruncate(fd, (5ll << 30) + 3), 0); // sparse
    ::close(fd);
    win32::FileStatus st;
    ASSERT_TRUE(win32::Stat(win32::ToWindowsPath(t / "big").c_str(), &st));
    EXPECT_EQ(st.size, (5ull << 30) + 3);
    EXPECT_FALSE(st.isDirectory);
    EXPECT_FALSE(win32::Stat(win32::ToWindowsPath(t / "none").c_str(), &st));
    EXPECT_EQ(win32::Access(win32::ToWindowsPath(t / "big").c_str(), 0), 0);
    EXPECT_EQ(win32::Access(win32::ToWindowsPath(t / "none").c_str(), 0), -1);
}

} // namespace
