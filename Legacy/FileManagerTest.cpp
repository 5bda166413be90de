#include "Legacy/FileBuffering.h"
#include "Legacy/FileManager.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/spoolden-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(win32::ToNativePath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static uint64_t SizeOnDisk(const std::string& path) { return fs::file_size(win32::ToNativePath(path)); }
    static bool Exists(const std::string& path) { return fs::exists(win32::ToNativePath(path)); }

    FMFileSpec Record(const std::string& name, const char* tag = "TEXT")
    {
        FMFileSpec s;
        EXPECT_EQ(FMWInitFS(&s, Path(name).c_str(), tag), kOk);
        return s;
    }

    std::string m_dir;
};

TEST_F(FileManager, NamesOfPaths)
{
    struct Case {
        const char* path;
        const char* name;
        const char* ext;
        const char* dir;
        const char* root;
    };
    const Case cases[] = {
        {"C:\\docs\\report.TXT", "report.TXT", "TXT", "C:\\docs\\", "C:\\"},
        {"\\\\server\\share\\a\\b.x.y", "b.x.y", "y", "\\\\server\\share\\a\\", "\\\\server\\share\\"},
        {"D:name", "name", nullptr, "D:", ""},
        {"/tmp/dir.d/noext", "noext", nullptr, "/tmp/dir.d/", ""},
        {"plain", "plain", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(FMLocateName(c.path), c.name);
        if (c.ext)
            EXPECT_STREQ(FMLocateExt(c.path), c.ext);
        else
            EXPECT_EQ(FMLocateExt(c.path), nullptr);
        char dir[260];
        EXPECT_STREQ(FMExtractDirectory(c.path, dir), c.dir);
        char root[64] = "junk";
        FMGetRootPathName(c.path, root, sizeof root);
        EXPECT_STREQ(root, c.root);
    }
    EXPECT_TRUE(FMFileHasExt("a\\B.TxT", "txt"));
    EXPECT_TRUE(FMFileHasExt("a\\B.TxT", ".txt"));
    EXPECT_FALSE(FMFileHasExt("a.txt\\B", "txt"));
    char small[12] = "unchanged";
    FMGetRootPathName("\\\\server\\share\\x", small, sizeof small); // no room for it
    EXPECT_STREQ(small, "");
}

TEST_F(FileManager, ReadWriteSeekAndEndOfFile)
{
    FMFileSpec s = Record("data.bin");
    ASSERT_EQ(FMOpenCreate(&s), kOk);
    EXPECT_TRUE(s.flags & kFMOpen);
    ASSERT_EQ(FMWrite(&s, 0, 5, "hello"), kOk);
    EXPECT_EQ(FMTell(&s), 5u);
    ASSERT_EQ(FMSeqWrite(&s, 6, " world", nullptr), kOk);
    EXPECT_EQ(FMGetEOF(&s), 11u);

    char buf[16] = {};
    EXPECT_EQ(FMSeek(&s, 11), kOk);
    EXPECT_EQ(FMSeek(&s, 12), kErrPosition);
    EXPECT_EQ(FMTell(&s), 11u);
    uint16_t got = 7;
    EXPECT_EQ(FMSeqRead(&s, 4, buf, &got), kErrEndOfFile);
    EXPECT_EQ(got, 0u);
    ASSERT_EQ(FMSeek(&s, 6), kOk);
    EXPECT_EQ(FMSeqRead(&s, 10, buf, &got), kOk); // only what is left
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    // A read past the end moves the position by what arrived.
    EXPECT_EQ(FMRead(&s, 8, 8, buf), kErrPosition);
    EXPECT_EQ(FMTell(&s), 11u);

    EXPECT_EQ(FMSetEOF(&s, 20), kOk);
    EXPECT_EQ(FMTell(&s), 20u);
    EXPECT_EQ(SizeOnDisk(s.path), 20u);
    EXPECT_EQ(ReadFile(s.path).back(), ' ');
    EXPECT_EQ(FMSetEOF(&s, 4), kOk);
    EXPECT_EQ(SizeOnDisk(s.path), 4u) << "shrinking cuts the file";
    FMClose(&s);
    EXPECT_FALSE(s.flags & kFMOpen);
    EXPECT_EQ(ReadFile(s.path), "hell");
    EXPECT_EQ(FMDelete(&s), kOk);
    EXPECT_FALSE(Exists(s.path));
    EXPECT_EQ(FMDelete(&s), 2) << "the Windows error of a missing file";
}

TEST_F(FileManager, OpenModesAndMissingFiles)
{
    FMFileSpec s = Record("missing");
    EXPECT_EQ(FMOpen(&s, 0), kErrOpen);
    SpErr why = 0;
    EXPECT_FALSE(FMFileExists(&s, &why));
    EXPECT_EQ(why, 2);
    WriteFile(Path("ro"), "abc");
    FMFileSpec r = Record("ro");
    ASSERT_EQ(FMOpen(&r, 0), kOk);
    EXPECT_FALSE(r.flags & kFMWrite);
    EXPECT_NE(FMWrite(&r, 0, 1, "x"), kOk);
    FMClose(&r);
    ASSERT_EQ(FMOpen(&r, 300), kOk);
    EXPECT_TRUE((r.flags & kFMWrite) && (r.flags & kFMShared));
    EXPECT_EQ(FMWrite(&r, 3, 1, "d"), kOk);
    FMClose(&r);
    EXPECT_EQ(ReadFile(Path("ro")), "abcd");
}

TEST_F(FileManager, UnnamedFilesGetTemporaryNames)
{
    FMFileSpec s;
    ASSERT_EQ(FMWInitFS(&s, nullptr, "ZQX"), kOk);
    EXPECT_TRUE(s.flags & kFMUnnamed);
    ASSERT_EQ(FMOpenCreate(&s), kOk);
    std::string made = s.path;
    EXPECT_EQ(std::string(FMLocateName(made.c_str())).substr(0, 3), "ZQX");
    EXPECT_TRUE(Exists(made));
    FMDelete(&s);

    FMFileSpec inFolder;
    ASSERT_EQ(FMWInitFS(&inFolder, (m_dir + "/").c_str(), "AB"), kOk);
    inFolder.flags |= kFMUnnamed;
    ASSERT_EQ(FMCreateTempName(&inFolder), kOk);
    EXPECT_EQ(fs::path(win32::ToNativePath(inFolder.path)).parent_path(), fs::path(m_dir));
    FMFileSpec named = Record("x");
    EXPECT_EQ(FMCreateTempName(&named), kErrSystem);
}

TEST_F(FileManager, RenameReplacesAndPhysicalSizeRoundsToClusters)
{
    WriteFile(Path("a"), "A");
    WriteFile(Path("b"), "old content");
    FMFileSpec a = Record("a"), b = Record("b");
    ASSERT_EQ(FMOpen(&a, 1), kOk);
    ASSERT_EQ(FMRename(&a, &b), kOk);
    EXPECT_TRUE(a.flags & kFMOpen) << "reopened after the move";
    EXPECT_EQ(std::string(a.path), win32::ToWindowsPath(Path("b")));
    EXPECT_FALSE(Exists(Path("a")));
    EXPECT_EQ(ReadFile(Path("b")), "A");

    uint32_t spc = 0, bps = 0, freeC = 0, total = 0;
    ASSERT_TRUE(FMGetDiskFreeSpace(m_dir.c_str(), &spc, &bps, &freeC, &total));
    EXPECT_EQ(FMGetPhysSize(&a), spc * bps);
    FMClose(&a);
    WriteFile(Path("empty"), "");
    FMFileSpec e = Record("empty"), gone = Record("gone");
    EXPECT_EQ(FMGetPhysSize(&e), 0u);
    EXPECT_EQ(FMGetPhysSize(&gone), 0u);
    EXPECT_TRUE(FMSameFile(&a, &b));
    EXPECT_FALSE(FMSameFile(&a, &e));
}

TEST_F(FileManager, TimesAndHandlesNotHeld)
{
    WriteFile(Path("t"), "12345");
    FMFileSpec s = Record("t");
    const uint32_t stamp = (uint32_t{(2020 - 1980) << 9 | 6 << 5 | 15} << 16) | (10 << 11 | 30 << 5 | 4);
    EXPECT_EQ(FMISetTime(&s, stamp), kOk);
    uint32_t t = 0;
    EXPECT_EQ(FMTime(&s, &t), kOk);
    EXPECT_EQ(t, stamp);
    FMFileSpec none;
    FMWInitFS(&none, nullptr, nullptr);
    EXPECT_EQ(FMTime(&none, &t), 2);

    s.flags |= kFMNotHeld;
    ASSERT_EQ(FMOpen(&s, 0), kOk);
    EXPECT_EQ(s.handle, 0u);
    char buf[5];
    EXPECT_EQ(FMRead(&s, 0, 5, buf), kOk);
    EXPECT_EQ(s.handle, 0u) << "closed again after the access";
    // Someone else changes the file meanwhile.
    WriteFile(Path("t"), "changed");
    FMFileSpec other = Record("t");
    ASSERT_EQ(FMISetTime(&other, stamp + (1u << 16)), kOk); // one day later
    EXPECT_EQ(FMRead(&s, 0, 5, buf), kErrFileChanged);
    FMClose(&s);
}

TEST_F(FileManager, CopyKeepsTimeAndCleansUpOnFailure)
{
    std::string content(100000, 'c');
    for (size_t i = 0; i < content.size(); i += 7)
        content[i] = static_cast<char>('a' + i % 26);
    WriteFile(Path("src"), content);
    FMFileSpec src = Record("src"), dst = Record("dst");
    const uint32_t stamp = (uint32_t{(2019 - 1980) << 9 | 1 << 5 | 2} << 16) | (8 << 11);
    ASSERT_EQ(FMISetTime(&src, stamp), kOk);
    ASSERT_EQ(FMCopy(&src, &dst), kOk);
    EXPECT_EQ(ReadFile(Path("dst")), content);
    uint32_t t = 0;
    FMTime(&dst, &t);
    EXPECT_EQ(t, stamp);
    EXPECT_FALSE(dst.flags & kFMOpen);

    std::vector<uint32_t> seen;
    struct Ctx {
        static std::vector<uint32_t>*& Seen()
        {
            static std::vector<uint32_t>* s;
            return s;
        }
        static int16_t StopSecond(int32_t user, uint32_t length, uint32_t done)
        {
            Seen()->push_back(done);
            return Seen()->size() < 2 ? 1 : 0;
        }
    };
    Ctx::Seen() = &seen;
    FMFileSpec dst2 = Record("dst2");
    EXPECT_EQ(FMCopyEx(&src, &dst2, &Ctx::StopSecond, 7), kErrSystem);
    EXPECT_FALSE(Exists(Path("dst2"))) << "a stopped copy deletes its target";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0u);
    EXPECT_EQ(seen[1], 63488u);

    FMFileSpec again = Record("src");
    EXPECT_EQ(FMCopy(&src, &again), kErrCopyOntoItself);
    FMFileSpec missing = Record("nothing");
    EXPECT_EQ(FMCopy(&missing, &dst2), kErrCopySourceMissing);
}

