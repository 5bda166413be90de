#include "Workgroup/Carrowick/WorkflowFile.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/CRunFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

constexpr char kBlank[] = "<Signature>                                </Signature>";

// text with "@SIG@" standing where the signature element goes, signed.
std::string Signed(std::string text)
{
    size_t at = text.find("@SIG@");
    text.replace(at, 5, kBlank);
    std::string digest = WorkflowDigest(text.data(), text.size());
    text.replace(at + 11, 32, digest);
    return text;
}

std::string Body(const std::string& inner)
{
    return "<?xml version=\"1.0\"?>\r\n<VeltraneWorkflow>@SIG@\r\n" + inner + "</VeltraneWorkflow>\r\n";
}

CQWFRequestList Read(std::string content)
{
    CQWFRequestList requests;
    std::vector<char> buffer(content.begin(), content.end());
    buffer.push_back(0);
    if (CheckWorkflowSignature(buffer.data(), content.size()) == WorkflowSignature::kGood)
        ParseWorkflow(buffer.data(), content.size(), requests);
    // The signature element inside the root is a target entry of its own.
    requests.remove_if([](const CQWFTargetEntry& t) { return t.name == "Signature"; });
    return requests;
}

WorkflowSignature Check(std::string content)
{
    std::vector<char> buffer(content.begin(), content.end());
    buffer.push_back(0);
    return CheckWorkflowSignature(buffer.data(), content.size());
}

} // namespace

TEST(WorkflowSignatureCheck, GoodAndBadSignatures)
{
    std::string good = Signed(Body("<Runabout><SetBehavior><service>S</service></SetBehavior></Runabout>"));
    size_t digits = good.find("<Signature>") + 11;
    std::string lower = good;
    for (size_t i = digits; i < digits + 32; ++i)
        lower[i] = static_cast<char>(std::tolower(lower[i]));
    bool hasLetter = lower != good;
    std::string edited = good;
    edited[edited.find("\r\n")] = ' ';
    std::string blanks = good;
    blanks.replace(digits, 32, " " + good.substr(digits, 32) + " ");

    struct Case {
        const char* name;
        std::string content;
        WorkflowSignature expected;
    } cases[] = {
        {"good", good, WorkflowSignature::kGood},
        {"none", Body("").replace(Body("").find("@SIG@"), 5, ""), WorkflowSignature::kNoOpening},
        {"unclosed", "<VeltraneWorkflow><Signature>0123</VeltraneWorkflow>", WorkflowSignature::kNoClosing},
        {"two", good + "<Signature>x</Signature>", WorkflowSignature::kSecond},
        {"surrounded by blanks", blanks, WorkflowSignature::kWrongLength},
        {"short", "<Signature>0123</Signature>", WorkflowSignature::kWrongLength},
        {"not hex", "<Signature>0123456789ABCDEF0123456789ABCDEG</Signature>", WorkflowSignature::kNotHex},
        {"white space edited", edited, WorkflowSignature::kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.content), c.expected) << WorkflowSignatureText(Check(c.content));
    }
    if (hasLetter) {
        EXPECT_EQ(Check(lower), WorkflowSignature::kNotHex);
    }

    // Signing the edited text again makes it pass.
    std::string resigned = edited;
    resigned.replace(digits, 32, std::string(32, ' '));
    resigned.replace(digits, 32, WorkflowDigest(resigned.data(), resigned.size()));
    EXPECT_EQ(Check(resigned), WorkflowSignature::kGood);
}

