// A document's metadata: each command one step that undo and redo put back
// and that the document's subject hears; metadata files written as the
// peers read them (xmllint parses them, exiftool reads the fields back) and
// read again, exiftool's own files loaded; hostile or broken files refused
// with the document unchanged; the values kept through a save and an open.
#include "Platform/Host/Documents/MetadataPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IMetadata.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/testing/PeerCommand.h"
#include "Platform/Public/testing/UnownedObserver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Job = IVeltraneBasicJobMetaData::Job;

using Listener = testing_observer::CommandStatesHeard;

// The fixture for tests that need an open document: it gives short access to the metadata
// interfaces on m_doc and runs each metadata command through CmdUtils, returning its error code,
// where 0 means success. Tests change values only through these commands, so undo and notification
// take part as they would in the program.
class MetadataTest : public host::fixtures::HostDocumentTest {
protected:
    // The error code is global, so one left by a command that was meant to fail would carry over
    // into the next test.
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }
    InterfacePtr<IBasicMetadata> Basic() { return InterfacePtr<IBasicMetadata>(m_doc, IBasicMetadata::kDefaultIID); }
    InterfacePtr<IRightsMetadata> Rights() { return InterfacePtr<IRightsMetadata>(m_doc, IRightsMetadata::kDefaultIID); }
    // The whole set of values, read from the host's private store rather than through the SDK
    // interfaces, so that one comparison covers every field. It is a reference into the store: a
    // test that needs the state from before a command must copy it.
    const host::MetadataValues& Values()
    {
        return InterfacePtr<host::IMetadataStore>(m_doc, host::IMetadataStore::kDefaultIID)->Get();
    }
    int32_t SetTitle(const char* title)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetBasicMetadataCmdBoss));
        // The arguments after the document come in pairs, a flag and a value, and the flag says
        // whether the value is to be set. Only the title's flag is kTrue here, so the empty values
        // after it must leave their fields alone.
        InterfacePtr<ISetBasicMetadataCmdData>(cmd, ISetBasicMetadataCmdData::kDefaultIID)
            ->Set(m_doc, kTrue, title, kFalse, {}, kFalse, {}, kFalse, {}, kFalse, {}, kFalse, {}, kFalse, {}, kFalse,
                  {}, kFalse, {});
        return CmdUtils::ProcessCommand(cmd);
    }
    int32_t SetAll()
    {
        InterfacePtr<ICommand> basic(CmdUtils::CreateCommand(kSetBasicMetadataCmdBoss));
        InterfacePtr<ISetBasicMetadataCmdData>(basic, ISetBasicMetadataCmdData::kDefaultIID)
            ->Set(m_doc, kTrue, "Spring catalogue", kTrue, "Ana Vidal", kTrue, "Prices <& terms>", kTrue,
                  {"garden", "tools", "été"}, kTrue, {2026, 3, 14, 9, 26, 53}, kFalse, {}, kFalse, {}, kFalse, {},
                  kFalse, {});
        InterfacePtr<ICommand> rights(CmdUtils::CreateCommand(kSetRightsMetadataCmdBoss));
        InterfacePtr<ISetRightsMetadataCmdData>(rights, ISetRightsMetadataCmdData::kDefaultIID)
            ->Set(m_doc, kTrue, IRightsMetadata::kCopyrighted, kTrue, "(c) 2026 Vidal & Sons", kTrue,
                  "https://example.org/rights");
        InterfacePtr<ICommand> jobs(CmdUtils::CreateCommand(kSetJobMetadataCmdBoss));
        InterfacePtr<ISetJobMetadataCmdData>(jobs, ISetJobMetadataCmdData::kDefaultIID)
            ->Set(m_doc, {Job{"Catalogue 2026", ""}});
        // The codes are joined with a bitwise or, so the result is 0 only if all three commands
        // succeed, and a failure does not stop the others from running. C++ does not fix the order
        // of the three calls, which works because each command sets different fields.
        return CmdUtils::ProcessCommand(basic) | CmdUtils::ProcessCommand(rights) | CmdUtils::ProcessCommand(jobs);
    }
    // Load and append differ only in their command boss and data interface. The two must belong
    // together, since the data interface is asked of the command that the boss creates.
    template <class Data>
    int32_t FileCommand(ClassID boss, const std::string& path)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(boss));
        InterfacePtr<Data>(cmd, Data::kDefaultIID)->Set(m_doc, SysFile(path));
        return CmdUtils::ProcessCommand(cmd);
    }
    int32_t Load(const std::string& path) { return FileCommand<ILoadMetadataCmdData>(kLoadMetadataCmdBoss, path); }
    int32_t Append(const std::string& path) { return FileCommand<IAppendMetadataCmdData>(kAppendMetadataCmdBoss, path); }
    // The document's metadata written to the file as the dialog does.
    void WriteTo(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        InterfacePtr<IZelStream> stream(StreamUtil::CreateFileStreamWrite(f));
        // A fatal assertion returns from this helper only, and needs it to return void. The
        // calling test goes on and meets the missing file in its own checks.
        ASSERT_TRUE(stream);
        EXPECT_EQ(InterfacePtr<IMetadataFileWriter>(m_doc, IMetadataFileWriter::kDefaultIID)
                      ->Write(stream, kTrue, kTrue, kTrue, kFalse),
                  0);
    }
    std::string File(const char* name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed out.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static int32_t Undos() { return Utils<ICmdUtils>()->GetUndoCount(); }
};