// An installed file system over a string, to count calls.
struct Probe {
    static std::string& Data()
    {
        static std::string d;
        return d;
    }
    static int& Writes()
    {
        static int n;
        return n;
    }
    static SpErr Make(FMFileSpec*, va_list*) { return kOk; }
    static SpErr Open(FMFileSpec*, int16_t) { return kOk; }
    static SpErr Close(FMFileSpec*) { return kOk; }
    static SpErr Read(FMFileSpec*, uint32_t pos, uint16_t n, void* b)
    {
        if (pos + n > Data().size())
            return kErrEndOfFile;
        std::memcpy(b, Data().data() + pos, n);
        return kOk;
    }
    static SpErr Write(FMFileSpec*, uint32_t pos, uint16_t n, const void* b)
    {
        ++Writes();
        Data().replace(pos, n, static_cast<const char*>(b), n);
        return kOk;
    }
    static SpErr Flush(FMFileSpec*) { return kOk; }
    static SpErr SetEOF(FMFileSpec*, uint32_t size)
    {
        Data().resize(size);
        return kOk;
    }
    static uint32_t GetEOF(FMFileSpec*) { return static_cast<uint32_t>(Data().size()); }
};

const FMProcs kProbeProcs = {Probe::Make,  nullptr,     Probe::Open,   nullptr,       Probe::Close, Probe::Read,
                             Probe::Write, Probe::Flush, Probe::SetEOF, Probe::GetEOF, nullptr};

