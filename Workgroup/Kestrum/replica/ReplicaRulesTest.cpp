#include "Workgroup/Kestrum/replica/HttpStatusMap.h"
#include "Workgroup/Kestrum/replica/LockOwner.h"
#include "Workgroup/Kestrum/replica/RelativeLinks.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(MapHTTPStatus, StatusesAndTransportErrors)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {100, kServerBusy}, {409, kServerBusy}, {503, kServerBusy},
        {200, kNotWebDAV}, {207, kNotWebDAV}, {400, kNotWebDAV},
        {301, kRedirected}, {302, kRedirected}, {303, kRedirected}, {304, kServerError},
        {403, kAccessRefused}, {404, kResourceMissing}, {418, kServerError}, {0, kServerError},
        {-10988, kDeclined},        // transport error 12
        {-10878, kIllegalURL},      // 122
        {-10982, kDiskFailure},     // 18
        {-10890, kNetworkFailure},  // 110
        {-10887, kAnswerTooLarge},  // 113: the answer is over the transport's limit, memory is not short
        {-12, kConfigurationError}, // not offset: used as it is
        {-9998, kIllegalURL}, {-9997, kDiskFailure}, {-9996, kDiskFailure}, {-9992, kDiskFailure},
        {-9995, kServerError}, {-9993, kServerError}, {-9994, kRequestError}, {-9999, kConfigurationError},
    };
    for (const auto& [status, code] : cases)
        EXPECT_EQ(MapHTTPStatus(status), code) << status;
}

TEST(LockOwner, BuiltOwnersParseBack)
{
    for (const LockForm form : {LockForm::Plain, LockForm::CheckOut}) {
        const std::string xml = BuildLockOwnerXml("Ann <&> Lee", "MountID:ab-cd", form);
        std::string user, id;
        ParseLockOwner(xml, user, id);
        EXPECT_EQ(user, "Ann <&> Lee");
        EXPECT_EQ(id, "MountID:ab-cd");
        const OwnLock own = RecogniseOwnLock(xml, "MountID:ab-cd", "client");
        EXPECT_TRUE(own.ours);
        EXPECT_EQ(own.checkOut, form == LockForm::CheckOut);
        EXPECT_TRUE(RecogniseOwnLock(xml, "MountID:other", "MountID:ab-cd").ours); // client identifier
    }
    EXPECT_NE(BuildLockOwnerXml("u", "I", LockForm::Plain), BuildLockOwnerXml("u", "I", LockForm::CheckOut));
}

TEST(LockOwner, OnlyTheExactIdentifierIsOurs)
{
    const std::string db = "MountID:1234";
    struct Case {
        const char* content;
        bool ours;
        bool checkOut;
    } cases[] = {
        {"bob (MountID:1234)", true, false},
        {"bob ([MountID:1234])", true, true},
        {"bob (MountID:12345)", false, false},  // longer identifier
        {"bob (xMountID:1234)", false, false},  // identifier inside another
        {"bob (MountID:1234) x", false, false}, // text after the suffix
        {"MountID:1234", false, false},
        {"bob ([MountID:1234)", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string xml = "<D:owner xmlns:D=\"DAV:\">" + std::string(c.content) + "</D:owner>";
        const OwnLock own = RecogniseOwnLock(xml, db, "host_1");
        EXPECT_EQ(own.ours, c.ours);
        EXPECT_EQ(own.checkOut, c.checkOut);
    }
}

TEST(LockOwner, Parse)
{
    struct Case {
        const char* xml;
        const char* user;
        const char* id;
    } cases[] = {
        {"<owner>alice (MountID:1)</owner>", "alice", "MountID:1"},
        {"<owner>alice ([MountID:1])</owner>", "alice", "MountID:1"},
        {"<owner>alice</owner>", "alice", ""},
        {"<owner>alice (x</owner>", "alice (x", ""},
        {"<owner>alice ()</owner>", "alice ()", ""},
        {"<owner>a &amp; b (&lt;1&gt;)</owner>", "a & b", "<1>"},
        {"no element", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::string user = "x", id = "y";
        ParseLockOwner(c.xml, user, id);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(id, c.id);
    }
    EXPECT_EQ(LockIdentifierOfClient("Host-1 (a.b) [c]"), "Host_1_(a_b)_[c]");
}

TEST(RelativeLinks, LinkPaths)
{
    struct Case {
        const char* base;
        const char* target;
        const char* link; // null: fails
    } cases[] = {
        {"a/b/doc", "a/c/img", "../c/img"},
        {"doc", "img", "img"},
        {"a/b/doc", "a/b/img", "img"},
        {"a/doc", "x/y/img", "../x/y/img"},
        {"a/doc", "a/", nullptr},
        {"a//doc", "a//img", nullptr},
        {"/a/doc", "/a/img", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " -> " + c.target);
        const auto link = RelativeLinkPath(c.base, c.target);
        ASSERT_EQ(link.has_value(), c.link != nullptr);
        if (link) {
            EXPECT_EQ(*link, c.link);
        }
    }
}

TEST(RelativeLinks, AppliedAtTheNewBase)
{
    EXPECT_EQ(ApplyRelativeLink("z/doc", "pics/p").value_or("-"), "z/pics/p");
    EXPECT_EQ(ApplyRelativeLink("z/w/doc", "../p").value_or("-"), "z/p");
    EXPECT_EQ(ApplyRelativeLink("doc", "p").value_or("-"), "p");
    EXPECT_FALSE(ApplyRelativeLink("doc", "../p").has_value());
    EXPECT_FALSE(ApplyRelativeLink("z/doc", "../../p").has_value());
}

} // namespace
} // namespace kestrum