TEST(WorkflowParser, RequestsParametersAndDepths)
{
    CQWFRequestList requests = Read(Signed(Body(
        "<Runabout a=\"ignored\">\r\n"
        "  <SetBehavior><language>deu</language><minVersion>2.8.1</minVersion><showHistory/>"
        "<service>Acme &amp; Co</service><urlBrowseBegin>http://x.example.org/</urlBrowseBegin>"
        "<onVersionUpdate>http://x.example.org/update</onVersionUpdate></SetBehavior>\r\n"
        "  <SetAuthentication><username>alice</username><password> pass word </password><auth>x</auth>"
        "</SetAuthentication>\r\n"
        "  <UploadFiles><url>http://dav.example.org/in/</url><filePath>C:\\Docs</filePath>"
        "<onConflict>replace</onConflict><onFolder>flatten</onFolder><maxFileCount>10</maxFileCount>"
        "<maxFileSize>1000</maxFileSize><maxTotalSize>5000</maxTotalSize><urlPokeBegin>http://p/b?x=1</urlPokeBegin>"
        "<urlPokeEnd>http://p/e</urlPokeEnd><urlPokeFileBegin>http://p/fb</urlPokeFileBegin>"
        "<urlPokeFileEnd>http://p/fe</urlPokeFileEnd><urlBrowseEnd>http://p/done</urlBrowseEnd></UploadFiles>\r\n"
        "  <DownloadFile><url>http://dav.example.org/a.txt</url><filePath>C%3A%5Ca.txt</filePath>"
        "<rootUrl></rootUrl><onConflict>skip</onConflict><openLocal>no</openLocal>"
        "<macFileType>TEXT</macFileType><macCreatorType>ttxt</macCreatorType>"
        "<url>http://dav.example.org/b.txt</url></DownloadFile>\r\n"
        "  <CheckinReplica/>\r\n"
        "  text at depth three is ignored\r\n"
        "</Runabout>\r\n"
        "<Other><UploadFiles><url>u</url><deeper><deepest>x</deepest></deeper></UploadFiles></Other>\r\n")));

    ASSERT_EQ(requests.size(), 2u);
    const CQWFTargetEntry& runabout = requests.front();
    EXPECT_EQ(runabout.name, "Runabout");
    std::vector<std::string> names;
    for (const CQWFRequest& r : runabout.requests)
        names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SetBehavior", "SetAuthentication", "UploadFiles", "DownloadFile",
                                               "CheckinReplica"}));
    auto it = runabout.requests.begin();
    CQWFRequestParams behavior(*it++);
    EXPECT_EQ(behavior.Get("language"), "deu");
    EXPECT_EQ(behavior.Get("service"), "Acme & Co");
    bool found = false;
    EXPECT_EQ(behavior.Get("showHistory", found), "");
    EXPECT_TRUE(found);
    CQWFRequestParams auth(*it++);
    EXPECT_EQ(auth.Get("password"), " pass word ") << "values are not trimmed";
    CQWFRequestParams upload(*it++);
    EXPECT_EQ(upload.Map().size(), 12u);
    int32_t n = 0;
    EXPECT_TRUE(upload.GetLong("maxTotalSize", n));
    EXPECT_EQ(n, 5000);
    EXPECT_EQ(upload.Get("filePath"), "C:\\Docs");
    CQWFRequestParams download(*it++);
    EXPECT_EQ(download.Get("url"), "http://dav.example.org/b.txt") << "the last of two values wins";
    EXPECT_EQ(download.GetDecoded("filePath", found), "C:\\a.txt");
    EXPECT_TRUE(download.Get("rootUrl", found).empty());
    EXPECT_TRUE(found);
    EXPECT_TRUE(it->params.empty());

    // A depth-5 element's text is collected, under the depth-4 key, no deeper.
    const CQWFRequest& other = requests.back().requests.front();
    EXPECT_EQ(requests.back().name, "Other");
    EXPECT_EQ(other.params.at("url"), "u");
    EXPECT_EQ(other.params.count("deeper"), 0u);
}

TEST(WorkflowParser, RootNamesAndBrokenDocuments)
{
    struct Case {
        const char* name;
        std::string inner;
        size_t targets;
    } cases[] = {
        {"other root", "<Workflow>@SIG@<Runabout><SetBehavior/></Runabout></Workflow>", 0},
        {"root nested deeper", "<Outer>@SIG@<VeltraneWorkflow><Runabout><A/></Runabout></VeltraneWorkflow></Outer>", 1},
        {"root case differs", "<veltraneworkflow>@SIG@<Runabout/></veltraneworkflow>", 0},
        {"unterminated", "<VeltraneWorkflow>@SIG@<Runabout><A><k>v</k></A><B><k>w", 1},
        {"syntax error keeps the entries before it", "<VeltraneWorkflow>@SIG@<Runabout/><Second/><<</VeltraneWorkflow>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(Signed(c.inner)).size(), c.targets);
    }
    CQWFRequestList cut = Read(Signed(cases[3].inner));
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(cut.front().requests.size(), 2u);
    EXPECT_EQ(cut.front().requests.front().params.at("k"), "v");
}

TEST(WorkflowParser, EncodingFromDeclaration)
{
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><VeltraneWorkflow>@SIG@<Runabout><A>"
                         "<service>M\xFCller</service></A></Runabout></VeltraneWorkflow>";
    CQWFRequestList requests = Read(Signed(latin1));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().requests.front().params.at("service"), "M\xC3\xBCller");
}

TEST(WorkflowParams, DecodingAndNumbers)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%2Fb%zz", "a/b"},
        {"%41%42", "AB"},
        {"%2541", "%41"},   // the inserted "%" is not decoded again
        {"%00%41", "%41"},  // after a removal the moved-in character is passed over
        {"plain", "plain"},
        {"%e9", "\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(DecodeWorkflowValue(c.in), c.out);
    }
    EXPECT_THROW(DecodeWorkflowValue("abc%4"), std::out_of_range);

    CQWFRequestParams params("UploadFiles", {{"n", "  -12abc"}, {"z", "abc"}});
    int32_t value = 7;
    EXPECT_TRUE(params.GetLong("n", value));
    EXPECT_EQ(value, -12);
    EXPECT_TRUE(params.GetLong("z", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(params.GetLong("missing", value));
    EXPECT_THROW(
        {
            try {
                params.Get("missing");
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "missing key");
                throw;
            }
        },
        std::runtime_error);
    params.SetLong("m", -5);
    EXPECT_EQ(params.Get("m"), "-5");
}

