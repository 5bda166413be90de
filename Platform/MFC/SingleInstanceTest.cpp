#include "Platform/MFC/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The first instance may be busy (in a dialog) for as long as it likes: a
// hand-over is answered at once and waits to be received; closing keeps
// what was answered and turns later hand-overs away.
TEST(SingleInstance, HandOversAreTakenWhileTheFirstIsBusy)
{
    std::string path = TestSocket() + ".busy";
    auto first = mfc::InstanceServer::Listen(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(mfc::HandOver(path, {1, "/a.qwf"}));
    EXPECT_TRUE(mfc::HandOver(path, {1, "/b.qwf"}));
    first->Close();
    EXPECT_FALSE(mfc::HandOver(path, {1, "/c.qwf"}));
    mfc::InstanceMessage message;
    ASSERT_TRUE(first->Receive(0, message));
    EXPECT_EQ(message.text, "/a.qwf");
    ASSERT_TRUE(first->Receive(0, message));
    EXPECT_EQ(message.text, "/b.qwf");
    EXPECT_FALSE(first->Receive(0, message));
    EXPECT_TRUE(mfc::InstanceServer::Listen(path));  // the socket went with Close
}

// Even when the socket can be reached by others (here: made so on purpose),
// only peers of our own user id are heard.
TEST(SingleInstance, AHandOverFromAnotherUserIsRefused)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to hand over as another user";
    std::string path = TestSocket() + ".other";
    auto first = mfc::InstanceServer::Listen(path);
    ASSERT_TRUE(first);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const mfc::InstanceMessage fromOther{1, "/from/other.qwf"};
    pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        bool handed = ::setgid(65534) == 0 && ::setuid(65534) == 0 && mfc::HandOver(path, fromOther);
        ::_exit(handed ? 0 : 1);
    }
    // Once the other user's attempt is over, one of our own comes.
    std::thread own([&] {
        int status = 0;
        ::waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the other user was not turned away";
        EXPECT_TRUE(mfc::HandOver(path, {1, "/own.qwf"}));
    });
    mfc::InstanceMessage message;
    EXPECT_TRUE(first->Receive(60000, message));
    own.join();
    EXPECT_EQ(message.text, "/own.qwf");
    EXPECT_EQ(first->Refused(), 1u);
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
