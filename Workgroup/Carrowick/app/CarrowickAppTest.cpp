// The built program run on signed workflow files against a real WebDAV
// server, and the pieces of its start-up that are pure text handling.
#include "Workgroup/Carrowick/app/AnswerScript.h"
#include "Workgroup/Carrowick/app/CRunApplication.h"
#include "Workgroup/Carrowick/app/testing/ProgramTest.h"
#include "Workgroup/Testing/ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace carrowick_testing;

// Covers a name with a blank and a file one level down; the folder's own name becomes the top
// folder on the server.
TEST_F(ProgramTest, UploadsAFolderTreeAndEndsByItself)
{
    WriteAll(Root() / "tree" / "notes one.txt", "first file\n");
    WriteAll(Root() / "tree" / "sub" / "two.txt", "second file\n");
    wgtest::ApacheDavServer& server = Server();
    std::string file = Workflow("upload.qwf", "<SetBehavior><service>Team</service></SetBehavior>" +
                                                  Upload(server.BaseUrl() + "/dav/", Root() / "tree"));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "tree" / "notes one.txt"), "first file\n");
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "tree" / "sub" / "two.txt"), "second file\n");
    // All went well and no history was asked for: no dialog came up.
    EXPECT_EQ(run.output, "") << run.output;
}

// An upload's filePath is taken as written: a "%" in it is no escape.
TEST_F(ProgramTest, AnUploadPathIsTakenAsWritten)
{
    wgtest::ApacheDavServer& server = Server();
    // Decoded, "rate%41" would read "rateA" and "rate%4" would be a broken escape; as written,
    // both name the folders made here.
    for (const char* folder : {"rate%41", "rate%4"}) {
        SCOPED_TRACE(folder);
        WriteAll(Root() / folder / "inside.txt", std::string("in ") + folder + "\n");
        std::string file = Workflow("percent.qwf", Upload(server.BaseUrl() + "/dav/", Root() / folder));
        RunResult run = Run({file});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, "");
        // The folder on the server keeps the "%" as well, so it must reach the server escaped in
        // the request's URL.
        EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / folder / "inside.txt"), std::string("in ") + folder + "\n");
    }
}