TEST(WorkflowParams, MinimumVersion)
{
    struct Case {
        const char* version;
        bool newer;
    } cases[] = {
        {"2.8.1", false}, {"2.8", false}, {"2.8.2", true}, {"2.9", true}, {"3.0", true},
        {"1.99.99", false}, {"2.7.9", false}, {"-1.0", true}, // compared unsigned
        {"2", false}, {"abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(RequiresNewerVersion(c.version), c.newer);
    }
}

namespace {

class Walker : public CQWFRequestTarget {
public:
    std::vector<std::string> seen;
    std::string waitOn, stopOn;
    bool ProcessRequest() override
    {
        seen.push_back(Current()->name);
        if (Current()->name == stopOn)
            m_stopped = true;
        if (Current()->name == waitOn) {
            waitOn.clear();
            return false;
        }
        return true;
    }
};

} // namespace

TEST(WorkflowTarget, RunWaitsAndStops)
{
    std::list<CQWFRequest> requests = {{"A", {}}, {"B", {}}, {"C", {}}};
    Walker walker;
    walker.waitOn = "B";
    walker.Attach(&requests);
    EXPECT_TRUE(walker.Run());
    EXPECT_TRUE(walker.IsWaiting());
    EXPECT_FALSE(walker.IsDone());
    walker.ClearWaiting();
    EXPECT_FALSE(walker.Run());
    EXPECT_EQ(walker.seen, (std::vector<std::string>{"A", "B", "B", "C"})) << "a waiting request runs again";

    Walker stopping;
    stopping.stopOn = "A";
    stopping.Attach(&requests);
    EXPECT_FALSE(stopping.Run());
    EXPECT_EQ(stopping.seen, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(stopping.IsDone());
}

namespace {

class FileFixture : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& content)
    {
        std::ofstream(m_folder / name, std::ios::binary) << content;
        return win32::ToWindowsPath(m_folder / name);
    }
    win32::TempFolder m_folder;
};

} // namespace

TEST_F(FileFixture, TemporaryCopiesAreDeletedUnlessTheOptionSaysNo)
{
    std::string good = Signed(Body("<Runabout><SetBehavior/></Runabout>"));
    struct Case {
        const char* name;
        std::string content;
        const char* option;
        bool deleted;
        size_t targets;
    } cases[] = {
        {"VeltraneWorkflowTemp_1234.qwf", good, "", true, 2},
        {"VeltraneWorkflowTemp_1235.qwf", "<no signature/>", "yes", true, 0},
        {"VeltraneWorkflowTemp_1236.qwf", good, "no", false, 2},
        {"order.qwf", good, "", false, 2},
        {"VeltraneWorkflowTemp_empty.qwf", "", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRunFileMd file(Write(c.name, c.content));
        CQWFRequestList requests;
        std::string asked;
        OpenWorkflowFile(file, requests, [&](const char* name) {
            asked = name;
            return std::string(c.option);
        });
        EXPECT_EQ(requests.size(), c.targets);
        EXPECT_EQ(!file.Exists(), c.deleted);
        bool temporary = std::string(c.name).rfind("VeltraneWorkflowTemp_", 0) == 0;
        EXPECT_EQ(asked, temporary ? "Debug Delete QWF" : "");
    }
}

TEST(WorkflowFiles, FilesSignedByAnotherMd5Pass)
{
    // Signed outside this code (RFC 1321 MD5 of the file with the digits blanked).
    for (const char* name : {"upload.qwf", "download.qwf"}) {
        SCOPED_TRACE(name);
        CRunFileMd file(win32::ToWindowsPath(std::string(CARROWICK_TESTDATA) + "/workflow-corpus/" + name));
        CQWFRequestList requests;
        EXPECT_TRUE(OpenWorkflowFile(file, requests, nullptr));
        auto runabout = std::find_if(requests.begin(), requests.end(),
                                     [](const CQWFTargetEntry& t) { return t.name == "Runabout"; });
        ASSERT_NE(runabout, requests.end());
        EXPECT_FALSE(runabout->requests.empty());
    }
    CRunFileMd cut(win32::ToWindowsPath(std::string(CARROWICK_TESTDATA) + "/workflow-corpus/cut.qwf"));
    CQWFRequestList none;
    EXPECT_FALSE(OpenWorkflowFile(cut, none, nullptr));
    EXPECT_TRUE(none.empty());
}
