// The conversion options service in a host with the options plug-in loaded:
// the import loop over the scripted reader loads, shows and keeps the
// options of a word processor file; options kept with a story follow it
// through a save and a reopen, and go when an update brings another kind.
#include "Plug-ins/Filters/Dialquen/DialquenIDs.h"

#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/OrvelleServicer.h"
#include "Plug-ins/Filters/Quennet/testing/RecordingMapper.h"

#include "Platform/Host/Database/ByteStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Orvelle/Errors.h"
#include "Platform/Orvelle/GroupPreference.h"
#include "Platform/Orvelle/testing/ScriptedReader.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/System.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace dialquen {
namespace {

uint64_t g_now = 0;
uint64_t FakeTicks() { return g_now += 4000; }

// A word processor file (reader 8) whose reader's own options include
// nothing, convert spacing to horizontal scaling and make no breaks.
std::string WordFile(const char* extension = "doc", int32_t readerID = 8)
{
    return std::string(R"({"orvelle-script": 1, "readerID": )") + std::to_string(readerID) +
           R"(, "format": {"extension": ")" + extension + R"(", "fileType": 1},)"
           R"( "prefs": [{"id": 1, "kind": "group", "constituents": [)"
           R"({"id": 11, "kind": "ValueBool16", "value": 0}, {"id": 12, "kind": "ValueBool16", "value": 0},)"
           R"({"id": 13, "kind": "ValueBool16", "value": 0}, {"id": 14, "kind": "ValueBool16", "value": 0},)"
           R"({"id": 15, "kind": "ValueBool16", "value": 0}]},)"
           R"( {"id": 2, "kind": "group", "constituents": [)"
           R"({"id": 21, "kind": "ValueString", "value": "Horizontal Scaling"},)"
           R"({"id": 22, "kind": "ValueString", "value": "No Break"}]},)"
           R"( {"id": 3, "kind": "ValueBool16", "value": 1}],)"
           R"( "root": {"class": "ORVPublication", "id": 1}})";
}

void SetText(orvelle::OVPreference* p, const char* text)
{
    p->SetValue(orvelle::ValueString(orvelle::OVString(text)));
}

// The options as the reader saw them: the five inclusions, spacing, breaks.
std::string Seen(const orvelle::OVPreferenceList& list)
{
    std::string text;
    for (int32_t i = 0; i < 5; ++i) {
        const orvelle::OVPreference* p = orvelle::GetConstituent(&list, 0, i);
        const auto* value = p ? static_cast<const orvelle::ValueBool16*>(p->GetValue()) : nullptr;
        text += value ? (value->Get() ? "1" : "0") : "?";
    }
    for (int32_t i = 0; i < 2; ++i) {
        const orvelle::OVPreference* p = orvelle::GetConstituent(&list, 1, i);
        const auto* value = p ? static_cast<const orvelle::ValueString*>(p->GetValue()) : nullptr;
        text += " " + (value ? value->GetString().Text() : std::string("?"));
    }
    return text;
}

class ConversionOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VELTRANE_WORKSPACE", Path("Session.vws").c_str(), 1);
        ASSERT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult loaded = m_host.LoadPlugIn(DIALQUEN_MODULE);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(m_host.StartUp(), "");
        win32::SetTickSource(&FakeTicks);
        orvelle::OVErrorUtils::OVSetGlobalErrorCode(0, 0);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ASSERT_EQ(m_files->New(&m_doc), 0);
    }
    void TearDown() override
    {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        if (m_doc.GetDataBase())
            m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kFalse);
        m_files = {};
        quennet::DeleteWarningLogger();
        win32::SetTickSource(nullptr);
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    std::string Path(const std::string& name) const { return m_folder.Path() + "/" + name; }

    InterfacePtr<IConversionOptions> Service() { return QueryConversionOptions(m_host.HostObject()); }
    InterfacePtr<IConversionOptionsMap> SessionMap()
    {
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        return InterfacePtr<IConversionOptionsMap>(
            static_cast<IConversionOptionsMap*>(session->QueryWorkspace(IConversionOptionsMap::kDefaultIID)));
    }
    UID SessionHolder(int32_t kind)
    {
        UID holder = kInvalidUID;
        SessionMap()->GetHolder(&holder, kind);
        return holder;
    }
    // A story of the document, the object placed text goes into.
    UIDRef NewStory()
    {
        InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewUIDCmdBoss));
        InterfacePtr<INewUIDCmdData> data(make, INewUIDCmdData::kDefaultIID);
        data->Set(m_doc.GetDataBase(), kTextStoryBoss);
        EXPECT_EQ(CmdUtils::ProcessCommand(make), 0);
        return make->GetItemList()->GetRef(0);
    }
    UID KeptHolder(const UIDRef& object)
    {
        InterfacePtr<IConversionOptionsMap> map(object, IConversionOptionsMap::kDefaultIID);
        UID holder = kInvalidUID;
        if (map)
            map->GetHolder(&holder, -1);
        return holder;
    }

    // Places the file (into the target when one is given); the host's code.
    int32_t Place(const std::string& json, int32_t uiFlags, UIDRef* target = nullptr, int32_t method = 1,
                  int32_t readerID = 8)
    {
        orvelle::ReaderKind kind = orvelle::scripted::ScriptedReaderKind();
        kind.readerID = readerID;
        orvelle::ScopedReaderKind reader(kind);
        std::vector<std::string> trace;
        quennet::ScopedMapperRow row(91, quennet::test::RecordingRow("m", trace));
        orvelle::OVMemXferBytes bytes;
        bytes.Write(json.data(), json.size());
        orvelle::OVMemStreamRead stream(bytes);
        quennet::OrvelleServicer servicer(method);
        servicer.SetHostObject(m_host.HostObject());
        UIDRef result;
        servicer.MainLoop(m_doc.GetDataBase(), stream, &result, uiFlags, target);
        return ErrorUtils::ZelGetGlobalErrorCode();
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    static vistrel::DialogAnswer Answer(const char* title, WidgetID press)
    {
        vistrel::DialogAnswer answer;
        answer.title = title;
        answer.press = press;
        return answer;
    }
    std::string SeenByReader() const { return Seen(orvelle::scripted::LastReadPreferences()); }

    // The reader's list of the word processor file, for direct calls.
    static orvelle::OVPreferenceList WordList(const char* toc, const char* breaks)
    {
        orvelle::OVPreferenceList list;
        auto inclusions = std::make_unique<orvelle::OVGroupPreference>(1, orvelle::OVString(""));
        for (int32_t i = 0; i < 5; ++i)
            inclusions->GetConstituents().AddPreference(std::make_unique<orvelle::OVValuePreference>(
                orvelle::VT::kBoolean, 11 + i, orvelle::OVString(""),
                std::make_unique<orvelle::ValueBool16>(i == 0 ? toc[0] == '1' : true)));
        auto conversions = std::make_unique<orvelle::OVGroupPreference>(2, orvelle::OVString(""));
        for (const char* text : {"Tracking", breaks})
            conversions->GetConstituents().AddPreference(std::make_unique<orvelle::OVValuePreference>(
                orvelle::VT::kEnumeration, 21, orvelle::OVString(""),
                std::make_unique<orvelle::ValueString>(orvelle::OVString(text))));
        list.AddPreference(std::move(inclusions));
        list.AddPreference(std::move(conversions));
        return list;
    }

    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    UIDRef m_doc;
};

