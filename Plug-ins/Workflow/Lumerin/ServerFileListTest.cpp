// The server file list and the browse location through the loaded module
// against the real Kestrum and Apache: a folder listed with sizes, dates and
// another client's lock, climbing in and out, a location that outlives the
// host; and the column texts and the member rule as tables.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"
#include "Plug-ins/Workflow/Lumerin/ServerFileText.h"

#include "Platform/Public/GlobalTime.h"
#include "Workgroup/Shared/CDateTime.h"

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::Server;
namespace fs = std::filesystem;

// Pure table checks of the text helpers and the member rule: no host is started here, so a failure
// points at the helper itself and not at a listing.
TEST(ServerFileText, SizesOwnersAndMembers)
{
    static const struct {
        const char* size;
        // Sizes are rounded to the nearest KB, halves up: 511 / 1024 gives 0 KB, 512 gives 1 KB,
        // 1536 (1.5) gives 2 KB. Zero, negative and unreadable sizes give no text at all, which is
        // not the same as the "0 KB" of 300 bytes. The last row is the largest signed 64-bit
        // number: adding 512 to it before dividing would overflow, yet it must still round up.
        const char* shown;
    } kSizes[] = {{"", ""},          {"0", ""},           {"-20", ""},   {"many", ""},
                  {"300", "0 KB"},   {"511", "0 KB"},     {"512", "1 KB"}, {"1536", "2 KB"},
                  {"3221225472", "3145728 KB"}, // past 2 GiB: read in 64 bits
                  {"9223372036854775807", "9007199254740992 KB"}};
    for (const auto& c : kSizes) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(FormatSizeText(c.size), c.shown);
    }
    // The short form is the first word of the owner; a single word stays whole, and an empty owner
    // stays empty.
    EXPECT_EQ(ShortOwnerText("Jane Doe <jane@example.org>"), "Jane");
    EXPECT_EQ(ShortOwnerText("jane"), "jane");
    EXPECT_EQ(ShortOwnerText(""), "");

    const std::string folder = "http://127.0.0.1:8080/dav/team/";
    static const struct {
        const char* member;
        // A member counts only when exactly one name follows the folder, with or without a closing
        // slash: "sub/" is shown, "sub/deeper.txt" is one level too deep. Scheme, host and port
        // must match too, and a path without them is refused.
        bool shown;
    } kMembers[] = {{"http://127.0.0.1:8080/dav/team/a.mrbd", true},
                    {"http://127.0.0.1:8080/dav/team/sub/", true},
                    {"http://127.0.0.1:8080/dav/team/", false},            // the folder itself
                    {"http://127.0.0.1:8080/dav/team", false},
                    {"http://127.0.0.1:8080/dav/team/sub/deeper.txt", false},
                    {"http://127.0.0.1:8080/dav/other/a.mrbd", false},
                    {"http://127.0.0.1:8081/dav/team/a.mrbd", false},     // another port
                    {"https://127.0.0.1:8080/dav/team/a.mrbd", false},    // another scheme
                    {"http://evil.example:8080/dav/team/a.mrbd", false},  // another host
                    {"http://127.0.0.1:8080/dav/team/../secret", false},
                    {"/dav/team/a.mrbd", false}};
    for (const auto& c : kMembers) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(IsListedMember(c.member, folder), c.shown);
    }
    // A folder named without its closing slash is the same folder; a name
    // that only starts like it is another.
    static const struct {
        const char* folder;
        const char* member;
        // These rows defeat a bare prefix comparison: "team" is also the start of "teams", and
        // port 8080 the start of 80800, so the folder must end at a slash before the member's name
        // begins. An empty folder has no members.
        bool shown;
    } kUnslashed[] = {{"http://127.0.0.1:8080/dav/team", "http://127.0.0.1:8080/dav/team/a.mrbd", true},
                      {"http://127.0.0.1:8080/dav/team", "http://127.0.0.1:8080/dav/teams/a.mrbd", false},
                      {"http://127.0.0.1:8080/dav/team", "http://127.0.0.1:8080/dav/team/./", false},
                      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/a.mrbd", true},
                      {"http://127.0.0.1:8080", "http://127.0.0.1:80800/a.mrbd", false},
                      {"", "http://127.0.0.1:8080/a.mrbd", false}};
    for (const auto& c : kUnslashed) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.member);
        EXPECT_EQ(IsListedMember(c.member, c.folder), c.shown);
    }
}