TEST(InstalledFileSystems, IdentifiersAndMissingProcedures)
{
    FMFileSpec s;
    EXPECT_EQ(FMCreateSpec(&s, 4000, "TAG", "x"), kErrUnknownFS);
    FMProcs noOpen = kProbeProcs;
    noOpen.open = nullptr;
    int16_t a = 0, b = 0, designated = kFSDesignationA;
    ASSERT_EQ(FMInstall(&noOpen, &a), kOk);
    ASSERT_EQ(FMInstall(&kProbeProcs, &b), kOk);
    EXPECT_EQ(b, a + 1);
    ASSERT_EQ(FMCreateSpec(&s, a, "TAG", "a name that is far longer than thirty-one characters"), kOk);
    EXPECT_EQ(std::string(s.path), std::string("a name that is far longer than thirty-one characters").substr(0, 31));
    EXPECT_EQ(FMOpen(&s, 0), kErrNoProcedure);
    EXPECT_EQ(FMOpenCreate(&s), kErrNoProcedure);
    ASSERT_EQ(FMCreateSpec(&s, b, "TAG", nullptr), kOk);
    EXPECT_TRUE(s.flags & kFMUnnamed);

    ASSERT_EQ(FMInstall(&kProbeProcs, &designated), kOk);
    EXPECT_EQ(designated, kFSDesignationA);
    EXPECT_EQ(FMCreateSpec(&s, kFSDesignationA, "TAG", "d"), kOk);
    EXPECT_EQ(FMUninstall(kFSDesignationA), kOk);
    EXPECT_EQ(FMCreateSpec(&s, kFSDesignationA, "TAG", "d"), kErrNoProcedure);
    EXPECT_EQ(FMUninstall(b), kOk);
    EXPECT_EQ(FMUninstall(a), kOk);
    // The table shrank past its unused tail: a is no identifier any more.
    EXPECT_EQ(FMCreateSpec(&s, a, "TAG", "x"), kErrUnknownFS);
}

