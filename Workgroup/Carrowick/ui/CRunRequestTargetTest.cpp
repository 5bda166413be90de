#include "Workgroup/Carrowick/ui/CRunRequestTarget.h"

#include "Workgroup/Shared/UrlText.h"

#include <gtest/gtest.h>

namespace {

class RequestTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTrustedDomainSuffix(".example.org");
        m_handlers.setLanguage = [this](const std::string& code) { languages.push_back(code); };
        m_handlers.openBrowser = [this](const std::string& url) { opened.push_back(url); };
        m_handlers.uploadFiles = [this](CRunRequestTarget& target, CRunRequestItem& item) {
            CRunCommandStatus* s = item.NewCommandStatus();
            s->reAuthenticator = target.LatestReAuthenticator();
            s->url = item.Params().Get("url");
            target.AddCommand(s);
            ++uploads;
            return true;
        };
        m_handlers.enqueue = [this](CRunCommandStatus* s) { queued.push_back(s); };
    }
    void TearDown() override { SetTrustedDomainSuffix(""); }

    void Run(CRunRequestTarget& target, std::list<CQWFRequest>& requests)
    {
        target.Attach(&requests);
        if (target.Begin())
            while (target.Run()) {
            }
        target.Finish();
    }

    CRunRequestHandlers m_handlers;
    std::vector<std::string> languages;
    std::vector<std::string> opened;
    std::vector<CRunCommandStatus*> queued;
    int uploads = 0;
};

TEST_F(RequestTargetTest, CredentialsAndBehaviourServeTheFollowingUploads)
{
    std::list<CQWFRequest> requests = {
        {"SetBehavior", {{"service", "Team Files"}, {"language", "fra"}, {"urlBrowseBegin", "http://www.example.org/hi"}}},
        {"SetBehavior", {{"service", "Other"}}},  // only the first one counts
        {"SetAuthentication", {{"username", "alice"}, {"password", "looking-glass"}}},
        {"UploadFiles", {{"url", "http://dav.example.org/in/"}}},
        {"UploadFiles", {{"url", "http://dav.example.org/more/"}}},
    };
    CRunRequestTarget target(m_handlers);
    Run(target, requests);
    EXPECT_EQ(target.ServiceName(), "Team Files");
    EXPECT_EQ(languages, std::vector<std::string>{"fra"});
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.example.org/hi"});
    ASSERT_EQ(queued.size(), 2u);
    for (CRunCommandStatus* s : queued) {
        ASSERT_NE(s->reAuthenticator, nullptr);
        static_cast<CRunDialogReAuthenticator*>(s->reAuthenticator)->SetStatus(s);
        EXPECT_EQ(s->reAuthenticator->UserName(), "alice");
        EXPECT_EQ(s->reAuthenticator->Password(), "looking-glass");
    }
}

TEST_F(RequestTargetTest, StoppedTargetsQueueNothing)
{
    struct Case {
        const char* name;
        std::list<CQWFRequest> requests;
        int uploads;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"missing url", {{"UploadFiles", {{"url", "http://dav.example.org/a/"}}}, {"UploadFiles", {}}}, 1, {}},
        {"untrusted url", {{"UploadFiles", {{"url", "http://dav.evil.test/a/"}}}}, 0, {}},
        {"newer version needed",
         {{"SetBehavior", {{"minVersion", "2.8.2"}, {"onVersionUpdate", "http://www.example.org/update"}}},
          {"UploadFiles", {{"url", "http://dav.example.org/a/"}}}},
         1,
         {"http://www.example.org/update"}},
        {"untrusted update page",
         {{"SetBehavior", {{"minVersion", "9.0"}, {"onVersionUpdate", "http://evil.test/update"}}}},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uploads = 0;
        opened.clear();
        queued.clear();
        std::list<CQWFRequest> requests = c.requests;
        CRunRequestTarget target(m_handlers);
        Run(target, requests);
        EXPECT_TRUE(target.IsStopped());
        EXPECT_TRUE(queued.empty());
        EXPECT_EQ(opened, c.opened);
        EXPECT_LE(uploads, c.uploads);
    }
}

TEST_F(RequestTargetTest, OlderMinimumVersionLetsTheTargetWork)
{
    std::list<CQWFRequest> requests = {
        {"SetBehavior", {{"minVersion", "2.8.1"}, {"onVersionUpdate", "http://www.example.org/update"}}},
        {"UploadFiles", {{"url", "http://dav.example.org/a/"}}},
        {"DownloadFile", {{"url", "http://dav.example.org/a/f"}}},
    };
    int downloads = 0;
    int begins = 0;
    m_handlers.downloadFile = [&](CRunRequestTarget&, CRunRequestItem&) { ++downloads; };
    m_handlers.beginDownloads = [&](CRunRequestTarget&) { ++begins; };
    CRunRequestTarget target(m_handlers);
    Run(target, requests);
    EXPECT_FALSE(target.IsStopped());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(target.DownloadRequestCount(), 1);
}

} // namespace