TEST(ServerFileText, DatesTheHTTPParserRefusesAreReadByHandAndBadFieldsGiveNoText)
{
    CDateTime http;
    ASSERT_TRUE(http.ParseHTTPDate("Tue, 03 Mar 2026 10:04:05 GMT"));
    // Expected text is taken from the library and not spelled out, because CServerFileEntry
    // accepts the library's own text in place of FormatModifiedText's; the two must agree or one
    // column would mix two forms.
    EXPECT_EQ(FormatModifiedText("Tue, 03 Mar 2026 10:04:05 GMT"), http.FormatLocal());

    // 1969 is before what the HTTP parser reads: the hand parser's fields.
    GlobalTime expected;
    expected.SetTime(1969, 7, 3, 10, 4, 5);
    ZelString date, clock;
    ASSERT_TRUE(expected.DateToString(date, 1) && expected.TimeToString(clock));
    // The hand-read clock is not shifted to local time: 10:04:05 goes in and comes out as
    // 10:04:05, with " GMT" added although the input names no zone.
    EXPECT_EQ(FormatModifiedText("Thu, 3 Jul 1969 10:04:05"),
              date.GetPlatformString() + " " + clock.GetPlatformString() + " GMT");

    // The first five each spoil one part of the 1969 date accepted above, so it is the hand
    // parser's own range checks that must refuse them.
    for (const char* refused : {"Thu, 3 Jux 1969 10:04:05",   // no month: 13
                                "Thu, 0 Jul 1969 10:04:05",   // day 0
                                "Thu, 31 Feb 1969 10:04:05",  // no such day
                                "Thu, 3 Jul 1969 24:00:00",   // hour 24
                                "Thu, 3 Jul 1969 10:60:00",   // minute 60
                                "3 Jul 1969 10:04:05",        // no comma: the all-zero time
                                ""}) {
        SCOPED_TRACE(refused);
        // A refused date gives an empty column text; the entry still keeps the raw text for
        // GetModified(kFalse).
        EXPECT_EQ(FormatModifiedText(refused), "");
    }
}

class Browse : public lumtest::WorkgroupFixture {
protected:
    // Each call creates a new object, so its list starts empty and its browse location reads the
    // stored record afresh. The tests call it after the host has started.
    static InterfacePtr<IServerFileList> NewBrowser()
    {
        return InterfacePtr<IServerFileList>(CreateObjectTyped<IServerFileList>(kBrowserListBoss));
    }
};