TEST(FileBufferingTest, WriteBehindReachesTheFileOnlyWhenItMust)
{
    int16_t id = 0;
    ASSERT_EQ(FMInstall(&kProbeProcs, &id), kOk);
    FMBufParms parms{512, 0, 0, 0};
    FMBufSetDfltBuffering(id, &parms);
    Probe::Data().clear();
    Probe::Writes() = 0;
    FMFileSpec s;
    ASSERT_EQ(FMCreateSpec(&s, id, "TAG", "buffered"), kOk);
    ASSERT_EQ(FMOpen(&s, 1), kOk);
    EXPECT_NE(s.flags & kFMSlotMask, 0);
    std::string block(100, 'w');
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_EQ(FMWrite(&s, i * 100, 100, block.data()), kOk);
    EXPECT_EQ(Probe::Writes(), 0);
    EXPECT_EQ(FMGetEOF(&s), 500u) << "buffered data extends the file";
    ASSERT_EQ(FMWrite(&s, 500, 100, block.data()), kOk); // fills 512 and writes out
    EXPECT_EQ(Probe::Writes(), 1);
    EXPECT_EQ(Probe::Data().size(), 512u);
    ASSERT_EQ(FMWrite(&s, 0, 3, "abc"), kOk); // elsewhere: the 88 pending bytes go out
    EXPECT_EQ(Probe::Writes(), 2);
    char back[4] = {};
    ASSERT_EQ(FMRead(&s, 0, 3, back), kOk); // a read sees the buffered write
    EXPECT_STREQ(back, "abc");
    EXPECT_EQ(Probe::Writes(), 3);
    ASSERT_EQ(FMWrite(&s, 600, 1, "z"), kOk);
    FMClose(&s);
    EXPECT_EQ(Probe::Writes(), 4);
    EXPECT_EQ(Probe::Data().size(), 601u);
    EXPECT_EQ(s.flags & kFMSlotMask, 0);
    FMUninstall(id);
}

