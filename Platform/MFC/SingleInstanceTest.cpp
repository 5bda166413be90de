#include "MFC/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string TestSocket()
{
    return "/tmp/veltrane-instance-test-" + std::to_string(::getpid()) + ".sock";
}

TEST(SingleInstance, SecondInstanceHandsItsFileOver)
{
    std::string path = TestSocket();
    auto first = mfc::InstanceServer::Listen(path);
    ASSERT_TRUE(first);
    EXPECT_FALSE(mfc::InstanceServer::Listen(path));  // one listener only

    bool handed = false;
    std::thread second([&] { handed = mfc::HandOver(path, {5, "/home/u/job.vwf"}); });
    mfc::InstanceMessage message;
    ASSERT_TRUE(first->Receive(5000, message));
    second.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(message.showCommand, 5);
    EXPECT_EQ(message.text, "/home/u/job.vwf");
    EXPECT_FALSE(first->Receive(0, message));

    first.reset();  // gone: the socket file is removed, a new instance may start
    EXPECT_FALSE(mfc::HandOver(path, {1, "x"}));
    EXPECT_TRUE(mfc::InstanceServer::Listen(path));
}

TEST(SingleInstance, StaleSocketIsReplaced)
{
    std::string path = TestSocket() + ".stale";
    {
        auto gone = mfc::InstanceServer::Listen(path);
        ASSERT_TRUE(gone);
    }
    // A socket file left behind by a killed instance.
    auto replaced = mfc::InstanceServer::Listen(path);
    ASSERT_TRUE(replaced);
}

TEST(SingleInstance, PrivateFolderWhenNoRuntimeDir)
{
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    std::string keep = saved ? saved : "";
    unsetenv("XDG_RUNTIME_DIR");
    std::string path = mfc::InstanceSocketPath("carrowick");
    if (!keep.empty())
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    ASSERT_FALSE(path.empty());
    struct stat st {};
    ASSERT_EQ(::lstat(std::filesystem::path(path).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

} // namespace