TEST_F(ConversionOptionsTest, ThePlaceLoopLoadsDefaultsOnceThenTheStoredOptions)
{
    // First load: the record's built-in defaults replace the reader's own,
    // in one holder of the session workspace.
    ASSERT_EQ(SessionHolder(8), kInvalidUID);
    EXPECT_EQ(Place(WordFile(), 0), 0);
    EXPECT_EQ(SeenByReader(), "11111 Tracking Page Breaks");
    const UID holder = SessionHolder(8);
    ASSERT_NE(holder, kInvalidUID);

    // Stored defaults reach the next place through the same holder.
    orvelle::OVPreferenceList list = WordList("0", "Column Break");
    Service()->StoreOptions(8, &list);
    Script().Expect(Answer("Microsoft Word Import Options", kOKButtonWidgetID));
    EXPECT_EQ(Place(WordFile(), 2), 0); // the dialog confirmed as it opened
    EXPECT_EQ(SeenByReader(), "01111 Tracking Column Break");
    EXPECT_EQ(SessionHolder(8), holder);

    // A holder the workspace lost is made anew, with the built-in defaults.
    SessionMap()->SetHolder(UID(0x7ffffff0), 8);
    EXPECT_EQ(Place(WordFile(), 0), 0);
    EXPECT_EQ(SeenByReader(), "11111 Tracking Page Breaks");
    EXPECT_NE(SessionHolder(8), UID(0x7ffffff0));
    EXPECT_NE(SessionHolder(8), kInvalidUID);

    // The rich text kind keeps its own holder; the word processor's stays.
    EXPECT_EQ(Place(WordFile("rtf", 7), 0, nullptr, 1, 7), 0);
    EXPECT_EQ(SeenByReader(), "11111 Tracking Page Breaks");
    EXPECT_NE(SessionHolder(7), SessionHolder(8));
}