TEST_F(FileManager, WriteBehindOnARealFile)
{
    FMFileSpec s = Record("behind.bin");
    ASSERT_EQ(FMOpenCreate(&s), kOk);
    FMBufParms parms{512, 0, 0, 0};
    ASSERT_EQ(FMBufRequestBuffering(&s, &parms), kOk);
    std::string chunk(100, 'b');
    for (uint32_t i = 0; i < 4; ++i)
        ASSERT_EQ(FMWrite(&s, i * 100, 100, chunk.data()), kOk);
    EXPECT_EQ(SizeOnDisk(s.path), 0u) << "still in the buffer";
    EXPECT_EQ(FMGetEOF(&s), 400u);
    ASSERT_EQ(FMFlush(&s), kOk);
    EXPECT_EQ(SizeOnDisk(s.path), 400u);
    ASSERT_EQ(FMWrite(&s, 400, 100, chunk.data()), kOk);
    ASSERT_EQ(FMSetEOF(&s, 450), kOk) << "an end inside the buffered data writes it out first";
    EXPECT_EQ(SizeOnDisk(s.path), 450u);
    ASSERT_EQ(FMWrite(&s, 450, 50, chunk.data()), kOk);
    EXPECT_EQ(SizeOnDisk(s.path), 450u);
    FMClose(&s);
    EXPECT_EQ(SizeOnDisk(s.path), 500u) << "close writes out";
    EXPECT_EQ(ReadFile(s.path), std::string(500, 'b'));
}

TEST_F(FileManager, ReadCacheStaysCoherent)
{
    WriteFile(Path("cache"), std::string(4096, 'r'));
    FMFileSpec s = Record("cache");
    FMBufParms parms{0, 1024, 2, 0};
    ASSERT_EQ(FMOpen(&s, 1), kOk);
    ASSERT_EQ(FMBufRequestBuffering(&s, &parms), kOk);
    ASSERT_TRUE(fmbuf::Has(&s));
    char buf[1024];
    ASSERT_EQ(FMRead(&s, 10, 20, buf), kOk);
    // Changed behind the cache by an unbuffered write of a full buffer's size...
    std::string big(1024, 'W');
    ASSERT_EQ(FMWrite(&s, 0, 1024, big.data()), kOk);
    ASSERT_EQ(FMRead(&s, 10, 20, buf), kOk);
    EXPECT_EQ(std::string(buf, 20), std::string(20, 'W'));
    // ... and a read of exactly a buffer's size goes straight to the file.
    ASSERT_EQ(FMRead(&s, 3072, 1024, buf), kOk);
    EXPECT_EQ(buf[0], 'r');
    // A request past the end delivers what there is and answers end of file.
    ASSERT_EQ(FMRead(&s, 4090, 20, buf), kErrEndOfFile);
    EXPECT_EQ(FMTell(&s), 4096u);
    FMClose(&s);
}

} // namespace
