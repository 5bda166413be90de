// The Workgroup Servers dialog and the New Server / Edit Server dialog it
// opens, through the workgroup menu of the loaded module against the real
// Kestrum and Apache: a URL another server has, a new server, the rows kept
// live, a removal asked about (and the server's open documents closed
// first), the files location chosen and shown.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/IActions.h"

namespace {

using namespace lumerin;
using lumtest::Host;
using vistrel::DialogStep;
namespace fs = std::filesystem;

constexpr auto kClick = DialogStep::kClick;

class ServerDialogs : public lumtest::WorkgroupFixture {
protected:
    static int32_t Index(Host& host, const std::string& nickname)
    {
        return host.OnSession<IWorkgroupServerList>()->IndexOfNickname(ZelString(nickname));
    }
    static std::string Shown(const vistrel::DialogTranscript& t, WidgetID id)
    {
        for (const auto& [widget, text] : t.shown)
            if (widget == id)
                return text;
        return "(none)";
    }
};

TEST_F(ServerDialogs, AURLInUseIsRefusedANewServerIsListedAndRemovingOneAsksFirst)
{
    auto host = Start("servers");
    fs::create_directories(OnServer("servers-second"));
    host->Script().Clear();
    vistrel::DialogAnswer servers{"Workgroup Servers", {}, kOKButtonWidgetID};
    servers.steps = {{kClick, kNewServerButtonWidgetID},
                     {kClick, kNewServerButtonWidgetID},
                     {DialogStep::kSelectRows, kServerListBoxWidgetID, {}}};
    host->Script().Expect(servers);
    host->Script().Expect({"New Server", {{kServerNicknameWidgetID, "Again"}, {kServerURLWidgetID, URL("servers/")}}});
    host->Script().Expect(
        {"New Server", {{kServerNicknameWidgetID, "Second"}, {kServerURLWidgetID, URL("servers-second/")}}});
    Choose(*host, kWorkgroupServersAction);
    EXPECT_EQ(host->Script().Alerts(),
              std::vector<std::string>{"The specified URL is already associated with the server, 'Server servers'. You "
                                       "cannot associate a URL with two different workgroup servers."});
    ASSERT_EQ(host->Script().Transcripts().size(), 3u);
    const auto& refused = host->Script().Transcripts()[0];
    EXPECT_EQ(refused.title, "New Server");
    EXPECT_EQ(Shown(refused, kServerURLLabelWidgetID), "Server &URL:");
    EXPECT_EQ(refused.pressed, kCancelButtonWidgetID) << "the URL in use keeps the dialog";
    EXPECT_EQ(host->Script().Transcripts()[1].pressed, kOKButtonWidgetID);
    const auto& list = host->Script().Transcripts()[2];
    ASSERT_EQ(list.typed.size(), 3u);
    EXPECT_NE(list.typed[2].second.find("Second"), std::string::npos) << "the new server's row: " << list.typed[2].second;
    EXPECT_EQ(Index(*host, "Again"), -1);
    ASSERT_NE(Index(*host, "Second"), -1);
    InterfacePtr<IWorkgroupServerData> second(host->OnSession<IWorkgroupServerList>()->GetServer(Index(*host, "Second")));
    EXPECT_EQ(second->GetURLs(), std::vector<ZelString>{ZelString(URL("servers-second/"))});
    EXPECT_EQ(host->Script().Unexpected(), 0);

    // Remove with no open document asks only whether; OK with a row
    // selected hands that server back to the opener.
    host->Script().Clear();
    servers.steps = {{DialogStep::kSelectRows, kServerListBoxWidgetID, {Index(*host, "Second")}},
                     {kClick, kRemoveServerButtonWidgetID},
                     {DialogStep::kSelectRows, kServerListBoxWidgetID, {Index(*host, "Server servers")}}};
    host->Script().Expect(servers);
    host->Script().ExpectAlert(1);
    Choose(*host, kWorkgroupServersAction);
    ASSERT_EQ(host->Script().Questions().size(), 1u);
    EXPECT_EQ(host->Script().Questions()[0].text.rfind("Are you sure you want to remove Second from the workgroup", 0), 0u);
    EXPECT_EQ(Index(*host, "Second"), -1);
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(ServerDialogs, RemovingAServerWithAnOpenDocumentClosesItFirst)
{
    auto host = Start("remove");
    (void)AddAndOpen(*host, URL("remove/open.mrbd"));
    InterfacePtr<ISession> session(host->Raw().HostObject(), ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session->QueryApplication());
    ASSERT_EQ(app->CountDocuments(), 1);
    host->Script().Clear();

    // Cancel keeps the server and its document.
    vistrel::DialogAnswer servers{"Workgroup Servers", {}, kOKButtonWidgetID};
    servers.steps = {{DialogStep::kSelectRows, kServerListBoxWidgetID, {Index(*host, "Server remove")}},
                     {kClick, kRemoveServerButtonWidgetID}};
    host->Script().Expect(servers);
    host->Script().ExpectAlert(2);
    Choose(*host, kWorkgroupServersAction);
    EXPECT_NE(Index(*host, "Server remove"), -1);
    EXPECT_EQ(app->CountDocuments(), 1);

    host->Script().Expect(servers);
    host->Script().ExpectAlert(1);
    Choose(*host, kWorkgroupServersAction);
    ASSERT_EQ(host->Script().Questions().size(), 2u);
    EXPECT_EQ(host->Script().Questions()[1].text,
              "You are currently editing one or more documents from this server. These documents will be closed "
              "before continuing.");
    EXPECT_EQ(app->CountDocuments(), 0) << "closed before the removal";
    EXPECT_EQ(Index(*host, "Server remove"), -1);
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// A row's double click edits its server, as Edit does: the dialog shows the
// server's nickname and URL; Show reveals the files location and Choose
// asks for a new one.
TEST_F(ServerDialogs, EditShowsTheServerAndTheLocationIsShownAndChosen)
{
    auto host = Start("edit");
    const ZelString location = host->OnSession<IWorkgroupServerList>()->GetFilesLocation();
    ASSERT_FALSE(location.IsEmpty());
    host->Script().Clear();
    vistrel::DialogAnswer servers{"Workgroup Servers", {}, kOKButtonWidgetID};
    servers.steps = {{DialogStep::kDoubleClick, kServerListBoxWidgetID, {Index(*host, "Server edit")}},
                     {DialogStep::kSelectRows, kServerListBoxWidgetID, {Index(*host, "Server edit")}},
                     {kClick, kEditServerButtonWidgetID},
                     {kClick, kShowLocationButtonWidgetID},
                     {kClick, kChooseLocationButtonWidgetID}};
    host->Script().Expect(servers);
    for (int i = 0; i < 2; ++i)
        host->Script().Expect({"Edit Server Server edit", {{kServerNicknameWidgetID, "Server edit"}}, kCancelButtonWidgetID});
    host->Script().Expect({"Please select the workgroup files location", {}, kCancelButtonWidgetID});
    Choose(*host, kWorkgroupServersAction);
    ASSERT_EQ(host->Script().Transcripts().size(), 4u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "double click" : "Edit");
        const auto& edit = host->Script().Transcripts()[size_t(i)];
        EXPECT_EQ(edit.title, "Edit Server Server edit");
        EXPECT_EQ(Shown(edit, kServerURLWidgetID), URL("edit/"));
        EXPECT_EQ(Shown(edit, kServerURLLabelWidgetID), "Server URL:");
    }
    EXPECT_EQ(host->Script().Revealed(), std::vector<std::string>{location.GetPlatformString()});
    EXPECT_EQ(host->Script().Transcripts()[2].title, "Please select the workgroup files location");
    EXPECT_EQ(host->OnSession<IWorkgroupServerList>()->GetFilesLocation().GetPlatformString(),
              location.GetPlatformString()) << "cancelled: the location stays";
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

// Advanced Options from a new server: its URL comes first and stays, a
// further URL is added, and the server is made with both, each mounted.
TEST_F(ServerDialogs, NewServerWithAnAlternateURLMountsBoth)
{
    auto host = Start("alternate");
    fs::create_directories(OnServer("alt-main"));
    fs::create_directories(OnServer("alt-other"));
    host->Script().Clear();
    vistrel::DialogAnswer servers{"Workgroup Servers", {}, kOKButtonWidgetID};
    servers.steps = {{kClick, kNewServerButtonWidgetID}};
    host->Script().Expect(servers);
    vistrel::DialogAnswer define{"New Server", {{kServerNicknameWidgetID, "Alt"}, {kServerURLWidgetID, URL("alt-main/")}}};
    define.steps = {{kClick, kAdvancedOptionsButtonWidgetID}};
    host->Script().Expect(define);
    vistrel::DialogAnswer advanced{"Advanced Options", {{kAlternateURLFieldWidgetID, URL("alt-other/")}}};
    advanced.steps = {{kClick, kAddURLButtonWidgetID},
                      {DialogStep::kSelectRows, kAlternateURLListWidgetID, {0}},
                      {kClick, kRemoveURLButtonWidgetID}};
    host->Script().Expect(advanced);
    Choose(*host, kWorkgroupServersAction);
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    ASSERT_EQ(host->Script().Transcripts().size(), 3u);
    const auto& options = host->Script().Transcripts()[0];
    EXPECT_EQ(options.title, "Advanced Options");
    EXPECT_EQ(Shown(options, kAlternateURLListWidgetID), URL("alt-main/")) << "the new server's URL first";
    EXPECT_EQ(Shown(options, kCustomFolderBoxWidgetID), "[ ] &Use a Custom Workgroup Files Location");
    auto final = [&](WidgetID id) {
        for (const auto& [widget, text] : options.final)
            if (widget == id)
                return text;
        return std::string("(none)");
    };
    EXPECT_EQ(final(kAlternateURLFieldWidgetID), "") << "the URL field emptied after Add";
    EXPECT_EQ(final(kAlternateURLListWidgetID), "*" + URL("alt-main/") + " | " + URL("alt-other/")) << "the main URL stays";
    const int32_t alt = Index(*host, "Alt");
    ASSERT_NE(alt, -1);
    InterfacePtr<IWorkgroupServerData> server(host->OnSession<IWorkgroupServerList>()->GetServer(alt));
    EXPECT_EQ(server->GetURLs(), (std::vector<ZelString>{ZelString(URL("alt-main/")), ZelString(URL("alt-other/"))}));
    for (const char* folder : {"alt-main/", "alt-other/"}) {
        bool16 mounted = kFalse;
        ZelString first, second, local;
        EXPECT_EQ(host->Session()->MountInfo(ZelString(URL(folder)), &mounted, first, second, local), 0);
        EXPECT_TRUE(mounted) << folder;
    }
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

} // namespace