// An upload's "filePath" follows the rule of a download's: what it names,
// links resolved, lies inside its drive or is refused with a line on
// standard error, and then nothing of the request reaches the server.
TEST_F(ProgramTest, UploadPathsStayInsideTheDriveOrAreRefused)
{
    wgtest::ApacheDavServer& server = Server();
    // Drives are folders here: "d" and "e" below this one stand for D: and E:, and the "outside"
    // folder belongs to neither.
    const fs::path drives = Root() / "home" / "Veltrane" / "drives";
    const fs::path d = drives / "d";
    const fs::path outside = Root() / "outside";
    WriteAll(outside / "id_key", "private key\n");
    WriteAll(d / "real" / "in.txt", "inside\n");
    WriteAll(d / "holder" / "ok.txt", "fine\n");
    // Three links that must be refused: to a folder outside, to a file outside and to a target
    // that does not exist.
    fs::create_symlink(outside, d / "sec");
    fs::create_symlink(outside / "id_key", d / "key");
    fs::create_symlink(Root() / "nowhere", d / "dangling");
    // These two links stay within the drive, so it is the resolved target that decides, not the
    // fact of a link.
    fs::create_symlink(d / "real", d / "inlink");
    fs::create_symlink(d / "real" / "in.txt", d / "inlink.txt");
    // The folder itself is fine and only this entry leads out, so the refusal has to come from
    // looking through the folder's content.
    fs::create_symlink(outside / "id_key", d / "holder" / "key");
    // The cases with ".." start at the root of E: and cannot climb above it, so they still find
    // this file.
    WriteAll(drives / "e" / "root.txt", "at the root\n");
    // Pairs a path with the files that must arrive or with the path that the refusal must name.
    struct Case {
        const char* filePath;
        std::vector<std::pair<std::string, std::string>> sent; // below the case's server folder
        const char* refused; // the path the line names; null: sent
    } cases[] = {
        {"D:\\sec\\", {}, "D:\\sec\\"},
        {"D:\\sec\\id_key", {}, "D:\\sec\\id_key"},
        {"D:\\key", {}, "D:\\key"},
        {"D:\\dangling", {}, "D:\\dangling"},
        {"D:\\holder\\", {}, "D:\\holder\\key"},
        {"D:\\inlink\\", {{"inlink/in.txt", "inside\n"}}, nullptr},
        {"D:\\inlink.txt", {{"inlink.txt", "inside\n"}}, nullptr},
        {"E:\\", {{"root.txt", "at the root\n"}}, nullptr},
        {"E:\\..\\", {{"root.txt", "at the root\n"}}, nullptr},
        {"E:\\..\\..\\root.txt", {{"root.txt", "at the root\n"}}, nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filePath);
        // A folder for each case keeps the files of one from being counted in the next.
        const std::string folder = "up" + std::to_string(index++);
        const fs::path onServer = server.DocumentRoot() / "dav" / folder;
        fs::create_directories(onServer);
        // The test created the folder, so it is handed to the account that the server writes with.
        wgtest::GiveToServerAccount(onServer);
        std::string file = Workflow("paths.qwf", "<UploadFiles><url>" + server.BaseUrl() + "/dav/" + folder +
                                                     "/</url><filePath>" + c.filePath + "</filePath></UploadFiles>");
        // The script is empty, as none of these cases expects a dialog.
        WriteAll(Root() / "answers.txt", "");
        shared_test::EnvScope scripted("CARROWICK_ANSWERS", (Root() / "answers.txt").string());
        // Started directly rather than through Run, because the case compares standard error apart
        // from the output.
        RunningProgram run(CARROWICK_PROGRAM, {file}, Root() / "paths-out.txt");
        ASSERT_TRUE(run.WaitForExit(std::chrono::seconds(120)));
        std::vector<std::pair<std::string, std::string>> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(onServer))
            if (entry.is_regular_file())
                found.emplace_back(fs::relative(entry.path(), onServer).string(), ReadAll(entry.path()));
        // Directory iteration has no fixed order, so the list is sorted before it is compared.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.sent);
        if (c.refused) {
            EXPECT_EQ(run.Result().status, 1) << run.Errors();
            // This line must be all of standard error. For the "holder" case it names the link
            // inside the folder, not the folder that was requested.
            EXPECT_EQ(run.Errors(), std::string("carrowick: refused ") + c.refused +
                                        ": a link in the path leads outside drive D:\n");
            // The list above holds regular files only; this also catches a folder created for a
            // refused upload.
            EXPECT_TRUE(fs::is_empty(onServer));
        } else {
            EXPECT_EQ(run.Result().status, 0) << run.Errors() << run.Result().output;
            EXPECT_EQ(run.Errors(), "");
        }
    }
}