TEST_F(Browse, AFolderListsItsMembersWithSizesDatesAndAnotherClientsLockButNotItself)
{
    auto host = Start("browse");
    lumtest::WriteFile(OnServer("browse/small.txt"), std::string(300, 's'));
    lumtest::WriteFile(OnServer("browse/medium.mrbd"), std::string(1536, 'm'));
    lumtest::WriteFile(OnServer("browse/empty.txt"), "");
    fs::create_directories(OnServer("browse/sub"));
    // The lock must be in place before Load: Append copies the checked-out flag and the owner into
    // the entry once, and a later lock would not show until the next Load.
    const std::string token = lumtest::ForeignLock(URL("browse/medium.mrbd"), "Jane Doe");

    InterfacePtr<IServerFileList> browser = NewBrowser();
    InterfacePtr<IServerFileList> list(browser, IServerFileList::kDefaultIID);
    ASSERT_TRUE(list);
    // Progress recorded while the host started is dropped, so the bars examined below come from
    // this Load.
    host->Progress().Clear();
    ASSERT_TRUE(list->Load(ZelString(URL("browse/")), ZelString(URL("browse/")), 0, kFalse));
    // These pointers are borrowed: the list holds the references and releases them at the next
    // Load, so the map must not be read after that.
    std::map<std::string, IServerFileEntry*> byName;
    for (IServerFileEntry* e : list->GetEntries())
        byName[e->GetName().GetPlatformString()] = e;
    ASSERT_EQ(byName.size(), 4u) << "the folder itself is no entry";
    // Stops the test when a name is missing, because operator[] below would insert a null pointer
    // for it and the next call would go through that null.
    ASSERT_TRUE(byName.count("small.txt") && byName.count("medium.mrbd") && byName.count("empty.txt") &&
                byName.count("sub"));

    EXPECT_EQ(byName["small.txt"]->GetSize(kTrue).GetPlatformString(), "0 KB");
    EXPECT_EQ(byName["small.txt"]->GetSize(kFalse).GetPlatformString(), "300");
    EXPECT_EQ(byName["medium.mrbd"]->GetSize(kTrue).GetPlatformString(), "2 KB");
    EXPECT_EQ(byName["empty.txt"]->GetSize(kTrue).GetPlatformString(), "");
    EXPECT_EQ(byName["small.txt"]->GetType().GetPlatformString(), "text/plain");
    EXPECT_TRUE(byName["sub"]->IsCollection());
    EXPECT_FALSE(byName["small.txt"]->IsCollection());
    // The closing slash of a collection's URL matters to the browse location, which drops the last
    // character of a folder before it cuts off segments.
    EXPECT_EQ(byName["sub"]->GetURL().GetPlatformString(), URL("browse/sub/"));

    IServerFileEntry* locked = byName["medium.mrbd"];
    EXPECT_TRUE(locked->IsCheckedOut());
    EXPECT_FALSE(byName["small.txt"]->IsCheckedOut());
    EXPECT_EQ(locked->GetOwner(kTrue).GetPlatformString(), "Jane");
    EXPECT_EQ(locked->GetOwner(kFalse).GetPlatformString(), "Jane Doe");
    // The extension decides here: a type found by the name wins over a differing content type from
    // the server.
    EXPECT_TRUE(locked->IsLayoutDocument());

    EXPECT_FALSE(byName["small.txt"]->GetModified(kTrue).IsEmpty()) << byName["small.txt"]->GetModified(kFalse).GetPlatformString();
    CDateTime raw;
    EXPECT_TRUE(raw.ParseHTTPDate(byName["small.txt"]->GetModified(kFalse).GetPlatformString()));
    EXPECT_EQ(byName["small.txt"]->GetModified(kTrue).GetPlatformString(), raw.FormatLocal());

    const auto& bars = host->Progress().Bars();
    // Load opens an outer bar before the first member arrives and an inner one once the count is
    // known; one bar with this title is enough.
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(),
                            [](const host::ProgressRecord& b) { return b.title == "Retrieving data from server"; }));
    // No alert so far, so the single alert counted after the failing Load below must be its own.
    EXPECT_EQ(host->Script().Alerts(), std::vector<std::string>{});

    // A folder the server does not have: no entries, false, the message shown.
    EXPECT_FALSE(list->Load(ZelString(URL("browse/")), ZelString(URL("browse/missing/")), 0, kFalse));
    // Load releases the old entries before it asks the server, so a failure leaves an empty list
    // and not the four members of the previous folder.
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(host->Script().Alerts().size(), 1u);
    lumtest::ForeignUnlock(URL("browse/medium.mrbd"), token);
}

// An entry's type (and whether it is a layout document) follows its name
// and content type as they are set, also after it was asked once.
TEST_F(Browse, AnEntrysTypeFollowsItsNameAndContentTypeWhenSetAgain)
{
    auto host = Start("entry-type");
    InterfacePtr<IServerFileEntry> entry(CreateObjectTyped<IServerFileEntry>(kServerFileEntryBoss));
    ASSERT_TRUE(entry);
    static const struct {
        const char* name; // null: left as it is
        const char* contentType;
        const char* type;
        bool layout;
    } kSteps[] = {
        {"a.mrbd", "application/octet-stream", "application/x-marrowby", true},
        {"a.txt", nullptr, "text/plain", false},                    // renamed
        {"a", nullptr, "application/octet-stream", false},          // no extension: the server's type
        {nullptr, "application/x-marrowby", "application/x-marrowby", true},
        {"b.mrbd", "text/plain", "application/x-marrowby", true},   // the extension over the server's type
        {"b.txt", "text/plain", "text/plain", false},
    };
    // One entry goes through all the steps in order, so a null field keeps what an earlier step
    // set: the second step is still "application/octet-stream" from the server but "text/plain" by
    // its new name. If SetName left the worked-out type standing, that step would still answer
    // "application/x-marrowby".
    for (const auto& step : kSteps) {
        SCOPED_TRACE(std::string(step.name ? step.name : "-") + " " + (step.contentType ? step.contentType : "-"));
        if (step.name)
            entry->SetName(ZelString(step.name));
        if (step.contentType)
            entry->SetContentType(ZelString(step.contentType));
        EXPECT_EQ(entry->GetType().GetPlatformString(), step.type);
        EXPECT_EQ(entry->IsLayoutDocument() != kFalse, step.layout);
        // The first call works the type out and the second reads the kept result; both must agree.
        EXPECT_EQ(entry->GetType().GetPlatformString(), step.type); // asked again
    }
}

