// Names the server chooses, through the loaded modules against the real
// Kestrum and Apache: members whose names are not UTF-8 (Latin-1, bytes that
// are no text at all) are listed, opened, checked out and checked in under
// the server's own bytes.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/IHierarchy.h"

#include <map>

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::ReadFile;
namespace fs = std::filesystem;

class ServerNames : public lumtest::WorkgroupFixture {
protected:
    static std::map<std::string, IServerFileEntry*> List(IServerFileList* list, const std::string& folder)
    {
        std::map<std::string, IServerFileEntry*> byName;
        EXPECT_TRUE(list->Load(ZelString(folder), ZelString(folder), 0, kFalse));
        for (IServerFileEntry* e : list->GetEntries())
            byName[e->GetName().GetPlatformString()] = e;
        return byName;
    }
};

TEST_F(ServerNames, MembersNamedInLatin1OrInNoTextAreOpenedCheckedOutAndCheckedInUnderTheirOwnBytes)
{
    auto host = Start("names");
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    // A document made on the server, then copied there under the names.
    UIDRef made = NewDocument(*host, 1);
    links->AddDocument(&made, ZelString(URL("names/plain.mrbd")), kFalse);
    ASSERT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    static const struct {
        const char* onDisk;  // the server's bytes
        const char* escaped; // as a client asks for them
    } kNames[] = {{"caf\xE9.mrbd", "caf%E9.mrbd"}, {"\xFF\xFE.mrbd", "%FF%FE.mrbd"}};
    for (const auto& n : kNames)
        fs::copy_file(OnServer("names/plain.mrbd"), OnServer(std::string("names/") + n.onDisk));

    InterfacePtr<IServerFileList> list(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
    const auto byName = List(list, URL("names/"));
    for (const auto& n : kNames) {
        SCOPED_TRACE(n.escaped);
        const std::string url = URL(std::string("names/") + n.escaped);
        // Listed, with a URL that names the server's member.
        IServerFileEntry* entry = nullptr;
        for (const auto& [name, e] : byName)
            if (e->GetURL().GetPlatformString() == url)
                entry = e;
        ASSERT_TRUE(entry) << "listed under " << url;
        EXPECT_TRUE(entry->IsLayoutDocument());

        // Opened with a check out: the lock sits on the server's member.
        links->OpenFromServer(entry->GetURL(), kTrue);
        EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
        UIDRef doc = Front();
        ASSERT_TRUE(doc.GetDataBase());
        EXPECT_NE(lumtest::LockDiscovery(url).find("activelock"), std::string::npos);

        // Checked in: the saved bytes are the member's, the lock is gone.
        EditDocument(doc);
        const std::string replica = Replica(*host, entry->GetURL().GetPlatformString());
        links->CheckIn(doc);
        EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
        const std::string onServer = ReadFile(OnServer(std::string("names/") + n.onDisk));
        EXPECT_TRUE(onServer == ReadFile(replica)) << "the server file is the saved document";
        EXPECT_FALSE(onServer == ReadFile(OnServer("names/plain.mrbd"))) << "the edit went up";
        EXPECT_EQ(lumtest::LockDiscovery(url).find("activelock"), std::string::npos);
        if (UIDRef front = Front(); front.GetDataBase())
            host->FilesOf(front)->Close(front, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    }
    // Nothing was made under a re-encoded name.
    for (const auto& entry : fs::directory_iterator(OnServer("names")))
        EXPECT_EQ(entry.path().filename().string().find("\xC3"), std::string::npos) << entry.path();
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// A member whose name cannot become a local file: the download answers
// failure, with the operation's own message, once.
TEST_F(ServerNames, ANameNoLocalFileCanHoldFailsTheDownloadWithOneMessageThatNamesIt)
{
    auto host = Start("long");
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    const std::string url = URL("long/" + std::string(305, 'n') + ".mrbd");
    EXPECT_FALSE(links->DownloadFromServer(ZelString(url)));
    const auto alerts = host->Script().Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind("Download Link From Server failed because", 0), 0u) << alerts[0];

    // Opening it: one alert, the open's own.
    links->OpenFromServer(ZelString(url), kFalse);
    const auto opened = host->Script().Alerts();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].rfind("Opening document from server failed because", 0), 0u) << opened[1];
    EXPECT_FALSE(Front().GetDataBase());
}

} // namespace