// The question names the service that SetBehavior set, though the upload
// request itself names none.
TEST_F(ProgramTest, RefusedCredentialsAreAskedForThroughTheDialog)
{
    WriteAll(Root() / "secret.txt", "for alice\n");
    wgtest::ApacheDavServer& server = Server();
    std::string file = Workflow("auth.qwf", "<SetBehavior><service>My Service</service></SetBehavior>" +
                                                Upload(server.BaseUrl() + "/basic/", Root() / "secret.txt"));
    // One line answers one question: template 136, control 1 pressed, and texts for the edits 1700
    // and 1701.
    RunResult run = Run({file}, "136 1 e1700=alice e1701=looking-glass\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "basic" / "secret.txt"), "for alice\n");
    EXPECT_NE(run.output.find("[Authentication]\nConnect to \"My Service\" as:\n"), std::string::npos) << run.output;
    // What was typed into edit 1701 must not appear in the printed dialog.
    EXPECT_EQ(run.output.find("looking-glass"), std::string::npos) << run.output;
}

// Without a language in the workflow file the program speaks English,
// whatever the system's locale.
TEST_F(ProgramTest, EnglishUnlessTheWorkflowFileNamesALanguage)
{
    // All three are set because LC_ALL goes before LC_MESSAGES and that before LANG; French in
    // none of them may make a difference.
    shared_test::EnvScope all("LC_ALL", "fr_FR.UTF-8");
    shared_test::EnvScope messages("LC_MESSAGES", "fr_FR.UTF-8");
    shared_test::EnvScope lang("LANG", "fr_FR.UTF-8");
    // Without a filePath the request opens the browse dialog, template 1400, whose texts show the
    // language in use.
    std::string file = Workflow("english.qwf", "<UploadFiles><url>" + Server().BaseUrl() + "/dav/</url></UploadFiles>");
    // Control 2 is Cancel: Browse returns with nothing chosen, which leaves the exit status at 0.
    RunResult run = Run({file}, "1400 2\n");
    EXPECT_EQ(run.status, 0) << run.output;
    // rfind with position 0 can match only at the start, so nothing may be printed before this
    // dialog.
    EXPECT_EQ(run.output.rfind("[Select items to Upload...]\nSelect multiple items by control-clicking.\n", 0), 0u)
        << run.output;
}

// The credentials question comes from the worker, the conflict question
// after it from the main thread: both reach the one dialog host, both in the
// workflow file's language.
TEST_F(ProgramTest, ACredentialsQuestionThenAConflictQuestion)
{
    wgtest::ApacheDavServer& server = Server();
    // The file is already on the server, so the upload meets a conflict once the credentials are
    // accepted.
    WriteAll(server.DocumentRoot() / "basic" / "asked.txt", "on the server\n");
    WriteAll(Root() / "asked.txt", "local\n");
    std::string file = Workflow("asked.qwf", "<SetBehavior><language>fra</language></SetBehavior>" +
                                                 Upload(server.BaseUrl() + "/basic/", Root() / "asked.txt"));
    // The steps follow the order of the questions: template 136 for the credentials, then control
    // 1201 of template 134.
    RunResult run = Run({file}, "136 1 e1700=alice e1701=looking-glass\n134 1201\n");
    EXPECT_EQ(run.status, 1) << "cancelled in the conflict question: nothing was uploaded" << run.output;
    // The worker takes the language of its texts from m_languageIndex, so this checks that
    // SetBehavior reached the index before the command was made.
    EXPECT_NE(run.output.find("[Authentification]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[Ignorer le fichier]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[pressed 1201]"), std::string::npos) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "basic" / "asked.txt"), "on the server\n");
}

TEST_F(ProgramTest, ExistingFilesFollowTheConflictChoice)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "kept.txt", "on the server\n");
    WriteAll(server.DocumentRoot() / "dav" / "replaced.txt", "on the server\n");
    WriteAll(Root() / "kept.txt", "local\n");
    WriteAll(Root() / "replaced.txt", "local\n");
    std::string url = server.BaseUrl() + "/dav/";
    // Each request brings its own onConflict, so the run needs no answers. A skipped file is no
    // failure, hence status 0 although only one of the two is stored.
    std::string file = Workflow("conflicts.qwf", Upload(url, Root() / "kept.txt", "<onConflict>skip</onConflict>") +
                                                     Upload(url, Root() / "replaced.txt",
                                                            "<onConflict>replace</onConflict>"));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "kept.txt"), "on the server\n");
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "replaced.txt"), "local\n");
}

// Cancel in the conflict question fails the selection: its target stops, so
// neither the upload prepared before it nor the one after it is carried out.
TEST_F(ProgramTest, ACancelledSelectionStopsItsTarget)
{
    wgtest::ApacheDavServer& server = Server();
    fs::path dav = server.DocumentRoot() / "dav";
    // Only the middle file exists on the server, so it alone raises the question.
    WriteAll(dav / "stop-taken.txt", "on the server\n");
    for (const char* name : {"stop-before.txt", "stop-taken.txt", "stop-after.txt"})
        WriteAll(Root() / name, "local\n");
    std::string url = server.BaseUrl() + "/dav/";
    std::string file = Workflow("stopping.qwf", Upload(url, Root() / "stop-before.txt") +
                                                    Upload(url, Root() / "stop-taken.txt") +
                                                    Upload(url, Root() / "stop-after.txt"));
    // Control 1201 cancels the conflict question, and the walk then marks the request failed and
    // stops the target.
    RunResult run = Run({file}, "134 1201\n");
    EXPECT_NE(run.output.find("[pressed 1201]"), std::string::npos) << run.output;
    EXPECT_EQ(ReadAll(dav / "stop-taken.txt"), "on the server\n");
    EXPECT_FALSE(fs::exists(dav / "stop-before.txt"));
    EXPECT_FALSE(fs::exists(dav / "stop-after.txt"));
    // The one question, and no other dialog.
    EXPECT_EQ(run.output.find("[pressed", run.output.find("[pressed") + 1), std::string::npos) << run.output;
}