TEST_F(Browse, TheLocationClimbsInAndOutRemembersEachServerAndOutlivesTheHost)
{
    {
        // The first run lives in this block: at its end the location and the browser are released
        // before the host, being declared after it.
        auto host = Start("places");
        // The second server must be defined, since a location is valid only when its nickname is
        // in the server list and its folder leads back to that server's URL.
        ASSERT_EQ(lumtest::CreateServer(host->Session(), "Second", {"places-two"}), 0);
        // The folders must really exist: SetFolder takes a URL unasked, but GoTo asks the server
        // about a remembered folder and falls back to the given URL if it is no collection.
        fs::create_directories(OnServer("places/a/b"));
        InterfacePtr<IServerFileList> browser = NewBrowser();
        InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
        ASSERT_TRUE(where);
        EXPECT_EQ(where->GetSortColumn(), 0);
        EXPECT_TRUE(where->IsAscending());
        EXPECT_TRUE(where->GetServer().IsEmpty());

        // A URL that is no collection: the message, and the location stays.
        lumtest::WriteFile(OnServer("places-two/file.txt"), "x");
        where->GoTo(ZelString(URL("places-two/file.txt")), ZelString("Second"), 0, kTrue);
        ASSERT_EQ(host->Script().Alerts().size(), 1u);
        EXPECT_EQ(host->Script().Alerts()[0], "The server reports that the given URL is not a collection.");
        // After the refusal GoTo puts back the previous server and folder, both still empty here,
        // with a depth change of 0.
        EXPECT_TRUE(where->GetServer().IsEmpty());
        EXPECT_TRUE(where->GetFolder().IsEmpty());

        where->GoTo(ZelString(URL("places/")), ZelString("Server places"), 0, kTrue);
        EXPECT_EQ(where->GetServer().GetPlatformString(), "Server places");
        EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places/"));
        where->SetFolder(ZelString(URL("places/a/")), 1, 0, kTrue, kFalse);
        where->SetFolder(ZelString(URL("places/a/b/")), 1, 0, kTrue, kFalse);
        // Depth 2 yields two components, read from the end of the URL: "b" first, then "a". The
        // server's own segment "places" is not among them.
        ASSERT_EQ(where->GetPathComponents().size(), 2u);
        EXPECT_EQ(where->GetPathComponents()[0].GetPlatformString(), "b");
        EXPECT_EQ(where->GetPathComponents()[1].GetPlatformString(), "a");

        // Another server and back: each keeps its own last folder.
        where->GoTo(ZelString(URL("places-two/")), ZelString("Second"), 0, kTrue);
        EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places-two/"));
        // Leaving stored "places/a/b/" with depth 2 for the first server; the change for the new
        // one is -2, so the depth returns to 0.
        EXPECT_EQ(where->GetDepth(), 0);
        where->GoTo(ZelString(URL("places/")), ZelString("Server places"), 0, kTrue);
        // The URL passed in is only the fallback: the remembered folder replaces it and adds its
        // depth, 0 + 2 = 2.
        EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places/a/b/"));
        EXPECT_EQ(where->GetDepth(), 2);
        where->GoUp(1, 0, kTrue);
        // One level up drops the closing slash and cuts back to the slash before it, "places/a/b/"
        // to "places/a/", and lowers the depth from 2 to 1.
        EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places/a/"));
        EXPECT_EQ(where->GetDepth(), 1);

        where->SetSortColumn(2, kTrue);
        where->SetAscending(kFalse, kTrue);
        where->SetFilter(1, kTrue);
    }
    auto again = Restart("places");
    InterfacePtr<IServerFileList> browser = NewBrowser();
    // The new location copies the stored record when it is created and clears a server whose
    // folder no longer leads to it, so the values below also show that the stored depth still
    // fits.
    InterfacePtr<IBrowseLocation> where(browser, IBrowseLocation::kDefaultIID);
    EXPECT_EQ(where->GetServer().GetPlatformString(), "Server places");
    EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places/a/"));
    EXPECT_EQ(where->GetDepth(), 1);
    EXPECT_EQ(where->GetSortColumn(), 2);
    EXPECT_FALSE(where->IsAscending());
    EXPECT_EQ(where->GetFilter(), 1);
    // The remembered folder of the other server came back too.
    where->GoTo(ZelString(URL("places-two/")), ZelString("Second"), 0, kFalse);
    EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places-two/"));
    where->GoTo(ZelString(URL("places/")), ZelString("Server places"), 0, kFalse);
    // Going to "Second" stored "places/a/" for this server, so the way back lands there although
    // the call names "places/".
    EXPECT_EQ(where->GetFolder().GetPlatformString(), URL("places/a/"));
    EXPECT_EQ(again->Script().Unexpected(), 0);
}

} // namespace
