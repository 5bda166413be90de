// A server whose DAV modules take no locks (nginx with its DAV modules,
// started by the test): browsing and adding work, check out is refused with
// a message that says why, and nothing is left half done.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Workgroup/Testing/NginxDavServer.h"

#include <map>

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::ReadFile;
namespace fs = std::filesystem;

class NginxServer : public lumtest::WorkgroupFixture {};

TEST_F(NginxServer, BrowsesAndAddsButRefusesCheckOutSayingTheServerTakesNoLocks)
{
    auto nginx = wgtest::NginxDavServer::Start();
    const std::string folder = nginx->BaseUrl() + "/dav/team/";
    // Made here, so open to the server's worker, who may be another user.
    fs::create_directories(nginx->DocumentRoot() / "dav" / "team");
    fs::permissions(nginx->DocumentRoot() / "dav" / "team", fs::perms::all);
    lumtest::WriteFile(nginx->DocumentRoot() / "dav" / "team" / "notes.txt", "notes");
    auto host = Restart("nginx");
    ASSERT_EQ(lumtest::CreateServerAt("No locks", folder), 0);
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();

    // Add: the document goes up.
    const std::string url = folder + "issue.mrbd";
    UIDRef doc = NewDocument(*host, 1);
    links->AddDocument(&doc, ZelString(url), kFalse);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    const fs::path onServer = nginx->DocumentRoot() / "dav" / "team" / "issue.mrbd";
    ASSERT_TRUE(fs::exists(onServer));
    const std::string added = ReadFile(onServer);

    // Browse: both members listed.
    InterfacePtr<IServerFileList> list(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
    ASSERT_TRUE(list->Load(ZelString(folder), ZelString(folder), 0, kFalse));
    std::map<std::string, IServerFileEntry*> byName;
    for (IServerFileEntry* e : list->GetEntries())
        byName[e->GetName().GetPlatformString()] = e;
    EXPECT_TRUE(byName.count("issue.mrbd") && byName.count("notes.txt"));

    // Check out: refused with the reason; the document stays open as it was.
    host->Script().ExpectAlert(2); // no check out on open
    ASSERT_EQ(host->HostFiles()->Open(SysFile(Replica(*host, url)), &doc), 0);
    const size_t before = host->Script().Alerts().size();
    links->CheckOut(&doc, kFalse);
    const auto alerts = host->Script().Alerts();
    ASSERT_EQ(alerts.size(), before + 1);
    EXPECT_EQ(alerts.back(), "Checking out failed because the server does not support check out (locks).");
    EXPECT_TRUE(Front().GetDataBase()) << "the document stays open";
    bool16 present = kFalse, checkedOut = kTrue;
    links->GetReplicaState(ZelString(url), &present, nullptr, nullptr, nullptr, &checkedOut, nullptr);
    EXPECT_TRUE(present);
    EXPECT_FALSE(checkedOut);
    EXPECT_TRUE(ReadFile(onServer) == added) << "the server file is untouched";
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

} // namespace