// One stored and one failed upload: both are written to the shared history
// log, and the history window shown at the end lists them newest first.
TEST_F(ProgramTest, AFailedTransferShowsTheHistory)
{
    WriteAll(Root() / "recorded.txt", "arrives\n");
    WriteAll(Root() / "lost.txt", "no parent\n");
    wgtest::ApacheDavServer& server = Server();
    std::string keptUrl = server.BaseUrl() + "/dav/recorded.txt";
    // The second URL lies below a folder that was never created, so that upload fails while the
    // first succeeds.
    std::string file = Workflow("fails.qwf", Upload(server.BaseUrl() + "/dav/", Root() / "recorded.txt") +
                                                 Upload(server.BaseUrl() + "/dav/missing/folder/", Root() / "lost.txt"));
    // The log holds whole seconds, so the run is framed with times of the same unit and the bounds
    // are compared inclusively.
    auto before = static_cast<uint64_t>(std::time(nullptr));
    RunResult run = Run({file});
    auto after = static_cast<uint64_t>(std::time(nullptr));
    EXPECT_EQ(run.status, 1) << "one upload failed" << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "recorded.txt"), "arrives\n");
    EXPECT_FALSE(fs::exists(server.DocumentRoot() / "dav" / "missing"));

    std::string log = ReadAll(Root() / "common" / "Veltrane" / "Workflow" / "Quorvex_History.log");
    std::vector<std::string> lines;
    // Cuts at CR LF only. Text after the last one is not taken as a line, and the byte count below
    // would then fall short of the log's size.
    for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(log.substr(at, end - at));
    // Three header lines and two records of seven lines each make 17.
    ASSERT_EQ(lines.size(), 3u + 2 * 7) << log;
    size_t lineBytes = 0;
    for (const std::string& line : lines)
        lineBytes += line.size() + 2;
    EXPECT_EQ(lineBytes, log.size()) << "every line ends with CR LF";
    // The header's lines have 16, 12 and 10 characters, each with CR LF after it: 18 + 14 + 12 =
    // 44, where the first record begins.
    EXPECT_EQ(log.find("<HistoryLogRecord>"), 44u);
    // The third line is the number of records, set to the right in ten columns.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"<HistoryLogFile>", "<Version 01>", "         2"}));
    struct Record {
        std::string item;
        int status;
        std::string detail;
    };
    std::vector<Record> records;
    for (size_t r = 3; r + 7 <= lines.size(); r += 7) {
        EXPECT_EQ(lines[r], "<HistoryLogRecord>");
        EXPECT_EQ(lines[r + 1], std::to_string(lines[r + 2].size()));
        uint64_t written = std::stoull(lines[r + 3]);
        EXPECT_TRUE(written >= before && written <= after) << lines[r + 3];
        EXPECT_EQ(lines[r + 5], std::to_string(lines[r + 6].size()));
        records.push_back({lines[r + 2], std::stoi(lines[r + 4]), lines[r + 6]});
    }
    // Looked up by item, so the test does not depend on which of the two was written first.
    std::map<std::string, Record> byItem;
    for (const Record& record : records)
        byItem[record.item] = record;
    // The log names local files in their Windows form.
    std::string kept = win32::ToWindowsPath((Root() / "recorded.txt").string());
    std::string lost = win32::ToWindowsPath((Root() / "lost.txt").string());
    // Asserted before byItem[...] is used, as operator[] would quietly add an empty record for a
    // missing key.
    ASSERT_EQ(byItem.count(kept), 1u) << log;
    ASSERT_EQ(byItem.count(lost), 1u) << log;
    EXPECT_EQ(byItem[kept].status, 4);  // uploaded
    EXPECT_EQ(byItem[kept].detail, keptUrl);
    EXPECT_EQ(byItem[lost].status, 5);  // error uploading
    EXPECT_FALSE(byItem[lost].detail.empty());

    // The window's rows, newest (last written) first.
    size_t keptRow = run.output.find("  recorded.txt\t");
    // A failed row begins with "! " where a good one has two blanks; the tab ends the name.
    size_t lostRow = run.output.find("! lost.txt\t");
    ASSERT_NE(run.output.find("[History]"), std::string::npos) << run.output;
    ASSERT_NE(keptRow, std::string::npos) << run.output;
    ASSERT_NE(lostRow, std::string::npos) << run.output;
    // Compares two truths: if lost.txt was written last, its row comes first, and if not, it comes
    // second.
    EXPECT_EQ(lostRow < keptRow, records.back().item == lost) << run.output;
    // Cut down to the row itself, so that the texts looked for below cannot be found in another
    // one.
    std::string keptLine = run.output.substr(keptRow, run.output.find('\n', keptRow) - keptRow);
    std::string lostLine = run.output.substr(lostRow, run.output.find('\n', lostRow) - lostRow);
    EXPECT_NE(keptLine.find("File uploaded to " + keptUrl), std::string::npos) << keptLine;
    EXPECT_NE(lostLine.find("Error uploading"), std::string::npos) << lostLine;
}