TEST_F(ConversionOptionsTest, WhatTheLoopAsksOfTheServiceByMethodKindAndExtension)
{
    struct Case {
        const char* extension;
        int32_t readerID, method, uiFlags;
        int32_t hostCode;
        const char* seen;
    } cases[] = {
        // Opening a file: the reader's own options, the service is not asked.
        {"doc", 8, 0, 2, 0, "00000 Horizontal Scaling No Break"},
        // A kind that keeps no options: the reader's own.
        {"doc", 4, 1, 0, 0, "00000 Horizontal Scaling No Break"},
        // A kind whose holder class is not built here: nothing stored, the
        // reader's own options, and the place does not fail for it.
        {"txt", 9, 1, 0, 0, "00000 Horizontal Scaling No Break"},
        // Extensions are compared exactly: "DOC" has no dialog, which stops
        // a place that would show one, but not one at UI level 0.
        {"DOC", 8, 1, 2, 2, nullptr},
        {"DOC", 8, 1, 0, 0, "11111 Tracking Page Breaks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " reader " + std::to_string(c.readerID) + " method " +
                     std::to_string(c.method) + " UI " + std::to_string(c.uiFlags));
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(Place(WordFile(c.extension, c.readerID), c.uiFlags, nullptr, c.method, c.readerID), c.hostCode);
        if (c.seen) {
            EXPECT_EQ(SeenByReader(), c.seen);
        }
    }
    EXPECT_EQ(SessionHolder(4), kInvalidUID);
    EXPECT_EQ(SessionHolder(9), kInvalidUID);
}