TEST_F(MetadataTest, EachCommandIsOneStepThatUndoAndRedoPutBackAndTheSubjectHears)
{
    ASSERT_TRUE(InterfacePtr<IMetadataAccess>(m_doc, IMetadataAccess::kDefaultIID));
    EXPECT_EQ(Rights()->GetCopyrighted(kTrue, kFalse), IRightsMetadata::kUnknown);
    ASSERT_EQ(SetAll(), 0);
    // A copy, because the commands below change the store that Values() refers to.
    const host::MetadataValues all = Values();
    Listener listener;
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    // Attached only after SetAll, so that the listener hears nothing of those three commands and
    // its record starts with the title change.
    subject->AttachObserver(&listener, IID_IBASICMETADATAPROTOCOL, IObserver::kDefaultIID);

    const int32_t before = Undos();
    ASSERT_EQ(SetTitle("Autumn catalogue"), 0);
    EXPECT_EQ(Undos(), before + 1);
    ZelString name;
    Utils<ICmdUtils>()->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Set Document Information");
    EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Autumn catalogue");
    // Built from the earlier copy with one field changed, so the comparison also catches a command
    // that disturbs any other field.
    host::MetadataValues expected = all;
    expected.title = "Autumn catalogue";
    EXPECT_EQ(Values(), expected) << "only the title changes";

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Values(), all);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Values(), expected);
    // The listener is a local object and the document is closed further down, so it is detached
    // while both still exist.
    subject->DetachObserver(&listener, IID_IBASICMETADATAPROTOCOL, IObserver::kDefaultIID);
    // One entry for each pass of the same command, in order: done, undone, redone.
    const std::vector<std::pair<uint32_t, int32_t>> heard = {{kSetBasicMetadataCmdBoss.Get(), ICommand::kDone},
                                                             {kSetBasicMetadataCmdBoss.Get(), ICommand::kUndone},
                                                             {kSetBasicMetadataCmdBoss.Get(), ICommand::kRedone}};
    EXPECT_EQ(listener.heard, heard);

    // Kept with the document.
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("meta.doc"))));
    ASSERT_EQ(m_files->Close(m_doc, 0, kFalse, kTrue), 0);
    ASSERT_EQ(m_files->Open(SysFile(Path("meta.doc")), &m_doc), 0);
    // Opening gave m_doc a new document, so m_db has to follow it; the old value belonged to the
    // one just closed.
    m_db = m_doc.GetDataBase();
    EXPECT_EQ(Values(), expected);
}