// In none of these cases is there a transfer to carry out. A refusal is written to standard error,
// so the output stays empty for the absent file too.
TEST_F(ProgramTest, EndsAtOnceWithoutWork)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    };
    std::string other = Workflow("other.qwf", "");
    // Properly signed, but the requests are under another target's name: ProcessRequests passes
    // the entry over and the status stays 0.
    WriteAll(Root() / "pixmere.qwf", SignedWorkflow("<Pixmere><UploadFiles><url>x</url></UploadFiles></Pixmere>\r\n"));
    // With no arguments or only switches nothing is opened and nothing has failed; the absent file
    // sets m_failed, hence 1.
    const Case cases[] = {
        {"no arguments", {}, 0},
        {"only switches", {"-q", "--x"}, 0},
        {"no such file", {(Root() / "absent.qwf").string()}, 1},
        {"requests for another target", {(Root() / "pixmere.qwf").string()}, 0},
        {"an empty target", {other}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, "");
    }
}

TEST(HandOver, TextOfASecondInstanceAndItsReading)
{
    win32::TempFolder folder;
    fs::path root = folder.Path();
    fs::path plain = root / "plain.qwf";
    fs::path blank = root / "with blank.qwf";
    WriteAll(plain, "x");
    WriteAll(blank, "x");
    // The switch and the absent file drop out, which leaves two of the four arguments.
    std::string text = HandOverText({"-switch", plain.string(), (root / "absent.qwf").string(), blank.string()});
    // Expects a temporary folder without a blank in its path, since only the second file is to be
    // quoted.
    EXPECT_EQ(text, plain.string() + " \"" + blank.string() + "\" ");
    EXPECT_EQ(HandOverPaths(text), (std::vector<std::string>{plain.string(), blank.string()}));
    EXPECT_EQ(HandOverText({"-only", "--switches"}), "");

    struct Case {
        const char* text;
        std::vector<std::string> paths;
    };
    // In order: extra blanks around and between paths, an open quote at the start, an open quote
    // after a good path, quotes with nothing between them, and no text.
    const Case cases[] = {
        {"  \"/a b/c.qwf\"  /d.qwf ", {"/a b/c.qwf", "/d.qwf"}},
        {"\"/a b/c.qwf", {}},
        {"/d.qwf \"x", {"/d.qwf"}},
        {"\"\"", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HandOverPaths(c.text), c.paths);
    }
}

TEST(AnswerScript, Lines)
{
    mfc::ScriptStep step;
    std::string error;
    // Checks and edits go into separate lists, each in the order of the line, so edits[1] is 1701
    // although it is the third answer.
    ASSERT_TRUE(ParseAnswerLine("136 1 c1702=1 e1700=alice e1701=a%20b%25c", step, error)) << error;
    EXPECT_EQ(step.templateId, 136u);
    EXPECT_EQ(step.press, 1u);
    ASSERT_EQ(step.checks.size(), 1u);
    EXPECT_EQ(step.checks[0], std::make_pair(1702u, true));
    ASSERT_EQ(step.edits.size(), 2u);
    // "a%20b%25c" has both escapes: "%20" turns into the blank and "%25" into the percent sign.
    EXPECT_EQ(step.edits[1].second, "a b%c");
    // Each breaks one rule: no control, a template that is no number, a check other than 0 or 1,
    // an escape other than the two allowed, an unknown letter, a missing id.
    for (const char* bad : {"136", "x 1", "136 1 c1=2", "136 1 e1=%41", "136 1 q1=0", "136 1 c=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseAnswerLine(bad, step, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