TEST_F(ConversionOptionsTest, TheWordDialogShowsTheStoredOptionsAndOKStoresWhatItChose)
{
    // Defaults stored with a spacing the dialog has no radios for and a
    // page-break text of none of the three.
    orvelle::OVPreferenceList stored = WordList("1", "Sideways");
    SetText(orvelle::GetConstituent(&stored, 1, 0), "Horizontal Scaling");
    Service()->StoreOptions(8, &stored);

    struct Case {
        const char* what;
        std::vector<std::pair<WidgetID, int32_t>> check;
        WidgetID choose;
        WidgetID press;
        int32_t hostCode;
        const char* seen;    // by the reader, when the place went on
        const char* defaults; // by the next place without the dialog
    } cases[] = {
        {"unchanged", {}, WidgetID(0), kOKButtonWidgetID, 0, "11111 Horizontal Scaling Page Breaks",
         "11111 Horizontal Scaling Page Breaks"},
        {"cancelled", {{WidgetID(0x12301), 0}}, kNoBreakWidget, kCancelButtonWidgetID, 2, nullptr,
         "11111 Horizontal Scaling Page Breaks"},
        {"changed", {{WidgetID(0x12301), 0}, {WidgetID(0x1230a), 0}}, kColumnBreakWidget, kOKButtonWidgetID, 0,
         "01110 Horizontal Scaling Column Break", "01110 Horizontal Scaling Column Break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        vistrel::DialogAnswer answer = Answer("Microsoft Word Import Options", c.press);
        answer.check = c.check;
        if (c.choose != WidgetID(0))
            answer.choose = {{kPageBreaksCluster, c.choose}};
        Script().Expect(answer);
        EXPECT_EQ(Place(WordFile(), 2), c.hostCode);
        EXPECT_EQ(Script().Pending(), 0u);
        if (c.seen) {
            EXPECT_EQ(SeenByReader(), c.seen);
        }
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(Place(WordFile(), 0), 0);
        EXPECT_EQ(SeenByReader(), c.defaults);
    }
    EXPECT_EQ(Script().Unexpected(), 0);
    ASSERT_FALSE(Script().Transcripts().empty());
    const auto& shown = Script().Transcripts().back().shown; // the last dialog opened on the stored options
    const auto toc =
        std::find_if(shown.begin(), shown.end(), [](const auto& w) { return w.first == WidgetID(0x12301); });
    ASSERT_NE(toc, shown.end());
    EXPECT_EQ(toc->second, "[x] &Table of Contents Text");
}

// A text writer of the engine: its format and options only.
class TextWriter final : public orvelle::OVWriter {
public:
    explicit TextWriter(const char* extension) : m_extension(extension) { SetWriterID(0x103); }
    void FillDefaultPrefs(orvelle::OVPreferenceList&) override {}
    bool16 Open(orvelle::OVStream&, const orvelle::OVPreferenceList&) override { return kFalse; }
    bool16 Write(const orvelle::Element&) override { return kFalse; }
    void Close() override {}
    std::unique_ptr<orvelle::Format> GetFormat() override
    {
        return std::make_unique<orvelle::Format>(m_extension, 0, 0);
    }

private:
    const char* m_extension;
};

orvelle::OVPreferenceList TextExportList(const char* encoding, const char* platform)
{
    orvelle::OVPreferenceList list;
    for (const char* text : {encoding, platform})
        list.AddPreference(std::make_unique<orvelle::OVValuePreference>(
            orvelle::VT::kEnumeration, 1, orvelle::OVString(""),
            std::make_unique<orvelle::ValueString>(orvelle::OVString(text))));
    return list;
}

std::string ListTexts(const orvelle::OVPreferenceList& list)
{
    std::string text;
    for (int32_t i = 0; i < list.GetNumberOfPreferences(); ++i)
        text += (i ? " " : "") +
                static_cast<const orvelle::ValueString*>(list.GetNthPreference(i)->GetValue())->GetString().Text();
    return text;
}

TEST_F(ConversionOptionsTest, TheTextExportDialogOpensAtItsDefaultsWhateverIsStored)
{
    InterfacePtr<IConversionOptions> options = Service();
    orvelle::OVPreferenceList stored = TextExportList("Unicode", "Macintosh");
    options->StoreOptions(0x103, &stored);

    struct Case {
        const char* what;
        const char* extension;
        std::vector<std::pair<WidgetID, int32_t>> pick;
        WidgetID press; // 0: no dialog is shown
        bool goesOn;
        const char* list;   // after the dialog
        const char* stored; // the defaults afterwards
    } cases[] = {
        // Stored Unicode and Macintosh, yet the dialog opens at Default and PC.
        {"unchanged", "txt", {}, kOKButtonWidgetID, true, "Default PC", "Default PC"},
        {"cancelled", "txt", {{WidgetID(0x12338), 1}}, kCancelButtonWidgetID, false, "Default PC", "Default PC"},
        {"chosen", "txt", {{WidgetID(0x12338), 1}, {WidgetID(0x12335), 0}}, kOKButtonWidgetID, true,
         "Unicode Macintosh", "Unicode Macintosh"},
        {"no dialog", "TXT", {}, WidgetID(0), true, "Default PC", "Unicode Macintosh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.press != WidgetID(0)) {
            vistrel::DialogAnswer answer = Answer("Text Export Options", c.press);
            answer.pick = c.pick;
            Script().Expect(answer);
        }
        orvelle::OVPreferenceList list = TextExportList("Default", "PC");
        TextWriter writer(c.extension);
        EXPECT_EQ(options->RunExportOptionsDialog(&writer, &list) != 0, c.goesOn);
        EXPECT_EQ(Script().Pending(), 0u);
        EXPECT_EQ(ListTexts(list), c.list);
        orvelle::OVPreferenceList now = TextExportList("", "");
        orvelle::OVPreferenceList* p = &now;
        options->LoadOptions(0x103, &p);
        EXPECT_EQ(ListTexts(now), c.stored);
    }
    EXPECT_EQ(Script().Unexpected(), 0);
}

TEST_F(ConversionOptionsTest, OptionsKeptWithAStorySurviveASaveAndGoWhenAnotherKindUpdatesIt)
{
    InterfacePtr<IConversionOptions> options = Service();
    UIDRef story = NewStory();
    ASSERT_EQ(KeptHolder(story), kInvalidUID);

    // Kept with the story under the kind of the last load.
    orvelle::OVPreferenceList defaults = WordList("1", "Page Breaks");
    orvelle::OVPreferenceList* list = &defaults;
    options->LoadOptions(8, &list);
    orvelle::OVPreferenceList chosen = WordList("0", "No Break");
    options->StoreTargetOptions(story, &chosen);
    const UID kept = KeptHolder(story);
    ASSERT_NE(kept, kInvalidUID);
    EXPECT_EQ(m_doc.GetDataBase()->GetClass(kept), kWordOptionsHolderBoss);

    // An update of the story (a valid target) shows no dialog and reads
    // with the kept options, after a save and a reopen too.
    const SysFile file(Path("kept.vdoc"));
    ASSERT_EQ(m_files->SaveAs(m_doc, &file, IDocFileHandler::kSuppressUI, 0), 0);
    ASSERT_EQ(m_files->Close(m_doc, IDocFileHandler::kSuppressUI, kFalse, kFalse), 0);
    ASSERT_EQ(m_files->Open(file, &m_doc), 0);
    story = UIDRef(m_doc.GetDataBase(), story.GetUID());
    EXPECT_EQ(KeptHolder(story), kept);
    EXPECT_EQ(Place(WordFile(), 2, &story), 0);
    EXPECT_EQ(SeenByReader(), "01111 Tracking No Break");

    // Text options kept with an object that a spreadsheet now updates go
    // with their holder; the list keeps what it had.
    orvelle::OVPreferenceList other = WordList("1", "Column Break");
    options->LoadTargetOptions(story, 10, &other);
    EXPECT_EQ(Seen(other), "11111 Tracking Column Break");
    EXPECT_EQ(KeptHolder(story), kInvalidUID);
    EXPECT_EQ(m_doc.GetDataBase()->GetClass(kept), kInvalidClass);
}

TEST_F(ConversionOptionsTest, StoredDefaultsAnswerScripting)
{
    InterfacePtr<IConversionOptions> options = Service();
    for (int32_t kind : {7, 8}) {
        InterfacePtr<IConversionOptionsData> record(options->QueryStoredOptions(kind));
        ASSERT_TRUE(record);
        ScriptData breaks = ScriptData::Enum(FourCC("SClB"));
        record->SetScriptProperty(int32_t(FourCC("wPAG")), &breaks);
        ScriptData toc = ScriptData::Boolean(kFalse);
        record->SetScriptProperty(int32_t(FourCC("wTOC")), &toc);
    }
    orvelle::OVPreferenceList list = WordList("1", "Page Breaks");
    orvelle::OVPreferenceList* p = &list;
    options->LoadOptions(7, &p);
    EXPECT_EQ(Seen(list), "01111 Tracking Column Break");

    // An unknown enumeration code writes no break; a kind without options
    // has no record to script.
    InterfacePtr<IConversionOptionsData> record(options->QueryStoredOptions(8));
    ScriptData unknown = ScriptData::Enum(FourCC("xxxx"));
    record->SetScriptProperty(int32_t(FourCC("wPAG")), &unknown);
    ScriptData read;
    record->GetScriptProperty(int32_t(FourCC("wPAG")), &read);
    ScriptID code = 0;
    EXPECT_EQ(read.GetEnum(&code), 0);
    EXPECT_EQ(code, FourCC("none"));
    EXPECT_EQ(options->QueryStoredOptions(5), nullptr);
}

// The map's stored form: the default holder, a count, then kind and holder
// pairs as many as the count says.
std::string MapBytes(UID defaultHolder, int32_t count, const std::vector<std::pair<int32_t, UID>>& pairs)
{
    char* data = nullptr;
    size_t size = 0;
    {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverFileWrite(open_memstream(&data, &size)));
        stream->XferReference(defaultHolder);
        stream->XferInt32(count);
        for (auto [kind, holder] : pairs) {
            stream->XferInt32(kind);
            stream->XferReference(holder);
        }
    }
    std::string bytes(data, size);
    std::free(data);
    return bytes;
}