TEST_F(MetadataTest, ASavedFileIsWellFormedReadBackByExiftoolAndLoadedAgain)
{
    ASSERT_EQ(SetAll(), 0);
    const host::MetadataValues all = Values();
    const std::string path = Path("catalogue.xmp");
    WriteTo(path);
    // With --noout the tool prints no document, only its complaints, and its exit status is not 0
    // when the file does not parse.
    const testing_peer::PeerOutput lint = testing_peer::RunPeer("/usr/bin/xmllint --noout '" + path + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    // The three -s options leave only the values, one line for each tag in the order asked for,
    // with list items joined by a comma and a space. The three keywords therefore come back as one
    // line.
    const testing_peer::PeerOutput read =
        testing_peer::RunPeer("/usr/bin/exiftool -s -s -s -charset UTF8 -Title -Creator -Subject -Rights '" + path + "'");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "Spring catalogue\nAna Vidal\ngarden, tools, été\n(c) 2026 Vidal & Sons\n");

    // Loaded into another state it gives every value back.
    ASSERT_EQ(SetTitle("changed"), 0);
    ASSERT_EQ(Load(path), 0);
    EXPECT_EQ(Values(), all);
}

TEST_F(MetadataTest, AFileExiftoolWroteLoadsAndItsOtherPropertiesAreKeptUntilDropped)
{
    const std::string path = Path("tool.xmp");
    // Without a source file exiftool builds a new one from the tags given. Subject is given twice
    // to make a list of two, and Format is there because MetadataValues has no field for it.
    const testing_peer::PeerOutput made = testing_peer::RunPeer(
        "/usr/bin/exiftool -q -o '" + path +
        "' -XMP-dc:Title='Harbour at dusk' -XMP-dc:Creator='Jon Ek' -XMP-dc:Subject=sea -XMP-dc:Subject=boats "
        "-XMP-dc:Rights='(c) Jon Ek' -XMP-dc:Format=text/plain");
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_EQ(Load(path), 0);
    EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Harbour at dusk");
    EXPECT_EQ(Basic()->GetAuthor().GetPlatformString(), "Jon Ek");
    EXPECT_EQ(Basic()->GetKeywords(), (std::vector<ZelString>{"sea", "boats"}));
    EXPECT_EQ(Rights()->GetCopyrightNotice().GetPlatformString(), "(c) Jon Ek");
    // At least one rather than exactly one, so the test does not depend on what else the tool
    // writes into its file.
    ASSERT_GE(InterfacePtr<IMetadataAccess>(m_doc, IMetadataAccess::kDefaultIID)->CountExtraProperties(), 1)
        << "dc:format has no field";

    // Written again, the additional property is still there for the peer.
    const std::string again = Path("again.xmp");
    WriteTo(again);
    EXPECT_EQ(testing_peer::RunPeer("/usr/bin/exiftool -s -s -s -Format '" + again + "'").output, "text/plain\n");

    InterfacePtr<ICommand> drop(CmdUtils::CreateCommand(kDropExtraMetadataCmdBoss));
    InterfacePtr<IDropExtraMetadataCmdData>(drop, IDropExtraMetadataCmdData::kDefaultIID)->Set(m_doc);
    ASSERT_EQ(CmdUtils::ProcessCommand(drop), 0);
    EXPECT_EQ(InterfacePtr<IMetadataAccess>(m_doc, IMetadataAccess::kDefaultIID)->CountExtraProperties(), 0);
    // Dropping the extras must not touch the properties that have a field.
    EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Harbour at dusk");
}

TEST_F(MetadataTest, AppendFillsWhatTheDocumentLacks)
{
    ASSERT_EQ(SetTitle("Mine"), 0);
    // The description stands as an attribute and the title and keyword as child elements, so both
    // forms are read. The document has a title but no description or keywords: the title stays
    // "Mine" and the other two come from the file.
    const std::string path = File("other.xmp", R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
 <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/" dc:description="From the file">
  <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Theirs</rdf:li></rdf:Alt></dc:title>
  <dc:subject><rdf:Bag><rdf:li>one</rdf:li></rdf:Bag></dc:subject>
 </rdf:Description>
</rdf:RDF>)");
    ASSERT_EQ(Append(path), 0);
    EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Mine");
    EXPECT_EQ(Basic()->GetDescription().GetPlatformString(), "From the file");
    EXPECT_EQ(Basic()->GetKeywords(), (std::vector<ZelString>{"one"}));
}