TEST_F(ConversionOptionsTest, AStoredMapWhoseCountTheStreamDoesNotHoldReadsEmpty)
{
    InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
    InterfacePtr<IBossIdentity> workspace(
        static_cast<IBossIdentity*>(session->QueryWorkspace(IBossIdentity::kDefaultIID)));
    ASSERT_TRUE(workspace);
    const auto read = [&](const std::string& bytes) {
        InterfacePtr<host::ByteStream> stream(host::ByteStream::OverMemory(bytes.data(), bytes.size()));
        workspace->TransferImplementation(kConversionOptionsMapImpl, stream);
        return stream->GetStreamState() != kStreamStateFailed;
    };
    const std::vector<std::pair<int32_t, UID>> pairs{{8, UID(40)}, {0x103, UID(41)}};
    struct Case {
        const char* what;
        int32_t count;
        bool reads;
    } cases[] = {{"as written", 2, true}, {"past the pairs", 3, false}, {"huge", 0x7fffffff, false},
                 {"negative", -1, false}, {"fewer than written", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(read(MapBytes(UID(39), 2, pairs))); // a good map first
        EXPECT_EQ(read(MapBytes(UID(39), c.count, pairs)), c.reads);
        const UID expected = c.reads ? UID(40) : kInvalidUID;
        EXPECT_EQ(SessionHolder(8), expected);
        EXPECT_EQ(SessionHolder(-1), c.reads ? UID(39) : kInvalidUID);
        EXPECT_EQ(SessionHolder(0x103), c.reads && c.count >= 2 ? UID(41) : kInvalidUID);
    }
}

} // namespace
} // namespace dialquen