// Files the reader refuses: the command fails, no step is left and the
// document keeps every value.
TEST_F(MetadataTest, RefusedFilesFailTheCommandAndLeaveTheDocumentUnchanged)
{
    ASSERT_EQ(SetAll(), 0);
    const host::MetadataValues all = Values();
    // The title refers to an entity t that this text does not declare. The cases below use it
    // alone and behind two kinds of document type declaration.
    const std::string rdf = R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"><rdf:Description )"
                            R"(xmlns:dc="http://purl.org/dc/elements/1.1/" dc:title="&t;"/></rdf:RDF>)";
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY t \"lol\">";
    // Each entity is the one before it twice: t1 is "&t;&t;", t2 is "&t1;&t1;", and t9 would
    // expand to 512 copies of "lol".
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY t" + std::to_string(i) + " \"&t" + (i > 1 ? std::to_string(i - 1) : "") + ";&t" +
                  (i > 1 ? std::to_string(i - 1) : "") + ";\">";
    laughs += "]>\n" + rdf;
    std::string oversize = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><!--";
    // The comment's filling alone is as long as the limit, so the tags around it take the file
    // over.
    oversize.append(size_t(metadata::kMaxMetadataFileSize), 'x');
    oversize += "--></rdf:RDF>";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"entities.xmp", laughs},
        {"external.xmp", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\">\n" + rdf},
        {"undeclared.xmp", rdf},
        {"oversize.xmp", oversize},
        {"broken.xmp", "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description>"},
        {"plain.xmp", "<notes><note>no metadata</note></notes>"},
        {"deep.xmp", [] {
             std::string s = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
             // 200 elements inside one another, all closed again, so the depth is what sets this
             // case apart from a broken file.
             for (int i = 0; i < 200; ++i)
                 s += "<a>";
             for (int i = 0; i < 200; ++i)
                 s += "</a>";
             return s + "</rdf:RDF>";
         }()},
        {"empty.xmp", ""},
    };
    // Counted after SetAll, so any step left by a refused file shows as a difference.
    const int32_t undos = Undos();
    for (const auto& c : cases) {
        const std::string path = File(c.name, c.text);
        EXPECT_NE(Load(path), 0) << c.name;
        // Cleared between the two commands so that Append is judged by its own failure and not by
        // the one Load left.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_NE(Append(path), 0) << c.name;
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(Values(), all) << c.name;
        EXPECT_EQ(Undos(), undos) << c.name;
    }
    EXPECT_NE(Load(Path("missing.xmp")), 0);
    EXPECT_NE(Load(m_folder.Path()), 0) << "a folder";
}

// A plain test without the fixture, since both functions work on text and values alone.
TEST(MetadataDates, ReadAndWritten)
{
    // Parts left out take their lowest value: "2026" gives 1 January at midnight. A fraction and a
    // time zone are accepted but not applied, so 09:26:53.25+01:00 stays 9, 26, 53.
    const struct {
        const char* text;
        bool valid;
        metadata::DateTime date;
    } cases[] = {
        {"2026-03-14T09:26:53", true, {2026, 3, 14, 9, 26, 53}},
        {"2026-03-14T09:26:53.25+01:00", true, {2026, 3, 14, 9, 26, 53}},
        {"2026-03-14T09:26Z", true, {2026, 3, 14, 9, 26, 0}},
        {"2026-03-14", true, {2026, 3, 14, 0, 0, 0}},
        {"2026", true, {2026, 1, 1, 0, 0, 0}},
        {"2026-13-01", false, {}},
        {"2026-03-14T25:00", false, {}},
        {"2026/03/14", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        const auto d = host::ParseMetadataDateTime(c.text);
        EXPECT_EQ(d.has_value(), c.valid) << c.text;
        // The check above does not end the test when it fails, so the date is looked at only if
        // there is one.
        if (d && c.valid) {
            EXPECT_EQ(*d, c.date) << c.text;
        }
    }
    // Single digits are padded with zeros to the fixed width.
    EXPECT_EQ(host::FormatMetadataDateTime({2026, 3, 4, 5, 6, 7}), "2026-03-04T05:06:07");
}

} // namespace
